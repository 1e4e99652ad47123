#pragma once
// The ranges that parameter imports keep: the ranges of the pages, setters and converters that store the
// values, and no narrower. The host's number fields take values from -1e38 to 1e38 (1e38 stands for no
// limit) and the operation's NCI keeps its values in single precision, so a value beyond 1e38 is one no page
// stores; a speed of 0 lays every bead in no time. What a value within these ranges makes too much of (a
// chord tolerance of 1e38, a billion top layers) is judged by the work that does it, not here.
#include "Baskel/Params/IXMLSavable.h"
#include "Baskel/Params/XmlImportRefusals.h"

#include <string>

// The largest value the host's number fields take: beyond it lies single precision's end (3.4e38).
inline constexpr double MaxParameterValue = 1e38;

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
inline constexpr ValueLimits SpeedLimits{0.0, MaxParameterValue, false, true,
                                         L"is not a speed above 0 and at most 1e38"};
// A dwell, prime or reverse time in seconds.
inline constexpr ValueLimits TimeLimits{0.0, MaxParameterValue, true, true,
                                        L"is not a time from 0 to 1e38 seconds"};
// Revolutions a minute of the extruder.
inline constexpr ValueLimits RevolutionLimits{0.0, MaxParameterValue, true, true,
                                              L"is not a rate from 0 to 1e38 revolutions a minute"};
// How far a path or a slice may stray from the geometry it follows. Only its size is bounded here: what is
// too small or too large for the work is the work's to judge.
inline constexpr ValueLimits ToleranceLimits{-MaxParameterValue, MaxParameterValue, true, true,
                                             L"lies beyond 1e38, past what the number fields take"};
// A length, offset or height, either side of zero.
inline constexpr ValueLimits LengthLimits{-MaxParameterValue, MaxParameterValue, true, true,
                                          L"lies beyond 1e38, past what the number fields take"};
// An angle in degrees, either side of zero: the running fill angle adds it layer by layer and is never
// brought back into a turn, so any angle a number field holds is one.
inline constexpr ValueLimits AngleLimits{-MaxParameterValue, MaxParameterValue, true, true,
                                         L"lies beyond 1e38 degrees, past what the number fields take"};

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

// Reads the length into target when the number fields hold it; refuses it (the value held stays) when not.
inline void ReadBoundedLength(std::wstring const& name, IXMLSavable::AttributeMap const& map, double& target)
{
    ReadWithin(name, map, target, LengthLimits);
}
