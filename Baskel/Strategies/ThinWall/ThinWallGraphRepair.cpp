// Repairing the graph: the repair steps in their order, zero-length ends, coincident nodes, short
// junction edges, crossing edges split and edges joined through nodes of degree two.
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
        if (!(std::fabs(p.Entities().front()->Length()) < 1e-8) &&
            !(std::fabs(p.Entities().back()->Length()) < 1e-8))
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
            ForCells(a.box,
                     [&](std::size_t cell)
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
                        auto const bucket = m_directions.find({(turned + DirectionBuckets) % DirectionBuckets,
                                                               (wraps ? -d.offset : d.offset) + shift});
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
        std::sort(out.begin(), out.end(),
                  [&](uint32_t l, uint32_t r) { return m_items[l].key < m_items[r].key; });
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
    // of angle and the bucket of its carrier's signed distance from the origin; false for a line of no
    // length, which the query takes as a point. Lines whose directions differ too little for the query's
    // division to be sound meet there only where their carriers all but coincide: same or neighbouring
    // buckets of both.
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
    template <typename Visit> void ForCells(Box const& b, Visit const& visit) const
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
            ThinWallGraphNode* const ends[] = {e1->m_startNode.get(), e1->m_endNode.get(),
                                               e2->m_startNode.get(), e2->m_endNode.get()};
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
            first->Add(std::make_shared<LineEnt>(from, cut, MadeEntityColor, MadeEntityLevel));
            second->Add(std::make_shared<LineEnt>(cut, to, MadeEntityColor, MadeEntityLevel));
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
