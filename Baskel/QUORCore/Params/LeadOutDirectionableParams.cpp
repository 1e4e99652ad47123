/*
 * Keeps the lead-out direction settings in one XML element, a switch and an angle held as
 * attributes. Class name and suffix together name the element, and Import and Export must build
 * that name alike.
 */
#include "Baskel/QUORCore/Params/LeadOutDirectionableParams.h"

#include "platform/xml/XmlLite.h"

std::wstring const LeadOutDirectionableParams::className = L"LeadOutDirectionableParams";

LeadOutDirectionableParams::LeadOutDirectionableParams(bool) {}

void LeadOutDirectionableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    // A different element leaves both fields as they were.
    if (!IsNodeLocalName(reader, name))
        return;
    // Stored as read, without the setters' checks.
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"forceTangential", map, forceTangential);
    GetValue(L"adjustAngle", map, adjustAngle);
    FinishImport(reader, name, true);
}

void LeadOutDirectionableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // Renaming an attribute here without changing Import would lose the value on the next load.
    WriteAttributeString(L"forceTangential", writer, forceTangential);
    WriteAttributeString(L"adjustAngle", writer, adjustAngle);
    writer.WriteEndElement();
}
