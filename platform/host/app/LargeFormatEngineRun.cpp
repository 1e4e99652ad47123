/*
 * Runs the planar slice engine over a part's slices and hands each finished layer to a consumer,
 * which may still be working when later layers are made. Failure has two forms: a false result
 * with a message means the engine had nothing to give, and a false result with an empty message
 * means that the run was cancelled or the consumer failed. The overload that fills a layer list
 * wraps that list in a collector and goes through the streaming one, so both share the same
 * checks.
 */
#include "platform/host/app/PlanarSliceJob.h"

#include "Baskel/BaskelGlobals.h"
#include "Baskel/Engines/TpLayerConsumer.h"
#include "Baskel/QUORCore/Engines/QUORPlanarSliceEngine.h"
#include "Baskel/QUORCore/Engines/QUORSeamGeometry.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "platform/win/ResourceFailure.h"
#include "platform/win/WideText.h"

#include <exception>

namespace
{
// Counts the layers it passes on.
class CountingConsumer : public TpLayerConsumer
{
public:
    explicit CountingConsumer(TpLayerConsumer& to) : m_to(to) {}
    void Prepare(std::size_t index, std::shared_ptr<TpLayer>& layer) override { m_to.Prepare(index, layer); }
    void Take(std::size_t index, std::shared_ptr<TpLayer> layer) override
    {
        // Counted before the layer is moved on; the total lets the run tell an engine that
        // streamed nothing from one that delivered.
        ++m_taken;
        m_to.Take(index, std::move(layer));
    }
    bool Failed() const override { return m_to.Failed(); }
    std::size_t Taken() const { return m_taken; }

private:
    TpLayerConsumer& m_to;
    std::size_t m_taken = 0;
};
} // namespace

bool RunLargeFormatEngine(QUORPlanarSliceEngineParams& params, std::vector<Slice> const& slices,
                          int operationId, TpLayerConsumer& consumer, std::wstring& error,
                          BareSectionNotes* bare)
{
    error.clear();
    if (bare)
        *bare = BareSectionNotes();
    // This return also guards the front() and back() reads below, which need at least one slice.
    if (slices.empty())
    {
        error = L"no layer to generate a toolpath for";
        return false;
    }
    double const chordTol = params.ChordTol();
    int const topLayers = params.GetNumTopLayers();
    int const uncompressedRafts = params.GetDoRafts() ? params.GetNumUncompressedRaftLayers() : 0;
    // Two uncompressed and one compressed raft layers give 3 here; with rafts off both counts are
    // 0. The seams take the uncompressed count, the suppression volumes the whole one.
    int const rafts = params.GetDoRafts() ? uncompressedRafts + params.GetNumCompressedRaftLayers() : 0;
    double const first = slices.front().m_z;
    double const last = slices.back().m_z;
    // A part alone: no start-line chains, start points, suppression volumes or second geometry.
    QUORSeamGeometry const seams({}, chordTol, uncompressedRafts, topLayers, params.LayerHeight(), first,
                                 last);
    PullBackSuppressVolumes const volumes({}, chordTol, rafts, topLayers, params.LayerHeight(), first, last);
    CountingConsumer counted(consumer);
    try
    {
        auto const engine = std::make_shared<QUORPlanarSliceEngine>(
            params, slices, std::vector<ProfileList>(), std::vector<ProfileList>(), seams, ProfileList(),
            volumes, std::make_shared<std::vector<Slice>>(), operationId);
        if (engine->IsEmpty())
        {
            error = L"no layer to generate a toolpath for";
            return false;
        }
        // The layers go to the consumer as they are finished, while the later ones are still being made.
        bool geometry = false;
        bool const streamed = engine->MakeAndStreamToolpath(counted,
                                                            [&](bool made)
                                                            {
                                                                geometry = made;
                                                                return made;
                                                            });
        // Tested before the geometry flag, so a cancelled run is not reported as a part without
        // area. The error is still empty from the clear at the top.
        if (g_endTivuToolpathProcessing.load() || consumer.Failed())
            return false;
        if (!geometry)
        {
            error = engine->NoToolpathReason();
            if (error.empty())
                error = L"the engine found no area to lay beads in";
            return false;
        }
        if (!streamed)
            return false;
        if (bare)
            *bare = engine->GetBareSectionNotes();
    }
    catch (std::exception const& e)
    {
        error = L"the engine failed: " + winstub::Utf8ToWide(winstub::FailureText(e));
        return false;
    }
    // Asked again because the flag or the consumer's state may have changed since the first test;
    // a run stopped that late must not pass as made.
    if (g_endTivuToolpathProcessing.load() || consumer.Failed())
        return false;
    if (counted.Taken() == 0)
    {
        error = L"the engine made no toolpath";
        return false;
    }
    return true;
}

bool RunLargeFormatEngine(QUORPlanarSliceEngineParams& params, std::vector<Slice> const& slices,
                          int operationId, HostLayerList& layers, std::wstring& error,
                          BareSectionNotes* bare)
{
    layers.clear();
    TpLayerCollector collector(layers);
    bool const made = RunLargeFormatEngine(params, slices, operationId, collector, error, bare);
    // A failed run may already have delivered some layers, so the list is emptied rather than left
    // holding part of a toolpath.
    if (!made)
        layers.clear();
    return made;
}
