#include "Baskel/Strategies/ThinWall/ThinWallGraph.h"

#include "Baskel/Strategies/Fill/FilletArc.h"
#include "Baskel/Strategies/OffsetToBothSides.h"
#include "Baskel/Strategies/ThinWall/ParallelSection.h"
#include "Baskel/Strategies/ThinWall/PerpendicularLine.h"
#include "Baskel/Strategies/ThinWall/ThinWallBoxGrid.h"
#include "Baskel/Strategies/ThinWall/ThinWallLineGrid.h"
#include "Baskel/Strategies/ThinWall/ThinWallSegments.h"
#include "Tivu/ArcEnt.h"
#include "Tivu/Intersector.h"
#include "Tivu/ProfileList.h"
#include "Tivu/TivuDebugger.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

ThinWallGraph::ThinWallGraph(std::shared_ptr<Profiles> profiles, bool zigZag, bool filletZigZagCorners,
                             double chordTolerance)
    : m_inputProfiles(std::move(profiles)), m_beadPaths(std::make_shared<Profiles>()), m_zigZag(zigZag),
      m_filletZigZagCorners(filletZigZagCorners), m_chordTolerance(chordTolerance)
{
    CopyWallProfiles();
}

ThinWallGraph::~ThinWallGraph() = default;

void ThinWallGraph::CopyWallProfiles()
{
    m_wallProfiles = std::make_shared<Profiles>();
    if (!m_inputProfiles)
        return;
    m_wallProfiles->reserve(m_inputProfiles->size());
    for (auto const& profile : *m_inputProfiles)
        m_wallProfiles->push_back(std::make_shared<Profile>(*profile));
}

namespace
{
constexpr uint32_t ProjectionsRaw = 1;
constexpr uint32_t ProjectionsUsed = 2;
constexpr uint32_t GraphEdgesRaw = 4;

bool OptionOn(uint32_t option)
{
    return (TivuDebugger::Instance().m_thinWallOptions & option) != 0;
}

void PostDebug(ProfileList const& list, int color, int32_t level)
{
    TivuDebugger::TivuDebugGeometry record;
    record.geometry = std::make_shared<ProfileList>(list);
    record.color = color;
    record.level = level;
    TivuDebugger::Instance().AddGeometry(record);
}

bool NodesCoincide(VectorEnt const& a, VectorEnt const& b)
{
    return a.DistanceSquared(b) < 1e-10;
}

// Whether the edges cannot be split at a crossing: one lacks geometry or a node, or an end of one lies on an
// end of the other.
bool EndsCoincide(ThinWallGraphEdge const& e1, ThinWallGraphEdge const& e2)
{
    if (!e1.m_profile || !e2.m_profile || !e1.m_startNode || !e1.m_endNode || !e2.m_startNode || !e2.m_endNode)
        return true;
    VectorEnt const& s1 = e1.m_startNode->m_point;
    VectorEnt const& f1 = e1.m_endNode->m_point;
    VectorEnt const& s2 = e2.m_startNode->m_point;
    VectorEnt const& f2 = e2.m_endNode->m_point;
    return NodesCoincide(s1, s2) || NodesCoincide(s1, f2) || NodesCoincide(f1, s2) || NodesCoincide(f1, f2);
}

double EntityLengthSum(Profile const& p)
{
    double sum = 0.0;
    for (auto const& e : p.Entities())
        sum += e->Length();
    return sum;
}

// The points where the wall outlines meet the segment, without repeats.
IntersectionPointList WallHits(ThinWallGraph::Profiles const& walls, LineEnt const& segment)
{
    IntersectionPointList hits, temporary;
    for (auto const& wall : walls)
    {
        wall->Intersect(segment, temporary, false);
        for (auto const& p : temporary)
            hits.Add(p, false);
    }
    return hits;
}

// The hit nearest the point (the first of equals), or null.
IntersectionPoint const* NearestHit(IntersectionPointList const& hits, VectorEnt const& p)
{
    IntersectionPoint const* best = nullptr;
    double bestDistance = 0.0;
    for (auto const& h : hits)
    {
        double const d = (h.m_point - p).Length();
        if (!best || d < bestDistance)
        {
            best = &h;
            bestDistance = d;
        }
    }
    return best;
}

// The trim that brings a dead end at a, whose end line F runs away from it along d, to h from the wall: h
// plus the way back when a wall crosses F within h, h less the gap when a wall lies behind the end within h;
// nothing to do (false) when no wall is that close.
bool DeadEndTrim(ThinWallGraph::Profiles const& walls, LineEnt const& f, VectorEnt const& a,
                 VectorEnt const& d, double h, double& trim)
{
    IntersectionPointList hits;
    for (auto const& p : WallHits(walls, f))
    {
        if (!((p.m_point - a).Length() > h))
            hits.Add(p, true);
    }
    if (IntersectionPoint const* q = NearestHit(hits, a))
    {
        trim = h + (a - q->m_point).Length();
        return true;
    }
    IntersectionPointList const behind = WallHits(walls, LineEnt(a, a - d * h, 6, 1111));
    if (IntersectionPoint const* q = NearestHit(behind, a))
    {
        trim = h - (a - q->m_point).Length();
        return true;
    }
    return false;
}

// Strictly between the bounds (either order) or within tol of one of them.
bool IsBetween(double value, double a, double b, double tol)
{
    double const lo = std::min(a, b), hi = std::max(a, b);
    return (value > lo && value < hi) || std::fabs(value - a) < tol || std::fabs(value - b) < tol;
}

// Whether v points back against u, within 0.1 radians; never for a v shorter than the point tolerance.
bool TurnsBack(VectorEnt const& u, VectorEnt const& v)
{
    return v.Length() >= 1e-5 && std::fabs(std::fabs(u.SignedAngleXY(v)) - std::numbers::pi) < 0.1;
}

LineEnt AsLine(ProfileEnt const& e)
{
    if (auto const* line = dynamic_cast<LineEnt const*>(&e))
        return *line;
    return LineEnt(e.StartPt(), e.EndPt(), 6, 1111);
}

// Points with a number each (a slot), hashed by XY cells much wider than the coincidence distance, so that
// the points near a point are those of its cell and the eight around it. Each cell keeps its points by slot.
class ThinWallNearPoints
{
public:
    void Add(VectorEnt const& p, uint32_t slot)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return; // never within any distance of anything
        auto& cell = m_cells[Key(Cell(p.x), Cell(p.y))];
        auto it = std::lower_bound(cell.begin(), cell.end(), slot,
                                   [](Entry const& e, uint32_t s) { return e.slot < s; });
        cell.insert(it, Entry{slot, p});
    }

    void Remove(VectorEnt const& p, uint32_t slot)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        auto found = m_cells.find(Key(Cell(p.x), Cell(p.y)));
        if (found == m_cells.end())
            return;
        auto& cell = found->second;
        auto it = std::lower_bound(cell.begin(), cell.end(), slot,
                                   [](Entry const& e, uint32_t s) { return e.slot < s; });
        if (it != cell.end() && it->slot == slot)
            cell.erase(it);
    }

    // Whether a point lies within 1e-5 of p in the XY plane.
    bool AnyNearXY(VectorEnt const& p) const
    {
        bool found = false;
        ForCellsAround(p,
                       [&](std::vector<Entry> const& cell)
                       {
                           for (Entry const& e : cell)
                           {
                               double const dx = e.point.x - p.x, dy = e.point.y - p.y;
                               if (dx * dx + dy * dy < 1e-10)
                                   found = true;
                           }
                       });
        return found;
    }

    // The least slot from `from` on whose point coincides with p and that the filter takes; none: NoSlot.
    template <typename Filter>
    uint32_t FirstCoincident(VectorEnt const& p, uint32_t from, Filter const& takes) const
    {
        uint32_t best = NoSlot;
        ForCellsAround(p,
                       [&](std::vector<Entry> const& cell)
                       {
                           auto it = std::lower_bound(cell.begin(), cell.end(), from,
                                                      [](Entry const& e, uint32_t s) { return e.slot < s; });
                           for (; it != cell.end() && it->slot < best; ++it)
                           {
                               if (NodesCoincide(p, it->point) && takes(it->slot))
                               {
                                   best = it->slot;
                                   break;
                               }
                           }
                       });
        return best;
    }

    static constexpr uint32_t NoSlot = std::numeric_limits<uint32_t>::max();

private:
    struct Entry
    {
        uint32_t slot;
        VectorEnt point;
    };
    static constexpr double CellSize = 1e-3;

    static int64_t Cell(double v)
    {
        // Far points share the outermost cells; the distance test keeps the answers exact.
        return static_cast<int64_t>(std::clamp(std::floor(v / CellSize), -1e9, 1e9));
    }
    static uint64_t Key(int64_t cx, int64_t cy)
    {
        return (static_cast<uint64_t>(cx) << 32) ^ static_cast<uint64_t>(static_cast<uint32_t>(cy));
    }
    template <typename Visit> void ForCellsAround(VectorEnt const& p, Visit const& visit) const
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        int64_t const cx = Cell(p.x), cy = Cell(p.y);
        for (int64_t i = cx - 1; i <= cx + 1; ++i)
            for (int64_t j = cy - 1; j <= cy + 1; ++j)
            {
                auto const found = m_cells.find(Key(i, j));
                if (found != m_cells.end())
                    visit(found->second);
            }
    }

    std::unordered_map<uint64_t, std::vector<Entry>> m_cells;
};
} // namespace

void ThinWallGraph::PostEdges(Edges const& edges, int color, int32_t level) const
{
    ProfileList list;
    for (auto const& edge : edges)
    {
        Profile p;
        if (edge->m_profile)
        {
            for (auto const& e : edge->m_profile->Entities())
            {
                auto line = std::make_shared<LineEnt>();
                if (auto const* l = dynamic_cast<LineEnt const*>(e.get()))
                {
                    bool const keep = l->GetLevel() >= 0 && l->GetColor() >= 0;
                    line = std::make_shared<LineEnt>(l->StartPt(), l->EndPt(), keep ? l->GetColor() : 10,
                                                     keep ? l->GetLevel() : 1);
                }
                p.Add(line);
            }
        }
        list.Add(std::make_shared<Profile>(p));
    }
    PostDebug(list, color, level);
}

void ThinWallGraph::BuildGraph(double maxThickness, double singlePassThickness, double maxDeviation,
                               double stitchDistance, double intersectionDistance, double beadWidth,
                               double overlapFraction, bool zigZag, double& widestBead)
{
    if (m_wallProfiles->empty())
        return;
    m_maxThickness = maxThickness;
    m_maxDeviation = maxDeviation;
    m_beadWidth = beadWidth;
    m_overlapDistance = beadWidth * overlapFraction;
    m_zigZag = zigZag;

    auto const sections =
        FindParallelSections(*m_wallProfiles, maxThickness, maxDeviation, stitchDistance, beadWidth);
    if (OptionOn(ProjectionsRaw))
    {
        ProfileList rungs;
        for (auto const& section : *sections)
        {
            for (auto const& line : *section->GetLines())
            {
                Profile p;
                p.Add(std::make_shared<LineEnt>(line->m_side1Pt, line->m_side2Pt, 6, 1111));
                rungs.Add(std::make_shared<Profile>(p));
            }
        }
        PostDebug(rungs, 12, m_rawLinesLevel);
    }

    Edges edges;
    bool split = false;
    for (auto const& section : *sections)
    {
        std::shared_ptr<Profile> const midline = section->MakeMidline();
        if (!midline || midline->Size() == 0 || section->GetLines()->empty())
            continue;
        auto start = std::make_shared<ThinWallGraphNode>(section->GetLines()->front());
        auto end = std::make_shared<ThinWallGraphNode>(section->GetLines()->back());
        auto edge = std::make_shared<ThinWallGraphEdge>(midline, section->IsSelfFacing(),
                                                        section->GetMaxLineThickness());
        ThinWallGraphEdge::SetStartNode(edge, start, true);
        ThinWallGraphEdge::SetEndNode(edge, end, true);
        if (edge->m_width <= singlePassThickness)
        {
            edges.push_back(edge);
        }
        else if (!zigZag)
        {
            Edges const pair = SplitWideEdges({edge}, beadWidth, overlapFraction);
            edges.insert(edges.end(), pair.begin(), pair.end());
            split = true;
        }
        else
        {
            edges.push_back(edge);
        }
    }
    MergeCoincidentNodes(edges);
    if (OptionOn(GraphEdgesRaw))
        PostEdges(edges, 183, m_rawEdgesLevel);
    edges = RepairEdges(*m_wallProfiles, edges, stitchDistance, intersectionDistance, beadWidth);

    for (auto const& edge : edges)
    {
        if (!edge->m_profile)
            continue;
        int const code = edge->m_profile->FilterZeroLengthEntities(1e-5, false);
        if (code != 1 && edge->m_profile->Size() == 0)
            OutputDebugStringW(L"Warning: Filtering Zero Length entities has caused a profile to be empty");
    }
    PlaceDeadEndsAtWalls(*m_wallProfiles, edges);
    edges = RemoveZeroLengthEnds(edges);
    OrientOpenEdges(edges);
    edges = RemoveZeroLengthEnds(edges);
    if (OptionOn(ProjectionsUsed))
        PostEdges(edges, 224, m_finalEdgesLevel);

    if (split)
    {
        widestBead = beadWidth;
    }
    else
    {
        for (auto const& edge : edges)
            widestBead = std::max(widestBead, edge->m_width);
    }
    m_graphEdges = std::make_shared<Edges>(edges);
}

ThinWallGraph::Edges ThinWallGraph::RepairEdges(Profiles const& walls, Edges edges, double stitchDistance,
                                                double intersectionDistance, double beadWidth)
{
    edges = JoinCollinearDeadEnds(walls, edges, stitchDistance);
    edges = RemoveZeroLengthEnds(edges);
    {
        Edges const copy = edges;
        for (auto const& e : copy)
            ExtendDeadEndsToMeet(walls, e, copy, stitchDistance);
    }
    edges = RemoveZeroLengthEnds(edges);
    edges = ExtendDeadEndsToEdges(walls, edges, intersectionDistance);
    edges = RemoveZeroLengthEnds(edges);
    RemoveShortJunctionEdges(edges, beadWidth);
    edges = RemoveZeroLengthEnds(edges);
    IntersectDeadEndsWithMinNodeEdges(walls, edges, stitchDistance);
    edges = RemoveZeroLengthEnds(edges);
    MergeCoincidentNodes(edges);
    edges = RemoveZeroLengthEnds(edges);
    edges = SplitAllCrossingEdges(edges);
    edges = RemoveZeroLengthEnds(edges);
    edges = JoinEdgesThroughNodes(edges);
    return RemoveZeroLengthEnds(edges);
}

void ThinWallGraph::ExtractBeadPaths(Nodes& pathEndNodes)
{
    if (!m_graphEdges)
        return;
    auto const paths = WalkAllBeadPaths(*m_graphEdges, pathEndNodes, m_zigZag, m_beadWidth, m_overlapDistance,
                                        m_filletZigZagCorners, m_chordTolerance, m_wallProfiles);
    auto const ordered = OrderPathsByNearestStart(*paths);
    m_beadPaths->insert(m_beadPaths->end(), ordered->begin(), ordered->end());
}

std::shared_ptr<ThinWallGraph::Profiles>
ThinWallGraph::WalkAllBeadPaths(Edges const& edges, Nodes& pathEndNodes, bool zigZag, double beadWidth,
                                double overlapDistance, bool filletCorners, double chordTolerance,
                                std::shared_ptr<Profiles> walls)
{
    auto const graphNodes = GetNodes(edges);
    ThinWallEndsLog* const log = ThinWallEndsLog::Current();
    ThinWallEndsLog::Walk record;
    Nodes fresh, known;
    {
        // The list's ends are looked up in cells of the graph's nodes, so that a walk reads the list once
        // however long it grows.
        std::vector<VectorEnt> points;
        points.reserve(graphNodes->size());
        for (auto const& node : *graphNodes)
            points.push_back(node->m_point);
        std::vector<char> own(points.size(), 0);
        if (!pathEndNodes.empty())
        {
            ThinWallPointCells const cells(points);
            for (auto const& e : pathEndNodes)
                cells.ForEachNear(e->m_point, [&](uint32_t i) { own[i] = 1; });
        }
        std::vector<char> before(points.size(), 0);
        if (log)
        {
            for (std::size_t i = 0; i < points.size(); ++i)
                before[i] = log->BeforeNear(points[i]) ? 1 : 0;
        }
        for (std::size_t i = 0; i < points.size(); ++i)
            (own[i] || before[i] ? known : fresh).push_back((*graphNodes)[i]);
        if (log)
        {
            record.points = std::move(points);
            record.before = std::move(before);
            record.own = std::move(own);
        }
    }
    if (known.size() == graphNodes->size())
    {
        pathEndNodes.clear();
        fresh = known;
        known.clear();
        record.cleared = true;
    }
    ThinWallEdgeIndex const index(edges);
    std::optional<ThinWallLineGrid> wallLines;
    if (walls)
        wallLines.emplace(*walls);
    StartCursors cursors;
    Profiles paths;
    for (std::size_t n = 0; n < edges.size(); ++n)
    {
        bool lastTier = false;
        std::shared_ptr<ThinWallGraphNode> start = ChooseStartNode(fresh, index, cursors, lastTier);
        if (!start && !known.empty())
        {
            fresh.insert(fresh.end(), known.begin(), known.end());
            known.clear();
            start = ChooseStartNode(fresh, index, cursors, lastTier);
        }
        if (!start)
            break;
        if (!start->m_onWall)
            pathEndNodes.push_back(start);
        std::shared_ptr<ThinWallGraphNode> const end =
            WalkBeadPath(start, index, paths, zigZag, beadWidth, overlapDistance, lastTier, filletCorners,
                         chordTolerance, walls, wallLines ? &*wallLines : nullptr);
        if (!end->m_onWall)
            pathEndNodes.push_back(end);
    }
    if (log)
        log->Record(std::move(record));
    return std::make_shared<Profiles>(paths);
}

namespace
{
thread_local ThinWallEndsLog* t_thinWallEndsLog = nullptr;
} // namespace

ThinWallEndsLog::Scope::Scope(ThinWallEndsLog& log) : m_outer(t_thinWallEndsLog)
{
    t_thinWallEndsLog = &log;
}

ThinWallEndsLog::Scope::~Scope()
{
    t_thinWallEndsLog = m_outer;
}

ThinWallEndsLog* ThinWallEndsLog::Current()
{
    return t_thinWallEndsLog;
}

void ThinWallEndsLog::Begin(std::shared_ptr<ThinWallEndPoints const> before)
{
    m_walks.clear();
    m_before = std::move(before);
    m_cleared = false;
}

bool ThinWallEndsLog::BeforeNear(VectorEnt const& p) const
{
    return m_before && !m_cleared && m_before->AnyNearXY(p);
}

void ThinWallEndsLog::Record(Walk walk)
{
    bool const cleared = walk.cleared;
    // Walks after the list was emptied read only what was added since: nothing of them need be replayed.
    if (!m_cleared)
        m_walks.push_back(std::move(walk));
    m_cleared = m_cleared || cleared;
}

bool ThinWallEndsLog::ReadsAlike(ThinWallEndPoints const& before) const
{
    for (Walk const& walk : m_walks)
    {
        for (std::size_t i = 0; i < walk.points.size(); ++i)
        {
            // A node on an end of the list reads the same whatever lies before it.
            if (!walk.own[i] && before.AnyNearXY(walk.points[i]) != (walk.before[i] != 0))
                return false;
        }
    }
    return true;
}

std::shared_ptr<ThinWallGraphNode> ThinWallGraph::ChooseStartNode(Nodes const& candidates,
                                                                  ThinWallEdgeIndex const& edges,
                                                                  StartCursors& cursors, bool& lastTier)
{
    lastTier = false;
    // The first candidate from the cursor on that passes; the cursor stops on it, as it may pass again.
    auto firstFrom = [&](std::size_t& cursor, auto const& passes) -> std::shared_ptr<ThinWallGraphNode>
    {
        for (; cursor < candidates.size(); ++cursor)
        {
            ThinWallGraphNode const& node = *candidates[cursor];
            if (passes(node) && edges.HasFreeEdgeAt(node))
                return candidates[cursor];
        }
        return nullptr;
    };
    if (auto node =
            firstFrom(cursors.onWall, [](ThinWallGraphNode const& n) { return n.m_onWall && !n.m_visited; }))
        return node;
    if (auto node = firstFrom(cursors.unvisited, [](ThinWallGraphNode const& n) { return !n.m_visited; }))
        return node;
    if (auto node = firstFrom(cursors.any, [](ThinWallGraphNode const&) { return true; }))
    {
        lastTier = true;
        return node;
    }
    return nullptr;
}

std::pair<std::shared_ptr<ThinWallGraphEdge>, std::shared_ptr<ThinWallGraphNode>>
ThinWallGraph::ChooseNextEdge(std::shared_ptr<ThinWallGraphNode> const& node, VectorEnt const& direction,
                              ThinWallEdgeIndex const& edges, bool& stop)
{
    struct Candidate
    {
        std::shared_ptr<ThinWallGraphEdge> edge;
        std::shared_ptr<ThinWallGraphNode> other;
        bool reversed = false;
        bool stop = false;
    };
    Edges free;
    edges.FreeEdgesAt(*node, free);
    if (free.empty())
    {
        stop = true;
        return {};
    }
    Candidate through, straight, last;
    std::size_t bestCount = 0;
    double bestThroughDistance = 0.0, bestAngle = std::numbers::pi, bestStraightDistance = 0.0;
    bool const hasDirection = direction.Length() >= 1e-8;
    for (auto const& x : free)
    {
        Candidate c{x, x->m_endNode, false, false};
        if (x->m_endNode == node && x->m_startNode != node)
            c = Candidate{x, x->m_startNode, true, false};
        double const dist = (c.other->m_point - node->m_point).Length();
        std::size_t const k = edges.FreeEdgeCountAt(*c.other);
        last = c;
        if (!c.other->m_visited && k > 1 && k >= bestCount && dist > bestThroughDistance)
        {
            through = c;
            bestCount = k;
            bestThroughDistance = dist;
        }
        if (!c.other->m_visited && hasDirection)
        {
            double const a = std::fabs(direction.SignedAngleXY(c.other->m_point - node->m_point));
            if (a <= bestAngle && dist > bestStraightDistance)
            {
                straight = c;
                straight.stop = k < 2;
                bestAngle = a;
                bestStraightDistance = dist;
            }
        }
    }
    Candidate chosen;
    if (straight.edge)
    {
        chosen = straight;
        stop = straight.stop;
    }
    else if (through.edge)
    {
        chosen = through;
        stop = false;
    }
    else
    {
        chosen = last;
        stop = true;
    }
    if (chosen.reversed)
        chosen.edge->Reverse();
    return {chosen.edge, chosen.other};
}

std::shared_ptr<ThinWallGraphNode>
ThinWallGraph::WalkBeadPath(std::shared_ptr<ThinWallGraphNode>& start, ThinWallEdgeIndex const& edges,
                            Profiles& paths, bool zigZag, double beadWidth, double overlapDistance,
                            bool lastTier, bool filletCorners, double chordTolerance,
                            std::shared_ptr<Profiles> const& walls, ThinWallLineGrid const* wallLines)
{
    double const pitch = beadWidth - overlapDistance;
    Profile path;
    VectorEnt direction(0.0, 0.0, 0.0);
    std::shared_ptr<ThinWallGraphNode> node = start;
    std::shared_ptr<ThinWallGraphNode> const first = start;
    std::shared_ptr<ThinWallGraphEdge> lastEdge;
    for (;;)
    {
        bool stop = false;
        auto const [edge, other] = ChooseNextEdge(node, direction, edges, stop);
        if (!edge || !other)
            break;
        if (edge->m_profile)
        {
            std::shared_ptr<Profile> const g = edge->m_profile->Clone();
            for (auto const& e : g->Entities())
                path.Entities().push_back(e);
        }
        path.InvalidateCache();
        direction = path.Size() > 0
                        ? path.GetAt(path.Size() - 1)->EndPt() - path.GetAt(path.Size() - 1)->StartPt()
                        : VectorEnt(0.0, 0.0, 0.0);
        edge->m_used = true;
        lastEdge = edge;
        if (!stop)
            other->m_visited = true;
        node = other;
        if (stop)
            break;
    }

    ProfileList pieces;
    pieces.Add(std::make_shared<Profile>(path));
    if (walls)
    {
        // The walls the path crosses come from the wall lines near each of its lines, so that a walk of many
        // paths among many walls meets neither every pair of paths and walls nor every line of a wall.
        std::vector<uint32_t> crossed;
        if (wallLines)
            wallLines->Crossed(path, crossed);
        else
            ThinWallLineGrid(*walls).Crossed(path, crossed);
        // Each crossed wall gives the pieces afresh, so only the last one is clipped; the others are readied
        // as the clip readies them (their entity ends joined up).
        for (std::size_t k = 0; k + 1 < crossed.size(); ++k)
            (*walls)[crossed[k]]->ConnectEntityEnds();
        if (!crossed.empty())
        {
            ProfileList subject, clip;
            subject.Add(path.Clone());
            clip.Add((*walls)[crossed.back()]);
            pieces =
                subject.BooleanOp(ClipperLib::ctIntersection, clip, false, false, ClipperLib::pftEvenOdd);
        }
    }
    for (auto const& r : pieces)
    {
        if (r->Size() == 0 || !(r->GetLength() > pitch))
            continue;
        if (node != first)
        {
            if (lastTier)
                r->TrimByLength(pitch, false);
            if (node->m_visited)
                r->TrimByLength(pitch, true);
        }
        std::shared_ptr<Profile> piece = r;
        if (zigZag)
        {
            double const total = path.GetLength();
            double const m = std::max(std::ceil(total / beadWidth), std::floor(total / pitch));
            double const o = std::max(0.0, beadWidth - total / m);
            if (lastEdge && lastEdge->m_width > 1.05 * beadWidth)
            {
                // A pitch no zig-zag can be made at leaves the wall its one bead along the midline.
                auto zigZagPiece =
                    MakeZigZagPath(*r, beadWidth, lastEdge->m_width, o, filletCorners, chordTolerance, walls);
                if (zigZagPiece->Size() > 0)
                    piece = std::move(zigZagPiece);
            }
            if (TivuDebugger::Instance().m_thinWallOptions & 31u)
            {
                ProfileList debug;
                debug.Add(piece->Clone());
                PostDebug(debug, 229, 8778);
            }
        }
        paths.push_back(std::make_shared<Profile>(*piece));
    }
    start = node;
    return node;
}

ThinWallGraph::Edges ThinWallGraph::RemoveZeroLengthEnds(Edges const& edges)
{
    Edges result;
    for (auto const& edge : edges)
    {
        if (!edge->m_profile)
            continue;
        Profile& p = *edge->m_profile;
        if (p.Entities().empty())
            continue;
        // Most edges have nothing to strip: no copy of their entities then.
        if (!(std::fabs(p.Entities().front()->Length()) < 1e-8) && !(std::fabs(p.Entities().back()->Length()) < 1e-8))
        {
            result.push_back(edge);
            continue;
        }
        Profile::EntityVector c = p.Entities();
        auto strip = [&](bool front)
        {
            while (!c.empty())
            {
                std::shared_ptr<ProfileEnt> const e = front ? c.front() : c.back();
                if (!(std::fabs(e->Length()) < 1e-8))
                    break;
                std::size_t const before = p.Entities().size();
                std::erase(p.Entities(), e);
                if (p.Entities().size() != before)
                    p.InvalidateCache();
                if (front)
                    c.erase(c.begin());
                else
                    c.pop_back();
            }
        };
        strip(true);
        if (c.empty())
            continue;
        strip(false);
        if (!c.empty())
            result.push_back(edge);
    }
    return result;
}

ThinWallGraph::Edges ThinWallGraph::OrientOpenEdges(Edges const& edges)
{
    // Every entity of the listed edges is a slot, numbered in list and entity order, found by its end point;
    // a reversal moves the end points of its edge's slots and of the slots of edges sharing its profile or an
    // entity with it, which are indexed again.
    std::vector<uint32_t> firstSlot(edges.size() + 1, 0);
    std::vector<uint32_t> slotOwner;
    std::vector<VectorEnt> slotPoint;
    std::unordered_map<void const*, uint32_t> firstOwner;
    std::unordered_map<uint32_t, std::vector<uint32_t>> sharers;
    std::unordered_map<void const*, std::vector<uint32_t>> sharedBy;
    auto own = [&](void const* object, uint32_t i)
    {
        auto [it, added] = firstOwner.try_emplace(object, i);
        if (!added && it->second != i)
        {
            std::vector<uint32_t>& owners = sharedBy[object];
            if (owners.empty())
                owners.push_back(it->second);
            if (owners.back() != i)
                owners.push_back(i);
        }
    };
    ThinWallNearPoints ends;
    for (std::size_t i = 0; i < edges.size(); ++i)
    {
        firstSlot[i] = static_cast<uint32_t>(slotOwner.size());
        Profile const* profile = edges[i]->m_profile.get();
        if (!profile)
            continue;
        own(profile, static_cast<uint32_t>(i));
        for (auto const& x : profile->Entities())
        {
            own(x.get(), static_cast<uint32_t>(i));
            ends.Add(x->EndPt(), static_cast<uint32_t>(slotOwner.size()));
            slotOwner.push_back(static_cast<uint32_t>(i));
            slotPoint.push_back(x->EndPt());
        }
    }
    firstSlot[edges.size()] = static_cast<uint32_t>(slotOwner.size());
    for (auto const& [object, owners] : sharedBy)
        for (uint32_t a : owners)
            for (uint32_t b : owners)
                if (a != b)
                    sharers[a].push_back(b);
    auto reindex = [&](uint32_t i)
    {
        Profile::EntityVector const& entities = edges[i]->m_profile->Entities();
        for (uint32_t slot = firstSlot[i]; slot < firstSlot[i + 1]; ++slot)
        {
            ends.Remove(slotPoint[slot], slot);
            slotPoint[slot] = entities[slot - firstSlot[i]]->EndPt();
            ends.Add(slotPoint[slot], slot);
        }
    };

    Edges result;
    for (std::size_t i = 0; i < edges.size(); ++i)
    {
        std::shared_ptr<ThinWallGraphEdge> const& e = edges[i];
        if (!e->m_profile || e->m_profile->Size() == 0)
            continue;
        Profile& p = *e->m_profile;
        if (NodesCoincide(p.GetAt(0)->StartPt(), p.EndPt()))
            continue;
        // The other edges' entities in list order; an entity ending on the start turns the edge round, and
        // the scan goes on after it with the new start.
        uint32_t from = 0;
        for (;;)
        {
            uint32_t const slot = ends.FirstCoincident(p.GetAt(0)->StartPt(), from,
                                                       [&](uint32_t s) { return edges[slotOwner[s]] != e; });
            if (slot == ThinWallNearPoints::NoSlot)
                break;
            p.Reverse();
            std::shared_ptr<ThinWallGraphNode> const a = e->m_startNode;
            std::shared_ptr<ThinWallGraphNode> const b = e->m_endNode;
            if (b)
                ThinWallGraphEdge::SetStartNode(e, b, false);
            if (a)
                ThinWallGraphEdge::SetEndNode(e, a, false);
            reindex(static_cast<uint32_t>(i));
            if (auto const found = sharers.find(static_cast<uint32_t>(i)); found != sharers.end())
                for (uint32_t j : found->second)
                    reindex(j);
            from = slot + 1;
        }
        result.push_back(e);
    }
    return result;
}

bool ThinWallGraph::IsCrossedBy(Profiles const& profiles, ProfileEnt const& entity, bool ignoreEnds)
{
    IntersectionPointList list;
    for (auto const& p : profiles)
    {
        p->Intersect(entity, list, false);
        if (list.size() == 0)
            continue;
        if (!ignoreEnds)
            return true;
        for (auto const& q : list)
        {
            if (!NodesCoincide(q.m_point, entity.StartPt()) && !NodesCoincide(q.m_point, entity.EndPt()))
                return true;
        }
    }
    return false;
}

void ThinWallGraph::PlaceDeadEndsAtWalls(Profiles const& walls, Edges& edges) const
{
    double const h = 0.5 * m_beadWidth;
    for (auto const& e : edges)
    {
        if (!e->m_sidesOnSameProfile || !e->m_profile || !e->m_startNode || !e->m_endNode)
            continue;
        if (e->m_startNode->Degree() != 1 && e->m_endNode->Degree() != 1)
            continue;
        Profile& p = *e->m_profile;
        if (EntityLengthSum(p) > h && e->m_startNode->Degree() == 1)
        {
            LineEnt const f = AsLine(*p.GetAt(0));
            VectorEnt const a = f.StartPt();
            double trim = 0.0;
            if (DeadEndTrim(walls, f, a, (f.EndPt() - f.StartPt()).Normalized(), h, trim))
            {
                p.TrimByLength(trim, false);
                ThinWallGraphNode::SetPoint(e->m_startNode, p.GetAt(0)->StartPt());
                e->m_startNode->m_onWall = true;
            }
        }
        if (EntityLengthSum(p) > h && e->m_endNode->Degree() == 1)
        {
            LineEnt const f = AsLine(*p.GetAt(p.Size() - 1));
            VectorEnt const a = f.EndPt();
            double trim = 0.0;
            // The end line runs towards the dead end here, so the probe behind it goes on along it.
            if (DeadEndTrim(walls, f, a, (f.StartPt() - f.EndPt()).Normalized(), h, trim))
            {
                p.TrimByLength(trim, true);
                ThinWallGraphNode::SetPoint(e->m_endNode, p.GetAt(p.Size() - 1)->EndPt());
                e->m_endNode->m_onWall = true;
            }
        }
    }
}

ThinWallGraph::Edges ThinWallGraph::SplitWideEdges(Edges const& edges, double beadWidth,
                                                   double overlapFraction)
{
    double const offset = (1.0 - overlapFraction) * beadWidth * 0.5;
    Edges result;
    for (auto const& x : edges)
    {
        auto a = std::make_shared<ThinWallGraphEdge>();
        auto b = std::make_shared<ThinWallGraphEdge>();
        MakeOffsetEdges(x, offset, a, b);
        if (a->m_profile && a->m_profile->Size() > 0)
            result.push_back(a);
        if (b->m_profile && b->m_profile->Size() > 0)
            result.push_back(b);
    }
    return result;
}

void ThinWallGraph::MakeOffsetEdges(std::shared_ptr<ThinWallGraphEdge> const& edge, double offset,
                                    std::shared_ptr<ThinWallGraphEdge> const& sideOne,
                                    std::shared_ptr<ThinWallGraphEdge> const& sideTwo)
{
    ProfileList one, two;
    if (edge->m_profile)
        OffsetToBothSides(*edge->m_profile, offset, one, two);
    auto fill = [&](ProfileList const& side, std::shared_ptr<ThinWallGraphEdge> const& target)
    {
        std::shared_ptr<Profile> const p = side.Size() > 0 ? side.GetAt(0) : std::make_shared<Profile>();
        if (p->Size() == 0)
            return;
        target->m_profile = p;
        target->m_sidesOnSameProfile = edge->m_sidesOnSameProfile;
        target->m_width = edge->m_width;
        ThinWallGraphEdge::SetStartNode(target, std::make_shared<ThinWallGraphNode>(p->GetAt(0)->StartPt()),
                                        true);
        ThinWallGraphEdge::SetEndNode(
            target, std::make_shared<ThinWallGraphNode>(p->GetAt(p->Size() - 1)->EndPt()), true);
    };
    fill(one, sideOne);
    fill(two, sideTwo);
}

std::shared_ptr<ThinWallGraph::Nodes> ThinWallGraph::GetNodes(Edges const& edges)
{
    auto nodes = std::make_shared<Nodes>();
    std::unordered_set<ThinWallGraphNode const*> seen;
    auto addOnce = [&](std::shared_ptr<ThinWallGraphNode> const& node)
    {
        if (node && seen.insert(node.get()).second)
            nodes->push_back(node);
    };
    for (auto const& edge : edges)
    {
        addOnce(edge->m_startNode);
        addOnce(edge->m_endNode);
    }
    return nodes;
}

bool ThinWallGraph::HasFreeEdgeAt(std::shared_ptr<ThinWallGraphNode> const& node, Edges const& edges)
{
    return ThinWallEdgeIndex(edges).HasFreeEdgeAt(*node);
}

std::shared_ptr<ThinWallGraph::Edges>
ThinWallGraph::GetFreeEdgesAt(std::shared_ptr<ThinWallGraphNode> const& node, Edges const& edges)
{
    auto result = std::make_shared<Edges>();
    ThinWallEdgeIndex(edges).FreeEdgesAt(*node, *result);
    return result;
}

void ThinWallGraph::MergeCoincidentNodes(Edges& edges)
{
    auto const nodes = GetNodes(edges);
    std::unordered_set<ThinWallGraphNode const*> merged;
    for (std::size_t i = 0; i < nodes->size(); ++i)
    {
        std::shared_ptr<ThinWallGraphNode> const& a = (*nodes)[i];
        if (merged.count(a.get()))
            continue;
        for (std::size_t j = i + 1; j < nodes->size(); ++j)
        {
            std::shared_ptr<ThinWallGraphNode> const& b = (*nodes)[j];
            if (merged.count(b.get()) || !NodesCoincide(a->m_point, b->m_point))
                continue;
            ThinWallGraphNode::EdgeList const moving = *b->m_edges;
            for (auto const& x : moving)
            {
                if (x->m_startNode == b)
                    ThinWallGraphEdge::SetStartNode(x, a, true);
                if (x->m_endNode == b)
                    ThinWallGraphEdge::SetEndNode(x, a, true);
            }
            merged.insert(b.get());
        }
    }
}

bool ThinWallGraph::RemoveShortJunctionEdges(Edges& edges, double maxLength)
{
    bool changed = false;
    std::size_t i = 0;
    while (i < edges.size())
    {
        std::shared_ptr<ThinWallGraphEdge> const e = edges[i];
        if (!e->m_profile || e->m_profile->GetLength() > maxLength || !e->m_startNode || !e->m_endNode ||
            e->m_startNode->Degree() < 3 || e->m_endNode->Degree() < 3)
        {
            ++i;
            continue;
        }
        e->m_startNode->RemoveEdge(e);
        e->m_endNode->RemoveEdge(e);
        edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
    }
    return changed;
}

namespace
{
// The edges of the crossing splits by the cells their extents cover and by the directions of their lines. A
// try that does not split changes nothing, so an edge need only be tried against the later edges a split is
// possible with: those whose extents come within the intersection tolerance of its own, and those with a line
// almost but not exactly parallel to one of its lines (the segment query divides by the sine between them and
// may place a crossing of such lines anywhere). Edges with arcs are tried against all. In list order.
class SplitCrossingCandidates
{
    struct Shape;

public:
    // Extents of an edge's entities and nodes (a split moves an end onto a node) widened by this much.
    static constexpr double Clear = 1e-3;

    explicit SplitCrossingCandidates(ThinWallGraph::Edges const& edges)
    {
        ThinWallCellsFit fit;
        std::vector<Shape> shapes(edges.size());
        for (std::size_t i = 0; i < edges.size(); ++i)
        {
            shapes[i] = ShapeOf(*edges[i]);
            Box const& b = shapes[i].box;
            if (b.placed)
                fit.Add(b.x0, b.y0, b.x1, b.y1);
        }
        m_cells = fit.Cells();
        m_cellItems.resize(m_cells.Count());
        m_placedAtFit = std::max<std::size_t>(fit.count, 1);
        for (std::size_t i = 0; i < edges.size(); ++i)
            Add(edges[i], static_cast<int64_t>(i), shapes[i]);
    }

    // The edge at the list position `key`; the positions of the live edges give their order.
    void Add(std::shared_ptr<ThinWallGraphEdge> const& edge, int64_t key) { Add(edge, key, ShapeOf(*edge)); }
    void Add(std::shared_ptr<ThinWallGraphEdge> const& edge, int64_t key, Shape const& shape)
    {
        Item it{edge, shape.box, key, true};
        // Pieces are much smaller than the edges the cells were fitted to: fit them again to the live edges
        // as they multiply (which edges a query answers does not depend on the cells).
        if (it.box.splits && it.box.placed && ++m_placedSinceFit > 2 * m_placedAtFit + 64)
            Refit();
        uint32_t const item = static_cast<uint32_t>(m_items.size());
        m_items.push_back(it);
        m_stamp.push_back(0);
        m_order.emplace(key, item);
        if (!it.box.splits)
            return;
        if (!it.box.placed)
        {
            m_unplaced.push_back(item);
            return;
        }
        ForCells(it.box, [&](std::size_t c) { m_cellItems[c].push_back(item); });
        for (Direction const& d : shape.directions)
            m_directions[{d.bucket, d.offset}].push_back({d.x, d.y, item});
    }
    bool Empty() const { return m_order.empty(); }
    // The live edge first in the list.
    uint32_t First() const { return m_order.begin()->second; }
    std::shared_ptr<ThinWallGraphEdge> const& EdgeOf(uint32_t item) const { return m_items[item].edge; }
    void Remove(uint32_t item)
    {
        m_items[item].live = false;
        m_order.erase({m_items[item].key, item});
    }
    // The list position before every live edge.
    int64_t FrontKey() const { return m_order.empty() ? 0 : m_order.begin()->first - 1; }

    // The live edges after the item in the list whose extents come near its own, in list order.
    void Later(uint32_t item, std::vector<uint32_t>& out)
    {
        out.clear();
        Item const& a = m_items[item];
        if (!a.box.splits)
            return;
        if (++m_query == 0)
        {
            std::fill(m_stamp.begin(), m_stamp.end(), 0);
            m_query = 1;
        }
        auto consider = [&](uint32_t b)
        {
            Item const& c = m_items[b];
            if (m_stamp[b] == m_query || !c.live || !(c.key > a.key) || !c.box.splits)
                return;
            if (a.box.placed && c.box.placed && !Near(a.box, c.box))
                return;
            m_stamp[b] = m_query;
            out.push_back(b);
        };
        for (uint32_t const b : m_unplaced)
            consider(b);
        if (a.box.placed)
        {
            ForCells(a.box, [&](std::size_t cell)
                     {
                         // Edges that left the list leave the cells as the cells are read.
                         std::vector<uint32_t>& items = m_cellItems[cell];
                         std::erase_if(items, [&](uint32_t b) { return !m_items[b].live; });
                         for (uint32_t const b : items)
                             consider(b);
                     });
            auto considerAll = [&](uint32_t b)
            {
                Item const& c = m_items[b];
                if (m_stamp[b] != m_query && c.live && c.key > a.key)
                {
                    m_stamp[b] = m_query;
                    out.push_back(b);
                }
            };
            for (auto const& entity : a.edge->m_profile->Entities())
            {
                Direction d;
                if (!DirectionOf(*entity, d))
                    continue;
                for (int64_t step = -1; step <= 1; ++step)
                    for (int64_t shift = -1; shift <= 1; ++shift)
                    {
                        // Turning a line across the wrap of the angle turns its offset's sign.
                        int64_t const turned = d.bucket + step;
                        bool const wraps = turned < 0 || turned >= DirectionBuckets;
                        auto const bucket = m_directions.find(
                            {(turned + DirectionBuckets) % DirectionBuckets, (wraps ? -d.offset : d.offset) + shift});
                        if (bucket == m_directions.end())
                            continue;
                        std::vector<Line>& lines = bucket->second;
                        std::erase_if(lines, [&](Line const& l) { return !m_items[l.item].live; });
                        for (Line const& l : lines)
                        {
                            if (l.x == d.x && l.y == d.y)
                                continue; // exactly parallel: the query's bounded branches
                            considerAll(l.item);
                        }
                    }
            }
        }
        else
        {
            for (uint32_t b = 0; b < m_items.size(); ++b)
                consider(b);
        }
        std::sort(out.begin(), out.end(), [&](uint32_t l, uint32_t r) { return m_items[l].key < m_items[r].key; });
    }

private:
    struct Box
    {
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        bool splits = false; // an edge without geometry or without both nodes never splits
        bool placed = false; // finite extents
    };
    struct Item
    {
        std::shared_ptr<ThinWallGraphEdge> edge;
        Box box;
        int64_t key;
        bool live;
    };

    // A line's direction as the segment query normalises it, turned to x > 0 (or x = 0, y > 0), its bucket
    // of angle and the bucket of its carrier's signed distance from the origin; false for a line of no length,
    // which the query takes as a point. Lines whose directions differ too little for the query's division to
    // be sound meet there only where their carriers all but coincide: same or neighbouring buckets of both.
    struct Direction
    {
        double x = 0.0, y = 0.0;
        int64_t bucket = 0, offset = 0;
    };
    struct Shape
    {
        Box box;
        std::vector<Direction> directions;
    };
    struct BucketHash
    {
        std::size_t operator()(std::pair<int64_t, int64_t> const& k) const
        {
            return std::hash<int64_t>()(k.first * 1000003 + k.second);
        }
    };
    static constexpr double BucketAngle = 1e-3;
    static constexpr int64_t DirectionBuckets = static_cast<int64_t>(std::numbers::pi / BucketAngle) + 1;
    static bool DirectionOf(ProfileEnt const& entity, Direction& d)
    {
        auto const* line = dynamic_cast<LineEnt const*>(&entity);
        return line && DirectionOf(*line, d);
    }
    static bool DirectionOf(LineEnt const& line, Direction& d)
    {
        mathkit::Vector2d centre, direction;
        double extent = 0.0;
        ToSegment2(line).GetCenteredForm(centre, direction, extent);
        if (!(extent > 0.0) || !std::isfinite(direction[0]) || !std::isfinite(direction[1]))
            return false;
        d.x = direction[0];
        d.y = direction[1];
        if (d.x < 0.0 || (d.x == 0.0 && d.y < 0.0))
        {
            d.x = -d.x;
            d.y = -d.y;
        }
        double const angle = std::atan2(d.y, d.x) + 0.5 * std::numbers::pi; // [0, pi]
        d.bucket = std::clamp<int64_t>(static_cast<int64_t>(angle / BucketAngle), 0, DirectionBuckets - 1);
        double const offset = std::floor((d.x * centre[1] - d.y * centre[0]) / Clear);
        d.offset = std::isfinite(offset) ? static_cast<int64_t>(std::clamp(offset, -1e15, 1e15)) : 0;
        return true;
    }
    // A line too far out for its buckets (d its direction): its edge is tried against all.
    static bool Unindexed(LineEnt const& line, Direction const& d)
    {
        double const offset = d.x * line.StartPt().y - d.y * line.StartPt().x;
        return !std::isfinite(offset) || std::fabs(offset) > 1e11;
    }

    // The extents of an edge and, when they are placed, the directions of its lines.
    static Shape ShapeOf(ThinWallGraphEdge const& e)
    {
        Shape shape;
        Box& b = shape.box;
        if (!e.m_profile || e.m_profile->Size() == 0 || !e.m_startNode || !e.m_endNode)
            return shape;
        b.splits = true;
        for (auto const& entity : e.m_profile->Entities())
        {
            auto const* line = dynamic_cast<LineEnt const*>(entity.get());
            if (!line)
                return {b, {}}; // tried against all
            Direction d;
            if (!DirectionOf(*line, d))
                continue;
            if (Unindexed(*line, d))
                return {b, {}};
            shape.directions.push_back(d);
        }
        VectorEnt low = e.m_startNode->m_point, high = low;
        auto take = [&](VectorEnt const& p)
        {
            low.x = std::min(low.x, p.x);
            low.y = std::min(low.y, p.y);
            high.x = std::max(high.x, p.x);
            high.y = std::max(high.y, p.y);
        };
        take(e.m_endNode->m_point);
        // From the entities, not the profile's kept extents: a split moves the end of an entity.
        for (auto const& entity : e.m_profile->Entities())
        {
            take(entity->MinPt());
            take(entity->MaxPt());
        }
        b.x0 = low.x - Clear;
        b.y0 = low.y - Clear;
        b.x1 = high.x + Clear;
        b.y1 = high.y + Clear;
        b.placed = std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
        if (!b.placed)
            shape.directions.clear();
        return shape;
    }
    static bool Near(Box const& a, Box const& b)
    {
        return !(a.x0 > b.x1 || b.x0 > a.x1 || a.y0 > b.y1 || b.y0 > a.y1);
    }
    void Refit()
    {
        ThinWallCellsFit fit;
        for (Item const& it : m_items)
        {
            if (it.live && it.box.splits && it.box.placed)
                fit.Add(it.box.x0, it.box.y0, it.box.x1, it.box.y1);
        }
        m_cells = fit.Cells();
        m_cellItems.assign(m_cells.Count(), {});
        for (uint32_t i = 0; i < m_items.size(); ++i)
        {
            Item const& it = m_items[i];
            if (it.live && it.box.splits && it.box.placed)
                ForCells(it.box, [&](std::size_t c) { m_cellItems[c].push_back(i); });
        }
        m_placedAtFit = std::max<std::size_t>(fit.count, 1);
        m_placedSinceFit = 0;
    }
    template <typename Visit>
    void ForCells(Box const& b, Visit const& visit) const
    {
        for (int64_t j = m_cells.Row(b.y0); j <= m_cells.Row(b.y1); ++j)
            for (int64_t i = m_cells.Column(b.x0); i <= m_cells.Column(b.x1); ++i)
                visit(m_cells.Index(i, j));
    }

    std::vector<Item> m_items;
    std::set<std::pair<int64_t, uint32_t>> m_order;
    std::vector<std::vector<uint32_t>> m_cellItems;
    std::vector<uint32_t> m_unplaced;
    // Lines by bucket of angle, with their exact directions.
    struct Line
    {
        double x, y;
        uint32_t item;
    };
    std::unordered_map<std::pair<int64_t, int64_t>, std::vector<Line>, BucketHash> m_directions;
    std::vector<uint32_t> m_stamp;
    uint32_t m_query = 0;
    ThinWallCells m_cells;
    std::size_t m_placedAtFit = 1;
    std::size_t m_placedSinceFit = 0;
};
} // namespace

ThinWallGraph::Edges ThinWallGraph::SplitAllCrossingEdgesByPairs(Edges const& edges)
{
    Edges result;
    Edges work = edges;
    bool changed = true;
    while (changed)
    {
        changed = false;
        std::unordered_set<ThinWallGraphEdge const*> used;
        Edges next;
        for (std::size_t i = 0; i < work.size(); ++i)
        {
            std::shared_ptr<ThinWallGraphEdge> const& a = work[i];
            if (used.count(a.get()))
                continue;
            if (changed)
            {
                next.push_back(a);
                continue;
            }
            bool split = false;
            for (std::size_t j = i + 1; j < work.size() && !split; ++j)
            {
                std::shared_ptr<ThinWallGraphEdge> const& b = work[j];
                if (used.count(b.get()))
                    continue;
                auto const pieces = SplitCrossingEdges(a, b);
                if (pieces && !pieces->empty())
                {
                    changed = true;
                    split = true;
                    next.insert(next.end(), pieces->begin(), pieces->end());
                    used.insert(a.get());
                    used.insert(b.get());
                }
            }
            if (!split)
                result.push_back(a);
        }
        work = next;
    }
    return result;
}

ThinWallGraph::Edges ThinWallGraph::SplitAllCrossingEdges(Edges const& edges)
{
    // A few edges are quicker tried pair by pair than indexed.
    constexpr std::size_t FewEdges = 48;
    if (edges.size() < FewEdges)
        return SplitAllCrossingEdgesByPairs(edges);
    // Every edge is tried, in list order, against the edges after it until its first split; an edge that
    // splits with none is done, and the pieces of a split go to the front of the list.
    Edges result;
    SplitCrossingCandidates list(edges);
    std::vector<uint32_t> later;
    while (!list.Empty())
    {
        uint32_t const a = list.First();
        list.Later(a, later);
        std::shared_ptr<Edges> pieces;
        uint32_t partner = 0;
        ThinWallGraphEdge const& first = *list.EdgeOf(a);
        for (uint32_t const b : later)
        {
            if (EndsCoincide(first, *list.EdgeOf(b)))
                continue; // the try would give nothing
            pieces = SplitCrossingEdges(list.EdgeOf(a), list.EdgeOf(b));
            if (pieces && !pieces->empty())
            {
                partner = b;
                break;
            }
            pieces.reset();
        }
        if (!pieces)
        {
            result.push_back(list.EdgeOf(a));
            list.Remove(a);
            continue;
        }
        list.Remove(a);
        list.Remove(partner);
        int64_t key = list.FrontKey() - static_cast<int64_t>(pieces->size()) + 1;
        for (auto const& piece : *pieces)
            list.Add(piece, key++);
    }
    return result;
}

ThinWallGraph::Edges ThinWallGraph::JoinEdgesThroughNodes(Edges const& edges)
{
    Edges list = edges;
    bool joined = true;
    while (joined)
    {
        joined = false;
        auto const nodes = GetNodes(list);
        std::unordered_set<ThinWallGraphNode const*> passNodes; // made at the pass's first join
        for (auto const& n : *nodes)
        {
            if (n->m_edges->size() != 2)
                continue;
            std::shared_ptr<ThinWallGraphEdge> const e1 = (*n->m_edges)[0];
            std::shared_ptr<ThinWallGraphEdge> const e2 = (*n->m_edges)[1];
            if (e1 == e2)
                continue;
            std::shared_ptr<ThinWallGraphEdge> const j = JoinEdges(e1, e2);
            if (!j)
                continue;
            for (auto const& gone : {e1, e2})
            {
                auto it = std::find(list.begin(), list.end(), gone);
                if (it != list.end())
                    list.erase(it);
            }
            list.push_back(j);
            joined = true;
            // Only the nodes at their ends list the two edges; of those, the nodes of this pass let them go
            // (an edge that starts and ends at one node leaves one of its two entries there).
            if (passNodes.empty())
            {
                passNodes.reserve(nodes->size());
                for (auto const& node : *nodes)
                    passNodes.insert(node.get());
            }
            ThinWallGraphNode* const ends[] = {e1->m_startNode.get(), e1->m_endNode.get(), e2->m_startNode.get(),
                                               e2->m_endNode.get()};
            for (std::size_t i = 0; i < 4; ++i)
            {
                ThinWallGraphNode* const other = ends[i];
                if (!other || std::find(ends, ends + i, other) != ends + i || !passNodes.count(other))
                    continue;
                other->RemoveEdge(e1);
                other->RemoveEdge(e2);
            }
        }
    }
    return list;
}

std::pair<std::shared_ptr<ThinWallGraph::Edges>, std::shared_ptr<ThinWallGraphNode>>
ThinWallGraph::SplitEdgeAt(std::shared_ptr<ThinWallGraphEdge> const& edge, int64_t k, VectorEnt const& point)
{
    if (!edge->m_profile || k < 0 || k >= edge->m_profile->Size())
        return {};
    Profile& p = *edge->m_profile;
    int64_t const n = p.Size();
    // Made in place: the pieces' profiles are what copies of them would be.
    auto first = std::make_shared<Profile>();
    auto second = std::make_shared<Profile>();
    for (int64_t i = 0; i < n; ++i)
    {
        std::shared_ptr<ProfileEnt> const e = p.GetAt(i);
        if (i < k)
        {
            first->Add(e);
        }
        else if (i > k)
        {
            second->Add(e);
        }
        else
        {
            VectorEnt const cut = e->PointAtParameter(e->ParameterOf(point));
            VectorEnt const from = k == 0 && edge->m_startNode ? edge->m_startNode->m_point : e->StartPt();
            VectorEnt const to = k == n - 1 ? (edge->m_endNode ? edge->m_endNode->m_point : e->EndPt())
                                            : p.GetAt(k + 1)->StartPt();
            first->Add(std::make_shared<LineEnt>(from, cut, 6, 1111));
            second->Add(std::make_shared<LineEnt>(cut, to, 6, 1111));
        }
    }
    auto node = std::make_shared<ThinWallGraphNode>(point);
    auto e1 = std::make_shared<ThinWallGraphEdge>(first, edge->m_sidesOnSameProfile, edge->m_width);
    auto e2 = std::make_shared<ThinWallGraphEdge>(second, edge->m_sidesOnSameProfile, edge->m_width);
    if (edge->m_startNode)
        ThinWallGraphEdge::SetStartNode(e1, edge->m_startNode, true);
    ThinWallGraphEdge::SetEndNode(e1, node, true);
    ThinWallGraphEdge::SetStartNode(e2, node, true);
    if (edge->m_endNode)
        ThinWallGraphEdge::SetEndNode(e2, edge->m_endNode, true);
    return {std::make_shared<Edges>(Edges{e1, e2}), node};
}

std::shared_ptr<ThinWallGraph::Edges>
ThinWallGraph::SplitCrossingEdges(std::shared_ptr<ThinWallGraphEdge> const& e1,
                                  std::shared_ptr<ThinWallGraphEdge> const& e2)
{
    if (EndsCoincide(*e1, *e2))
        return nullptr;
    auto nearEnd = [](VectorEnt const& p, ThinWallGraphEdge const& e)
    { return NodesCoincide(p, e.m_startNode->m_point) || NodesCoincide(p, e.m_endNode->m_point); };
    auto detach = [](std::shared_ptr<ThinWallGraphEdge> const& e)
    {
        e->m_startNode->RemoveEdge(e);
        e->m_endNode->RemoveEdge(e);
    };
    Intersector intersector(1e-5);
    Profile& p1 = *e1->m_profile;
    Profile& p2 = *e2->m_profile;
    // The entity lists stay as they are while the pairs are tried (a split only makes new profiles); each
    // entity is read in place, the profile's kept extents dropped as GetAt drops them.
    for (int64_t i = 0; i < p1.Size(); ++i)
    {
        p1.InvalidateCache();
        ProfileEnt const* const a = p1.Entities()[static_cast<std::size_t>(i)].get();
        bool const aLine = a->Type() == 1;
        for (int64_t j = 0; j < p2.Size(); ++j)
        {
            p2.InvalidateCache();
            ProfileEnt const* const b = p2.Entities()[static_cast<std::size_t>(j)].get();
            bool const bLine = b->Type() == 1;
            if (!aLine && !bLine)
                continue;
            if (aLine && bLine && SegmentsApartXY(a->StartPt(), a->EndPt(), b->StartPt(), b->EndPt()))
                continue;
            intersector.Intersect(*a, *b, true, true);
            if (intersector.m_points.m_points.empty())
                continue;
            VectorEnt const point = intersector.m_points.m_points.front().m_point;
            std::shared_ptr<Edges> pieces1, pieces2;
            std::shared_ptr<ThinWallGraphNode> n1, n2;
            if (!nearEnd(point, *e1))
            {
                std::tie(pieces1, n1) = SplitEdgeAt(e1, i, point);
                if (!pieces1)
                    continue;
                bool attached = false;
                if (NodesCoincide(n1->m_point, e2->m_startNode->m_point))
                {
                    ThinWallGraphEdge::SetStartNode(e2, n1, true);
                    attached = true;
                }
                else if (NodesCoincide(n1->m_point, e2->m_endNode->m_point))
                {
                    ThinWallGraphEdge::SetEndNode(e2, n1, true);
                    attached = true;
                }
                if (attached)
                {
                    detach(e1);
                    return std::make_shared<Edges>(Edges{(*pieces1)[0], (*pieces1)[1], e2});
                }
            }
            if (!nearEnd(point, *e2))
            {
                std::tie(pieces2, n2) = SplitEdgeAt(e2, j, point);
                if (!pieces2)
                    continue;
                bool attached = false;
                if (NodesCoincide(n2->m_point, e1->m_startNode->m_point))
                {
                    ThinWallGraphEdge::SetStartNode(e1, n2, true);
                    attached = true;
                }
                else if (NodesCoincide(n2->m_point, e1->m_endNode->m_point))
                {
                    ThinWallGraphEdge::SetEndNode(e1, n2, true);
                    attached = true;
                }
                if (attached)
                {
                    // The pieces of the first edge, if any, were never attached to the graph; drop them.
                    if (pieces1)
                    {
                        for (auto const& piece : *pieces1)
                            detach(piece);
                    }
                    detach(e2);
                    return std::make_shared<Edges>(Edges{(*pieces2)[0], (*pieces2)[1], e1});
                }
            }
            if (n1 && n2)
            {
                detach(e1);
                detach(e2);
                auto m = std::make_shared<ThinWallGraphNode>((n1->m_point + n2->m_point) * 0.5);
                ThinWallGraphEdge::SetEndNode((*pieces1)[0], m, true);
                ThinWallGraphEdge::SetStartNode((*pieces1)[1], m, true);
                ThinWallGraphEdge::SetEndNode((*pieces2)[0], m, true);
                ThinWallGraphEdge::SetStartNode((*pieces2)[1], m, true);
                return std::make_shared<Edges>(
                    Edges{(*pieces1)[0], (*pieces1)[1], (*pieces2)[0], (*pieces2)[1]});
            }
            // Pieces that lead nowhere leave the nodes they were attached to.
            for (auto const& pieces : {pieces1, pieces2})
            {
                if (pieces)
                {
                    for (auto const& piece : *pieces)
                        detach(piece);
                }
            }
        }
    }
    return nullptr;
}

std::shared_ptr<ThinWallGraphEdge> ThinWallGraph::JoinEdges(std::shared_ptr<ThinWallGraphEdge> const& e1,
                                                            std::shared_ptr<ThinWallGraphEdge> const& e2)
{
    if (e1->m_startNode && e1->m_startNode == e2->m_startNode)
    {
        e1->Reverse();
    }
    else if (e1->m_startNode && e1->m_startNode == e2->m_endNode)
    {
        e1->Reverse();
        e2->Reverse();
    }
    else if (e1->m_endNode && e1->m_endNode == e2->m_startNode)
    {
    }
    else if (e1->m_endNode && e1->m_endNode == e2->m_endNode)
    {
        e2->Reverse();
    }
    else
    {
        return nullptr;
    }
    auto j = std::make_shared<ThinWallGraphEdge>();
    ThinWallGraphEdge::SetStartNode(j, e1->m_startNode, true);
    ThinWallGraphEdge::SetEndNode(j, e2->m_endNode, true);
    auto profile = std::make_shared<Profile>();
    for (auto const& e : {e1, e2})
    {
        if (e->m_profile)
        {
            for (auto const& entity : e->m_profile->Entities())
                profile->Add(entity);
        }
    }
    j->m_profile = profile;
    j->m_sidesOnSameProfile = e1->m_sidesOnSameProfile || e2->m_sidesOnSameProfile;
    j->m_width = 0.5 * (e1->m_width + e2->m_width);
    return j;
}

void ThinWallGraph::ExtendDeadEndsToMeet(Profiles const& walls,
                                         std::shared_ptr<ThinWallGraphEdge> const& edge, Edges const& edges,
                                         double maxStitchDistance)
{
    if (edge->m_startNode && edge->m_startNode->Degree() == 1)
        ExtendDeadEndToMeet(walls, edge, edges, maxStitchDistance, true);
    if (edge->m_endNode && edge->m_endNode->Degree() == 1)
        ExtendDeadEndToMeet(walls, edge, edges, maxStitchDistance, false);
}

void ThinWallGraph::ExtendDeadEndToMeet(Profiles const& walls, std::shared_ptr<ThinWallGraphEdge> const& edge,
                                        Edges const& edges, double d, bool atStart)
{
    if (!edge->m_profile || edge->m_profile->Size() == 0)
        return;
    Profile& p = *edge->m_profile;
    std::shared_ptr<ProfileEnt> const e = atStart ? p.GetAt(0) : p.GetAt(p.Size() - 1);
    std::shared_ptr<ThinWallGraphNode> const deadEnd = atStart ? edge->m_startNode : edge->m_endNode;
    VectorEnt const p0 = atStart ? e->StartPt() : e->EndPt();
    VectorEnt const u = (atStart ? e->StartPt() - e->EndPt() : e->EndPt() - e->StartPt()).Normalized();
    LineEnt const x(p0, p0 + u * d, 6, 1111);
    Intersector intersector(1e-5);
    struct Best
    {
        VectorEnt point;
        std::shared_ptr<ThinWallGraphEdge> edge;
        bool start = false;
    };
    std::optional<Best> best;
    double bestSum = std::numeric_limits<double>::max();
    for (auto const& f : edges)
    {
        if (!f->m_profile || f->m_profile->Size() == 0)
            continue;
        for (bool const startSide : {true, false})
        {
            std::shared_ptr<ThinWallGraphNode> const node = startSide ? f->m_startNode : f->m_endNode;
            if (!node || node->Degree() != 1)
                continue;
            // An edge may close on itself, but an end never meets itself.
            if (f == edge && startSide == atStart)
                continue;
            Profile& fp = *f->m_profile;
            fp.InvalidateCache(); // as GetAt
            ProfileEnt const* const y = (startSide ? fp.Entities().front() : fp.Entities().back()).get();
            VectorEnt const q0 = startSide ? y->StartPt() : y->EndPt();
            // The two legs to the crossing add up to no less than the way between the two ends.
            if (deadEnd->m_point.Distance(q0) > d * (1.0 + 1e-9))
                continue;
            VectorEnt const v =
                (startSide ? y->StartPt() - y->EndPt() : y->EndPt() - y->StartPt()).Normalized();
            LineEnt const z(q0, q0 + v * d, 6, 1111);
            if (SegmentsApartXY(z.StartPt(), z.EndPt(), x.StartPt(), x.EndPt()))
                continue;
            intersector.Intersect(z, x, true, true);
            if (intersector.m_points.m_points.empty())
                continue;
            VectorEnt const i = intersector.m_points.m_points.front().m_point;
            double const sum = deadEnd->m_point.Distance(i) + q0.Distance(i);
            if (sum < d && sum < bestSum)
            {
                best = Best{i, f, startSide};
                bestSum = sum;
            }
        }
    }
    if (!best)
        return;
    if (IsCrossedBy(walls, LineEnt(deadEnd->m_point, best->point, 6, 1111), false))
        return;
    std::shared_ptr<ThinWallGraphNode> const partner =
        best->start ? best->edge->m_startNode : best->edge->m_endNode;
    if (IsCrossedBy(walls, LineEnt(partner->m_point, best->point, 6, 1111), false))
        return;
    auto node = std::make_shared<ThinWallGraphNode>(best->point);
    if (atStart)
        ThinWallGraphEdge::SetStartNode(edge, node, true);
    else
        ThinWallGraphEdge::SetEndNode(edge, node, true);
    if (best->start)
        ThinWallGraphEdge::SetStartNode(best->edge, node, true);
    else
        ThinWallGraphEdge::SetEndNode(best->edge, node, true);
}

ThinWallGraph::Edges ThinWallGraph::ExtendDeadEndsToEdges(Profiles const& walls, Edges edges,
                                                          double maxDistance)
{
    Edges work = std::move(edges);
    bool changed = true;
    while (changed)
    {
        changed = false;
        Edges kept, removed;
        for (auto const& e : work)
        {
            if (std::find(removed.begin(), removed.end(), e) != removed.end())
                continue;
            changed = ExtendEdgeDeadEndsToEdges(walls, e, work, maxDistance, kept, removed) || changed;
            kept.push_back(e);
        }
        for (auto const& r : removed)
        {
            auto it = std::find(kept.begin(), kept.end(), r);
            if (it != kept.end())
                kept.erase(it);
        }
        work = kept;
    }
    return work;
}

bool ThinWallGraph::ExtendEdgeDeadEndsToEdges(Profiles const& walls,
                                              std::shared_ptr<ThinWallGraphEdge> const& edge,
                                              Edges const& edges, double maxDistance, Edges& kept,
                                              Edges& removed)
{
    if (!edge->m_profile || edge->m_profile->Size() == 0)
        return false;
    Profile& p = *edge->m_profile;
    bool changed = false;
    if (edge->m_startNode && edge->m_startNode->Degree() == 1)
    {
        if (auto const* line = dynamic_cast<LineEnt const*>(p.GetAt(0).get()))
            changed = ExtendDeadEndToEdge(walls, edge, *line, edges, maxDistance, true, kept, removed);
    }
    if (edge->m_endNode && edge->m_endNode->Degree() == 1)
    {
        if (auto const* line = dynamic_cast<LineEnt const*>(p.GetAt(p.Size() - 1).get()))
            changed =
                ExtendDeadEndToEdge(walls, edge, *line, edges, maxDistance, false, kept, removed) || changed;
    }
    return changed;
}

bool ThinWallGraph::ExtendDeadEndToEdge(Profiles const& walls, std::shared_ptr<ThinWallGraphEdge> const& edge,
                                        LineEnt const& endLine, Edges const& edges, double maxDistance,
                                        bool atStart, Edges& kept, Edges& removed)
{
    VectorEnt const d = (endLine.EndPt() - endLine.StartPt()).Normalized();
    VectorEnt const a = atStart ? endLine.StartPt() : endLine.EndPt();
    LineEnt const ray(a, atStart ? a - d * maxDistance : a + d * maxDistance, 6, 1111);
    std::shared_ptr<ThinWallGraphNode> const deadEnd = atStart ? edge->m_startNode : edge->m_endNode;
    std::shared_ptr<ThinWallGraphEdge> bestEdge;
    IntersectionPoint bestPoint;
    double bestDistance = std::numeric_limits<double>::max();
    IntersectionPointList list;
    for (auto const& o : edges)
    {
        if (o == edge || !o->m_profile || std::find(removed.begin(), removed.end(), o) != removed.end())
            continue;
        o->m_profile->Intersect(ray, list, false);
        for (auto const& q : list)
        {
            double const dist = (q.m_point - a).Length();
            if (!(dist < bestDistance))
                continue;
            if (IsCrossedBy(walls, LineEnt(deadEnd->m_point, q.m_point, 6, 1111), false))
                continue;
            bestEdge = o;
            bestPoint = q;
            bestDistance = dist;
        }
    }
    if (!bestEdge)
        return false;
    auto attach = [&](std::shared_ptr<ThinWallGraphNode> const& node)
    {
        if (atStart)
            ThinWallGraphEdge::SetStartNode(edge, node, true);
        else
            ThinWallGraphEdge::SetEndNode(edge, node, true);
    };
    for (auto const& node : {bestEdge->m_startNode, bestEdge->m_endNode})
    {
        if (node && NodesCoincide(bestPoint.m_point, node->m_point))
        {
            if (node == deadEnd)
                return false;
            attach(node);
            return true;
        }
    }
    auto [halves, n] = SplitEdgeAt(bestEdge, bestPoint.m_index1, bestPoint.m_point);
    if (!halves)
        return false;
    attach(n);
    if (bestEdge->m_startNode)
        bestEdge->m_startNode->RemoveEdge(bestEdge);
    if (bestEdge->m_endNode)
        bestEdge->m_endNode->RemoveEdge(bestEdge);
    removed.push_back(bestEdge);
    kept.insert(kept.end(), halves->begin(), halves->end());
    return true;
}

void ThinWallGraph::IntersectDeadEndsWithMinNodeEdges(Profiles const& walls, Edges& edges, double d)
{
    auto const nodes = GetNodes(edges);
    for (auto const& n : *nodes)
    {
        if (n->Degree() != 1)
            continue;
        std::shared_ptr<ThinWallGraphEdge> const e = n->m_edges->front();
        if (!e->m_profile || e->m_profile->Size() == 0)
            continue;
        Profile& p = *e->m_profile;
        // Which end is treated follows the edge's start, not the end that lies at n.
        if (e->m_startNode && e->m_startNode->Degree() == 1)
        {
            if (auto const* line = dynamic_cast<LineEnt const*>(p.GetAt(0).get()))
                IntersectEdgeWithMinNodeEdges(walls, n, e, *line, *nodes, edges, true, d);
        }
        else if (e->m_endNode && e->m_endNode->Degree() == 1)
        {
            if (auto const* line = dynamic_cast<LineEnt const*>(p.GetAt(p.Size() - 1).get()))
                IntersectEdgeWithMinNodeEdges(walls, n, e, *line, *nodes, edges, false, d);
        }
    }
}

void ThinWallGraph::IntersectEdgeWithMinNodeEdges(Profiles const& walls,
                                                  std::shared_ptr<ThinWallGraphNode> const& node,
                                                  std::shared_ptr<ThinWallGraphEdge> const& edge,
                                                  LineEnt const& endLine, Nodes const& nodes,
                                                  Edges const& edges, bool atStart, double d)
{
    VectorEnt const u = (endLine.EndPt() - endLine.StartPt()).Normalized();
    VectorEnt const a = atStart ? endLine.StartPt() : endLine.EndPt();
    LineEnt const ray(a, atStart ? a - u * d : a + u * d, 6, 1111);
    VectorEnt const outward = atStart ? u * -1.0 : u;
    std::shared_ptr<ThinWallGraphNode> const deadEnd = atStart ? edge->m_startNode : edge->m_endNode;
    if (!deadEnd)
        return;
    Intersector intersector(1e-5);
    std::shared_ptr<ThinWallGraphNode> best;
    VectorEnt bestPoint;
    double bestSum = std::numeric_limits<double>::max();
    for (auto const& m : nodes)
    {
        if (m == node)
            continue;
        // Both legs of a corner to m add up to no less than the way from the dead end to m.
        bool const far = deadEnd->m_point.Distance(m->m_point) > d * (1.0 + 1e-9);
        // Nothing changes in the graph while the nodes are read.
        for (auto const& o : *m->m_edges)
        {
            if (!o->m_profile || o->m_profile->Size() == 0)
                continue;
            Profile& op = *o->m_profile;
            bool const fromStart = o->m_startNode == m;
            if (!fromStart && o->m_endNode != m)
                continue;
            auto const* y =
                dynamic_cast<LineEnt const*>(fromStart ? op.GetAt(0).get() : op.GetAt(op.Size() - 1).get());
            if (!y)
                continue;
            VectorEnt const v = y->EndPt() - y->StartPt();
            double const length = v.Length();
            if (!(length > 0.0))
            {
                OutputDebugStringW(
                    L"Warning: vector is zero length in ThinWallGraph::IntersectEdgeWithMinNodeEdges.\n");
                continue;
            }
            if (far)
                continue;
            LineEnt const extension = fromStart
                                          ? LineEnt(y->StartPt(), y->StartPt() - v * (d / length), 6, 1111)
                                          : LineEnt(y->EndPt(), y->EndPt() + v * (d / length), 6, 1111);
            if (SegmentsApartXY(ray.StartPt(), ray.EndPt(), extension.StartPt(), extension.EndPt()))
                continue;
            intersector.Intersect(ray, extension, true, true);
            if (intersector.m_points.m_points.empty())
                continue;
            VectorEnt const p = intersector.m_points.m_points.front().m_point;
            // A corner whose second leg heads straight back against the dead end runs back over its own
            // edge (a node behind it whose edge continues into it) or past the node: no corner at all.
            if (TurnsBack(outward, m->m_point - p))
                continue;
            double const sum = deadEnd->m_point.Distance(p) + m->m_point.Distance(p);
            if (sum < d && sum < bestSum)
            {
                best = m;
                bestPoint = p;
                bestSum = sum;
            }
        }
    }
    if (!best)
        return;
    // The first leg runs from the dead end, the second to the node; at the start both come first, reversed.
    LineEnt const leg1 = atStart ? LineEnt(bestPoint, deadEnd->m_point, 6, 1111)
                                 : LineEnt(deadEnd->m_point, bestPoint, 6, 1111);
    LineEnt const leg2 =
        atStart ? LineEnt(best->m_point, bestPoint, 6, 1111) : LineEnt(bestPoint, best->m_point, 6, 1111);
    if (IsCrossedBy(walls, leg1, false) || IsCrossedBy(walls, leg2, false))
        return;
    if (!atStart)
    {
        edge->m_profile->Add(std::make_shared<LineEnt>(leg1));
        edge->m_profile->Add(std::make_shared<LineEnt>(leg2));
        ThinWallGraphEdge::SetEndNode(edge, best, true);
        return;
    }
    // The corner always touches its own edge at the dead end and the edges at the node it joins; a meeting
    // anywhere else runs across the graph.
    IntersectionPointList list;
    auto meetsElsewhere = [&](Profile const& profile, LineEnt const& leg, VectorEnt const& joint)
    {
        profile.Intersect(leg, list, false);
        return std::any_of(list.begin(), list.end(),
                           [&](auto const& q) { return !NodesCoincide(q.m_point, joint); });
    };
    for (auto const& x : edges)
    {
        if (x->m_profile && (meetsElsewhere(*x->m_profile, leg1, deadEnd->m_point) ||
                             meetsElsewhere(*x->m_profile, leg2, best->m_point)))
            return;
    }
    edge->m_profile->Insert(0, std::make_shared<LineEnt>(leg1));
    edge->m_profile->Insert(0, std::make_shared<LineEnt>(leg2));
    ThinWallGraphEdge::SetStartNode(edge, best, true);
}

VectorEnt ThinWallGraph::OffsetTowardWalls(Profiles const& walls, double beadWidth, VectorEnt const& v,
                                           VectorEnt const& p)
{
    VectorEnt const u = v.Normalized();
    LineEnt const probe(p, p + u * (4.0 * beadWidth), 6, 1111);
    IntersectionPointList const hits = WallHits(walls, probe);
    IntersectionPoint const* nearest = nullptr;
    double nearestT = 0.0;
    for (auto const& h : hits)
    {
        double const t = probe.ParameterOf(h.m_point);
        if (!nearest || t < nearestT)
        {
            nearest = &h;
            nearestT = t;
        }
    }
    if (nearest)
    {
        double const dq = (nearest->m_point - p).Length();
        if (dq > beadWidth / 2.0)
            return (nearest->m_point - p) * ((dq - beadWidth / 2.0) / dq);
    }
    return v;
}

VectorEnt ThinWallGraph::PointAtDistanceAlong(Profile& profile, VectorEnt const& q, double distance,
                                              double& travelled, int64_t& index, double& parameter)
{
    int64_t const n = profile.Size();
    int64_t k = -1;
    VectorEnt from;
    double t = -1.0;
    for (int64_t i = 0; i < n; ++i)
    {
        std::shared_ptr<ProfileEnt> const e = profile.GetAt(i);
        if (e->Type() != 1)
            continue;
        t = e->ParameterOf(q);
        if (t >= -1e-8 && t <= 1.0 + 1e-8)
        {
            k = i;
            from = e->PointAtParameter(t);
            break;
        }
    }
    if (k < 0)
    {
        parameter = -1.0;
        index = -1;
        travelled = 0.0;
        return q;
    }
    travelled = 0.0;
    double remaining = distance;
    int64_t j = k;
    for (;; ++j)
    {
        double const step = (from - profile.GetAt(j)->EndPt()).Length();
        if (remaining <= step || j == n - 1)
            break;
        travelled += step;
        remaining -= step;
        from = profile.GetAt(j)->EndPt();
    }
    std::shared_ptr<ProfileEnt> const e = profile.GetAt(j);
    double const length = e->Length();
    if (length == 0.0)
    {
        parameter = 0.0;
        index = j;
        return profile.StartPt();
    }
    // The remaining way is measured from the entity's start, as the walk stops at entity ends.
    double const r = std::min(remaining / length, 1.0);
    travelled += remaining;
    index = j;
    parameter = r;
    return e->PointAtParameter(r);
}

std::shared_ptr<Profile> ThinWallGraph::MakeZigZagPath(Profile const& midline, double b, double w, double o,
                                                       bool filletCorners, double chordTolerance,
                                                       std::shared_ptr<Profiles> const& walls)
{
    Profile p(midline);
    if (p.Size() == 0 || w < 1e-8)
        return std::make_shared<Profile>();
    Profiles const noWalls;
    Profiles const& wallList = walls ? *walls : noWalls;
    bool const wallsPresent = !wallList.empty() && wallList.front()->Size() > 0;
    double const amplitude = w - b;
    double const half = amplitude / 2.0;
    double const pitch = b - o;
    // Every step advances by the pitch along the midline: a pitch of nothing (a bead of no width, or an
    // overlap of a whole bead) would never end, and a pitch that needs more swings than MaxZigZagSwings
    // (an overlap a hair below a whole bead) would fill the memory with them. No zig-zag is made then.
    double const length = p.GetLength();
    if (!(pitch > 0.0) || !(length / pitch <= MaxZigZagSwings))
        return std::make_shared<Profile>();
    // Each line's steps, its corner's and a margin: the loop ends whatever the rounding does.
    int64_t const stepLimit = 2 * static_cast<int64_t>(std::ceil(length / pitch)) + 4 * p.Size() + 16;
    Profile z;
    auto unit = [](LineEnt const& line) { return (line.EndPt() - line.StartPt()).Normalized(); };
    auto offset = [&](VectorEnt const& v, VectorEnt const& at)
    { return wallsPresent ? OffsetTowardWalls(wallList, b, v, at) : v; };
    auto append = [&](VectorEnt const& from, VectorEnt const& to)
    { z.Add(std::make_shared<LineEnt>(from, to, 6, 1111)); };
    auto inWalls = [&](VectorEnt const& r)
    {
        for (auto const& wall : wallList)
        {
            if (wall->EncompassesPoint(r, true, 1e-5))
                return true;
        }
        return false;
    };
    auto crossXY = [](VectorEnt const& a, VectorEnt const& c) { return a.x * c.y - a.y * c.x; };

    LineEnt const f0 = AsLine(*p.GetAt(0));
    VectorEnt cur = p.StartPt() + offset(unit(MakePerpendicularLine(f0, false)) * half, p.StartPt());
    bool side = true;
    int64_t i = 0;
    int64_t const n = p.Size();
    constexpr double FiveDegrees = 0.08726646259971647;
    for (int64_t step = 0; i < n && step < stepLimit; ++step)
    {
        LineEnt const fi = AsLine(*p.GetAt(i));
        VectorEnt const swing = offset(unit(MakePerpendicularLine(fi, side)) * amplitude, cur);
        append(cur, cur + swing);
        cur = cur + swing;
        VectorEnt const di = unit(fi);
        VectorEnt const r = cur + di * pitch;
        if (!inWalls(r))
            break;
        if (fi.ParameterOf(r) <= 1.0)
        {
            append(cur, r);
            cur = r;
        }
        else
        {
            ++i;
            if (i == n)
                break;
            LineEnt const fn = AsLine(*p.GetAt(i));
            VectorEnt const dirI = fi.EndPt() - fi.StartPt();
            VectorEnt const dirN = fn.EndPt() - fn.StartPt();
            double const c1 = crossXY(dirI, cur - fi.StartPt());
            double const c2 = crossXY(dirN, cur - fn.StartPt());
            double const a = dirI.SignedAngleXY(dirN);
            bool const inner =
                (a > -FiveDegrees && c1 > 0 && c2 > 0) || (a < FiveDegrees && c1 < 0 && c2 < 0);
            VectorEnt const x = fi.PointAtParameter(fi.ParameterOf(cur));
            if (inner)
            {
                double travelled = 0.0, t = 0.0;
                int64_t k = -1;
                VectorEnt const q = PointAtDistanceAlong(p, x, pitch, travelled, k, t);
                if (k >= 0 && k < n && t >= 0.0 && t <= 1.0 && travelled == pitch)
                {
                    VectorEnt const v =
                        offset(unit(MakePerpendicularLine(AsLine(*p.GetAt(k)), side)) * half, q);
                    append(cur, q + v);
                    cur = q + v;
                }
            }
            else
            {
                VectorEnt const r3 = r + (fi.EndPt() - x);
                append(cur, r3);
                cur = r3;
                VectorEnt const y = fn.PointAtParameter(fn.ParameterOf(cur));
                VectorEnt const dn = unit(fn);
                VectorEnt const v = offset(unit(MakePerpendicularLine(fn, side)) * (b / 2.0), y + dn * pitch);
                append(cur, y + dn * pitch + v);
                cur = y + dn * pitch + v;
            }
        }
        side = !side;
    }

    if (filletCorners)
    {
        // Filleted joints are recorded by the entity objects around them, as arcs move the indices.
        std::unordered_set<ProfileEnt const*> endDone, startDone;
        for (int64_t k = 0; k < z.Size() - 1; ++k)
        {
            std::shared_ptr<ProfileEnt> const ea = z.GetAt(k);
            std::shared_ptr<ProfileEnt> const eb = z.GetAt(k + 1);
            auto* la = dynamic_cast<LineEnt*>(ea.get());
            auto* lb = dynamic_cast<LineEnt*>(eb.get());
            if (!la || !lb)
                continue;
            double const turn =
                std::fabs((la->EndPt() - la->StartPt()).SignedAngleXY(lb->EndPt() - lb->StartPt()));
            if (!IsBetween(turn, std::numbers::pi / 4.0, 3.0 * std::numbers::pi / 4.0, 1e-8))
                continue;
            if (endDone.count(la) || startDone.count(lb))
                continue;
            double lenA = la->Length();
            lenA = startDone.count(la) ? std::min(lenA, pitch / 2.0) : lenA / 2.0;
            double const lenB = lb->Length() / 2.0;
            double const radius = std::min(lenA, lenB);
            if (!(radius < pitch / 2.0 || std::fabs(radius - pitch / 2.0) < 1e-8))
                continue;
            ArcEnt arc;
            LineEnt first(*la), second(*lb);
            if (!MakeFilletArc(arc, first, second, radius, true, false))
                continue;
            endDone.insert(la);
            startDone.insert(lb);
            la->SetEndPt(first.EndPt());
            lb->SetStartPt(second.StartPt());
            PointList points;
            arc.Linearise(chordTolerance, points);
            std::vector<VectorEnt>& pts = points.Points();
            if (pts.empty() || pts.front().DistanceSquared(arc.StartPt()) >= 1e-10)
                pts.insert(pts.begin(), arc.StartPt());
            if (pts.back().DistanceSquared(arc.EndPt()) >= 1e-10)
                pts.push_back(arc.EndPt());
            int64_t at = k + 1;
            for (std::size_t m = 1; m < pts.size(); ++m)
                z.Insert(at++, std::make_shared<LineEnt>(pts[m - 1], pts[m], 6, 1111));
        }
        z.InvalidateCache();
    }
    return std::make_shared<Profile>(z);
}

namespace
{
bool CollinearWithin(VectorEnt const& u, VectorEnt const& v)
{
    // A sine well above that of 0.1 turns the directions too far apart, whatever the angle's rounding.
    double const cross = u.x * v.y - u.y * v.x, dot = u.x * v.x + u.y * v.y;
    if (std::fabs(cross) > 0.101 * std::sqrt(cross * cross + dot * dot))
        return false;
    double const a = std::fabs(u.SignedAngleXY(v));
    return a < 0.1 || std::fabs(a - std::numbers::pi) < 0.1;
}
} // namespace

ThinWallGraph::Edges ThinWallGraph::JoinCollinearDeadEnds(Profiles const& walls, Edges& edges, double d)
{
    for (std::size_t i = 0; i < edges.size(); ++i)
    {
        std::shared_ptr<ThinWallGraphEdge> const e = edges[i];
        if (!e->m_profile || e->m_profile->Size() == 0)
            continue;
        Profile& p = *e->m_profile;
        if (e->m_startNode && e->m_startNode->Degree() == 1)
        {
            if (auto const* line = dynamic_cast<LineEnt const*>(p.GetAt(0).get()))
                JoinCollinearDeadEnd(walls, edges, e, *line, d, true);
        }
        if (e->m_endNode && e->m_endNode->Degree() == 1 && p.Size() > 0)
        {
            if (auto const* line = dynamic_cast<LineEnt const*>(p.GetAt(p.Size() - 1).get()))
                JoinCollinearDeadEnd(walls, edges, e, *line, d, false);
        }
    }
    return JoinEdgesThroughNodes(edges);
}

void ThinWallGraph::JoinCollinearDeadEnd(Profiles const& walls, Edges const& edges,
                                         std::shared_ptr<ThinWallGraphEdge> const& edge,
                                         LineEnt const& endLine, double d, bool atStart)
{
    VectorEnt const p = atStart ? endLine.StartPt() : endLine.EndPt();
    std::shared_ptr<ThinWallGraphNode> const deadEnd = atStart ? edge->m_startNode : edge->m_endNode;
    VectorEnt const dirL = endLine.EndPt() - endLine.StartPt();
    VectorEnt const outwardL = atStart ? dirL * -1.0 : dirL;
    std::shared_ptr<ThinWallGraphEdge> best;
    VectorEnt bestPoint;
    bool bestAtStart = true;
    double bestDistance = std::numeric_limits<double>::max();
    // The candidate at q, or nothing: collinear, near enough and not touching a wall.
    auto candidate = [&](LineEnt const& lf, bool fStart) -> std::optional<VectorEnt>
    {
        VectorEnt const q = fStart ? lf.StartPt() : lf.EndPt();
        bool const ignoreEnds = !fStart;
        if (!(p.Distance(q) < d) || !CollinearWithin(dirL, lf.EndPt() - lf.StartPt()))
            return std::nullopt;
        // The two ends must point at each other, and the joint must not turn either end line round: a dead
        // end behind the other, along its own edge, would fold the two edges back over each other. Ends
        // that overlap a little still meet at the joint between them.
        VectorEnt const outwardF = fStart ? lf.StartPt() - lf.EndPt() : lf.EndPt() - lf.StartPt();
        VectorEnt const joint = (p + q) * 0.5;
        VectorEnt const backL = atStart ? endLine.EndPt() : endLine.StartPt();
        VectorEnt const backF = fStart ? lf.EndPt() : lf.StartPt();
        if (!(outwardL.Dot(outwardF) < 0.0) || !((joint - backL).Dot(outwardL) > 0.0) ||
            !((joint - backF).Dot(outwardF) > 0.0))
            return std::nullopt;
        LineEnt const m = atStart ? LineEnt(q, p, 6, 1111) : LineEnt(p, q, 6, 1111);
        if (!CollinearWithin(m.EndPt() - m.StartPt(), dirL) || IsCrossedBy(walls, m, ignoreEnds))
            return std::nullopt;
        return (p + q) * 0.5;
    };
    for (auto const& f : edges)
    {
        if (f == edge && !(edge->m_profile->GetLength() > d))
            continue;
        if (!f->m_profile || f->m_profile->Size() == 0)
            continue;
        Profile& fp = *f->m_profile;
        std::optional<VectorEnt> startCandidate, endCandidate;
        // The end entities are read in place, the profile's kept extents dropped as GetAt drops them.
        if (f->m_startNode && f->m_startNode->Degree() == 1 && (f != edge || !atStart))
        {
            fp.InvalidateCache();
            if (auto const* lf = dynamic_cast<LineEnt const*>(fp.Entities().front().get()))
                startCandidate = candidate(*lf, true);
        }
        if (f->m_endNode && f->m_endNode->Degree() == 1 && (f != edge || atStart))
        {
            fp.InvalidateCache();
            if (auto const* lf = dynamic_cast<LineEnt const*>(fp.Entities().back().get()))
                endCandidate = candidate(*lf, false);
        }
        if (startCandidate)
        {
            double const dist = f->m_startNode->m_point.Distance(deadEnd->m_point);
            if (dist < bestDistance)
            {
                best = f;
                bestPoint = *startCandidate;
                bestAtStart = true;
                bestDistance = dist;
            }
        }
        if (endCandidate)
        {
            double const dist = f->m_endNode->m_point.Distance(deadEnd->m_point);
            if (dist < bestDistance)
            {
                best = f;
                bestPoint = *endCandidate;
                bestAtStart = false;
                bestDistance = dist;
            }
        }
    }
    if (!best)
        return;
    auto node = std::make_shared<ThinWallGraphNode>(bestPoint);
    if (atStart)
        ThinWallGraphEdge::SetStartNode(edge, node, true);
    else
        ThinWallGraphEdge::SetEndNode(edge, node, true);
    if (bestAtStart)
        ThinWallGraphEdge::SetStartNode(best, node, true);
    else
        ThinWallGraphEdge::SetEndNode(best, node, true);
}
