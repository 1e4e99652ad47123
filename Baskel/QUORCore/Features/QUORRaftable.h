#pragma once
// Engine mix-in that lays a large-format part on a raft: copies of the lowest layer stacked below it, first
// the uncompressed layers one layer height apart, then the compressed ones a compression ratio of a layer
// height apart. Nothing is added while the raft switch of the settings is off.
#include "Baskel/Engines/LayerToolpaths.h"
#include "Baskel/QUORCore/QUORCoreExport.h"

#include <memory>
#include <vector>

class LayerGeometry;
class OutlineToolpath;
class QUORRaftableParams;
class Slice;

class QUORCORE_EXPORT QUORRaftable
{
public:
    using Layers = std::vector<std::shared_ptr<LayerGeometry>>;
    using OutlineToolpaths = LayerToolpaths<std::shared_ptr<OutlineToolpath>>;

    // The settings are not owned: they live in the engine's settings and outlive the mix-in.
    QUORRaftable(QUORRaftableParams const& params, double layerHeight);
    QUORRaftable(QUORRaftable const&) = default;
    QUORRaftable& operator=(QUORRaftable const&) = default;
    virtual ~QUORRaftable();

    // Puts the raft layers in front of the layer list (lowest first) and their outline toolpaths in front of
    // the parallel per-layer toolpath lists.
    void AddRaftLayers(Layers& layers, std::vector<OutlineToolpaths>& toolpaths) const;
    // The slice form: raft slices in front of the slice list, renumbered from 0 afterwards. A companion slice
    // at the height of the copied slice gets a raft slice of its own; a null companion set counts as empty.
    // With halfFirstLayer the first raft slice lies half a layer below the first slice.
    virtual void AddRaftLayers(std::vector<Slice>& slices, std::shared_ptr<std::vector<Slice>> companions,
                               bool halfFirstLayer) const;

    bool DoRafts() const;
    // The uncompressed and compressed raft layers the mix-in adds: 0 while the raft switch is off.
    int NumRaftLayers() const;

    // One entry per toolpath strategy of each seed geometry of the layer, in order: the strategy as an
    // outline toolpath, or an empty pointer for a strategy of another kind.
    static OutlineToolpaths OutlineToolpathsOf(LayerGeometry const& layer);

protected:
    QUORRaftableParams const* raftParams;
    double layerHeight;
};
