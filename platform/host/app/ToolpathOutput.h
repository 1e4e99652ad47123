#pragma once
// What the host writes of a generated toolpath: the toolpath as text, every move and instruction in the order
// of output, and the toolpath report with the layer blocks of the instruction model.
#include "Baskel/Toolpath/TpWritingEngine.h"

#include <string>

// One line per instruction and per move, indented by level: layer, section, segment, moves. Moves carry the
// writers' position word and their start and end points.
std::wstring ToolpathText(TpLayerList const& layers, int32_t operationId);
// The same text as the UTF-8 bytes of the file, made without the whole text in wide characters.
std::string ToolpathTextUtf8(TpLayerList const& layers, int32_t operationId);
// The report: time stamp, units, layer count, total length and deposition time, then every layer's report
// block. Metric reports count the time in seconds, inch reports in minutes.
std::wstring ToolpathReportText(TpLayerList const& layers, bool metric, std::string const& timeStamp);

// Writes the text as UTF-8, replacing the file; false when it cannot be created or written.
bool WriteTextFile(std::wstring const& path, std::wstring const& text);
bool WriteTextFile(std::wstring const& path, std::string const& utf8);
