/*
 * Stores the reversed lead-out's switch and distance as attributes of a single XML element and
 * reads them back. The suffix is part of the element's name, so the same one must be passed to
 * Import and Export.
 */
#include "Baskel/QUORCore/Params/LeadOutReversableParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "platform/xml/XmlLite.h"

std::wstring const LeadOutReversableParams::className = L"LeadOutReversableParams";

LeadOutReversableParams::LeadOutReversableParams(bool) {}

void LeadOutReversableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    // A mismatch returns before any field is touched.
    if (!IsNodeLocalName(reader, name))
        return;
    // Stored as read, but for lengths that reach past any part.
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"doReverse", map, doReverse);
    // Fills the field without going through SetReverseDistance and its sign check.
    ReadWithin(L"distance", map, reverseDistance, LengthLimits);
    FinishImport(reader, name, true);
}

void LeadOutReversableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // Import looks these attributes up by the same names.
    WriteAttributeString(L"doReverse", writer, doReverse);
    WriteAttributeString(L"distance", writer, reverseDistance);
    writer.WriteEndElement();
}
