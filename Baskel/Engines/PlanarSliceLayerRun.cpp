/*
 * Makes layers before their turn on a predicted plan, then settles them strictly in layer order. A
 * plan is a single number, so comparing the one a layer was made on with the one computed at its
 * turn tells whether the work holds or must be repeated. Run leaves that scheduling to
 * tivu::RunLayersInOrder, while MakeAhead and CommitInTurn drive the same Plan, Begin, Work and
 * Commit steps under m_lock. Once constructed, the run moves its committed path ends and its
 * counters on in Commit alone.
 */
#include "Baskel/Engines/PlanarSliceLayerRun.h"

#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/ThinWall/ThinWallGraphNode.h"
#include "Baskel/Strategies/ThinWall/ThinWallToolpathParams.h"
#include "Tivu/Parallel.h"

PlanarSliceEngine::SpeculativeLayerRun::SpeculativeLayerRun(PlanarSliceEngine& engine, LayerCarry& carry)
    : m_engine(engine), m_carry(carry)
{
    m_count = engine.m_slicedLayers.size();
    m_n = static_cast<int64_t>(m_count);
    m_counted = engine.TurnMatters();
    m_thinWalls = engine.m_planarSliceParams.GetcThinWallParams().DoToolpath();
    // The index is a count of stored layers, from 0 up to m_count, hence the extra entry: with
    // three layers there are four turns, and a layer with two stored before it takes m_turns[2].
    m_turns.assign(m_count + 1, carry.turn);
    for (std::size_t i = 1; i <= m_count; ++i)
        m_turns[i] = engine.NextTurn(m_turns[i - 1]);
    // Without turns and thin walls each plan is 0, so no guess can fail and no input needs a copy.
    // Both vectors then stay empty, which Begin, Work and Commit test before indexing them.
    m_pristine.resize(m_counted || m_thinWalls ? m_count : 0);
    m_spentAtBegin.resize(m_pristine.size());
    m_guessed.assign(m_count, 0);
    m_made.resize(m_count);
    m_nodes.resize(m_count);
    m_logs.resize(m_count);
    m_bases.assign(m_count, 0);
    m_committedEnds = std::make_shared<ThinWallEndPoints>();
    if (m_thinWalls && !carry.thinWallEnds->empty())
    {
        std::vector<VectorEnt> points;
        for (auto const& e : *carry.thinWallEnds)
            points.push_back(e->m_point);
        m_committedEnds->Add(std::move(points));
    }
    m_unchecked.assign(m_count, 0);
    m_reruns.assign(m_count, 0);
    m_tried.assign(m_count, 0);
}

int64_t PlanarSliceEngine::SpeculativeLayerRun::Run()
{
    if (m_n > 0 && !m_engine.DidUserCancel())
        ReportPlanarSliceProgress(L"Toolpath", 1, m_n);
    tivu::OrderedLayerRun run;
    run.ahead = m_counted || m_thinWalls ? 2 * static_cast<std::size_t>(tivu::ThreadCount()) : 0;
    run.plan = [this](std::size_t k) -> uint64_t { return Plan(k); };
    run.stop = [this] { return Stop(); };
    run.begin = [this](std::size_t k, uint64_t plan) { Begin(k, plan); };
    run.work = [this](std::size_t k, uint64_t plan) { Work(k, plan); };
    run.commit = [this](std::size_t k) { Commit(k); };
    tivu::RunLayersInOrder(m_count, run);
    return m_lastMade;
}

void PlanarSliceEngine::SpeculativeLayerRun::Start()
{
    m_handBack = true;
    m_planned.assign(m_count, 0);
    if (m_n > 0 && !m_engine.DidUserCancel())
        ReportPlanarSliceProgress(L"Toolpath", 1, m_n);
}

void PlanarSliceEngine::SpeculativeLayerRun::MakeAhead(std::size_t k)
{
    uint64_t plan = 0;
    {
        // Plan and Begin read and change what the layers share, so they run under the lock. Work
        // keeps to the slots of layer k and runs outside it, or the layers would be made one at a
        // time.
        std::lock_guard<std::mutex> const lock(m_lock);
        plan = Plan(k);
        m_planned[k] = plan;
        Begin(k, plan);
    }
    Work(k, plan);
}

PlanarSliceEngine::MadeLayer PlanarSliceEngine::SpeculativeLayerRun::CommitInTurn(std::size_t k)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Plan can raise the re-run count, so it is asked anew on each pass. The repeat begins with
    // all earlier layers committed, which leaves its plan unchanged, so one repeat settles it.
    for (uint64_t plan = Plan(k); plan != m_planned[k]; plan = Plan(k))
    {
        m_planned[k] = plan;
        Begin(k, plan);
        lock.unlock();
        Work(k, plan);
        lock.lock();
    }
    Commit(k);
    MadeLayer made = std::move(m_made[k]);
    m_made[k] = MadeLayer();
    return made;
}

uint64_t PlanarSliceEngine::SpeculativeLayerRun::Plan(std::size_t k)
{
    if (m_thinWalls && k == m_committed && m_unchecked[k])
    {
        // Work sets the flag and the first Plan at the layer's turn clears it, so one making is
        // compared once and asking again gives the same number.
        m_unchecked[k] = 0;
        if (m_bases[k] != m_committed && !m_logs[k].ReadsAlike(*m_committedEnds))
            ++m_reruns[k];
    }
    // With 5 layers committed, 4 of them stored, layer 7 assumes that layers 5 and 6 both store: 4
    // + 2 = 6. If layer 5 stores nothing, the number at its turn is 5 and the layer is made again.
    return m_reruns[k] << 32 | (m_counted ? m_stored + (k - m_committed) : 0);
}

bool PlanarSliceEngine::SpeculativeLayerRun::Stop()
{
    return m_engine.DidUserCancel();
}

void PlanarSliceEngine::SpeculativeLayerRun::Begin(std::size_t k, uint64_t)
{
    m_guessed[k] = m_guessed[k] || k != m_committed ? 1 : 0;
    if (!m_spent.empty())
        m_spentAtBegin[k].swap(m_spent);
    if (m_thinWalls)
    {
        m_nodes[k] = std::make_shared<ThinWallNodes>();
        m_bases[k] = m_committed;
        m_logs[k].Begin(m_committedEnds);
    }
}

void PlanarSliceEngine::SpeculativeLayerRun::Work(std::size_t k, uint64_t plan)
{
    if (!m_spentAtBegin.empty())
        std::vector<SlicedLayer>().swap(m_spentAtBegin[k]);
    SlicedLayer again;
    SlicedLayer* layer = &m_engine.m_slicedLayers[k];
    if (m_tried[k])
    {
        // The first try works on the engine's own layer, so a repeat starts from a clone of the
        // kept copy. Its result replaces the engine's layer below, because the top layers are
        // copied from there.
        again = m_pristine[k].Clone();
        layer = &again;
    }
    else if (m_guessed[k] && !m_pristine.empty())
    {
        m_pristine[k] = m_engine.m_slicedLayers[k].Clone();
    }
    m_tried[k] = 1;
    // The layer's own carry: the turn of the guess, no seam records (no spiral runs here), and a list of
    // its own for the thin walls' path ends. Without thin walls the list is the committed one, which then
    // nothing reads or writes.
    LayerCarry handed;
    handed.turn = m_turns[plan & 0xffffffffu];
    handed.thinWallEnds = m_thinWalls ? m_nodes[k].get() : m_carry.thinWallEnds;
    {
        ThinWallEndsLog::Scope const recording(m_logs[k]);
        m_made[k] = m_engine.MakeLayer(*layer, std::move(handed));
    }
    m_unchecked[k] = 1;
    if (layer == &again)
        m_engine.m_slicedLayers[k] = std::move(again);
}

void PlanarSliceEngine::SpeculativeLayerRun::Commit(std::size_t k)
{
    EndLayerProgressStep();
    if (m_thinWalls)
    {
        ThinWallNodes const& added = *m_nodes[k];
        ThinWallNodes& ends = *m_carry.thinWallEnds;
        if (m_logs[k].Cleared())
        {
            ends = added;
            m_committedEnds = std::make_shared<ThinWallEndPoints>();
        }
        else
        {
            ends.insert(ends.end(), added.begin(), added.end());
            // The layers under way share the set they began with.
            m_committedEnds = std::make_shared<ThinWallEndPoints>(*m_committedEnds);
        }
        std::vector<VectorEnt> points;
        points.reserve(added.size());
        for (auto const& e : added)
            points.push_back(e->m_point);
        m_committedEnds->Add(std::move(points));
        m_logs[k].Clear();
        m_engine.m_layerThinWallNodes.push_back(std::move(m_nodes[k]));
    }
    // A layer without geometry moves neither the turn nor m_stored, and that is what makes the
    // plans of later layers differ.
    if (m_made[k].geometry)
    {
        // The committed turn moves on as the layers in order move it; the path ends joined above.
        m_carry.turn = m_engine.NextTurn(m_carry.turn);
        if (!m_handBack)
            m_engine.KeepLayer(m_made[k]);
        m_lastMade = static_cast<int64_t>(k);
        ++m_stored;
    }
    if (!m_handBack)
        m_made[k] = MadeLayer();
    if (!m_pristine.empty() && !m_pristine[k].m_regions.empty())
        m_spent.push_back(std::move(m_pristine[k]));
    m_committed = k + 1;
    // The text names the next layer, counted from 1: committing layer 0 of 5 reports 2 of 5.
    if (static_cast<int64_t>(k) + 1 < m_n && !m_engine.DidUserCancel())
        ReportPlanarSliceProgress(L"Toolpath", static_cast<int64_t>(k) + 2, m_n);
}
