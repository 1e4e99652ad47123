#include "Baskel/Features/StartStopOverlapAdjustableParams.h"

#include "platform/xml/XmlLite.h"

std::wstring const StartStopOverlapAdjustableParams::className = L"StartStopOverlapAdjustableParams";

StartStopOverlapAdjustableParams::StartStopOverlapAdjustableParams(bool) {}

bool StartStopOverlapAdjustableParams::SetStartStopOverlapPercent(double value, bool isRatio)
{
    double ratio = isRatio ? value : value / 100.0;
    if (!(ratio <= 1.0))
        return false;
    startStopOverlapRatio = ratio;
    return true;
}

void StartStopOverlapAdjustableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"startStopOverlapRatio", writer, startStopOverlapRatio);
    writer.WriteEndElement();
}

void StartStopOverlapAdjustableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    // Older documents held the same fraction under the percent name; the ratio wins when both are present.
    GetValue(L"startStopOverlapPercent", map, startStopOverlapRatio);
    GetValue(L"startStopOverlapRatio", map, startStopOverlapRatio);
    FinishImport(reader, name, true);
}
