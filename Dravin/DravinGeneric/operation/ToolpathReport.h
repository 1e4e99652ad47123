#pragma once
// The report of a generated toolpath, "Orvex/ToolpathReport.txt" in the host's data folder, written anew by
// every successful generation; the operation's CreateToolPathReport forwards to it.
#include "Dravin/DravinGeneric/DravinGenericExport.h"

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
