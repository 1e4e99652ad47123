/*
 * Defines the destructors of the fill region and line records.
 */
#include "Baskel/Strategies/Fill/FillRegion.h"

FillRegion::~FillRegion() = default;

CriticalLine::~CriticalLine() = default;

FillRgnLine::~FillRgnLine() = default;
