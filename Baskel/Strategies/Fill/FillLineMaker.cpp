/*
 * Turns a closed region into horizontal fill lines. Construction insets the region to an area
 * where lines may lie, extends that area beside surfaces common with the region, and can prepare a
 * second boundary with its row index for side-overlap trimming. MakeLines then scans the area at
 * evenly spaced heights, joins pieces with small gaps, trims them against the side-overlap
 * boundary if there is one, and returns the lines that are long enough, numbered by row and
 * without duplicates. CalculateYLimits and MakeLinesAtSpacing supply the range and the heights of
 * the scans.
 */
#include "Baskel/Strategies/Fill/FillLineMaker.h"

#include "Baskel/Strategies/Fill/FillLineLinkingStrategy.h"
#include "Baskel/Strategies/Fill/FillRowCrossings.h"
#include "Tivu/MadeEntities.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cmath>

namespace
{
// A negative distance shrinks the region and a positive one grows it, with mitred corners: -0.5 *
// w insets a boundary by half a bead.
ProfileList OffsetRegion(ProfileList const& region, double distance)
{
    ProfileList copy(region);
    return copy.Offset(distance, true, OffsetJoinMiter, OffsetEndClosedPolygon, true);
}

// Combines two regions as closed areas under the even-odd rule, by which a contour nested inside
// another counts as a hole.
ProfileList Closed(ProfileList const& subject, ClipperLib::ClipType type, ProfileList const& clip)
{
    return subject.BooleanOp(type, clip, true, false, ClipperLib::pftEvenOdd);
}
} // namespace

FillLineMaker::FillLineMaker(ProfileList const& boundary, ProfileList const& surfaces, double overlapDistance)
    : m_surfaces(surfaces), m_boundary(boundary), m_overlapDistance(overlapDistance)
{
    InitCommonSurfaces();
}

FillLineMaker::FillLineMaker(bool useSideOverlapBoundary, ProfileList const& boundary,
                             ProfileList const& surfaces, double overlapDistance, double maxOverlapDistance,
                             double boundaryEndOverlapDistance, double beadWidth, double minFillLength)
    : m_useSideOverlapBoundary(useSideOverlapBoundary), m_surfaces(surfaces), m_boundary(boundary),
      m_overlapDistance(overlapDistance), m_maxOverlapDistance(maxOverlapDistance),
      m_boundaryEndOverlapDistance(boundaryEndOverlapDistance), m_beadWidth(beadWidth),
      m_minFillLength(minFillLength)
{
    InitCommonSurfaces();
}

FillLineMaker::FillLineMaker(bool useSideOverlapBoundary, ProfileList const& boundary,
                             ProfileList const& surfaces, double overlapDistance, double maxOverlapDistance,
                             double boundaryEndOverlapDistance, double beadWidth, double minFillLength,
                             double boundarySideOverlapDistance, double maxSideOverlapDistance,
                             double maxEndOverlapDistance)
    : m_useSideOverlapBoundary(useSideOverlapBoundary), m_surfaces(surfaces), m_boundary(boundary),
      m_overlapDistance(overlapDistance), m_maxOverlapDistance(maxOverlapDistance),
      m_boundaryEndOverlapDistance(boundaryEndOverlapDistance), m_beadWidth(beadWidth),
      m_minFillLength(minFillLength), m_hasSideOverlap(true),
      m_boundarySideOverlapDistance(boundarySideOverlapDistance),
      m_maxSideOverlapDistance(maxSideOverlapDistance), m_maxEndOverlapDistance(maxEndOverlapDistance)
{
    // Must come first: the side-overlap boundary below is offset from the placement area that this
    // call builds.
    InitCommonSurfaces();
    // The placement area is offset by the difference of the two overlaps: with a side overlap of
    // 0.1 and an end overlap of 0.04 it grows by 0.06. Without the flag no boundary is computed
    // here, and lines with fewer than two crossings pass through whole.
    if (m_useSideOverlapBoundary)
        m_sideOverlapBoundary =
            OffsetRegion(m_placementArea, m_boundarySideOverlapDistance - m_boundaryEndOverlapDistance);
    m_sideOverlapRows = ProfileRowIndex(m_sideOverlapBoundary);
}

FillLineMaker::~FillLineMaker() = default;

// Needs m_boundary, m_surfaces, m_beadWidth and m_boundaryEndOverlapDistance already set, so the
// constructors call it from their bodies. It picks the surfaces that share ground with the
// boundary, insets the boundary to the placement area, extends that area towards the picked
// surfaces, and drops slivers.
void FillLineMaker::InitCommonSurfaces()
{
    double const w = m_beadWidth;
    ProfileList common;
    std::vector<bool> const meetsBoundary =
        m_boundary.ClosedIntersectionsNotEmpty(m_surfaces, ClipperLib::pftEvenOdd);
    for (int64_t k = 0; k < m_surfaces.Size(); ++k)
    {
        std::shared_ptr<Profile> const& surface = m_surfaces[k];
        bool shared = meetsBoundary[static_cast<std::size_t>(k)];
        // The even-odd intersection is empty for a surface lying inside a hole. A boundary profile
        // that encompasses it, such as the hole's contour, still makes it common.
        if (!shared)
        {
            for (auto const& profile : m_boundary)
            {
                if (profile != surface && profile->Encompasses(*surface))
                {
                    shared = true;
                    break;
                }
            }
        }
        if (shared)
            common.Add(surface);
    }
    m_placementArea = OffsetRegion(m_boundary, -0.5 * w);
    // Slightly more than half a bead, so that the grown surfaces overlap the inset area instead of
    // just missing it. With w = 1, material ending at the boundary reaches 0.51 inwards while the
    // placement area starts at 0.50, and the union below can join the two.
    m_commonSurfaces = common.Size() > 0 ? OffsetRegion(common, 0.51 * w) : ProfileList();
    if (m_commonSurfaces.Size() > 0)
    {
        // Next to earlier material the line ends may reach the end-overlap limit rather than stop half a bead
        // inside the boundary.
        ProfileList const endArea = OffsetRegion(m_boundary, -(0.5 * w - m_boundaryEndOverlapDistance));
        ProfileList const reach = Closed(m_commonSurfaces, ClipperLib::ctIntersection, endArea);
        if (reach.Size() > 0)
            m_placementArea = Closed(m_placementArea, ClipperLib::ctUnion, reach);
    }
    // The index advances only when nothing was deleted, because the next profile then moves into
    // position i.
    for (int64_t i = 0; i < m_placementArea.Size();)
    {
        if (m_placementArea[i]->GetXYArea(w / 500.0) < 0.005 * w)
            m_placementArea.Delete(i);
        else
            ++i;
    }
}

// Treats each profile as one straight line from the start of its first entity to the end of its
// last, and returns one profile per remaining piece. A line can yield several pieces, or none if
// it is too short, so the result need not match the input in size or position.
ProfileList FillLineMaker::TrimFillLinesForSideOverlapWithBoundary(ProfileList const& rowLines)
{
    if (!m_hasSideOverlap || rowLines.Size() == 0)
        return ProfileList(*rowLines.AllocateCopy());
    ProfileList result;
    std::vector<LineEnt> pieces;
    for (auto const& profile : rowLines)
    {
        VectorEnt start, end;
        if (profile->Size() > 0)
        {
            start = profile->Entities().front()->StartPt();
            end = profile->Entities().back()->EndPt();
        }
        pieces.clear();
        AppendSideOverlapPieces(LineEnt(start, end, 10, 1), profile->GetLength() > 0.0, pieces);
        for (LineEnt const& piece : pieces)
        {
            auto one = std::make_shared<Profile>();
            one->Add(std::make_shared<LineEnt>(piece));
            result.Add(one);
        }
    }
    return result;
}

// Collects the crossings of the line with every profile of the side-overlap boundary and appends
// what trimming leaves of it. The crossing lists are members reused from call to call, so calls on
// one maker must not run at the same time.
void FillLineMaker::AppendSideOverlapPieces(LineEnt const& line, bool hasLength, std::vector<LineEnt>& pieces)
{
    IntersectionPointList& points = m_sidePoints;
    points.m_points.clear();
    for (std::size_t i = 0; i < m_sideOverlapRows.Size(); ++i)
    {
        m_sideOverlapRows.Intersect(i, line, m_sideFound, false);
        points.Append(m_sideFound, false);
    }
    // With fewer than two crossings there is no inside stretch to trim to. The line is kept whole
    // and skips the minimum-length test of AppendTrimmedPieces; MakeLines tests the length later.
    if (!hasLength || points.size() < 2)
    {
        pieces.push_back(line);
        return;
    }
    AppendTrimmedPieces(line, points, pieces);
}

// Wraps AppendTrimmedPieces for crossings the caller has already gathered. The points are left
// sorted by x, and the result is empty when the line is not longer than the minimum.
std::vector<std::shared_ptr<LineEnt>>
FillLineMaker::TrimFillLineBySideOverlapsWithBoundary(LineEnt const& line, IntersectionPointList& points)
{
    std::vector<LineEnt> pieces;
    AppendTrimmedPieces(line, points, pieces);
    std::vector<std::shared_ptr<LineEnt>> shared;
    shared.reserve(pieces.size());
    for (LineEnt const& piece : pieces)
        shared.push_back(std::make_shared<LineEnt>(piece));
    return shared;
}

// Works in three steps: shorten ends that stick out too far beyond the outermost crossings, cut
// the line at wide gaps between inside stretches, then restore the original direction. Pieces are
// appended, so those of earlier lines must stay untouched.
void FillLineMaker::AppendTrimmedPieces(LineEnt const& line, IntersectionPointList& points,
                                        std::vector<LineEnt>& pieces)
{
    double const maxEnd = m_maxEndOverlapDistance;
    double const endOvl = m_boundaryEndOverlapDistance;
    double const minLen = m_minFillLength;
    if (!(line.Length() > minLen))
        return;
    // Marks where this line's pieces begin, so that the reversal at the end leaves earlier ones
    // alone.
    std::size_t const first = pieces.size();
    std::sort(points.begin(), points.end(),
              [](IntersectionPoint const& a, IntersectionPoint const& b)
              { return a.m_point.x < b.m_point.x; });
    // The crossings are sorted by ascending x, so the line must run towards +x for the first one
    // to belong to its start and the last one to its end.
    LineEnt work(line);
    bool const reversed = !(work.EndPt().x - work.StartPt().x > 0.0);
    if (reversed)
        work.Reverse();
    int64_t const k = points.size();
    if (k >= 2)
    {
        double const len = (work.EndPt() - work.StartPt()).Length();
        IntersectionPoint const& first = points[0];
        IntersectionPoint const& last = points[k - 1];
        double const dStart = first.m_point.x - work.StartPt().x;
        double const dEnd = work.EndPt().x - last.m_point.x;
        // An end is trimmed only if it overshoots its crossing by more than every limit. With a
        // maximum of 0.3 and an end overlap of 0.1, an end 0.2 beyond its crossing stays and one
        // 2.0 beyond it is cut back to 0.3.
        bool const trimStart = dStart > maxEnd && dStart > 1e-5 && dStart > endOvl;
        bool const trimEnd = dEnd > maxEnd && dEnd > 1e-5 && dEnd > endOvl;
        if (trimStart && trimEnd)
        {
            if (len > 2.0 * maxEnd + minLen)
            {
                TrimStartForSideOverlap(work, first);
                TrimEndForSideOverlap(work, last);
            }
            else if (last.m_point.x - first.m_point.x > minLen)
                work.Set(first.m_point, last.m_point);
            // Otherwise the line keeps its midpoint and direction.
        }
        else if (trimStart)
            TrimStartForSideOverlap(work, first);
        else if (trimEnd)
            TrimEndForSideOverlap(work, last);
    }
    if (k >= 4)
    {
        // Crossings pair up as entering and leaving, so the gaps outside the boundary lie between
        // points 1 and 2, 3 and 4, and so on.
        for (int64_t j = 1; j < k - 1; j += 2)
        {
            VectorEnt const a = points[j].m_point;
            VectorEnt const b = points[j + 1].m_point;
            double const gap = (b - a).Length();
            // Each side of a cut reaches maxEnd into the gap, so the gap must exceed twice that or
            // the two pieces would meet. With crossings at 1, 4, 6 and 9, maxEnd 0.3 and a side
            // limit of 0.5, a line from 0.8 to 9.2 becomes 0.8 to 4.3 and 5.7 to 9.2.
            if (!(gap > m_maxSideOverlapDistance && gap > 2.01 * maxEnd))
                continue;
            VectorEnt u = b - a;
            u.Normalize();
            u = u * maxEnd;
            LineEnt before(work);
            before.SetEndPt(a + u);
            // A piece that is too short is dropped, but the remainder still starts beyond the gap.
            if (before.Length() >= minLen)
                pieces.push_back(before);
            work.SetStartPt(b - u);
        }
    }
    pieces.push_back(work);
    if (reversed)
    {
        // Both the order of the pieces and the direction of each are turned, so they follow one
        // another as the given line ran.
        auto const begin = pieces.begin() + static_cast<std::ptrdiff_t>(first);
        std::reverse(begin, pieces.end());
        for (auto piece = begin; piece != pieces.end(); ++piece)
            piece->Reverse();
    }
}

// Moves the start to maxEnd outside the crossing, along the line: a start at 0 with the crossing
// at 2 and a maximum of 0.3 moves to 1.7. A start already on the crossing has no direction to
// normalize and stays there.
void FillLineMaker::TrimStartForSideOverlap(LineEnt& line, IntersectionPoint const& point) const
{
    VectorEnt d = line.StartPt() - point.m_point;
    if (d.Length() > 0.0)
    {
        d.Normalize();
        d = d * m_maxEndOverlapDistance;
    }
    line.SetStartPt(point.m_point + d);
}

void FillLineMaker::TrimEndForSideOverlap(LineEnt& line, IntersectionPoint const& point) const
{
    VectorEnt d = line.EndPt() - point.m_point;
    if (d.Length() > 0.0)
    {
        d.Normalize();
        d = d * m_maxEndOverlapDistance;
    }
    line.SetEndPt(point.m_point + d);
}

ConstantOverlapFillLineMaker::ConstantOverlapFillLineMaker(
    bool useSideOverlapBoundary, ProfileList const& boundary, ProfileList const& surfaces,
    double overlapDistance, double maxOverlapDistance, double boundaryEndOverlapDistance, double beadWidth,
    double minFillLength, double chordTol, bool extraFillLineAtTop)
    : FillLineMaker(useSideOverlapBoundary, boundary, surfaces, overlapDistance, maxOverlapDistance,
                    boundaryEndOverlapDistance, beadWidth, minFillLength),
      m_chordTol(chordTol), m_extraFillLineAtTop(extraFillLineAtTop)
{
}

ConstantOverlapFillLineMaker::ConstantOverlapFillLineMaker(
    bool useSideOverlapBoundary, ProfileList const& boundary, ProfileList const& surfaces,
    double overlapDistance, double maxOverlapDistance, double boundaryEndOverlapDistance, double beadWidth,
    double minFillLength, double boundarySideOverlapDistance, double maxSideOverlapDistance,
    double maxEndOverlapDistance, double chordTol, bool extraFillLineAtTop)
    : FillLineMaker(useSideOverlapBoundary, boundary, surfaces, overlapDistance, maxOverlapDistance,
                    boundaryEndOverlapDistance, beadWidth, minFillLength, boundarySideOverlapDistance,
                    maxSideOverlapDistance, maxEndOverlapDistance),
      m_chordTol(chordTol), m_extraFillLineAtTop(extraFillLineAtTop)
{
}

// Keeps the scans 1.5 chord tolerances inside the extreme heights, so they do not graze the
// outline: heights 0 to 10 with a tolerance of 0.01 give 0.015 to 9.985. An area lower than three
// tolerances yields yMin above yMax, for which MakeLinesAtSpacing returns no lines.
void ConstantOverlapFillLineMaker::CalculateYLimits(double& yMin, double& yMax) const
{
    if (m_placementArea.Size() == 0)
    {
        yMin = yMax = 0.0;
        return;
    }
    ProfileList const& reference = m_useSideOverlapBoundary && m_sideOverlapBoundary.Size() > 0
                                       ? m_sideOverlapBoundary
                                       : m_placementArea;
    yMin = reference.YMin() + 1.5 * m_chordTol;
    yMax = reference.YMax() - 1.5 * m_chordTol;
}

std::vector<LineEnt> ConstantOverlapFillLineMaker::MakeLinesAtSpacing(double yStart, double yEnd,
                                                                      double xStart, double xEnd,
                                                                      double spacing) const
{
    std::vector<LineEnt> lines;
    // A step of nothing would never reach the end.
    if (yStart > yEnd || !(spacing > 0.0) || !std::isfinite(yEnd - yStart))
        return lines;
    // The margin keeps a last row that rounding pushed past the end: from 0 to 0.3 in steps of 0.1
    // the sum comes out slightly above 0.3, yet below the limit of 0.301.
    double const limit = yEnd + 0.01 * spacing;
    for (double y = yStart; y < limit || std::fabs(y - limit) < 1e-8; y += spacing)
    {
        lines.emplace_back(VectorEnt(xStart, y, 0.0), VectorEnt(xEnd, y, 0.0), MadeEntityColor,
                           MadeEntityLevel);
        // Rows so far out that the spacing is below a double's step there (a chord tolerance of 1e38 starts
        // them 1.5e38 away) would stand still: one row is all such a range holds.
        if (!(y + spacing > y))
            break;
    }
    return lines;
}

std::vector<FillLineEnt> ConstantOverlapFillLineMaker::MakeLines(double yStart, double yEnd, double spacing)
{
    double const w = m_beadWidth;
    std::vector<FillLineEnt> result;
    if (m_boundary.Size() == 0 || m_placementArea.Size() == 0)
        return result;
    // The scans start and end a bead beyond the boundary, so their own ends do not limit the
    // pieces found inside it.
    std::vector<LineEnt> const scans =
        MakeLinesAtSpacing(yStart, yEnd, m_boundary.XMin() - w, m_boundary.XMax() + w, spacing);
    // Every row's lines in one array, rows ending at rowEnds: no profile is made per line.
    std::vector<LineEnt> lines;
    std::vector<std::size_t> rowEnds;
    FillRowCrossings area(m_placementArea);
    std::vector<std::pair<double, double>> pieces;
    std::vector<std::pair<double, double>> merged;
    for (LineEnt const& scan : scans)
    {
        double const y = scan.StartPt().y;
        double const z = scan.StartPt().z;
        area.Pieces(y, std::min(scan.StartPt().x, scan.EndPt().x), std::max(scan.StartPt().x, scan.EndPt().x),
                    pieces);
        // Pieces closer than half a bead are one line.
        merged.clear();
        // With w = 0.5, pieces 0 to 3 and 3.2 to 5 become one line from 0 to 5, as the gap of 0.2
        // is below 0.25. A piece ending inside the previous one must not shorten it, hence the
        // test on the end.
        for (auto const& piece : pieces)
        {
            if (merged.empty() || piece.first - merged.back().second >= 0.5 * w)
                merged.push_back(piece);
            else if (piece.second - merged.back().second >= 1e-8)
                merged.back().second = piece.second;
        }
        // A scan that finds nothing takes no row number, so numbers run on across empty heights. A
        // row whose lines are all trimmed away below still takes one.
        if (merged.empty())
            continue;
        for (auto const& [from, to] : merged)
        {
            LineEnt const line(VectorEnt(from, y, z), VectorEnt(to, y, z), MadeEntityColor, MadeEntityLevel);
            if (m_hasSideOverlap)
                AppendSideOverlapPieces(LineEnt(line.StartPt(), line.EndPt(), 10, 1), line.Length() > 0.0,
                                        lines);
            else
                lines.push_back(line);
        }
        rowEnds.push_back(lines.size());
    }
    auto const rowStart = [&](std::size_t row) { return row == 0 ? std::size_t(0) : rowEnds[row - 1]; };
    if (!m_useSideOverlapBoundary && !rowEnds.empty() && rowStart(rowEnds.size() - 1) < lines.size() &&
        m_extraFillLineAtTop)
    {
        // Both bounds are fixed before the loop, since it appends to the same array it copies
        // from.
        std::size_t const from = rowStart(rowEnds.size() - 1), to = lines.size();
        double const yLast = lines[from].StartPt().y;
        double const top = m_boundary.YMax();
        // Adds a row if the last one, half a bead included, ends below the top of the boundary or
        // level with it. With w = 0.5, a last row at 9.6 and a top of 10, 9.85 is short of the
        // top, so the row is repeated one spacing higher with the same x ranges.
        if (yLast + 0.5 * w < top || std::fabs(yLast + 0.5 * w - top) <= 0.001 * w)
        {
            for (std::size_t i = from; i < to; ++i)
            {
                LineEnt extra(lines[i]);
                extra.Translate(VectorEnt(0.0, spacing, 0.0));
                lines.push_back(extra);
            }
            rowEnds.push_back(lines.size());
        }
    }
    result.reserve(lines.size());
    for (std::size_t row = 0; row < rowEnds.size(); ++row)
    {
        for (std::size_t i = rowStart(row); i < rowEnds[row]; ++i)
        {
            LineEnt const& line = lines[i];
            double const length = line.Length();
            // The tolerance keeps lines whose length equals the minimum except for rounding.
            if (length > m_minFillLength || std::fabs(length - m_minFillLength) < 1e-5)
            {
                result.emplace_back(line);
                result.back().SetRowNumber(static_cast<int32_t>(row) + 1);
            }
            else
                OutputDebugStringW(L"Filtered out a fill line that is too short.");
        }
    }
    // Runs after the numbering, so of two coinciding lines the one with the lower row number
    // stays.
    FillLineLinkingStrategy::RemoveDuplicateLines(result);
    return result;
}
