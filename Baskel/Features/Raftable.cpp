/*
 * Builds the raft layers and puts them in front of the part's layers. With neither raft strategy
 * on, the first layer is cloned downwards; otherwise the outlines of its seeds are united into one
 * region, turned into surfaces and passed to the second MakeRafts, which fills them through the
 * strategies a deriving class supplies. Hatch wins when both strategies are on. Strategy layers
 * keep the first layer's slice plane and origin, and only their seed geometry is lowered.
 */
#include "Baskel/Features/Raftable.h"

#include "Baskel/Engines/Slice2DSeedGeometry.h"
#include "Baskel/Params/RaftableParams.h"
#include "Baskel/Strategies/HatchRaftToolpathParams.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/OffsetRaftToolpathParams.h"
#include "Baskel/Strategies/SeedGeometry.h"

#include <algorithm>

namespace
{
// Deep copies: the union joins entity ends in place, and the first layer must stay as it is.
ProfileList Copied(ProfileList const& profiles)
{
    ProfileList copy;
    for (auto const& p : profiles)
    {
        if (p)
            copy.Add(p->Clone());
    }
    return copy;
}

// What a seed geometry contributes to the raft region: a region's own profiles, else its first group of
// passes, else its material coverage.
ProfileList RegionOf(SeedGeometry& seed)
{
    if (auto const* surface = dynamic_cast<Surface2DSeedGeometry const*>(&seed))
        return Copied(surface->AsProfileList());
    SeedGeometry::Geometries const groups = seed.GetToolpathGeometry();
    if (!groups.empty() && groups.front() && groups.front()->Size() > 0)
        return Copied(*groups.front());
    return Copied(seed.GetMaterialCoverage());
}

std::shared_ptr<LayerGeometry> NewLayer(Raftable::Matrix3 const& slicePlane, VectorEnt const& origin,
                                        std::shared_ptr<SeedGeometry> seed)
{
    auto layer = std::make_shared<LayerGeometry>();
    layer->SetSlicePlane(slicePlane);
    layer->SetSlicePlaneOrigin(origin);
    layer->AddSeedGeometry(std::move(seed));
    return layer;
}
} // namespace

// The parameters are held by reference, so they must outlive this object and its copies; a layer
// count changed later takes effect at the next MakeRafts.
Raftable::Raftable(RaftableParams const& params, double layerHeight, double valueA, double valueB,
                   bool alternateFirst, bool alternateSecond)
    : m_raftValueA(valueA), m_raftValueB(valueB), m_alternateFirst(alternateFirst),
      m_alternateSecond(alternateSecond), m_params(params), m_layerHeight(layerHeight)
{
}

void Raftable::MakeRafts(Layers& layers) const
{
    int const count = m_params.GetNumberOfLayers();
    if (layers.empty() || !layers.front() || count <= 0)
        return;
    bool const hatch = m_params.GetcHatchRaftParams().DoToolpath();
    bool const offset = m_params.GetcOffsetRaftParams().DoToolpath();

    if (!hatch && !offset)
    {
        for (int i = 1; i <= count; ++i)
        {
            // Each pass clones the current front, which from the second pass on is the raft just
            // inserted, so one layer height per pass adds up. With a height of 2 and three rafts
            // the shifts are -2, -4 and -6, and the list ends up as -6, -4, -2, part.
            auto raft = std::make_shared<LayerGeometry>(layers.front()->Clone());
            raft->TranslateSeedGeometry(VectorEnt(0.0, 0.0, -m_layerHeight));
            layers.insert(layers.begin(), std::move(raft));
        }
        return;
    }

    LayerGeometry const& first = *layers.front();
    ProfileList region;
    for (auto const& seed : first.GetSeedGeometries())
    {
        if (!seed)
            continue;
        ProfileList part = RegionOf(*seed);
        if (part.Size() == 0)
            continue;
        // The first part that has profiles becomes the region as it stands; later parts are united
        // with it.
        if (region.Size() == 0)
            region = part;
        else
            region = region.BooleanOp(ClipperLib::ctUnion, part, true, false, ClipperLib::pftEvenOdd);
    }
    std::vector<Surface> const surfaces = GetSurfacesFromProfiles(region, true);
    if (surfaces.empty())
        return;
    Layers rafts = MakeRafts(surfaces, first.GetSlicePlane(), first.GetSlicePlaneOrigin());
    layers.insert(layers.begin(), rafts.begin(), rafts.end());
}

Raftable::Layers Raftable::MakeRafts(std::vector<Surface> const& surfaces, Matrix3 const& slicePlane,
                                     VectorEnt const& origin) const
{
    Layers result;
    int const count = m_params.GetNumberOfLayers();
    if (m_params.GetcHatchRaftParams().DoToolpath())
    {
        // One prototype per hatch variant serves all layers. Each layer lowers a clone, because
        // Translate works in place and shifts on a shared seed would pile up.
        auto const a = std::make_shared<Slice2DSeedGeometry>(surfaces);
        auto const b = std::make_shared<Slice2DSeedGeometry>(surfaces);
        a->AddToolpathStrategy(MakeHatchRaftToolpath(true));
        b->AddToolpathStrategy(MakeHatchRaftToolpath(false));
        // The layer right below the part uses variant false; the variants alternate downwards.
        for (int i = 1; i <= count; ++i)
        {
            std::shared_ptr<SeedGeometry> seed = (i % 2 == 1 ? b : a)->Clone();
            seed->Translate(VectorEnt(0.0, 0.0, -i * m_layerHeight));
            result.push_back(NewLayer(slicePlane, origin, std::move(seed)));
        }
    }
    else if (m_params.GetcOffsetRaftParams().DoToolpath())
    {
        bool first = false;
        bool second = false;
        for (int i = 1; i <= count; ++i)
        {
            // The flags flip before they are used, so an alternating flag is true right below the
            // part, then false, then true. A flag that does not alternate stays false in every
            // layer.
            if (m_alternateFirst)
                first = !first;
            if (m_alternateSecond)
                second = !second;
            auto const seed = std::make_shared<Slice2DSeedGeometry>(surfaces);
            seed->AddToolpathStrategy(MakeOffsetRaftToolpath(first, second));
            std::shared_ptr<SeedGeometry> lowered = seed->Clone();
            lowered->Translate(VectorEnt(0.0, 0.0, -i * m_layerHeight));
            result.push_back(NewLayer(slicePlane, origin, std::move(lowered)));
        }
    }
    // The loops count i downwards from the part, so the layer at -1 height was added first;
    // callers expect the lowest layer first.
    std::reverse(result.begin(), result.end());
    return result;
}
