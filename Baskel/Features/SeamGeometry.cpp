/*
 * Turns drawn chains into guides for seam placement. SeamGeometry hands each profile by itself to
 * a SeamGuide, which straightens the arcs, cuts the chain at its first gap and derives a spine and
 * a vector from what is left. A chain that fails any check leaves the guide empty, and
 * SeamGeometry then drops it. All of this happens during construction, and the guides work on
 * copies of the chain's entities.
 */
#include "Baskel/Features/SeamGeometry.h"

#include "Tivu/ArcEnt.h"
#include "Tivu/MadeEntities.h"
#include "Tivu/PointList.h"

#include <cmath>

namespace
{
constexpr double pointTol = 1e-5;
constexpr double halfSpine = 100000.0;

std::shared_ptr<LineEnt> FeatureLine(VectorEnt const& start, VectorEnt const& end)
{
    return std::make_shared<LineEnt>(start, end, MadeEntityColor, MadeEntityLevel);
}
} // namespace

SeamGuide::SeamGuide(ProfileList const& chain, double chordTol) : m_chordTol(chordTol)
{
    // The chord tolerance must already be set here, because SetSeamGuide straightens arcs with it.
    if (chain.Size() == 1 && chain[0] && SetSeamGuide(*chain[0]))
        return;
    m_spine.Clear();
    m_vector.SetStartPt(VectorEnt());
    m_vector.SetEndPt(VectorEnt());
}

SeamGuide::~SeamGuide() = default;

void SeamGuide::SetVector(LineEnt& vector)
{
    m_vector.SetStartPt(vector.StartPt());
    m_vector.SetEndPt(vector.EndPt());
}

Profile SeamGuide::EnsureLinesOnly(Profile const& chain) const
{
    Profile lines;
    for (auto const& entity : chain.Entities())
    {
        if (!entity)
            continue;
        // An arc linearised to n points gives n - 1 lines. Other entities are cloned, because the
        // spine may be reversed in place later.
        if (entity->Type() == 2)
        {
            PointList points;
            static_cast<ArcEnt const&>(*entity).Linearise(m_chordTol, points);
            auto const& p = points.Points();
            for (std::size_t i = 1; i < p.size(); ++i)
                lines.Add(LineEnt(p[i - 1], p[i], MadeEntityColor, MadeEntityLevel));
        }
        else
            lines.Add(entity->Clone());
    }
    return lines;
}

bool SeamGuide::SetSeamGuide(Profile const& chain)
{
    Profile w = EnsureLinesOnly(chain);
    if (w.Size() == 0)
        return false;
    // Only the part before the first gap is read.
    auto& entities = w.Entities();
    // With a gap between the second and third entity, i is 1 and everything from index 2 on is
    // erased. The entities are edited directly, so the profile's cache has to be invalidated by
    // hand.
    for (std::size_t i = 0; i + 1 < entities.size(); ++i)
    {
        if (entities[i]->EndPt().Distance(entities[i + 1]->StartPt()) > pointTol)
        {
            entities.erase(entities.begin() + static_cast<std::ptrdiff_t>(i) + 1, entities.end());
            w.InvalidateCache();
            break;
        }
    }

    VectorEnt const first = entities.front()->StartPt();
    VectorEnt const last = entities.back()->EndPt();
    Profile spine;
    Profile vector;
    if (std::fabs(last.z - first.z) < pointTol)
    {
        double const dx = last.x - first.x, dy = last.y - first.y;
        // Both sides are squared: 1e-10 is the square of the point tolerance.
        if (dx * dx + dy * dy < 1e-10)
            return false; // a closed or point-like flat chain gives no direction
        // A chain from (0, 0, 5) to (10, 0, 5) gives a spine from z -99995 to 100005 at (0, 0),
        // and a vector from (0, 0) to (10, 0) at z -99995, so both start at the same point.
        vector.Add(FeatureLine(VectorEnt(first.x, first.y, first.z - halfSpine),
                               VectorEnt(last.x, last.y, first.z - halfSpine)));
        spine.Add(FeatureLine(VectorEnt(first.x, first.y, first.z - halfSpine),
                              VectorEnt(first.x, first.y, first.z + halfSpine)));
    }
    else
    {
        if (w.Size() < 2)
            return false;
        // The direction is built before pop_back, because tail refers to the entity that is
        // removed there.
        ProfileEnt const& tail = *entities.back();
        auto direction = FeatureLine(VectorEnt(tail.StartPt().x, tail.StartPt().y, first.z),
                                     VectorEnt(tail.EndPt().x, tail.EndPt().y, first.z));
        if (direction->Length() == 0.0)
            return false; // a vertical last segment gives no direction
        vector.Add(direction);
        entities.pop_back();
        w.InvalidateCache();
        spine = w;
        if (spine.StartPt().z > spine.EndPt().z)
            spine.Reverse();
        // Without its last segment the chain may be flat, and a flat spine would not rise through
        // the layers.
        if (std::fabs(spine.EndPt().z - spine.StartPt().z) < pointTol)
            return false;
        // The vector was built at the chain's first height, which is the top of a falling chain.
        // For (0, 0, 10), (0, 0, 0), (5, 0, 0) the spine is reversed to start at z 0 and the
        // vector moves down by 10 to meet it.
        vector.Translate(spine.StartPt() - vector.StartPt());
    }
    if (spine.Size() == 0 || vector.Size() == 0 || spine.IsClosed(pointTol) || vector.IsClosed(pointTol))
        return false;
    // The members are written only after the last check, so a refused chain changes nothing.
    m_spine = *spine.Clone();
    m_vector.SetStartPt(vector.StartPt());
    m_vector.SetEndPt(vector.EndPt());
    return true;
}

SeamGeometry::SeamGeometry(std::vector<ProfileList> guideChains, double chordTol)
    : m_guideChains(std::move(guideChains)), m_chordTol(chordTol)
{
    SetSeamGuides();
}

SeamGeometry::~SeamGeometry() = default;

void SeamGeometry::SetSeamGuides()
{
    m_seamGuides.clear();
    for (ProfileList const& chains : m_guideChains)
    {
        for (auto const& profile : chains)
        {
            ProfileList single;
            single.Add(profile);
            SeamGuide guide(single, m_chordTol);
            if (guide.Spine().Size() > 0 && guide.Vector().Length() > pointTol)
                m_seamGuides.push_back(guide);
        }
    }
}
