// The meshes real files carry that a welded, manifold mesh never is: bodies that touch at an edge, a corner
// or a face, corners that were never welded, walls that stand off; and what the slicer tells of the layers it
// could not close.
#include "MeshUtil.h"
#include "Slicer/Slicer.h"
#include "Slicer/TivuSlice.h"
#include "platform/win/DebugOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using meshutil::Box;
using meshutil::Identity;

namespace
{
std::vector<STLFacet> Joined(std::vector<std::vector<STLFacet>> const& bodies)
{
    std::vector<STLFacet> all;
    for (auto const& body : bodies)
        all.insert(all.end(), body.begin(), body.end());
    return all;
}

// The closed prism over a counter-clockwise polygon, from z0 to z1.
std::vector<STLFacet> Prism(std::vector<Point2D> const& polygon, double z0, double z1)
{
    std::vector<STLFacet> f;
    std::size_t const n = polygon.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        Point2D const a = polygon[i], b = polygon[(i + 1) % n];
        meshutil::Quad(f, Point3D(a, z0), Point3D(b, z0), Point3D(b, z1), Point3D(a, z1));
    }
    for (std::size_t i = 1; i + 1 < n; ++i)
    {
        f.push_back(
            meshutil::Facet(Point3D(polygon[0], z1), Point3D(polygon[i], z1), Point3D(polygon[i + 1], z1)));
        f.push_back(
            meshutil::Facet(Point3D(polygon[0], z0), Point3D(polygon[i + 1], z0), Point3D(polygon[i], z0)));
    }
    return f;
}

// Three triangular prisms whose tips meet on the z axis, a third of a turn apart; each pushed out along its
// own middle by `apart`.
std::vector<STLFacet> Fan(double apart)
{
    std::vector<std::vector<STLFacet>> bodies;
    for (int k = 0; k < 3; ++k)
    {
        double const a = 2.0 * M_PI * k / 3.0, mid = a + M_PI / 6.0;
        Point2D const shift(apart * std::cos(mid), apart * std::sin(mid));
        auto at = [&](double r, double angle)
        { return Point2D(shift.getX() + r * std::cos(angle), shift.getY() + r * std::sin(angle)); };
        bodies.push_back(Prism({at(0, 0), at(10, a), at(10, a + M_PI / 3.0)}, 0, 10));
    }
    return Joined(bodies);
}

std::vector<STLFacet> Checker(double pitch)
{
    std::vector<std::vector<STLFacet>> bodies;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if ((i + j) % 2 == 0)
                bodies.push_back(Box(i * pitch, j * pitch, 0, i * pitch + 10, j * pitch + 10, 10));
    return Joined(bodies);
}

TivuSlice ContourSolid(std::vector<STLFacet> const& facets, double z, double closing = 0.0)
{
    TivuSlice slice(z, false);
    slice.setClosingDistance(closing);
    for (STLFacet const& f : facets)
        slice.addFacet(f);
    slice.generateContour();
    return slice;
}

double Area(TivuPath const& path)
{
    double twice = 0.0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
    {
        Point2D const a = path.begin()[static_cast<std::ptrdiff_t>(i)];
        Point2D const b = path.begin()[static_cast<std::ptrdiff_t>(i + 1)];
        twice += a.getX() * b.getY() - b.getX() * a.getY();
    }
    return std::fabs(twice) / 2.0;
}

struct Outlines
{
    bool closed = false;
    std::size_t paths = 0;
    double area = 0.0;
    double length = 0.0;
};

Outlines Measure(TivuSlice const& slice)
{
    Outlines o;
    o.closed = !slice.getPaths().empty() && slice.allPathsAreCycles();
    o.paths = slice.getPaths().size();
    for (TivuPath const& p : slice.getPaths())
    {
        o.area += Area(p);
        o.length += p.length();
    }
    return o;
}

// The corners of every facet moved on their own by up to `reach` in each coordinate, from a fixed seed.
std::vector<STLFacet> Unwelded(std::vector<STLFacet> facets, double reach)
{
    uint64_t state = 106;
    auto next = [&]
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (static_cast<double>(state >> 11) / 9007199254740992.0 * 2.0 - 1.0) * reach;
    };
    for (STLFacet& f : facets)
        for (Point3D* p : {&f.getV1(), &f.getV2(), &f.getV3()})
        {
            double const x = p->getX() + next(), y = p->getY() + next(), z = p->getZ() + next();
            *p = Point3D(x, y, z);
        }
    return facets;
}
} // namespace

// Left as the contouring's own steps leave it, a node where more than two segments meet joins no chain: every
// outline through it stays open, the slice fails and its layer is lost or taken from a neighbour, where the
// same bodies a little apart slice whole. Parted by the turn that keeps the material on one side, each
// outline closes as it would apart; a face two bodies share goes, as in their union.
TEST(BrokenMeshContouring, TouchingBodiesSliceAsTheyWouldApart)
{
    struct Case
    {
        char const* what;
        std::vector<STLFacet> touching;
        std::vector<STLFacet> apart;
        double z;
        bool sameOutlines;
    } const cases[] = {
        {"two boxes sharing a vertical edge", Joined({Box(0, 0, 0, 10, 10, 10), Box(10, 10, 0, 20, 20, 10)}),
         Joined({Box(0, 0, 0, 10, 10, 10), Box(11, 11, 0, 21, 21, 10)}), 5.0, true},
        {"a box on a box, cut where their corners touch",
         Joined({Box(0, 0, 0, 10, 10, 10), Box(10, 10, 10, 20, 20, 20)}),
         Joined({Box(0, 0, 0, 10, 10, 10), Box(11, 11, 10, 21, 21, 20)}), 10.0, true},
        {"a checkerboard of five boxes", Checker(10), Checker(11), 5.0, true},
        {"three prisms whose edges meet on one line", Fan(0.0), Fan(1.0), 5.0, true},
        // Box splits its two sides x = x0 and x = x1 by crossing diagonals: the shared face gives two
        // overlapping outlines, each closed.
        {"two boxes sharing a face", Joined({Box(0, 0, 0, 10, 10, 10), Box(10, 0, 0, 20, 10, 10)}),
         Box(0, 0, 0, 20, 10, 10), 5.0, false},
    };
    for (Case const& c : cases)
    {
        Outlines const touching = Measure(ContourSolid(c.touching, c.z));
        Outlines const apart = Measure(ContourSolid(c.apart, c.z));
        ASSERT_TRUE(apart.closed) << c.what;
        EXPECT_TRUE(touching.closed) << c.what;
        EXPECT_NEAR(touching.area, apart.area, 1e-9 * apart.area) << c.what;
        if (c.sameOutlines)
        {
            EXPECT_EQ(touching.paths, apart.paths) << c.what;
            EXPECT_NEAR(touching.length, apart.length, 1e-9 * apart.length) << c.what;
        }
    }
    // The face split alike on both sides: the segments both bodies lay along it go, leaving the union's one
    // outline.
    std::vector<STLFacet> right = Box(10, 0, 0, 20, 10, 10);
    std::vector<STLFacet> alike;
    for (STLFacet const& f : right)
        if (!(f.getV1().getX() == 10 && f.getV2().getX() == 10 && f.getV3().getX() == 10))
            alike.push_back(f);
    meshutil::Quad(alike, Point3D(10, 0, 0), Point3D(10, 0, 10), Point3D(10, 10, 10), Point3D(10, 10, 0));
    TivuSlice const fused = ContourSolid(Joined({Box(0, 0, 0, 10, 10, 10), alike}), 5.0);
    ASSERT_TRUE(fused.allPathsAreCycles());
    ASSERT_EQ(fused.getPaths().size(), 1u);
    EXPECT_NEAR(fused.getPaths()[0].length(), 60.0, 1e-9);
    EXPECT_EQ(fused.junctionsParted(), 0u);
}

// Slices of welded meshes leave no end open, and cut clear of their corners they have no node of more than
// two neighbours: the mending leaves their paths point for point as the contouring's own steps make them. A
// welded corner cut at its own height can be such a node (SaddleCutAtItsCornerIsPartedAsTheSliceAboveIt).
TEST(BrokenMeshContouring, WeldedMeshesSliceAsTheyDidWithoutTheMending)
{
    std::vector<STLFacet> const sphere = meshutil::Sphere(10, 24, 48);
    std::vector<STLFacet> const tube = meshutil::Tube(3, 5, 0, 4, 36);
    for (auto const& [facets, z] : {std::pair(&sphere, 3.3), std::pair(&tube, 2.0)})
    {
        TivuSlice const plain = ContourSolid(*facets, z, 0.0);
        TivuSlice const mended = ContourSolid(*facets, z, 0.04);
        ASSERT_EQ(plain.getPaths().size(), mended.getPaths().size());
        for (std::size_t i = 0; i < plain.getPaths().size(); ++i)
        {
            TivuPath const& a = plain.getPaths()[i];
            TivuPath const& b = mended.getPaths()[i];
            ASSERT_EQ(a.size(), b.size());
            EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
        }
        EXPECT_EQ(mended.widerGapsClosed(), 0u);
    }
}

namespace
{
// A welded, closed column over the square -5..5 whose top is a saddle: its middle corner at z 10, the corners
// of the square at 12 and 8 in turn. The plane z 10 crosses the top in two lines through the middle corner:
// four segments meet there, between the two squares of the quadrants where the top stands above 10.
std::vector<STLFacet> SaddleColumn()
{
    Point2D const square[] = {{5, 5}, {-5, 5}, {-5, -5}, {5, -5}};
    double const heights[] = {12, 8, 12, 8};
    Point3D const middle(0, 0, 10);
    std::vector<STLFacet> f;
    for (std::size_t i = 0; i < 4; ++i)
    {
        std::size_t const j = (i + 1) % 4;
        Point3D const top0(square[i], heights[i]), top1(square[j], heights[j]);
        f.push_back(meshutil::Facet(middle, top0, top1));
        meshutil::Quad(f, Point3D(square[j], 0), Point3D(square[i], 0), top0, top1);
    }
    meshutil::Quad(f, Point3D(square[0], 0), Point3D(square[3], 0), Point3D(square[2], 0), Point3D(square[1], 0));
    return f;
}

double LayerArea(Slice const& layer)
{
    double area = 0.0;
    for (auto const& p : layer.m_profiles)
        area += p->GetXYArea(1e-8);
    return area;
}
} // namespace

// The slice through the saddle's corner is parted at it into the two squares, closed, as the slice just above
// gives them, and its layer is laid from them on both roads. Taken from the slices 0.0005 above and below
// instead, as a slice that does not close is, the layer would be their union: the one outline of the slice
// below, the squares joined at the corner by a neck 0.00125 across. On the road that reads the facets from a
// source the slices hold no facets, those made from two neighbours neither: only the debug output, which
// writes a slice's facets and so keeps them held, would see them.
TEST(BrokenMeshContouring, SaddleCutAtItsCornerIsPartedAsTheSliceAboveIt)
{
    std::vector<STLFacet> const saddle = SaddleColumn();
    Outlines const above = Measure(ContourSolid(saddle, 10.0005));
    Outlines const below = Measure(ContourSolid(saddle, 9.9995));
    ASSERT_TRUE(above.closed && below.closed);
    ASSERT_EQ(above.paths, 2u);
    ASSERT_EQ(below.paths, 1u);
    TivuSlice const cut = ContourSolid(saddle, 10.0);
    Outlines const parted = Measure(cut);
    EXPECT_TRUE(parted.closed);
    EXPECT_EQ(parted.paths, above.paths);
    EXPECT_NEAR(parted.area, 50.0, 1e-9);
    EXPECT_NEAR(parted.area, above.area, 0.001 * above.area);
    EXPECT_NEAR(parted.area, below.area, 0.001 * below.area);
    EXPECT_GE(cut.junctionsParted(), 1u);

    // Layers 4 apart from 2: the last at the corner's height, on the road that holds the facets and on the
    // one that reads them from a source.
    FacetListSource const source(saddle);
    for (bool const fromSource : {false, true})
    {
        SCOPED_TRACE(fromSource ? "from a source" : "from the facets held");
        MessageCapture quiet;
        winstub::DebugOutputCapture debug;
        Slicer s(0.02, 1.0, false, nullptr, true, false);
        s.m_releaseFacetsOnceContoured = fromSource;
        ASSERT_TRUE(fromSource
                        ? s.sliceModel(source, 4.0, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth)
                        : s.sliceModel(L"", 4.0, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &saddle));
        std::vector<Slice> const layers = s.getLayers(0.001, 0.0001, false);
        ASSERT_EQ(layers.size(), 3u);
        EXPECT_EQ(layers[2].m_z, 10.0);
        EXPECT_EQ(layers[2].m_profiles.Size(), 2);
        EXPECT_NEAR(LayerArea(layers[2]), 50.0, 1e-6);
        EXPECT_TRUE(s.Notes().takenFromNeighbour.empty());
        EXPECT_TRUE(s.Notes().builtOpen.empty());
        EXPECT_GE(s.Notes().junctionsParted, 1u);
    }
}

// The contouring's own gap closing stops at 0.0005: corners written apart by a few micrometres (an export
// writing every facet's corners on their own) leave most slices open, where desktop slicers print the part.
// Ends still open are joined within the closing distance, nearest first; wider gaps stay open.
TEST(BrokenMeshContouring, EndsLeftOpenAreJoinedWithinTheClosingDistance)
{
    struct Case
    {
        double gap;
        double closing;
        bool closed;
    } const cases[] = {
        {0.003, 0.0, false}, {0.003, 0.04, true}, {0.03, 0.04, true}, {0.04, 0.04, true}, {0.05, 0.04, false},
    };
    for (Case const& c : cases)
    {
        // A square ring of walls whose last corner misses the first by the gap.
        std::vector<STLFacet> const walls = meshutil::Walls({{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, c.gap}});
        TivuSlice const slice = ContourSolid(walls, 0.5, c.closing);
        EXPECT_EQ(Measure(slice).closed, c.closed) << c.gap << " within " << c.closing;
        EXPECT_EQ(slice.widerGapsClosed(), c.closed && c.closing > 0 ? 1u : 0u) << c.gap;
        if (c.closed && c.closing > 0)
        {
            EXPECT_NEAR(slice.widestGapClosed(), c.gap, 1e-12);
        }
    }

    // Planes clear of the rings of corners (z = 15 cos(k pi / 24)): a plane through a ring meets each facet's
    // own copy of a corner above or below it, and its crossings scatter along the ring's edges; the slicer
    // takes such a slice from one a little above or below (TheSlicingNamesWhatItCouldNotClose).
    std::vector<STLFacet> const clean = meshutil::Sphere(15, 24, 48);
    std::vector<STLFacet> const unwelded = Unwelded(clean, 0.001);
    std::size_t openWithout = 0;
    for (double z = -14.3; z < 15; z += 1.0)
    {
        Outlines const whole = Measure(ContourSolid(clean, z));
        Outlines const mended = Measure(ContourSolid(unwelded, z, 0.04));
        ASSERT_TRUE(whole.closed) << z;
        EXPECT_TRUE(mended.closed) << z;
        EXPECT_EQ(mended.paths, 1u) << z;
        EXPECT_NEAR(mended.area, whole.area, 0.002 * whole.area) << z;
        openWithout += Measure(ContourSolid(unwelded, z)).closed ? 0 : 1;
    }
    EXPECT_GT(openWithout, 20u) << "the unwelded sphere closes without the mending: it shows nothing";
}

// What a slicing tells of its layers: a part thinner than half a layer gives none, and says so by its height;
// slices that did not close are named with their heights, those taken from a neighbour apart from those lost;
// gaps closed beyond the contouring's own are counted.
TEST(BrokenMeshContouring, TheSlicingNamesWhatItCouldNotClose)
{
    MessageCapture quiet;
    winstub::DebugOutputCapture debug;
    {
        std::vector<STLFacet> const thin = Box(0, 0, 0, 40, 40, 1.8);
        Slicer s(0.02, 21.0, false, nullptr, true, false);
        EXPECT_FALSE(s.sliceModel(L"", 5.08, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &thin));
        EXPECT_EQ(NoLayerText(s.Notes(), 5.08, L" mm"),
                  L"the model gives no layer at layer height 5.0800 mm: the model is 1.8000 mm tall, and its "
                  L"first layer would be cut 2.5400 mm above its base");
        std::vector<STLFacet> const box = Box(0, 0, 0, 25, 25, 25);
        Slicer tall(0.02, 21.0, false, nullptr, true, false);
        EXPECT_FALSE(tall.sliceModel(L"", 1e9, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &box));
        EXPECT_NE(NoLayerCause(tall.Notes(), L" mm").find(L"the model is 25.0000 mm tall"),
                  std::wstring::npos);
        // A range that misses the model is not the model's height.
        Slicer missed(0.02, 21.0, false, nullptr, true, false);
        EXPECT_FALSE(
            missed.sliceModel(L"", 1.0, Identity(), VectorEnt(), false, 40, 50, MergeFromBoth, &box));
        EXPECT_EQ(
            NoLayerText(missed.Notes(), 1.0, L" mm"),
            L"the model gives no layer at layer height 1.0000 mm (an empty or open model, or limits outside "
            L"it)");
    }
    {
        // The wall x = 10 stands 0.2 off above z = 5: open from there up, wider than any gap the slicer
        // closes. The slice at 5.5 is taken from one just below 5; those above are lost.
        std::vector<STLFacet> cracked;
        for (STLFacet const& f : Box(0, 0, 0, 10, 10, 10))
            if (!(f.getV1().getX() == 10 && f.getV2().getX() == 10 && f.getV3().getX() == 10))
                cracked.push_back(f);
        meshutil::Quad(cracked, Point3D(10, 0, 0), Point3D(10, 10, 0), Point3D(10, 10, 5), Point3D(10, 0, 5));
        meshutil::Quad(cracked, Point3D(10.2, 0, 5), Point3D(10.2, 10, 5), Point3D(10.2, 10, 10),
                       Point3D(10.2, 0, 10));
        Slicer s(0.02, 1.0, false, nullptr, true, false);
        ASSERT_TRUE(s.sliceModel(L"", 1.0, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &cracked));
        std::vector<Slice> const layers = s.getLayers(0.001, 0.0001, false);
        SlicingNotes const& notes = s.Notes();
        EXPECT_EQ(notes.slices, 10u);
        EXPECT_EQ(notes.takenFromNeighbour, std::vector<double>({5.5}));
        EXPECT_EQ(notes.builtOpen, std::vector<double>({6.5, 7.5, 8.5, 9.5}));
        EXPECT_EQ(notes.lost, notes.builtOpen);
        EXPECT_FALSE(notes.AllLost());
        std::vector<std::wstring> const lines = SlicingNoteLines(notes, L" mm");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0],
                  L"Slicing: 1 of 10 layers did not close and were taken from a slice less than a layer "
                  L"above or below: z = 5.5000 mm");
        EXPECT_EQ(lines[1], L"Slicing: 4 of 10 layers lost: their slices did not close, nor did a slice near "
                            L"them: z = 6.5000, 7.5000, 8.5000, 9.5000 mm");
        EXPECT_EQ(SlicingNoteSummary(notes),
                  L"Slicing: 4 of 10 layers lost, 1 layer taken from a slice near them");
    }
    {
        std::vector<STLFacet> const unwelded = Unwelded(meshutil::Sphere(15, 24, 48), 0.001);
        Slicer s(0.02, 1.0, false, nullptr, true, false);
        ASSERT_TRUE(s.sliceModel(L"", 0.7, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &unwelded));
        s.getLayers(0.001, 0.025, false);
        SlicingNotes const& notes = s.Notes();
        EXPECT_EQ(notes.slices, 43u);
        EXPECT_TRUE(notes.builtOpen.empty());
        EXPECT_GT(notes.gapsClosed, 100u);
        EXPECT_GT(notes.widestGap, 0.0005);
        EXPECT_LE(notes.widestGap, s.ClosingDistance());
        std::vector<std::wstring> const lines = SlicingNoteLines(notes, L" mm");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(
            lines.back().rfind(L"Slicing: " + std::to_wstring(notes.gapsClosed) + L" gaps of up to ", 0), 0u);

        // A plane through a ring of its corners: each facet's copy of a corner lies above or below it. The
        // slice is taken from one 0.002 away, clear of the corners.
        Slicer ring(0.02, 1.0, false, nullptr, true, false);
        ASSERT_TRUE(ring.sliceModelAtZ(L"", 1.0, Identity(), VectorEnt(), 7.5, &unwelded));
        ring.getLayers(0.001, 0.025, false);
        EXPECT_EQ(ring.Notes().takenFromNeighbour, std::vector<double>({7.5}));
        EXPECT_TRUE(ring.Notes().lost.empty());
    }
    {
        // Every slice open and lost: the slicing has no layer to give.
        std::vector<STLFacet> const ring = meshutil::OpenRing(1.0);
        Slicer s(0.02, 1.0, false, nullptr, true, false);
        ASSERT_TRUE(s.sliceModel(L"", 0.25, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &ring));
        s.getLayers(0.001, 0.0001, false);
        EXPECT_TRUE(s.Notes().AllLost());
        EXPECT_EQ(NoLayerCause(s.Notes(), L" mm"),
                  L"none of its 4 slices closed (an open model, or one whose facets do not meet)");
    }
}

// A whole mesh with a flat face in a slicing plane: the slice there meets the face's outline from both of its
// sides and does not close, and the layer is taken from the slice just beside it, which is the part's section
// there. It is told as that, not as a slice that did not close (a broken mesh); a face off the plane, or one
// the slice closes across (the part's top), is not told at all.
TEST(BrokenMeshContouring, AFaceInASlicingPlaneIsToldAsTheLayerCutBesideIt)
{
    MessageCapture quiet;
    winstub::DebugOutputCapture debug;
    struct Case
    {
        char const* what;
        std::vector<STLFacet> mesh;
        std::vector<double> besideFace;
        // The area of the layer at z = 5.5.
        double area;
    } const cases[] = {
        {"a ledge's face in the plane", meshutil::Ledge(5.5, false), {5.5}, 100.0},
        {"an overhang's underside in the plane", meshutil::Ledge(5.5, true), {5.5}, 100.0},
        {"a ledge's face off the plane", meshutil::Ledge(5.75, false), {}, 100.0},
        {"an overhang's underside off the plane", meshutil::Ledge(5.25, true), {}, 100.0},
        {"the part's top in the plane", Box(0, 0, 0, 10, 10, 9.5), {}, 100.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Slicer s(0.02, 1.0, false, nullptr, true, false);
        ASSERT_TRUE(s.sliceModel(L"", 1.0, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &c.mesh));
        std::vector<Slice> const layers = s.getLayers(0.001, 0.0001, false);
        SlicingNotes const& notes = s.Notes();
        EXPECT_EQ(notes.besideFace, c.besideFace);
        EXPECT_TRUE(notes.takenFromNeighbour.empty());
        EXPECT_TRUE(notes.builtOpen.empty());
        double area = -1.0;
        for (Slice const& layer : layers)
            if (layer.m_z == 5.5)
                area = std::fabs(layer.m_profiles.GetXYArea(1e-8));
        EXPECT_NEAR(area, c.area, 1e-6);
        std::vector<std::wstring> const lines = SlicingNoteLines(notes, L" mm");
        if (c.besideFace.empty())
        {
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(SlicingNoteSummary(notes), L"");
            continue;
        }
        EXPECT_EQ(lines,
                  std::vector<std::wstring>({L"Slicing: 1 of 10 layers were cut just beside their plane, "
                                             L"where a face of the part lies in it: z = 5.5000 mm"}));
        EXPECT_EQ(SlicingNoteSummary(notes), L"Slicing: 1 layer cut just beside a face of the part");
    }
}
