#include "Slicer/Slicer.h"
#include "MeshUtil.h"
#include "platform/win/DebugOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>

using meshutil::Box;
using meshutil::Identity;

namespace
{
std::vector<double> Heights(Slicer const& s)
{
    std::vector<double> z;
    for (TivuSlice const& t : s.getTivuSlices())
        z.push_back(t.getZ());
    return z;
}

std::vector<double> Range(double first, double step, int n)
{
    std::vector<double> z;
    for (int i = 0; i < n; ++i)
        z.push_back(first + i * step);
    return z;
}

void ExpectHeights(std::vector<double> const& got, std::vector<double> const& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}
} // namespace

TEST(SlicerTest, HeightsFollowTheLayerChoice)
{
    std::vector<STLFacet> const cube = Box(0, 0, 0, 10, 10, 10);
    MessageCapture quiet;
    {
        // Whole part: layer centres from half a layer above the bottom.
        Slicer s(0.01, 1.0, false, nullptr, true, false);
        ASSERT_TRUE(s.sliceModel(L"", 1.0, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &cube));
        ExpectHeights(Heights(s), Range(0.5, 1.0, 10));
        EXPECT_EQ(s.ModelZMin(), 0.0);
        EXPECT_EQ(s.ModelZMax(), 10.0);
        EXPECT_EQ(s.getGoodSlices().size(), 10u);
    }
    {
        // Stock slicing: half steps from the very bottom, ending just below the top.
        Slicer s(0.01, 1.0, true, nullptr, true, false);
        ASSERT_TRUE(s.sliceModel(L"", 1.0, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &cube));
        ExpectHeights(Heights(s), Range(0.0, 0.5, 20));
    }
    {
        // A part of the height range.
        Slicer s(0.01, 1.0, false, nullptr, true, false);
        ASSERT_TRUE(s.sliceModel(L"", 1.0, Identity(), VectorEnt(), false, 2, 5, MergeFromBoth, &cube));
        ExpectHeights(Heights(s), Range(2.5, 1.0, 3));
    }
    {
        Slicer s(0.01, 1.0, false, nullptr, true, false);
        ASSERT_TRUE(s.sliceModelAtZ(L"", 0.2, Identity(), VectorEnt(), 3.0, &cube));
        ExpectHeights(Heights(s), {3.0});
    }
    {
        // Lined up with the heights of another slicing: its first height above the bottom, then the step.
        Slicer s(0.01, 1.0, false, {-1.0, 0.7, 0.2}, GeometryPurposeSupport, nullptr, true, false);
        ASSERT_TRUE(s.sliceModel(L"", 2.0, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &cube));
        ExpectHeights(Heights(s), Range(0.2, 2.0, 5));
    }
    {
        // The first height moves onto the grid k * step + step / 2 once.
        std::vector<STLFacet> const raised = Box(0, 0, 0.16, 1, 1, 3);
        Slicer s(0.01, 1.0, false, nullptr, true, false);
        s.m_snapStartToLayerGrid = true;
        ASSERT_TRUE(s.sliceModel(L"", 0.3, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &raised));
        ASSERT_FALSE(Heights(s).empty());
        EXPECT_NEAR(Heights(s).front(), 0.45, 1e-12);
        EXPECT_FALSE(s.m_snapStartToLayerGrid);
    }
}

TEST(SlicerTest, RangesThatMissTheModelOrStepsThatAreNotPositiveGiveNothing)
{
    std::vector<STLFacet> const cube = Box(0, 0, 0, 10, 10, 10);
    MessageCapture quiet;
    Slicer above;
    EXPECT_FALSE(above.sliceModel(L"", 1.0, Identity(), VectorEnt(), false, 20, 30, MergeFromBoth, &cube));
    EXPECT_TRUE(above.ZLimsOutOfRange());
    EXPECT_TRUE(above.getTivuSlices().empty());

    // A layer height that is not a positive number cuts no stack of planes: taken on, 0 would ask for
    // (zEnd - zStart) / 0 slices, a count without end; -1 a negative count; not a number or infinity no
    // count at all, or one slice at an infinite height. The slicing answers false and makes no slice.
    for (double step : {0.0, -0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
    {
        Slicer s;
        EXPECT_FALSE(s.sliceModel(L"", step, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &cube))
            << step;
        EXPECT_TRUE(s.getTivuSlices().empty());
        Slicer exact;
        EXPECT_FALSE(exact.sliceModelAtZ(L"", step, Identity(), VectorEnt(), 3.0, &cube)) << step;
    }
    // Bucketing with a step that is not positive makes no slices either.
    Slicer direct;
    direct.readModelFromFile(L"", &cube);
    direct.sliceFacets(0.0, 10.0, 0.0);
    EXPECT_TRUE(direct.getTivuSlices().empty());

    Slicer empty;
    EXPECT_FALSE(empty.sliceModel(1.0, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, nullptr));
}

TEST(SlicerTest, EverySliceHoldsTheFacetsAcrossItInTheModelsOrder)
{
    // Enough facets for the bucketing to split them into runs on several processors.
    std::vector<STLFacet> const sphere = meshutil::Sphere(5.0, 256, 300);
    for (double const step : {0.25, 0.1})
    {
        SCOPED_TRACE(step);
        Slicer s;
        ASSERT_TRUE(s.readModelFromFile(L"", &sphere));
        double const zStart = -5.0;
        s.sliceFacets(zStart, 5.0, step);
        std::vector<TivuSlice> const& slices = s.getTivuSlices();
        ASSERT_GT(slices.size(), 10u);
        for (TivuSlice const& slice : slices)
        {
            std::vector<STLFacet const*> expected;
            double steepest = 0.0;
            for (STLFacet const& f : s.getFacets())
                if (f.getZMin() <= slice.getZ() && slice.getZ() <= f.getZMax())
                {
                    expected.push_back(&f);
                    steepest = std::max(steepest, f.getAngle());
                }
            ASSERT_EQ(slice.getFacets(), expected) << slice.getZ();
            EXPECT_EQ(slice.getAngle(), steepest) << slice.getZ();
        }
    }
}

TEST(SlicerTest, ModelIsMappedIntoTheBuildPlane)
{
    std::vector<STLFacet> const bar = Box(0, 0, 0, 10, 2, 2);
    MessageCapture quiet;
    Slicer plain;
    ASSERT_TRUE(plain.readModelFromFile(L"", &bar));
    ASSERT_TRUE(plain.TransformToSliceCoordinateSystem(Identity(), VectorEnt(1e-6, 0, 0)));
    EXPECT_TRUE(plain.getFacets()[0].getV1() == bar[0].getV1());

    // Slicing along world x: the plane's z axis is world x, its origin at x = 1.
    VectorEnt::Matrix3 const alongX{0, 1, 0, 0, 0, 1, 1, 0, 0};
    Slicer s(0.01, 1.0, false, nullptr, true, false);
    ASSERT_TRUE(s.sliceModel(L"", 2.0, alongX, VectorEnt(1, 0, 0), true, 0, 0, MergeFromBoth, &bar));
    EXPECT_EQ(s.ModelZMin(), -1.0);
    EXPECT_EQ(s.ModelZMax(), 9.0);
    ExpectHeights(Heights(s), Range(0.0, 2.0, 5));
    for (TivuSlice const& t : s.getTivuSlices())
    {
        ASSERT_EQ(t.getPaths().size(), 1u);
        EXPECT_NEAR(t.getPaths()[0].length(), 8.0, 1e-9);
    }
    // Reset brings back the model as loaded.
    s.ResetModel();
    EXPECT_TRUE(s.getTivuSlices().empty());
    EXPECT_TRUE(s.getFacets()[0].getV1() == bar[0].getV1());
}

TEST(SlicerTest, ResetGivesBackEveryFacetAsLoaded)
{
    // The model as loaded must survive transforms, loads between them and repeated resets.
    std::vector<STLFacet> const bar = Box(0, 0, 0, 10, 2, 2);
    std::vector<STLFacet> const cube = Box(20, 0, 0, 21, 1, 1);
    VectorEnt::Matrix3 const alongX{0, 1, 0, 0, 0, 1, 1, 0, 0};
    MessageCapture quiet;
    auto expectLoaded = [](Slicer const& s, std::vector<STLFacet> const& want, char const* when)
    {
        ASSERT_EQ(s.getFacets().size(), want.size()) << when;
        for (std::size_t i = 0; i < want.size(); ++i)
        {
            for (int c = 0; c < 3; ++c)
                EXPECT_TRUE(s.getFacets()[i].getV(c) == want[i].getV(c)) << when << " facet " << i;
        }
    };
    std::vector<STLFacet> both = bar;
    both.insert(both.end(), cube.begin(), cube.end());

    Slicer s;
    ASSERT_TRUE(s.readModelFromFile(L"", &bar));
    s.ResetModel();
    expectLoaded(s, bar, "reset before any transform");
    ASSERT_TRUE(s.TransformToSliceCoordinateSystem(alongX, VectorEnt(1, 0, 0)));
    EXPECT_FALSE(s.getFacets()[0].getV1() == bar[0].getV1());
    // A load after the transform joins the working model as read and the reference as loaded.
    ASSERT_TRUE(s.readModelFromFile(L"", &cube));
    EXPECT_TRUE(s.getFacets().back().getV1() == cube.back().getV1());
    s.ResetModel();
    expectLoaded(s, both, "first reset");
    ASSERT_TRUE(s.TransformToSliceCoordinateSystem(alongX, VectorEnt(1, 0, 0)));
    s.ResetModelToWCS();
    s.ResetModelToWCS();
    expectLoaded(s, both, "second reset");
    ASSERT_TRUE(s.readModelFromFile(L"", &cube));
    both.insert(both.end(), cube.begin(), cube.end());
    s.ResetModel();
    expectLoaded(s, both, "load after a reset");
}

TEST(SlicerTest, FacetsHandedOverBecomeTheModelWithoutACopy)
{
    std::vector<STLFacet> const bar = Box(0, 0, 0, 10, 2, 2);
    std::vector<STLFacet> const cube = Box(20, 0, 0, 21, 1, 1);
    VectorEnt::Matrix3 const alongX{0, 1, 0, 0, 0, 1, 1, 0, 0};
    MessageCapture quiet;

    // Into an empty slicer the storage itself is taken over; the slicing is that of a copy.
    std::vector<STLFacet> given = bar;
    STLFacet const* storage = given.data();
    Slicer moved(0.01, 1.0, false, nullptr, true, false);
    ASSERT_TRUE(moved.sliceModel(L"", 2.0, alongX, VectorEnt(1, 0, 0), true, 0, 0, MergeFromBoth,
                                 std::move(given)));
    EXPECT_TRUE(given.empty());
    EXPECT_EQ(moved.getFacets().data(), storage);
    Slicer copied(0.01, 1.0, false, nullptr, true, false);
    ASSERT_TRUE(copied.sliceModel(L"", 2.0, alongX, VectorEnt(1, 0, 0), true, 0, 0, MergeFromBoth, &bar));
    ExpectHeights(Heights(moved), Heights(copied));
    ASSERT_EQ(moved.getTivuSlices().size(), copied.getTivuSlices().size());
    for (std::size_t i = 0; i < copied.getTivuSlices().size(); ++i)
    {
        ASSERT_EQ(moved.getTivuSlices()[i].getPaths().size(), copied.getTivuSlices()[i].getPaths().size());
        EXPECT_NEAR(moved.getTivuSlices()[i].getPaths()[0].length(),
                    copied.getTivuSlices()[i].getPaths()[0].length(), 1e-12);
    }
    // The model as loaded comes back from the facets handed over.
    moved.ResetModel();
    ASSERT_EQ(moved.getFacets().size(), bar.size());
    EXPECT_TRUE(moved.getFacets()[0].getV1() == bar[0].getV1());

    // Onto a loaded model, and after a transform, they append as a copy would, reference included.
    Slicer s;
    std::vector<STLFacet> first = bar, second = cube, third = cube;
    ASSERT_TRUE(s.readModelFromFile(L"", std::move(first)));
    ASSERT_TRUE(s.readModelFromFile(L"", std::move(second)));
    EXPECT_TRUE(second.empty());
    ASSERT_EQ(s.getFacets().size(), bar.size() + cube.size());
    EXPECT_EQ(s.ModelZMax(), 2.0);
    ASSERT_TRUE(s.TransformToSliceCoordinateSystem(alongX, VectorEnt(1, 0, 0)));
    ASSERT_TRUE(s.readModelFromFile(L"", std::move(third)));
    s.ResetModel();
    std::vector<STLFacet> want = bar;
    want.insert(want.end(), cube.begin(), cube.end());
    want.insert(want.end(), cube.begin(), cube.end());
    ASSERT_EQ(s.getFacets().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(s.getFacets()[i].getV1() == want[i].getV1()) << i;

    // Nothing handed over is a failed load, as with no facets given.
    Slicer none;
    EXPECT_FALSE(none.readModelFromFile(L"", std::vector<STLFacet>()));
    EXPECT_FALSE(none.sliceModel(L"", 1.0, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth,
                                 std::vector<STLFacet>()));
}

TEST(SlicerTest, BucketingHandsEveryFacetToTheSlicesItSpans)
{
    // A fine stack over a mesh of many small facets: each slice receives exactly the facets spanning it.
    std::vector<STLFacet> mesh;
    for (int i = 0; i < 200; ++i)
    {
        double z0 = 0.037 * i, z1 = z0 + 0.3 + 0.01 * (i % 7);
        mesh.push_back(meshutil::Facet(Point3D(i, 0, z0), Point3D(i + 1, 0, z1), Point3D(i, 1, z1)));
    }
    for (bool adaptive : {false, true})
    {
        Slicer s(0.01, 1.0, false, nullptr, false, adaptive);
        s.readModelFromFile(L"", &mesh);
        s.sliceFacets(0.05, 7.6, 0.1);
        ASSERT_FALSE(s.getTivuSlices().empty());
        for (TivuSlice const& t : s.getTivuSlices())
        {
            std::size_t spanning = std::count_if(
                mesh.begin(), mesh.end(),
                [&](STLFacet const& f) { return f.getZMin() <= t.getZ() && f.getZMax() >= t.getZ(); });
            EXPECT_EQ(t.facetCount(), spanning) << t.getZ() << (adaptive ? " adaptive" : "");
        }
    }
}

TEST(SlicerTest, AdaptiveBandsKeepTheFinerStepWhereTheyOverlap)
{
    Slicer s(0.01, 1.0, false, nullptr, true, true);
    // A flat facet (step h/4) inside a steep one (step h), from 0 to 10.
    std::vector<STLFacet> mesh{
        STLFacet(Point3D(1, 0, 0), Point3D(0, 0, 0), Point3D(0, 1, 0), Point3D(0, 0, 10), 0),
        STLFacet(Point3D(0, 0, 1), Point3D(0, 0, 4), Point3D(1, 0, 5), Point3D(0, 1, 6), 0),
    };
    s.readModelFromFile(L"", &mesh);
    s.sliceFacets(0.5, 10.0, 1.0);
    std::vector<Region> const& regions = s.getRegions();
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0].zMin(), 0.0);
    EXPECT_EQ(regions[0].zMax(), 4.0);
    EXPECT_EQ(regions[0].step, 1.0);
    EXPECT_EQ(regions[1].zMin(), 4.0);
    EXPECT_EQ(regions[1].zMax(), 6.0);
    EXPECT_EQ(regions[1].step, 0.25);
    EXPECT_EQ(regions[2].zMin(), 6.0);
    EXPECT_EQ(regions[2].zMax(), 10.0);
    EXPECT_EQ(regions[2].step, 1.0);
    // Layers of 1 up to the fine band (the last one taking the next band's step), of 0.25 through it, of 1
    // after it.
    std::vector<double> want{0.5, 1.5, 2.5, 3.5, 3.75};
    for (double z = 4.0; z < 5.9; z += 0.25)
        want.push_back(z);
    for (double z : {6.0, 7.0, 8.0, 9.0})
        want.push_back(z);
    ExpectHeights(Heights(s), want);
}

TEST(SlicerTest, OpenSlicesAreRepairedFromHiddenNeighbours)
{
    MessageCapture quiet;
    winstub::DebugOutputCapture debug;
    {
        // A hole in the front wall from 4.8 to 5.2: the slice at 5 is open, found closed 0.256 above and
        // below.
        std::vector<STLFacet> const holed = meshutil::BoxWithHole(10, 4.8, 5.2);
        Slicer s(0.01, 1.0, false, nullptr, true, false);
        ASSERT_TRUE(s.sliceModel(L"", 1.0, Identity(), VectorEnt(), false, 4.5, 5.5, MergeFromBoth, &holed));
        ASSERT_EQ(s.getGoodSlices().size(), 1u);
        TivuSlice const* good = s.getGoodSlices()[0].first;
        EXPECT_EQ(s.getGoodSlices()[0].second, 5.0);
        EXPECT_NE(good, &s.getTivuSlices()[0]);
        EXPECT_TRUE(good->allPathsAreCycles());
        EXPECT_FALSE(good->getPaths().empty());
        // The good slice first, then the failed one, for the pictures.
        ASSERT_EQ(s.getAllSlices().size(), 2u);
        EXPECT_EQ(s.getAllSlices()[1].first, &s.getTivuSlices()[0]);
        EXPECT_NE(debug.Text().find(
                      L"Preferred slice failed a z=5.000000. Looking through hidden slices for fix\n"),
                  std::wstring::npos);
    }
    {
        debug.Clear();
        std::vector<STLFacet> const holed = meshutil::BoxWithHole(10, 4.8, 5.2);
        Slicer s(0.01, 1.0, false, nullptr, true, false);
        ASSERT_TRUE(s.sliceModel(L"", 1.0, Identity(), VectorEnt(), false, 4.5, 5.5, MergeFromAbove, &holed));
        EXPECT_NE(debug.Text().find(L"Could only find valid slice above.\n"), std::wstring::npos);
        ASSERT_EQ(s.getGoodSlices().size(), 1u);
        EXPECT_NEAR(s.getGoodSlices()[0].first->getZ(), 5.256, 1e-9);
        EXPECT_EQ(s.getGoodSlices()[0].second, 5.0);
    }
    {
        // A hole too tall to bridge: the slice stays as it is and is still used.
        debug.Clear();
        std::vector<STLFacet> const holed = meshutil::BoxWithHole(10, 3.0, 7.0);
        Slicer s(0.01, 1.0, false, nullptr, true, false);
        ASSERT_TRUE(s.sliceModel(L"", 1.0, Identity(), VectorEnt(), false, 4.5, 5.5, MergeFromBoth, &holed));
        ASSERT_EQ(s.getGoodSlices().size(), 1u);
        EXPECT_EQ(s.getGoodSlices()[0].first, &s.getTivuSlices()[0]);
        EXPECT_NE(debug.Text().find(L"No valid recovery layers."), std::wstring::npos);
    }
    {
        // Surfaces: open contours are good as they are.
        std::vector<STLFacet> const holed = meshutil::BoxWithHole(10, 4.8, 5.2);
        Slicer s(0.01, 1.0, false, nullptr, false, false);
        ASSERT_TRUE(s.sliceModel(L"", 1.0, Identity(), VectorEnt(), false, 4.5, 5.5, MergeFromBoth, &holed));
        ASSERT_EQ(s.getGoodSlices().size(), 1u);
        EXPECT_EQ(s.getGoodSlices()[0].first, &s.getTivuSlices()[0]);
        EXPECT_FALSE(s.getGoodSlices()[0].first->allPathsAreCycles());
    }
}

class SlicerDebugTest : public SlicerFolder
{
};

TEST_F(SlicerDebugTest, PicturesAndSliceFilesAreNamedByHeight)
{
    std::vector<STLFacet> const cube = Box(0, 0, 0, 10, 10, 10);
    MessageCapture quiet;
    Slicer s(0.01, 1.0, false, nullptr, true, false);
    ASSERT_TRUE(s.sliceModel(L"", 2.5, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &cube));
    std::wstring const dir = Path("pics") + L"/";
    std::filesystem::create_directory(m_dir / "pics");
    s.saveContours(dir, SaveAllContours);
    std::vector<std::string> names;
    for (auto const& e : std::filesystem::directory_iterator(m_dir / "pics"))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> const expected{"1.250000Good_Paths-1.bmp", "3.750000Good_Paths-1.bmp",
                                            "6.250000Good_Paths-1.bmp", "8.750000Good_Paths-1.bmp"};
    EXPECT_EQ(names, expected);
    std::string const bmp = Get(dir + L"1.250000Good_Paths-1.bmp");
    ASSERT_EQ(bmp.size(), 54u + 3u * 1000u * 1000u);
    // The square is drawn: some pixel is not black.
    EXPECT_NE(bmp.find_first_not_of('\0', 54), std::string::npos);

    std::filesystem::create_directory(m_dir / "bad");
    s.saveContours(Path("bad") + L"/", SaveBadContours);
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "bad"));

    s.saveSlices(Path("slice-"));
    std::string const layer = Get(Path("slice-Layer 1.250000.stl"));
    // The 8 side facets cross the layer: 84 + 8 x 50 bytes.
    EXPECT_EQ(layer.size(), 484u);
    EXPECT_EQ(static_cast<unsigned char>(layer[80]), 8u);
    std::size_t files = 0;
    for (auto const& e : std::filesystem::directory_iterator(m_dir))
        files += e.path().filename().string().rfind("slice-", 0) == 0;
    EXPECT_EQ(files, 4u);
}
