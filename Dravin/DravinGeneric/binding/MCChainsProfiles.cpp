// The chain sets' conversions into the profile lists the engines take.
#include "Dravin/DravinGeneric/binding/MCChains.h"

#include "MCTivu/ChainConversions.h"
#include "Tivu/ArcEnt.h"
#include "Tivu/LineEnt.h"
#include "Tivu/PointList.h"
#include "platform/host/sdk/Globals.h"
#include "platform/mathkit/Matrix.h"

#include <memory>

namespace
{
constexpr double kChainClosedTolerance = 1e-5;
// Guide arcs are linearised this finely whatever the units.
constexpr double kGuideArcChord = 0.05;
// Start lines and points are sampled without a segment limit.
constexpr double kUnlimitedSegment = 1e6;

// The longest segment allowed when chains are converted to 3-D profiles follows the host's unit
// setting: 25.0 in metric, 1.0 otherwise.
double ChainMaxSegment()
{
    return IsMetric() ? 25.0 : 1.0;
}

std::vector<ProfileList> ChainsAs3DList(CHAIN* chains, int32_t planeId, double tol)
{
    std::vector<ProfileList> result;
    // No chains gives an empty vector here, not a vector with one empty list as in
    // ChainsMappedIntoPlane, so callers must not assume that a first list exists.
    if (!chains)
        return result;
    ProfileList list;
    for (CHAIN* chain = chains; chain; chain = chain->next)
        list.Add(ChainTo3DProfile(chain, tol, ChainMaxSegment(), planeId));
    result.push_back(std::move(list));
    return result;
}

std::vector<ProfileList> ChainsMappedIntoPlane(CHAIN* chains, VectorEnt::Matrix3 const& plane,
                                               VectorEnt const& origin, double tol)
{
    ProfileList list;
    for (CHAIN* chain = chains; chain; chain = chain->next)
        list.Add(ChainTo3DProfile(chain, tol, kUnlimitedSegment, -1));
    std::vector<ProfileList> result;
    // The chains were converted in world coordinates. For a plane matrix with orthonormal axes the
    // transpose is the inverse, which turns world coordinates into plane coordinates. The list is
    // pushed even when no chain was added.
    result.push_back(list.MapFromView(mathkit::Transpose(plane), origin));
    return result;
}

// Arcs become lines between consecutive points of their linearisation; an arc of fewer than two points
// contributes nothing.
void LineariseOutline(Profile& outline, double tol)
{
    // This is a copy of the entity pointers, not a reference: the outline is cleared next and
    // refilled while the loop still reads the old entities.
    Profile::EntityVector const entities = outline.Entities();
    outline.Clear();
    for (std::shared_ptr<ProfileEnt> const& entity : entities)
    {
        if (entity->Type() != EntType::Arc)
        {
            outline.Add(entity);
            continue;
        }
        PointList points;
        if (!static_cast<ArcEnt const&>(*entity).Linearise(tol, points) || points.Size() < 2)
            continue;
        // Each point after the first closes one line, so five points give four lines, all with the
        // colour and level of the arc they replace.
        for (int64_t i = 1; i < points.Size(); ++i)
            outline.Add(LineEnt(points.GetAt(static_cast<int>(i - 1)), points.GetAt(static_cast<int>(i)),
                                entity->GetColor(), entity->GetLevel()));
    }
}
} // namespace

std::vector<ProfileList> MCContainmentChains::MakeProfiles(int32_t planeId) const
{
    // The vector starts with one empty list, so front() below is valid and the caller gets one
    // list even without chains.
    std::vector<ProfileList> result(1);
    for (CHAIN* chain = m_chains; chain; chain = chain->next)
    {
        std::shared_ptr<Profile> profile = ChainToProfile(chain, planeId, 0.0);
        if (!profile)
            continue;
        for (std::shared_ptr<ProfileEnt> const& entity : profile->Entities())
            entity->SetZHeight(0.0);
        // The heights were set on the entities directly, behind the profile's back, so anything it
        // has cached from them must be dropped before it is used.
        profile->InvalidateCache();
        result.front().Add(profile);
    }
    return result;
}

std::vector<ProfileList> MCDriveChains::MakeProfiles(int32_t planeId, double tol) const
{
    return ChainsAs3DList(m_chains, planeId, tol);
}

std::vector<ProfileList> MCOutlineChains::MakeProfiles(int32_t planeId, double tol) const
{
    return ChainsAs3DList(m_chains, planeId, tol);
}

std::vector<ProfileList> MCSpineGuideChains::MakeProfiles(double tol, bool& failed) const
{
    failed = false;
    std::vector<ProfileList> result;
    if (!m_chains)
    {
        failed = true;
        return result;
    }
    // Only the first chain of the set is converted; further chains are ignored.
    std::shared_ptr<Profile> const spine = ChainTo3DProfile(m_chains, tol, ChainMaxSegment(), -1);
    if (spine && spine->Size() >= 1 && !spine->IsClosed(kChainClosedTolerance))
    {
        ProfileList list;
        list.Add(spine->Clone());
        result.push_back(std::move(list));
    }
    // A spine that did not convert, has no entities or is closed leaves the result empty, and that
    // is what reports the failure.
    failed = result.size() != 1;
    return result;
}

std::vector<ProfileList> MCStartLineChains::MakeProfiles(VectorEnt::Matrix3 const& plane, VectorEnt const& origin,
                                                         double tol) const
{
    return ChainsMappedIntoPlane(m_chains, plane, origin, tol);
}

std::vector<ProfileList> MCStartPoints::MakeProfiles(VectorEnt::Matrix3 const& plane, VectorEnt const& origin,
                                                     double tol) const
{
    return ChainsMappedIntoPlane(m_chains, plane, origin, tol);
}

std::vector<ProfileList> MCSuppressantChains::MakeProfiles(int32_t planeId, VectorEnt::Matrix3 const& plane,
                                                           VectorEnt const& origin, double tol, bool& failed) const
{
    failed = false;
    std::vector<ProfileList> result;
    // An empty set returns no lists with failed still false, unlike the spine guide set, which
    // reports missing chains as a failure.
    if (!m_chains)
        return result;
    VectorEnt::Matrix3 const toPlane = mathkit::Transpose(plane);
    // Every pass consumes its outline and guide, so a pair that gives nothing can never be taken again.
    for (CHAIN* outlineChain = m_chains; outlineChain;)
    {
        std::shared_ptr<Profile> outline = ChainToProfile(outlineChain, planeId, 0.0);
        if (!outline)
        {
            // An outline that does not convert ends the whole walk. Pairs accepted earlier stay in
            // the result, so failed can be true together with a result that is not empty.
            failed = true;
            break;
        }
        LineariseOutline(*outline, tol);
        CHAIN* guideChain = outlineChain->next;
        // A last outline without a guide is dropped. Five chains therefore give two pairs at most,
        // and the odd one is no failure by itself.
        if (!guideChain)
            break;
        std::shared_ptr<Profile> const source = ChainTo3DProfile(guideChain, tol, ChainMaxSegment(), -1);
        Profile guide;
        if (source)
            MapGuide(*source, guide, toPlane, origin);
        // The heights are compared after the mapping, so upward means along the plane's Z: a guide
        // from Z 10 to Z 0 is reversed, and one with equal end heights keeps its direction.
        if (guide.Size() > 0 && guide.StartPt().z > guide.EndPt().z)
            guide.Reverse();
        // A rejected pair is only skipped; failed is then set after the loop if no other pair was
        // accepted. The outline needs two entities because it must close, while a single open line
        // is enough for a guide.
        bool const accepted = outline->Size() >= 2 && source && guide.Size() >= 1 &&
                              outline->IsClosed(kChainClosedTolerance) && !guide.IsClosed(kChainClosedTolerance);
        if (accepted)
        {
            ProfileList pair;
            pair.Add(outline->Clone());
            pair.Add(guide);
            result.push_back(std::move(pair));
        }
        outlineChain = guideChain->next;
    }
    if (result.empty())
        failed = true;
    return result;
}

// Builds the mapped lines in a local profile first and appends them to the target only once every
// entity has been handled, so an entity it cannot use leaves no partial guide behind.
bool MCSuppressantChains::MapGuide(Profile& source, Profile& target, VectorEnt::Matrix3 const& m,
                                   VectorEnt const& origin)
{
    Profile mapped;
    auto addLine = [&](VectorEnt const& a, VectorEnt const& b, ProfileEnt const& like) {
        mapped.Add(LineEnt(a, b, like.GetColor(), like.GetLevel()));
        mapped.ResetTolerance();
    };
    for (std::shared_ptr<ProfileEnt> const& entity : source.Entities())
    {
        if (entity->Type() == EntType::Line)
        {
            // This changes the caller's line itself, so a source must not be passed a second time:
            // its lines would be mapped twice.
            entity->SetStartPt(entity->StartPt().MapFromView(m, origin));
            entity->SetEndPt(entity->EndPt().MapFromView(m, origin));
            mapped.Add(*entity);
            mapped.ResetTolerance();
            continue;
        }
        if (entity->Type() != EntType::Arc)
            return target.Size() > 0;
        PointList points;
        if (!static_cast<ArcEnt const&>(*entity).Linearise(kGuideArcChord, points) || points.Size() == 0)
            return target.Size() > 0;
        // Arcs are linearised in their own coordinates and the points mapped afterwards. A single
        // point yields no line.
        for (int64_t i = 1; i < points.Size(); ++i)
            addLine(points.GetAt(static_cast<int>(i - 1)).MapFromView(m, origin),
                    points.GetAt(static_cast<int>(i)).MapFromView(m, origin), *entity);
    }
    source.InvalidateCache();
    Profile::EntityVector& lines = mapped.Entities();
    if (lines.size() >= 2)
    {
        // Only starts are moved, each onto the end of the line before it, while the ends stay as
        // mapped. If one line ends at X 10 and the next starts at X 10.000004, the second now
        // starts at exactly 10.
        for (std::size_t i = 1; i < lines.size(); ++i)
            lines[i]->SetStartPt(lines[i - 1]->EndPt());
        // Ends that meet within 1e-5 are made to coincide as well, so a guide that is closed
        // within the tolerance becomes exactly closed.
        if (lines.front()->StartPt().Distance(lines.back()->EndPt()) < kChainClosedTolerance)
            lines.front()->SetStartPt(lines.back()->EndPt());
        mapped.InvalidateCache();
    }
    target.Append(mapped);
    return target.Size() > 0;
}
