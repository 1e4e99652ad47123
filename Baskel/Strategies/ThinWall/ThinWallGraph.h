#pragma once
// Turns the wall outline profiles of one planar region into bead paths: finds the parallel sections of the
// walls, makes one graph edge along the midline of each, repairs and simplifies the graph, and walks it into
// paths whose starts avoid the ends of the paths of earlier regions and layers. One object serves one region:
// constructed, built once, extracted once, read and dropped; dropping it frees its nodes and edges, but for
// the nodes the path end list still holds.
#include "Baskel/BaskelExport.h"
#include "Baskel/Strategies/ThinWall/ThinWallGraphNode.h"
#include "Tivu/Profile.h"

#include <memory>
#include <utility>
#include <vector>

class BASKEL_EXPORT ThinWallGraph
{
public:
    using Edges = std::vector<std::shared_ptr<ThinWallGraphEdge>>;
    using Nodes = std::vector<std::shared_ptr<ThinWallGraphNode>>;
    using Profiles = std::vector<std::shared_ptr<Profile>>;

    // Works on copies of the profiles that share their entities.
    ThinWallGraph(std::shared_ptr<Profiles> profiles, bool zigZag, bool filletZigZagCorners,
                  double chordTolerance);
    ThinWallGraph(ThinWallGraph const&) = delete;
    ThinWallGraph& operator=(ThinWallGraph const&) = delete;
    ~ThinWallGraph();

    void BuildGraph(double maxThickness, double singlePassThickness, double maxDeviation,
                    double stitchDistance, double intersectionDistance, double beadWidth,
                    double overlapFraction, bool zigZag, double& widestBead);
    // Walks the graph into bead paths; records their start and end nodes off the walls in pathEndNodes.
    void ExtractBeadPaths(Nodes& pathEndNodes);
    std::shared_ptr<Profiles> GetBeadPaths() const { return m_beadPaths; }
    std::shared_ptr<Edges> GetGraphEdges() const { return m_graphEdges; }
    std::shared_ptr<Profiles> GetWallProfiles() const { return m_wallProfiles; }

    // The distinct nodes of the edges in order of first appearance, start before end.
    static std::shared_ptr<Nodes> GetNodes(Edges const& edges);
    // Whether a free (unused) edge of the list starts or ends at the node.
    static bool HasFreeEdgeAt(std::shared_ptr<ThinWallGraphNode> const& node, Edges const& edges);
    // The free edges of the list at the node, in list order; a new list, empty when there is none.
    static std::shared_ptr<Edges> GetFreeEdgesAt(std::shared_ptr<ThinWallGraphNode> const& node,
                                                 Edges const& edges);

private:
    void CopyWallProfiles();

    // First, so that it goes last and frees whatever the other members left of the graph.
    ThinWallGraphArena m_arena;
    std::shared_ptr<Edges> m_graphEdges;
    std::shared_ptr<Profiles> m_wallProfiles;
    std::shared_ptr<Profiles> m_inputProfiles;
    std::shared_ptr<Profiles> m_beadPaths;
    int32_t m_rawLinesLevel = 5013;
    int32_t m_rawEdgesLevel = 5015;
    int32_t m_finalEdgesLevel = 5017;
    double m_maxThickness = 0.0;
    double m_maxDeviation = 0.0;
    double m_beadWidth = 0.0;
    double m_overlapDistance = 0.0;
    bool m_zigZag;
    bool m_filletZigZagCorners;
    double m_chordTolerance;
};
