#pragma once
// Conversion of wide text values into numbers and flags. The number forms throw the standard conversion
// errors (std::invalid_argument, std::out_of_range) for text that does not begin with a number.
#include "Tivu/TivuExport.h"

#include <string>

TIVU_EXPORT bool getValue(std::wstring const& text, int& value);
// The integer's low 8 bits: "300" gives 44.
TIVU_EXPORT bool getValue(std::wstring const& text, unsigned char& value);
// Parsed in single precision, as stored values were written.
TIVU_EXPORT bool getValue(std::wstring const& text, double& value);
// "true"/"1" and "false"/"0", in any case; anything else answers false and keeps value.
TIVU_EXPORT bool getValue(std::wstring const& text, bool& value);
