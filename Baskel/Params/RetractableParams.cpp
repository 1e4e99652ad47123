/*
 * Holds the tool's clearance height and carries it, with the retract rule and the height's mode,
 * to and from one XML element. The height starts from a default for the unit system and is checked
 * both in the setter and on import.
 */
#include "Baskel/Params/RetractableParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "platform/xml/XmlLite.h"

std::wstring const RetractableParams::className = L"RetractableParams";

// The number carries no unit and the metric flag is not kept, so a later change of units needs a
// new height from the caller.
RetractableParams::RetractableParams(bool metric) : clearanceHeight(metric ? 25.0 : 1.0) {}

void RetractableParams::SetClearanceHeight(double height)
{
    // Testing for >= 0 rather than rejecting < 0 also drops NaN, which fails every comparison; 0
    // itself is kept.
    if (height >= 0.0)
        clearanceHeight = height;
}

double RetractableParams::ClearanceHeight() const
{
    return clearanceHeight;
}

void RetractableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // The attribute's name differs from the member's; Import looks for this same text, so both
    // must change together.
    WriteAttributeString(L"toolClearanceHeight", writer, clearanceHeight);
    WriteAttributeString(L"retractRule", writer, retractRule);
    WriteAttributeString(L"clearanceIsAbsolute", writer, clearanceIsAbsolute);
    writer.WriteEndElement();
}

void RetractableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    // Only the height is read against a range, LengthLimits; the rule and the flag have none here.
    ReadWithin(L"toolClearanceHeight", map, clearanceHeight, LengthLimits);
    GetValue(L"retractRule", map, retractRule);
    GetValue(L"clearanceIsAbsolute", map, clearanceIsAbsolute);
    FinishImport(reader, name, true);
}
