// Repairing the graph's dead ends: extended to meet each other, carried onto nearby edges, joined to
// nearby nodes by a two-leg corner, and joined to collinear dead ends.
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
#include "Tivu/MadeEntities.h"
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

// Each end is treated only while its node has a single edge. The end's degree is read after the
// start has been handled, because the start may just have met this same edge's end. Both then hang
// on one node of degree 2, and the end must not be extended again.
void ThinWallGraph::ExtendDeadEndsToMeet(Profiles const& walls,
                                         std::shared_ptr<ThinWallGraphEdge> const& edge, Edges const& edges,
                                         double maxStitchDistance)
{
    if (edge->m_startNode && edge->m_startNode->Degree() == 1)
        ExtendDeadEndToMeet(walls, edge, edges, maxStitchDistance, true);
    if (edge->m_endNode && edge->m_endNode->Degree() == 1)
        ExtendDeadEndToMeet(walls, edge, edges, maxStitchDistance, false);
}

// Sends a segment of length d outward from the dead end and from every other dead end in the list,
// and takes the crossing with the smallest sum of both legs. With d = 10, an end at (0,0) heading
// along +x and one at (4,3) heading along -y cross at (4,0). The legs are 4 + 3 = 7, so they may
// meet; with d = 6 the ends are still only 5 apart, but 7 is too long.
void ThinWallGraph::ExtendDeadEndToMeet(Profiles const& walls, std::shared_ptr<ThinWallGraphEdge> const& edge,
                                        Edges const& edges, double d, bool atStart)
{
    if (!edge->m_profile || edge->m_profile->Size() == 0)
        return;
    Profile& p = *edge->m_profile;
    std::shared_ptr<ProfileEnt> const e = atStart ? p.GetAt(0) : p.GetAt(p.Size() - 1);
    std::shared_ptr<ThinWallGraphNode> const deadEnd = atStart ? edge->m_startNode : edge->m_endNode;
    VectorEnt const p0 = atStart ? e->StartPt() : e->EndPt();
    // The direction is taken from the end entity's start and end points, so an entity that is not
    // a line is extended along its chord, not along its tangent.
    VectorEnt const u = (atStart ? e->StartPt() - e->EndPt() : e->EndPt() - e->StartPt()).Normalized();
    LineEnt const x(p0, p0 + u * d, MadeEntityColor, MadeEntityLevel);
    Intersector intersector(1e-5);
    struct Best
    {
        VectorEnt point;
        std::shared_ptr<ThinWallGraphEdge> edge;
        bool start = false;
    };
    // Only the best crossing so far is kept, and nothing in the graph changes during the search.
    // The walls are tested afterwards for that one crossing; if a wall is in the way the dead end
    // stays as it is and the second best is not tried.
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
            LineEnt const z(q0, q0 + v * d, MadeEntityColor, MadeEntityLevel);
            if (SegmentsApartXY(z.StartPt(), z.EndPt(), x.StartPt(), x.EndPt()))
                continue;
            intersector.Intersect(z, x, true, true);
            if (intersector.m_points.m_points.empty())
                continue;
            VectorEnt const i = intersector.m_points.m_points.front().m_point;
            double const sum = deadEnd->m_point.Distance(i) + q0.Distance(i);
            // Both comparisons are strict: a sum of exactly d is refused, and of two equal sums
            // the one found first stays.
            if (sum < d && sum < bestSum)
            {
                best = Best{i, f, startSide};
                bestSum = sum;
            }
        }
    }
    if (!best)
        return;
    if (IsCrossedBy(walls, LineEnt(deadEnd->m_point, best->point, MadeEntityColor, MadeEntityLevel), false))
        return;
    // Both legs are tested against the walls before either edge is touched, so a refusal leaves
    // the two edges unchanged.
    std::shared_ptr<ThinWallGraphNode> const partner =
        best->start ? best->edge->m_startNode : best->edge->m_endNode;
    if (IsCrossedBy(walls, LineEnt(partner->m_point, best->point, MadeEntityColor, MadeEntityLevel), false))
        return;
    // One new node is shared by both ends, which makes its degree 2 and takes both ends out of
    // later searches for dead ends. Moving the geometry stretches each end entity to the crossing.
    // When the partner is the other end of this same edge, the edge enters the node's list twice
    // and becomes a closed loop.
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

// Works in passes until one changes nothing. During a pass the list being read stays fixed: halves
// of a split edge go to kept and the split edge to removed, so halves become targets, and have
// their own dead ends looked at, only in the next pass.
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
            // An edge split earlier in this pass is still in the list being walked, but its halves
            // have taken its place.
            if (std::find(removed.begin(), removed.end(), e) != removed.end())
                continue;
            // The call stands before the "|| changed", since the other order would skip it for all
            // edges after the first change.
            changed = ExtendEdgeDeadEndsToEdges(walls, e, work, maxDistance, kept, removed) || changed;
            kept.push_back(e);
        }
        // An edge may be split after its own turn, when it is already in kept. Without this step
        // it would go on into the next pass next to its halves.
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

// Only ends whose last entity is a line are extended; other end entities are left alone. The end
// line is fetched after the start has been treated, because in an edge of a single line both ends
// belong to the same entity, whose start may just have moved.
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

// Shoots a ray of length maxDistance out of the dead end and joins it to the nearest point where
// it meets another edge. If that point lies at one of the edge's nodes the dead end takes that
// node, otherwise the edge is split there. Returns true only when the graph has changed, as the
// caller repeats its passes on that answer.
bool ThinWallGraph::ExtendDeadEndToEdge(Profiles const& walls, std::shared_ptr<ThinWallGraphEdge> const& edge,
                                        LineEnt const& endLine, Edges const& edges, double maxDistance,
                                        bool atStart, Edges& kept, Edges& removed)
{
    // The direction always runs from the line's start to its end, so outward is -d at the edge's
    // start and +d at its end.
    VectorEnt const d = (endLine.EndPt() - endLine.StartPt()).Normalized();
    VectorEnt const a = atStart ? endLine.StartPt() : endLine.EndPt();
    LineEnt const ray(a, atStart ? a - d * maxDistance : a + d * maxDistance, MadeEntityColor,
                      MadeEntityLevel);
    std::shared_ptr<ThinWallGraphNode> const deadEnd = atStart ? edge->m_startNode : edge->m_endNode;
    std::shared_ptr<ThinWallGraphEdge> bestEdge;
    IntersectionPoint bestPoint;
    double bestDistance = std::numeric_limits<double>::max();
    IntersectionPointList list;
    for (auto const& o : edges)
    {
        // An edge split earlier in the pass is still in the list but must not be hit again, or the
        // dead end would be tied to geometry that is about to be dropped.
        if (o == edge || !o->m_profile || std::find(removed.begin(), removed.end(), o) != removed.end())
            continue;
        o->m_profile->Intersect(ray, list, false);
        for (auto const& q : list)
        {
            double const dist = (q.m_point - a).Length();
            if (!(dist < bestDistance))
                continue;
            // The wall test sits inside the search, after the distance test. A hit behind a wall
            // is passed over without becoming the best, so a hit on another edge can still win,
            // and the test is spent only on hits nearer than the best so far.
            if (IsCrossedBy(walls, LineEnt(deadEnd->m_point, q.m_point, MadeEntityColor, MadeEntityLevel),
                            false))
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
    // A hit at a node joins that node; splitting there would leave a half with next to no length.
    for (auto const& node : {bestEdge->m_startNode, bestEdge->m_endNode})
    {
        if (node && NodesCoincide(bestPoint.m_point, node->m_point))
        {
            // The edge already hangs on this node. Reporting a change here would make the caller
            // run another pass with nothing gained.
            if (node == deadEnd)
                return false;
            attach(node);
            return true;
        }
    }
    // The split takes the index of the entity that was hit and the hit point. It may yield no
    // halves; the dead end has not been attached yet at that stage, so returning false leaves this
    // edge as it was.
    auto [halves, n] = SplitEdgeAt(bestEdge, bestPoint.m_index1, bestPoint.m_point);
    if (!halves)
        return false;
    attach(n);
    // The split edge has to leave its nodes' lists, since a list entry counts in the node's degree
    // and holds the edge alive. A leftover entry could hide a dead end from the degree tests.
    if (bestEdge->m_startNode)
        bestEdge->m_startNode->RemoveEdge(bestEdge);
    if (bestEdge->m_endNode)
        bestEdge->m_endNode->RemoveEdge(bestEdge);
    removed.push_back(bestEdge);
    kept.insert(kept.end(), halves->begin(), halves->end());
    return true;
}

// The nodes are gathered once, but each degree is read when the node's turn comes. A node that an
// earlier corner has joined therefore no longer counts as a dead end.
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

// Joins the dead end to an existing node by way of a corner, where the ray out of the dead end
// crosses the line of one of the node's edges, extended beyond the node. Take d = 10, a dead end
// at (0,0) heading along +x, and a node at (6,-2) whose edge runs on down to (6,-8). The extension
// goes up to (6,8), the corner is (6,0), and the legs 6 + 2 = 8 are short enough.
void ThinWallGraph::IntersectEdgeWithMinNodeEdges(Profiles const& walls,
                                                  std::shared_ptr<ThinWallGraphNode> const& node,
                                                  std::shared_ptr<ThinWallGraphEdge> const& edge,
                                                  LineEnt const& endLine, Nodes const& nodes,
                                                  Edges const& edges, bool atStart, double d)
{
    VectorEnt const u = (endLine.EndPt() - endLine.StartPt()).Normalized();
    VectorEnt const a = atStart ? endLine.StartPt() : endLine.EndPt();
    LineEnt const ray(a, atStart ? a - u * d : a + u * d, MadeEntityColor, MadeEntityLevel);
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
            // An edge that both starts and ends at m is listed there twice, and both times its
            // start is taken.
            bool const fromStart = o->m_startNode == m;
            if (!fromStart && o->m_endNode != m)
                continue;
            auto const* y =
                dynamic_cast<LineEnt const*>(fromStart ? op.GetAt(0).get() : op.GetAt(op.Size() - 1).get());
            if (!y)
                continue;
            VectorEnt const v = y->EndPt() - y->StartPt();
            double const length = v.Length();
            // The length divides d below. The test is written as a negation so that a length that
            // is not a number is refused as well.
            if (!(length > 0.0))
            {
                OutputDebugStringW(
                    L"Warning: vector is zero length in ThinWallGraph::IntersectEdgeWithMinNodeEdges.\n");
                continue;
            }
            // The distance is tested only after the length, so the zero-length warning is given
            // for far nodes too.
            if (far)
                continue;
            // The extension leads away from the edge, out past m: backwards from the start point
            // when the edge starts at m, forwards from the end point when it ends there. Scaling v
            // by d / length makes it exactly d long.
            LineEnt const extension =
                fromStart
                    ? LineEnt(y->StartPt(), y->StartPt() - v * (d / length), MadeEntityColor, MadeEntityLevel)
                    : LineEnt(y->EndPt(), y->EndPt() + v * (d / length), MadeEntityColor, MadeEntityLevel);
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
    LineEnt const leg1 = atStart ? LineEnt(bestPoint, deadEnd->m_point, MadeEntityColor, MadeEntityLevel)
                                 : LineEnt(deadEnd->m_point, bestPoint, MadeEntityColor, MadeEntityLevel);
    LineEnt const leg2 = atStart ? LineEnt(best->m_point, bestPoint, MadeEntityColor, MadeEntityLevel)
                                 : LineEnt(bestPoint, best->m_point, MadeEntityColor, MadeEntityLevel);
    // Both legs must be clear of the walls before the profile is changed. As in the search for
    // meeting ends, only the best corner is tried.
    if (IsCrossedBy(walls, leg1, false) || IsCrossedBy(walls, leg2, false))
        return;
    // At the end the legs are appended in running order, dead end to corner and corner to node.
    // They must be in the profile before the node is set, because SetEndNode moves the end of
    // whatever entity is last.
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
    // Each leg has one place where it may touch the graph: the dead end for the first, the joined
    // node for the second. One meeting away from that joint, on this edge or another, gives up the
    // corner.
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
    // Both inserts go to the front, so the second leg, inserted last, comes first. The profile
    // then runs from the node to the corner, to the old dead end and on into the edge, and
    // SetStartNode finds the second leg as its first entity.
    edge->m_profile->Insert(0, std::make_shared<LineEnt>(leg1));
    edge->m_profile->Insert(0, std::make_shared<LineEnt>(leg2));
    ThinWallGraphEdge::SetStartNode(edge, best, true);
}

namespace
{
// True when two directions lie on about the same line, whether they point the same way or opposite
// ways. The lengths do not matter, as the root below is the product of both. For (10,0) and (5,1),
// cross is 10 and dot 50, a sine of about 0.196, refused at once. For (10,0) and (10,1) the sine
// is about 0.0995, and the angle of about 0.0997 passes the exact test.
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

// The first loop only ties facing dead ends to common nodes; JoinEdgesThroughNodes then works on
// the edges that meet there, and its list is the result.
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
        // Read anew after the start was treated: if the start has joined this edge's own end, that
        // node now has degree 2 and nothing is left to do.
        if (e->m_endNode && e->m_endNode->Degree() == 1 && p.Size() > 0)
        {
            if (auto const* line = dynamic_cast<LineEnt const*>(p.GetAt(p.Size() - 1).get()))
                JoinCollinearDeadEnd(walls, edges, e, *line, d, false);
        }
    }
    return JoinEdgesThroughNodes(edges);
}

// Looks for the nearest dead end that faces this one on about the same line, and brings both to
// the midpoint between them. Ends at (0,0) heading along +x and at (4,0) heading along -x with d =
// 5 meet at (2,0).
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
        // The first test wants the outward directions opposed, the other two want the joint ahead
        // of each line's far end. A line from (-10,0) to (1,0) and one from (10,0) to (0,0)
        // overlap by 1; their joint (0.5,0) lies ahead of both far ends, so they pass.
        if (!(outwardL.Dot(outwardF) < 0.0) || !((joint - backL).Dot(outwardL) > 0.0) ||
            !((joint - backF).Dot(outwardF) > 0.0))
            return std::nullopt;
        LineEnt const m = atStart ? LineEnt(q, p, MadeEntityColor, MadeEntityLevel)
                                  : LineEnt(p, q, MadeEntityColor, MadeEntityLevel);
        // Parallel end lines may still lie side by side, so the gap itself has to follow the line
        // too. With an end line along x, a gap of (4,0.2) turns by about 0.05 and passes, while
        // (1,0.5) turns by about 0.46 and fails.
        if (!CollinearWithin(m.EndPt() - m.StartPt(), dirL) || IsCrossedBy(walls, m, ignoreEnds))
            return std::nullopt;
        return (p + q) * 0.5;
    };
    for (auto const& f : edges)
    {
        // An edge may be closed on itself only when it is longer than d; a shorter one would have
        // its two ends within reach of each other merely because it is short.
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
        // Nearness is measured between the nodes, and a later candidate wins only when strictly
        // nearer. At equal distance the edge earlier in the list stays, and within one edge its
        // start.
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
    // endLine is the very entity that is moved here, so all that depends on it has to be worked
    // out before this point.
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
