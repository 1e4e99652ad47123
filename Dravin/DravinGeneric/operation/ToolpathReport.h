#pragma once
// The report of a generated toolpath, "Orvex/ToolpathReport.txt" in the host's data folder, written anew by
// every successful generation; the operation's CreateToolPathReport forwards to it.
#include "Dravin/DravinGeneric/DravinGenericExport.h"

#include <cstddef>
#include <memory>
#include <string>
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
// in layer order and a line feed.
DRAVINGENERIC_EXPORT std::string ToolPathReportHeaderUtf8(std::size_t layerCount, double totalLength,
                                                          double totalTime, bool metric,
                                                          std::string const& timeStamp);
DRAVINGENERIC_EXPORT std::string ToolPathReportBlockUtf8(TpLayer const& layer, bool metric,
                                                         double& totalLength, double& totalTime);
// The report file of CreateToolPathReport with these bytes, the time stamp being the log's: written whole or
// not at all (the previous report stays), a link at its name replaced; false with `why` (the path and the
// reason) when it could not be.
DRAVINGENERIC_EXPORT bool WriteToolPathReportFile(std::string const& bytes, std::string* why = nullptr);
// The time stamp CreateToolPathReport writes.
DRAVINGENERIC_EXPORT std::string ToolPathReportTimeStamp();
