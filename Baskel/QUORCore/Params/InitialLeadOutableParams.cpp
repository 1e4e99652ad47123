/*
 * Reads and writes the initial lead-out settings as the attributes of one XML element. The element
 * is named by the class name plus the caller's suffix, so a set is found again only under the
 * suffix it was written with.
 */
#include "Baskel/QUORCore/Params/InitialLeadOutableParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "platform/xml/XmlLite.h"

std::wstring const InitialLeadOutableParams::className = L"InitialLeadOutableParams";

InitialLeadOutableParams::InitialLeadOutableParams(bool) {}

void InitialLeadOutableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    // On another element the current values stay.
    if (!IsNodeLocalName(reader, name))
        return;
    // Stored as read, but for lengths that reach past any part.
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"doInitialLeadOut", map, doInitialLeadOut);
    // Written to the field directly, past the check in SetInitialLeadOutDistance.
    ReadWithin(L"distance", map, initialLeadOutDistance, LengthLimits);
    FinishImport(reader, name, true);
}

void InitialLeadOutableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // The attribute names must stay the same as those Import looks up.
    WriteAttributeString(L"doInitialLeadOut", writer, doInitialLeadOut);
    WriteAttributeString(L"distance", writer, initialLeadOutDistance);
    writer.WriteEndElement();
}
