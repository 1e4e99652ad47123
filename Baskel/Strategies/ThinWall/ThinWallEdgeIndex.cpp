/*
 * Finds the unused edges of one list at a node by looking up the node's attached edges in a map
 * from edge to list position. Repeated list entries are chained through m_nextPosition, and
 * NoEdgePosition ends a chain. FreeEdgesAt and FreeEdgeCountAt share m_scratch, so they must not
 * run at the same time on one index.
 */
#include "Baskel/Strategies/ThinWall/ThinWallEdgeIndex.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr uint32_t NoEdgePosition = std::numeric_limits<uint32_t>::max();
} // namespace

ThinWallEdgeIndex::ThinWallEdgeIndex(Edges const& edges)
    : m_edges(edges), m_nextPosition(edges.size(), NoEdgePosition)
{
    m_firstPosition.reserve(edges.size());
    // Walked from the back, so that each edge's chain runs in ascending order.
    for (std::size_t i = edges.size(); i-- > 0;)
    {
        auto [it, added] = m_firstPosition.try_emplace(edges[i].get(), static_cast<uint32_t>(i));
        // For an edge at positions 0 and 2, the map first holds 2; at 0 the link 0 -> 2 is set and
        // the map then holds 0.
        if (!added)
        {
            m_nextPosition[i] = it->second;
            it->second = static_cast<uint32_t>(i);
        }
    }
}

void ThinWallEdgeIndex::FreePositionsAt(ThinWallGraphNode const& node, std::vector<uint32_t>& positions) const
{
    positions.clear();
    ThinWallGraphNode::EdgeList const& attached = *node.m_edges;
    for (std::size_t k = 0; k < attached.size(); ++k)
    {
        ThinWallGraphEdge const* edge = attached[k].get();
        if (!edge || edge->m_used)
            continue;
        // An edge that starts and ends here is attached twice but counts once for each list entry.
        bool const seen = std::any_of(attached.begin(), attached.begin() + static_cast<std::ptrdiff_t>(k),
                                      [edge](auto const& e) { return e.get() == edge; });
        if (seen)
            continue;
        auto const it = m_firstPosition.find(edge);
        // An attached edge that is not in the indexed list is passed over.
        if (it == m_firstPosition.end())
            continue;
        for (uint32_t p = it->second; p != NoEdgePosition; p = m_nextPosition[p])
            positions.push_back(p);
    }
    // The node's attachment order need not match the list order.
    std::sort(positions.begin(), positions.end());
}

bool ThinWallEdgeIndex::HasFreeEdgeAt(ThinWallGraphNode const& node) const
{
    // Existence needs no positions, so repeats do not matter and m_scratch stays untouched.
    return std::any_of(node.m_edges->begin(), node.m_edges->end(),
                       [this](auto const& e)
                       { return e && !e->m_used && m_firstPosition.count(e.get()) != 0; });
}

void ThinWallEdgeIndex::FreeEdgesAt(ThinWallGraphNode const& node, Edges& out) const
{
    FreePositionsAt(node, m_scratch);
    out.clear();
    for (uint32_t p : m_scratch)
        out.push_back(m_edges[p]);
}

std::size_t ThinWallEdgeIndex::FreeEdgeCountAt(ThinWallGraphNode const& node) const
{
    FreePositionsAt(node, m_scratch);
    return m_scratch.size();
}
