/*
 * Stacks copies of a part's last layer on top of it, either as layer geometry with matching
 * outline toolpaths or as slices. Both overloads append to the caller's lists and copy whatever is
 * last at that moment, so the lift adds up from copy to copy.
 */
#include "Baskel/QUORCore/Features/QUORTopLayerable.h"

#include "Baskel/QUORCore/Features/QUORRaftable.h"
#include "Baskel/QUORCore/Params/QUORTopLayerableParams.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Slicer/Slice.h"

QUORTopLayerable::QUORTopLayerable(QUORTopLayerableParams const& params, double layerHeight)
    : topLayerParams(&params), layerHeight(layerHeight)
{
}

QUORTopLayerable::~QUORTopLayerable() = default;

void QUORTopLayerable::AddTopLayers(Layers& layers, std::vector<OutlineToolpaths>& toolpaths) const
{
    int const count = topLayerParams->GetNumTopLayers();
    // Without a layer there is nothing to copy, and a negative count adds nothing, as zero does.
    if (layers.empty() || count <= 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        auto clone = std::make_shared<LayerGeometry>(layers.back()->Clone());
        clone->TranslateSeedGeometry(VectorEnt(0.0, 0.0, layerHeight));
        layers.push_back(clone);
        // One entry per added layer keeps both lists in step.
        toolpaths.push_back(QUORRaftable::OutlineToolpathsOf(*clone));
    }
}

void QUORTopLayerable::AddTopLayers(std::vector<Slice>& slices) const
{
    int const count = topLayerParams->GetNumTopLayers();
    if (slices.empty() || count <= 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        Slice top(slices.back());
        top.m_region = Region();
        top.m_profiles = *slices.back().m_profiles.AllocateCopy();
        top.m_profiles.Translate(VectorEnt(0.0, 0.0, layerHeight));
        top.m_layerIndex = slices.back().m_layerIndex + 1;
        // From z 10 with layerHeight 2, three rounds give 12, 14 and 16.
        top.m_z = slices.back().m_z + layerHeight;
        slices.push_back(std::move(top));
    }
}
