#include "Dravin/DravinGeneric/operation/ToolpathReport.h"

#include "Baskel/BaskelGlobals.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Tivu/TivuLogger.h"
#include "platform/host/sdk/Globals.h"
#include "platform/win/FileSystem.h"
#include "platform/win/HostFolders.h"
#include "platform/win/WideText.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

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
    return std::to_wstring(static_cast<long long>(hours)) + L" hours " +
           std::to_wstring(static_cast<long long>(minutes)) + L" minutes " +
           std::to_wstring(static_cast<long long>(t)) + L" seconds ";
}

// The host's data folder (folder kind 3).
std::filesystem::path ReportDataFolder()
{
    return winstub::ToPath(winstub::GetHostDataFolder());
}
} // namespace

std::wstring ToolPathReportText(std::vector<std::shared_ptr<TpLayer>> const& layers, bool metric,
                                std::string const& timeStamp)
{
    std::wstring const distanceUnit = metric ? L"millimeters" : L"inches";
    std::wstring blocks;
    double totalLength = 0.0;
    double totalTime = 0.0;
    for (auto const& layer : layers)
    {
        if (!layer)
            continue;
        double length = 0.0;
        double time = 0.0;
        blocks += layer->LayerReport(length, time, metric);
        totalLength += length;
        totalTime += time;
    }
    wchar_t length[64];
    std::swprintf(length, 64, L"%f", totalLength);

    std::wostringstream text;
    text << L"Report on additive tool path generation generated: " << winstub::Utf8ToWide(timeStamp) << L"\n"
         << std::wstring(89, L'=') << L"\n"
         << L"All distances are in " << distanceUnit << L".\n"
         << L"All times (unless otherwise noted) are measured in " << (metric ? L"seconds" : L"minutes")
         << L".\n\n"
         << L"Number of layers: " << layers.size() << L"\n"
         << L"Total tool path length: " << length << distanceUnit << L"\n"
         << L"Estimated deposition time: " << DepositionTimeText(totalTime, metric) << L" \n\n"
         << blocks << L"\n";
    return text.str();
}

bool CreateToolPathReport(std::vector<std::shared_ptr<TpLayer>> layers)
{
    std::filesystem::path const path = ReportDataFolder() / "Orvex" / "ToolpathReport.txt";
    std::string const bytes =
        winstub::WideToUtf8(ToolPathReportText(layers, IsMetric(), BaskelLogger().GetTime()));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}
