#include "Baskel/Features/StartStopOverlapAdjustableParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "platform/xml/XmlLite.h"

std::wstring const StartStopOverlapAdjustableParams::className = L"StartStopOverlapAdjustableParams";

namespace
{
// A pass's ends overlap by at most a whole pass (the setter's limit); they may part by any gap (the setter
// takes negative ratios) a number field holds.
constexpr ValueLimits StartStopOverlapLimits{-MaxParameterValue, 1.0, true, true,
                                             L"is not an overlap ratio of at most 1"};
} // namespace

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
    ReadWithin(L"startStopOverlapPercent", map, startStopOverlapRatio, StartStopOverlapLimits);
    ReadWithin(L"startStopOverlapRatio", map, startStopOverlapRatio, StartStopOverlapLimits);
    FinishImport(reader, name, true);
}
