#pragma once
// What the host writes of a generated toolpath: the toolpath as text, every move and instruction in the order
// of output, and the toolpath report with the layer blocks of the instruction model.
#include "Baskel/Toolpath/TpWritingEngine.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// One line per instruction and per move, indented by level: layer, section, segment, moves. Moves carry the
// writers' position word and their start and end points.
std::wstring ToolpathText(TpLayerList const& layers, int32_t operationId);
// The same text as the UTF-8 bytes of the file, made without the whole text in wide characters.
std::string ToolpathTextUtf8(TpLayerList const& layers, int32_t operationId);
// The bytes of `count` layers from `first` on (as many as there are), each layer's block made on its own.
std::string ToolpathTextUtf8(TpLayerList const& layers, int32_t operationId, std::size_t first,
                             std::size_t count);
// The report: time stamp, units, layer count, total length and deposition time, then every layer's report
// block. Metric reports count the time in seconds, inch reports in minutes.
std::wstring ToolpathReportText(TpLayerList const& layers, bool metric, std::string const& timeStamp);
// The report as the UTF-8 bytes of its file.
std::string ToolpathReportUtf8(TpLayerList const& layers, bool metric, std::string const& timeStamp);

// One file of an output set: its name in the folder and its bytes, or, where `next` is set, the bytes it
// hands over piece by piece (answering false when there are no more), so that the whole file need not be
// in memory at once.
struct OutputFile
{
    std::wstring name;
    std::string bytes;
    std::function<bool(std::string& piece)> next = {};
};

// Makes the folder when it is missing and proves that a file can be created in it; false with a message.
bool CheckOutputFolder(std::filesystem::path const& folder, std::wstring& error);

// Writes the files into the folder as one set: each into a new temporary file beside its name, and only when
// every one is whole on disk are they renamed over the old files. A failure, or the cancel flag found set
// before the renames, removes the temporary files and leaves the previous set untouched; a rename that fails
// puts back the files already replaced. The folder is held meanwhile (a lock file in it): a second run
// waits for the first, and removes the temporary files of the set's names that a killed run left. False
// with a message; a cancelled set answers false with an empty message.
bool WriteOutputSet(std::filesystem::path const& folder, std::vector<OutputFile> const& files,
                    std::atomic<bool> const& cancel, std::wstring& error);
