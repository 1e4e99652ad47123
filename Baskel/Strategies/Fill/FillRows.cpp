// The boundary flattening, the scan lines through region boundaries and the row-by-row filling of the
// scan-line fill.
#include "Baskel/Strategies/Fill/FillRegion.h"
#include "Baskel/Strategies/Fill/FillToolpath.h"

#include "Tivu/Intersector.h"
#include "Tivu/MadeEntities.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>

namespace
{
// A stretch of consecutive entities, first to last inclusive, that is to become one horizontal
// line at y.
struct Run
{
    int64_t first;
    int64_t last;
    double y;
};

// The first entity whose start has the smallest x becomes the first of a closed profile.
void ShiftStartToLeftmostEntity(Profile& profile)
{
    if (profile.Size() == 0)
        return;
    int64_t best = 0;
    // The strict comparison keeps the lowest index when several starts share the smallest x.
    for (int64_t i = 1; i < profile.Size(); ++i)
    {
        if (profile.Entities()[static_cast<std::size_t>(i)]->StartPt().x <
            profile.Entities()[static_cast<std::size_t>(best)]->StartPt().x)
            best = i;
    }
    profile.ShiftStart(best);
}

// Works in two passes: the first finds runs of entities that stay nearly level, the second
// replaces each run by one horizontal line. The search goes from the first entity to the last and
// does not wrap round, so a level stretch across the start of a closed profile is not seen as one
// run.
void ApplyFillToleranceToProfile(double tolerance, Profile& profile)
{
    auto& entities = profile.Entities();
    int64_t const n = profile.Size();
    std::vector<Run> runs;
    // The last entity cannot start a run, since nothing after it could join.
    for (int64_t i = 0; i < static_cast<int64_t>(entities.size()) - 1;)
    {
        auto const& e = entities[static_cast<std::size_t>(i)];
        double const dx = e->EndPt().x - e->StartPt().x;
        double const dy = e->EndPt().y - e->StartPt().y;
        if (e->Type() != EntType::Line ||
            !(std::fabs(dy) <= tolerance && std::fabs(dy) <= 4.0 * std::fabs(dx)))
        {
            ++i;
            continue;
        }
        double const y0 = e->StartPt().y;
        // The band is fixed round the start of the run, not round the previous entity, so a slow
        // climb cannot drift away from y0. With a tolerance of 0.02 and a start at y = 5, entities
        // join while their end points stay between 4.99 and 5.01.
        double const lo = y0 - tolerance / 2.0, hi = y0 + tolerance / 2.0;
        int64_t last = i;
        for (int64_t j = i + 1; j < static_cast<int64_t>(entities.size()); ++j)
        {
            double const y = entities[static_cast<std::size_t>(j)]->EndPt().y;
            if (y < lo || y > hi)
                break;
            last = j;
        }
        runs.push_back({i, last, y0});
        // Going on behind the run keeps runs from overlapping, which the replacement below relies
        // on.
        i = last + 1;
    }
    // Last run first: erasing entities moves those behind them, so the indices of the runs still
    // to come stay right.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
    {
        // A lone line is left as it is, even when it slopes slightly.
        if (it->first == it->last)
            continue;
        auto const& first = entities[static_cast<std::size_t>(it->first)];
        VectorEnt s = first->StartPt();
        VectorEnt e = entities[static_cast<std::size_t>(it->last)]->EndPt();
        s.y = it->y;
        e.y = it->y;
        first->SetStartPt(s);
        first->SetEndPt(e);
        // The neighbours are pulled to the new ends so that no gap opens at either side of the
        // flattened line.
        if (it->first > 0)
            entities[static_cast<std::size_t>(it->first - 1)]->SetEndPt(s);
        if (it->last < n - 1)
            entities[static_cast<std::size_t>(it->last + 1)]->SetStartPt(e);
        entities.erase(entities.begin() + static_cast<std::ptrdiff_t>(it->first) + 1,
                       entities.begin() + static_cast<std::ptrdiff_t>(it->last) + 1);
        // The entities were changed behind the profile's back, so anything it has cached from the
        // old ones must be dropped.
        profile.InvalidateCache();
    }
}

// Tests the ranges of one axis for contact, with 1e-8 to spare: 0 to 5 meets 5.000000005 to 9. The
// scan line has no height, so its y range is a single value and an outline that just reaches the
// row must still pass.
bool BoxesMeet(double loA, double hiA, double loB, double hiB)
{
    auto passes = [](double a, double b) { return a < b || std::fabs(a - b) < 1e-8; };
    return passes(loA, hiB) && passes(loB, hiA);
}
} // namespace

void FillToolpath::ApplyFillToleranceModifications(ProfileList& boundaries) const
{
    if (m_insideBoundaryPasses)
        return;
    for (auto const& profile : boundaries)
    {
        // The start is moved before flattening, because the flattening depends on which entity
        // comes first.
        ShiftStartToLeftmostEntity(*profile);
        ApplyFillToleranceToProfile(m_tolerance, *profile);
    }
}

// Meets the row with the line entities of each boundary, removes vertex hits that do not change
// inside to outside, then merges the crossings of all boundaries into one list along the row.
// MakeToolpathLine later takes neighbours in that list as the ends of possible fill lines, so its
// order and its freedom from duplicates matter.
void FillToolpath::IntersectYWithAllBoundaries(ProfileList const& boundaries, double xMin, double y, double z,
                                               double xMax, IntersectionPointList& crossings,
                                               bool ascending) const
{
    // The scan line reaches far past both limits, so that a crossing at xMin or xMax does not fall
    // on its end. It runs towards +x, which makes sorting by m_param2 the same as sorting by x.
    LineEnt const scan(VectorEnt(xMin - 100000.0, y, z), VectorEnt(xMax + 100000.0, y, z), MadeEntityColor,
                       MadeEntityLevel);
    for (auto const& profile : boundaries)
    {
        VectorEnt const lo = profile->MinPt(), hi = profile->MaxPt();
        if (!BoxesMeet(lo.x, hi.x, scan.XMin(), scan.XMax()) ||
            !BoxesMeet(lo.y, hi.y, scan.YMin(), scan.YMax()))
            continue;
        auto const& entities = profile->Entities();
        // Null entities are left out first, so that the neighbour lookups below can step by one
        // without meeting a null.
        std::vector<std::shared_ptr<ProfileEnt>> live;
        for (auto const& ent : entities)
        {
            if (ent)
                live.push_back(ent);
        }
        auto const count = static_cast<int64_t>(live.size());
        IntersectionPointList local;
        Intersector intersector(1e-5);
        for (int64_t k = 0; k < count; ++k)
        {
            auto const& ent = live[static_cast<std::size_t>(k)];
            if (ent->Type() != EntType::Line)
                continue;
            intersector.Intersect(*ent, scan, true);
            for (IntersectionPoint point : intersector.m_points)
            {
                if (IsRefusedIntersectionType(point.m_type))
                    continue;
                // The index into live, not into the profile's entities; the vertex tests use it to
                // find the neighbouring entities.
                point.m_index1 = k;
                local.Add(point, true);
            }
        }
        std::sort(local.begin(), local.end(),
                  [](IntersectionPoint const& a, IntersectionPoint const& b)
                  { return a.m_param2 < b.m_param2; });
        // Both lookups wrap round, so the profile is treated as closed.
        auto prevOf = [&](int64_t e) { return e == 0 ? count - 1 : e - 1; };
        auto nextOf = [&](int64_t e) { return e == count - 1 ? 0 : e + 1; };
        auto horizontal = [](ProfileEnt const& ent)
        { return std::fabs(ent.EndPt().y - ent.StartPt().y) < 1e-8; };
        for (int64_t j = 0; j < local.size();)
        {
            IntersectionPoint const& point = local[j];
            int64_t const e = point.m_index1;
            ProfileEnt const& ent = *live[static_cast<std::size_t>(e)];
            bool const atEnd = std::fabs(point.m_param1 - 1.0) < 1e-8;
            bool const atStart = std::fabs(point.m_param1) < 1e-8;
            if (atEnd)
            {
                double const a = ent.StartPt().y;
                double const b = live[static_cast<std::size_t>(nextOf(e))]->EndPt().y;
                // Both neighbours of the vertex lie on the same side, so the row touches a peak or
                // valley without entering. For lines (0, 0) to (5, 5) to (10, 0) and y = 5, both
                // hits at x = 5 go: one by this test, the other by the start test below. A
                // neighbour lying on the row itself fails the strict comparisons and the crossing
                // stays.
                if ((a < y && b < y) || (a > y && b > y))
                {
                    local.Delete(j);
                    continue;
                }
            }
            else if (atStart)
            {
                double const a = ent.EndPt().y;
                double const b = live[static_cast<std::size_t>(prevOf(e))]->StartPt().y;
                if ((a < y && b < y) || (a > y && b > y))
                {
                    local.Delete(j);
                    continue;
                }
            }
            // Two entities that share a vertex can both report it. Next to a horizontal entity the
            // double is removed here; other doubles are left to the 1e-5 merge after all
            // boundaries are collected. After each deletion j stays put, because the next crossing
            // has moved into its place.
            if (j + 1 < local.size() && local[j].m_point.Distance(local[j + 1].m_point) < 1e-8)
            {
                if (atEnd && (horizontal(ent) || horizontal(*live[static_cast<std::size_t>(nextOf(e))])))
                {
                    local.Delete(j);
                    continue;
                }
                if (atStart && (horizontal(ent) || horizontal(*live[static_cast<std::size_t>(prevOf(e))])))
                {
                    local.Delete(j);
                    continue;
                }
            }
            ++j;
        }
        crossings.Append(local, true);
    }
    // Each boundary was sorted by itself; crossings of holes must now be placed between those of
    // the outer boundary.
    std::sort(crossings.begin(), crossings.end(),
              [](IntersectionPoint const& a, IntersectionPoint const& b) { return a.m_param2 < b.m_param2; });
    // Of points closer than 1e-5 the first is kept, also when they come from different boundaries,
    // so neighbours in the list are far enough apart to make a line.
    for (int64_t j = 1; j < crossings.size();)
    {
        if (crossings[j].m_point.Distance(crossings[j - 1].m_point) < 1e-5)
            crossings.Delete(j);
        else
            ++j;
    }
    if (!ascending)
        std::reverse(crossings.begin(), crossings.end());
}

// Makes the line from crossing i - 1 to crossing i and fits it between xMin and xMax. It returns
// null when there is no such pair or the two points coincide; in the second case it also deletes
// crossing i from the caller's list.
std::shared_ptr<LineEnt> FillToolpath::MakeToolpathLine(IntersectionPointList& crossings, int i, double xMax,
                                                        double xMin) const
{
    if (i <= 0 || i >= crossings.size())
        return nullptr;
    VectorEnt const a = crossings[i - 1].m_point;
    VectorEnt const b = crossings[i].m_point;
    if (a.Distance(b) < 1e-5)
    {
        crossings.Delete(i);
        return nullptr;
    }
    auto line = std::make_shared<LineEnt>(a, b, MadeEntityColor, MadeEntityLevel);
    double const minLength = m_fillParams.MinFillLength();
    bool const isShort = line->Length() <= minLength;
    // A line no longer than the minimum grows equally about its middle: with a minimum of 2, a
    // line from x = 4 to 5 becomes 3.5 to 5.5. The distance check above ensures that there is a
    // direction to normalise. With inside boundary passes it keeps its length, and
    // MakeToolpathLinesAtY drops it.
    if (isShort && !m_insideBoundaryPasses)
    {
        VectorEnt const mid = line->PointAtParameter(0.5);
        VectorEnt d = line->EndPt() - line->StartPt();
        d.Normalize();
        line->Set(mid - d * (minLength / 2.0), mid + d * (minLength / 2.0));
    }
    auto shift = [&](double dx, bool both, bool start)
    {
        VectorEnt const move(dx, 0.0, 0.0);
        if (both)
            line->Set(line->StartPt() + move, line->EndPt() + move);
        else if (start)
            line->SetStartPt(line->StartPt() + move);
        else
            line->SetEndPt(line->EndPt() + move);
    };
    // A line past a limit is first moved as a whole, which keeps its length: with limits 0 and 10,
    // a line from 8.5 to 10.5 becomes 8 to 10. If it would then pass the other limit, only the
    // offending end is moved, and a short line is left alone so as not to lose its minimum length.
    // Moving one end needs a line that runs towards +x, as ascending crossings give.
    if (line->XMax() > xMax)
    {
        double const d = line->XMax() - xMax;
        if (line->XMin() - d >= xMin)
            shift(-d, true, false);
        else if (!isShort)
            shift(-d, false, false);
    }
    else if (line->XMin() < xMin)
    {
        double const d = xMin - line->XMin();
        if (line->XMax() + d <= xMax)
            shift(d, true, false);
        else if (!isShort)
            shift(d, false, true);
    }
    return line;
}

// Tries the stretch between every two neighbouring crossings and keeps those whose middle lies in
// the material. The first boundary must be the outer one and the rest holes. With an outer
// boundary from x = 0 to 10 and a hole from 4 to 6, the middles are 2, 5 and 8; 5 lies in the
// hole, so the row gets two lines.
std::shared_ptr<Profile> FillToolpath::MakeToolpathLinesAtY(ProfileList const& boundaries, double xMin,
                                                            double xMax, double y, double, double, double z,
                                                            bool ascending) const
{
    IntersectionPointList crossings;
    IntersectYWithAllBoundaries(boundaries, xMin, y, z, xMax, crossings, ascending);
    auto row = std::make_shared<Profile>();
    double const minLength = m_fillParams.MinFillLength();
    for (int i = 1; i < crossings.size(); ++i)
    {
        std::shared_ptr<LineEnt> line = MakeToolpathLine(crossings, i, xMax, xMin);
        if (!line)
            continue;
        VectorEnt const m = line->PointAtParameter(0.5);
        // Without boundaries nothing belongs, so the row stays empty.
        bool belongs = boundaries.Size() > 0;
        for (int64_t k = 0; k < boundaries.Size() && belongs; ++k)
        {
            bool onBoundary = false;
            bool const inside = boundaries[k]->EncompassesPoint(m, true, onBoundary, 5e-9);
            belongs = k == 0 ? inside : !inside;
        }
        if (!belongs)
            continue;
        if (m_insideBoundaryPasses)
        {
            // Inside boundary passes, a line must be longer than the minimum; one of exactly that
            // length is dropped too.
            if (!(line->Length() > minLength))
                continue;
        }
        else if (line->Length() < minLength)
        {
            // Moving one end to a limit can have left the line below the minimum, so it is
            // lengthened about its middle once more.
            VectorEnt d = line->EndPt() - line->StartPt();
            d.Normalize();
            line->Set(m - d * (minLength / 2.0), m + d * (minLength / 2.0));
        }
        row->Add(static_cast<ProfileEnt const&>(*line));
    }
    return row;
}

// Builds one region from the surface, fills it with rows, then clears up rows that lie too close
// together. Overlaps are first collected, then combined, and only then are emptied rows removed.
ProfileList FillToolpath::MakeFillRows(Surface const& surface)
{
    ProfileList rows;
    std::vector<FillRegion> regions;
    FillRegion region;
    // The outer profile has to go in first, because MakeToolpathLinesAtY takes profile 0 as the
    // outer boundary and all later ones as holes.
    region.Add(surface.m_outerProfile);
    for (Profile const& inner : surface.m_innerProfiles)
        region.Add(inner);
    regions.push_back(region);
    for (FillRegion const& r : regions)
    {
        if (r.m_kind == FillRegion::invalidKind)
            rows.Append(MakeFillRowsInInvalidRegion(r));
        else
            rows.Append(MakeFillRowsForValidRegion(r));
    }
    std::vector<OverlappingLines> overlaps;
    if (CheckForOverlappingLines(rows, overlaps))
    {
        // The overlaps name rows by index, so no row may be removed until every pair has been
        // combined.
        for (OverlappingLines const& o : overlaps)
            CombineCoincidentFillLines(rows.GetAt(o.firstRow), rows.GetAt(o.secondRow));
        // Going backwards keeps the indices of the rows still to be checked valid.
        for (int64_t i = rows.Size(); i-- > 0;)
        {
            if (rows[i]->Size() == 0)
                rows.Remove(rows[i]);
        }
    }
    return rows;
}

// Chooses the row spacing, then steps upwards from half a bead above the lowest point to half a
// bead below the highest. Rows run along x at the z of the first profile's start point.
ProfileList FillToolpath::MakeFillRowsForValidRegion(FillRegion const& region)
{
    ProfileList rows;
    if (region.Size() == 0)
        return rows;
    double const w = m_fillParams.BeadWidth();
    double const xMin = region.XMin(), xMax = region.XMax();
    double yMin = region.YMin(), yMax = region.YMax();
    double const range = yMax - yMin;
    double spacing = 0.0, nominal = 0.0, minimum = 0.0;
    bool const sparse = m_fillParams.Style() == FillStyle::SparseZZ;
    if (sparse)
    {
        spacing = nominal = m_fillParams.GetSparseFillSpacing();
        minimum = w;
        if (m_insideBoundaryPasses)
        {
            yMin += nominal;
            yMax -= nominal;
        }
    }
    else
    {
        // With a bead width of 0.5, an overlap ratio of 0.1 and a maximum of 0.2, the nominal
        // spacing is 0.45 and the minimum 0.4.
        spacing = nominal = w * (1.0 - m_fillParams.OverlapRatio());
        minimum = w * (1.0 - m_fillParams.MaxOverlapRatio());
    }
    if (range <= nominal)
        return FillNarrowRegion();
    // LocalConstOvlp keeps the nominal spacing. For other styles the spacing is open to adjustment
    // only when the maximum overlap is above the wanted one, that is, when rows may move closer
    // together.
    if (m_fillParams.Style() == FillStyle::LocalConstOvlp)
        spacing = w * (1.0 - m_fillParams.OverlapRatio());
    else if (w * m_fillParams.OverlapRatio() < w * m_fillParams.MaxOverlapRatio() && nominal > 0.0)
        DetermineOptimalStepover(range, nominal, minimum, spacing);
    // Written as a negation so that a NaN spacing also ends here, not only zero or a negative one.
    if (!(spacing > 0.0))
        return rows;
    double const z = region[0]->StartPt().z;
    // The centre lines keep half a bead from the limits, so the bead edges just reach them: y from
    // 0 to 10 with a bead width of 0.5 gives rows from 0.25 to 9.75.
    double const first = yMin + w / 2.0, last = yMax - w / 2.0;
    for (double y = first; y <= last;)
    {
        // A row without lines is not added, so an index in rows does not tell how many spacings a
        // row lies above the first.
        std::shared_ptr<Profile> row = MakeToolpathLinesAtY(region, xMin, xMax, y, first, last, z, true);
        if (row->Size() > 0)
            rows.Add(row);
        else
        {
            wchar_t text[128];
            std::swprintf(text, 128, L"MakeFillLines, tpLines size was 0 for z =%.6f .\n", z);
            OutputDebugStringW(text);
        }
        // Rows so far out that the spacing is below a double's step there would stand still.
        if (!(y + spacing > y))
            break;
        y += spacing;
        // Repeated addition gathers rounding errors; without this snap, a y of 9.7500000001
        // against a last of 9.75 would lose the top row.
        if (std::fabs(y - last) < 1e-8)
            y = last;
        else if (std::fabs(spacing) < 1e-8)
            y = last + 1.0;
    }
    return rows;
}

ProfileList FillToolpath::MakeFillRowsInInvalidRegion(FillRegion const&)
{
    return ProfileList();
}

ProfileList FillToolpath::FillNarrowRegion()
{
    return ProfileList();
}

// Compares every line with the later lines of its own row and with those of all later rows, and
// records the row and line indices of each pair that lies too close in y and overlaps in x. One
// pair of rows can therefore appear several times.
bool FillToolpath::CheckForOverlappingLines(ProfileList& rows, std::vector<OverlappingLines>& overlaps) const
{
    double const minimum = m_fillParams.BeadWidth() * (1.0 - m_fillParams.MaxOverlapRatio());
    for (int64_t i = 0; i < rows.Size(); ++i)
    {
        auto const& rowI = rows[i]->Entities();
        for (int64_t j = i; j < rows.Size(); ++j)
        {
            auto const& rowJ = rows[j]->Entities();
            for (std::size_t a = 0; a < rowI.size(); ++a)
            {
                // Within one row the inner loop starts behind a, so no line is compared with
                // itself and each pair is seen once.
                for (std::size_t b = (j == i ? a + 1 : 0); b < rowJ.size(); ++b)
                {
                    ProfileEnt const& A = *rowI[a];
                    ProfileEnt const& B = *rowJ[b];
                    double const dy = std::fabs(A.StartPt().y - B.StartPt().y);
                    // With a bead width of 0.5 and a maximum overlap ratio of 0.2 the minimum is
                    // 0.4: rows 0.45 apart are passed over, rows 0.3 apart go on to the x test.
                    if (dy > minimum)
                        continue;
                    double const lo = std::min(A.StartPt().x, A.EndPt().x);
                    double const hi = std::max(A.StartPt().x, A.EndPt().x);
                    // Strict comparisons, so lines that only touch end to end do not overlap. The
                    // middle is tested as well because equal lines have no end strictly inside
                    // each other: two lines from 0 to 10 are found through x = 5.
                    auto inside = [&](double x) { return x > lo && x < hi; };
                    double const mid = 0.5 * (B.StartPt().x + B.EndPt().x);
                    if (inside(B.StartPt().x) || inside(B.EndPt().x) || inside(mid))
                        overlaps.emplace_back(static_cast<int32_t>(i), static_cast<int32_t>(j),
                                              static_cast<int32_t>(a), static_cast<int32_t>(b));
                }
            }
        }
    }
    return !overlaps.empty();
}

// Lets each line of the first row take over the lines of the second row whose x range meets its
// own, removing them there. It does not compare y, so the rows must already be known to lie close
// together. The second row can end up empty, and MakeFillRows then removes it.
void FillToolpath::CombineCoincidentFillLines(std::shared_ptr<Profile> first,
                                              std::shared_ptr<Profile> second) const
{
    // An overlap within a single row arrives as the same profile twice. It must stop here, or a
    // line would meet itself and be removed from the list being walked.
    if (!first || !second || first == second)
        return;
    for (auto const& e1 : first->Entities())
    {
        // k moves on only past lines that stay; after a removal the next line has taken the same
        // index.
        for (int64_t k = 0; k < second->Size();)
        {
            auto const e2 = second->Entities()[static_cast<std::size_t>(k)];
            if (e1->Type() != EntType::Line || e2->Type() != EntType::Line || e1->XMin() > e2->XMax() ||
                e2->XMin() > e1->XMax())
            {
                ++k;
                continue;
            }
            double const from = std::max(e1->XMin(), e2->XMin());
            double const to = std::min(e1->XMax(), e2->XMax());
            bool const ranLeft = e1->EndPt().x < e1->StartPt().x;
            double const y = e1->YMin(), z = e1->ZMin();
            e1->SetStartPt(VectorEnt(to, y, z));
            e1->SetEndPt(VectorEnt(from, y, z));
            if (ranLeft)
                e1->Reverse();
            auto const& entities = second->Entities();
            auto const at = std::find(entities.begin(), entities.end(), e2);
            second->Remove(static_cast<int64_t>(at - entities.begin()));
        }
        first->InvalidateCache();
    }
}

void FillToolpath::FlagOverlappingMoves(std::vector<std::shared_ptr<Profile>>&) const {}

// With OneWay every line becomes a pass of its own, in the order of the rows and of the lines in
// them: rows with two lines and one line give three passes.
std::vector<std::shared_ptr<Profile>> FillToolpath::ApplyFillStrategy(ProfileList rows) const
{
    std::vector<std::shared_ptr<Profile>> passes;
    double minSpacing = 0.0, maxSpacing = 0.0;
    GetMinMaxSpacings(rows, minSpacing, maxSpacing);
    if (m_fillParams.Style() != FillStyle::OneWay)
        return passes;
    for (auto const& row : rows)
    {
        for (auto const& ent : row->Entities())
        {
            auto pass = std::make_shared<Profile>();
            pass->Add(ent);
            passes.push_back(pass);
        }
    }
    return passes;
}
