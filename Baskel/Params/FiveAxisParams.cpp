/*
 * Holds the tool tilt, fanning and axis limit settings of five-axis moves, with checked setters
 * and XML export and import. FiveAxisParams keeps two value sets, main and inner, and the inner
 * argument of its methods chooses between them. The inner set enters the XML only while
 * useInnerOuterData is on. The limits are a member with an element of their own, nested in that of
 * FiveAxisParams under the suffix _Limits, which both directions must spell alike.
 */
#include "Baskel/Params/FiveAxisParams.h"

#include "platform/xml/XmlLite.h"

#include <cmath>

std::wstring const FiveAxisLimitsParams::className = L"FiveAxisLimitsParams";
std::wstring const FiveAxisParams::className = L"FiveAxisParams";

// The unit flag is ignored, so the limits start with the same values in metric and inch.
FiveAxisLimitsParams::FiveAxisLimitsParams(bool) {}

void FiveAxisLimitsParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // All ranges are written whatever their limit values hold, so a minimum and maximum survive a
    // save even when not in use.
    WriteAttributeString(L"xzLimit", writer, xzLimit);
    WriteAttributeString(L"xzMin", writer, xzMin);
    WriteAttributeString(L"xzMax", writer, xzMax);
    WriteAttributeString(L"yzLimit", writer, yzLimit);
    WriteAttributeString(L"yzMin", writer, yzMin);
    WriteAttributeString(L"yzMax", writer, yzMax);
    WriteAttributeString(L"xyLimit", writer, xyLimit);
    WriteAttributeString(L"xyMin", writer, xyMin);
    WriteAttributeString(L"xyMax", writer, xyMax);
    WriteAttributeString(L"conicalLimit", writer, conicalLimit);
    WriteAttributeString(L"conicalMin", writer, conicalMin);
    WriteAttributeString(L"conicalMax", writer, conicalMax);
    writer.WriteEndElement();
}

void FiveAxisLimitsParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    // On an element of another name, the import returns with every value held unchanged.
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"xzLimit", map, xzLimit);
    GetValue(L"xzMin", map, xzMin);
    GetValue(L"xzMax", map, xzMax);
    GetValue(L"yzLimit", map, yzLimit);
    GetValue(L"yzMin", map, yzMin);
    GetValue(L"yzMax", map, yzMax);
    GetValue(L"xyLimit", map, xyLimit);
    GetValue(L"xyMin", map, xyMin);
    GetValue(L"xyMax", map, xyMax);
    GetValue(L"conicalLimit", map, conicalLimit);
    GetValue(L"conicalMin", map, conicalMin);
    GetValue(L"conicalMax", map, conicalMax);
    FinishImport(reader, name, true);
}

// The two sets start alike except for their fifth value, 45 in the inner and 5 in the main set;
// the fourth depends on the unit, 3.0 in metric and 0.115 in inch. The pass limit stays behind its
// pointer, so whatever it points to must remain valid while the setter can be called.
FiveAxisParams::FiveAxisParams(bool metric, int32_t* maxPasses, bool offersLimits_,
                               VariableTilt variableTilt_, bool unusedFlag_, bool useInnerOuterData_)
    : offersLimits(offersLimits_), useInnerOuterData(useInnerOuterData_), variableTilt(variableTilt_),
      unusedFlag(unusedFlag_), limitParams(metric), innerSet{0.0, 0.0, 5.0, metric ? 3.0 : 0.115, 45.0, 0},
      mainSet{0.0, 0.0, 5.0, metric ? 3.0 : 0.115, 5.0, 0}, maxNumberOfVariableTiltPasses(maxPasses)
{
}

bool FiveAxisParams::SetIncAngle(double value, bool inner)
{
    // Zero is allowed here, unlike in the two setters that follow; the negated form also refuses
    // NaN.
    if (!(value >= 0.0))
        return false;
    Set(inner).incAngle = value;
    return true;
}

bool FiveAxisParams::SetFanningDistance(double value, bool inner)
{
    // Zero is refused along with negative values and NaN, and the distance held stays.
    if (!(value > 0.0))
        return false;
    Set(inner).fanningDistance = value;
    return true;
}

bool FiveAxisParams::SetMinAngleToFan(double value, bool inner)
{
    if (!(value > 0.0))
        return false;
    Set(inner).minAngleToFan = value;
    return true;
}

bool FiveAxisParams::SetNumberOfVariableTiltPasses(int32_t count, bool inner)
{
    // The limit is read at each call, so a change to it counts from the next call on, but counts
    // already stored are not checked again. With a limit of 3, a count of 3 is taken and 4 is
    // refused; with no limit pointer, every count is refused.
    if (!maxNumberOfVariableTiltPasses || count > *maxNumberOfVariableTiltPasses)
        return false;
    Set(inner).numVariableTiltPasses = count;
    return true;
}

bool FiveAxisParams::DoDepositionAdjustment(bool inner) const
{
    ValueSet const& s = Set(inner);
    // Angles within 1e-8 of zero count as none, so rounding remainders do not trigger an
    // adjustment. The absolute value lets a tilt of -3 count as much as 3, and a single variable
    // tilt pass is enough even when both angles are 0.
    return std::fabs(s.leadLag) >= 1e-8 || std::fabs(s.tilt) >= 1e-8 || s.numVariableTiltPasses > 0;
}

void FiveAxisParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"leadLagAngle", writer, mainSet.leadLag);
    WriteAttributeString(L"tiltAngle", writer, mainSet.tilt);
    WriteAttributeString(L"incAngle", writer, mainSet.incAngle);
    WriteAttributeString(L"fanningDistance", writer, mainSet.fanningDistance);
    WriteAttributeString(L"laserOffWhileFanning", writer, laserOffFanning);
    WriteAttributeString(L"minAngleToFan", writer, mainSet.minAngleToFan);
    WriteAttributeString(L"numVariableTiltPasses", writer, mainSet.numVariableTiltPasses);
    WriteAttributeString(L"applyLimits", writer, applyLimits);
    // Written in either case, because Import needs it to decide whether to look for the inner
    // attributes.
    WriteAttributeString(L"useInnerOuterData", writer, useInnerOuterData);
    // With the flag off the inner values are not saved, and a later import leaves the inner set as
    // it was.
    if (useInnerOuterData)
    {
        WriteAttributeString(L"innerLeadLagAngle", writer, innerSet.leadLag);
        WriteAttributeString(L"innerTiltAngle", writer, innerSet.tilt);
        WriteAttributeString(L"innerIncAngle", writer, innerSet.incAngle);
        WriteAttributeString(L"innerFanningDistance", writer, innerSet.fanningDistance);
        WriteAttributeString(L"innerMinAngleToFan", writer, innerSet.minAngleToFan);
        WriteAttributeString(L"innerNumVariableTiltPasses", writer, innerSet.numVariableTiltPasses);
    }
    // The qualified name bypasses virtual dispatch, so exactly this class's export runs. It comes
    // after the last attribute because it opens a child element.
    limitParams.FiveAxisLimitsParams::Export(writer, L"_Limits");
    writer.WriteEndElement();
}

void FiveAxisParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"leadLagAngle", map, mainSet.leadLag);
    GetValue(L"tiltAngle", map, mainSet.tilt);
    GetValue(L"incAngle", map, mainSet.incAngle);
    GetValue(L"fanningDistance", map, mainSet.fanningDistance);
    GetValue(L"laserOffWhileFanning", map, laserOffFanning);
    GetValue(L"minAngleToFan", map, mainSet.minAngleToFan);
    GetValue(L"numVariableTiltPasses", map, mainSet.numVariableTiltPasses);
    GetValue(L"applyLimits", map, applyLimits);
    // Has to be read before the test below; when the attribute is absent, the flag already held
    // decides.
    GetValue(L"useInnerOuterData", map, useInnerOuterData);
    if (useInnerOuterData)
    {
        GetValue(L"innerLeadLagAngle", map, innerSet.leadLag);
        GetValue(L"innerTiltAngle", map, innerSet.tilt);
        GetValue(L"innerIncAngle", map, innerSet.incAngle);
        GetValue(L"innerFanningDistance", map, innerSet.fanningDistance);
        GetValue(L"innerMinAngleToFan", map, innerSet.minAngleToFan);
        GetValue(L"innerNumVariableTiltPasses", map, innerSet.numVariableTiltPasses);
    }
    CallbackTable children;
    // Must equal the name that Export produces, FiveAxisLimitsParams_Limits, or the child element
    // finds no callback and the limits keep their values.
    std::wstring const limitsName = FiveAxisLimitsParams::className + L"_Limits";
    // The lambda captures by reference, which holds because the table is local and is used before
    // this method returns.
    children.emplace(limitsName, [&] { limitParams.FiveAxisLimitsParams::Import(reader, L"_Limits"); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}
