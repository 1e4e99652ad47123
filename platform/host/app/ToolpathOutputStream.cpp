/*
 * Turns finished layers into output files in two stages. Prepare formats a layer without regard to
 * order and parks the result under its index; Take then fixes where the bytes go and queues them
 * for a later WriteWaiting. The mutex guards only the parked results and the queue, so Take calls
 * must not overlap: they add to the running sums without it.
 */
#include "platform/host/app/ToolpathOutputStream.h"

#include "Baskel/Params/AMTool.h"
#include "Baskel/Toolpath/APTWritingEngine.h"
#include "Baskel/Toolpath/TpInstruction.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Dravin/DravinGeneric/operation/ToolpathReport.h"

ToolpathOutputStream::ToolpathOutputStream(std::filesystem::path const& folder, int32_t operationId,
                                           bool metric)
    : m_set(folder, {L"Toolpath.txt", L"ToolpathReport.txt", L"APTNC.txt"}), m_operationId(operationId),
      m_metric(metric)
{
}

bool ToolpathOutputStream::Open(std::wstring& error)
{
    if (!m_set.Open(error))
        return false;
    // The header of the program file reads nothing of the layers.
    AMTool tool(m_metric);
    TpLayerList const none;
    m_set.Append(header, APTWritingEngine(m_operationId, none, tool).HeaderText());
    // Placed before any block is reserved, so it heads the report. It reads the members through
    // this when called, after the sums are complete.
    m_set.AppendLater(report,
                      [this] {
                          return ToolPathReportHeaderUtf8(m_totals.layers, m_reportLength, m_reportTime,
                                                          m_metric, m_timeStamp);
                      });
    return true;
}

void ToolpathOutputStream::WriteWaiting()
{
    std::vector<Write> waiting;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping empties the queue under the lock, so the writing holds up no other thread and
        // each write falls to one thread.
        waiting.swap(m_waiting);
    }
    for (Write const& write : waiting)
        m_set.WriteAt(write.file, write.offset, write.bytes);
}

void ToolpathOutputStream::Prepare(std::size_t index, std::shared_ptr<TpLayer>& layer)
{
    WriteWaiting();
    if (!layer)
        return;
    Prepared prepared;
    prepared.text = ToolpathLayerUtf8(*layer, m_operationId, prepared.pending);
    prepared.report = ToolPathReportBlockUtf8(*layer, m_metric, prepared.length, prepared.time);
    prepared.totals = m_metric ? LayerTotals(*layer, prepared.length) : LayerTotals(*layer);
    // Nothing after the output reads the layer: it goes here, on this thread.
    layer.reset();
    std::lock_guard<std::mutex> lock(m_mutex);
    // emplace keeps an entry already parked under this index.
    m_prepared.emplace(index, std::move(prepared));
}

void ToolpathOutputStream::Take(std::size_t index, std::shared_ptr<TpLayer> layer)
{
    // Prepare resets the layer it was given, so one still present has yet to be formatted.
    if (layer)
        Prepare(index, layer);
    Prepared prepared;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto const found = m_prepared.find(index);
        if (found == m_prepared.end())
            return;
        prepared = std::move(found->second);
        m_prepared.erase(found);
    }
    // The places in layer order; the bytes go in on another thread.
    std::uint64_t const at = m_set.Reserve(toolpath, prepared.text.size());
    // Pending offsets count from the layer's own text: with the text placed at 1000, a comment at
    // offset 40 goes to 1040.
    for (PendingText const& pending : prepared.pending)
        m_set.PlaceholderAt(toolpath, at + pending.offset, pending.length,
                            [comment = pending.comment] { return CommentTextUtf8(*comment); });
    std::uint64_t const reportAt = m_set.Reserve(report, prepared.report.size());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting.push_back({toolpath, at, std::move(prepared.text)});
        m_waiting.push_back({report, reportAt, std::move(prepared.report)});
    }
    // Added in the order of the Take calls, since floating-point sums can change with the order.
    m_reportLength += prepared.length;
    m_reportTime += prepared.time;
    AddTotals(m_totals, prepared.totals);
}

bool ToolpathOutputStream::Finish(std::string const& timeStamp, std::atomic<bool> const& cancel,
                                  std::wstring& error)
{
    // No later Prepare comes to write what the last Take calls queued.
    WriteWaiting();
    // Must be set before the set finishes, as the report's header reads it then.
    m_timeStamp = timeStamp;
    m_set.Append(report, "\n");
    return m_set.Finish(cancel, error);
}
