/*
 * Writes one switch as an attribute of an XML element and reads it back, the element being named
 * by the class name plus the suffix given.
 */
#include "Baskel/Features/CornerStartAvoidableParams.h"

#include "platform/xml/XmlLite.h"

std::wstring const CornerStartAvoidableParams::className = L"CornerStartAvoidableParams";

CornerStartAvoidableParams::CornerStartAvoidableParams(bool) {}

void CornerStartAvoidableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"avoidCornerStarts", writer, avoidCornerStarts);
    writer.WriteEndElement();
}

void CornerStartAvoidableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    // An element of another name ends the import before an attribute is read.
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"avoidCornerStarts", map, avoidCornerStarts);
    FinishImport(reader, name, true);
}
