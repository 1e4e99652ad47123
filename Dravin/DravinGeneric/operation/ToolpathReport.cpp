#include "Dravin/DravinGeneric/operation/ToolpathReport.h"

#include "Baskel/BaskelGlobals.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Baskel/Toolpath/TpWritingEngine.h"
#include "Tivu/TivuLogger.h"
#include "platform/host/sdk/Globals.h"
#include "platform/win/FileSystem.h"
#include "platform/win/HostFolders.h"
#include "platform/win/WholeFile.h"
#include "platform/win/WideText.h"

#include <cmath>
#include <fstream>

namespace
{
// Times in the report's unit (seconds metric, minutes inch) as whole hours, minutes and seconds.
std::wstring DepositionTimeText(double time, bool metric)
{
    double t = metric ? time : time * 60.0;
    // Nothing to estimate gives no time, rather than a number no clock can show.
    if (!(t > 0.0) || !std::isfinite(t))
        t = 0.0;
    double const hours = std::floor(t / 60.0 / 60.0);
    t -= hours * 60.0 * 60.0;
    double const minutes = std::floor(t / 60.0);
    t -= minutes * 60.0;
    return IntegerText(static_cast<long long>(hours)) + L" hours " +
           IntegerText(static_cast<long long>(minutes)) + L" minutes " +
           IntegerText(static_cast<long long>(t)) + L" seconds ";
}

// The host's data folder (folder kind 3).
std::filesystem::path ReportDataFolder()
{
    return winstub::ToPath(winstub::GetHostDataFolder());
}
} // namespace

namespace
{
// The lines above the layer blocks.
std::wstring ReportHeader(std::size_t layerCount, double totalLength, double totalTime, bool metric,
                          std::string const& timeStamp)
{
    std::wstring const distanceUnit = metric ? L"millimeters" : L"inches";
    std::wstring text = L"Report on additive tool path generation generated: " +
                        winstub::Utf8ToWide(timeStamp) + L"\n" + std::wstring(89, L'=') + L"\n";
    text += L"All distances are in " + distanceUnit + L".\n";
    text += L"All times (unless otherwise noted) are measured in ";
    text += metric ? L"seconds" : L"minutes";
    text += L".\n\n";
    text += L"Number of layers: " + IntegerText(static_cast<long long>(layerCount)) + L"\n";
    text += L"Total tool path length: " + FixedText(totalLength) + distanceUnit + L"\n";
    text += L"Estimated deposition time: " + DepositionTimeText(totalTime, metric) + L" \n\n";
    return text;
}

std::wstring LayerBlock(TpLayer const& layer, bool metric, double& totalLength, double& totalTime)
{
    double length = 0.0;
    double time = 0.0;
    std::wstring block = layer.LayerReport(length, time, metric);
    totalLength += length;
    totalTime += time;
    return block;
}

// The report in the caller's kind of text: every layer's block is turned into it as it is made, so the
// report is never held twice.
template <typename Text, typename Convert>
Text ReportText(std::vector<std::shared_ptr<TpLayer>> const& layers, bool metric,
                std::string const& timeStamp, Convert const& convert)
{
    Text blocks;
    double totalLength = 0.0;
    double totalTime = 0.0;
    for (auto const& layer : layers)
    {
        if (layer)
            blocks += convert(LayerBlock(*layer, metric, totalLength, totalTime));
    }
    Text text = convert(ReportHeader(layers.size(), totalLength, totalTime, metric, timeStamp));
    text.reserve(text.size() + blocks.size() + 1);
    text += blocks;
    text += '\n';
    return text;
}
} // namespace

std::wstring ToolPathReportText(std::vector<std::shared_ptr<TpLayer>> const& layers, bool metric,
                                std::string const& timeStamp)
{
    return ReportText<std::wstring>(layers, metric, timeStamp,
                                    [](std::wstring&& text) { return std::move(text); });
}

std::string ToolPathReportUtf8(std::vector<std::shared_ptr<TpLayer>> const& layers, bool metric,
                               std::string const& timeStamp)
{
    return ReportText<std::string>(layers, metric, timeStamp,
                                   [](std::wstring const& text) { return winstub::WideToUtf8(text); });
}

bool CreateToolPathReport(std::vector<std::shared_ptr<TpLayer>> layers)
{
    return WriteToolPathReportFile(ToolPathReportUtf8(layers, IsMetric(), ToolPathReportTimeStamp()));
}

std::string ToolPathReportHeaderUtf8(std::size_t layerCount, double totalLength, double totalTime,
                                     bool metric, std::string const& timeStamp)
{
    return winstub::WideToUtf8(ReportHeader(layerCount, totalLength, totalTime, metric, timeStamp));
}

std::string ToolPathReportBlockUtf8(TpLayer const& layer, bool metric, double& totalLength, double& totalTime)
{
    return winstub::WideToUtf8(LayerBlock(layer, metric, totalLength, totalTime));
}

bool WriteToolPathReportFile(std::string const& bytes, std::string* why)
{
    return winstub::WriteWholeFile(ReportDataFolder() / "Orvex" / "ToolpathReport.txt", bytes, why);
}

std::string ToolPathReportTimeStamp()
{
    return BaskelLogger().GetTime();
}
