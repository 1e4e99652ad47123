#pragma once
// The host's output written while the engine hands its layers over: each layer's toolpath text, report block
// and share of the totals are made on the thread that finished the layer, which then lets it go; the bytes
// get their places in the output set in layer order and are written by the next thread that prepares a
// layer; the report's header and the texts of the pending comments (the layer count, the toolpath's limits)
// are made when the set is finished. The files are those of the whole-list writers byte for byte.
#include "Baskel/Engines/TpLayerConsumer.h"
#include "platform/host/app/OutputSet.h"
#include "platform/host/app/PlanarSliceJob.h"
#include "platform/host/app/ToolpathOutput.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class ToolpathOutputStream : public TpLayerConsumer
{
public:
    // Toolpath.txt, ToolpathReport.txt and APTNC.txt in the folder, for the operation, metric or inch.
    ToolpathOutputStream(std::filesystem::path const& folder, int32_t operationId, bool metric);

    // Before the first layer; false with a message.
    bool Open(std::wstring& error);
    void Prepare(std::size_t index, std::shared_ptr<TpLayer>& layer) override;
    void Take(std::size_t index, std::shared_ptr<TpLayer> layer) override;
    bool Failed() const override { return m_set.Failed(); }
    // Once the engine has handed over every layer: the set put together and in place of the previous one
    // (OutputSetWriter::Finish), the report stamped with the time given.
    bool Finish(std::string const& timeStamp, std::atomic<bool> const& cancel, std::wstring& error);
    // Told what Finish waits for while another run holds the output folder.
    void SayWhileWaiting(std::function<void(std::wstring const&)> say) { m_set.SayWhileWaiting(std::move(say)); }

    // The totals of the layers taken so far.
    ToolpathTotals const& Totals() const { return m_totals; }

private:
    enum File : std::size_t
    {
        toolpath,
        report,
        header,
    };
    struct Prepared
    {
        std::string text;
        std::vector<PendingText> pending;
        std::string report;
        double length = 0.0;
        double time = 0.0;
        ToolpathTotals totals;
    };

    // Bytes whose room in a file is handed out, to be written on whichever thread comes next.
    struct Write
    {
        std::size_t file;
        std::uint64_t offset;
        std::string bytes;
    };
    void WriteWaiting();

    OutputSetWriter m_set;
    int32_t m_operationId;
    bool m_metric;
    std::mutex m_mutex;
    std::map<std::size_t, Prepared> m_prepared;
    std::vector<Write> m_waiting;
    ToolpathTotals m_totals;
    double m_reportLength = 0.0;
    double m_reportTime = 0.0;
    std::string m_timeStamp;
};
