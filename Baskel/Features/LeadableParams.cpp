/*
 * Holds the two lead lengths, has its setters refuse negative values and exchanges the lengths
 * with XML. Import accepts only an element named by class name and suffix, the same name Export
 * writes, and reads both lengths against LengthLimits.
 */
#include "Baskel/Features/LeadableParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "platform/xml/XmlLite.h"

std::wstring const LeadableParams::className = L"LeadableParams";

// leadOutLength copies leadInLength, which works because leadInLength is declared first and so
// initialized first; both start at 0.01 for metric and 0.001 otherwise.
LeadableParams::LeadableParams(bool metric) : leadInLength(metric ? 0.01 : 0.001), leadOutLength(leadInLength)
{
}

bool LeadableParams::SetLeadInLength(double length)
{
    if (length < 0.0)
        return false;
    leadInLength = length;
    return true;
}

bool LeadableParams::SetLeadOutLength(double length)
{
    if (length < 0.0)
        return false;
    leadOutLength = length;
    return true;
}

void LeadableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"leadInLength", writer, leadInLength);
    WriteAttributeString(L"leadOutLength", writer, leadOutLength);
    writer.WriteEndElement();
}

void LeadableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    // A lead of 1e38 is a move no machine makes and whose time no clock shows.
    ReadWithin(L"leadInLength", map, leadInLength, LengthLimits);
    ReadWithin(L"leadOutLength", map, leadOutLength, LengthLimits);
    FinishImport(reader, name, true);
}
