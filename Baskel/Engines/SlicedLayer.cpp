#include "Baskel/Engines/SlicedLayer.h"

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
        if (list.Size() > 0)
            copy.m_regions.push_back(std::move(list));
    }
    copy.m_plane = m_plane;
    copy.m_origin = m_origin;
    copy.m_height = m_height;
    return copy;
}
