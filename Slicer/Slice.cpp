/*
 * Gives a layer its copy, move and clone operations; Clone starts from an ordinary copy for the
 * plain fields and then rebuilds the contour list, so the two layers share no profile.
 */
#include "Slicer/Slice.h"

Slice::Slice() : m_plane(VectorEnt::Matrix3::Identity()), m_region(0.0, 0.0, 0.0) {}

Slice::Slice(Slice const&) = default;
Slice& Slice::operator=(Slice const&) = default;
Slice::Slice(Slice&&) noexcept = default;
Slice& Slice::operator=(Slice&&) noexcept = default;
Slice::~Slice() = default;

Slice Slice::Clone() const
{
    Slice copy(*this);
    copy.m_profiles.RemoveAll();
    for (auto const& contour : m_profiles)
    {
        // A null contour is skipped like an empty one.
        if (!contour || contour->Size() == 0)
            continue;
        auto rebuilt = std::make_shared<Profile>();
        rebuilt->Entities().reserve(static_cast<std::size_t>(contour->Size()));
        for (auto const& entity : contour->Entities())
        {
            if (entity)
                rebuilt->Add(entity->Clone());
        }
        copy.m_profiles.Add(rebuilt);
    }
    return copy;
}
