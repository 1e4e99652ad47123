#pragma once
// The run of MakeAndStreamToolpath: the planar-slice engine's layers made inside its stream, so that a
// layer's geometry goes on to its seams, its instructions and the consumer, and is let go, while later layers
// are still being made. The stream's layers, in toolpath order: those a derived engine stacks below the first
// sliced layer (made from it before the stream starts), the sliced layers, the top layers. Two steps come
// before the stream's own: a layer made on every processor on the speculative run's guess (where layers
// stand alone), then in layer order the layer committed (made again if the guess failed; made there where
// layers do not stand alone, and for the top layers, which copy the last sliced layer) and its seams placed.
// What the two stages in turn would show is kept: the same progress texts in the same order, the same state
// handed from layer to layer, and the stop tested before each layer.
#include "Baskel/Engines/PlanarSliceEngine.h"
#include "Baskel/Engines/PlanarSliceLayerRun.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class PlanarSliceEngine::StreamedLayerRun
{
public:
    StreamedLayerRun(PlanarSliceEngine& engine, LayerSeams& seams, GeometryMade const& made);
    StreamedLayerRun(StreamedLayerRun const&) = delete;
    StreamedLayerRun& operator=(StreamedLayerRun const&) = delete;

    // MakeAndStreamToolpath's answer.
    bool Run(TpLayerConsumer& consumer);

private:
    // The layer of a sliced layer made where it may run ahead.
    void MakeAhead(std::size_t slot);
    // In layer order: the layer committed or made, then its seams placed.
    void MakeInTurn(std::size_t slot, StreamLayer& layer);
    // A sliced layer made in order, as MakeToolpathGeometry's serial loop makes it.
    MadeLayer MakeSliced(std::size_t k);
    MadeLayer MakeTop();
    void Keep(std::size_t slot, StreamLayer& layer, MadeLayer made);
    void Tell(bool made);

    PlanarSliceEngine& m_engine;
    LayerSeams& m_seams;
    GeometryMade const& m_made;
    // What the last layer made hands the next.
    LayerCarry m_carry;
    std::unique_ptr<SpeculativeLayerRun> m_speculative;
    std::size_t m_below = 0;
    std::size_t m_sliced = 0;
    std::size_t m_count = 0;
    // Slots before this one were made before the stream started.
    std::size_t m_madeBefore = 0;
    int64_t m_lastMade = -1;
    // The height of the next top layer.
    double m_topZ = 0.0;
    bool m_topsBegun = false;
    // The layers that stored geometry so far: each one's place among the toolpath's layer geometries.
    std::size_t m_placed = 0;
    bool m_told = false;
    std::atomic<bool> m_stop{false};
};
