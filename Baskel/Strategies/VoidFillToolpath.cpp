// The void fill's class, its bead-path pipeline, the medial points of a region and the paths chained from
// them. The end treatments of the paths are in VoidFillPathEnds.cpp.
#include "Baskel/Strategies/VoidFillToolpath.h"

#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Strategies/ThinWall/PerpendicularLine.h"
#include "Baskel/Strategies/TpLineEntity.h"
#include "Baskel/Strategies/VoidFillSupport.h"
#include "Tivu/MadeEntities.h"

#include <algorithm>
#include <cmath>

namespace
{
// Five degrees. In the hook tests of BuildProfilesConnectingMedialPoints, two stretches that turn
// by less than this count as straight, and a first or last entity has to turn by more than this to
// be cut back.
constexpr double HookAngle = TivuNum::Pi / 36.0;

VectorEnt EntDirection(ProfileEnt const& ent)
{
    return ent.EndPt() - ent.StartPt();
}

// Whether the line meets the profile anywhere.
bool Crosses(Profile const& profile, LineEnt const& line)
{
    IntersectionPointList points;
    profile.Intersect(line, points, false);
    return points.size() > 0;
}
} // namespace

namespace voidfill
{
IntersectionPointList BoundaryCrossings(ProfileList const& boundary, LineEnt const& line)
{
    IntersectionPointList combined, scratch;
    for (auto const& profile : boundary)
    {
        profile->Intersect(line, scratch, false);
        for (IntersectionPoint const& point : scratch)
            combined.Add(point, false);
    }
    return combined;
}
} // namespace voidfill

// Only a strictly longer span replaces the best one, so among equal spans the first found stays,
// and the line runs from the entity earlier in the profile to the later one. The result, the zero
// line included, goes into the profile's cache, and later calls return that copy without
// measuring.
LineEnt MajorAxis(Profile const& profile)
{
    std::optional<LineEnt>& cache = profile.LongestSpanCache();
    if (cache)
        return *cache;
    LineEnt best(VectorEnt(), VectorEnt(), 10, 1);
    double bestLength = 0.0;
    auto const& ents = profile.Entities();
    for (std::size_t i = 0; i < ents.size(); ++i)
    {
        for (std::size_t j = 0; j < ents.size(); ++j)
        {
            if (i == j)
                continue;
            double const d = ents[i]->StartPt().Distance(ents[j]->StartPt());
            if (d > bestLength)
            {
                bestLength = d;
                best = LineEnt(ents[i]->StartPt(), ents[j]->StartPt(), 10, 1);
            }
        }
    }
    cache = best;
    return best;
}

std::vector<LineEnt> MajorAxisCandidates(Profile const& profile, double width)
{
    struct Span
    {
        LineEnt line;
        double length;
    };
    std::vector<Span> spans;
    double last = 0.0;
    auto const& ents = profile.Entities();
    for (std::size_t i = 0; i < ents.size(); ++i)
    {
        for (std::size_t j = i + 1; j < ents.size(); ++j)
        {
            VectorEnt const& a = ents[i]->StartPt();
            VectorEnt const& b = ents[j]->StartPt();
            double const d = a.Distance(b);
            // The gate follows the newest accepted span, not the longest. With width 1 and spans
            // 10, 9.5 and 8.7 in that order, 9.5 passes (over 9) and 8.7 passes too (over 8.5). A
            // later span of 12 then removes those shorter than 11, which is all three.
            if (!(d > last - width))
                continue;
            // Only spans far shorter than the newest one go; a run of slightly shorter ones stays.
            spans.erase(std::remove_if(spans.begin(), spans.end(),
                                       [&](Span const& s) { return s.length < d - width; }),
                        spans.end());
            spans.push_back({LineEnt(a, b, 10, 1), d});
            last = d;
        }
    }
    // Puts the longest span at the front, where it sets the direction for all the others and
    // serves as the reference in CreateMedialPoints.
    std::sort(spans.begin(), spans.end(), [](Span const& x, Span const& y) { return x.length > y.length; });
    std::vector<LineEnt> lines;
    if (spans.empty())
        return lines;
    lines.reserve(spans.size());
    for (Span const& s : spans)
        lines.push_back(s.line);
    LineEnt& first = lines.front();
    double const dx = first.EndPt().x - first.StartPt().x;
    if (first.StartPt().x > first.EndPt().x || (std::fabs(dx) < 1e-8 && first.StartPt().y > first.EndPt().y))
        first.Reverse();
    VectorEnt const reference = EntDirection(first);
    // A line pointing more than 90 degrees away from the first is turned round, so the start
    // points gather at one end of the profile. CreateMedialPoints needs this, as it compares and
    // averages starts with starts and ends with ends.
    for (std::size_t k = 1; k < lines.size(); ++k)
    {
        if (std::fabs(EntDirection(lines[k]).SignedAngleXY(reference)) > TivuNum::HalfPi)
            lines[k].Reverse();
    }
    return lines;
}

// Adds up entity lengths over the total, so each range begins exactly where the previous one ends:
// lengths 2, 3 and 5 give (0, 0.2), (0.2, 0.5) and (0.5, 1). The total is a divisor, so the
// profile must have a positive length. Rounding can leave the last end slightly off 1.
LengthFractions GetEntityLengthFractions(Profile const& profile)
{
    LengthFractions fractions;
    double const total = profile.GetLength();
    double s = 0.0;
    for (auto const& ent : profile.Entities())
    {
        double const next = s + ent->Length() / total;
        fractions.emplace_back(s, next);
        s = next;
    }
    return fractions;
}

VectorEnt PointAtLengthFraction(Profile const& profile, double t, LengthFractions const& ranges)
{
    auto const& ents = profile.Entities();
    for (std::size_t k = 0; k < ranges.size() && k < ents.size(); ++k)
    {
        auto const [a, b] = ranges[k];
        if (t - a <= -1e-8 || t - b >= 1e-8)
            continue;
        // Rescales t from the profile to this entity. In the range (0.2, 0.5), t = 0.35 gives
        // (0.35 - 0.2) / 0.3 = 0.5, the middle of the entity. The tolerance above can put the
        // parameter a trace outside 0 to 1.
        return ents[k]->PointAtParameter((t - a) / (b - a));
    }
    return VectorEnt();
}

// The probe length is worked out once, here, from the bead width of that moment. BeadWidth() reads
// the referenced parameters on each call, so a width changed later alters the other limits but not
// this span.
VoidFillToolpath::VoidFillToolpath(VoidToolpathParams const& params, ProfileList const& materialProfiles,
                                   double tolerance)
    : Toolpath(params, ToolpathType::voidFill), m_voidParams(params), m_tolerance(tolerance),
      m_widthTestSpan(1.2 * params.BeadWidth()), m_materialProfiles(materialProfiles)
{
}

// The copy refers to the same parameters and material profiles as the original, so those objects
// must outlive the copy as well.
VoidFillToolpath::VoidFillToolpath(VoidFillToolpath const& other)
    : Toolpath(other), m_voidParams(other.m_voidParams), m_tolerance(other.m_tolerance),
      m_widthTestSpan(other.m_widthTestSpan), m_materialProfiles(other.m_materialProfiles)
{
}

VoidFillToolpath::~VoidFillToolpath() = default;

double VoidFillToolpath::MinimumVoidBreadthWidth()
{
    return 0.5 * m_voidParams.Bead().minWidth;
}

// Stays under the 1.2 bead widths of the width probe, so that walls this far apart still lie
// within a probe centred between them. An override above the probe length would not let WidthCheck
// admit wider voids.
double VoidFillToolpath::MaximumVoidBreadthWidth()
{
    return 1.1 * BeadWidth();
}

void VoidFillToolpath::MakeBeadPaths(SeedGeometry const& seed)
{
    // Returns before the geometry is cleared, so with the strategy switched off the earlier beads
    // stay. The returns further down leave the geometry empty.
    if (!m_voidParams.DoToolpath())
        return;
    m_toolpathGeometry->RemoveAll();
    auto const* planar = dynamic_cast<Surface2DSeedGeometry const*>(&seed);
    if (!planar || planar->GetOriginalSurface().m_outerProfile.Size() == 0)
        return;
    Surface const region = planar->GetOriginalSurface();

    double const extent = MajorAxis(region.m_outerProfile).Length();
    // A region shorter than MinVoidLength can still pass by the long-narrow rule. With limits 5
    // and 3, an extent of 4 goes on only when FillLongNarrowVoids is set.
    if (extent < m_voidParams.MinVoidLength() &&
        !(m_voidParams.FillLongNarrowVoids() && extent >= m_voidParams.MinLongNarrowLength()))
        return;

    PointList points = CreateMedialPoints(region);
    SortMedialPoints(points);

    // The outer profile has to go in first: the chaining steps take boundary[0] as the outer wall.
    ProfileList boundary;
    boundary.Add(region.m_outerProfile);
    for (Profile const& inner : region.m_innerProfiles)
        boundary.Add(inner);
    PointList missed;
    ProfileList paths = CreateVoidToolpathFromMedialPoints(points, boundary, missed);
    ExtendVoidBeadsIntoMaterial(paths);

    for (auto const& path : paths)
    {
        // Measured after the extension into the material, so the reach gained there counts towards
        // the minimum pass length.
        if (path->GetLength() >= m_voidParams.MinimumPassLength())
            m_toolpathGeometry->Add(ConvertToTpLineEntities(*path, 1));
    }
}

ProfileList VoidFillToolpath::CreateVoidToolpathFromMedialPoints(PointList const& points,
                                                                 ProfileList const& boundary,
                                                                 PointList& missed)
{
    // The list is emptied before the points are read, so missed must not be the same object as
    // points.
    missed.Clear();
    ProfileList paths = BuildProfilesConnectingMedialPoints(boundary, points, missed);
    ConnectVoidProfilesTogether(boundary, paths);
    ExtendBeadsAlongSurface(boundary, paths);
    TrimVoidToolpathExtremity(boundary, paths, true);
    TrimVoidToolpathExtremity(boundary, paths, false);
    ProfileList kept;
    // Applied last, after joining, growing and trimming. A piece between one and 1.5 bead widths
    // survives the chaining and gets the chance to become longer before it is dropped here.
    double const shortest = 1.5 * BeadWidth();
    for (auto const& path : paths)
    {
        if (path->GetLength() >= shortest)
            kept.Add(path);
    }
    return kept;
}

// Lays sections square to the main axis at a fixed step, clips each against the void area and
// takes the middle of every remaining chord of acceptable breadth. The points come out in section
// order, so where the void has branches they alternate between them until SortMedialPoints runs.
PointList VoidFillToolpath::CreateMedialPoints(Surface const& region)
{
    PointList points;
    Profile const& outer = region.m_outerProfile;
    if (outer.Size() == 0)
        return points;
    double const w = BeadWidth();

    // The void area: the outer profile less the union of the holes.
    ClipperLib::Paths holes;
    {
        ClipperLib::Clipper clipper;
        for (Profile const& inner : region.m_innerProfiles)
            clipper.AddPaths(inner.ToClipperPaths(), ClipperLib::ptSubject, true);
        clipper.Execute(ClipperLib::ctUnion, holes, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    }
    ClipperLib::Paths const outline = outer.ToClipperPaths();
    ClipperLib::Paths area;
    // The difference is run only when there is something on both sides; without holes the outline
    // itself is the area.
    if (!outline.empty() && !holes.empty())
    {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(outline, ClipperLib::ptSubject, true);
        clipper.AddPaths(holes, ClipperLib::ptClip, true);
        clipper.Execute(ClipperLib::ctDifference, area, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    }
    else if (!outline.empty())
        area = outline;
    else
        area = holes;

    // The main axis: the mean of the longest spans that run alike end to end.
    LineEnt axis;
    std::vector<LineEnt> const candidates = MajorAxisCandidates(outer, w);
    // With a single entity there is no pair of start points, so the axis becomes the zero line.
    // Its length of 0 never exceeds the first t, and no section is taken.
    if (candidates.empty())
        axis = MajorAxis(outer);
    else
    {
        LineEnt const& first = candidates.front();
        VectorEnt start, end;
        int taken = 0;
        for (std::size_t k = 0; k < candidates.size(); ++k)
        {
            LineEnt const& c = candidates[k];
            // Averaging moves the axis from a diagonal to the middle. A 10 by 1 rectangle of four
            // lines with w = 1 yields two long sides and two diagonals; their starts lie at y = 0,
            // 0, 1, 1 and their ends likewise, so the mean runs at y = 0.5. The first candidate is
            // always taken, which keeps the divisor below from being zero.
            if (k == 0 || (c.StartPt().Distance(first.StartPt()) < 1.5 * w &&
                           c.EndPt().Distance(first.EndPt()) < 1.5 * w))
            {
                start += c.StartPt();
                end += c.EndPt();
                ++taken;
            }
        }
        axis = LineEnt(start * (1.0 / taken), end * (1.0 / taken), first.GetColor(), first.GetLevel());
    }

    LineEnt const across = MakePerpendicularLine(axis, true);
    // The full length of the perpendicular is laid on each side of the axis point, so a section is
    // twice as long as the line it is derived from.
    VectorEnt const half = across.EndPt() - across.StartPt();
    double const z = outer.Entities().front()->EndPt().z;
    ProfileList areaList;
    areaList.FromClipperPaths(area, z, true);

    double const length = axis.Length();
    VectorEnt const unit = EntDirection(axis).Normalized();
    double const minBreadth = MinimumVoidBreadthWidth();
    bool const longNarrow = m_voidParams.FillLongNarrowVoids();
    double const minVoidWidth = m_voidParams.MinVoidWidth();
    double const step = w / 8.0;
    // Eight sections per bead width keep neighbouring points well under the one-width limit for
    // chaining. The small offset keeps the first section off the very end of the axis, where it
    // could run along an end wall. With w = 0.5 and an axis of length 1, t goes from 0.001 to
    // 0.9385 in 16 sections.
    for (double t = 0.001; length > t; t += step)
    {
        VectorEnt const p = axis.StartPt() + unit * t;
        Profile cross;
        cross.Add(std::make_shared<LineEnt>(p - half, p + half, across.GetColor(), across.GetLevel()));
        ProfileList crossList;
        crossList.Add(cross);
        // A section that passes over a hole comes back as separate chords, and each of them gives
        // its own midpoint.
        ProfileList const chords =
            crossList.BooleanOp(ClipperLib::ctIntersection, areaList, false, false, ClipperLib::pftEvenOdd);
        for (auto const& chord : chords)
        {
            if (chord->Size() == 0)
                continue;
            double const len = chord->GetLength();
            // The long-narrow rule can only lower the limit, as either condition is enough. The
            // upper limit of 20 bead widths below is deliberately coarse next to
            // MaximumVoidBreadthWidth, which WidthCheck applies when the points are chained.
            bool const wideEnough = len >= minBreadth || (longNarrow && len >= minVoidWidth);
            if (wideEnough && len <= 20.0 * w)
                points.Add(chord->Entities().front()->PointAtParameter(0.5));
        }
    }
    return points;
}

// BuildProfilesConnectingMedialPoints tests successive points only, so points of one branch must
// stand together. The first point stays put; x values 0, 5, 1, 2 become 0, 1, 5, 2 and then 0, 1,
// 2, 5. Squared distances suffice, since they are only compared.
void VoidFillToolpath::SortMedialPoints(PointList& points) const
{
    // A greedy nearest-neighbour chain from the first point: each step brings the remaining point nearest
    // to the last one forward.
    std::vector<VectorEnt>& p = points.Points();
    for (std::size_t k = 0; k + 1 < p.size(); ++k)
    {
        std::size_t nearest = k + 1;
        double best = p[k].DistanceSquared(p[nearest]);
        for (std::size_t j = k + 2; j < p.size(); ++j)
        {
            double const d = p[k].DistanceSquared(p[j]);
            if (d < best)
            {
                best = d;
                nearest = j;
            }
        }
        std::swap(p[k + 1], p[nearest]);
    }
}

bool VoidFillToolpath::WidthCheck(LineEnt const& segment, ProfileList const& boundary)
{
    LineEnt const across = MakePerpendicularLine(segment, true);
    VectorEnt const u = EntDirection(across).Normalized();
    VectorEnt const m = across.PointAtParameter(0.5);
    double const reach = 0.5 * m_widthTestSpan;
    LineEnt const probe(m - u * reach, m + u * reach, MadeEntityColor, MadeEntityLevel);
    IntersectionPointList crossings = voidfill::BoundaryCrossings(boundary, probe);
    if (crossings.size() != 2)
        return false;
    IntersectionPoint a = crossings[0], b = crossings[1];
    // The crossings are collected profile by profile, not in order along the probe, so they are
    // put in order before the two halves are tested.
    if (b.m_param2 < a.m_param2)
        std::swap(a, b);
    if (!(a.m_param2 >= 0.0 && a.m_param2 < 0.5 && b.m_param2 > 0.5 && b.m_param2 <= 1.0))
        return false;
    double const d = a.m_point.Distance(b.m_point);
    if (d - MaximumVoidBreadthWidth() >= 1e-8)
        return false;
    if (GreaterOrEqualWithinTol(d, MinimumVoidBreadthWidth(), 1e-8))
        return true;
    return m_voidParams.FillLongNarrowVoids() &&
           GreaterOrEqualWithinTol(d, m_voidParams.MinVoidWidth(), 1e-8);
}

bool VoidFillToolpath::TestBreadthLineInSurface(ProfileList const& boundary, LineEnt const& line,
                                                VectorEnt& midpoint)
{
    IntersectionPointList const crossings = voidfill::BoundaryCrossings(boundary, line);
    if (crossings.size() < 2)
        return false;
    // Both start values lie outside the line, so a side without a crossing on the line fails the
    // test after the loop. Each accepted crossing moves its limit towards the middle: 0.1, 0.4,
    // 0.7 and 0.9 end with 0.4 and 0.7, in whatever order they come. Crossings between 0.499 and
    // 0.501 belong to neither side.
    double lowParam = -0.05, highParam = 1.05;
    VectorEnt low, high;
    for (IntersectionPoint const& c : crossings)
    {
        double const t = c.m_param2;
        // The later of two crossings at one parameter wins.
        if (t < 0.5 && LessOrEqualWithinTol(t, 0.499, 1e-8) && GreaterOrEqualWithinTol(t, lowParam, 1e-8))
        {
            lowParam = t;
            low = c.m_point;
        }
        else if (t > 0.5 && GreaterOrEqualWithinTol(t, 0.501, 1e-8) &&
                 LessOrEqualWithinTol(t, highParam, 1e-8))
        {
            highParam = t;
            high = c.m_point;
        }
    }
    if (lowParam < 0.0 || highParam > 1.0)
        return false;
    double const b = low.Distance(high);
    // Both limits are exclusive here, and the long-narrow rule does not apply, unlike in
    // WidthCheck. The midpoint argument keeps its old value on every failing return.
    if (!(b > MinimumVoidBreadthWidth() && b < MaximumVoidBreadthWidth()))
        return false;
    midpoint = (low + high) * 0.5;
    return true;
}

ProfileList VoidFillToolpath::BuildProfilesConnectingMedialPoints(ProfileList const& boundary,
                                                                  PointList const& points, PointList& missed)
{
    double const w = BeadWidth();
    ProfileList paths;
    Profile current;
    auto const& p = points.Points();
    // Ends the open path at point i. If no path was open, no accepted segment leads to that point,
    // and it is recorded as missed instead.
    auto closeCurrent = [&](std::size_t i)
    {
        if (current.Size() > 0)
        {
            paths.Add(current.Clone());
            current = Profile();
        }
        else
            missed.Add(p[i]);
    };
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
    {
        LineEnt const segment(p[i], p[i + 1], 10, 1);
        double const length = segment.Length();
        // The length test stands first so that WidthCheck never gets a segment without a
        // direction. The last two conditions stop a path from running through the outer wall and
        // from jumping a bead width or more, as between two branches.
        bool const refused = length < 1e-8 || !WidthCheck(segment, boundary) ||
                             (boundary.Size() > 0 && Crosses(*boundary[0], segment)) || length >= w;
        if (refused)
            closeCurrent(i);
        else
            current.Add(segment);
    }
    if (current.Size() > 0)
        paths.Add(current.Clone());

    // Sharp kinks at the ends.
    for (auto const& path : paths)
    {
        if (path->Size() <= 2)
            continue;
        auto const& e = path->Entities();
        if (std::fabs(EntDirection(*e[0]).SignedAngleXY(EntDirection(*e[1]))) > TivuNum::Pi / 4.0)
            path->Remove(0);
        // The size is read after the possible removal at the start: a path of three entities that
        // lost its first has two left, and its end is not touched.
        int64_t const n = path->Size();
        if (n > 2 && std::fabs(EntDirection(*e[n - 2]).SignedAngleXY(EntDirection(*e[n - 1]))) > TivuNum::Pi / 4.0)
            path->Remove(n - 1);
    }

    // Runs backwards so that a deletion does not shift the indices still to be visited.
    for (int64_t k = paths.Size() - 1; k >= 0; --k)
    {
        if (paths[k]->GetLength() < w)
            paths.Delete(k);
    }

    // Hooked ends: a first (last) entity turning off a part that runs straight from w to 3 w.
    for (auto const& path : paths)
    {
        double length = path->GetLength();
        if (length > 4.0 * w)
        {
            // The samples lie one, two and three bead widths from the start, which gives two
            // stretches of one width each to compare with the first entity.
            double const f = w / length;
            LengthFractions const fr = GetEntityLengthFractions(*path);
            VectorEnt const q1 = PointAtLengthFraction(*path, f, fr);
            VectorEnt const q2 = PointAtLengthFraction(*path, 2.0 * f, fr);
            VectorEnt const q3 = PointAtLengthFraction(*path, 3.0 * f, fr);
            double const a1 = EntDirection(*path->Entities().front()).SignedAngleXY(q2 - q1);
            double const a2 = (q2 - q1).SignedAngleXY(q3 - q2);
            // A hook turns at the end and then runs straight: turns of 20 and 1 degrees qualify.
            // Turns of 20 and 15 degrees are a steady curve and stay as they are.
            if (std::fabs(a1) > HookAngle && std::fabs(a2) < HookAngle && std::fabs(a1 - a2) > HookAngle)
            {
                double r = w, a = 0.0;
                // Removes whole entities within the first bead width, with r the distance left and
                // a the length removed. With w = 1 and entities of 0.3, three go, r falls to 0.1
                // and a reaches 0.9. One entity always remains to be lengthened.
                while (path->Size() > 1)
                {
                    double const c = EntDirection(*path->Entities().front()).Length();
                    if (!(r > c))
                        break;
                    r -= c;
                    a += c;
                    path->Remove(0);
                }
                std::shared_ptr<ProfileEnt> const first = path->GetAt(0);
                // Makes up for 80 percent of the removed length by drawing the new first entity
                // straight back along its own direction: 0.72 for the 0.9 above.
                first->SetStartPt(first->StartPt() - EntDirection(*first).Normalized() * (0.8 * a));
                // The entity was changed through its pointer and not through the profile, so
                // cached values have to be dropped before the length is read again.
                path->InvalidateCache();
            }
        }
        length = path->GetLength();
        // The third sample lies three bead widths from the end, so the path must be longer than
        // that.
        if (length > 3.1 * w)
        {
            double const f = w / length;
            LengthFractions const fr = GetEntityLengthFractions(*path);
            VectorEnt const r1 = PointAtLengthFraction(*path, 1.0 - f, fr);
            VectorEnt const r2 = PointAtLengthFraction(*path, 1.0 - 2.0 * f, fr);
            VectorEnt const r3 = PointAtLengthFraction(*path, 1.0 - 3.0 * f, fr);
            double const a1 = (r2 - r3).SignedAngleXY(r1 - r2);
            double const a2 = (r1 - r2).SignedAngleXY(EntDirection(*path->Entities().back()));
            // The start test mirrored: here a2 is the turn into the last entity, and a1 is the one
            // that must be nearly straight.
            if (std::fabs(a2) > HookAngle && std::fabs(a1) < HookAngle && std::fabs(a1 - a2) > HookAngle)
            {
                double r = w, a = 0.0;
                while (path->Size() > 1)
                {
                    double const c = EntDirection(*path->Entities().back()).Length();
                    if (!(r > c))
                        break;
                    r -= c;
                    a += c;
                    path->Remove(path->Size() - 1);
                }
                std::shared_ptr<ProfileEnt> const last = path->GetAt(path->Size() - 1);
                last->SetEndPt(last->EndPt() + EntDirection(*last).Normalized() * (0.8 * a));
                path->InvalidateCache();
            }
        }
    }
    return paths;
}

// Accepts segments by the same conditions as BuildProfilesConnectingMedialPoints, but leaves kinks
// and hooks in place. As there, the output list missed is emptied first and must not be the list
// passed as points.
ProfileList VoidFillToolpath::CreateVoidToolpathFromMissedMedialPoints(PointList const& points,
                                                                       ProfileList const& boundary,
                                                                       PointList& missed)
{
    missed.Clear();
    double const w = BeadWidth();
    ProfileList paths;
    Profile current;
    auto const& p = points.Points();
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
    {
        LineEnt const segment(p[i], p[i + 1], 10, 1);
        double const length = segment.Length();
        bool const refused = length < 1e-8 || !WidthCheck(segment, boundary) ||
                             (boundary.Size() > 0 && Crosses(*boundary[0], segment)) || length >= w;
        if (!refused)
        {
            current.Add(segment);
            continue;
        }
        if (current.Size() > 0)
        {
            paths.Add(current.Clone());
            current = Profile();
        }
        else
            missed.Add(p[i]);
    }
    if (current.Size() > 0 && current.GetLength() > m_voidParams.MinVoidLength())
        paths.Add(current.Clone());
    return paths;
}
