// The polygon operations of profile lists: Clipper conversion, offsets, Boolean operations, containment,
// nesting and orientation, and the raster and skeleton of a region.
#include "Tivu/ProfileList.h"

#include "Tivu/LineEnt.h"
#include "Tivu/MadeEntities.h"
#include "Tivu/PendingOffset.h"
#include "Tivu/ProfileGraph.h"
#include "Tivu/TivuClipperFunctions.h"
#include "Tivu/TivuGrid.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{

// Lengths are multiplied by this before they reach the clipping library: an offset of 0.25 becomes
// 1073741824 integer units.
constexpr double ClipperScale = 4294967296.0; // 2^32 integer units per drawing unit
// In drawing units: a profile whose ends lie within this gap counts as closed, and the containment
// tests take it as their tolerance.
constexpr double ClosedTol = 1e-5;
// Arc tolerance of offsets: 0.0001 unit.
constexpr double OffsetArcTolerance = 0.0001 * ClipperScale;
// Counted in offset distances: at an offset of 2 a mitred corner may reach 6 units from its vertex
// before the library squares it off. Other join types do not use it.
constexpr double MiterLimit = 3.0;

// A switch instead of a cast, so that a value outside the enum still gives the library a valid
// join type.
ClipperLib::JoinType ToJoinType(OffsetJoinType join)
{
    switch (join)
    {
    case OffsetJoinRound:
        return ClipperLib::jtRound;
    case OffsetJoinMiter:
        return ClipperLib::jtMiter;
    default:
        return ClipperLib::jtSquare;
    }
}

ClipperLib::EndType ToEndType(OffsetEndType end)
{
    switch (end)
    {
    case OffsetEndClosedLine:
        return ClipperLib::etClosedLine;
    case OffsetEndOpenButt:
        return ClipperLib::etOpenButt;
    case OffsetEndOpenSquare:
        return ClipperLib::etOpenSquare;
    case OffsetEndOpenRound:
        return ClipperLib::etOpenRound;
    default:
        return ClipperLib::etClosedPolygon;
    }
}

// These two end types treat a path as a loop. PendingOffset::Of uses this to find open profiles
// for which a loop was asked.
bool IsClosedEndType(ClipperLib::EndType end)
{
    return end == ClipperLib::etClosedPolygon || end == ClipperLib::etClosedLine;
}

// Clips go in closed without a test, since the library accepts open paths as subjects only. A
// subject goes in closed when openSubjects is false and its last point repeats its first, so
// callers must append that point to whatever they want treated as a region.
void AddClipperPaths(ClipperLib::Clipper& clipper, ClipperLib::Paths const& clips,
                     ClipperLib::Paths const& subjects, bool openSubjects)
{
    for (ClipperLib::Path const& path : clips)
        clipper.AddPath(path, ClipperLib::ptClip, true);
    // back() and front() need a point, so empty subject paths must have been erased by the caller.
    for (ClipperLib::Path const& path : subjects)
        clipper.AddPath(path, ClipperLib::ptSubject, !openSubjects && path.back() == path.front());
}

// Takes closed subjects only: the library throws when open paths are to be solved into plain
// paths, which is why BooleanOp has a separate route through a PolyTree. One fill type serves
// subjects and clips alike.
void RunClipper(ClipperLib::ClipType clipType, ClipperLib::Paths const& clips,
                ClipperLib::Paths const& subjects, bool openSubjects, ClipperLib::PolyFillType fillType,
                ClipperLib::Paths& solution)
{
    ClipperLib::Clipper clipper(0);
    // Makes the library split results that touch themselves at a vertex into simple polygons, at
    // some extra cost.
    clipper.StrictlySimple(true);
    AddClipperPaths(clipper, clips, subjects, openSubjects);
    clipper.Execute(clipType, solution, fillType, fillType);
}

// The last closed union of subjects alone on this thread: the clipping library's answer depends on nothing
// but these. Larger unions are not kept, so that a pool thread holds at most a few hundred kilobytes of them
// between runs.
struct LastUnionAlone
{
    // True only once solution belongs to the other fields; nothing else here may be read before
    // that.
    bool valid = false;
    bool openSubjects = false;
    ClipperLib::PolyFillType fillType = ClipperLib::pftEvenOdd;
    // Stored as handed to the library, with the closing points already appended, so a later call
    // must compare after the same preparation.
    ClipperLib::Paths subjects;
    ClipperLib::Paths solution;
};
// 16384 points, closing points included. A union of exactly that many is still kept, as the caller
// tests for more than this.
constexpr std::size_t LastUnionAloneMaxPoints = std::size_t(1) << 14;

LastUnionAlone& TheLastUnionAlone()
{
    // One entry per thread, so no lock is needed. The reference must not be passed to another
    // thread or outlive this one.
    thread_local LastUnionAlone last;
    return last;
}

// The profiles of the list after joining their entity ends in place, without the ones that are not closed
// when dropOpen asks for it.
ProfileList Prepared(ProfileList const& list, bool dropOpen)
{
    ProfileList prepared;
    for (auto const& profile : list)
    {
        // Joining comes before the closed test, so the test sees the joined ends. It acts on the
        // caller's own profile objects although the list is const, and also on open profiles that
        // are then left out.
        profile->ConnectEntityEnds();
        if (!dropOpen || profile->IsClosed(ClosedTol))
            prepared.Add(profile);
    }
    return prepared;
}

// The profile of lines that Profile::FromClipperPath builds from one path, made without cloning each line and
// without emptying the cache after every line: every result of the list operations passes through here.
std::shared_ptr<Profile> ProfileFromPath(ClipperLib::Path const& path, double z, bool closed)
{
    auto profile = std::make_shared<Profile>();
    // The entities are filled in directly, past the profile's own Add, so each way out of this
    // function has to invalidate the cache itself.
    auto& entities = profile->Entities();
    // n points make n - 1 lines; the test for an empty path keeps the unsigned subtraction from
    // wrapping round.
    std::size_t const between = path.empty() ? 0 : path.size() - 1;
    // Consecutive lines share their points exactly, so the largest gap is the closing one: a closing line is
    // added where the path does not come back to its start (or has fewer than two lines).
    bool closing = false;
    if (closed && !path.empty())
    {
        double const closingGap = (FromIntPoint(path.front(), z) - FromIntPoint(path.back(), z)).Length();
        // The second test also accepts a gap up to 1e-8 beyond the tolerance, so rounding at the
        // limit does not decide: 1.0005e-5 still closes.
        bool const closes = closingGap < ClosedTol || std::fabs(closingGap - ClosedTol) < 1e-8;
        // A square given as four corners has 3 lines and a gap of one side, so a fourth line is
        // added; with its first corner repeated it has 4 lines and no gap, and nothing is added.
        // Two points become a line there and back, a single point one line of zero length.
        closing = between < 2 || !closes;
    }
    std::size_t const count = between + (closing ? 1 : 0);
    // Reached by an empty path, or by a single point that is not to be closed: the profile comes
    // back without entities and FromClipperPaths drops it.
    if (count == 0)
    {
        profile->InvalidateCache();
        return profile;
    }
    // Sized once for all lines: slots 0 to between - 1 take the path's own lines, and slot
    // between, when there is one, the closing line.
    LineBlock lines(count);
    entities.reserve(count);
    VectorEnt previous = FromIntPoint(path.front(), z);
    for (size_t i = 1; i < path.size(); ++i)
    {
        VectorEnt const next = FromIntPoint(path[i], z);
        lines[i - 1] = LineEnt(previous, next, MadeEntityColor, MadeEntityLevel);
        entities.push_back(lines.Share(i - 1));
        previous = next;
    }
    if (closing)
    {
        lines[between] = LineEnt(previous, FromIntPoint(path.front(), z), MadeEntityColor, MadeEntityLevel);
        entities.push_back(lines.Share(between));
    }
    // This matters where the gap was small enough to need no closing line yet exceeds the point
    // tolerance: the last line's end is moved onto the start, so the loop closes exactly.
    if (closed &&
        !(entities.front()->StartPt().DistanceSquared(entities.back()->EndPt()) < TivuNum::PointTolSquared))
        entities.back()->SetEndPt(entities.front()->StartPt());
    profile->InvalidateCache();
    return profile;
}

// The XY distance of p from the line through a and b (from a when they coincide).
double DistanceFromLineXY(VectorEnt const& p, VectorEnt const& a, VectorEnt const& b)
{
    // The cross product of a-to-p and a-to-b, divided by the length of a-to-b, gives the distance
    // from the endless line, not from the segment. For p (1, 2), a (0, 0) and b (4, 0) it is |1 *
    // 0 - 2 * 4| / 4 = 2.
    double const dx = b.x - a.x, dy = b.y - a.y;
    double const length = std::hypot(dx, dy);
    if (length < 1e-12)
        return std::hypot(p.x - a.x, p.y - a.y);
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
}

} // namespace

// The paths follow list order, but nothing ties a path's index to a profile's index, so callers
// must not map one to the other.
ClipperLib::Paths ProfileList::ToClipperPaths() const
{
    ClipperLib::Paths paths;
    for (auto const& profile : m_profiles)
    {
        ClipperLib::Paths own = profile->ToClipperPaths();
        if (paths.empty())
            paths = std::move(own);
        else
            paths.insert(paths.end(), std::make_move_iterator(own.begin()),
                         std::make_move_iterator(own.end()));
    }
    return paths;
}

// Replaces the whole content of the list. The result is true even when no profile was made; Size()
// tells that.
bool ProfileList::FromClipperPaths(ClipperLib::Paths paths, double z, bool closed)
{
    RemoveAll();
    m_profiles.reserve(paths.size());
    for (ClipperLib::Path const& path : paths)
    {
        // A profile without entities is not kept, as adding it by reference would refuse it.
        auto profile = ProfileFromPath(path, z, closed);
        if (profile->Size() > 0)
            m_profiles.push_back(std::move(profile));
    }
    return true;
}

// The profiles come out as a flat list without the tree's nesting, and the one closed flag applies
// to open and closed nodes alike.
bool ProfileList::FromClipperPaths(ClipperLib::PolyTree const& tree, double z, bool closed)
{
    TivuClipperFunctions functions;
    return FromClipperPaths(functions.GetPathsFromTree(tree), z, closed);
}

// Two stages: Of converts the profiles into paths and settings, and Run does the clipping from
// those alone, without going back to the list.
ProfileList ProfileList::Offset(double distance, bool offsetTogether, OffsetJoinType join, OffsetEndType end,
                                bool closeOpenProfiles)
{
    return PendingOffset::Of(*this, distance, offsetTogether, join, end, closeOpenProfiles).Run();
}

PendingOffset PendingOffset::Of(ProfileList const& list, double distance, bool offsetTogether,
                                OffsetJoinType join, OffsetEndType end, bool closeOpenProfiles)
{
    double const largest = std::numeric_limits<double>::max();
    // Not-a-number would reach the clipping library's rounding: it counts as no offset, as infinities do.
    if (distance >= largest || distance <= -largest || std::isnan(distance))
        distance = 0.0;
    PendingOffset pending;
    // The result's height is read from the first profile's first entity, so there must be one. The
    // pending offset returned here has no items, for which Run gives an empty list.
    if (list.Size() == 0 || list[0]->Size() == 0)
        return pending;
    ProfileList const work(list);
    // All results lie at this height, whatever the heights of the other profiles.
    pending.m_z = work[0]->Entities().front()->EndPt().z;
    // The sign is kept: a positive distance grows closed regions, a negative one shrinks them.
    pending.m_delta = distance * ClipperScale;
    pending.m_join = ToJoinType(join);
    pending.m_together = offsetTogether;
    ClipperLib::EndType const endType = ToEndType(end);
    pending.m_items.reserve(static_cast<std::size_t>(work.Size()));
    for (auto const& profile : work)
    {
        bool const open = IsClosedEndType(endType) && !profile->IsClosed(ClosedTol);
        ClipperLib::EndType ownEnd = endType;
        ClipperLib::Paths paths;
        // An open profile cannot be offset as a loop here, so it gets open ends in the style of
        // the join: round for round joins, square for square and mitred ones.
        if (open && !closeOpenProfiles)
        {
            ownEnd =
                pending.m_join == ClipperLib::jtRound ? ClipperLib::etOpenRound : ClipperLib::etOpenSquare;
            paths = profile->ToClipperPaths();
        }
        else if (open)
        {
            // The work list shares its profiles with the caller's list, so this line is added to
            // the caller's own profile and must be taken off again right after the conversion. No
            // one else may use the profile in between.
            profile->Add(LineEnt(profile->EndPt(), profile->StartPt(), MadeEntityColor, MadeEntityLevel));
            paths = profile->ToClipperPaths();
            profile->Remove(profile->Size() - 1);
        }
        else
        {
            paths = profile->ToClipperPaths();
        }
        // The end type is kept per profile, so loops and open lines can go into the same offset.
        pending.m_items.push_back({std::move(paths), ownEnd});
    }
    return pending;
}

// Run together, all paths enter one calculation and their grown outlines merge; run apart, each
// profile's result stands by itself and may overlap the others. Unit squares one unit apart,
// offset by 0.75, give one outline together and two apart.
ProfileList PendingOffset::Run() const
{
    ProfileList result;
    if (m_items.empty())
        return result;
    ClipperLib::ClipperOffset offset(MiterLimit, OffsetArcTolerance);
    for (Item const& item : m_items)
    {
        offset.AddPaths(item.paths, m_join, item.end);
        if (!m_together)
        {
            ClipperLib::Paths solution;
            offset.Execute(solution, m_delta);
            ProfileList pieces;
            // Closed even for open profiles, because the offset of a line is the outline around
            // it.
            pieces.FromClipperPaths(std::move(solution), m_z, true);
            result.Append(pieces);
            // Without this the next profile's solution would contain the earlier profiles' paths
            // again.
            offset.Clear();
        }
    }
    if (m_together)
    {
        ClipperLib::Paths solution;
        offset.Execute(solution, m_delta);
        result.FromClipperPaths(std::move(solution), m_z, true);
    }
    return result;
}

// After the cases that need no clipping, there are three routes: a union of closed subjects alone
// goes through the thread's kept result, other closed-only work through RunClipper, and the rest
// through a PolyTree, which can hold open paths. The height of the result is that of the first
// subject.
ProfileList ProfileList::BooleanOp(ClipperLib::ClipType clipType, ProfileList const& clip, bool closedOnly,
                                   bool openSubjects, ClipperLib::PolyFillType fillType) const
{
    ProfileList result;
    int64_t const subjects = Size(), clips = clip.Size();
    // Besides answering the simple cases, the switch guarantees at least one subject after it, on
    // which m_profiles.front() below relies.
    switch (clipType)
    {
    case ClipperLib::ctUnion:
    case ClipperLib::ctXor:
        if (subjects == 0 && clips == 0)
            return result;
        if (subjects == 0 && clips == 1)
        {
            // The clip's profile object itself goes into the result, so a later change to one
            // shows in the other. The lone subject below is deep-copied instead.
            result.Add(clip[0]);
            return result;
        }
        if (subjects == 1 && clips == 0)
            return *AllocateCopy();
        if (subjects == 0)
        {
            // Nothing but clips: the union (or exclusive or) of the closed clips themselves, with the clips
            // in the subject's place. Open clips take no part, as in every other case.
            ProfileList const closedClips = Prepared(clip, true);
            if (closedClips.Size() == 0)
                return result;
            // This recurses only once: the closed clips are now the subjects and there is at least
            // one, so this branch cannot be entered again. All of them are closed, hence
            // openSubjects is false.
            return closedClips.BooleanOp(clipType, ProfileList(), closedOnly, false, fillType);
        }
        break;
    case ClipperLib::ctIntersection:
        if (subjects == 0 || clips == 0)
            return result;
        break;
    case ClipperLib::ctDifference:
        if (subjects == 0)
            return result;
        if (subjects == 1 && clips == 0)
            return *AllocateCopy();
        break;
    }

    double const z = m_profiles.front()->EndPt().z;
    ProfileList const clipCopy = Prepared(clip, true);
    // With closedOnly, open subjects are left out here; otherwise they stay and reach the PolyTree
    // route.
    ProfileList const subjectCopy = Prepared(*this, closedOnly);
    if (subjectCopy.Size() == 0)
        return result;

    ClipperLib::Paths subjectPaths = subjectCopy.ToClipperPaths();
    // An empty path has no front() or back(), which the closing step and AddClipperPaths both
    // read.
    std::erase_if(subjectPaths, [](ClipperLib::Path const& path) { return path.empty(); });
    // A profile counts as closed with a gap of up to 1e-5 unit, about 42950 integer units, while
    // AddClipperPaths demands identical end points. Repeating the first point bridges that
    // difference.
    if (closedOnly)
        for (ClipperLib::Path& path : subjectPaths)
            if (!(path.back() == path.front()))
                path.push_back(path.front());
    ClipperLib::Paths const clipPaths = clipCopy.ToClipperPaths();
    std::size_t subjectPoints = 0;
    for (ClipperLib::Path const& path : subjectPaths)
        subjectPoints += path.size();
    // Clips that were all open have been dropped by now, so such a call counts as a union alone
    // too.
    bool const unionAlone = closedOnly && clipType == ClipperLib::ctUnion && clipPaths.empty();
    // Too large to keep: the previous entry is released as well, and the work goes on through the
    // ordinary closed route below.
    if (unionAlone && subjectPoints > LastUnionAloneMaxPoints)
        TheLastUnionAlone() = LastUnionAlone();
    else if (unionAlone)
    {
        // The union of a region with nothing is often asked again of what the last one gave back, which it
        // gives back unchanged (the seeds' coverage, united with nothing more): the thread's last such
        // union is kept, its result as the clipping library's points, and the same points are not worked
        // again.
        LastUnionAlone& last = TheLastUnionAlone();
        // The points must match exactly and in the same order. The height is not compared, since
        // it is only applied when profiles are made from the solution.
        if (!last.valid || last.openSubjects != openSubjects || last.fillType != fillType ||
            last.subjects != subjectPaths)
        {
            // Cleared first and set again last, so that an exception from the library cannot leave
            // a half-filled entry that looks usable.
            last.valid = false;
            last.solution.clear();
            RunClipper(clipType, {}, subjectPaths, openSubjects, fillType, last.solution);
            // Moved only after the library has read the paths; they are not needed again, as this
            // branch returns.
            last.subjects = std::move(subjectPaths);
            last.openSubjects = openSubjects;
            last.fillType = fillType;
            last.valid = true;
        }
        // A copy is passed because the conversion consumes its argument and the kept solution must
        // survive for the next call.
        result.FromClipperPaths(ClipperLib::Paths(last.solution), z, true);
        return result;
    }
    if (closedOnly)
    {
        ClipperLib::Paths solution;
        RunClipper(clipType, clipPaths, subjectPaths, openSubjects, fillType, solution);
        result.FromClipperPaths(std::move(solution), z, true);
        return result;
    }

    // RunClipper cannot serve here: with open subjects the library delivers its answer only as a
    // PolyTree.
    ClipperLib::Clipper clipper(0);
    clipper.StrictlySimple(true);
    AddClipperPaths(clipper, clipPaths, subjectPaths, openSubjects);

    ClipperLib::PolyTree tree;
    clipper.Execute(clipType, tree, fillType, fillType);
    ClipperLib::Paths openPaths, closedPaths;
    // Open and closed results are separated before conversion, as one closed flag covers a whole
    // FromClipperPaths call and would otherwise close the open pieces.
    ClipperLib::OpenPathsFromPolyTree(tree, openPaths);
    ClipperLib::ClosedPathsFromPolyTree(tree, closedPaths);
    ProfileList open;
    open.FromClipperPaths(std::move(openPaths), z, false);
    // Union and difference join the open pieces into longer profiles; intersection and exclusive
    // or return them as they were cut.
    if (clipType == ClipperLib::ctUnion || clipType == ClipperLib::ctDifference)
        open.StitchOpenProfiles();
    result.FromClipperPaths(std::move(closedPaths), z, true);
    // Closed profiles come first in the result, open ones after them.
    result.Append(open);
    return result;
}

std::vector<bool> ProfileList::ClosedIntersectionsNotEmpty(ProfileList const& profiles,
                                                           ClipperLib::PolyFillType fillType) const
{
    // Answers keep the order of profiles, and each stays false unless an intersection is found.
    std::vector<bool> meets(static_cast<std::size_t>(profiles.Size()), false);
    if (Size() == 0 || meets.empty())
        return meets;
    // BooleanOp's steps for a closed intersection, this list's taken once: its profiles' ends, joined, stay
    // joined, and its paths do not depend on the clip.
    ClipperLib::Paths subjectPaths = Prepared(*this, true).ToClipperPaths();
    std::erase_if(subjectPaths, [](ClipperLib::Path const& path) { return path.empty(); });
    for (ClipperLib::Path& path : subjectPaths)
        if (!(path.back() == path.front()))
            path.push_back(path.front());
    for (std::size_t k = 0; k < meets.size(); ++k)
    {
        std::shared_ptr<Profile> const& profile = profiles[static_cast<int64_t>(k)];
        // Done before the tests that may skip the profile, so its ends are joined in every case,
        // just as BooleanOp would leave them.
        profile->ConnectEntityEnds();
        if (subjectPaths.empty() || !profile->IsClosed(ClosedTol))
            continue;
        ClipperLib::Paths solution;
        RunClipper(ClipperLib::ctIntersection, profile->ToClipperPaths(), subjectPaths, false, fillType,
                   solution);
        // No profiles need to be built to know this: ProfileFromPath gives any closed path that
        // has a point at least one line, so a non-empty solution means a non-empty list from
        // BooleanOp.
        meets[k] = !solution.empty();
    }
    return meets;
}

double ProfileList::GetXYArea(double chordTol) const
{
    // A 10 by 10 square with a 2 by 2 hole gives 104, not 96.
    double area = 0.0;
    for (auto const& profile : m_profiles)
        area += profile->GetXYArea(chordTol);
    return area;
}

bool ProfileList::EncompassesPoint(VectorEnt& point, bool boundaryCounts) const
{
    if (m_profiles.empty() || !m_profiles.front()->EncompassesPoint(point, boundaryCounts, ClosedTol))
        return false;
    // The same boundary flag goes to the holes, where it works the other way round: when the
    // boundary counts, a point on a hole's edge is in the hole and so outside the region.
    for (size_t k = 1; k < m_profiles.size(); ++k)
        if (m_profiles[k]->EncompassesPoint(point, boundaryCounts, ClosedTol))
            return false;
    return true;
}

// Looks first for a profile that encloses all the others, then falls back on the longest one. A
// single profile is returned untested.
std::shared_ptr<Profile> ProfileList::OuterProfile() const
{
    if (m_profiles.empty())
        return nullptr;
    if (m_profiles.size() == 1)
        return m_profiles.front();
    for (auto const& p : m_profiles)
    {
        bool enclosesAll = true;
        for (auto const& q : m_profiles)
            if (q != p && !p->Encompasses(*q))
            {
                enclosesAll = false;
                break;
            }
        if (enclosesAll)
            return p;
    }
    std::shared_ptr<Profile> longest;
    // The strict comparison keeps the earlier of two equally long profiles, and gives an empty
    // pointer when no profile has a positive length, so callers must check the result.
    double best = 0.0;
    for (auto const& p : m_profiles)
    {
        double const length = p->GetLength();
        if (length > best)
        {
            best = length;
            longest = p;
        }
    }
    return longest;
}

// Both output lists are emptied before this list is read, so neither may be this list itself. One
// enclosing profile is enough to be inner: an island inside a hole goes to inner together with the
// hole.
bool ProfileList::GetOuterMost(ProfileList& outer, ProfileList& inner) const
{
    outer.RemoveAll();
    inner.RemoveAll();
    for (auto const& p : m_profiles)
    {
        bool enclosed = false;
        for (auto const& q : m_profiles)
            if (q != p && q->Encompasses(*p))
            {
                enclosed = true;
                break;
            }
        (enclosed ? inner : outer).Add(p);
    }
    return outer.Size() > 0;
}

void ProfileList::SetProfileDirections()
{
    std::shared_ptr<Profile> const outer = OuterProfile();
    if (!outer)
        return;
    for (auto const& p : m_profiles)
    {
        ProfileDirection const d = p->GetDirection();
        // Only a definite wrong direction is reversed; open or undetermined profiles stay as they
        // are.
        if (p == outer ? d == ProfileDirection::CounterClockwise : d == ProfileDirection::Clockwise)
            p->Reverse();
    }
}

void ProfileList::OrientProfilesAsSurfaces()
{
    // The depths first: reversing a profile does not change what encloses what, but deciding every depth on
    // the unchanged list keeps the answer independent of the visiting order.
    std::vector<size_t> depth(m_profiles.size(), 0);
    // Counts how many other profiles enclose each one: an outer boundary gets 0, its hole 1, an
    // island in that hole 2. The pointer comparison keeps an object listed twice from counting
    // against itself.
    for (size_t k = 0; k < m_profiles.size(); ++k)
        for (size_t m = 0; m < m_profiles.size(); ++m)
            if (m != k && m_profiles[m] != m_profiles[k] && m_profiles[m]->Encompasses(*m_profiles[k]))
                ++depth[k];
    for (size_t k = 0; k < m_profiles.size(); ++k)
    {
        ProfileDirection const d = m_profiles[k]->GetDirection();
        int const value = static_cast<int>(d);
        bool const unknown = value < 0 || value > 3;
        // Odd depth means a hole, so depths 0, 1 and 2 end up clockwise, counter-clockwise and
        // clockwise.
        bool const hole = depth[k] % 2 == 1;
        if (unknown || (hole ? d == ProfileDirection::Clockwise : d == ProfileDirection::CounterClockwise))
            m_profiles[k]->Reverse();
    }
}

bool ProfileList::IsColinear() const
{
    if (m_profiles.empty() || !m_profiles.front()->IsColinear())
        return false;
    // The first profile's end points fix the line. Each later profile must be straight itself, so
    // testing its two ends is enough; heights do not matter to the distance.
    VectorEnt const a = m_profiles.front()->StartPt();
    VectorEnt const b = m_profiles.front()->EndPt();
    for (size_t k = 1; k < m_profiles.size(); ++k)
    {
        Profile const& p = *m_profiles[k];
        // A profile without entities has no end points to test and does not spoil the answer.
        if (p.Size() == 0)
            continue;
        if (!p.IsColinear() || !(DistanceFromLineXY(p.StartPt(), a, b) < 1e-5) ||
            !(DistanceFromLineXY(p.EndPt(), a, b) < 1e-5))
            return false;
    }
    return true;
}

ProfileDirection ProfileList::CheckDirByClosingProfiles() const
{
    // A chain along one straight line encloses nothing, so it has no turning direction to report.
    if (m_profiles.empty() || IsColinear())
        return ProfileDirection::Undetermined;
    // The profiles are strung together in list order, with a line across each gap and one back to
    // the start. From (0, 0)-(4, 0) and (4, 4)-(0, 4) come the links (4, 0)-(4, 4) and (0, 4)-(0,
    // 0), a counter-clockwise loop.
    Profile joined;
    joined.Append(*m_profiles.front());
    for (size_t k = 1; k < m_profiles.size(); ++k)
    {
        Profile const& p = *m_profiles[k];
        if (p.Size() == 0)
            continue;
        // Ends within the point tolerance get no link, which would be a line of almost no length.
        if (!(joined.EndPt().DistanceSquared(p.StartPt()) < TivuNum::PointTolSquared))
            joined.Add(LineEnt(joined.EndPt(), p.StartPt(), MadeEntityColor, MadeEntityLevel));
        joined.Append(p);
    }
    if (!(joined.StartPt().DistanceSquared(joined.EndPt()) < TivuNum::PointTolSquared))
        joined.Add(LineEnt(joined.EndPt(), joined.StartPt(), MadeEntityColor, MadeEntityLevel));
    if (joined.Size() >= 2 && joined.IsClosed(ClosedTol))
        return joined.GetDirection();
    return ProfileDirection::Open;
}

std::shared_ptr<TivuGrid<bool>> ProfileList::ToGrid(double cellSize, double& xOrigin, double& yOrigin) const
{
    // Without a region or a usable cell size there is nothing to size a grid by.
    if (m_profiles.empty() || !(cellSize > 0.0) || !std::isfinite(cellSize))
    {
        xOrigin = 0.0;
        yOrigin = 0.0;
        return std::make_shared<TivuGrid<bool>>();
    }
    double const xMin = XMin(), yMin = YMin(), xMax = XMax(), yMax = YMax();
    // The comparisons are negated so that not-a-number extents fail them too and end in the empty
    // grid.
    if (!(xMax >= xMin) || !(yMax >= yMin) || !std::isfinite(xMax - xMin) || !std::isfinite(yMax - yMin))
    {
        xOrigin = 0.0;
        yOrigin = 0.0;
        return std::make_shared<TivuGrid<bool>>();
    }
    double const columns = std::ceil((xMax - xMin) / cellSize), rows = std::ceil((yMax - yMin) / cellSize);
    // Counts beyond the 64-bit range cannot be converted, let alone allocated.
    if (!(columns < 9.2e18) || !(rows < 9.2e18))
    {
        xOrigin = 0.0;
        yOrigin = 0.0;
        return std::make_shared<TivuGrid<bool>>();
    }
    // The origin lies one cell outside the region and the counts are two larger. For x from 0 to
    // 10 and cells of 3, ceil(10 / 3) = 4 gives 6 columns from -3 to 15, which leaves a ring of
    // false cells around the region.
    xOrigin = xMin - cellSize;
    yOrigin = yMin - cellSize;
    size_t const nx = static_cast<size_t>(columns) + 2;
    size_t const ny = static_cast<size_t>(rows) + 2;
    auto grid = std::make_shared<TivuGrid<bool>>(nx, ny);

    // Corner (i, j) is shared by up to four cells: each corner is tested once.
    TivuGrid<bool> corners(nx + 1, ny + 1);
    for (size_t i = 0; i <= nx; ++i)
        for (size_t j = 0; j <= ny; ++j)
        {
            VectorEnt point(xOrigin + static_cast<double>(i) * cellSize,
                            yOrigin + static_cast<double>(j) * cellSize, 0.0);
            // The boundary does not count, so a cell that merely touches the outline from outside
            // stays false.
            corners(i, j) = EncompassesPoint(point, false);
        }
    // One corner inside is enough to set a cell. A part of the region so thin that it passes
    // between the corners leaves no mark, so the cell size must be smaller than the narrowest part
    // that matters.
    for (size_t i = 0; i < nx; ++i)
        for (size_t j = 0; j < ny; ++j)
            (*grid)(i, j) = corners(i, j) || corners(i + 1, j) || corners(i, j + 1) || corners(i + 1, j + 1);
    return grid;
}

std::shared_ptr<ProfileGraph> ProfileList::ToSkeletalGraph(double cellSize) const
{
    double xOrigin = 0.0, yOrigin = 0.0;
    // The origins written here let the graph place cells in drawing coordinates. For an unusable
    // region or cell size the grid is empty and both are 0.
    std::shared_ptr<TivuGrid<bool>> const grid = ToGrid(cellSize, xOrigin, yOrigin);
    ProfileGraph graph;
    graph.FromGrid(*grid, xOrigin, yOrigin, cellSize);
    return std::make_shared<ProfileGraph>(graph);
}
