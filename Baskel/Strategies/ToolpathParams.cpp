/*
 * Holds the common settings of the strategies, guards them in the setters and reads and writes
 * them as XML. Setters answer false and change nothing when a value is out of range. Import
 * applies the same range to overlaps and pass length, but reports a bad value through
 * RefuseXmlValue and keeps the current one. Bead and lead settings are nested elements handled by
 * their own classes.
 */
#include "Baskel/Strategies/ToolpathParams.h"

#include "Baskel/Params/XmlImportRefusals.h"
#include "platform/xml/XmlLite.h"

std::wstring const ToolpathParams::className = L"ToolpathParams";

namespace
{
// An overlap attribute is taken only when it lies in the range the strategies step by.
void ReadOverlapRatio(std::wstring const& name, IXMLSavable::AttributeMap const& map, double& target)
{
    double value = target;
    if (!IXMLSavable::GetValue(name, map, value))
        return;
    // NaN fails the range test as well. An attribute of 0.5 is stored, while 50 is refused and the
    // target keeps its value, even under a percent name.
    if (ToolpathParams::IsValidOverlapRatio(value))
        target = value;
    else
        RefuseXmlValue(name, map, L"is not an overlap ratio from 0 up to 1");
}
} // namespace

// The flag only selects starting values and converts nothing: the bead width differs by a factor
// of 25, the tolerance by 10.
ToolpathParams::ToolpathParams(bool metric, ControllerParams const& controller)
    : LeadableParams(metric), m_controller(&controller), m_geometryTolerance(metric ? 0.001 : 0.0001),
      m_bead(metric ? BeadParams(BeadShape::obround, 1.0, 1.0, 0.5)
                    : BeadParams(BeadShape::obround, 0.04, 0.04, 0.02)),
      minPassLength(metric ? 0.001 : 0.0001)
{
    // The lead lengths are inherited members, which an initializer list cannot name, so they are
    // set once the base is built.
    leadInLength = metric ? 0.01 : 0.001;
    leadOutLength = leadInLength;
}

ToolpathParams::~ToolpathParams() = default;

bool ToolpathParams::SetOverlapPercent(double value, bool isRatio)
{
    // With isRatio false, 75 becomes 0.75 and 100 becomes 1.0, which is refused. The maximum
    // overlap is not consulted.
    double const ratio = isRatio ? value : value / 100.0;
    if (!IsValidOverlapRatio(ratio))
        return false;
    overlapRatio = ratio;
    return true;
}

bool ToolpathParams::SetMaxOverlapPercent(double value, bool isRatio)
{
    double const ratio = isRatio ? value : value / 100.0;
    if (!IsValidOverlapRatio(ratio))
        return false;
    maxOverlapRatio = ratio;
    return true;
}

bool ToolpathParams::SetMinimumPassLength(double value)
{
    // Written as a negated comparison so that NaN is refused too; zero is accepted.
    if (!(value >= 0.0))
        return false;
    minPassLength = value;
    return true;
}

bool ToolpathParams::SetLeadInLength(double value)
{
    // Zero is refused here, unlike for the pass length, and so is NaN.
    if (!(value > 0.0))
        return false;
    leadInLength = value;
    return true;
}

bool ToolpathParams::SetLeadOutLength(double value)
{
    if (!(value > 0.0))
        return false;
    leadOutLength = value;
    return true;
}

void ToolpathParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"doToolpath", map, doToolpath);
    // Older files wrote the ratio under the percent name; the ratio attribute, read last, wins.
    ReadOverlapRatio(L"overlapPercent", map, overlapRatio);
    // With 0.4 under the percent name and 0.5 here, 0.5 results; with 1.2 here, that value is
    // refused and 0.4 stays.
    ReadOverlapRatio(L"overlapRatio", map, overlapRatio);
    ReadOverlapRatio(L"maxOverlapPercent", map, maxOverlapRatio);
    ReadOverlapRatio(L"maxOverlapRatio", map, maxOverlapRatio);
    // Read into a local first, so that a refused value never reaches the member.
    double passLength = minPassLength;
    if (GetValue(L"minPassLength", map, passLength))
    {
        if (passLength >= 0.0)
            minPassLength = passLength;
        else
            RefuseXmlValue(L"minPassLength", map, L"is negative");
    }
    GetValue(L"rotaryAxisXYMotion", map, rotaryAxisXYMotion);
    CallbackTable children;
    children.emplace(L"BeadParams", [&] { m_bead.Import(reader, L""); });
    // The qualified call matters: Import is virtual, and an unqualified one would come back to the
    // overriding class instead of reading the leads.
    children.emplace(LeadableParams::className, [&] { LeadableParams::Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}

void ToolpathParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"doToolpath", writer, doToolpath);
    WriteAttributeString(L"overlapRatio", writer, overlapRatio);
    // The percent attribute carries the ratio too, as readers of older files expect.
    WriteAttributeString(L"overlapPercent", writer, overlapRatio);
    // The maximum is written under its ratio name only, though Import accepts both names.
    WriteAttributeString(L"maxOverlapRatio", writer, maxOverlapRatio);
    WriteAttributeString(L"minPassLength", writer, minPassLength);
    WriteAttributeString(L"rotaryAxisXYMotion", writer, rotaryAxisXYMotion);
    // Nested elements follow the last attribute, since the start tag is closed once a child
    // begins.
    m_bead.Export(writer, L"");
    LeadableParams::Export(writer, L"");
    writer.WriteEndElement();
}
