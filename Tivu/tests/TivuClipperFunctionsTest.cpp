/*
 * Tests the nesting of closed paths into a tree and the integer geometry helpers around
 * ClipperLib. Paths go in through BuildTreeFromPaths, which arranges them by containment;
 * GetPathTree and GetSurfacesFromPathTree then read the result, so the build has to come first. A
 * surface is an outer path followed by its holes, and an island inside a hole starts a surface of
 * its own. The later tests cover segment crossings, the removal of short edges and the conversion
 * of a ClipperLib PolyTree into such surfaces.
 */
#include "Tivu/TivuClipperFunctions.h"

#include <gtest/gtest.h>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace
{

// Fixed-point scale with 32 fractional bits. One square unit is 2^64 at this scale, so areas and
// products of coordinates outgrow 64 bits quickly.
constexpr int64_t U = int64_t(1) << 32; // one drawing unit

// The corners run counter-clockwise from (x0, y0). Paths are compared point by point, so the
// starting corner matters for the expected values as much as the shape does.
Path ClipperSquare(double x0, double y0, double side, bool clockwise = false)
{
    auto p = [](double x, double y) { return IntPoint(int64_t(x * U), int64_t(y * U)); };
    Path path{p(x0, y0), p(x0 + side, y0), p(x0 + side, y0 + side), p(x0, y0 + side)};
    if (clockwise)
        std::reverse(path.begin(), path.end());
    return path;
}

} // namespace

TEST(PathTree, NestsOuterHoleAndIsland)
{
    Path const outer = ClipperSquare(0, 0, 10), hole = ClipperSquare(2, 2, 6), island = ClipperSquare(4, 4, 2);
    TivuClipperFunctions f;
    // The paths are listed innermost first, so the root cannot simply be the first one in the
    // list.
    ASSERT_TRUE(f.BuildTreeFromPaths({island, hole, outer}));
    PathTree const tree = f.GetPathTree();
    ASSERT_EQ(tree.size(), 1u);
    auto const& root = tree[0];
    EXPECT_EQ(root->m_path, outer);
    EXPECT_FALSE(root->m_isHole);
    EXPECT_TRUE(root->m_inTree);
    ASSERT_EQ(root->m_children.size(), 1u);
    auto const& h = root->m_children[0];
    EXPECT_EQ(h->m_path, hole);
    EXPECT_TRUE(h->m_isHole);
    // The link to the parent is weak and has to be locked before use; a strong one would form an
    // ownership cycle with m_children.
    EXPECT_EQ(h->m_parent.lock(), root);
    ASSERT_EQ(h->m_children.size(), 1u);
    EXPECT_FALSE(h->m_children[0]->m_isHole);

    auto const surfaces = f.GetSurfacesFromPathTree();
    ASSERT_EQ(surfaces.size(), 2u);
    // Three nested paths give two surfaces: the outer path with its hole, then the island alone.
    EXPECT_EQ(surfaces[0], (Paths{outer, hole}));
    EXPECT_EQ(surfaces[1], (Paths{island}));
    EXPECT_EQ(f.SurfaceCount(tree), 2);
}

TEST(PathTree, ChildrenFoundInAnyOrder)
{
    // An island listed before its hole, a second hole after them.
    Path const outer = ClipperSquare(0, 0, 20), hole1 = ClipperSquare(1, 1, 8), island = ClipperSquare(3, 3, 2),
               hole2 = ClipperSquare(11, 11, 8);
    TivuClipperFunctions f;
    ASSERT_TRUE(f.BuildTreeFromPaths({island, outer, hole1, hole2}));
    PathTree const tree = f.GetPathTree();
    ASSERT_EQ(tree.size(), 1u);
    ASSERT_EQ(tree[0]->m_children.size(), 2u);
    // The two holes keep the order they have in the input list.
    EXPECT_EQ(tree[0]->m_children[0]->m_path, hole1);
    EXPECT_EQ(tree[0]->m_children[1]->m_path, hole2);
    ASSERT_EQ(tree[0]->m_children[0]->m_children.size(), 1u);
    EXPECT_EQ(tree[0]->m_children[0]->m_children[0]->m_path, island);
    EXPECT_EQ(f.GetSurfacesFromPathTree(), (std::vector<Paths>{{outer, hole1, hole2}, {island}}));
}

TEST(PathTree, HolesOfAnIslandListedBeforeTheirOuterPathsStayHoles)
{
    // Four levels, innermost first: every level alternates, whatever the order in which the scan meets them.
    Path const a = ClipperSquare(0, 0, 20), b = ClipperSquare(2, 2, 16), c = ClipperSquare(4, 4, 12), d = ClipperSquare(6, 6, 8);
    TivuClipperFunctions f;
    ASSERT_TRUE(f.BuildTreeFromPaths({d, c, b, a}));
    PathTree const tree = f.GetPathTree();
    ASSERT_EQ(tree.size(), 1u);
    // Walks down the single chain a, b, c, d, with m_isHole expected to be false, true, false,
    // true.
    auto node = tree[0];
    bool expectHole = false;
    for (Path const& expected : {a, b, c, d})
    {
        EXPECT_EQ(node->m_path, expected);
        EXPECT_EQ(node->m_isHole, expectHole);
        expectHole = !expectHole;
        if (expected != d)
        {
            ASSERT_EQ(node->m_children.size(), 1u);
            node = node->m_children[0];
        }
    }
    EXPECT_TRUE(node->m_children.empty());
    // Each outer level pairs with the hole directly below it, so four levels give two surfaces.
    EXPECT_EQ(f.GetSurfacesFromPathTree(), (std::vector<Paths>{{a, b}, {c, d}}));
}

TEST(PathTree, CrossingTouchingAndDegeneratePaths)
{
    TivuClipperFunctions f;
    // An L whose two arms are 3 units wide.
    Path const a{IntPoint(0, 0),         IntPoint(10 * U, 0),     IntPoint(10 * U, 3 * U),
                 IntPoint(3 * U, 3 * U), IntPoint(3 * U, 10 * U), IntPoint(0, 10 * U)};
    // This square spans 2 to 7 both ways. Three of its corners lie inside the L, but (7,7) does
    // not, and its sides cross the L at (7,3) and (3,7).
    Path const crossing = ClipperSquare(2, 2, 5);
    // This strip lies within the L, with its left side on the L's edge x = 0. Encompasses reports
    // such a path as NotInside.
    Path const sharedEdge{IntPoint(0, U), IntPoint(5 * U, U), IntPoint(5 * U, 2 * U), IntPoint(0, 2 * U)};
    // Three points on one line enclose no area.
    Path const flat{IntPoint(0, 0), IntPoint(3 * U, 0), IntPoint(6 * U, 0)};
    auto const nodes = f.NodesFromPaths({a, crossing, sharedEdge, flat, Path{}});
    // Of the five paths, the flat and the empty one get no node. The other three keep their order,
    // which the indices below rely on.
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(f.Encompasses(nodes[0], nodes[1]), Intersecting);
    EXPECT_FALSE(f.FindIntersections(nodes[0], nodes[1]).empty());
    EXPECT_EQ(f.Encompasses(nodes[0], nodes[2]), NotInside);
    EXPECT_EQ(f.Encompasses(nodes[0], nullptr), MissingPath);
    // With an empty list to compare against, both questions are answered with false.
    EXPECT_FALSE(f.IsOuter(nodes[0], {}));
    EXPECT_FALSE(f.IsEncompassedByAnother(nodes[0], {}));

    ASSERT_TRUE(f.BuildTreeFromPaths({a, crossing, sharedEdge, flat}));
    // None of the three paths contains another, so all of them become roots.
    EXPECT_EQ(f.GetPathTree().size(), 3u);

    TivuClipperFunctions g;
    EXPECT_TRUE(g.GetSurfacesFromPaths({}).empty());
    EXPECT_TRUE(g.GetSurfacesFromPaths({flat}).empty());
}

TEST(PathTree, CrossingPointsAndPointInPath)
{
    TivuClipperFunctions f;
    auto outer = std::make_shared<PathNode>(ClipperSquare(0, 0, 10));
    // The cutter spans x 5 to 6 and y -5 to 5. Its upright sides cross the bottom edge of the
    // outer square, and its top side stays inside, so there are exactly two crossings.
    auto cutter = std::make_shared<PathNode>(Path{IntPoint(5 * U, -5 * U), IntPoint(6 * U, -5 * U),
                                                  IntPoint(6 * U, 5 * U), IntPoint(5 * U, 5 * U)});
    Path const points = f.FindIntersections(outer, cutter);
    EXPECT_EQ(points, (Path{IntPoint(5 * U, 0), IntPoint(6 * U, 0)}));

    // Paths of a single point serve as probes. A point on the edge counts as inside, while one
    // integer step beyond it, 2^-32 of a unit, counts as outside.
    auto onEdge = std::make_shared<PathNode>(Path{IntPoint(10 * U, 3 * U)});
    auto outside = std::make_shared<PathNode>(Path{IntPoint(10 * U + 1, 3 * U)});
    auto inside = std::make_shared<PathNode>(Path{IntPoint(1, 1)});
    EXPECT_TRUE(f.TestForInnerPath(outer, onEdge));
    EXPECT_FALSE(f.TestForInnerPath(outer, outside));
    EXPECT_TRUE(f.TestForInnerPath(outer, inside));
    // A path of one point encloses nothing, so it cannot contain the probe.
    EXPECT_FALSE(f.TestForInnerPath(std::make_shared<PathNode>(Path{IntPoint(0, 0)}), inside));
}

// A node's area is the polygon's own: its outline closes from the last point back to the first. A profile
// rebuilt from the path and closed only by moving its last end onto its first start would measure the 20 x 20
// square as 200 (the triangle of its first three points) and the L of area 76 below as 56, so a 9 x 9 square
// (81, measured 40.5) would sort before the L: the sort would follow no real area.
TEST(PathTree, SortsByArea)
{
    Path const small = ClipperSquare(30, 0, 2), big = ClipperSquare(0, 0, 20), mid = ClipperSquare(50, 0, 10);
    Path const h1 = ClipperSquare(1, 1, 2), h2 = ClipperSquare(5, 5, 8), h3 = ClipperSquare(15, 1, 4);
    TivuClipperFunctions f;
    ASSERT_TRUE(f.BuildTreeFromPaths({big, h1, h2, h3, small, mid}));
    PathTree tree = f.GetPathTree();
    // The roots come out by ascending area, 4, 100, 400, while the children of the big square come
    // out descending, 64, 16, 4.
    tree.SortTreeByXYArea(0.01, true);
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[0]->m_path, small);
    EXPECT_EQ(tree[1]->m_path, mid);
    EXPECT_EQ(tree[2]->m_path, big);
    ASSERT_EQ(tree[2]->m_children.size(), 3u);
    EXPECT_EQ(tree[2]->m_children[0]->m_path, h2);
    EXPECT_EQ(tree[2]->m_children[1]->m_path, h3);
    EXPECT_EQ(tree[2]->m_children[2]->m_path, h1);
    // The sort leaves the area in the node, measured in drawing units and not in scaled integers:
    // 20 x 20 gives 400.
    ASSERT_TRUE(tree[2]->m_xyArea);
    EXPECT_DOUBLE_EQ(*tree[2]->m_xyArea, 400.0);
    EXPECT_DOUBLE_EQ(*tree[2]->m_children[0]->m_xyArea, 64.0);

    auto p = [](double x, double y) { return IntPoint(int64_t(x * U), int64_t(y * U)); };
    // Two arms 2 units wide: 20 x 2 plus 2 x 18 gives 76, just below the 81 of the 9 x 9 square,
    // which is listed first and must move behind it.
    Path const ell{p(0, 0), p(20, 0), p(20, 2), p(2, 2), p(2, 20), p(0, 20)};
    Path const square = ClipperSquare(40, 0, 9);
    TivuClipperFunctions g;
    ASSERT_TRUE(g.BuildTreeFromPaths({square, ell}));
    PathTree shapes = g.GetPathTree();
    shapes.SortTreeByXYArea(0.01, true);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->m_path, ell);
    EXPECT_DOUBLE_EQ(*shapes[0]->m_xyArea, 76.0);
    EXPECT_DOUBLE_EQ(*shapes[1]->m_xyArea, 81.0);
}

TEST(ClipperFunctions, LineIntersection)
{
    TivuClipperFunctions f;
    // Crossing segments: the start point plus the truncated offsets.
    EXPECT_EQ(f.LineIntersection(0, 0, 10, 10, 0, 10, 10, 0), std::make_tuple(true, int64_t(5), int64_t(5)));
    // The segments cross at (1.5, 0.5), which truncates to (1, 0).
    EXPECT_EQ(f.LineIntersection(0, 0, 3, 1, 0, 1, 3, 0), std::make_tuple(true, int64_t(1), int64_t(0)));
    // Parallel segments have no crossing, and the coordinates come back as zero.
    EXPECT_EQ(f.LineIntersection(0, 0, 10, 0, 0, 1, 10, 1), std::make_tuple(false, int64_t(0), int64_t(0)));
    // The infinite lines meet at (10,10), but the second segment already ends at (11,9), so this
    // is no crossing.
    EXPECT_EQ(f.LineIntersection(0, 0, 10, 10, 20, 0, 11, 9), std::make_tuple(false, int64_t(0), int64_t(0)));
    // Edges of a few hundred units: the products exceed 64 bits.
    int64_t const L = 300 * U;
    // L is about 1.3e12, so a product of two such lengths is about 1.7e24, against a 64-bit limit
    // of about 9.2e18.
    EXPECT_EQ(f.LineIntersection(0, 0, L, L, 0, L, L, 0), std::make_tuple(true, L / 2, L / 2));
    // x is the start -L plus an offset of about L, so rounding may move it by one. The first
    // segment is horizontal, its y offset is zero, and 7 comes out exact.
    auto const [found, x, y] = f.LineIntersection(-L, 7, L, 7, 3, -L, 3, L);
    EXPECT_TRUE(found);
    EXPECT_NEAR(double(x), 3.0, 1.0);
    EXPECT_EQ(y, 7);

    IntPoint out(99, 99);
    EXPECT_TRUE(f.SolveIntersection(IntPoint(0, 0), IntPoint(10, 10), IntPoint(0, 10), IntPoint(10, 0), out));
    EXPECT_EQ(out, IntPoint(5, 5));
    // The marker value shows that a failed call leaves the output point as it was.
    out = IntPoint(99, 99);
    EXPECT_FALSE(f.SolveIntersection(IntPoint(0, 0), IntPoint(10, 0), IntPoint(0, 1), IntPoint(10, 1), out));
    EXPECT_EQ(out, IntPoint(99, 99));
}

TEST(ClipperFunctions, FilterZeroLengthLines)
{
    TivuClipperFunctions f;
    struct Case
    {
        char const* name;
        Path in;
        double tol;
        bool closed;
        Path expected;
        bool result;
    };
    int64_t const e = U / 1000; // 0.001 unit
    // In the second case the step of 0.001 is below the tolerance of 0.01, so its end point goes.
    // In the third the last point (e, e) overwrites the first, so the path begins and ends on the
    // same point. In the spike the edge from (10,0) to (10,5) crosses the one from (11,4) to (9,4)
    // at (10,4), and that point replaces (10,5) and (11,4).
    Case const cases[] = {
        {"tol 0 keeps every point", ClipperSquare(0, 0, 1), 0.0, false, ClipperSquare(0, 0, 1), true},
        {"short step removed",
         {IntPoint(0, 0), IntPoint(e, 0), IntPoint(U, 0), IntPoint(U, U)},
         0.01,
         false,
         {IntPoint(0, 0), IntPoint(U, 0), IntPoint(U, U)},
         true},
        {"closing point near the first takes its place",
         {IntPoint(0, 0), IntPoint(U, 0), IntPoint(U, U), IntPoint(e, e)},
         0.01,
         true,
         {IntPoint(e, e), IntPoint(U, 0), IntPoint(U, U), IntPoint(e, e)},
         true},
        {"spike of crossing edges collapses",
         {IntPoint(0, 0), IntPoint(10 * U, 0), IntPoint(10 * U, 5 * U), IntPoint(11 * U, 4 * U),
          IntPoint(9 * U, 4 * U), IntPoint(9 * U, 10 * U), IntPoint(0, 10 * U)},
         0.0,
         true,
         {IntPoint(0, 0), IntPoint(10 * U, 0), IntPoint(10 * U, 4 * U), IntPoint(9 * U, 4 * U),
          IntPoint(9 * U, 10 * U), IntPoint(0, 10 * U)},
         true},
    };
    for (Case const& c : cases)
    {
        // The function edits the paths in place, so it works on a copy and the case stays
        // unchanged.
        Paths paths{c.in};
        EXPECT_EQ(f.FilterZeroLengthLines(paths, c.tol, c.closed), c.result) << c.name;
        EXPECT_EQ(paths[0], c.expected) << c.name;
    }
}

TEST(ClipperFunctions, SurfacesFromClipperTree)
{
    TivuClipperFunctions f;
    ClipperLib::PolyTree tree;
    Paths const subject{ClipperSquare(0, 0, 10), ClipperSquare(20, 0, 10)};
    Paths const clip{ClipperSquare(2, 2, 6), ClipperSquare(4, 4, 2)};
    // Even-odd difference: the first square with a hole holding an island, and the second square.
    EXPECT_EQ(f.BooleanOpToPolyTree(subject, clip, ClipperLib::ctDifference, tree), 4);
    EXPECT_EQ(f.SurfaceCount(tree), 3);
    auto const surfaces = f.GetSurfacesFromTree(tree);
    ASSERT_EQ(surfaces.size(), 3u);
    // Counting the surfaces with two paths avoids relying on the order in which the tree lists
    // them.
    size_t withHole = 0;
    for (auto const& s : surfaces)
        withHole += s.size() == 2;
    EXPECT_EQ(withHole, 1u);
    EXPECT_EQ(f.GetPathsFromTree(tree).size(), 4u);

    // The object's own tree is a deep copy: the source may go, and copies of the object own theirs.
    auto source = std::make_unique<ClipperLib::PolyTree>();
    f.BooleanOpToPolyTree(subject, clip, ClipperLib::ctDifference, *source);
    f.SetPolyTree(*source);
    // With the source gone, the reads below would touch freed nodes if SetPolyTree or either copy
    // had kept pointers into it.
    source.reset();
    TivuClipperFunctions copy(f);
    TivuClipperFunctions assigned;
    assigned = copy;
    EXPECT_EQ(copy.GetSurfacesFromTree(), surfaces);
    EXPECT_EQ(assigned.GetSurfacesFromTree(), surfaces);
    EXPECT_EQ(assigned.GetPolyTree().Total(), 4);
    EXPECT_EQ(assigned.GetPolyTree().GetFirst()->GetNext()->Contour, tree.GetFirst()->GetNext()->Contour);

    ClipperLib::ClipperOffset offset;
    offset.AddPath(ClipperSquare(0, 0, 10), ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    // The offset distance is in scaled units like the coordinates, hence the factor U. A grown
    // square stays one contour without holes.
    auto const grown = f.GetSurfaces(offset, 1.0 * U);
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_EQ(grown[0].size(), 1u);
}
