/*
 * Carries the switch, distance and height of the Z-ramped lead-out to and from one XML element.
 * Its name is the class name followed by the suffix, which must match between writing and reading.
 */
#include "Baskel/QUORCore/Params/LeadOutZRampableParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "platform/xml/XmlLite.h"

std::wstring const LeadOutZRampableParams::className = L"LeadOutZRampableParams";

LeadOutZRampableParams::LeadOutZRampableParams(bool) {}

void LeadOutZRampableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    // Any other element leaves the settings unchanged.
    if (!IsNodeLocalName(reader, name))
        return;
    // Stored as read, but for lengths that reach past any part.
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"doRamp", map, doRamp);
    // Both lengths go straight to their fields, past the setters that drop negative values.
    ReadWithin(L"distance", map, rampDistance, LengthLimits);
    ReadWithin(L"height", map, rampHeight, LengthLimits);
    FinishImport(reader, name, true);
}

void LeadOutZRampableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // These names are the keys Import uses, so change them in both places.
    WriteAttributeString(L"doRamp", writer, doRamp);
    WriteAttributeString(L"distance", writer, rampDistance);
    WriteAttributeString(L"height", writer, rampHeight);
    writer.WriteEndElement();
}
