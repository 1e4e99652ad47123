// Walking the graph into bead paths: the start nodes chosen away from the ends of earlier paths (the ends
// log of the walks), the next edge straight on, each path clipped by the walls.
#include "Baskel/Strategies/ThinWall/ThinWallGraph.h"
#include "Baskel/Strategies/ThinWall/ThinWallGraphSupport.h"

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

using namespace thinwallgraph;

// Turns the graph's edges into bead paths and appends them, ordered by nearest start, to
// m_beadPaths. One loop picks a start node, walks free edges from it until told to stop, clips and
// trims the result and may swing it into a zig-zag. The walks share state through the graph
// itself: used marks on edges and visited marks on nodes steer later choices, so the order of the
// walks shapes the result. pathEndNodes brings in the ends to avoid and leaves with this run's
// ends off the walls added. The ends log keeps what a run read, to tell whether other earlier ends
// would have read the same.
void ThinWallGraph::ExtractBeadPaths(Nodes& pathEndNodes)
{
    if (!m_graphEdges)
        return;
    auto const paths = WalkAllBeadPaths(*m_graphEdges, pathEndNodes, m_zigZag, m_beadWidth, m_overlapDistance,
                                        m_filletZigZagCorners, m_chordTolerance, m_wallProfiles);
    auto const ordered = OrderPathsByNearestStart(*paths);
    m_beadPaths->insert(m_beadPaths->end(), ordered->begin(), ordered->end());
}

// Splits the nodes by whether an end in the list (own) or an earlier point of the log (before)
// lies near them; marked nodes wait in known until the fresh ones offer no start. The edge count
// is enough to bound the loop, as a walk from a node with a free edge uses up at least one.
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
            // Moved out only now, as the split above still reads the marks. They describe the list
            // as it stood on entry, before this run adds its own ends.
            record.points = std::move(points);
            record.before = std::move(before);
            record.own = std::move(own);
        }
    }
    // When every node is known the marks no longer tell them apart, so the list is emptied and all
    // count as fresh. A graph without nodes comes here too, since 0 equals 0.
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
    // Indices into fresh, kept from walk to walk; they stay valid because fresh only ever grows at
    // its end.
    StartCursors cursors;
    Profiles paths;
    for (std::size_t n = 0; n < edges.size(); ++n)
    {
        bool lastTier = false;
        std::shared_ptr<ThinWallGraphNode> start = ChooseStartNode(fresh, index, cursors, lastTier);
        if (!start && !known.empty())
        {
            // Appending keeps the cursors right: with 5 fresh and 2 known nodes, all three cursors
            // stand at 5 after the failed choice, and the next one looks at indices 5 and 6.
            fresh.insert(fresh.end(), known.begin(), known.end());
            known.clear();
            start = ChooseStartNode(fresh, index, cursors, lastTier);
        }
        if (!start)
            break;
        // Must come before the walk, which overwrites start with the node it ends on.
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
// One current log per thread, so runs on different threads do not write into each other's log;
// null outside any Scope.
thread_local ThinWallEndsLog* t_thinWallEndsLog = nullptr;
} // namespace

// Remembers the log that was current, so that scopes nest: the destructor puts it back.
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

// Starts a new recording against the given earlier points, which may be null: then no node counts
// as near one.
void ThinWallEndsLog::Begin(std::shared_ptr<ThinWallEndPoints const> before)
{
    m_walks.clear();
    m_before = std::move(before);
    m_cleared = false;
}

// Once a recorded run has emptied the list, the earlier points count for nothing in the runs after
// it.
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
    // Raised only after the push, so the run that emptied the list is itself kept: its reading of
    // the earlier points helped decide the emptying.
    m_cleared = m_cleared || cleared;
}

// Whether the recorded runs would have split their nodes alike with these earlier points instead.
// One differing mark makes it false; with no runs recorded it is true.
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

// Tries three tiers in turn: unvisited nodes on a wall, unvisited nodes anywhere, then any node,
// each needing a free edge. A node a cursor has passed is not looked at again, which holds as long
// as used and visited marks are never taken back during the walks.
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
        // Tells the walk that its start was already visited by an earlier step, so that its pieces
        // are shortened.
        lastTier = true;
        return node;
    }
    return nullptr;
}

// Picks the free edge to follow from the node, preferring straight, then through, then the last
// one listed, and turns it to run away from the node. Sets stop when the walk should end after
// this edge; an empty pair means nothing is free here.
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
        // The edge itself counts among the free edges of its far node, so k > 1 means that another
        // leads on. A later edge must match the count and also be longer: after 3 edges at
        // distance 5, one with 4 edges at distance 4 does not replace it.
        if (!c.other->m_visited && k > 1 && k >= bestCount && dist > bestThroughDistance)
        {
            through = c;
            bestCount = k;
            bestThroughDistance = dist;
        }
        if (!c.other->m_visited && hasDirection)
        {
            double const a = std::fabs(direction.SignedAngleXY(c.other->m_point - node->m_point));
            // Needs both no larger a turn and a longer reach than the one held, so the order of
            // the free edges matters: after a turn of 0.5 at distance 3, a turn of 0.1 at distance
            // 2 is passed over.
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
        // Reached when no far node qualified, for instance when all are visited: the edge is still
        // laid, but the walk ends on it.
        chosen = last;
        stop = true;
    }
    // Reverses the graph's own edge, so that its geometry joins the path head to tail and the
    // direction read from the path's end points onward.
    if (chosen.reversed)
        chosen.edge->Reverse();
    return {chosen.edge, chosen.other};
}

// Follows edges from start, marking them used, then adds the clipped pieces to paths. Returns the
// node reached and also leaves it in start.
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
        // The entities were pushed straight into the list, so whatever the path has cached must be
        // dropped before it is measured.
        path.InvalidateCache();
        // The chord of the path's last entity; an edge without geometry thus keeps the previous
        // direction, and an empty path gives none.
        direction = path.Size() > 0
                        ? path.GetAt(path.Size() - 1)->EndPt() - path.GetAt(path.Size() - 1)->StartPt()
                        : VectorEnt(0.0, 0.0, 0.0);
        edge->m_used = true;
        lastEdge = edge;
        // The node a walk stops at is not marked here, so it can still serve as an unvisited start
        // if it has free edges left.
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
        // With no wall crossed the path stays whole, as pieces already holds it.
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
        // Drops pieces no longer than one pitch; the negated test also drops a length that is not
        // a number.
        if (r->Size() == 0 || !(r->GetLength() > pitch))
            continue;
        // A walk that came back to its start is not shortened. Otherwise lastTier speaks for the
        // start and m_visited for the end: each means that an earlier step already passed there,
        // and costs the piece one pitch.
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
            // Fits a whole number of steps into the whole path's length, not the piece's. With
            // bead 2, overlap 0.5 and length 10, the pitch is 1.5 and m = max(5, 6) = 6; o is 2 -
            // 10/6, about 0.33, so each step advances about 1.67. The ceiling keeps a step from
            // exceeding the bead width.
            double const total = path.GetLength();
            double const m = std::max(std::ceil(total / beadWidth), std::floor(total / pitch));
            double const o = std::max(0.0, beadWidth - total / m);
            // The width of the last edge walked stands for the whole path; up to 5 percent over
            // the bead width, a single straight bead is kept.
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
