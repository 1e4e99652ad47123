#pragma once
// Turns the wall outline profiles of one planar region into bead paths: finds the parallel sections of the
// walls, makes one graph edge along the midline of each, repairs and simplifies the graph, and walks it into
// paths whose starts avoid the ends of the paths of earlier regions and layers. One object serves one region:
// constructed, built once, extracted once, read and dropped; dropping it frees its nodes and edges, but for
// the nodes the path end list still holds.
#include "Baskel/BaskelExport.h"
#include "Baskel/Strategies/ThinWall/ThinWallEdgeIndex.h"
#include "Baskel/Strategies/ThinWall/ThinWallEndPoints.h"
#include "Baskel/Strategies/ThinWall/ThinWallGraphNode.h"
#include "Tivu/Profile.h"

#include <memory>
#include <utility>
#include <vector>

class ThinWallLineGrid;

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
    // Walks the graph into bead paths; records their start and end nodes off the walls in pathEndNodes. On a
    // thread whose ends log holds ends before the list (ThinWallEndsLog::Begin), the walks read those too.
    void ExtractBeadPaths(Nodes& pathEndNodes);
    std::shared_ptr<Profiles> GetBeadPaths() const { return m_beadPaths; }
    std::shared_ptr<Edges> GetGraphEdges() const { return m_graphEdges; }
    std::shared_ptr<Profiles> GetWallProfiles() const { return m_wallProfiles; }

    // The distinct nodes of the edges in order of first appearance, start before end.
    static std::shared_ptr<Nodes> GetNodes(Edges const& edges);
    // Whether a free (unused) edge of the list starts or ends at the node. These two list forms index the
    // list for one query; the walk keeps one index for all of its queries.
    static bool HasFreeEdgeAt(std::shared_ptr<ThinWallGraphNode> const& node, Edges const& edges);
    // The free edges of the list at the node, in list order; a new list, empty when there is none.
    static std::shared_ptr<Edges> GetFreeEdgesAt(std::shared_ptr<ThinWallGraphNode> const& node,
                                                 Edges const& edges);

    // Strips zero-length entities from both ends of every edge; edges left empty are not in the new list
    // (they stay attached to their nodes).
    static Edges RemoveZeroLengthEnds(Edges const& edges);
    // Turns open edges around that start on the end of another edge's entity; answers the open edges.
    static Edges OrientOpenEdges(Edges const& edges);
    // Whether the entity meets a profile of the list; with ignoreEnds not within 1e-5 of its own ends.
    static bool IsCrossedBy(Profiles const& profiles, ProfileEnt const& entity, bool ignoreEnds);
    // Moves dead ends of edges whose sides lie on one wall profile to half a bead width from the wall along
    // their end lines, and marks their nodes as on the wall.
    void PlaceDeadEndsAtWalls(Profiles const& walls, Edges& edges) const;
    // Two edges offset half a bead pitch to both sides of each edge, with new end nodes of their own.
    static Edges SplitWideEdges(Edges const& edges, double beadWidth, double overlapFraction);
    static void MakeOffsetEdges(std::shared_ptr<ThinWallGraphEdge> const& edge, double offset,
                                std::shared_ptr<ThinWallGraphEdge> const& sideOne,
                                std::shared_ptr<ThinWallGraphEdge> const& sideTwo);
    // The edge to take from the node, preferring to go straight on along the direction, and the node it leads
    // to; empty when the node has no free edge. stop: the walk ends after this edge.
    static std::pair<std::shared_ptr<ThinWallGraphEdge>, std::shared_ptr<ThinWallGraphNode>>
    ChooseNextEdge(std::shared_ptr<ThinWallGraphNode> const& node, VectorEnt const& direction,
                   ThinWallEdgeIndex const& edges, bool& stop);
    // Walks one bead path from the start through free edges, appends it (clipped, shortened where it meets
    // earlier paths) to the paths and answers the node where the walk stopped, also left in start.
    // wallLines, when given, holds the lines of the walls for all walks among them.
    static std::shared_ptr<ThinWallGraphNode>
    WalkBeadPath(std::shared_ptr<ThinWallGraphNode>& start, ThinWallEdgeIndex const& edges, Profiles& paths,
                 bool zigZag, double beadWidth, double overlapDistance, bool lastTier, bool filletCorners,
                 double chordTolerance, std::shared_ptr<Profiles> const& walls,
                 ThinWallLineGrid const* wallLines = nullptr);

    // The repair and simplification steps over the edges made from the sections, in their order, each
    // followed by the removal of zero-length ends. The first step sees the edges as they were made: a dead
    // end whose end entity has no length is no collinear dead end, and is left to the later steps.
    static Edges RepairEdges(Profiles const& walls, Edges edges, double stitchDistance,
                             double intersectionDistance, double beadWidth);
    // Makes nodes at one position one node: the later node's edges move onto the earlier one.
    static void MergeCoincidentNodes(Edges& edges);
    // Removes edges not longer than maxLength between two junctions; true when one went.
    static bool RemoveShortJunctionEdges(Edges& edges, double maxLength);
    // Splits edges where they cross until no pair crosses: every edge in list order against the later ones
    // until its first split, the pieces of a split first in the list. The pair-by-pair form tries every later
    // edge; the other only those a split is possible with, for the same result.
    static Edges SplitAllCrossingEdges(Edges const& edges);
    static Edges SplitAllCrossingEdgesByPairs(Edges const& edges);
    // Joins the two edges of every node of degree two into one, repeatedly.
    static Edges JoinEdgesThroughNodes(Edges const& edges);
    // The two pieces of the edge cut at P on entity k and the new node at P; empty for k past the end.
    static std::pair<std::shared_ptr<Edges>, std::shared_ptr<ThinWallGraphNode>>
    SplitEdgeAt(std::shared_ptr<ThinWallGraphEdge> const& edge, int64_t k, VectorEnt const& point);
    // The edges replacing two edges cut at their first crossing, which becomes a node; null when none.
    static std::shared_ptr<Edges> SplitCrossingEdges(std::shared_ptr<ThinWallGraphEdge> const& edge1,
                                                     std::shared_ptr<ThinWallGraphEdge> const& edge2);
    // One edge from the far end of the first to the far end of the second, which share a node; null when they
    // share none. Either may be reversed in place.
    static std::shared_ptr<ThinWallGraphEdge> JoinEdges(std::shared_ptr<ThinWallGraphEdge> const& edge1,
                                                        std::shared_ptr<ThinWallGraphEdge> const& edge2);

    // Extends the dead ends of the edge straight ahead and joins them to the dead end whose extension crosses
    // theirs nearest, within the stitch distance.
    static void ExtendDeadEndsToMeet(Profiles const& walls, std::shared_ptr<ThinWallGraphEdge> const& edge,
                                     Edges const& edges, double maxStitchDistance);
    static void ExtendDeadEndToMeet(Profiles const& walls, std::shared_ptr<ThinWallGraphEdge> const& edge,
                                    Edges const& edges, double maxStitchDistance, bool atStart);
    // Carries dead ends straight ahead onto the nearest edge within the distance, splitting it there; passes
    // until nothing changes.
    static Edges ExtendDeadEndsToEdges(Profiles const& walls, Edges edges, double maxDistance);
    static bool ExtendEdgeDeadEndsToEdges(Profiles const& walls,
                                          std::shared_ptr<ThinWallGraphEdge> const& edge, Edges const& edges,
                                          double maxDistance, Edges& kept, Edges& removed);
    static bool ExtendDeadEndToEdge(Profiles const& walls, std::shared_ptr<ThinWallGraphEdge> const& edge,
                                    LineEnt const& endLine, Edges const& edges, double maxDistance,
                                    bool atStart, Edges& kept, Edges& removed);
    // Joins dead ends to a nearby node by a two-leg corner through the crossing of the dead end's extension
    // with the extension of an edge beyond that node; the node with the shortest corner below the stitch
    // distance wins.
    static void IntersectDeadEndsWithMinNodeEdges(Profiles const& walls, Edges& edges,
                                                  double maxStitchDistance);
    static void IntersectEdgeWithMinNodeEdges(Profiles const& walls,
                                              std::shared_ptr<ThinWallGraphNode> const& node,
                                              std::shared_ptr<ThinWallGraphEdge> const& edge,
                                              LineEnt const& endLine, Nodes const& nodes, Edges const& edges,
                                              bool atStart, double maxStitchDistance);

    // The most swings one zig-zag is made of: a wall of 100 m at a pitch of 1 mm. A pitch that would take more
    // (an overlap a hair below a whole bead) gives no zig-zag rather than a path that fills the memory.
    static constexpr double MaxZigZagSwings = 100000.0;
    // One bead swinging across a wall wider than a bead along the midline, its outer edges reaching the
    // wall's sides and stopping half a bead before nearby walls; corners optionally filleted. Empty where
    // the pitch (bead width less overlap) is not positive or needs more than MaxZigZagSwings swings.
    static std::shared_ptr<Profile> MakeZigZagPath(Profile const& midline, double beadWidth, double width,
                                                   double overlap, bool filletCorners, double chordTolerance,
                                                   std::shared_ptr<Profiles> const& walls);
    // The side offset at p along v: v itself, or the offset ending half a bead before the wall it runs
    // toward.
    static VectorEnt OffsetTowardWalls(Profiles const& walls, double beadWidth, VectorEnt const& v,
                                       VectorEnt const& p);
    // The point the distance further along the profile from the point's foot on it.
    static VectorEnt PointAtDistanceAlong(Profile& profile, VectorEnt const& q, double distance,
                                          double& travelled, int64_t& index, double& parameter);

    // Joins every dead end to the nearest collinear dead end within the stitch distance, at a node halfway;
    // answers the list after degree-two chains are joined.
    static Edges JoinCollinearDeadEnds(Profiles const& walls, Edges& edges, double maxStitchDistance);
    static void JoinCollinearDeadEnd(Profiles const& walls, Edges const& edges,
                                     std::shared_ptr<ThinWallGraphEdge> const& edge, LineEnt const& endLine,
                                     double maxStitchDistance, bool atStart);

private:
    void CopyWallProfiles();
    std::shared_ptr<Profiles> WalkAllBeadPaths(Edges const& edges, Nodes& pathEndNodes, bool zigZag,
                                               double beadWidth, double overlapDistance, bool filletCorners,
                                               double chordTolerance, std::shared_ptr<Profiles> walls);
    // Where each of ChooseStartNode's three passes resumes: the candidates before it fail that pass for good,
    // as a walk only sets visited and used flags.
    struct StartCursors
    {
        std::size_t onWall = 0;
        std::size_t unvisited = 0;
        std::size_t any = 0;
    };
    // The first candidate with a free edge: a wall node not yet visited, else any node not visited, else any
    // node (lastTier). Candidates may only be appended between calls with the same cursors.
    static std::shared_ptr<ThinWallGraphNode> ChooseStartNode(Nodes const& candidates,
                                                              ThinWallEdgeIndex const& edges,
                                                              StartCursors& cursors, bool& lastTier);
    void PostEdges(Edges const& edges, int color, int32_t level) const;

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

// What the walks made on one thread read of the path ends, walk by walk, and the ends listed before their
// list: walks made while the ends before their list were one set can then be carried onto another set on
// which they would have read the same, without walking again. The walks' list holds only what they added
// (emptied when a walk finds every node on a listed end, which drops the ends before it too).
class BASKEL_EXPORT ThinWallEndsLog
{
public:
    using Nodes = ThinWallGraph::Nodes;

    // The walks of this thread record into the log while the scope lasts.
    class BASKEL_EXPORT Scope
    {
    public:
        explicit Scope(ThinWallEndsLog& log);
        Scope(Scope const&) = delete;
        Scope& operator=(Scope const&) = delete;
        ~Scope();

    private:
        ThinWallEndsLog* m_outer;
    };

    // The log this thread's walks record into, or null.
    static ThinWallEndsLog* Current();
    // Forgets the walks; the walks to come read `before` (null: nothing) ahead of their list.
    void Begin(std::shared_ptr<ThinWallEndPoints const> before);
    void Clear() { Begin(nullptr); }
    // Whether a walk emptied the list, and with it the ends before it.
    bool Cleared() const { return m_cleared; }
    // Whether every walk would have read the same had the ends before the list been `before`.
    bool ReadsAlike(ThinWallEndPoints const& before) const;

    // For the walk: whether a point lies on an end before the list (none once a walk emptied the list).
    bool BeforeNear(VectorEnt const& p) const;
    struct Walk
    {
        std::vector<VectorEnt> points; // the graph's nodes, tested in this order
        std::vector<char> before;      // whether each lay on an end before the list
        std::vector<char> own;         // whether each lay on an end of the list
        bool cleared = false;          // the list was emptied first, as every node lay on an end
    };
    void Record(Walk walk);

private:
    std::vector<Walk> m_walks;
    std::shared_ptr<ThinWallEndPoints const> m_before;
    bool m_cleared = false;
};

// The paths reordered so that each starts nearest to where the one before ended; the first stays first.
BASKEL_EXPORT std::shared_ptr<ThinWallGraph::Profiles>
OrderPathsByNearestStart(ThinWallGraph::Profiles const& paths);
