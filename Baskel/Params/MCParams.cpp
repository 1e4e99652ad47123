/*
 * Saves the four values as attributes of one element and reads them back by the same attribute
 * names, so Export and Import have to change together.
 */
#include "Baskel/Params/MCParams.h"

#include "platform/xml/XmlLite.h"

std::wstring const MCParams::className = L"MCParams";

void MCParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"toolName", writer, toolName);
    WriteAttributeString(L"miscInt", writer, miscInts);
    WriteAttributeString(L"miscReal", writer, miscReals);
    WriteAttributeString(L"comment", writer, comment);
    writer.WriteEndElement();
}

void MCParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    // With the suffix "2" the expected element is "MCParams2"; on any other name the fields keep
    // their values.
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"toolName", map, toolName);
    GetValue(L"miscInt", map, miscInts);
    GetValue(L"miscReal", map, miscReals);
    GetValue(L"comment", map, comment);
    FinishImport(reader, name, true);
}
