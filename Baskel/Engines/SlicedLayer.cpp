/*
 * Makes deep copies of a sliced layer and stacks them as extra top layers. Clone rebuilds the
 * geometry, CloneAt moves such a copy to a height, and MakeTopLayerCopies repeats that from the
 * same source layer.
 */
#include "Baskel/Engines/SlicedLayer.h"

#include <cmath>

SlicedLayer SlicedLayer::Clone() const
{
    SlicedLayer copy;
    for (ProfileList const& region : m_regions)
    {
        ProfileList list;
        for (auto const& profile : region)
        {
            if (!profile || profile->Size() == 0)
                continue;
            auto rebuilt = std::make_shared<Profile>();
            rebuilt->Entities().reserve(static_cast<std::size_t>(profile->Size()));
            for (auto const& entity : profile->Entities())
            {
                if (entity)
                    rebuilt->Add(entity->Clone());
            }
            list.Add(rebuilt);
        }
        // A region left without profiles is dropped, so region indices can differ from the source.
        if (list.Size() > 0)
            copy.m_regions.push_back(std::move(list));
    }
    copy.m_plane = m_plane;
    copy.m_origin = m_origin;
    copy.m_height = m_height;
    return copy;
}

SlicedLayer SlicedLayer::CloneAt(double height) const
{
    SlicedLayer copy = Clone();
    double const dz = height - copy.m_height;
    if (std::fabs(dz) >= 2e-5)
    {
        for (ProfileList& region : copy.m_regions)
            region.Translate(VectorEnt(0.0, 0.0, dz));
        copy.m_height = height;
    }
    return copy;
}

void MakeTopLayerCopies(SlicedLayer const& last, int count, double layerHeight,
                        std::function<void(SlicedLayer&)> const& make)
{
    double z = last.m_height + layerHeight;
    for (int i = 0; i < count; ++i)
    {
        // Each copy starts from last, so what make changes does not build up: from height 10 with
        // layer height 2, three copies lie at 12, 14 and 16.
        SlicedLayer copy = last.CloneAt(z);
        make(copy);
        z += layerHeight;
    }
}
