#include "Baskel/Strategies/Fill/FillLineLinkingStrategy.h"

#include "Baskel/Strategies/Fill/FillBridgingStrategy.h"
#include "Baskel/Strategies/Fill/FillLineOrderings.h"
#include "Tivu/MadeEntities.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace
{
bool CornersCoincide(ProfileEnt const& a, ProfileEnt const& b, double tolSq)
{
    return a.MinPt().DistanceSquared(b.MinPt()) < tolSq && a.MaxPt().DistanceSquared(b.MaxPt()) < tolSq;
}

bool CloseWithin(VectorEnt const& a, VectorEnt const& b, double tol)
{
    double const d = a.Distance(b);
    return d < tol || std::fabs(d - tol) < 1e-8;
}

FillLineEnt Stretch(VectorEnt const& from, VectorEnt const& to, bool overlapping, FillLineEnt const& source)
{
    FillLineEnt stretch(LineEnt(from, to, MadeEntityColor, MadeEntityLevel));
    stretch.SetOverlapping(overlapping);
    stretch.SetRowNumber(source.RowNumber());
    stretch.SetController(source.Controller());
    return stretch;
}

// The overlap splitting's working list, kept per thread so that splitting a line allocates only its
// stretches.
std::vector<std::pair<double, double>>& SplitOverlapRanges()
{
    thread_local std::vector<std::pair<double, double>> ranges;
    return ranges;
}

// The overlap splitting of one line, its stretches appended to result in the line's direction;
// eachPrevious(visit) hands every laid line that may lie beside it to visit, in the order they were laid
// (anyLaid: whether any line was laid at all).
template <typename EachPrevious>
void SplitByOverlapInto(Profile& result, FillLineEnt const& line, bool anyLaid,
                        EachPrevious const& eachPrevious, double beadWidth)
{
    if (!anyLaid)
    {
        result.Add(std::shared_ptr<ProfileEnt>(std::make_shared<FillLineEnt>(line)));
        return;
    }
    std::size_t const first = result.Entities().size();
    FillLineEnt work(line);
    bool const forward = line.EndPt().x > line.StartPt().x;
    if (!forward)
        work.Set(line.EndPt(), line.StartPt());
    double const xlo = std::min(work.StartPt().x, work.EndPt().x);
    double const xhi = std::max(work.StartPt().x, work.EndPt().x);
    double const y0 = std::min(work.StartPt().y, work.EndPt().y);
    double const z0 = std::min(work.StartPt().z, work.EndPt().z);

    // The overlapping stretches as x ranges on the line's row: every stretch carries the line's row and
    // controller, so only its ends differ.
    std::vector<std::pair<double, double>>& overlaps = SplitOverlapRanges();
    overlaps.clear();
    auto const coincide = [](std::pair<double, double> const& a, std::pair<double, double> const& b)
    {
        double const lo = a.first - b.first, hi = a.second - b.second;
        return lo * lo < 1e-10 && hi * hi < 1e-10;
    };
    // A line more than a bead away in y that cannot share the line's corners is passed over at once: only
    // the lines of the neighbouring rows take the comparisons below.
    double const lineYLo = line.MinPt().y - 2e-5, lineYHi = line.MaxPt().y + 2e-5;
    double const workY = work.StartPt().y;
    eachPrevious(
        [&](FillLineEnt const& previous)
        {
            double const previousY = previous.StartPt().y;
            if (!(std::fabs(workY - previousY) < beadWidth) && (previousY < lineYLo || previousY > lineYHi))
                return;
            if (CornersCoincide(previous, line, 1e-10))
            {
                OutputDebugStringW(
                    L"Warning: comparing a fill line to identical line during splitting of fill "
                    L"line by overlap.\n");
                return;
            }
            double const dy = std::fabs(work.StartPt().y - previous.StartPt().y);
            if (!(dy >= 1e-5 && dy < beadWidth))
                return;
            double const pLo = previous.XMin(), pHi = previous.XMax();
            if (!(xlo < pHi && pLo < xhi))
                return;
            std::pair<double, double> const stretch(std::max(xlo, pLo), std::min(xhi, pHi));
            if (std::none_of(overlaps.begin(), overlaps.end(),
                             [&](auto const& o) { return coincide(o, stretch); }))
                overlaps.push_back(stretch);
        });
    std::sort(overlaps.begin(), overlaps.end(),
              [](auto const& a, auto const& b) { return a.first < b.first; });

    auto add = [&](double from, double to, bool overlapping)
    {
        result.Add(std::shared_ptr<ProfileEnt>(std::make_shared<FillLineEnt>(
            Stretch(VectorEnt(from, y0, z0), VectorEnt(to, y0, z0), overlapping, line))));
    };
    if (overlaps.empty())
    {
        work.SetOverlapping(false);
        result.Add(std::shared_ptr<ProfileEnt>(std::make_shared<FillLineEnt>(work)));
    }
    else
    {
        if (overlaps.front().first - xlo >= 0.001)
            add(xlo, overlaps.front().first, false);
        std::size_t i = 0;
        while (i + 1 < overlaps.size())
        {
            auto& a = overlaps[i];
            auto const& b = overlaps[i + 1];
            if (a.second < b.first)
            {
                add(a.first, a.second, true);
                add(a.second, b.first, false);
                ++i;
                continue;
            }
            a.second = std::max(a.second, b.second);
            overlaps.erase(overlaps.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
        auto const& last = overlaps.back();
        add(last.first, last.second, true);
        if (xhi - last.second >= 0.001)
            add(last.second, xhi, false);
    }
    if (!forward)
    {
        // The stretches are this call's own: reversing them changes no other profile's entities.
        auto& entities = result.Entities();
        auto const begin = entities.begin() + static_cast<std::ptrdiff_t>(first);
        std::reverse(begin, entities.end());
        for (auto it = begin; it != entities.end(); ++it)
            (*it)->Reverse();
        result.InvalidateCache();
    }
}

template <typename EachPrevious>
Profile SplitByOverlap(FillLineEnt const& line, bool anyLaid, EachPrevious const& eachPrevious,
                       double beadWidth)
{
    Profile result;
    SplitByOverlapInto(result, line, anyLaid, eachPrevious, beadWidth);
    return result;
}

// The positions of the laid lines near the line being split, kept per thread.
std::vector<uint32_t>& SplitNearLines()
{
    thread_local std::vector<uint32_t> near;
    return near;
}

// The overlap splitting of one line against the laid lines near it, its stretches appended to result.
void AppendSplitFillLine(Profile& result, FillLineEnt const& line, LaidFillLines const& laid,
                         double beadWidth)
{
    // Every line the splitting compares starts within a bead of the line's start in y or within the line's
    // own extent in y: the window is wider on both sides, and the comparisons decide as before.
    std::vector<uint32_t>& near = SplitNearLines();
    double const reach = 2.0 * std::fabs(beadWidth) + 1e-4;
    double const y0 = std::min(line.StartPt().y, line.EndPt().y),
                 y1 = std::max(line.StartPt().y, line.EndPt().y);
    laid.Near(y0 - reach, y1 + reach, near);
    SplitByOverlapInto(
        result, line, !laid.Lines().empty(),
        [&](auto const& visit)
        {
            for (uint32_t const i : near)
                visit(laid.Lines()[i]);
        },
        beadWidth);
}

std::vector<Profile>& LinkingProfiles()
{
    thread_local std::vector<Profile> profiles;
    return profiles;
}

std::shared_ptr<Profile> Holding(FillLineEnt const& line)
{
    auto profile = std::make_shared<Profile>();
    profile->Add(std::shared_ptr<ProfileEnt>(std::make_shared<FillLineEnt>(line)));
    return profile;
}

// A path is kept only when no path of the list already runs between the same two points.
void AddPath(ProfileList& paths, std::shared_ptr<Profile> const& path)
{
    for (auto const& known : paths)
    {
        if (SameEndPoints(known, path))
            return;
    }
    paths.Add(path);
}

void NumberFillLines(Profile& profile, int64_t passNumber)
{
    for (auto const& ent : profile.Entities())
    {
        if (auto* fill = FillEntityAs<FillLineEnt>(ent.get()))
            fill->SetPassNumber(passNumber);
    }
}
} // namespace

ProfileList FillLineLinkingStrategy::Singles(std::vector<FillLineEnt> const& lines)
{
    ProfileList singles;
    for (FillLineEnt const& line : lines)
    {
        auto profile = std::make_shared<Profile>();
        profile->Add(line.Clone());
        singles.Add(profile);
    }
    return singles;
}

FillLineEnt FillLineLinkingStrategy::DepositedLine(Profile const& profile)
{
    FillLineEnt line(LineEnt(profile.StartPt(), profile.EndPt(), MadeEntityColor, MadeEntityLevel));
    FillLineEnt const* const first =
        profile.Size() > 0 ? FillEntityAs<FillLineEnt>(profile.Entities().front().get()) : nullptr;
    if (first)
    {
        line.SetRowNumber(first->RowNumber());
        line.SetController(first->Controller());
    }
    return line;
}

void FillLineLinkingStrategy::RemoveDuplicateLines(std::vector<FillLineEnt>& lines)
{
    // A line goes when an earlier one has both ends within 1e-5 of its own. Such lines start within that
    // much of each other in y, so a line is matched only against its neighbours in start y, not all lines.
    std::vector<std::size_t> order(lines.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto const startY = [&](std::size_t i) { return lines[i].StartPt().y; };
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return startY(a) < startY(b); });
    double const reach = 1e-5 + 1e-8;
    std::vector<char> repeated(lines.size(), 0);
    auto const twins = [&](std::size_t i, std::size_t j)
    {
        return j < i && CloseWithin(lines[i].StartPt(), lines[j].StartPt(), 1e-5) &&
               CloseWithin(lines[i].EndPt(), lines[j].EndPt(), 1e-5);
    };
    for (std::size_t k = 0; k < order.size(); ++k)
    {
        std::size_t const i = order[k];
        for (std::size_t m = k; m-- > 0 && !repeated[i] && startY(i) - startY(order[m]) <= reach;)
            repeated[i] = twins(i, order[m]);
        for (std::size_t m = k + 1; m < order.size() && !repeated[i] && startY(order[m]) - startY(i) <= reach;
             ++m)
            repeated[i] = twins(i, order[m]);
    }
    // Kept lines move up by assignment, as erasing moved them.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (repeated[i])
            continue;
        if (kept != i)
            lines[kept] = lines[i];
        ++kept;
    }
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(kept), lines.end());
}

Profile FillLineLinkingStrategy::SplitFillLineByOverlap(FillLineEnt const& line,
                                                        std::vector<FillLineEnt> const& previousLines,
                                                        double beadWidth) const
{
    return SplitByOverlap(
        line, !previousLines.empty(),
        [&](auto const& visit)
        {
            for (FillLineEnt const& previous : previousLines)
                visit(previous);
        },
        beadWidth);
}

Profile FillLineLinkingStrategy::SplitFillLineByOverlap(FillLineEnt const& line, LaidFillLines const& laid,
                                                        double beadWidth) const
{
    Profile result;
    AppendSplitFillLine(result, line, laid, beadWidth);
    return result;
}

namespace
{
// One fill line split as the strategy splits it against laid lines of either kind, appended to result.
void AppendSplitFillLine(Profile& result, FillLineLinkingStrategy const& strategy, FillLineEnt const& line,
                         std::vector<FillLineEnt> const& previousLines, double beadWidth)
{
    result.Append(strategy.SplitFillLineByOverlap(line, previousLines, beadWidth));
}

void AppendSplitFillLine(Profile& result, FillLineLinkingStrategy const&, FillLineEnt const& line,
                         LaidFillLines const& laid, double beadWidth)
{
    AppendSplitFillLine(result, line, laid, beadWidth);
}
} // namespace

// Every fill line of the pass split against the laid lines, appended to result; other entities carried over
// as they are.
template <typename Laid>
void SplitEveryFillLineInto(Profile& result, FillLineLinkingStrategy const& strategy, Profile const& pass,
                            Laid const& laid, double beadWidth)
{
    for (auto const& ent : pass.Entities())
    {
        FillLineEnt const* const fill = FillEntityAs<FillLineEnt>(ent.get());
        if (!fill)
        {
            result.Add(ent);
            continue;
        }
        AppendSplitFillLine(result, strategy, *fill, laid, beadWidth);
    }
}

template <typename Laid>
Profile SplitEveryFillLine(FillLineLinkingStrategy const& strategy, Profile const& pass, Laid const& laid,
                           double beadWidth)
{
    Profile result;
    SplitEveryFillLineInto(result, strategy, pass, laid, beadWidth);
    return result;
}

Profile FillLineLinkingStrategy::SplitPassByOverlap(Profile const& pass,
                                                    std::vector<FillLineEnt> const& previousLines,
                                                    double beadWidth) const
{
    return SplitEveryFillLine(*this, pass, previousLines, beadWidth);
}

Profile FillLineLinkingStrategy::SplitPassByOverlap(Profile const& pass, LaidFillLines const& laid,
                                                    double beadWidth) const
{
    return SplitEveryFillLine(*this, pass, laid, beadWidth);
}

void LaidFillLines::Reserve(std::size_t lines)
{
    m_lines.reserve(lines);
    m_byY.reserve(lines);
}

void LaidFillLines::Add(FillLineEnt line)
{
    double const y = line.StartPt().y;
    auto const i = static_cast<uint32_t>(m_lines.size());
    if (std::isnan(y))
        m_unordered.push_back(i);
    else
    {
        std::pair<double, uint32_t> const key(y, i);
        m_byY.insert(std::upper_bound(m_byY.begin(), m_byY.end(), key), key);
    }
    m_lines.push_back(std::move(line));
}

void LaidFillLines::Near(double lo, double hi, std::vector<uint32_t>& out) const
{
    out.clear();
    // A window that is not a number reaches every line, as does a line whose start is not a number.
    if (std::isnan(lo) || std::isnan(hi))
    {
        for (uint32_t i = 0; i < m_lines.size(); ++i)
            out.push_back(i);
        return;
    }
    auto it = std::lower_bound(m_byY.begin(), m_byY.end(), lo,
                               [](std::pair<double, uint32_t> const& e, double y) { return e.first < y; });
    for (; it != m_byY.end() && !(it->first > hi); ++it)
        out.push_back(it->second);
    out.insert(out.end(), m_unordered.begin(), m_unordered.end());
    std::sort(out.begin(), out.end());
}

ProfileList OneWayLinkingStrategy::LinkFillLines(std::vector<FillLineEnt> const& lines)
{
    std::vector<FillLineEnt> copies(lines);
    for (FillLineEnt& line : copies)
    {
        if (line.EndPt().x < line.StartPt().x)
            line.Reverse();
    }
    return MakeOneWayPasses(OrderFillLines(copies));
}

ProfileList OneWayLinkingStrategy::MakeOneWayPasses(std::vector<FillLineEnt> const& orderedLines)
{
    ProfileList result;
    LaidFillLines deposited;
    deposited.Reserve(orderedLines.size());
    for (FillLineEnt const& line : orderedLines)
    {
        Profile const pass = SplitFillLineByOverlap(line, deposited, m_beadWidth);
        deposited.Add(line);
        result.Add(pass);
    }
    return result;
}

std::vector<FillLineEnt> AscendingOneWayStrategy::OrderFillLines(std::vector<FillLineEnt> const& lines) const
{
    std::vector<FillLineEnt> ordered(lines);
    std::sort(ordered.begin(), ordered.end(),
              [](FillLineEnt const& a, FillLineEnt const& b) { return AscendingOneWayOrder(a, b); });
    return ordered;
}

std::vector<FillLineEnt> AscendingZigZagStrategy::OrderFillLines(std::vector<FillLineEnt> const& lines) const
{
    std::map<double, std::vector<FillLineEnt>> rows;
    for (FillLineEnt const& line : lines)
        rows[line.YMin()].push_back(line);
    std::vector<FillLineEnt> ordered;
    ordered.reserve(lines.size());
    bool forward = true;
    for (auto& [y, row] : rows)
    {
        if (forward)
            std::sort(row.begin(), row.end(),
                      [](FillLineEnt const& a, FillLineEnt const& b) { return AscendingXMinOrder(a, b); });
        else
            std::sort(row.begin(), row.end(),
                      [](FillLineEnt const& a, FillLineEnt const& b) { return DescendingXMaxOrder(a, b); });
        for (FillLineEnt& line : row)
        {
            bool const runsRight = line.EndPt().x > line.StartPt().x;
            bool const runsLeft = line.EndPt().x < line.StartPt().x;
            if ((forward && runsLeft) || (!forward && runsRight))
                line.Reverse();
            ordered.push_back(line);
        }
        forward = !forward;
    }
    return ordered;
}

ProfileList AscendingZigZagStrategy::LinkFillLines(std::vector<FillLineEnt> const& lines)
{
    if (lines.size() < 2)
        return Singles(lines);
    std::vector<FillLineEnt> const ordered = OrderFillLines(lines);
    if (!m_bridgingStrategy)
        return Singles(ordered);

    double const w = m_beadWidth;
    ProfileList passes;
    auto pass = std::make_shared<Profile>();
    LaidFillLines deposited;
    deposited.Reserve(ordered.size());
    auto closePass = [&]
    {
        if (pass->Size() > 0)
            passes.Add(pass);
        pass = std::make_shared<Profile>();
    };
    std::shared_ptr<Profile> prev = Holding(ordered.front());
    for (std::size_t i = 1; i < ordered.size(); ++i)
    {
        std::shared_ptr<Profile> cur = Holding(ordered[i]);
        if (prev->YMin() == cur->YMin())
        {
            pass->AppendConnected(SplitPassByOverlap(*prev, deposited, w));
            closePass();
        }
        else
        {
            std::shared_ptr<Profile> bridge =
                m_bridgingStrategy->CreateTestBridge(*prev, *cur, *pass, passes);
            if (bridge)
                m_bridgingStrategy->AdjustFillLines(*prev, bridge, *cur);
            pass->AppendConnected(SplitPassByOverlap(*prev, deposited, w));
            if (!bridge || bridge->Size() == 0)
                closePass();
            else
                pass->AppendConnected(*bridge);
        }
        deposited.Add(DepositedLine(*prev));
        prev = cur;
    }
    pass->AppendConnected(SplitPassByOverlap(*prev, deposited, w));
    closePass();
    return passes;
}

LocalizedZigZagStrategy::LocalizedZigZagStrategy(bool toolpathFlag, FillBridgingStrategy* bridgingStrategy,
                                                 double minBridgeClearance, double beadWidth)
    : ZigZagLinkingStrategy(beadWidth, bridgingStrategy), m_minBridgeClearance(minBridgeClearance),
      m_toolpathFlag(toolpathFlag), m_linkBridgingStrategy(bridgingStrategy)
{
}

std::vector<FillLineEnt> LocalizedZigZagStrategy::OrderFillLines(std::vector<FillLineEnt> const& lines) const
{
    return lines;
}

bool LocalizedZigZagStrategy::GetXOverlap(Profile const& a, Profile const& b, double& overlap)
{
    double const a0 = a.XMin(), a1 = a.XMax(), b0 = b.XMin(), b1 = b.XMax();
    if (a0 >= b0)
    {
        if (b1 >= a1)
        {
            overlap = a1 - a0;
            return true;
        }
        if (b1 > a0)
        {
            overlap = b1 - a0;
            return true;
        }
        return false;
    }
    if (a1 > b0)
    {
        overlap = std::min(a1, b1) - b0;
        return true;
    }
    return false;
}

bool LocalizedZigZagStrategy::FindNearestOverlappingProfile(Profile const& cur, Records const& candidates,
                                                            std::shared_ptr<Record>& found) const
{
    if (cur.Size() == 0)
        return false;
    VectorEnt const curStart = cur.Entities().front()->StartPt();
    VectorEnt const curEnd = cur.Entities().back()->EndPt();
    double best = std::numeric_limits<double>::max();
    bool any = false;
    for (auto const& candidate : candidates)
    {
        Profile const& c = *candidate->profile;
        if (c.Size() == 0)
            continue;
        if (std::fabs(c.Entities().front()->StartPt().y - curStart.y) > m_beadWidth)
            continue;
        double overlap = 0.0;
        if (!GetXOverlap(cur, c, overlap))
            continue;
        double const d = std::min(curEnd.Distance(c.Entities().front()->StartPt()),
                                  curEnd.Distance(c.Entities().back()->EndPt()));
        if (!any || d < best)
        {
            best = d;
            found = candidate;
            any = true;
        }
    }
    return any;
}

bool LocalizedZigZagStrategy::FindClosestProfileInY(Profile const& cur, Records const& records,
                                                    std::shared_ptr<Record>& found)
{
    if (records.empty())
        return false;
    std::shared_ptr<Record> highest, lowest;
    for (auto const& record : records)
    {
        double const y = record->profile->YMin();
        if (!highest || y > highest->profile->YMin())
            highest = record;
        if (!lowest || y < lowest->profile->YMin())
            lowest = record;
    }
    double const y = cur.YMin();
    found =
        std::fabs(highest->profile->YMin() - y) < std::fabs(lowest->profile->YMin() - y) ? highest : lowest;
    return true;
}

namespace
{
// Whether the bridge comes closer than the clearance to the line: it crosses it, or their nearest pair of
// entity start points lies closer.
bool Crowds(Profile const& bridge, Profile const& line, double clearance)
{
    for (auto const& ent : line.Entities())
    {
        IntersectionPointList points;
        bridge.Intersect(*ent, points, false);
        if (points.size() > 0)
            return true;
    }
    double best = std::numeric_limits<double>::max();
    for (auto const& a : line.Entities())
    {
        for (auto const& b : bridge.Entities())
            best = std::min(best, a->StartPt().DistanceSquared(b->StartPt()));
    }
    return line.Size() > 0 && bridge.Size() > 0 && std::sqrt(best) < clearance;
}

// Each profile's lowest y with its place, in order of the heights.
std::vector<std::pair<double, uint32_t>> LowestYInOrder(std::vector<Profile> const& profiles)
{
    std::vector<std::pair<double, uint32_t>> byY(profiles.size());
    for (std::size_t i = 0; i < profiles.size(); ++i)
        byY[i] = {profiles[i].YMin(), static_cast<uint32_t>(i)};
    std::sort(byY.begin(), byY.end());
    return byY;
}

using LinkRecord = LocalizedZigZagStrategy::Record;
using LinkRecords = LocalizedZigZagStrategy::Records;

// Each line in its profile and record, and a pointer that owns nothing to each record, in order.
LinkRecords LinkRecordsOf(std::vector<FillLineEnt> const& lines, std::vector<Profile>& profiles,
                          std::vector<LinkRecord>& records)
{
    LinkRecords handles;
    handles.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        profiles[i].Add(std::shared_ptr<ProfileEnt>(std::make_shared<FillLineEnt>(lines[i])));
        records[i].profile = std::shared_ptr<Profile>(std::shared_ptr<Profile>(), &profiles[i]);
        handles.push_back(std::shared_ptr<LinkRecord>(std::shared_ptr<LinkRecord>(), &records[i]));
    }
    return handles;
}

// The records not yet visited, in their order.
LinkRecords RemainingRecords(std::vector<LinkRecord> const& records, LinkRecords const& handles)
{
    LinkRecords remaining;
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        if (!records[i].visited)
            remaining.push_back(handles[i]);
    }
    return remaining;
}

// The records not yet visited whose lowest y lies within the reach of the current one's, in list order:
// twice the reach on either side of the sorted heights, then the test itself on each record.
void RecordsWithinReach(std::vector<std::pair<double, uint32_t>> const& byY,
                        std::vector<LinkRecord> const& records, LinkRecords const& handles, double curY,
                        double yTol, std::vector<uint32_t>& near, LinkRecords& candidates)
{
    near.clear();
    auto const from =
        std::lower_bound(byY.begin(), byY.end(), std::make_pair(curY - 2.0 * yTol, uint32_t(0)));
    for (auto it = from; it != byY.end() && !(it->first > curY + 2.0 * yTol); ++it)
    {
        LinkRecord const& record = records[it->second];
        if (!record.visited && std::fabs(record.profile->YMin() - curY) < yTol)
            near.push_back(it->second);
    }
    std::sort(near.begin(), near.end());
    candidates.clear();
    for (uint32_t const i : near)
        candidates.push_back(handles[i]);
}

// The current record leaves the neighbours; the candidates that overlap it in x join them.
void UpdateNeighbours(std::shared_ptr<LinkRecord> const& cur, LinkRecords const& candidates,
                      LinkRecords& neighbours)
{
    neighbours.erase(std::remove(neighbours.begin(), neighbours.end(), cur), neighbours.end());
    for (auto const& candidate : candidates)
    {
        double overlap = 0.0;
        if (LocalizedZigZagStrategy::GetXOverlap(*cur->profile, *candidate->profile, overlap) &&
            std::find(neighbours.begin(), neighbours.end(), candidate) == neighbours.end())
            neighbours.push_back(candidate);
    }
}

// A bridged line: its stretches and the bridge numbered with the pass, the stretches' last end snapped onto
// the bridge's start when within 0.001, both appended to the pass.
void AppendBridged(Profile& stretches, Profile& bridge, int64_t passNumber, Profile& pass)
{
    NumberFillLines(stretches, passNumber);
    NumberFillLines(bridge, passNumber);
    if (stretches.Size() > 0 && bridge.Size() > 0)
    {
        VectorEnt const start = bridge.Entities().front()->StartPt();
        auto const& last = stretches.Entities().back();
        if (last->EndPt().Distance(start) < 0.001)
        {
            last->SetEndPt(start);
            stretches.InvalidateCache();
        }
    }
    pass.AppendConnected(stretches);
    pass.AppendConnected(bridge);
}
} // namespace

bool LocalizedZigZagStrategy::ChooseBridgeTarget(Profile& cur, Records const& candidates,
                                                 std::shared_ptr<Record>& next,
                                                 std::shared_ptr<Profile>& bridge, Profile const& currentPass,
                                                 ProfileList const& passes)
{
    if (!m_linkBridgingStrategy)
        return false;
    // The accepted bridges are met in the candidates' order: each one takes the place of the chosen so far
    // when its extent in y is within 1e-5 of the least so far, so no list of them is kept.
    std::shared_ptr<Record> chosen;
    std::shared_ptr<Profile> chosenBridge;
    double best = std::numeric_limits<double>::max();
    for (auto const& candidate : candidates)
    {
        std::shared_ptr<Profile> b =
            m_linkBridgingStrategy->CreateTestBridge(cur, *candidate->profile, currentPass, passes);
        if (!b)
            continue;
        bool const refused =
            std::any_of(candidates.begin(), candidates.end(),
                        [&](auto const& other)
                        { return other != candidate && Crowds(*b, *other->profile, m_minBridgeClearance); });
        if (refused)
            continue;
        // The first one accepted stands until another is chosen, whatever its extent.
        double const extent = std::fabs(b->YMax() - b->YMin());
        bool const closer = extent < best + 1e-5;
        if (closer || !chosen)
        {
            chosen = candidate;
            chosenBridge = std::move(b);
        }
        if (closer)
            best = extent;
    }
    if (!chosen)
        return false;
    next = std::move(chosen);
    // The bridges are this call's own: the chosen one is handed on, not copied.
    bridge = std::move(chosenBridge);
    if (next->profile->Size() > 0 && bridge->Size() > 0)
        return m_linkBridgingStrategy->AdjustFillLines(cur, bridge, *next->profile);
    return false;
}

ProfileList LocalizedZigZagStrategy::LinkFillLines(std::vector<FillLineEnt> const& lines)
{
    if (lines.size() < 2)
        return Singles(lines);
    std::vector<FillLineEnt> unique(lines);
    RemoveDuplicateLines(unique);
    // The records and their profiles live in two arrays for the whole linking (nothing keeps them after it),
    // not in two allocations a line; the pointers to them own nothing. The profiles' array stays with the
    // thread, so that they are made in memory already in use.
    std::vector<Profile>& profiles = LinkingProfiles();
    struct Release
    {
        std::vector<Profile>& profiles;
        ~Release() { profiles.clear(); }
    } const release{profiles};
    profiles.clear();
    profiles.resize(unique.size());
    std::size_t const count = unique.size();
    std::vector<Record> records(count);
    Records const handles = LinkRecordsOf(unique, profiles, records);
    if (handles.empty())
        return Singles(lines);
    // The lines still to lay are the records not yet visited, in their order. A line keeps its lowest y
    // until it is laid (only the line the walk moves to is changed), so the lines within reach in y of the
    // current one are found among the records sorted by it, not among all the lines left.
    std::vector<std::pair<double, uint32_t>> const byY = LowestYInOrder(profiles);
    std::vector<uint32_t> near;

    double const w = m_beadWidth;
    ProfileList passes;
    auto pass = std::make_shared<Profile>();
    LaidFillLines deposited;
    deposited.Reserve(count);
    Records neighbours, candidates;
    // The stretches of the line being laid, in one list for the whole linking: the pass takes its entities.
    Profile stretches;
    int64_t passNumber = 1;
    double const span = m_linkBridgingStrategy ? m_linkBridgingStrategy->MaxRowGap() : 1.5 * w;
    double const yTol = 1.1 * span;
    std::shared_ptr<Record> cur = handles.front();
    while (cur)
    {
        cur->visited = true;
        Profile& curProfile = *cur->profile;
        double const curY = curProfile.YMin();
        RecordsWithinReach(byY, records, handles, curY, yTol, near, candidates);
        UpdateNeighbours(cur, candidates, neighbours);
        std::shared_ptr<Record> next;
        std::shared_ptr<Profile> bridge;
        bool bridged = false;
        // The bridging strategies only read the pass so far (their arguments are never changed): no copy.
        if (!m_noBridging && m_linkBridgingStrategy)
            bridged = ChooseBridgeTarget(curProfile, candidates, next, bridge, *pass, passes);
        stretches.Clear();
        SplitEveryFillLineInto(stretches, *this, curProfile, deposited, w);
        if (bridged)
            AppendBridged(stretches, *bridge, passNumber, *pass);
        else
        {
            next.reset();
            NumberFillLines(stretches, passNumber);
            pass->AppendConnected(stretches);
            bool found = FindNearestOverlappingProfile(curProfile, candidates, next);
            if (!found)
                found = FindClosestProfileInY(curProfile, neighbours, next);
            if (!found)
            {
                found = FindClosestProfileInY(curProfile, RemainingRecords(records, handles), next);
                neighbours.clear();
            }
            if (found)
            {
                VectorEnt const end = curProfile.EndPt();
                Profile& target = *next->profile;
                if (end.Distance(target.EndPt()) < end.Distance(target.StartPt()))
                    target.Reverse();
                if (pass->Size() > 0)
                    AddPath(passes, pass);
                pass = std::make_shared<Profile>();
            }
            else
                next.reset();
        }
        if (curProfile.StartPt().Distance(curProfile.EndPt()) > 1e-5)
            deposited.Add(DepositedLine(curProfile));
        if (next && next->profile->StartPt().y > curProfile.StartPt().y)
            ++passNumber;
        cur = next;
    }
    if (pass->Size() > 0)
        AddPath(passes, pass);
    if (m_linkBridgingStrategy)
        m_linkBridgingStrategy->ApplyPostLinkingBridgeOperations(passes);
    return passes;
}
