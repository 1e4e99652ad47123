#include "Slicer/RadialSlicer.h"
#include "MeshUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using meshutil::Box;
using meshutil::Identity;
using meshutil::Tube;

namespace
{
std::vector<double> Radii(RadialSlicer const& s)
{
    std::vector<double> r;
    for (TivuRadialSlice const& t : s.getTivuSlices())
        r.push_back(t.getZ());
    return r;
}

std::size_t PointCount(TivuRadialSlice const& s)
{
    std::size_t n = 0;
    for (TivuPath const& p : s.getPaths())
        n += p.size();
    return n;
}
} // namespace

TEST(RadialSlicerTest, TubeIsCutByCylindersBetweenItsWalls)
{
    std::vector<STLFacet> const tube = Tube(5, 10, 0, 4, 64);
    MessageCapture quiet;
    // As the operation driver sets it up: open contours, rings oriented, paths split at jumps, spirals
    // stitched.
    RadialSlicer s(0.01, 1.0, false, 1.0, nullptr, false, false);
    s.m_orientRingPaths = true;
    s.m_splitPathsAtJumps = true;
    s.m_stitchSpirals = true;
    ASSERT_TRUE(s.sliceModel(L"", 1.0, Identity(), VectorEnt(), true, 0, 0, RadialMergeFromBoth, &tube));
    EXPECT_NEAR(s.ModelRMin(), 5.0 * std::cos(M_PI / 64), 0.05);
    EXPECT_NEAR(s.ModelRMax(), 10.0, 1e-9);
    ASSERT_EQ(s.getTivuSlices().size(), 5u);
    // Facets longer than the edge limit were broken up.
    EXPECT_GT(s.getModelFacets().size(), tube.size());
    for (TivuRadialSlice const& slice : s.getTivuSlices())
    {
        double const r = slice.getZ();
        // The two end faces give one ring each, at axial 0 and 4, running once round in arc.
        ASSERT_EQ(slice.getPaths().size(), 2u) << r;
        for (TivuPath const& p : slice.getPaths())
        {
            double const axial = p.front().getX();
            EXPECT_TRUE(std::fabs(axial) < 1e-9 || std::fabs(axial - 4) < 1e-9) << axial;
            for (std::size_t i = 1; i < p.size(); ++i)
            {
                EXPECT_NEAR(p[i].getX(), axial, 1e-9);
                EXPECT_GE(p[i].getY(), p[i - 1].getY());
            }
            EXPECT_NEAR(p.front().getY(), 0.0, 1e-6);
            EXPECT_NEAR(p.back().getY(), 2 * M_PI * r, 1e-6);
        }
    }
}

TEST(RadialSlicerTest, SolidsWithoutAUsableCylinderAreAFailure)
{
    // A tube cut by cylinders leaves open rings in the unrolled plane: with closed contours required and no
    // neighbour closing either, no cylinder is usable and the run answers false.
    std::vector<STLFacet> const tube = Tube(5, 10, 0, 4, 32);
    MessageCapture quiet;
    RadialSlicer s(0.01, 1.0, false, 1.0, nullptr, true, false);
    EXPECT_FALSE(s.sliceModel(L"", 1.0, Identity(), VectorEnt(), true, 0, 0, RadialMergeFromBoth, &tube));
    EXPECT_TRUE(s.getGoodSlices().empty());
    EXPECT_EQ(s.getFailedSlices().size(), 5u);
    EXPECT_EQ(s.getAllSlices().size(), 5u);
}

TEST(RadialSlicerTest, BlockBesideTheAxisGivesClosedContours)
{
    // A block at 90 degrees, radii 8 to 12: each cylinder meets it in a closed loop.
    std::vector<STLFacet> const block = Box(-1, 8, 0, 1, 12, 4);
    MessageCapture quiet;
    RadialSlicer s(0.01, 1.0, false, 1.0, nullptr, true, false);
    ASSERT_TRUE(s.sliceModel(L"", 1.0, Identity(), VectorEnt(), false, 9, 11, RadialMergeFromBoth, &block));
    ASSERT_FALSE(s.getGoodSlices().empty());
    for (auto const& [slice, r] : s.getGoodSlices())
    {
        ASSERT_EQ(slice->getPaths().size(), 1u) << r;
        TivuPath const& p = slice->getPaths()[0];
        EXPECT_TRUE(p.isCycle());
        double const half = std::asin(1.0 / r);
        for (Point2D const& q : p)
        {
            EXPECT_GE(q.getX(), -1e-9);
            EXPECT_LE(q.getX(), 4 + 1e-9);
            EXPECT_GE(q.getY(), r * (M_PI / 2 - half) - 1e-3);
            EXPECT_LE(q.getY(), r * (M_PI / 2 + half) + 1e-3);
        }
    }
    // One cylinder exactly at a radius.
    RadialSlicer at(0.01, 1.0, false, 1.0, nullptr, true, false);
    // No facets and no file: nothing read.
    EXPECT_FALSE(at.sliceModelAtR(L"", 1.0, Identity(), VectorEnt(), 10.0));
    EXPECT_TRUE(at.getTivuSlices().empty());
    RadialSlicer one(0.01, 1.0, false, 1.0, nullptr, true, false);
    one.SetSliceExactlyAtR(true);
    ASSERT_TRUE(
        one.sliceModel(L"", 1.0, Identity(), VectorEnt(), false, 10.0, 10.0, RadialMergeFromBoth, &block));
    ASSERT_EQ(Radii(one).size(), 1u);
    EXPECT_EQ(Radii(one)[0], 10.0);
}

TEST(RadialSlicerTest, RangesOutsideTheMeshAndBadThicknessesGiveNothing)
{
    std::vector<STLFacet> const block = Box(-1, 8, 0, 1, 12, 4);
    MessageCapture quiet;
    RadialSlicer beyond(0.01, 1.0, false, 1.0, nullptr, true, false);
    EXPECT_FALSE(
        beyond.sliceModel(L"", 1.0, Identity(), VectorEnt(), false, 20, 30, RadialMergeFromBoth, &block));
    EXPECT_TRUE(beyond.RLimsOutOfRange());
    for (double t : {0.0, -0.5})
    {
        RadialSlicer s(0.01, 1.0, false, 1.0, nullptr, true, false);
        EXPECT_FALSE(s.sliceModel(L"", t, Identity(), VectorEnt(), true, 0, 0, RadialMergeFromBoth, &block));
        EXPECT_TRUE(s.getTivuSlices().empty());
    }
    RadialSlicer unreadable;
    EXPECT_FALSE(unreadable.sliceModel(L"/no/such.stl", 1.0, Identity(), VectorEnt(), true, 0, 0,
                                       RadialMergeFromBoth, nullptr));
}

TEST(RadialSlicerTest, PathsAreSplitAtJumpsWithoutLosingPoints)
{
    // A break-up radius beyond the block keeps its long facets whole, so their cuts jump along the axis.
    std::vector<STLFacet> const block = Box(-1, 8, 0, 1, 12, 4);
    MessageCapture quiet;
    RadialSlicer whole(0.01, 1.0, false, 1.0, nullptr, false, false);
    RadialSlicer split(0.01, 1.0, false, 1.0, nullptr, false, false);
    split.m_splitPathsAtJumps = true;
    for (RadialSlicer* s : {&whole, &split})
    {
        ASSERT_TRUE(
            s->sliceModel(L"", 1.0, Identity(), VectorEnt(), true, 100, 100, RadialMergeFromBoth, &block));
        EXPECT_EQ(s->getModelFacets().size(), 12u);
    }
    ASSERT_EQ(whole.getTivuSlices().size(), split.getTivuSlices().size());
    bool anyJump = false;
    for (std::size_t i = 0; i < whole.getTivuSlices().size(); ++i)
    {
        TivuRadialSlice const& w = whole.getTivuSlices()[i];
        TivuRadialSlice const& p = split.getTivuSlices()[i];
        EXPECT_EQ(PointCount(w), PointCount(p));
        EXPECT_GE(p.getPaths().size(), w.getPaths().size());
        for (TivuPath const& path : w.getPaths())
            for (std::size_t k = 1; k < path.size(); ++k)
                anyJump = anyJump || path[k].distance(path[k - 1]) > 2.0;
        for (TivuPath const& path : p.getPaths())
            for (std::size_t k = 1; k < path.size(); ++k)
                EXPECT_LE(path[k].distance(path[k - 1]), 2.0);
    }
    EXPECT_TRUE(anyJump);
}

TEST(RadialSlicerTest, DebugLinesFollowTheStoredFacets)
{
    std::vector<STLFacet> const block = Box(-1, 8, 0, 1, 12, 4);
    RadialSlicer s;
    ASSERT_TRUE(s.readModelFromFile(L"", &block));
    std::vector<LineEnt> const all = s.getFacets(false, 0);
    ASSERT_EQ(all.size(), 36u);
    EXPECT_TRUE(all[1].StartPt() ==
                VectorEnt(block[0].getV3().getX(), block[0].getV3().getY(), block[0].getV3().getZ()));
    EXPECT_EQ(all[0].GetLevel(), 1111);
    EXPECT_EQ(all[0].GetColor(), 6);
    // With a limit, the scan stops after the facet that passes it.
    EXPECT_EQ(s.getFacets(true, 7).size(), 9u);
}
