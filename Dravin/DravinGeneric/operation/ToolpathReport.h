#pragma once
// The report of a generated toolpath, "Orvex/ToolpathReport.txt" in the host's data folder, written anew by
// every successful generation; the operation's CreateToolPathReport forwards to it.
#include "Dravin/DravinGeneric/DravinGenericExport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TpLayer;

// The report's text: time stamp, units, layer count, total length, estimated deposition time (whole hours,
// minutes and seconds, truncated) and one block per layer, then a line feed. Metric reports count the time in
// seconds, inch reports in minutes.
DRAVINGENERIC_EXPORT std::wstring ToolPathReportText(std::vector<std::shared_ptr<TpLayer>> const& layers,
                                                     bool metric, std::string const& timeStamp);
// The same text as the UTF-8 bytes of the file, made without the whole report in wide characters.
DRAVINGENERIC_EXPORT std::string ToolPathReportUtf8(std::vector<std::shared_ptr<TpLayer>> const& layers,
                                                    bool metric, std::string const& timeStamp);
// False when the file cannot be created or written.
DRAVINGENERIC_EXPORT bool CreateToolPathReport(std::vector<std::shared_ptr<TpLayer>> layers);

// The report a layer at a time: the lines above the layer blocks, from the totals of all of them; one layer's
// block, adding its length and time to the totals (all as UTF-8 bytes). The report is the header, the blocks
// in layer order and a line feed. Notes of the run (what its slicing mended) go below the totals, a line
// each.
DRAVINGENERIC_EXPORT std::string ToolPathReportHeaderUtf8(std::size_t layerCount, double totalLength,
                                                          double totalTime, bool metric,
                                                          std::string const& timeStamp,
                                                          std::vector<std::wstring> const& notes = {});
DRAVINGENERIC_EXPORT std::string ToolPathReportBlockUtf8(TpLayer const& layer, bool metric,
                                                         double& totalLength, double& totalTime);
// The report file of CreateToolPathReport with these bytes, the time stamp being the log's: written whole or
// not at all (the previous report stays), a link at its name replaced; false with `why` (the path and the
// reason) when it could not be.
DRAVINGENERIC_EXPORT bool WriteToolPathReportFile(std::string const& bytes, std::string* why = nullptr);

// The layer blocks of a report made a layer at a time, kept until the header of their totals is known: in a
// scratch file of no name as they come, so that the report is not held whole in memory beside the toolpath
// (in memory where no scratch file can be made or written, as a report used to be).
class DRAVINGENERIC_EXPORT ToolPathReportBlocks
{
public:
    ToolPathReportBlocks() = default;
    ~ToolPathReportBlocks();
    ToolPathReportBlocks(ToolPathReportBlocks const&) = delete;
    ToolPathReportBlocks& operator=(ToolPathReportBlocks const&) = delete;

    void Append(std::string_view block);
    // WriteToolPathReportFile of the header, the blocks and a line feed; false with `why` as it is, or when
    // the scratch file no longer gives the blocks back.
    bool WriteFile(std::string_view header, std::string* why = nullptr);

private:
    bool MoveToDisk();

    int m_scratch = -1;
    bool m_diskFailed = false;
    std::uint64_t m_onDisk = 0;
    // The blocks not on disk, after those that are.
    std::string m_memory;
};

// The time stamp CreateToolPathReport writes.
DRAVINGENERIC_EXPORT std::string ToolPathReportTimeStamp();
