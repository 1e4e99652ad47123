#pragma once
// The skeleton graph of a thin region: a thinned grid's cells classified into nodes (ends and junctions) and
// chains of path cells, each chain between two nodes traced into an edge carrying a profile of lines through
// the cell centres. The graph drops short edges and is cut into long paths, walking from loose ends first.
#include "Tivu/Profile.h"
#include "Tivu/TivuExport.h"
#include "Tivu/TivuGrid.h"
#include "Tivu/VectorEnt.h"

#include <memory>
#include <utility>
#include <vector>

class ProfileGraphEdge;

class TIVU_EXPORT ProfileGraphNode
{
public:
    explicit ProfileGraphNode(VectorEnt const& position) : m_position(position) {}

    // The edges not yet taken into a path, in list order.
    std::vector<ProfileGraphEdge*> FreeEdges() const;
    bool HasFreeEdge() const;
    // True when removed, and for an empty list; false when a non-empty list does not hold the edge.
    bool RemoveEdge(ProfileGraphEdge* edge);

    VectorEnt m_position;
    bool m_visited = false;
    // Not owned: every edge takes itself out of its nodes' lists when it is destroyed.
    std::vector<ProfileGraphEdge*> m_edges;
};

class TIVU_EXPORT ProfileGraphEdge
{
public:
    ProfileGraphEdge(std::shared_ptr<ProfileGraphNode> start, std::shared_ptr<ProfileGraphNode> end);
    // The nodes refer to the edge by address, so an edge is neither copied nor moved.
    ProfileGraphEdge(ProfileGraphEdge const&) = delete;
    ProfileGraphEdge& operator=(ProfileGraphEdge const&) = delete;
    ~ProfileGraphEdge();

    void Reverse();
    std::shared_ptr<ProfileGraphNode> StartNode() const { return m_start; }
    std::shared_ptr<ProfileGraphNode> EndNode() const { return m_end; }

    Profile m_profile;
    bool m_used = false;
    std::shared_ptr<ProfileGraphNode> m_start;
    std::shared_ptr<ProfileGraphNode> m_end;
};

class TIVU_EXPORT ProfileGraph
{
public:
    using EdgeList = std::vector<std::shared_ptr<ProfileGraphEdge>>;
    using NodeVector = std::vector<std::shared_ptr<ProfileGraphNode>>;

    // Thins the grid and traces its skeleton; cell (i, j) has its centre at
    // (xOrigin + (i + 0.5) cellSize, yOrigin + (j + 0.5) cellSize, 0). Always true.
    bool FromGrid(TivuGrid<bool> const& grid, double xOrigin, double yOrigin, double cellSize);
    void RemoveShortEdges(double minLength);
    // Paths longer than length, from loose ends first; a path that starts or ends at a node an earlier path
    // reached gives up length there. Marks what it walks: a second call finds nothing.
    std::vector<std::shared_ptr<Profile>> GenerateGreedyLongestPaths(double length);

    EdgeList const& Edges() const { return m_edges; }

protected:
    static std::shared_ptr<NodeVector> NodeList(EdgeList const& edges);
    static ProfileGraphNode* GetNextNode(NodeVector const& nodes, bool& alreadyVisited);
    static std::pair<ProfileGraphEdge*, ProfileGraphNode*> GetNextInPath(ProfileGraphNode& node, bool& last);
    static ProfileGraphNode* GenerateRandomPathFromNode(ProfileGraphNode* start,
                                                        std::vector<std::shared_ptr<Profile>>& paths,
                                                        double length, bool trimStart);

private:
    // Labels: -1 clear, 0 node cell, 1 path cell; the node cells in column order.
    static void MarkNodes(TivuGrid<bool> const& skeleton, TivuGrid<int>& labels,
                          std::vector<std::pair<size_t, size_t>>& nodes);

    EdgeList m_edges;
};
