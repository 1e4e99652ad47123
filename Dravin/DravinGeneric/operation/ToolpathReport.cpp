/*
 * Builds the text report of a toolpath and writes it to disk. The totals stand above the layer
 * blocks but are known only once the layers have been reported, so the blocks are made first and
 * the header last. ReportText does this in one call. A caller working layer by layer keeps the
 * running totals itself, passes each ToolPathReportBlockUtf8 result to
 * ToolPathReportBlocks::Append, then makes the header and calls WriteFile. Both ways give header,
 * blocks and a line feed, in that order.
 */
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

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

namespace
{
// Times in the report's unit (seconds metric, minutes inch) as whole hours, minutes and seconds.
std::wstring DepositionTimeText(double time, bool metric)
{
    // Works in seconds from here on. An inch report's 62.5 minutes become 3750 seconds: 1 hour
    // leaves 150, 2 minutes leave 30, so the text reads 1 hours 2 minutes 30 seconds.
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

std::filesystem::path ReportPath()
{
    return ReportDataFolder() / "Orvex" / "ToolpathReport.txt";
}

// The blocks go to the scratch file this many bytes at a time, and come back as many at a time.
constexpr std::size_t kScratchPiece = std::size_t(1) << 16;
} // namespace

namespace
{
// The lines above the layer blocks.
std::wstring ReportHeader(std::size_t layerCount, double totalLength, double totalTime, bool metric,
                          std::string const& timeStamp, std::vector<std::wstring> const& notes = {})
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
    // The blank line after the notes is added only when there are some, so a report without notes
    // has no extra gap above its first block.
    for (std::wstring const& note : notes)
        text += note + L"\n";
    if (!notes.empty())
        text += L"\n";
    return text;
}

// Adds to the caller's totals as a side effect of making the block, so it must run exactly once
// for each layer of a report.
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
    // Filled before the header is made, because the loop is what sums up the totals that the
    // header prints.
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
    // The narrow line feed widens by itself when Text is std::wstring, so one line serves both
    // kinds of text.
    text += '\n';
    return text;
}
} // namespace

std::wstring ToolPathReportText(std::vector<std::shared_ptr<TpLayer>> const& layers, bool metric,
                                std::string const& timeStamp)
{
    // The blocks are wide already and are moved through unchanged.
    return ReportText<std::wstring>(layers, metric, timeStamp,
                                    [](std::wstring&& text) { return std::move(text); });
}

std::string ToolPathReportUtf8(std::vector<std::shared_ptr<TpLayer>> const& layers, bool metric,
                               std::string const& timeStamp)
{
    // Converting block by block keeps just one layer's text in wide characters at a time.
    return ReportText<std::string>(layers, metric, timeStamp,
                                   [](std::wstring const& text) { return winstub::WideToUtf8(text); });
}

bool CreateToolPathReport(std::vector<std::shared_ptr<TpLayer>> layers)
{
    return WriteToolPathReportFile(ToolPathReportUtf8(layers, IsMetric(), ToolPathReportTimeStamp()));
}

std::string ToolPathReportHeaderUtf8(std::size_t layerCount, double totalLength, double totalTime,
                                     bool metric, std::string const& timeStamp,
                                     std::vector<std::wstring> const& notes)
{
    return winstub::WideToUtf8(ReportHeader(layerCount, totalLength, totalTime, metric, timeStamp, notes));
}

std::string ToolPathReportBlockUtf8(TpLayer const& layer, bool metric, double& totalLength, double& totalTime)
{
    return winstub::WideToUtf8(LayerBlock(layer, metric, totalLength, totalTime));
}

bool WriteToolPathReportFile(std::string const& bytes, std::string* why)
{
    return winstub::WriteWholeFile(ReportPath(), bytes, why);
}

// A scratch descriptor of -1 means that none was opened. The file has no name to delete, so
// closing the descriptor is the whole clean-up.
ToolPathReportBlocks::~ToolPathReportBlocks()
{
    if (m_scratch >= 0)
        ::close(m_scratch);
}

// Gathers small blocks so that they reach the disk in larger writes. With blocks of 40000 bytes
// the first stays in memory; the second brings the total to 80000, past the 65536 limit, and both
// go out together. Once the disk has failed, memory simply grows.
void ToolPathReportBlocks::Append(std::string_view block)
{
    m_memory += block;
    if (m_memory.size() >= kScratchPiece && !m_diskFailed)
        MoveToDisk();
}

// m_onDisk is both the count of bytes stored and the offset of the next write. It moves on only
// after a complete write, so a partly written tail is not counted, and the same bytes are still in
// m_memory.
bool ToolPathReportBlocks::MoveToDisk()
{
    if (m_scratch < 0)
        m_scratch = winstub::OpenScratchFile();
    // The disk is full or failing: these blocks and the later ones stay in memory, after those on disk.
    if (m_scratch < 0 || winstub::WriteFullyAt(m_scratch, m_memory.data(), m_memory.size(),
                                               static_cast<std::int64_t>(m_onDisk)) != 0)
    {
        m_diskFailed = true;
        return false;
    }
    // Must come before the clear, which resets the size added here.
    m_onDisk += m_memory.size();
    m_memory.clear();
    return true;
}

// Copies the blocks on disk first and those in memory after them, which is layer order. The
// members are left unchanged.
bool ToolPathReportBlocks::WriteFile(std::string_view header, std::string* why)
{
    winstub::WholeFileWriter writer(ReportPath());
    bool written = writer.Open() && writer.Write(header);
    std::string piece;
    // Without blocks on disk the loop does not run, so an unopened scratch descriptor is not read.
    for (std::uint64_t at = 0; written && at < m_onDisk; at += piece.size())
    {
        // The last piece is cut to what remains: 80000 bytes come back as 65536 and then 14464.
        // The step of the loop relies on this size.
        piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kScratchPiece, m_onDisk - at)));
        long const read =
            winstub::ReadFullyAt(m_scratch, piece.data(), piece.size(), static_cast<std::int64_t>(at));
        if (read != static_cast<long>(piece.size()))
        {
            // Only a negative result comes with an errno of its own; a short read is reported as
            // EIO. The code is taken before the string work below can change errno.
            int const code = read < 0 ? errno : EIO;
            if (why)
                *why = std::string("the report's blocks cannot be read back from their scratch file: ") +
                       std::strerror(code);
            // Returns ahead of Commit, and with its own message, since it was the reading that
            // failed and not the writer.
            return false;
        }
        written = writer.Write(piece);
    }
    // The chain stops at the first failure, so Commit runs only after every write has succeeded.
    written = written && writer.Write(m_memory) && writer.Write("\n") && writer.Commit();
    if (!written && why)
        *why = writer.Error();
    return written;
}

std::string ToolPathReportTimeStamp()
{
    return BaskelLogger().GetTime();
}
