// Building the graph: the midline edges of the walls' parallel sections, their open edges turned, their
// dead ends placed at the walls, wide edges split into offset pairs.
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

// Sections become edges, coincident nodes are merged, the graph is repaired, dead ends are placed
// at the walls and open edges are turned, in that order. Without walls it returns at once:
// m_graphEdges stays null and widestBead keeps the caller's value. The caller must set widestBead
// beforehand, since without a split it is only ever raised.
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
                p.Add(std::make_shared<LineEnt>(line->m_side1Pt, line->m_side2Pt, MadeEntityColor,
                                                MadeEntityLevel));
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
        // Skipping sections without lines also guards front() and back() below, which need at
        // least one.
        if (!midline || midline->Size() == 0 || section->GetLines()->empty())
            continue;
        auto start = std::make_shared<ThinWallGraphNode>(section->GetLines()->front());
        auto end = std::make_shared<ThinWallGraphNode>(section->GetLines()->back());
        auto edge = std::make_shared<ThinWallGraphEdge>(midline, section->IsSelfFacing(),
                                                        section->GetMaxLineThickness());
        ThinWallGraphEdge::SetStartNode(edge, start, true);
        ThinWallGraphEdge::SetEndNode(edge, end, true);
        // With a singlePassThickness of 1.5, a section 1.2 wide gives one edge. One 2.0 wide stays
        // one edge for a zig-zag, and otherwise is replaced by its offset pair, the midline edge
        // itself not being listed.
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
    // Each section made its own two nodes, so edges that meet at a point are not connected until
    // this merge. The repair steps judge dead ends and junctions by the shared nodes and so must
    // come after it.
    MergeCoincidentNodes(edges);
    if (OptionOn(GraphEdgesRaw))
        PostEdges(edges, 183, m_rawEdgesLevel);
    edges = RepairEdges(*m_wallProfiles, edges, stitchDistance, intersectionDistance, beadWidth);

    for (auto const& edge : edges)
    {
        if (!edge->m_profile)
            continue;
        int const code = edge->m_profile->FilterZeroLengthEntities(1e-5, false);
        // An emptied edge is only reported here; the RemoveZeroLengthEnds call below leaves it out
        // of the list.
        if (code != 1 && edge->m_profile->Size() == 0)
            OutputDebugStringW(L"Warning: Filtering Zero Length entities has caused a profile to be empty");
    }
    PlaceDeadEndsAtWalls(*m_wallProfiles, edges);
    edges = RemoveZeroLengthEnds(edges);
    // The edges are turned in place and the answer is dropped on purpose of the list: it lacks the
    // closed edges, which would be lost if it were assigned to edges.
    OrientOpenEdges(edges);
    edges = RemoveZeroLengthEnds(edges);
    if (OptionOn(ProjectionsUsed))
        PostEdges(edges, 224, m_finalEdgesLevel);

    if (split)
    {
        // The halves of a split edge keep the width of the whole wall section, so taking the
        // maximum over the edges would give the wall's width instead of a bead's.
        widestBead = beadWidth;
    }
    else
    {
        for (auto const& edge : edges)
            widestBead = std::max(widestBead, edge->m_width);
    }
    m_graphEdges = std::make_shared<Edges>(edges);
}

ThinWallGraph::Edges ThinWallGraph::OrientOpenEdges(Edges const& edges)
{
    // Every entity of the listed edges is a slot, numbered in list and entity order, found by its end point;
    // a reversal moves the end points of its edge's slots and of the slots of edges sharing its profile or an
    // entity with it, which are indexed again.
    std::vector<uint32_t> firstSlot(edges.size() + 1, 0);
    // slotOwner gives the edge of a slot, slotPoint the point it is filed under at present. Edges
    // with 2, 0 and 3 entities get firstSlot 0, 2, 2, 5 and slotOwner 0, 0, 2, 2, 2, so edge i
    // owns the slots from firstSlot[i] up to firstSlot[i + 1].
    std::vector<uint32_t> slotOwner;
    std::vector<VectorEnt> slotPoint;
    std::unordered_map<void const*, uint32_t> firstOwner;
    std::unordered_map<uint32_t, std::vector<uint32_t>> sharers;
    std::unordered_map<void const*, std::vector<uint32_t>> sharedBy;
    // Notes which edges use a profile or entity; a list is made only once a second edge turns up.
    // Edges come in rising order, so comparing with the last owner is enough to keep an edge from
    // being entered twice.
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
    // Two edges that share several objects appear more than once in each other's lists; that only
    // repeats a reindex, which leaves the same entries.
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
            // The entity has already moved, so the old entry can be found only under the point
            // remembered in slotPoint. This relies on a reversal leaving the number of entities as
            // it was.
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
        // An edge that ends where it starts is closed: it is neither turned nor answered.
        if (NodesCoincide(p.GetAt(0)->StartPt(), p.EndPt()))
            continue;
        // The other edges' entities in list order; an entity ending on the start turns the edge round, and
        // the scan goes on after it with the new start.
        uint32_t from = 0;
        for (;;)
        {
            // If e runs from A to B and another edge's entity ends at A, e is turned to run from B
            // to A, and the next search looks for ends at B. Slots of e itself are passed over.
            uint32_t const slot = ends.FirstCoincident(p.GetAt(0)->StartPt(), from,
                                                       [&](uint32_t s) { return edges[slotOwner[s]] != e; });
            if (slot == ThinWallNearPoints::NoSlot)
                break;
            p.Reverse();
            // Both nodes are held as copies before either is set, because setting the start
            // replaces m_startNode, which is still needed as the new end.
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
            // Going on past the slot just used makes the loop end: an edge can be turned at most
            // once per slot, even when other edges end at both of its ends.
            from = slot + 1;
        }
        result.push_back(e);
    }
    return result;
}

// Start and end are handled separately, each only where its node has a single edge, so that moving
// the node does not pull it off another edge.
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
        // An edge no longer than half a bead is left alone: with a bead width of 0.4, h is 0.2 and
        // an edge of length 0.15 keeps its ends. For a positive bead width the test also keeps
        // GetAt(0) from an empty profile.
        if (EntityLengthSum(p) > h && e->m_startNode->Degree() == 1)
        {
            LineEnt const f = AsLine(*p.GetAt(0));
            VectorEnt const a = f.StartPt();
            double trim = 0.0;
            if (DeadEndTrim(walls, f, a, (f.EndPt() - f.StartPt()).Normalized(), h, trim))
            {
                // The flag selects the end to shorten, false for the start and true for the end.
                // The node then follows the trimmed profile, so that graph and geometry stay
                // together.
                p.TrimByLength(trim, false);
                ThinWallGraphNode::SetPoint(e->m_startNode, p.GetAt(0)->StartPt());
                // ChooseStartNode prefers unvisited wall nodes, so this mark makes the dead end an
                // early choice for starting a path.
                e->m_startNode->m_onWall = true;
            }
        }
        // The length is measured again, as trimming the start may have left too little to trim
        // here.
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

// With a bead width of 0.5 and an overlap fraction of 0.2 the offset is 0.8 * 0.5 * 0.5 = 0.2. The
// two paths then lie 0.4 apart and overlap by 0.1, a fifth of a bead.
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
        // A side for which no offset came out still has no profile and is left out, so an edge may
        // yield fewer than two.
        if (a->m_profile && a->m_profile->Size() > 0)
            result.push_back(a);
        if (b->m_profile && b->m_profile->Size() > 0)
            result.push_back(b);
    }
    return result;
}

// The two targets are filled in place; one whose side is empty stays as it was passed in, which
// SplitWideEdges tests for.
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
        // The end nodes are new and belong to this side alone; the halves are linked to their
        // neighbours only by a later merge or repair step.
        ThinWallGraphEdge::SetStartNode(target, std::make_shared<ThinWallGraphNode>(p->GetAt(0)->StartPt()),
                                        true);
        ThinWallGraphEdge::SetEndNode(
            target, std::make_shared<ThinWallGraphNode>(p->GetAt(p->Size() - 1)->EndPt()), true);
    };
    fill(one, sideOne);
    fill(two, sideTwo);
}
