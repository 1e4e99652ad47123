#pragma once
// What the host writes of a generated toolpath: the toolpath as text, every move and instruction in the order
// of output, and the toolpath report with the layer blocks of the instruction model.
#include "Baskel/Toolpath/TpWritingEngine.h"
#include "platform/host/app/OutputSet.h"

#include <memory>
#include <string>
#include <vector>

class TpComment;

// One line per instruction and per move, indented by level: layer, section, segment, moves. Moves carry the
// writers' position word and their start and end points.
std::wstring ToolpathText(TpLayerList const& layers, int32_t operationId);
// The same text as the UTF-8 bytes of the file, made without the whole text in wide characters.
std::string ToolpathTextUtf8(TpLayerList const& layers, int32_t operationId);
// The bytes of `count` layers from `first` on (as many as there are), each layer's block made on its own.
std::string ToolpathTextUtf8(TpLayerList const& layers, int32_t operationId, std::size_t first,
                             std::size_t count);
// A comment whose text waits for the whole toolpath (TpComment::pending), and where its text stands for now
// in a layer's text.
struct PendingText
{
    std::size_t offset;
    std::size_t length;
    std::shared_ptr<TpComment const> comment;
};
// One layer's block as ToolpathTextUtf8 writes it, the pending comments' texts as they stand for now: their
// places go to `pending` (in the block), for CommentTextUtf8 to write over once the toolpath is whole.
std::string ToolpathLayerUtf8(TpLayer const& layer, int32_t operationId, std::vector<PendingText>& pending);
std::string CommentTextUtf8(TpComment const& comment);
// The report: time stamp, units, layer count, total length and deposition time, then every layer's report
// block. Metric reports count the time in seconds, inch reports in minutes.
std::wstring ToolpathReportText(TpLayerList const& layers, bool metric, std::string const& timeStamp);
// The report as the UTF-8 bytes of its file.
std::string ToolpathReportUtf8(TpLayerList const& layers, bool metric, std::string const& timeStamp);
