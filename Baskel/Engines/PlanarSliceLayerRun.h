#pragma once
// The speculative run of the planar-slice engine's layers on all processors (MakeLayersInParallel): what a
// layer is handed by the layers before it is known only once those are done: the number of layers that
// stored geometry (the turn follows from it) and the path ends their thin walls recorded. A layer runs ahead
// on the guess that every layer before it stores geometry and that none records a path end, and runs again,
// on a fresh copy of its input, when the guess fails. The guess is the stored count in
// the low half and the number of changes to the path ends in the high half. The members are what the layers
// under way share; the run's steps (plan, begin, work, commit) are tivu::OrderedLayerRun's, or the steps of
// the engine's stream, which takes the committed layers on (MakeAhead, CommitInTurn).
#include "Baskel/Engines/PlanarSliceEngine.h"
#include "Baskel/Strategies/ThinWall/ThinWallEndPoints.h"
#include "Baskel/Strategies/ThinWall/ThinWallGraph.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class PlanarSliceEngine::SpeculativeLayerRun
{
public:
    // The carry is that of the layers before the run's (its seam records untouched, as no spiral runs here):
    // the run hands it on as it commits, so that it is left as the last layer hands it on.
    SpeculativeLayerRun(PlanarSliceEngine& engine, LayerCarry& carry);
    SpeculativeLayerRun(SpeculativeLayerRun const&) = delete;
    SpeculativeLayerRun& operator=(SpeculativeLayerRun const&) = delete;

    // Every sliced layer, committed in layer order; the index of the last layer that stored geometry, or -1.
    int64_t Run();

    // The same run driven layer by layer by the caller, the layers not stored but handed back. Start first:
    // the first progress text.
    void Start();
    // Layer k made on what is committed now; on any thread.
    void MakeAhead(std::size_t k);
    // In layer order, once layer k was made ahead: made again until what it read holds, then committed. The
    // answer is its geometry and toolpaths (no geometry: the layer stored none).
    MadeLayer CommitInTurn(std::size_t k);
    int64_t LastMade() const { return m_lastMade; }

private:
    // The guess a layer runs on: the re-runs its path ends called for and the count stored before it.
    uint64_t Plan(std::size_t k);
    bool Stop();
    void Begin(std::size_t k, uint64_t plan);
    void Work(std::size_t k, uint64_t plan);
    void Commit(std::size_t k);

    PlanarSliceEngine& m_engine;
    LayerCarry& m_carry;
    std::size_t m_count;
    int64_t m_n;
    bool m_counted;
    bool m_thinWalls;
    // The turn handed to a layer after i layers that stored geometry, turned on one layer after another as
    // the layers in order turn it.
    std::vector<LayerCarry::Turn> m_turns;
    // A layer handed over while layers before it are still under way may run again; its input is copied
    // first, on its own thread. One handed over in its turn runs on what is final.
    std::vector<SlicedLayer> m_pristine;
    // A copy is spent once its layer is committed. The commit holds the run's lock, so the copies are only
    // gathered there; the next layer to begin takes them and lets go of them on its own thread.
    std::vector<SlicedLayer> m_spent;
    std::vector<std::vector<SlicedLayer>> m_spentAtBegin;
    std::vector<char> m_guessed;
    std::vector<MadeLayer> m_made;
    // A layer's thin walls read the path ends of the layers before it. Its walks list only what they add;
    // the ends before come from a shared set of their points, as committed when the layer began. At the
    // layer's turn it is carried onto the ends committed since when its walks would have read the same of
    // them; else it runs again, on a plan of its own.
    std::vector<std::shared_ptr<ThinWallNodes>> m_nodes;
    std::vector<ThinWallEndsLog> m_logs;
    std::vector<std::size_t> m_bases;
    std::shared_ptr<ThinWallEndPoints> m_committedEnds;
    std::vector<char> m_unchecked;
    std::vector<uint64_t> m_reruns;
    std::vector<char> m_tried;
    std::size_t m_committed = 0;
    std::size_t m_stored = 0;
    int64_t m_lastMade = -1;
    // Driven by the caller: the results are handed back, the shared state is taken under this lock, and each
    // layer's plan is kept from when it was made.
    bool m_handBack = false;
    std::mutex m_lock;
    std::vector<uint64_t> m_planned;
};
