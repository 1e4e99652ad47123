/*
 * Saves and restores the seam guide settings as the attributes of one XML element, named by
 * className plus the caller's suffix. Import leaves the fields alone when the reader stands on an
 * element of another name.
 */
#include "Baskel/QUORCore/Params/QUORSeamGuidableParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "platform/xml/XmlLite.h"

std::wstring const QUORSeamGuidableParams::className = L"QUORSeamGuidableParams";

void QUORSeamGuidableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    // The offset is read through the bounded-length helper, while the seek limit below is taken by
    // plain GetValue.
    ReadBoundedLength(L"seamAvoidanceOffset", map, guideSeamAvoidanceOffset);
    GetValue(L"doInfiniteLeaderSeek", map, doInfiniteLeaderSeek);
    GetValue(L"leaderSeekLimit", map, leaderSeekLimit);
    FinishImport(reader, name, true);
}

void QUORSeamGuidableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // The stored name lacks the field's "guide" prefix. Import looks for this same name, so the
    // two must change together.
    WriteAttributeString(L"seamAvoidanceOffset", writer, guideSeamAvoidanceOffset);
    WriteAttributeString(L"doInfiniteLeaderSeek", writer, doInfiniteLeaderSeek);
    WriteAttributeString(L"leaderSeekLimit", writer, leaderSeekLimit);
    writer.WriteEndElement();
}
