/*
 * Saves and restores the extra top-layer count as the single attribute of an element named by
 * className plus the caller's suffix.
 */
#include "Baskel/QUORCore/Params/QUORTopLayerableParams.h"

#include "platform/xml/XmlLite.h"

std::wstring const QUORTopLayerableParams::className = L"QUORTopLayerableParams";

void QUORTopLayerableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    // The attribute is called numTopLayers although the field is quorNumTopLayers; Export uses the
    // same name, so both must change together.
    GetValue(L"numTopLayers", map, quorNumTopLayers);
    FinishImport(reader, name, true);
}

void QUORTopLayerableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"numTopLayers", writer, quorNumTopLayers);
    writer.WriteEndElement();
}
