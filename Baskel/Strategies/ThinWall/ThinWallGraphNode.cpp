/*
 * Keeps nodes and edges linked to each other and breaks those links again when the graph is no
 * longer needed. An edge end is attached through SetStartNode or SetEndNode, which update the
 * node's edge list, the edge's node pointer and, on request, the end of the profile together;
 * changing one alone would make the degree wrong. Nodes register with the innermost arena of their
 * thread as they are made. Since nodes and edges own each other, they are not freed by going out
 * of scope, so an arena must be alive before the first node is made.
 */
#include "Baskel/Strategies/ThinWall/ThinWallGraphNode.h"

#include "Baskel/Strategies/ThinWall/ParallelSection.h"

#include <algorithm>

namespace
{
// The arenas of this thread, innermost last.
thread_local std::vector<ThinWallGraphArena*> t_arenas;

// Removes one entry at most. An edge that starts and ends at the same node has two, and letting go
// of one end must leave the entry of the other.
template <typename Pointer> bool EraseFirst(ThinWallGraphNode::EdgeList& edges, Pointer edge)
{
    auto it = std::find_if(edges.begin(), edges.end(), [edge](auto const& e) { return e.get() == edge; });
    if (it == edges.end())
        return false;
    edges.erase(it);
    return true;
}
} // namespace

ThinWallGraphNode::ThinWallGraphNode(VectorEnt const& point)
    : m_point(point), m_edges(std::make_shared<EdgeList>()), m_arena(ThinWallGraphArena::Current())
{
    if (m_arena)
        m_arena->m_nodes.insert(this);
}

ThinWallGraphNode::ThinWallGraphNode(std::shared_ptr<ParallelLine> const& line)
    : ThinWallGraphNode(line->MidPt())
{
}

// The arena holds plain pointers, so a node that goes first has to take itself out. Once the arena
// has gone, m_arena is null and this is skipped.
ThinWallGraphNode::~ThinWallGraphNode()
{
    if (m_arena)
        m_arena->m_nodes.erase(this);
}

void ThinWallGraphNode::AddEdge(std::shared_ptr<ThinWallGraphEdge> const& edge)
{
    m_edges->push_back(edge);
}

bool ThinWallGraphNode::RemoveEdge(std::shared_ptr<ThinWallGraphEdge> const& edge)
{
    return EraseFirst(*m_edges, edge.get());
}

bool ThinWallGraphNode::RemoveEdge(ThinWallGraphEdge const* edge)
{
    return EraseFirst(*m_edges, edge);
}

void ThinWallGraphNode::SetPoint(std::shared_ptr<ThinWallGraphNode> const& node, VectorEnt const& point)
{
    node->m_point = point;
    // A copy: attaching does not change this node's list here, but the list must not move under the walk.
    EdgeList const edges = *node->m_edges;
    for (auto const& edge : edges)
    {
        // The edge already has this node, so the call changes no list and only moves the end of
        // the profile to the new point.
        if (edge->m_startNode == node)
            ThinWallGraphEdge::SetStartNode(edge, node, true);
        else if (edge->m_endNode == node)
            ThinWallGraphEdge::SetEndNode(edge, node, true);
    }
}

ThinWallGraphEdge::ThinWallGraphEdge(std::shared_ptr<Profile> profile, bool sidesOnSameProfile, double width)
    : m_profile(std::move(profile)), m_sidesOnSameProfile(sidesOnSameProfile), m_width(width)
{
}

ThinWallGraphEdge::ThinWallGraphEdge() = default;

ThinWallGraphEdge::~ThinWallGraphEdge()
{
    if (m_startNode)
        m_startNode->RemoveEdge(this);
    if (m_endNode)
        m_endNode->RemoveEdge(this);
    m_endNode.reset();
    m_startNode.reset();
    m_profile.reset();
}

// The node must not be null. Its list gets an entry only when the node really changes, so setting
// the same node again does not raise its degree.
void ThinWallGraphEdge::SetStartNode(std::shared_ptr<ThinWallGraphEdge> const& edge,
                                     std::shared_ptr<ThinWallGraphNode> const& node, bool moveGeometry)
{
    if (edge->m_startNode && edge->m_startNode != node)
        edge->m_startNode->RemoveEdge(edge);
    if (moveGeometry && edge->m_profile && edge->m_profile->Size() > 0)
        edge->m_profile->GetAt(0)->SetStartPt(node->m_point);
    if (edge->m_startNode != node)
    {
        node->AddEdge(edge);
        edge->m_startNode = node;
    }
}

void ThinWallGraphEdge::SetEndNode(std::shared_ptr<ThinWallGraphEdge> const& edge,
                                   std::shared_ptr<ThinWallGraphNode> const& node, bool moveGeometry)
{
    if (edge->m_endNode && edge->m_endNode != node)
        edge->m_endNode->RemoveEdge(edge);
    if (moveGeometry && edge->m_profile && edge->m_profile->Size() > 0)
        edge->m_profile->GetAt(edge->m_profile->Size() - 1)->SetEndPt(node->m_point);
    if (edge->m_endNode != node)
    {
        node->AddEdge(edge);
        edge->m_endNode = node;
    }
}

// A list entry does not say which end of the edge lies at the node, so the swap needs no change
// there.
void ThinWallGraphEdge::Reverse()
{
    std::swap(m_startNode, m_endNode);
    if (m_profile)
        m_profile->Reverse();
}

ThinWallGraphArena::ThinWallGraphArena()
{
    t_arenas.push_back(this);
}

ThinWallGraphArena::~ThinWallGraphArena()
{
    // Hold every edge of the recorded nodes while their lists are emptied, so that nothing is freed while the
    // nodes are walked; dropping the holder then frees the edges and, through them, the nodes.
    ThinWallGraphNode::EdgeList holder;
    for (ThinWallGraphNode* node : m_nodes)
    {
        holder.insert(holder.end(), node->m_edges->begin(), node->m_edges->end());
        node->m_edges->clear();
        // A node held from elsewhere outlives the arena, and its destructor must not reach back
        // into it.
        node->m_arena = nullptr;
    }
    m_nodes.clear();
    holder.clear();
    // The arena is looked up by address, not taken off the end, so arenas need not go in the
    // reverse order of their making.
    auto it = std::find(t_arenas.begin(), t_arenas.end(), this);
    if (it != t_arenas.end())
        t_arenas.erase(it);
}

ThinWallGraphArena* ThinWallGraphArena::Current()
{
    return t_arenas.empty() ? nullptr : t_arenas.back();
}
