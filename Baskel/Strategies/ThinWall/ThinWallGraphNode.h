#pragma once
// The thin-wall graph: nodes where midline pieces of the walls end, meet or branch, and edges, each one piece
// of a wall's midline with the wall thickness along it. Both are held by shared pointers and matched by
// address; an edge owns its two nodes and a node owns the list of its edges, one entry per edge end at the
// node. An edge list passed from step to step is the authority on which edges make up the graph.
//
// Those mutual owners form cycles. Every node made while a ThinWallGraphArena is alive on the thread is
// recorded by it, and the arena empties the edge lists of its nodes that are still alive when it goes, which
// frees the graph; a node that outlives it (a recorded path end) keeps its position.
#include "Baskel/BaskelExport.h"
#include "Tivu/Profile.h"
#include "Tivu/VectorEnt.h"

#include <memory>
#include <unordered_set>
#include <vector>

class ParallelLine;
class ThinWallGraphEdge;
class ThinWallGraphArena;

class BASKEL_EXPORT ThinWallGraphNode
{
public:
    using EdgeList = std::vector<std::shared_ptr<ThinWallGraphEdge>>;

    explicit ThinWallGraphNode(VectorEnt const& point);
    // At the rung's midpoint.
    explicit ThinWallGraphNode(std::shared_ptr<ParallelLine> const& line);
    ThinWallGraphNode(ThinWallGraphNode const&) = delete;
    ThinWallGraphNode& operator=(ThinWallGraphNode const&) = delete;
    ~ThinWallGraphNode();

    VectorEnt GetPoint() const { return m_point; }
    std::shared_ptr<EdgeList> GetEdges() const { return m_edges; }
    int64_t Degree() const { return static_cast<int64_t>(m_edges->size()); }

    // Appends without looking for an entry already there.
    void AddEdge(std::shared_ptr<ThinWallGraphEdge> const& edge);
    // Erases the first entry that is the edge; false when there is none.
    bool RemoveEdge(std::shared_ptr<ThinWallGraphEdge> const& edge);
    bool RemoveEdge(ThinWallGraphEdge const* edge);
    // Moves the node and with it the ends of its edges (an edge that starts and ends here: its start only).
    static void SetPoint(std::shared_ptr<ThinWallGraphNode> const& node, VectorEnt const& point);

    // Set on a dead end placed half a bead width from a wall; such nodes are preferred path starts.
    bool m_onWall = false;
    // Set on each node a walk has entered and left again.
    bool m_visited = false;
    VectorEnt m_point;
    std::shared_ptr<EdgeList> m_edges;

private:
    friend class ThinWallGraphArena;
    ThinWallGraphArena* m_arena = nullptr;
};

class BASKEL_EXPORT ThinWallGraphEdge
{
public:
    // Shares the profile.
    ThinWallGraphEdge(std::shared_ptr<Profile> profile, bool sidesOnSameProfile, double width);
    ThinWallGraphEdge();
    ThinWallGraphEdge(ThinWallGraphEdge const&) = delete;
    ThinWallGraphEdge& operator=(ThinWallGraphEdge const&) = delete;
    // Leaves the edge lists of both nodes first.
    ~ThinWallGraphEdge();

    std::shared_ptr<ThinWallGraphNode> GetStartNode() const { return m_startNode; }
    std::shared_ptr<ThinWallGraphNode> GetEndNode() const { return m_endNode; }
    std::shared_ptr<Profile> GetProfile() const { return m_profile; }

    // Attaches the edge's start (end) to the node, leaving the node it had; with moveGeometry the first
    // entity's start (the last entity's end) goes to the node's point, also when the node does not change.
    static void SetStartNode(std::shared_ptr<ThinWallGraphEdge> const& edge,
                             std::shared_ptr<ThinWallGraphNode> const& node, bool moveGeometry);
    static void SetEndNode(std::shared_ptr<ThinWallGraphEdge> const& edge,
                           std::shared_ptr<ThinWallGraphNode> const& node, bool moveGeometry);
    // Swaps the nodes and reverses the profile; the nodes' lists stay as they are.
    void Reverse();

    std::shared_ptr<Profile> m_profile;
    // Taken by a walk; the free-edge queries skip used edges.
    bool m_used = false;
    // Both sides of the wall piece lie on one wall profile.
    bool m_sidesOnSameProfile = false;
    // Wall thickness of the piece.
    double m_width = 0.0;
    std::shared_ptr<ThinWallGraphNode> m_startNode;
    std::shared_ptr<ThinWallGraphNode> m_endNode;
};

// Records the nodes made on this thread while it is the innermost arena, and frees their graph when it goes.
class BASKEL_EXPORT ThinWallGraphArena
{
public:
    ThinWallGraphArena();
    ThinWallGraphArena(ThinWallGraphArena const&) = delete;
    ThinWallGraphArena& operator=(ThinWallGraphArena const&) = delete;
    ~ThinWallGraphArena();

    // The innermost arena of the calling thread, or null.
    static ThinWallGraphArena* Current();
    std::size_t LiveNodeCount() const { return m_nodes.size(); }

private:
    friend class ThinWallGraphNode;
    std::unordered_set<ThinWallGraphNode*> m_nodes;
};
