#include "Slicer/ContourGraph.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <utility>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace
{
using BPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using Entry = std::pair<BPoint, uint32_t>;
using Tree = bgi::rtree<Entry, bgi::linear<16, 4>>;

double const SameNodeDistance = 1e-10;
double const FirstGapTolerance = 0.00025;
double const GapToleranceLimit = 0.001;

// The sides of a link as the segments laid on it give them, seen from the node holding the entry: a
// segment ran from this node to the neighbour with the material on its left, or from the neighbour to it.
constexpr uint8_t Leaves = 1;
constexpr uint8_t Arrives = 2;

// Neighbour lists hold two nodes in nearly every case: those stay inline, more go to the heap.
class Neighbours
{
public:
    std::size_t size() const { return m_count; }
    uint32_t operator[](std::size_t i) const { return i < 2 ? m_inline[i] : m_more[i - 2].node; }
    uint8_t Sides(std::size_t i) const { return i < 2 ? m_sides[i] : m_more[i - 2].sides; }
    void AddSides(std::size_t i, uint8_t sides)
    {
        if (i < 2)
            m_sides[i] |= sides;
        else
            m_more[i - 2].sides |= sides;
    }
    void push_back(uint32_t node, uint8_t sides = 0)
    {
        if (m_count < 2)
        {
            m_inline[m_count] = node;
            m_sides[m_count] = sides;
        }
        else
            m_more.push_back({node, sides});
        ++m_count;
    }
    void Replace(std::size_t i, uint32_t node)
    {
        if (i < 2)
            m_inline[i] = node;
        else
            m_more[i - 2].node = node;
    }
    void Erase(std::size_t i)
    {
        for (std::size_t k = i; k + 1 < m_count; ++k)
            Set(k, (*this)[k + 1], Sides(k + 1));
        --m_count;
        if (m_count >= 2)
            m_more.pop_back();
    }
    void Clear()
    {
        m_count = 0;
        m_more.clear();
    }

private:
    void Set(std::size_t i, uint32_t node, uint8_t sides)
    {
        Replace(i, node);
        if (i < 2)
            m_sides[i] = sides;
        else
            m_more[i - 2].sides = sides;
    }

    struct More
    {
        uint32_t node;
        uint8_t sides;
    };
    uint32_t m_inline[2] = {0, 0};
    uint32_t m_count = 0;
    uint8_t m_sides[2] = {0, 0};
    std::vector<More> m_more;
};

struct Node
{
    Point2D position;
    // Each neighbour once, in the order of linking.
    Neighbours neighbours;

    // The neighbour's place in the list; -1 when it is none.
    std::ptrdiff_t Find(uint32_t other) const
    {
        for (std::size_t i = 0; i < neighbours.size(); ++i)
        {
            if (neighbours[i] == other)
                return static_cast<std::ptrdiff_t>(i);
        }
        return -1;
    }
    bool IsNeighbour(uint32_t other) const { return Find(other) >= 0; }
};

// One link at a junction while it is paired: the neighbour, the link's sides and its direction from there.
struct Spoke
{
    uint32_t node;
    uint8_t sides;
    double angle;
    bool paired;
};

// Two dangling ends that a wide gap closing may link.
struct EndPair
{
    double distance;
    uint32_t a;
    uint32_t b;
};
} // namespace

struct ContourGraph::Impl
{
    std::vector<Node> nodes;
    Tree tree;

    uint32_t NodeAt(Point2D const& p)
    {
        BPoint bp(p.getX(), p.getY());
        if (!tree.empty())
        {
            // Only a node within SameNodeDistance is the same one, so the nearest of the nodes in a box
            // around that circle is the nearest node there is; a box query costs a fraction of a nearest
            // search. The box is twice as wide as the circle, so that no rounding of its corners leaves a
            // node out.
            double const reach = 2 * SameNodeDistance;
            BBox const box(BPoint(p.getX() - reach, p.getY() - reach),
                           BPoint(p.getX() + reach, p.getY() + reach));
            uint32_t same = 0;
            double best = SameNodeDistance;
            bool found = false;
            tree.query(bgi::intersects(box), boost::make_function_output_iterator(
                                                 [&](Entry const& e)
                                                 {
                                                     double const d = nodes[e.second].position.distance(p);
                                                     if (d < best || (!found && d <= best))
                                                     {
                                                         best = d;
                                                         same = e.second;
                                                         found = true;
                                                     }
                                                 }));
            if (found)
                return same;
        }
        uint32_t index = static_cast<uint32_t>(nodes.size());
        nodes.push_back(Node{p, {}});
        tree.insert(Entry(bp, index));
        return index;
    }

    // The link from a to b, its sides as a's entry sees them (Leaves: the material on the left of a -> b).
    void Link(uint32_t a, uint32_t b, uint8_t sidesFromA = 0)
    {
        uint8_t const sidesFromB = static_cast<uint8_t>(((sidesFromA & Leaves) ? Arrives : 0) |
                                                        ((sidesFromA & Arrives) ? Leaves : 0));
        Join(a, b, sidesFromA);
        Join(b, a, sidesFromB);
    }

    void Join(uint32_t from, uint32_t to, uint8_t sides)
    {
        Neighbours& around = nodes[from].neighbours;
        std::ptrdiff_t const at = nodes[from].Find(to);
        if (at >= 0)
        {
            around.AddSides(static_cast<std::size_t>(at), sides);
            return;
        }
        around.push_back(to, sides);
        if (around.size() == 1)
            ++ends;
        else if (around.size() == 2)
            --ends;
        else if (around.size() == 3)
            ++junctions;
    }

    // In the entry of each neighbour the junction's links of the group go to, the junction becomes `now`.
    void MoveLinks(uint32_t junction, uint32_t now, Spoke const* group, std::size_t count)
    {
        for (std::size_t k = 0; k < count; ++k)
        {
            Node& other = nodes[group[k].node];
            std::ptrdiff_t const at = other.Find(junction);
            if (at >= 0)
                other.neighbours.Replace(static_cast<std::size_t>(at), now);
        }
    }

    // Nodes that reached three neighbours; none: every node lies on at most a chain. Nodes of one neighbour
    // while the links only grow (SeparateJunctions leaves it behind).
    std::size_t junctions = 0;
    std::size_t ends = 0;
    // Scratch of SeparateJunctions, kept for the next junction.
    std::vector<Spoke> spokes;
    std::vector<std::size_t> groups;

    // The index's own order of its entries.
    std::vector<uint32_t> IndexOrder() const
    {
        std::vector<uint32_t> order;
        order.reserve(nodes.size());
        for (auto it = tree.begin(); it != tree.end(); ++it)
            order.push_back(it->second);
        return order;
    }
};

ContourGraph::ContourGraph() : m_impl(std::make_unique<Impl>()) {}

ContourGraph::~ContourGraph() = default;

bool ContourGraph::AddSegment(Point2D const& a, Point2D const& b, int side)
{
    uint32_t na = m_impl->NodeAt(a);
    uint32_t nb = m_impl->NodeAt(b);
    if (na == nb)
        return false;
    m_impl->Link(na, nb, side > 0 ? Leaves : side < 0 ? Arrives : 0);
    return true;
}

void ContourGraph::CloseGaps()
{
    std::vector<Node>& nodes = m_impl->nodes;
    int64_t dangling = 0;
    for (Node const& n : nodes)
    {
        if (n.neighbours.size() == 1)
            ++dangling;
    }
    if (dangling == 0)
        return;
    std::vector<uint32_t> const order = m_impl->IndexOrder();
    std::vector<Entry> found;
    for (double tol = FirstGapTolerance; dangling > 0 && tol < GapToleranceLimit; tol *= 2.0)
    {
        for (uint32_t i : order)
        {
            Node& node = nodes[i];
            if (node.neighbours.size() >= 2)
                continue;
            Point2D const p = node.position;
            found.clear();
            BBox box(BPoint(p.getX() - tol, p.getY() - tol), BPoint(p.getX() + tol, p.getY() + tol));
            m_impl->tree.query(bgi::intersects(box), std::back_inserter(found));
            int64_t best = -1;
            for (Entry const& e : found)
            {
                Node const& c = nodes[e.second];
                if (c.position == p || node.IsNeighbour(e.second) || c.neighbours.size() > 1 ||
                    !(c.position.distance(p) < tol))
                    continue;
                if (best < 0 || c.neighbours.size() < nodes[static_cast<std::size_t>(best)].neighbours.size())
                    best = e.second;
            }
            if (best >= 0)
            {
                m_impl->Link(i, static_cast<uint32_t>(best));
                dangling -= 2;
            }
        }
    }
}

std::size_t ContourGraph::SeparateJunctions()
{
    Impl& g = *m_impl;
    if (g.junctions == 0)
        return 0;
    std::vector<Node>& nodes = g.nodes;
    // A segment laid down by facets of both sides is a face two bodies share: inside their union, no outline.
    for (Node& node : nodes)
    {
        Neighbours& around = node.neighbours;
        for (std::size_t k = around.size(); k-- > 0;)
        {
            if (around.Sides(k) == (Leaves | Arrives))
                around.Erase(k);
        }
    }
    std::vector<Spoke>& spokes = g.spokes;
    std::vector<std::size_t>& order = g.groups;
    std::size_t parted = 0;
    std::size_t const count = nodes.size();
    for (std::size_t j = 0; j < count; ++j)
    {
        if (nodes[j].neighbours.size() <= 2)
            continue;
        Point2D const at = nodes[j].position;
        spokes.clear();
        {
            Neighbours const& around = nodes[j].neighbours;
            for (std::size_t k = 0; k < around.size(); ++k)
            {
                Point2D const& p = nodes[around[k]].position;
                spokes.push_back({around[k], around.Sides(k),
                                  std::atan2(p.getY() - at.getY(), p.getX() - at.getX()), false});
            }
        }
        // Each segment arriving with the material on its left leaves by the first segment leaving so that
        // lies clockwise from where it came: the turn that keeps the material on the left.
        order.clear();
        for (std::size_t in = 0; in < spokes.size(); ++in)
        {
            if (spokes[in].sides != Arrives)
                continue;
            std::size_t best = spokes.size();
            double bestSweep = 0.0;
            for (std::size_t out = 0; out < spokes.size(); ++out)
            {
                if (spokes[out].paired || spokes[out].sides != Leaves)
                    continue;
                double sweep = spokes[in].angle - spokes[out].angle;
                while (sweep <= 0.0)
                    sweep += 2.0 * std::numbers::pi;
                if (best == spokes.size() || sweep < bestSweep)
                {
                    best = out;
                    bestSweep = sweep;
                }
            }
            if (best == spokes.size())
                continue;
            spokes[in].paired = spokes[best].paired = true;
            order.push_back(in);
            order.push_back(best);
        }
        // The rest (no side known, or more of one side than of the other) in turn about the node, two by
        // two; a last one left dangles.
        std::size_t const paired = order.size();
        for (std::size_t k = 0; k < spokes.size(); ++k)
        {
            if (!spokes[k].paired)
                order.push_back(k);
        }
        std::sort(order.begin() + static_cast<std::ptrdiff_t>(paired), order.end(),
                  [&](std::size_t a, std::size_t b) {
                      return spokes[a].angle < spokes[b].angle ||
                             (spokes[a].angle == spokes[b].angle && a < b);
                  });
        for (std::size_t first = 0; first < order.size(); first += 2)
        {
            std::size_t const size = std::min<std::size_t>(2, order.size() - first);
            Spoke const group[2] = {spokes[order[first]], spokes[order[first + size - 1]]};
            uint32_t node = static_cast<uint32_t>(j);
            if (first > 0)
            {
                node = static_cast<uint32_t>(nodes.size());
                nodes.push_back(Node{at, {}});
                g.tree.insert(Entry(BPoint(at.getX(), at.getY()), node));
                g.MoveLinks(static_cast<uint32_t>(j), node, group, size);
                ++parted;
            }
            else
                nodes[j].neighbours.Clear();
            for (std::size_t k = 0; k < size; ++k)
                nodes[node].neighbours.push_back(group[k].node, group[k].sides);
        }
    }
    return parted;
}

std::size_t ContourGraph::CloseWideGaps(double distance, double& widest)
{
    Impl& g = *m_impl;
    std::vector<Node>& nodes = g.nodes;
    // Without a junction parted the count of ends is exact: a closed slice is left at once.
    if (!(distance > 0.0) || (g.junctions == 0 && g.ends == 0))
        return 0;
    std::vector<EndPair> pairs;
    std::vector<Entry> found;
    for (std::size_t i = 0; i < nodes.size(); ++i)
    {
        if (nodes[i].neighbours.size() != 1)
            continue;
        Point2D const p = nodes[i].position;
        found.clear();
        BBox const box(BPoint(p.getX() - distance, p.getY() - distance),
                       BPoint(p.getX() + distance, p.getY() + distance));
        g.tree.query(bgi::intersects(box), std::back_inserter(found));
        for (Entry const& e : found)
        {
            Node const& c = nodes[e.second];
            if (e.second <= i || c.neighbours.size() != 1 || nodes[i].IsNeighbour(e.second))
                continue;
            double const d = c.position.distance(p);
            if (d <= distance)
                pairs.push_back({d, static_cast<uint32_t>(i), e.second});
        }
    }
    std::sort(pairs.begin(), pairs.end(),
              [](EndPair const& x, EndPair const& y)
              {
                  if (x.distance != y.distance)
                      return x.distance < y.distance;
                  return x.a != y.a ? x.a < y.a : x.b < y.b;
              });
    std::size_t closed = 0;
    for (EndPair const& pair : pairs)
    {
        if (nodes[pair.a].neighbours.size() != 1 || nodes[pair.b].neighbours.size() != 1 ||
            nodes[pair.a].IsNeighbour(pair.b))
            continue;
        g.Link(pair.a, pair.b);
        widest = std::max(widest, pair.distance);
        ++closed;
    }
    return closed;
}

void ContourGraph::Walk(bool allowOpen, std::vector<TivuPath>& paths)
{
    std::vector<Node> const& nodes = m_impl->nodes;
    std::vector<uint32_t> chain;
    for (uint32_t i : m_impl->IndexOrder())
    {
        std::size_t n = nodes[i].neighbours.size();
        if (n == 2 || (allowOpen && n == 1))
            chain.push_back(i);
    }
    std::vector<char> remaining(nodes.size(), 0);
    for (uint32_t i : chain)
        remaining[i] = 1;
    std::size_t left = chain.size();
    // Cursors over the chain list: the first remaining node, and the first remaining open end.
    std::size_t firstAny = 0, firstOpen = 0;
    while (left > 0)
    {
        uint32_t start = UINT32_MAX;
        if (allowOpen)
        {
            while (firstOpen < chain.size() &&
                   (!remaining[chain[firstOpen]] || nodes[chain[firstOpen]].neighbours.size() != 1))
                ++firstOpen;
            if (firstOpen < chain.size())
                start = chain[firstOpen];
        }
        if (start == UINT32_MAX)
        {
            while (!remaining[chain[firstAny]])
                ++firstAny;
            start = chain[firstAny];
        }
        remaining[start] = 0;
        --left;
        TivuPath path;
        path.addToPath(nodes[start].position);
        Point2D const first = nodes[start].position;
        uint32_t current = start;
        bool going = true;
        while (going)
        {
            going = false;
            Neighbours const& around = nodes[current].neighbours;
            for (std::size_t k = 0; k < around.size(); ++k)
            {
                uint32_t const next = around[k];
                if (path.size() > 2 && nodes[next].position == first)
                {
                    path.addToPath(nodes[next].position);
                    break;
                }
                if (remaining[next])
                {
                    remaining[next] = 0;
                    --left;
                    path.addToPath(nodes[next].position);
                    current = next;
                    going = true;
                    break;
                }
            }
        }
        paths.push_back(std::move(path));
    }
}
