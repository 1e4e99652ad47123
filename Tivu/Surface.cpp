/*
 * Turns loose closed profiles into regions of one clockwise outer boundary and counter-clockwise
 * holes. GetSurfacesFromProfiles filters the input, unites it on request, has the clipping code
 * group the paths, and rebuilds each group as a Surface; one z, read from the first closed
 * profile, goes to every rebuilt profile. Subtract runs a boolean difference and sends its
 * contours through the same regrouping.
 */
#include "Tivu/Surface.h"

#include "Tivu/TivuClipperFunctions.h"

ProfileList Surface::AsProfileList() const
{
    ProfileList list;
    list.Add(m_outerProfile);
    for (Profile const& inner : m_innerProfiles)
        list.Add(inner);
    return list;
}

int64_t Surface::NumProfiles() const
{
    if (m_outerProfile.Size() == 0)
        return 0;
    return static_cast<int64_t>(m_innerProfiles.size()) + 1;
}

namespace
{

void Orient(PathNode const& node, bool hole, ClipperLib::Paths& out)
{
    // Direction alternates with nesting depth so that windings cancel inside holes: an outer
    // boundary gives -1, its hole adds +1 for a total of 0, and an island in the hole brings it
    // back to -1. Two overlapping outer boundaries sum to -2, which is non-zero and stays filled.
    out.push_back(node.m_path);
    // Outer boundaries clockwise (negative in the clipping library's sense), holes counter-clockwise.
    if (ClipperLib::Orientation(out.back()) != hole)
        ClipperLib::ReversePath(out.back());
    for (auto const& child : node.m_children)
        Orient(*child, !hole, out);
}

// The union of the regions the closed profiles bound. Even-odd filling would keep holes whatever their
// orientation but turns the overlap of two boundaries into a hole; so the contours are oriented by their
// nesting depth and united by non-zero winding, which keeps holes and fills overlaps.
ProfileList United(ProfileList const& closed)
{
    // A single contour has no other to overlap, so even-odd filling is enough. The early return
    // also keeps an empty list away from closed[0] below.
    if (closed.Size() < 2)
        return closed.BooleanOp(ClipperLib::ctUnion, ProfileList(), true, false, ClipperLib::pftEvenOdd);
    TivuClipperFunctions nesting;
    nesting.BuildTreeFromPaths(closed.ToClipperPaths());
    ClipperLib::Paths oriented;
    for (auto const& root : nesting.GetPathTree())
        Orient(*root, false, oriented);
    ClipperLib::Clipper clipper(0);
    clipper.StrictlySimple(true);
    clipper.AddPaths(oriented, ClipperLib::ptSubject, true);
    ClipperLib::Paths solution;
    clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    ProfileList result;
    result.FromClipperPaths(std::move(solution), closed[0]->EndPt().z, true);
    return result;
}

} // namespace

std::vector<Surface> GetSurfacesFromProfiles(ProfileList const& profiles, bool unite)
{
    std::vector<Surface> surfaces;
    if (profiles.Size() == 0)
        return surfaces;
    ProfileList closed;
    // A profile of one entity is dropped even if it closes on itself.
    for (auto const& p : profiles)
        if (p->Size() >= 2 && p->IsClosed(1e-5))
            closed.Add(p);
    if (unite)
        closed = United(closed);

    TivuClipperFunctions functions;
    std::vector<ClipperLib::Paths> const groups = functions.GetSurfacesFromPaths(closed.ToClipperPaths());
    // The filter or the union can leave nothing, and the height below needs a first profile with a
    // first entity.
    if (closed.Size() == 0 || closed[0]->Size() == 0)
        return surfaces;
    double const z = closed[0]->Entities().front()->StartPt().z;

    surfaces.reserve(groups.size());
    for (ClipperLib::Paths const& group : groups)
    {
        if (group.empty())
            continue;
        Surface surface;
        surface.m_outerProfile.FromClipperPath(group.front(), z, true);
        if (surface.m_outerProfile.GetDirection() == ProfileDirection::CounterClockwise)
            surface.m_outerProfile.Reverse();
        surface.m_innerProfiles.reserve(group.size() - 1);
        for (size_t k = 1; k < group.size(); ++k)
        {
            Profile hole;
            hole.FromClipperPath(group[k], z, true);
            if (hole.GetDirection() == ProfileDirection::Clockwise)
                hole.Reverse();
            // A hole that fails this test is lost; it does not become a region of its own.
            if (surface.m_outerProfile.Size() > 0 && surface.m_outerProfile.Encompasses(hole))
                surface.m_innerProfiles.push_back(hole);
        }
        surfaces.push_back(std::move(surface));
    }
    return surfaces;
}

std::vector<Surface> Surface::Subtract(ProfileList const& other) const
{
    ProfileList subject;
    subject.Add(m_outerProfile.Clone());
    for (Profile const& inner : m_innerProfiles)
        subject.Add(inner.Clone());
    // Even-odd filling makes holes count whatever their direction: a point in a hole lies inside
    // two subject contours, an even number, and so outside the region.
    ProfileList const difference =
        subject.BooleanOp(ClipperLib::ctDifference, other, true, false, ClipperLib::pftEvenOdd);
    return GetSurfacesFromProfiles(difference, false);
}
