/*
 * Sets the unit-dependent defaults of the pull-back settings and moves the settings to and from
 * XML. Import reads straight into the fields and then sends the numbers through the setters, which
 * hold the range rules, while Export writes the fields as they stand.
 */
#include "Baskel/QUORCore/Params/QUORPullBackableParams.h"

#include "platform/xml/XmlLite.h"

std::wstring const QUORPullBackableParams::className = L"QUORPullBackableParams";

QUORPullBackableParams::QUORPullBackableParams(bool metric)
    : pullBackExtension(metric ? 7.62 : 0.3), pullBackLength(metric ? 31.75 : 1.25),
      ovlpPullBackExtension(metric ? 3.81 : 0.15), ovlpPullBackLength(metric ? 15.875 : 0.625),
      pullBackMetric(metric)
{
}

void QUORPullBackableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"doPullBack", map, doPullBack);
    GetValue(L"pullBackExtension", map, pullBackExtension);
    GetValue(L"pullBackLength", map, pullBackLength);
    GetValue(L"ovlpPullBackExtension", map, ovlpPullBackExtension);
    GetValue(L"ovlpPullBackLength", map, ovlpPullBackLength);
    GetValue(L"pullBackAngle", map, pullBackAngle);
    GetValue(L"addPullBackCode", map, addPullBackCode);
    GetValue(L"avoidExistingBeads", map, avoidExistingBeads);
    GetValue(L"useSuppressionVolumes", map, useSuppressionVolumes);
    // Reading filled the fields directly, past the setters, so each number is now assigned to
    // itself through its setter. A stored angle of -5 becomes 90 and a stored length of -2 becomes
    // 0. Without these calls, negative values from a document would stay in the object.
    SetPullBackAngle(pullBackAngle);
    SetPullBackExtension(pullBackExtension);
    SetPullBackLength(pullBackLength);
    SetOverlappingPullBackExtension(ovlpPullBackExtension);
    SetOverlappingPullBackLength(ovlpPullBackLength);
    FinishImport(reader, name, true);
}

// The attribute names must match those in Import letter for letter, or a saved setting would not
// be found when the document is read back.
void QUORPullBackableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"doPullBack", writer, doPullBack);
    WriteAttributeString(L"pullBackExtension", writer, pullBackExtension);
    WriteAttributeString(L"pullBackLength", writer, pullBackLength);
    WriteAttributeString(L"ovlpPullBackExtension", writer, ovlpPullBackExtension);
    WriteAttributeString(L"ovlpPullBackLength", writer, ovlpPullBackLength);
    WriteAttributeString(L"pullBackAngle", writer, pullBackAngle);
    WriteAttributeString(L"addPullBackCode", writer, addPullBackCode);
    WriteAttributeString(L"avoidExistingBeads", writer, avoidExistingBeads);
    WriteAttributeString(L"useSuppressionVolumes", writer, useSuppressionVolumes);
    writer.WriteEndElement();
}
