#pragma once
// Lengths of a parameter set that reach past any part: an offset, stitch gap or extension of 1e9 puts the
// geometry outside the coordinates the polygon clipping can hold, or makes work without end.
#include "Baskel/Params/IXMLSavable.h"
#include "Baskel/Params/XmlImportRefusals.h"

#include <cmath>
#include <string>

// No part reaches this far, in millimetres or inches.
inline constexpr double MaxParameterLength = 10000.0;

// Reads the length into target when it lies within MaxParameterLength of zero; refuses it (the value held
// stays) when it does not.
inline void ReadBoundedLength(std::wstring const& name, IXMLSavable::AttributeMap const& map, double& target)
{
    double value = 0.0;
    if (!IXMLSavable::GetValue(name, map, value))
        return;
    if (std::fabs(value) < MaxParameterLength)
        target = value;
    else
        RefuseXmlValue(name, map, L"lies beyond 10000, farther than any part reaches");
}
