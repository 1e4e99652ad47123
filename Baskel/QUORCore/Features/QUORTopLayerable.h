#pragma once
// Engine mix-in that adds extra layers on top of a large-format part: copies of the last layer stacked one
// layer height apart above it, as many as the top-layer settings ask.
#include "Baskel/Engines/LayerToolpaths.h"
#include "Baskel/QUORCore/QUORCoreExport.h"

#include <memory>
#include <vector>

class LayerGeometry;
class OutlineToolpath;
class QUORTopLayerableParams;
class Slice;

class QUORCORE_EXPORT QUORTopLayerable
{
public:
    using Layers = std::vector<std::shared_ptr<LayerGeometry>>;
    using OutlineToolpaths = LayerToolpaths<std::shared_ptr<OutlineToolpath>>;

    // The settings are not owned.
    QUORTopLayerable(QUORTopLayerableParams const& params, double layerHeight);
    QUORTopLayerable(QUORTopLayerable const&) = default;
    QUORTopLayerable& operator=(QUORTopLayerable const&) = default;
    virtual ~QUORTopLayerable();

    // Appends the top layers to the layer list and their outline toolpaths to the parallel toolpath lists.
    virtual void AddTopLayers(Layers& layers, std::vector<OutlineToolpaths>& toolpaths) const;
    // Appends the top slices; each copy's auxiliary region is cleared.
    virtual void AddTopLayers(std::vector<Slice>& slices) const;

protected:
    QUORTopLayerableParams const* topLayerParams;
    double layerHeight;
};
