/*
 * Keeps the settings of the fill within usable ranges and carries them to and from XML. The
 * setters check one value at a time and keep the held value when the new one is refused. Import
 * writes the fields directly with its own limits, lets the two base classes read their child
 * elements, and only then checks the values that depend on each other. Export writes the fill's
 * own values as attributes, followed by the base classes' elements.
 */
#include "Baskel/Strategies/Fill/FillToolpathParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "Baskel/Params/XmlImportRefusals.h"
#include "platform/xml/XmlLite.h"

#include <array>
#include <cmath>
#include <limits>

std::wstring const FillToolpathParams::className = L"FillToolpathParams";

namespace
{
// The position of a word is the numeric value of its style, in both directions of the conversion
// and for the digits of legacy documents. The order must therefore follow the enumeration, and a
// new style needs its word at the matching place.
std::array<wchar_t const*, 8> const styleWords = {L"RapidZZ",
                                                  L"OneWay",
                                                  L"FeedZZ",
                                                  L"LocalZZ",
                                                  L"RapidZZRegions",
                                                  L"LocalConstOvlp",
                                                  L"VariableBeadZZRegions",
                                                  L"SparseZZ"};

// Zero itself is refused and 45 is accepted, the same range SetFillStepTol takes.
constexpr ValueLimits StepToleranceLimits{0.0, 45.0, false, true,
                                          L"is not a tolerance above 0 and at most 45"};
// Any angle above 0, as the setter takes it.
constexpr ValueLimits AngleToleranceLimits{0.0, MaxParameterValue, false, true,
                                           L"is not an angle above 0 and at most 1e38 degrees"};
// As the passes' own minimum length: never negative.
constexpr ValueLimits MinFillLengthLimits{0.0, std::numeric_limits<double>::max(), true, true,
                                          L"is negative"};

// Overlaps of 1 or more are read as percentages.
void ReadOverlap(std::wstring const& name, IXMLSavable::AttributeMap const& map, double& target)
{
    // A missing attribute leaves the target as it was, and so does a refused one.
    double value = 0.0;
    if (!IXMLSavable::GetValue(name, map, value))
        return;
    // 25 becomes 0.25 and 0.25 stays as it is, but 1 counts as one percent and becomes 0.01. 100
    // becomes exactly 1 and is refused below. NaN fails every comparison and ends in the "not
    // below a whole bead" branch.
    if (value >= 1.0)
        value /= 100.0;
    // A row reaching into the boundary by less than nothing, or by a whole bead or more, is no overlap: a
    // 1e9 would lay the rows ten million beads into the boundary.
    if (value < 0.0)
        RefuseXmlValue(name, map, L"is negative: an overlap is at least 0");
    else if (!(value < 1.0))
        RefuseXmlValue(name, map, L"is not below a whole bead (1, or 100 as a percentage)");
    else
        target = value;
}
} // namespace

// A value outside the table gives the first word, so the caller gets a valid string whatever
// number the style holds.
wchar_t const* FillStyleWord(FillStyle style)
{
    auto const index = static_cast<int32_t>(style);
    if (index < 0 || index >= static_cast<int32_t>(styleWords.size()))
        return styleWords[0];
    return styleWords[static_cast<std::size_t>(index)];
}

// The match is exact, including case. When nothing matches, the style passed in is left unchanged.
bool FillStyleFromWord(std::wstring const& word, FillStyle& style)
{
    for (std::size_t i = 0; i < styleWords.size(); ++i)
    {
        if (word == styleWords[i])
        {
            style = static_cast<FillStyle>(i);
            return true;
        }
    }
    // Legacy documents wrote the style as its number, which the converters copy verbatim.
    if (word.size() == 1 && word[0] >= L'0' && word[0] < L'0' + static_cast<wchar_t>(styleWords.size()))
    {
        // A single digit is used as the table position: "3" gives LocalZZ. Longer numbers such as
        // "03" do not get here and are refused.
        style = static_cast<FillStyle>(word[0] - L'0');
        return true;
    }
    return false;
}

// The sparse spacing starts at two bead widths. It can read the bead here because base classes are
// constructed before the members of this class.
FillToolpathParams::FillToolpathParams(bool metric, ControllerParams const& controller)
    : BridgeableParams(metric), ToolpathParams(metric, controller), sparseFillSpacing(2.0 * m_bead.width),
      fillStepTolerance(metric ? 0.4375 : 0.0175)
{
}

FillToolpathParams::~FillToolpathParams() = default;

double FillToolpathParams::Spacing() const
{
    if (style == FillStyle::SparseZZ)
        return sparseFillSpacing;
    return (1.0 - overlapRatio) * m_bead.width;
}

// Both ends are accepted and 360 is stored as it is, not turned into 0. The range test is negated
// as a whole so that NaN is refused too; the other range checks here follow the same pattern.
bool FillToolpathParams::SetAngle(double degrees)
{
    if (!(degrees >= 0.0 && degrees <= 360.0))
        return false;
    angle = degrees;
    return true;
}

bool FillToolpathParams::SetDeltaAngle(double degrees)
{
    if (!(degrees >= -180.0 && degrees <= 180.0))
        return false;
    deltaAngle = degrees;
    return true;
}

// The fill has no minimum length of its own: this sets the pass length of the base class, the same
// field Import fills from minFillLength.
bool FillToolpathParams::SetMinFillLength(double length)
{
    return SetMinimumPassLength(length);
}

// The value is a percentage unless isRatio is set, so 30 is stored as 0.3. Set this before the
// side overlap, which is limited by it.
bool FillToolpathParams::SetBoundaryEndOverlapPercent(double value, bool isRatio)
{
    double const ratio = isRatio ? value : value / 100.0;
    if (!IsValidOverlapRatio(ratio))
        return false;
    boundaryEndOverlap = ratio;
    return true;
}

// With an end overlap of 0.3, a side overlap of 40 percent is accepted but stored as 0.3, so true
// does not mean the value was kept unchanged. The limit is applied even when the new value is
// refused, which can lower the one already held.
bool FillToolpathParams::SetBoundarySideOverlapPercent(double value, bool isRatio)
{
    double const ratio = isRatio ? value : value / 100.0;
    bool const accepted = IsValidOverlapRatio(ratio);
    if (accepted)
        boundarySideOverlap = ratio;
    // The first and last rows may not reach further into the boundary beads than the line ends do.
    if (boundarySideOverlap > boundaryEndOverlap)
        boundarySideOverlap = boundaryEndOverlap;
    return accepted;
}

// The lower limit is the bead width at the time of the call, so the bead has to be set first. A
// spacing equal to the bead is allowed.
bool FillToolpathParams::SetSparseFillSpacing(double spacing)
{
    if (!(spacing >= m_bead.width))
        return false;
    sparseFillSpacing = spacing;
    return true;
}

// A percentage such as 25 is stored as 0.25; the largest ratio taken is 0.49.
bool FillToolpathParams::SetFilletRadiusPercent(double value, bool isRatio)
{
    double const ratio = isRatio ? value : value / 100.0;
    if (!(ratio >= 0.0 && ratio <= 0.49))
        return false;
    bridgeRadiusRatio = ratio;
    return true;
}

// Gives no sign of a refusal: zero, a negative value or NaN just leaves the tolerance as it was.
// SetFillStepTol behaves the same way.
void FillToolpathParams::SetFillAngleTol(double degrees)
{
    if (degrees > 0.0)
        fillAngleTolerance = degrees;
}

void FillToolpathParams::SetFillStepTol(double tolerance)
{
    if (tolerance > 0.0 && tolerance <= 45.0)
        fillStepTolerance = tolerance;
}

void FillToolpathParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    // Saved before anything is read, because the base class imports further down can change the
    // bead and the overlaps, and the checks at the end may need to go back to these values.
    double const heldWidth = m_bead.width;
    double const heldMaxOverlap = maxOverlapRatio;
    double const heldOverlap = overlapRatio;
    double const heldSparse = sparseFillSpacing;

    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"setBridgeTravelSpeedEqualToPass", map, setBridgeTravelSpeedEqualToPass);
    ReadWithin(L"minFillLength", map, minPassLength, MinFillLengthLimits);
    // The running angle adds it after every layer and is never brought back into a turn: 270 or 360 is a
    // turn as 90 is, whatever the setter's -180 to 180.
    ReadWithin(L"deltaAngle", map, deltaAngle, AngleLimits);
    GetValue(L"angle", map, angle);
    ReadOverlap(L"boundarySideOverlap", map, boundarySideOverlap);
    ReadOverlap(L"boundaryEndOverlap", map, boundaryEndOverlap);
    GetValue(L"sparseFillSpacing", map, sparseFillSpacing);
    std::wstring word;
    if (GetValue(L"style", map, word) && !FillStyleFromWord(word, style))
        RefuseXmlValue(L"style", map, L"is not a fill style");
    // The radius may come as a percentage or as a ratio. The ratio is read second, so it wins when
    // a document has both.
    double radius = 0.0;
    if (GetValue(L"filletRadius", map, radius))
    {
        if (radius / 100.0 >= 0.0)
            bridgeRadiusRatio = radius / 100.0;
        else
            RefuseXmlValue(L"filletRadius", map, L"is negative");
    }
    if (GetValue(L"filletRadiusRatio", map, radius))
    {
        if (radius >= 0.0)
            bridgeRadiusRatio = radius;
        else
            RefuseXmlValue(L"filletRadiusRatio", map, L"is negative");
    }
    GetValue(L"extraFillLineAtTop", map, extraFillLineAtTop);
    // The tolerances the setters keep: past 45 the rows' steps are all taken as one and the fill is laid as
    // though it had none.
    ReadWithin(L"fillStepTolerance", map, fillStepTolerance, StepToleranceLimits);
    ReadWithin(L"fillAngleTolerance", map, fillAngleTolerance, AngleToleranceLimits);
    GetValue(L"centerFillPasses", map, centerFillPasses);

    // Each base class reads its own child element, under the same empty suffix that Export writes
    // it with. The callbacks refer to the local reader, so they are usable only during this call.
    CallbackTable children;
    children.emplace(ToolpathParams::className, [&] { ToolpathParams::Import(reader, L""); });
    children.emplace(BridgeableParams::className, [&] { BridgeableParams::Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);

    // Rows must step by more than nothing, or no fill ends.
    if (!(m_bead.width * (1.0 - maxOverlapRatio) > 0.0) || !(m_bead.width * (1.0 - overlapRatio) > 0.0))
    {
        // All three go back together, so that a new width is not paired with an old overlap. A
        // maximum overlap of 1, for example, makes the step zero and brings back the former bead
        // width and both overlaps.
        m_bead.width = heldWidth;
        maxOverlapRatio = heldMaxOverlap;
        overlapRatio = heldOverlap;
    }
    // Done last, because the bead width may just have been restored. If the bead is 3 and both the
    // read and the former spacing are 2, neither is wide enough and the result is 6.
    if (!(sparseFillSpacing >= m_bead.width))
        sparseFillSpacing = heldSparse >= m_bead.width ? heldSparse : 2.0 * m_bead.width;
}

// The attributes must all be written before the base classes add their child elements, since XML
// allows attributes only in the start tag. Overlaps are written as ratios below 1, which
// ReadOverlap takes back without dividing them.
void FillToolpathParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"setBridgeTravelSpeedEqualToPass", writer, setBridgeTravelSpeedEqualToPass);
    WriteAttributeString(L"deltaAngle", writer, deltaAngle);
    WriteAttributeString(L"angle", writer, angle);
    WriteAttributeString(L"boundaryEndOverlap", writer, boundaryEndOverlap);
    WriteAttributeString(L"boundarySideOverlap", writer, boundarySideOverlap);
    WriteAttributeString(L"sparseFillSpacing", writer, sparseFillSpacing);
    WriteAttributeString(L"style", writer, FillStyleWord(style));
    WriteAttributeString(L"extraFillLineAtTop", writer, extraFillLineAtTop);
    WriteAttributeString(L"fillStepTolerance", writer, fillStepTolerance);
    WriteAttributeString(L"fillAngleTolerance", writer, fillAngleTolerance);
    WriteAttributeString(L"centerFillPasses", writer, centerFillPasses);
    ToolpathParams::Export(writer, L"");
    BridgeableParams::Export(writer, L"");
    writer.WriteEndElement();
}
