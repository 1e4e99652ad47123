#include "Baskel/Strategies/ThinWall/ThinWallGraph.h"

#include <algorithm>
#include <unordered_set>

ThinWallGraph::ThinWallGraph(std::shared_ptr<Profiles> profiles, bool zigZag, bool filletZigZagCorners,
                             double chordTolerance)
    : m_inputProfiles(std::move(profiles)), m_beadPaths(std::make_shared<Profiles>()), m_zigZag(zigZag),
      m_filletZigZagCorners(filletZigZagCorners), m_chordTolerance(chordTolerance)
{
    CopyWallProfiles();
}

ThinWallGraph::~ThinWallGraph() = default;

void ThinWallGraph::CopyWallProfiles()
{
    m_wallProfiles = std::make_shared<Profiles>();
    if (!m_inputProfiles)
        return;
    m_wallProfiles->reserve(m_inputProfiles->size());
    for (auto const& profile : *m_inputProfiles)
        m_wallProfiles->push_back(std::make_shared<Profile>(*profile));
}

void ThinWallGraph::BuildGraph(double maxThickness, double, double maxDeviation, double, double,
                               double beadWidth, double overlapFraction, bool zigZag, double&)
{
    if (m_wallProfiles->empty())
        return;
    m_maxThickness = maxThickness;
    m_maxDeviation = maxDeviation;
    m_beadWidth = beadWidth;
    m_overlapDistance = beadWidth * overlapFraction;
    m_zigZag = zigZag;
    m_graphEdges = std::make_shared<Edges>();
}

void ThinWallGraph::ExtractBeadPaths(Nodes&)
{
    if (!m_graphEdges)
        return;
}

std::shared_ptr<ThinWallGraph::Nodes> ThinWallGraph::GetNodes(Edges const& edges)
{
    auto nodes = std::make_shared<Nodes>();
    std::unordered_set<ThinWallGraphNode const*> seen;
    auto addOnce = [&](std::shared_ptr<ThinWallGraphNode> const& node)
    {
        if (node && seen.insert(node.get()).second)
            nodes->push_back(node);
    };
    for (auto const& edge : edges)
    {
        addOnce(edge->m_startNode);
        addOnce(edge->m_endNode);
    }
    return nodes;
}

bool ThinWallGraph::HasFreeEdgeAt(std::shared_ptr<ThinWallGraphNode> const& node, Edges const& edges)
{
    return std::any_of(edges.begin(), edges.end(),
                       [&](auto const& e)
                       { return !e->m_used && (e->m_startNode == node || e->m_endNode == node); });
}

std::shared_ptr<ThinWallGraph::Edges>
ThinWallGraph::GetFreeEdgesAt(std::shared_ptr<ThinWallGraphNode> const& node, Edges const& edges)
{
    auto result = std::make_shared<Edges>();
    for (auto const& e : edges)
    {
        if (!e->m_used && (e->m_startNode == node || e->m_endNode == node))
            result->push_back(e);
    }
    return result;
}
