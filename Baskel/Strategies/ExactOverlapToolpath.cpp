/*
 * Lays parallel beads over a region by offsetting one guide curve to both sides and clipping the
 * results to that region. MakeBeadPaths does the work: it takes the guide from the drive chain or
 * slice, collects the clipped passes in m_fragments and numbers their profiles into
 * m_toolpathGeometry. FragmentToolpath and GenerateToolpathInstructions work on what it leaves
 * behind, so it has to run before them. The settings are held by pointer in m_params, so the
 * parameter object must outlive the toolpath and its clones.
 */
#include "Baskel/Strategies/ExactOverlapToolpath.h"

#include "Baskel/Strategies/OffsetToBothSides.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Strategies/TpLineEntity.h"

namespace
{
// The part of the pass inside the region, its open pieces stitched.
ProfileList ClipToRegion(ProfileList const& pass, ProfileList const& region)
{
    // Even-odd filling turns a contour nested inside another into a hole, so passes are
    // interrupted there too.
    ProfileList clipped =
        pass.BooleanOp(ClipperLib::ctIntersection, region, false, true, ClipperLib::pftEvenOdd);
    clipped.StitchOpenProfiles();
    return clipped;
}

// The counter belongs to the caller, so numbering runs on over several calls: lists of two and one
// profiles get 1, 2 and 3. A null profile adds no geometry but still uses up a number.
void AddNumbered(ProfileList& geometry, ProfileList const& passes, int& passNumber)
{
    for (auto const& profile : passes)
    {
        ++passNumber;
        if (profile)
            geometry.Add(ConvertToTpLineEntities(*profile, passNumber));
    }
}
} // namespace

ExactOverlapToolpath::ExactOverlapToolpath(ExactOverlapToolpathParams const& params, double distance,
                                           bool reverseDirections, bool reverseSideOrder,
                                           BeadOffsetDirection beadOffsetDirection,
                                           std::vector<ProfileList> const& driveProfiles,
                                           std::vector<Slice> const& driveSlices,
                                           unsigned long long sliceIndex, DriveGeoType driveGeoType)
    : Toolpath(params, ToolpathType::exactOverlap),
      StartStopOverlapAdjustable(params, params.GetStartStopOverlapRatio(), params.BeadWidth()),
      m_distance(distance), m_driveProfiles(driveProfiles), m_driveSlices(driveSlices),
      m_reverseDirections(reverseDirections), m_reverseSideOrder(reverseSideOrder),
      m_beadOffsetDirection(beadOffsetDirection), m_sliceIndex(sliceIndex), m_driveGeoType(driveGeoType),
      m_params(&params)
{
}

ExactOverlapToolpath::ExactOverlapToolpath(ExactOverlapToolpath const& other)
    : Toolpath(other), StartStopOverlapAdjustable(other), m_distance(other.m_distance),
      m_driveProfiles(other.m_driveProfiles), m_driveSlices(other.m_driveSlices),
      m_reverseDirections(other.m_reverseDirections), m_reverseSideOrder(other.m_reverseSideOrder),
      m_beadOffsetDirection(other.m_beadOffsetDirection), m_sliceIndex(other.m_sliceIndex),
      m_driveGeoType(other.m_driveGeoType), m_params(other.m_params)
{
}

ExactOverlapToolpath::~ExactOverlapToolpath() = default;

std::shared_ptr<Toolpath> ExactOverlapToolpath::Clone()
{
    return std::make_shared<ExactOverlapToolpath>(*this);
}

void ExactOverlapToolpath::BreakLineInHalf(ProfileList& guide)
{
    if (guide.Size() == 0 || guide[0]->Size() == 0)
        return;
    Profile& first = *guide[0];
    ProfileEnt const& e = *first.Entities().front();
    VectorEnt const mid = (e.StartPt() + e.EndPt()) * 0.5;
    // Both halves are cloned before Clear, because e refers to an entity held by that very
    // profile. A line from (0,0) to (10,0) becomes (0,0)-(5,0) and (5,0)-(10,0).
    std::shared_ptr<ProfileEnt> const a = e.Clone();
    std::shared_ptr<ProfileEnt> const b = e.Clone();
    a->SetEndPt(mid);
    b->SetStartPt(mid);
    first.Clear();
    first.Add(a);
    first.Add(b);
}

bool ExactOverlapToolpath::IsIntersectionDirectionCorrect(ProfileList const& guide,
                                                          ProfileList const& clipped) const
{
    bool correct = false;
    if (guide.Size() == 0 || clipped.Size() == 0)
        return correct;
    for (auto const& g : guide[0]->Entities())
    {
        for (auto const& c : clipped[0]->Entities())
        {
            // Clipping can move the outer ends of a pass, so the match usually comes from a vertex
            // inside the guide. If no starts coincide the result stays false, and MakeBeadPaths
            // then reverses the passes.
            if (g->StartPt().DistanceSquared(c->StartPt()) < TivuNum::PointTolSquared)
                correct = (c->EndPt() - c->StartPt()).AngleBetween(g->EndPt() - g->StartPt()) < 0.02;
        }
    }
    return correct;
}

void ExactOverlapToolpath::MakeBeadPaths(SeedGeometry const& seed)
{
    if ((m_driveGeoType == DriveGeoType::chain && m_driveProfiles.empty()) ||
        (m_driveGeoType == DriveGeoType::surface && m_sliceIndex >= m_driveSlices.size()))
        return;
    auto const* exact = dynamic_cast<ExactOverlapSeedGeometry const*>(&seed);
    if (!exact)
        return;
    // Works on a copy, so flattening to z = 0 and merging lines leave the seed's own paths alone.
    // The real height is put back at the end.
    ProfileList region(*exact->GetSeedPaths().AllocateCopy());
    region.SetZHeight(0.0);
    for (auto const& profile : region)
        profile->MergeColinearLines(m_params->GeometryTolerance());

    ProfileList guide;
    if (m_driveGeoType == DriveGeoType::chain)
        guide = *m_driveProfiles.front().AllocateCopy();
    else if (m_driveGeoType == DriveGeoType::surface)
        guide = *m_driveSlices[static_cast<size_t>(m_sliceIndex)].m_profiles.AllocateCopy();
    if (guide.Size() == 0 || !guide[0])
        return;

    double const w = m_params->BeadWidth();
    // Distance between neighbouring beads: a width of 10 with an overlap ratio of 0.2 gives 8.
    double const step = w - w * m_params->OverlapRatio();
    if (m_beadOffsetDirection != BeadOffsetDirection::none)
    {
        ProfileList left, right;
        // The guide itself moves by a quarter step, 2 for a step of 8, and all later offsets are
        // measured from the moved curve.
        OffsetToBothSides(*guide[0], step / 4.0, left, right);
        if (m_beadOffsetDirection == BeadOffsetDirection::left)
            guide = left;
        else if (m_beadOffsetDirection == BeadOffsetDirection::right)
            guide = right;
        // An offset can come back empty, and the code below reads guide[0] unchecked.
        if (guide.Size() == 0 || !guide[0] || guide[0]->Size() == 0)
            return;
    }
    // A lone line has no inner vertex. Its midpoint gives IsIntersectionDirectionCorrect a start
    // point that the clipped pass can share with the guide.
    if (guide[0]->Size() == 1)
        BreakLineInHalf(guide);
    Profile const base(*guide[0]);

    ProfileList centre = ClipToRegion(guide, region);
    // When the guide misses the region nothing is appended, not even side passes that might have
    // met it.
    if (centre.Size() == 0)
        return;
    bool const reversed = !IsIntersectionDirectionCorrect(guide, centre);
    // Sides clipped and turned like the centre pass, then ordered from the guide outwards.
    auto prepare = [&](ProfileList& pass, bool flip)
    {
        // The centre pass alone decides this turn, which is then applied to the side passes as
        // well, so that they all keep the same relation to the guide.
        if (reversed)
            pass.Reverse(true);
        if (flip)
            pass.ReverseDirections();
        pass.SortByNearestStartEndPoints(nullptr, false);
    };
    // The centre counts as an even pass: with alternation on and m_reverseDirections off it gets
    // true, k = 1 false and k = 2 true. With alternation off every pass gets m_reverseDirections.
    bool const centreFlag = ReverseToolVectorRequired(m_params->alternatePasses, m_reverseDirections);
    prepare(centre, centreFlag);
    Fragment const centreFragment{centre, centreFlag};

    std::vector<Fragment> rightSide, leftSide;
    // Without a step between beads every side pass would lie on the guide, for ever: none are made.
    if (step > 0.0)
    {
        for (int64_t k = 1;; ++k)
        {
            bool const flag =
                ReverseToolVectorRequired(m_params->alternatePasses && k % 2 == 0, m_reverseDirections);
            ProfileList left, right;
            // Offsets are taken from the base curve and not from the previous pass, so offsetting
            // errors do not build up from bead to bead.
            OffsetToBothSides(base, static_cast<double>(k) * step, left, right);
            bool any = false;
            for (auto [side, out] : {std::pair{&right, &rightSide}, std::pair{&left, &leftSide}})
            {
                ProfileList clipped = ClipToRegion(*side, region);
                if (clipped.Size() == 0)
                    continue;
                any = true;
                prepare(clipped, flag);
                out->push_back(Fragment{clipped, flag});
            }
            // One side may run out before the other; the loop ends at the first k where neither
            // side meets the region.
            if (!any)
                break;
        }
    }

    bool const leftFirst = (m_params->leftRightDirection == 0 && !m_reverseSideOrder) ||
                           (m_params->leftRightDirection == 1 && m_reverseSideOrder);
    std::vector<Fragment>& before = leftFirst ? leftSide : rightSide;
    std::vector<Fragment>& after = leftFirst ? rightSide : leftSide;
    // Each side was collected from the guide outwards, so the one laid first is read backwards:
    // left 2, left 1, centre, right 1, right 2.
    m_fragments.insert(m_fragments.end(), before.rbegin(), before.rend());
    m_fragments.push_back(centreFragment);
    m_fragments.insert(m_fragments.end(), after.begin(), after.end());

    double const z = seed.GetSurfaceZHeight();
    m_toolpathGeometry = std::make_shared<ProfileList>();
    int passNumber = 0;
    // This covers fragments from earlier calls too: they are set to the height of the current seed
    // and renumbered from 1 along with the new ones.
    for (Fragment& fragment : m_fragments)
    {
        fragment.m_passes.SetZHeight(z);
        fragment.m_passes.FilterZeroLengthEntities(1e-5, false);
        AddNumbered(*m_toolpathGeometry, fragment.m_passes, passNumber);
    }
}

std::vector<std::shared_ptr<Toolpath>> ExactOverlapToolpath::FragmentToolpath()
{
    std::vector<std::shared_ptr<Toolpath>> result;
    for (Fragment const& fragment : m_fragments)
    {
        std::shared_ptr<Toolpath> piece = Clone();
        // The update takes a non-const list, so it is given a copy of the fragment's passes.
        // Numbering starts at 1 again in every piece.
        ProfileList passes(fragment.m_passes);
        piece->UpdateToolpathGeometryForFragment(passes);
        piece->SetSeedFlag(fragment.m_reverseToolVector);
        result.push_back(std::move(piece));
    }
    return result;
}

void ExactOverlapToolpath::UpdateToolpathGeometryForFragment(ProfileList& geometry)
{
    m_toolpathGeometry->RemoveAll();
    int passNumber = 0;
    AddNumbered(*m_toolpathGeometry, geometry, passNumber);
}

std::shared_ptr<TpSection> ExactOverlapToolpath::GenerateToolpathInstructions()
{
    // Changes the geometry in place and dereferences the pointer unchecked, so the geometry must
    // have been built by now.
    ApplyStartStopOverlapAdjustment(*m_toolpathGeometry, false);
    return m_toolpath;
}
