#include "Slicer/ContourGraph.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <cstdint>
#include <iterator>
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

// Neighbour lists hold two nodes in nearly every case: those stay inline, more go to the heap.
class Neighbours
{
public:
    std::size_t size() const { return m_count; }
    uint32_t operator[](std::size_t i) const { return i < 2 ? m_inline[i] : m_more[i - 2]; }
    void push_back(uint32_t node)
    {
        if (m_count < 2)
            m_inline[m_count] = node;
        else
            m_more.push_back(node);
        ++m_count;
    }

private:
    uint32_t m_inline[2] = {0, 0};
    std::size_t m_count = 0;
    std::vector<uint32_t> m_more;
};

struct Node
{
    Point2D position;
    // Each neighbour once, in the order of linking.
    Neighbours neighbours;

    bool IsNeighbour(uint32_t other) const
    {
        for (std::size_t i = 0; i < neighbours.size(); ++i)
        {
            if (neighbours[i] == other)
                return true;
        }
        return false;
    }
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

    void Link(uint32_t a, uint32_t b)
    {
        if (!nodes[a].IsNeighbour(b))
            nodes[a].neighbours.push_back(b);
        if (!nodes[b].IsNeighbour(a))
            nodes[b].neighbours.push_back(a);
    }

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

bool ContourGraph::AddSegment(Point2D const& a, Point2D const& b)
{
    uint32_t na = m_impl->NodeAt(a);
    uint32_t nb = m_impl->NodeAt(b);
    if (na == nb)
        return false;
    m_impl->Link(na, nb);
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
