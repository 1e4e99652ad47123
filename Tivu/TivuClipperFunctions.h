#pragma once
// The bridge between profiles and the clipping library's integer paths: surfaces and flat path lists read
// from Clipper's own result tree, and a nesting tree of outer paths, holes and islands built from unordered
// closed paths by box, crossing and point-in-path tests.
#include "Tivu/TivuExport.h"

#include <polyclipping/clipper.hpp>

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

struct TIVU_EXPORT PathBoundingBox
{
    int64_t m_maxX = 0;
    int64_t m_maxY = 0;
    int64_t m_minX = 0;
    int64_t m_minY = 0;
};

enum PathComparisonResult
{
    SecondInsideFirst = 0,
    NotInside = 2,
    Intersecting = 3,
    MissingPath = 4,
};

class TIVU_EXPORT PathNode
{
public:
    PathNode() = default;
    explicit PathNode(ClipperLib::Path path) : m_path(std::move(path)) {}
    PathNode(PathNode const&) = default;
    PathNode& operator=(PathNode const&) = default;
    virtual ~PathNode();

    // Largest area first below the first level, whatever ascending asks for the children of this node.
    void SortChildrenByXYArea(double chordTol, bool ascending);
    // The absolute XY area in drawing units, computed once and cached.
    double XYArea();

    ClipperLib::Path m_path;
    std::shared_ptr<double> m_xyArea;
    PathBoundingBox m_boundingBox;
    bool m_inTree = false;
    bool m_isHole = false;
    bool m_isOpen = false;
    // Not owning: a child keeps no parent alive, so a finished tree has no ownership cycles.
    std::weak_ptr<PathNode> m_parent;
    std::vector<std::shared_ptr<PathNode>> m_children;
};

using PathNodes = std::vector<std::shared_ptr<PathNode>>;

// The roots (outer paths) of a nesting tree.
class TIVU_EXPORT PathTree : public std::vector<std::shared_ptr<PathNode>>
{
public:
    using std::vector<std::shared_ptr<PathNode>>::vector;

    void SortTreeByXYArea(double chordTol, bool ascending);
};

class TIVU_EXPORT TivuClipperFunctions
{
public:
    TivuClipperFunctions() = default;
    // Deep-copies the Clipper tree: its nodes are never shared between two objects.
    TivuClipperFunctions(TivuClipperFunctions const& other);
    TivuClipperFunctions& operator=(TivuClipperFunctions const& other);
    virtual ~TivuClipperFunctions();

    // On Clipper's result tree.
    int BooleanOpToPolyTree(ClipperLib::Paths const& subject, ClipperLib::Paths const& clip,
                            ClipperLib::ClipType type, ClipperLib::PolyTree& out);
    std::vector<ClipperLib::Paths> GetSurfaces(ClipperLib::ClipperOffset& offset, double delta);
    std::vector<ClipperLib::Paths> GetSurfacesFromTree();
    std::vector<ClipperLib::Paths> GetSurfacesFromTree(ClipperLib::PolyTree const& tree);
    std::vector<ClipperLib::Paths> FindChildSurfaces(ClipperLib::PolyNode* node);
    ClipperLib::Paths MakeNewSurface(ClipperLib::PolyNode* node);
    // Clipper's trees cannot be copied safely, so the trees below are read through const references.
    int SurfaceCount(ClipperLib::PolyTree const& tree) const;
    int CountChildSurfaces(ClipperLib::PolyNode const* node) const;
    ClipperLib::Paths GetPathsFromTree(ClipperLib::PolyTree const& tree);
    // The object's tree becomes a deep copy of the given one.
    void SetPolyTree(ClipperLib::PolyTree const& tree);
    ClipperLib::PolyTree const& GetPolyTree() const { return m_polyTree; }

    // On the own nesting tree.
    std::vector<ClipperLib::Paths> GetSurfacesFromPaths(ClipperLib::Paths paths);
    bool BuildTreeFromPaths(ClipperLib::Paths paths);
    PathTree GetPathTree() const { return m_roots; }
    PathNodes NodesFromPaths(ClipperLib::Paths paths);
    PathNodes FindInners(std::shared_ptr<PathNode> const& parent, PathNodes candidates, bool hole);
    bool IsOuter(std::shared_ptr<PathNode> const& node, PathNodes const& nodes);
    bool IsEncompassedByAnother(std::shared_ptr<PathNode> const& node, PathNodes const& nodes);
    PathComparisonResult Encompasses(std::shared_ptr<PathNode> const& first,
                                     std::shared_ptr<PathNode> const& second);
    ClipperLib::Path FindIntersections(std::shared_ptr<PathNode> const& first,
                                       std::shared_ptr<PathNode> const& second);
    bool TestForInnerPath(std::shared_ptr<PathNode> const& outer, std::shared_ptr<PathNode> const& inner);
    PathBoundingBox GetBoundingBox(ClipperLib::Path const& path);
    std::vector<ClipperLib::Paths> GetSurfacesFromPathTree();
    std::vector<ClipperLib::Paths> FindChildSurfaces(std::shared_ptr<PathNode> const& node);
    ClipperLib::Paths MakeNewSurface(std::shared_ptr<PathNode> const& node);
    int SurfaceCount(PathTree const& tree) const;
    int CountChildSurfaces(std::shared_ptr<PathNode> const& node) const;

    // Segment and path utilities.
    bool SolveIntersection(ClipperLib::IntPoint p1, ClipperLib::IntPoint p2, ClipperLib::IntPoint p3,
                           ClipperLib::IntPoint p4, ClipperLib::IntPoint& out);
    // Exact for every coordinate Clipper accepts: the cross products are formed in 128-bit integers.
    std::tuple<bool, int64_t, int64_t> LineIntersection(int64_t const& x1, int64_t const& y1,
                                                        int64_t const& x2, int64_t const& y2,
                                                        int64_t const& x3, int64_t const& y3,
                                                        int64_t const& x4, int64_t const& y4);
    bool FilterZeroLengthLines(ClipperLib::Paths& paths, double tol, bool closed);

    std::vector<ClipperLib::Paths> const& Surfaces() const { return m_surfaces; }

protected:
    void GetPathsFromNode(ClipperLib::PolyNode const* node);

private:
    std::vector<ClipperLib::Paths> SurfacesOf(ClipperLib::PolyNode const& tree);

    std::vector<ClipperLib::Paths> m_surfaces;
    ClipperLib::Paths m_paths;
    ClipperLib::PolyTree m_polyTree;
    PathTree m_roots;
    PathTree m_unplaced;
    PathTree m_allNodes;
};
