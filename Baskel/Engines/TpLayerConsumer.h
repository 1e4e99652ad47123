#pragma once
// What takes the finished layers of an engine's instruction stage as they come, so that a writer can write
// each one and let it go rather than hold the whole toolpath.
//
// A layer is finished but for the comments marked pending (TpComment::pending): their text needs the whole
// toolpath (the layer count, the toolpath's limits) and is set when the stream ends, before it returns. A
// writer that writes a layer as it comes leaves such a comment's place open and fills it in at the end, from
// the comment, which it may keep for that.
#include "Baskel/BaskelExport.h"

#include <cstddef>
#include <memory>
#include <vector>

class TpLayer;

class BASKEL_EXPORT TpLayerConsumer
{
public:
    TpLayerConsumer() = default;
    TpLayerConsumer(TpLayerConsumer const&) = delete;
    TpLayerConsumer& operator=(TpLayerConsumer const&) = delete;
    virtual ~TpLayerConsumer();

    // A thread is about to make a layer's instructions, its heaviest work: what the consumer holds to let go
    // on that thread may go here, where the blocks freed serve the layer made next.
    virtual void Making();
    // The layer's instructions are made, on the thread that heard Making for it: most of the layer's blocks
    // come from that thread's heap, and go back to it fastest there.
    virtual void Made(TpLayer const& layer);
    // Every finished layer, on any thread and in no order, before Take gets it: the work that needs no other
    // layer (composing its output). `index` is the layer's place in the toolpath, from 0. The consumer may
    // let the layer go here: Take then gets an empty pointer.
    virtual void Prepare(std::size_t index, std::shared_ptr<TpLayer>& layer);
    // Every finished layer in toolpath order, one at a time.
    virtual void Take(std::size_t index, std::shared_ptr<TpLayer> layer) = 0;
    // A consumer that can take no more (a write failed) stops the stream as the cancel flag does. Polled on
    // any thread, also while Take runs on another.
    virtual bool Failed() const;
    // How many layers a processor the stream may take up ahead of the oldest layer not yet taken; 0 for the
    // stream's own (four). Layers made further ahead than the consumer takes them only wait in memory.
    virtual std::size_t LayersAheadEachProcessor() const;
};

// Keeps every layer in a list, in order: the whole toolpath, as the instruction stage of old gave it.
class BASKEL_EXPORT TpLayerCollector : public TpLayerConsumer
{
public:
    explicit TpLayerCollector(std::vector<std::shared_ptr<TpLayer>>& layers) : m_layers(layers) {}
    void Take(std::size_t index, std::shared_ptr<TpLayer> layer) override;

private:
    std::vector<std::shared_ptr<TpLayer>>& m_layers;
};
