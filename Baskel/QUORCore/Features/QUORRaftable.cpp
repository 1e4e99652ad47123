/*
 * Builds a raft by copying the lowest layer, or the lowest slice, below itself over and over. Each
 * copy is taken from the current front of the list and becomes the new front, so the shifts add
 * up. Both forms add the uncompressed copies first and the compressed ones under them. The layer
 * form extends the toolpath lists in step with the layers, while the slice form may also extend a
 * set of companion slices.
 */
#include "Baskel/QUORCore/Features/QUORRaftable.h"

#include "Baskel/QUORCore/Params/QUORRaftableParams.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/OutlineToolpath.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Slicer/Slice.h"

#include <cmath>

namespace
{
// Copies the lowest layer below itself, count times, each copy dz lower than the layer it was copied from.
void StackBelow(QUORRaftable::Layers& layers, std::vector<QUORRaftable::OutlineToolpaths>& toolpaths,
                int count, double dz)
{
    // The front is read afresh on each turn: with dz 4 and count 3 the copies lie 4, 8 and 12
    // below the layer that was lowest at the start.
    for (int i = 0; i < count; ++i)
    {
        auto clone = std::make_shared<LayerGeometry>(layers.front()->Clone());
        clone->TranslateSeedGeometry(VectorEnt(0.0, 0.0, -dz));
        layers.insert(layers.begin(), clone);
        toolpaths.insert(toolpaths.begin(), QUORRaftable::OutlineToolpathsOf(*clone));
    }
}

// A slice with its own copy of the contours, moved by v.
Slice MovedCopy(Slice const& source, VectorEnt const& v)
{
    Slice copy(source);
    copy.m_profiles = *source.m_profiles.AllocateCopy();
    copy.m_profiles.Translate(v);
    return copy;
}
} // namespace

QUORRaftable::QUORRaftable(QUORRaftableParams const& params, double layerHeight)
    : raftParams(&params), layerHeight(layerHeight)
{
}

QUORRaftable::~QUORRaftable() = default;

bool QUORRaftable::DoRafts() const
{
    return raftParams->GetDoRafts();
}

int QUORRaftable::NumRaftLayers() const
{
    if (!DoRafts())
        return 0;
    // A negative compressed count is taken as 0, matching the loops that add those layers, which
    // then do not run.
    int const compressed = raftParams->GetNumCompressedRaftLayers();
    return raftParams->GetNumUncompressedRaftLayers() + (compressed > 0 ? compressed : 0);
}

QUORRaftable::OutlineToolpaths QUORRaftable::OutlineToolpathsOf(LayerGeometry const& layer)
{
    OutlineToolpaths out;
    for (auto const& seed : layer.GetSeedGeometries())
    {
        if (!seed)
            continue;
        for (auto const& strategy : seed->GetToolpathStrategies())
            out.m_toolpaths.push_back(std::dynamic_pointer_cast<OutlineToolpath>(strategy));
    }
    return out;
}

void QUORRaftable::AddRaftLayers(Layers& layers, std::vector<OutlineToolpaths>& toolpaths) const
{
    if (layers.empty() || !DoRafts())
        return;
    // The order of the two calls matters, as the second starts from the lowest layer the first
    // left: with layer height 4, ratio 0.5 and two layers of each kind, the copies lie 4, 8, 10
    // and 12 below the original first layer.
    StackBelow(layers, toolpaths, raftParams->GetNumUncompressedRaftLayers(), layerHeight);
    StackBelow(layers, toolpaths, raftParams->GetNumCompressedRaftLayers(),
               layerHeight * raftParams->GetCompressionRatio());
}

void QUORRaftable::AddRaftLayers(std::vector<Slice>& slices, std::shared_ptr<std::vector<Slice>> companions,
                                 bool halfFirstLayer) const
{
    // Two slices are the minimum because slices[1] is read below when halfFirstLayer is set.
    if (slices.size() < 2 || !DoRafts())
        return;
    double const h = layerHeight;
    double const r = raftParams->GetCompressionRatio();
    // With a half first layer the count starts from the second slice: for h 4 and slices at 10 and
    // 12, the first uncompressed raft slice gets 12 - 4 = 8, which agrees with its contours moving
    // 2 down from 10.
    double a = halfFirstLayer ? slices[1].m_z : slices[0].m_z;

    // One raft slice below the current first one: its contours move by v, the running height drops by
    // heightStep, and a companion at the copied slice's height gets a copy moved by companionMove.
    auto addOne = [&](VectorEnt const& v, double heightStep, VectorEnt const& companionMove)
    {
        Slice const& source = slices.front();
        // Kept by value because the insert below can reallocate the vector and leave source
        // dangling, while the height is still needed to match the companion.
        double const b = source.m_z;
        Slice raft = MovedCopy(source, v);
        raft.m_layerIndex = source.m_layerIndex - 1;
        a -= heightStep;
        raft.m_z = a;
        slices.insert(slices.begin(), std::move(raft));

        if (!companions || companions->empty() || std::fabs(b - companions->front().m_z) >= 1e-5)
            return;
        Slice const& first = companions->front();
        Slice companion;
        companion.m_layerIndex = -1;
        companion.m_z = first.m_z + companionMove.z;
        companion.m_region = first.m_region;
        companion.m_failed = first.m_failed;
        companion.m_profiles = *first.m_profiles.AllocateCopy();
        companion.m_profiles.Translate(companionMove);
        companions->insert(companions->begin(), std::move(companion));
    };

    int const uncompressed = raftParams->GetNumUncompressedRaftLayers();
    for (int i = 0; i < uncompressed; ++i)
    {
        double const dz = (i == 0 && halfFirstLayer) ? 0.5 * h : h;
        // The companion always moves a whole layer height.
        addOne(VectorEnt(0.0, 0.0, -dz), h, VectorEnt(0.0, 0.0, -h));
    }
    int const compressed = raftParams->GetNumCompressedRaftLayers();
    for (int j = 0; j < compressed; ++j)
    {
        double dz = h * r;
        if (j == 0 && halfFirstLayer)
            dz += 0.5 * h;
        addOne(VectorEnt(0.0, 0.0, -dz), r * h, VectorEnt(0.0, 0.0, -dz));
    }
    for (std::size_t k = 0; k < slices.size(); ++k)
        slices[k].m_layerIndex = static_cast<int64_t>(k);
}
