/*
 * Saves and restores the raft settings as one XML element with an attribute for each value. Import
 * and Export both form the element name from className and the caller's suffix, so a set written
 * with a suffix has to be read back with the same one. Import fills the fields directly and does
 * not go through the setters.
 */
#include "Baskel/QUORCore/Params/QUORRaftableParams.h"

#include "platform/xml/XmlLite.h"

std::wstring const QUORRaftableParams::className = L"QUORRaftableParams";

void QUORRaftableParams::SetCompressionRatio(double ratio)
{
    // Both ends count as valid: 0 and 99 are stored, while 99.5 leaves the earlier ratio in place.
    // NaN fails both comparisons and is dropped too.
    if (ratio >= 0.0 && ratio <= 99.0)
        compressionRatio = ratio;
}

void QUORRaftableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    // Stored as read: the layers a count adds are judged with the slicing's work.
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"doRafts", map, doRafts);
    GetValue(L"compressionRatio", map, compressionRatio);
    GetValue(L"numUncompressedRaftLayers", map, numUncompressedRaftLayers);
    GetValue(L"numCompressedRaftLayers", map, numCompressedRaftLayers);
    FinishImport(reader, name, true);
}

void QUORRaftableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"doRafts", writer, doRafts);
    WriteAttributeString(L"compressionRatio", writer, compressionRatio);
    WriteAttributeString(L"numUncompressedRaftLayers", writer, numUncompressedRaftLayers);
    WriteAttributeString(L"numCompressedRaftLayers", writer, numCompressedRaftLayers);
    writer.WriteEndElement();
}
