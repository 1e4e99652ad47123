/*
 * Holds the default values, range checks and XML form of the thin-wall settings. The constructor
 * picks one of two default sets, and each setter replaces its value only when the new one passes
 * the range test. Export writes this class's own values as attributes and leaves the remaining
 * parts to passparamsparts; Import reads the same names back under the same element name. Import
 * fills the members directly, so values from a file do not pass through the setters.
 */
#include "Baskel/Strategies/ThinWall/ThinWallToolpathParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "Baskel/Strategies/PassParamsParts.h"
#include "platform/xml/XmlLite.h"

#include <cmath>

// This text is also the element name in saved files; with another value, Import would no longer
// match elements written before.
std::wstring const ThinWallToolpathParams::className = L"ThinWallToolpathParams";

// The two default sets are separate round figures, not one set converted: 6.0 against 0.25 is a
// factor of 24, 0.1 against 0.005 a factor of 20.
ThinWallToolpathParams::ThinWallToolpathParams(bool metric, ControllerParams const& controller)
    : ToolpathParams(metric, controller), SmoothableParams(metric), StartStopOverlapAdjustableParams(metric),
      m_maxThinWallThickness(metric ? 1.0 : 0.04), m_maxThinWallDeviation(metric ? 0.25 : 0.01),
      m_maxStitchDistance(metric ? 6.0 : 0.25), m_maxIntersectionDistance(metric ? 6.0 : 0.25),
      m_maxThicknessForSinglePass(metric ? 1.0 : 0.04), m_filteringTol(metric ? 0.1 : 0.005)
{
}

ThinWallToolpathParams::~ThinWallToolpathParams() = default;

void ThinWallToolpathParams::SetMaxThinWallThickness(double value)
{
    // Zero passes. A refused value leaves the former one in place, and the caller gets no sign of
    // it.
    if (value >= 0.0)
        m_maxThinWallThickness = value;
}

void ThinWallToolpathParams::SetMaxThinWallDeviation(double value)
{
    if (value >= 0.0)
        m_maxThinWallDeviation = value;
}

void ThinWallToolpathParams::SetMaxStitchDistance(double value)
{
    if (value >= 0.0)
        m_maxStitchDistance = value;
}

void ThinWallToolpathParams::SetMaxIntersectionDistance(double value)
{
    if (value >= 0.0)
        m_maxIntersectionDistance = value;
}

void ThinWallToolpathParams::SetMaxThicknessForSinglePass(double value)
{
    if (value >= 0.0)
        m_maxThicknessForSinglePass = value;
}

void ThinWallToolpathParams::SetFilteringTolerance(double value)
{
    // The bound itself is refused, so a tolerance of 0 cannot switch the filter off here; the
    // former tolerance stays.
    if (value > 1e-5)
        m_filteringTol = value;
}

void ThinWallToolpathParams::SetExtensionDist(double value)
{
    // NaN and infinities fail the comparisons too. For example, -0.5 is stored as it is, while
    // 5e-9 becomes exactly 0.0.
    if (value > -10000.0 && value < 10000.0)
        m_extensionDist = std::fabs(value) < 1e-8 ? 0.0 : value;
}

void ThinWallToolpathParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    // An element of another name is left to the caller, with all settings untouched.
    if (!IsNodeLocalName(reader, name))
        return;
    // The attributes are collected before any child is read, because a forward-only reader leaves
    // them behind once it moves on.
    AttributeMap map;
    FillAttributeMap(reader, map);
    ReadWithin(L"maxThickness", map, m_maxThinWallThickness, LengthLimits);
    ReadWithin(L"maxThicknessDeviation", map, m_maxThinWallDeviation, LengthLimits);
    ReadBoundedLength(L"maxGapStitchDist", map, m_maxStitchDistance);
    ReadWithin(L"maxIntersectionDist", map, m_maxIntersectionDistance, LengthLimits);
    ReadWithin(L"maxThicknessForSinglePass", map, m_maxThicknessForSinglePass, LengthLimits);
    GetValue(L"autoCalcThickness", map, m_autoCalcThickness);
    GetValue(L"maxThicknessEqualsBeadWidth", map, m_maxThicknessEqualsBeadWidth);
    ReadWithin(L"thinWallFilterTol", map, m_filteringTol, ToleranceLimits);
    // Read like the other switches, so that the user's choice survives a regeneration.
    GetValue(L"zigZagThinWall", map, m_zigZagThinWall);
    ReadBoundedLength(L"extension", map, m_extensionDist);
    CallbackTable children;
    passparamsparts::AddPartImports(*this, reader, children);
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}

void ThinWallToolpathParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // The attribute names are the file format and differ from the member names; a change here
    // needs the same change in Import.
    WriteAttributeString(L"maxThickness", writer, m_maxThinWallThickness);
    WriteAttributeString(L"maxThicknessDeviation", writer, m_maxThinWallDeviation);
    WriteAttributeString(L"maxGapStitchDist", writer, m_maxStitchDistance);
    WriteAttributeString(L"maxIntersectionDist", writer, m_maxIntersectionDistance);
    WriteAttributeString(L"maxThicknessForSinglePass", writer, m_maxThicknessForSinglePass);
    WriteAttributeString(L"autoCalcThickness", writer, m_autoCalcThickness);
    WriteAttributeString(L"maxThicknessEqualsBeadWidth", writer, m_maxThicknessEqualsBeadWidth);
    WriteAttributeString(L"thinWallFilterTol", writer, m_filteringTol);
    WriteAttributeString(L"zigZagThinWall", writer, m_zigZagThinWall);
    WriteAttributeString(L"extension", writer, m_extensionDist);
    // The parts come after the last attribute, since an XML start tag takes no more attributes
    // once nested content has begun.
    passparamsparts::ExportParts(*this, writer);
    writer.WriteEndElement();
}
