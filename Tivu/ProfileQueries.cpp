// Nearest points, containment, intersections, collinearity, corners and the centroid of a Profile.
#include "Tivu/Intersector.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"
#include "Tivu/ProfileCrossing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double kQueryFar = std::numeric_limits<double>::max();
} // namespace

// With no entity to measure, index is -1, sqDistance is the largest double and the point is a
// default one, so test index before using the others.
VectorEnt Profile::FindNearestPoint(VectorEnt const& pt, int64_t& index, double& sqDistance) const
{
    VectorEnt nearest;
    index = -1;
    double best = kQueryFar;
    for (std::size_t i = 0; i < m_entities.size(); ++i)
    {
        // Null slots are skipped but still counted, so index is a position in the chain itself.
        if (!m_entities[i])
            continue;
        double d2 = kQueryFar;
        VectorEnt const p = m_entities[i]->ClosestPoint(pt, d2);
        // Strict, so the earlier of two equally near entities is kept, as at a shared corner.
        if (best > d2)
        {
            best = d2;
            nearest = p;
            index = static_cast<int64_t>(i);
        }
    }
    sqDistance = best;
    return nearest;
}

VectorEnt Profile::ClosestPointAndDistance(VectorEnt const& pt, int64_t& index, double& distance) const
{
    double squared = 0.0;
    VectorEnt const p = FindNearestPoint(pt, index, squared);
    // With nothing found this is the root of the largest double, still a huge number; index -1 is
    // the sign to test.
    distance = std::sqrt(squared);
    return p;
}

// Gives the first entity in chain order that is near enough, not the nearest one. The comparison
// is strict, so a tol of zero finds nothing.
int64_t Profile::FindEntityNear(VectorEnt const& pt, double tol) const
{
    for (std::size_t i = 0; i < m_entities.size(); ++i)
    {
        if (m_entities[i] && m_entities[i]->DistanceTo(pt) < tol)
            return static_cast<int64_t>(i);
    }
    return -1;
}

bool Profile::IsNearEntity(VectorEnt const& pt, double tol) const
{
    return FindEntityNear(pt, tol) >= 0;
}

// Length from parameter tStart on the first entity to parameter tEnd on entity endIndex, both
// being fractions of their entity's length. For lengths 4, 3, 5 with tStart 0.25, endIndex 2 and
// tEnd 0.4 it is 7 - 1 + 2 = 8.
double Profile::LengthAlong(double tStart, int64_t endIndex, double tEnd) const
{
    // Callers pass an index of the chain; anything else measures nothing.
    if (endIndex < 0 || endIndex >= Size())
        return 0.0;
    double const first = m_entities.front()->Length();
    // Both parameters lie on the same entity; the absolute value makes their order irrelevant.
    if (endIndex == 0)
        return first * std::fabs(tStart - tEnd);
    double length = 0.0;
    for (int64_t i = 0; i < endIndex; ++i)
        length += m_entities[static_cast<std::size_t>(i)]->Length();
    return length - first * tStart + m_entities[static_cast<std::size_t>(endIndex)]->Length() * tEnd;
}

// Gives 1 for inside, 2 for outside and 3 for on the boundary. Clipper reports these as 1, 0 and
// -1, and works on integer coordinates, so the boundary is judged on its grid.
int Profile::PointLocation(VectorEnt const& pt) const
{
    int const r = ClipperLib::PointInPolygon(ToIntPoint(pt), ToClipperPath());
    if (r > 0)
        return 1;
    return r == 0 ? 2 : 3;
}

bool Profile::EncompassesPoint(VectorEnt const& pt, bool boundaryCounts, double tol) const
{
    if (tol < 0.0)
        return false;
    bool onBoundary = false;
    return EncompassesPoint(pt, boundaryCounts, onBoundary, tol);
}

bool Profile::EncompassesPoint(VectorEnt const& pt, bool boundaryCounts, bool& onBoundary, double tol) const
{
    if (tol < 0.0)
    {
        onBoundary = false;
        return false;
    }
    int const location = PointLocation(pt);
    // Reported whatever boundaryCounts says, so a caller can tell a refused boundary point from
    // one that is outside.
    onBoundary = location == 3;
    if (location == 3)
        return boundaryCounts;
    return location == 1;
}

// Subtracts this profile's area from the other's; if nothing remains, the other lies within.
// Shared edges therefore count as inside, and so does an equal copy, but the same object does not.
bool Profile::Encompasses(Profile const& other) const
{
    if (&other == this || m_entities.empty() || other.m_entities.empty())
        return false;
    ClipperLib::Clipper clipper;
    clipper.AddPath(other.ToClipperPath(), ClipperLib::ptSubject, true);
    clipper.AddPath(ToClipperPath(), ClipperLib::ptClip, true);
    ClipperLib::Paths outside;
    clipper.Execute(ClipperLib::ctDifference, outside, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    return outside.empty();
}

bool Profile::Encompasses(Profile const* other) const
{
    return other && Encompasses(*other);
}

// Null entries are passed over, and so is this profile if the list holds it.
bool Profile::IsInsideAny(ProfileList const& list) const
{
    for (auto const& profile : list)
    {
        if (profile && profile.get() != this && profile->Encompasses(*this))
            return true;
    }
    return false;
}

bool Profile::EnclosesAll(ProfileList const& list) const
{
    for (auto const& profile : list)
    {
        // Skipping this profile matters here: Encompasses gives false for the same object, which
        // would fail the whole test. A list with no other profile gives true.
        if (profile && profile.get() != this && !Encompasses(*profile))
            return false;
    }
    return true;
}

bool IsInside(Profile const* p, Profile const& container)
{
    return p && container.Encompasses(*p);
}

// Compares XY boxes only, with 1e-8 of slack, so boxes that just touch still reach each other. It
// is a cheap rejection before the real intersection and proves no crossing.
bool ProfileExtentsReach(VectorEnt const& lo, VectorEnt const& hi, ProfileEnt const& ent)
{
    return !(IsGreater(lo.x, ent.XMax(), 1e-8) || IsGreater(ent.XMin(), hi.x, 1e-8) ||
             IsGreater(lo.y, ent.YMax(), 1e-8) || IsGreater(ent.YMin(), hi.y, 1e-8));
}

// Leaves its points in the intersector for the caller to read. Only a line of mine is intersected,
// with a line or an arc; any other pair leaves the list empty.
void IntersectProfileEntity(Intersector& intersector, ProfileEnt const& mine, ProfileEnt const& ent)
{
    intersector.m_points.m_points.clear();
    // A line whose XY box lies farther from the other line's than every tolerance of the line intersection
    // (1e-5 at most) cannot meet it: most lines of a long profile are passed over without the query.
    double const margin = 1e-4;
    auto const apart = [&]
    {
        VectorEnt const& s = mine.StartPt();
        VectorEnt const& e = mine.EndPt();
        VectorEnt const& os = ent.StartPt();
        VectorEnt const& oe = ent.EndPt();
        // For x ranges 0 to 1 and 1.00005 to 2 the gap is within the margin and the query is made;
        // with the second starting at 1.001 it is not.
        return std::min(s.x, e.x) > std::max(os.x, oe.x) + margin ||
               std::min(os.x, oe.x) > std::max(s.x, e.x) + margin ||
               std::min(s.y, e.y) > std::max(os.y, oe.y) + margin ||
               std::min(os.y, oe.y) > std::max(s.y, e.y) + margin;
    };
    if (ent.Type() == EntType::Line && mine.Type() == EntType::Line && apart())
        return;
    // Set for every pair, because one intersector serves the whole chain.
    intersector.m_type = Unset;
    intersector.m_bounded = true;
    intersector.m_xyOnly = true;
    if (mine.Type() == EntType::Line && ent.Type() == EntType::Line)
        intersector.IntersectLines(static_cast<LineEnt const&>(mine), static_cast<LineEnt const&>(ent));
    else if (mine.Type() == EntType::Line && ent.Type() == EntType::Arc)
        intersector.IntersectLineArc(static_cast<LineEnt const&>(mine), static_cast<ArcEnt const&>(ent));
}

void Profile::Intersect(ProfileEnt const& ent, IntersectionPointList& result, bool keepDuplicates) const
{
    result.m_points.clear();
    if (!ProfileExtentsReach(MinPt(), MaxPt(), ent))
        return;
    Intersector intersector(1e-5);
    int64_t i = 0;
    for (auto const& mine : m_entities)
    {
        if (!mine)
            continue;
        IntersectProfileEntity(intersector, *mine, ent);
        // Taken by value, so the index can be filled in without changing the intersector's own
        // list.
        for (IntersectionPoint point : intersector.m_points)
        {
            point.m_index1 = i;
            result.Add(point, keepDuplicates);
        }
        ++i;
    }
}

// Gives the index of the first entity of the other profile that meets this one, or -1. The points
// gather in result, with m_index1 set by the overload for one entity and m_index2 here.
int64_t Profile::Intersect(Profile const& other, IntersectionPointList& result, bool /*flag*/) const
{
    result.m_points.clear();
    int64_t first = -1;
    IntersectionPointList scratch;
    for (std::size_t j = 0; j < other.m_entities.size(); ++j)
    {
        auto const& ent = other.m_entities[j];
        // Only the other profile's lines are intersected; its arcs and ellipses are passed over.
        if (!ent || ent->Type() != EntType::Line)
            continue;
        // That overload clears the list it is given, so the points of each entity go through
        // scratch to keep the earlier ones.
        Intersect(*ent, scratch, false);
        if (scratch.size() == 0)
            continue;
        if (first == -1)
            first = static_cast<int64_t>(j);
        for (IntersectionPoint point : scratch)
        {
            point.m_index2 = static_cast<int64_t>(j);
            result.Add(point, false);
        }
    }
    return first;
}

// Judges XY only, so differences in z are ignored. The chain must begin with a line, and a single
// line counts as collinear.
bool Profile::IsColinear() const
{
    if (m_entities.empty() || m_entities.front()->Type() != EntType::Line)
        return false;
    VectorEnt const& a = m_entities.front()->StartPt();
    VectorEnt const& b = m_entities.front()->EndPt();
    double const dx = b.x - a.x, dy = b.y - a.y;
    double const length = std::hypot(dx, dy);
    // XY distance from the line through the first entity; from its start when it has no XY extent.
    auto nearLine = [&](VectorEnt const& p)
    {
        double const px = p.x - a.x, py = p.y - a.y;
        // The cross product divided by the length is the distance from the line: from (0,0) to
        // (4,0), the point (2,0.3) gives 1.2 / 4 = 0.3.
        double const distance = length > 0.0 ? std::fabs(dx * py - dy * px) / length : std::hypot(px, py);
        return distance < 1e-5;
    };
    for (std::size_t i = 1; i < m_entities.size(); ++i)
    {
        auto const& ent = m_entities[i];
        if (!ent)
            continue;
        if (ent->Type() != EntType::Line || !nearLine(ent->StartPt()) || !nearLine(ent->EndPt()))
            return false;
    }
    return true;
}

int Profile::FindCorners(double minAngle)
{
    std::size_t const n = m_entities.size();
    if (n < 2)
        return 0;
    m_corners.clear();
    // Up to 1e-5 counts as closed, with 1e-8 of slack for rounding at the limit.
    bool const closed = MaxGap(true) < 1e-5 || std::fabs(MaxGap(true) - 1e-5) < 1e-8;
    // On a closed chain the first entity is compared with the last, so a corner at the seam is
    // found. On an open one it is compared with itself, which gives no turn.
    std::size_t prev = closed ? n - 1 : 0;
    auto const after = static_cast<int64_t>(closed ? 0 : 1);
    for (std::size_t c = 0; c < n; ++c)
    {
        auto const& cur = m_entities[c];
        auto const& before = m_entities[prev];
        if (!cur || !before)
            continue;
        int const tc = cur->Type(), tp = before->Type();
        if (tc == EntType::Line && tp == EntType::Line)
        {
            double const angle =
                (before->EndPt() - before->StartPt()).SignedAngleXY(cur->EndPt() - cur->StartPt());
            if (std::fabs(angle) >= minAngle)
            {
                // The slot just before c, wrapping at the seam. It differs from prev when null
                // slots lie between, since prev stays at the last entity examined.
                auto const previousIndex = static_cast<int64_t>(c == 0 ? n - 1 : c - 1);
                m_corners.emplace_back(static_cast<int64_t>(prev), after, previousIndex,
                                       static_cast<int64_t>(c), angle, angle < 0.0 ? 2 : 1);
            }
        }
        else if ((tc == EntType::Line || tc == EntType::Arc) && (tp == EntType::Line || tp == EntType::Arc))
        {
            // Corners are worked out between lines only, so an arc next to a line or another arc
            // ends the search with 0.
            return 0;
        }
        prev = c;
    }
    return 1;
}

// Uses the shoelace sums over the chain turned into points. A default point comes back when that
// conversion fails or the area is below 1e-8, where the division would be meaningless.
VectorEnt Profile::GetCentroid(double chordTol) const
{
    PointList points;
    if (ToPointList(chordTol, points) != 1)
        return VectorEnt();
    double const area = points.SignedArea();
    if (std::fabs(area) < 1e-8)
        return VectorEnt();
    auto const& p = points.Points();
    double cx = 0.0, cy = 0.0;
    // There is no wrap from last to first, so the list has to repeat its first point to count the
    // closing edge. For the square (0,0), (2,0), (2,2), (0,2), (0,0) the weights are 0, 4, 4, 0,
    // cx is 24 and 24 / (6 * 4) = 1.
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
    {
        double const w = p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
        cx += (p[i].x + p[i + 1].x) * w;
        cy += (p[i].y + p[i + 1].y) * w;
    }
    return VectorEnt(cx / (6.0 * area), cy / (6.0 * area), 0.0);
}
