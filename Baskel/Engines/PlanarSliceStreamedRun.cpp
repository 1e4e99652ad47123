/*
 * Makes the layers inside the engine's stream, in slots ordered as below layers, sliced layers and
 * top copies. Run lays out the slots, fills the below ones from the first sliced layer and starts
 * the stream. There MakeAhead may speculate on a sliced slot, and MakeInTurn settles each slot in
 * order and places its seams. The carry links the layers, so whatever reads or moves it in the
 * stream belongs to the ordered step. Tell passes the outcome to the callback and can stop the
 * stream.
 */
#include "Baskel/Engines/PlanarSliceStreamedRun.h"

#include "Baskel/Strategies/LayerGeometry.h"

#include <utility>

PlanarSliceEngine::StreamedLayerRun::StreamedLayerRun(PlanarSliceEngine& engine, LayerSeams& seams,
                                                      GeometryMade const& made)
    : m_engine(engine), m_seams(seams), m_made(made)
{
}

bool PlanarSliceEngine::StreamedLayerRun::Run(TpLayerConsumer& consumer)
{
    PlanarSliceEngineParams& p = m_engine.m_planarSliceParams;
    m_carry = m_engine.FirstCarry();
    m_sliced = m_engine.m_slicedLayers.size();
    int const topLayers = p.GetNumTopLayers();
    std::size_t const tops = m_sliced > 0 && topLayers >= 1 ? static_cast<std::size_t>(topLayers) : 0;
    m_below = m_sliced > 0 ? m_engine.LayersBelowCount() : 0;
    // With 2 layers below, 10 sliced and 3 top layers there are 15 slots: 0 and 1 below, 2 to 11
    // sliced, 12 to 14 on top. Sliced layer k sits in slot m_below + k.
    m_count = m_below + m_sliced + tops;
    if (m_engine.LayersStandAlone())
    {
        m_speculative = std::make_unique<SpeculativeLayerRun>(m_engine, m_carry);
        m_speculative->Start();
    }
    std::vector<StreamLayer> layers(m_count);
    m_engine.m_layerGeometries.assign(m_count, nullptr);
    // Until they are made, the layers' sliced regions stand for them in the guess of the toolpath's limits.
    m_engine.m_layersToCome.assign(m_count, {nullptr, 0.0});
    for (std::size_t k = 0; k < m_sliced; ++k)
        m_engine.m_layersToCome[m_below + k] = {&m_engine.m_slicedLayers[k], 0.0};
    for (std::size_t t = 0; t < tops; ++t)
        m_engine.m_layersToCome[m_below + m_sliced + t] = {&m_engine.m_slicedLayers.back(),
                                                           static_cast<double>(t + 1) * p.LayerHeight()};
    // The layers below are copies of the first sliced layer: it is made first. Every sliced layer has a
    // region, so it stores geometry.
    if (m_below > 0 && !m_engine.DidUserCancel())
    {
        // CommitInTurn relies on this call. The planned numbers start at 0, which is also the plan
        // of layer 0, so without it a layer that was not made would pass the comparison and be
        // committed.
        if (m_speculative)
            MakeAhead(m_below);
        Keep(m_below, layers[m_below], m_speculative ? m_speculative->CommitInTurn(0) : MakeSliced(0));
        if (auto const& first = m_engine.m_layerGeometries[m_below])
        {
            std::vector<MadeLayer> below = m_engine.MakeLayersBelow(*first);
            for (std::size_t i = 0; i < below.size() && i < m_below; ++i)
                Keep(i, layers[i], std::move(below[i]));
        }
        // Both steps skip making for the slots up to and including m_below, but MakeInTurn still
        // places their seams when the stream reaches them.
        m_madeBefore = m_below + 1;
    }

    std::vector<StreamStep> steps;
    steps.push_back({false, [this](std::size_t slot, StreamLayer&) { MakeAhead(slot); }});
    steps.push_back({true, [this](std::size_t slot, StreamLayer& layer) { MakeInTurn(slot, layer); }});
    bool const streamed =
        m_count > 0 && !m_engine.DidUserCancel() &&
        m_engine.RunStream(consumer, layers, std::move(steps), [this] { return m_stop.load(); });
    m_engine.m_layersToCome.clear();
    // When the stream did not get to its last slot, or did not start, the callback still gets an
    // answer. Tell(false) also sets m_stop, so Run returns false.
    if (!m_told)
        Tell(false);
    return streamed && !m_stop.load();
}

void PlanarSliceEngine::StreamedLayerRun::MakeAhead(std::size_t slot)
{
    if (m_speculative && slot >= m_madeBefore && slot >= m_below && slot < m_below + m_sliced)
        m_speculative->MakeAhead(slot - m_below);
}

void PlanarSliceEngine::StreamedLayerRun::MakeInTurn(std::size_t slot, StreamLayer& layer)
{
    if (slot >= m_madeBefore)
    {
        if (slot < m_below + m_sliced)
        {
            std::size_t const k = slot - m_below;
            Keep(slot, layer, m_speculative ? m_speculative->CommitInTurn(k) : MakeSliced(k));
        }
        else
            Keep(slot, layer, MakeTop());
    }
    // A slot without geometry uses up no number: if slot 1 stored nothing, slots 0 and 2 are
    // placed as 0 and 1.
    if (auto const& geometry = m_engine.m_layerGeometries[slot])
        layer.seamsLeft = m_seams.Place(m_placed++, *geometry, layer.toolpaths);
    if (slot + 1 == m_count)
        Tell(m_placed > 0);
}

PlanarSliceEngine::MadeLayer PlanarSliceEngine::StreamedLayerRun::MakeSliced(std::size_t k)
{
    ReportPlanarSliceProgress(L"Toolpath", static_cast<int64_t>(k) + 1, static_cast<int64_t>(m_sliced));
    MadeLayer made = m_engine.MakeLayerOn(m_engine.m_slicedLayers[k], m_carry);
    if (made.geometry)
        m_lastMade = static_cast<int64_t>(k);
    EndLayerProgressStep();
    return made;
}

PlanarSliceEngine::MadeLayer PlanarSliceEngine::StreamedLayerRun::MakeTop()
{
    // As MakeTopLayerCopies makes them: copies of the last sliced layer that stored geometry, as its making
    // left it, each a layer height above the one before.
    int64_t const last = m_speculative ? m_speculative->LastMade() : m_lastMade;
    if (last < 0)
        return {};
    SlicedLayer const& from = m_engine.m_slicedLayers[static_cast<std::size_t>(last)];
    double const h = m_engine.m_planarSliceParams.LayerHeight();
    // The height is set at the first top slot, because the last layer that stored geometry is
    // known only once the sliced slots are settled. From a height of 20 and a layer height of 2
    // the copies lie at 22 and 24.
    if (!m_topsBegun)
    {
        m_topsBegun = true;
        m_topZ = from.m_height + h;
    }
    SlicedLayer copy = from.CloneAt(m_topZ);
    m_topZ += h;
    return m_engine.MakeLayerOn(copy, m_carry);
}

void PlanarSliceEngine::StreamedLayerRun::Keep(std::size_t slot, StreamLayer& layer, MadeLayer made)
{
    m_engine.m_layerGeometries[slot] = std::move(made.geometry);
    layer.toolpaths = std::move(made.toolpaths);
}

void PlanarSliceEngine::StreamedLayerRun::Tell(bool made)
{
    m_told = true;
    // The callback stands first in the test so that it is called for a failure too. Either its
    // refusal or a missing result stops the stream.
    if (!m_made(made) || !made)
        m_stop.store(true);
}
