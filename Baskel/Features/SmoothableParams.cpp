/*
 * Saves and loads the smoothing settings as attributes of one XML element. The element name is the
 * class name plus a suffix, so Import finds the settings only with the suffix that Export was
 * given.
 */
#include "Baskel/Features/SmoothableParams.h"

#include "platform/xml/XmlLite.h"

std::wstring const SmoothableParams::className = L"SmoothableParams";

// The metric flag is ignored; the defaults are the same in either unit system.
SmoothableParams::SmoothableParams(bool) {}

void SmoothableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"smoothenToolpaths", writer, smoothenToolpaths);
    WriteAttributeString(L"minPolygonAngle", writer, minPolygonAngle);
    WriteAttributeString(L"removeInflexions", writer, removeInflexions);
    writer.WriteEndElement();
}

void SmoothableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    // An element of another name leaves the current settings as they are.
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"smoothenToolpaths", map, smoothenToolpaths);
    GetValue(L"minPolygonAngle", map, minPolygonAngle);
    GetValue(L"removeInflexions", map, removeInflexions);
    FinishImport(reader, name, true);
}
