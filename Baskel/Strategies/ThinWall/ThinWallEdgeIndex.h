#pragma once
// The edges of one edge list by the nodes they end at, for the walk's queries by node: a node's own edge list
// (kept by the attach operations as edges are split, joined, oriented and reversed) filtered to the edges of
// the list, so that a query costs the node's degree instead of a pass over the whole list. The index reads
// the edges' used flags as they are when asked; it must be rebuilt when edges join or leave the list.
#include "Baskel/BaskelExport.h"
#include "Baskel/Strategies/ThinWall/ThinWallGraphNode.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class BASKEL_EXPORT ThinWallEdgeIndex
{
public:
    using Edges = std::vector<std::shared_ptr<ThinWallGraphEdge>>;

    // Keeps a reference to the list, which must outlive the index and keep its entries.
    explicit ThinWallEdgeIndex(Edges const& edges);

    Edges const& List() const { return m_edges; }
    // Whether a free (unused) edge of the list starts or ends at the node.
    bool HasFreeEdgeAt(ThinWallGraphNode const& node) const;
    // The free edges of the list at the node, in list order (an edge listed twice comes twice); out is
    // cleared first.
    void FreeEdgesAt(ThinWallGraphNode const& node, Edges& out) const;
    std::size_t FreeEdgeCountAt(ThinWallGraphNode const& node) const;

private:
    // The list positions of the free list edges at the node, ascending.
    void FreePositionsAt(ThinWallGraphNode const& node, std::vector<uint32_t>& positions) const;

    Edges const& m_edges;
    // The first list position of each edge; further positions of an edge listed more than once chain through
    // m_nextPosition.
    std::unordered_map<ThinWallGraphEdge const*, uint32_t> m_firstPosition;
    std::vector<uint32_t> m_nextPosition;
    mutable std::vector<uint32_t> m_scratch;
};
