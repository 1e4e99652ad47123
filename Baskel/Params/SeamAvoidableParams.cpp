/*
 * Saves the seam offset as the single attribute of one XML element and reads it back, with Export
 * and Import building the element name in the same way.
 */
#include "Baskel/Params/SeamAvoidableParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "platform/xml/XmlLite.h"

std::wstring const SeamAvoidableParams::className = L"SeamAvoidableParams";

void SeamAvoidableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"seamAvoidanceOffset", writer, seamAvoidanceOffset);
    writer.WriteEndElement();
}

void SeamAvoidableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    // An element of another name leaves the offset untouched and skips FinishImport.
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    ReadBoundedLength(L"seamAvoidanceOffset", map, seamAvoidanceOffset);
    FinishImport(reader, name, true);
}
