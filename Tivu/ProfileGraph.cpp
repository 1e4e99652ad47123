/*
 * Turns a grid into a graph of edges between nodes, then strings the edges into long paths.
 * FromGrid thins the grid, lets MarkNodes label the cells and walks from node to node, clearing
 * path cells as it goes. Edges own their nodes while nodes point back by raw address, so the
 * edge's constructor and destructor keep both sides in step. GenerateGreedyLongestPaths picks
 * start nodes and walks free edges, recording progress in m_used and m_visited.
 */
#include "Tivu/ProfileGraph.h"

#include "Tivu/LineEnt.h"
#include "Tivu/MadeEntities.h"
#include "Tivu/Morphology.h"

#include <algorithm>
#include <unordered_set>

namespace
{

// Tracing order of the neighbours, as (column offset, row offset): the four sides, then the diagonals.
constexpr int TraceOrder[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};

// The ring of the eight neighbours for counting clear-to-set changes, starting below the cell.
constexpr int Ring[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

bool Inside(TivuGrid<int> const& grid, long long i, long long j)
{
    return i >= 0 && j >= 0 && static_cast<size_t>(i) < grid.Width() &&
           static_cast<size_t>(j) < grid.Height();
}

} // namespace

std::vector<ProfileGraphEdge*> ProfileGraphNode::FreeEdges() const
{
    std::vector<ProfileGraphEdge*> free;
    for (ProfileGraphEdge* edge : m_edges)
        if (!edge->m_used)
            free.push_back(edge);
    return free;
}

bool ProfileGraphNode::HasFreeEdge() const
{
    return std::any_of(m_edges.begin(), m_edges.end(), [](ProfileGraphEdge* e) { return !e->m_used; });
}

bool ProfileGraphNode::RemoveEdge(ProfileGraphEdge* edge)
{
    if (m_edges.empty())
        return true;
    auto it = std::find(m_edges.begin(), m_edges.end(), edge);
    if (it == m_edges.end())
        return false;
    m_edges.erase(it);
    return true;
}

// Either node may be null and is then skipped. An edge from a node to itself enters that node's
// list twice, which the destructor's two removals undo.
ProfileGraphEdge::ProfileGraphEdge(std::shared_ptr<ProfileGraphNode> start,
                                   std::shared_ptr<ProfileGraphNode> end)
    : m_start(std::move(start)), m_end(std::move(end))
{
    if (m_start)
        m_start->m_edges.push_back(this);
    if (m_end)
        m_end->m_edges.push_back(this);
}

// The body runs before m_start and m_end are released, so both nodes are still alive while their
// lists shrink.
ProfileGraphEdge::~ProfileGraphEdge()
{
    if (m_start)
        m_start->RemoveEdge(this);
    if (m_end)
        m_end->RemoveEdge(this);
}

void ProfileGraphEdge::Reverse()
{
    std::swap(m_start, m_end);
    m_profile.Reverse();
}

// Counts the separate runs of set cells around each set cell: two make a path cell, any other
// count a node. In the grid's interior, a cell with just its left and right neighbours set counts
// at k = 2 and k = 6, so it is a path cell. Clear cells are not written: labels must arrive filled
// with -1.
void ProfileGraph::MarkNodes(TivuGrid<bool> const& skeleton, TivuGrid<int>& labels,
                             std::vector<std::pair<size_t, size_t>>& nodes)
{
    long long const w = static_cast<long long>(skeleton.Width());
    long long const h = static_cast<long long>(skeleton.Height());
    auto isSet = [&](long long i, long long j)
    { return i >= 0 && j >= 0 && i < w && j < h && skeleton(i, j); };
    auto exists = [&](long long i, long long j) { return i >= 0 && j >= 0 && i < w && j < h; };
    for (long long i = 0; i < w; ++i)
        for (long long j = 0; j < h; ++j)
        {
            if (!skeleton(i, j))
                continue;
            bool const n0 = isSet(i + Ring[0][0], j + Ring[0][1]);
            int changes = n0 ? 1 : 0;
            bool previousClear = !n0;
            for (int k = 1; k < 8; ++k)
            {
                long long const ni = i + Ring[k][0], nj = j + Ring[k][1];
                if (!exists(ni, nj))
                    continue;
                if (skeleton(ni, nj))
                {
                    if (previousClear)
                        ++changes;
                    previousClear = false;
                }
                else
                {
                    previousClear = true;
                }
            }
            // Set first and last ring cells belong to one run across the ring's start. With just
            // those two set, the count goes 1, 2, then back to 1: a node.
            if (n0 && isSet(i + Ring[7][0], j + Ring[7][1]))
                --changes;
            if (changes == 2)
            {
                labels(i, j) = 1;
            }
            else
            {
                labels(i, j) = 0;
                nodes.emplace_back(static_cast<size_t>(i), static_cast<size_t>(j));
            }
        }
}

// New edges join those already in m_edges. Nodes outlive the call only through edges holding them,
// and a closed ring of path cells without a node yields no edge, since traces start at nodes.
bool ProfileGraph::FromGrid(TivuGrid<bool> const& grid, double xOrigin, double yOrigin, double cellSize)
{
    TivuGrid<bool> skeleton = grid;
    Morphology::Thin(grid, skeleton);
    size_t const w = skeleton.Width(), h = skeleton.Height();
    TivuGrid<int> labels(w, h, -1);
    std::vector<std::pair<size_t, size_t>> nodeCells;
    MarkNodes(skeleton, labels, nodeCells);

    auto centre = [&](size_t i, size_t j)
    {
        return VectorEnt(xOrigin + (static_cast<double>(i) + 0.5) * cellSize,
                         yOrigin + (static_cast<double>(j) + 0.5) * cellSize, 0.0);
    };
    std::vector<std::shared_ptr<ProfileGraphNode>> nodes;
    nodes.reserve(nodeCells.size());
    TivuGrid<int> nodeIndex(w, h, -1);
    for (auto const& [i, j] : nodeCells)
    {
        nodeIndex(i, j) = static_cast<int>(nodes.size());
        nodes.push_back(std::make_shared<ProfileGraphNode>(centre(i, j)));
    }

    auto hasPathNeighbour = [&](size_t i, size_t j)
    {
        for (auto const& d : TraceOrder)
        {
            long long const ni = static_cast<long long>(i) + d[0], nj = static_cast<long long>(j) + d[1];
            if (Inside(labels, ni, nj) && labels(ni, nj) == 1)
                return true;
        }
        return false;
    };

    // Path cells only ever turn from untraced to traced, so a node without an untraced neighbour never gets
    // one again: the search for the last such node resumes where it stood.
    size_t const maxSteps = w * h;
    size_t candidate = nodeCells.size();
    while (candidate > 0)
    {
        // The same node stays candidate until its path neighbours are used up, so a junction can
        // start several chains. Each trace clears at least one path cell, which ends the loop.
        auto const [si, sj] = nodeCells[candidate - 1];
        if (labels(si, sj) != 0 || !hasPathNeighbour(si, sj))
        {
            --candidate;
            continue;
        }
        ProfileGraphNode* const startNode = nodes[static_cast<size_t>(nodeIndex(si, sj))].get();
        std::shared_ptr<ProfileGraphNode> endNode;
        Profile traced;
        size_t ci = si, cj = sj;
        // Bounded by the number of cells: a chain visits each path cell once, however it winds.
        for (size_t step = 0; step < maxSteps && !endNode; ++step)
        {
            int const l = labels(ci, cj);
            // Walked path cells become -1, so no chain steps back or is traced again from its
            // other end; node cells keep 0 because several chains may meet there.
            if (l != 0)
                labels(ci, cj) = -1;
            bool moved = false;
            for (auto const& d : TraceOrder)
            {
                long long const ni = static_cast<long long>(ci) + d[0],
                                nj = static_cast<long long>(cj) + d[1];
                if (!Inside(labels, ni, nj))
                    continue;
                int const nl = labels(ni, nj);
                // Needing l == 1 keeps two touching nodes from being joined directly. If a node
                // and a path cell both qualify, the one earlier in TraceOrder wins, sides before
                // diagonals.
                if (l == 1 && nl == 0 && nodes[static_cast<size_t>(nodeIndex(ni, nj))].get() != startNode)
                {
                    endNode = nodes[static_cast<size_t>(nodeIndex(ni, nj))];
                    traced.Add(std::make_shared<LineEnt>(centre(ci, cj), endNode->m_position, MadeEntityColor,
                                                         MadeEntityLevel));
                    moved = true;
                    break;
                }
                if (nl == 1)
                {
                    traced.Add(std::make_shared<LineEnt>(centre(ci, cj), centre(ni, nj), MadeEntityColor,
                                                         MadeEntityLevel));
                    ci = static_cast<size_t>(ni);
                    cj = static_cast<size_t>(nj);
                    moved = true;
                    break;
                }
            }
            // Nothing qualified: the labels around the cell stay as they are, so later steps would change
            // nothing.
            if (!moved)
                break;
        }
        // A chain that only finds its way back to its start has no end node: its lines are dropped
        // and its cells stay cleared.
        if (endNode)
        {
            auto edge =
                std::make_shared<ProfileGraphEdge>(nodes[static_cast<size_t>(nodeIndex(si, sj))], endNode);
            edge->m_profile = traced;
            m_edges.push_back(std::move(edge));
        }
    }
    return true;
}

// An edge of exactly minLength stays. An edge destroyed here leaves its nodes' lists, so a
// junction may become a loose end that GetNextNode prefers; prune before generating paths.
void ProfileGraph::RemoveShortEdges(double minLength)
{
    m_edges.erase(std::remove_if(m_edges.begin(), m_edges.end(),
                                 [minLength](auto const& e) { return e->m_profile.GetLength() < minLength; }),
                  m_edges.end());
}

std::shared_ptr<ProfileGraph::NodeVector> ProfileGraph::NodeList(EdgeList const& edges)
{
    auto nodes = std::make_shared<NodeVector>();
    std::unordered_set<ProfileGraphNode const*> seen;
    for (auto const& edge : edges)
        for (auto const& node : {edge->m_start, edge->m_end})
            if (node && seen.insert(node.get()).second)
                nodes->push_back(node);
    return nodes;
}

// Tries unvisited loose ends, then unvisited nodes with a free edge, then visited ones, for which
// the flag makes the caller trim the start. Null means no listed node has a free edge.
ProfileGraphNode* ProfileGraph::GetNextNode(NodeVector const& nodes, bool& alreadyVisited)
{
    alreadyVisited = false;
    for (auto const& node : nodes)
        if (!node->m_visited && node->m_edges.size() == 1 && !node->m_edges[0]->m_used)
            return node.get();
    for (auto const& node : nodes)
        if (!node->m_visited && node->HasFreeEdge())
            return node.get();
    for (auto const& node : nodes)
        if (node->HasFreeEdge())
        {
            alreadyVisited = true;
            return node.get();
        }
    return nullptr;
}

// Goes on along an edge whose far node is unvisited and has two free edges: this one and another
// to leave by. Failing that, it takes the last free edge and sets last, ending the path there. The
// edge is turned to lead away from node.
std::pair<ProfileGraphEdge*, ProfileGraphNode*> ProfileGraph::GetNextInPath(ProfileGraphNode& node,
                                                                            bool& last)
{
    std::vector<ProfileGraphEdge*> const free = node.FreeEdges();
    if (free.empty())
    {
        last = true;
        return {nullptr, nullptr};
    }
    auto take = [&node](ProfileGraphEdge* edge) -> std::pair<ProfileGraphEdge*, ProfileGraphNode*>
    {
        if (edge->m_end.get() == &node)
            edge->Reverse();
        return {edge, edge->m_end.get()};
    };
    for (ProfileGraphEdge* edge : free)
    {
        ProfileGraphNode* const other = edge->m_end.get() == &node ? edge->m_start.get() : edge->m_end.get();
        if (other && !other->m_visited && other->FreeEdges().size() >= 2)
        {
            last = false;
            return take(edge);
        }
    }
    last = true;
    return take(free.back());
}

ProfileGraphNode* ProfileGraph::GenerateRandomPathFromNode(ProfileGraphNode* start,
                                                           std::vector<std::shared_ptr<Profile>>& paths,
                                                           double length, bool trimStart)
{
    Profile path;
    ProfileGraphNode* node = start;
    while (node)
    {
        bool last = true;
        auto const [edge, other] = GetNextInPath(*node, last);
        if (!edge || !other)
            break;
        path.Append(*edge->m_profile.Clone());
        edge->m_used = true;
        // The final node is left unmarked, because the trimming below must still see whether it
        // had been reached before.
        if (!last)
            other->m_visited = true;
        node = other;
        if (last)
            break;
    }
    // A path no longer than length is dropped, though its edges stay used. With length 2, a path
    // of 10 between two visited nodes gives up 2 at each end and keeps 6.
    if (path.Size() > 0 && path.GetLength() > length)
    {
        if (trimStart)
            path.TrimByLength(length, false);
        if (node->m_visited)
            path.TrimByLength(length, true);
        else
            node->m_visited = true;
        paths.push_back(std::make_shared<Profile>(path));
    }
    return node;
}

std::vector<std::shared_ptr<Profile>> ProfileGraph::GenerateGreedyLongestPaths(double length)
{
    std::vector<std::shared_ptr<Profile>> paths;
    if (m_edges.empty())
        return paths;
    std::shared_ptr<NodeVector> const nodes = NodeList(m_edges);
    // Each round starts at a node with a free edge and uses at least one, so the edge count bounds
    // the rounds.
    for (size_t k = 0; k < m_edges.size(); ++k)
    {
        bool alreadyVisited = false;
        ProfileGraphNode* const node = GetNextNode(*nodes, alreadyVisited);
        if (!node)
            break;
        // Marked before the walk, so the path can't pass through its own start; one that closes on
        // it is trimmed at its end.
        node->m_visited = true;
        GenerateRandomPathFromNode(node, paths, length, alreadyVisited);
    }
    return paths;
}
