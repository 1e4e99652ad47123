#pragma once
// The values of a parameter set that no part or machine has, refused as the import reads them: a length of
// 1e9 puts the geometry outside the coordinates the polygon clipping can hold, a tolerance of 1e300 makes
// work without end, a speed of 0 lays every bead in no time and a speed past single precision is a move that
// the operation's NCI cannot hold.
#include "Baskel/Params/IXMLSavable.h"
#include "Baskel/Params/XmlImportRefusals.h"

#include <string>

// No part reaches this far, in millimetres or inches.
inline constexpr double MaxParameterLength = 10000.0;
// The largest speed, time or rate of revolutions the dialogs' fields take: the operation's NCI keeps its
// values in single precision (3.4e38).
inline constexpr double MaxParameterRate = 1e38;

// Layers a count may add to a part (extra top layers, raft layers), as the dialogs' fields take them.
inline constexpr int MaxParameterLayerCount = 1000;

// The range of one kind of value and the words that refuse a value outside it.
struct ValueLimits
{
    double low;
    double high;
    bool lowIncluded;
    bool highIncluded;
    wchar_t const* refusal;

    // False for NaN.
    constexpr bool Hold(double value) const
    {
        return (lowIncluded ? value >= low : value > low) && (highIncluded ? value <= high : value < high);
    }
};

// The feed of a deposition move and its limits.
inline constexpr ValueLimits SpeedLimits{0.0, MaxParameterRate, false, true,
                                         L"is not a speed above 0 and at most 1e38"};
// A dwell, prime or reverse time in seconds.
inline constexpr ValueLimits TimeLimits{0.0, MaxParameterRate, true, true,
                                        L"is not a time from 0 to 1e38 seconds"};
// Revolutions a minute of the extruder.
inline constexpr ValueLimits RevolutionLimits{0.0, MaxParameterRate, true, true,
                                              L"is not a rate from 0 to 1e38 revolutions a minute"};
// How far a path or a slice may stray from the geometry it follows. Only its size is bounded here: what is
// too small for the work is the work's to judge.
inline constexpr ValueLimits ToleranceLimits{-MaxParameterLength, MaxParameterLength, false, false,
                                             L"lies beyond 10000, a tolerance wider than any part"};
// A length, offset or height, either side of zero.
inline constexpr ValueLimits LengthLimits{-MaxParameterLength, MaxParameterLength, false, false,
                                          L"lies beyond 10000, farther than any part reaches"};

// Reads the number into target when it lies within the limits; refuses it (the value held stays) when it does
// not. True when it was taken.
inline bool ReadWithin(std::wstring const& name, IXMLSavable::AttributeMap const& map, double& target,
                       ValueLimits const& limits)
{
    double value = 0.0;
    if (!IXMLSavable::GetValue(name, map, value))
        return false;
    if (!limits.Hold(value))
    {
        RefuseXmlValue(name, map, limits.refusal);
        return false;
    }
    target = value;
    return true;
}

// Reads the length into target when it lies within MaxParameterLength of zero; refuses it (the value held
// stays) when it does not.
inline void ReadBoundedLength(std::wstring const& name, IXMLSavable::AttributeMap const& map, double& target)
{
    ReadWithin(name, map, target, LengthLimits);
}

// Reads the count into target when it is at most `most`; refuses it (the value held stays) when it is more.
inline bool ReadAtMost(std::wstring const& name, IXMLSavable::AttributeMap const& map, int& target, int most,
                       wchar_t const* what)
{
    int value = 0;
    if (!IXMLSavable::GetValue(name, map, value))
        return false;
    if (value > most)
    {
        RefuseXmlValue(name, map, L"is more than " + std::to_wstring(most) + L" " + what);
        return false;
    }
    target = value;
    return true;
}
