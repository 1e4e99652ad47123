#include "MeshUtil.h"
#include "Slicer/Slicer.h"
#include "Slicer/SpineSlicer.h"
#include "Tivu/LineEnt.h"
#include "platform/win/DebugOutput.h"

#include <gtest/gtest.h>

#include <cmath>

using meshutil::Box;
using meshutil::Identity;

namespace
{
std::wstring LayerModel(std::string const& name)
{
    return winstub::FromPath(std::filesystem::path(ORVEX_TEST_DATA) / name);
}

std::vector<Slice> Layers(std::vector<STLFacet> const& mesh, double h, double beadWidth, bool solids,
                          bool circles = false, double stitchGap = 0.025)
{
    MessageCapture quiet;
    Slicer s(0.01, beadWidth, false, nullptr, solids, false);
    s.sliceModel(L"", h, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &mesh);
    return s.getLayers(0.001, stitchGap, circles);
}
} // namespace

TEST(LayersTest, CubeGivesOneClosedClockwiseSquarePerLayer)
{
    std::vector<Slice> const layers = Layers(Box(0, 0, 0, 10, 10, 10), 1.0, 1.0, true);
    ASSERT_EQ(layers.size(), 10u);
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        Slice const& layer = layers[i];
        EXPECT_DOUBLE_EQ(layer.m_z, 0.5 + static_cast<double>(i));
        EXPECT_EQ(layer.m_layerIndex, -1);
        EXPECT_TRUE(layer.m_plane == Identity());
        EXPECT_FALSE(layer.m_failed);
        EXPECT_EQ(layer.m_region.step, 0.0);
        ASSERT_EQ(layer.m_profiles.Size(), 1);
        Profile const& square = *layer.m_profiles[0];
        EXPECT_TRUE(square.IsClosed(1e-5));
        EXPECT_EQ(square.GetDirection(), ProfileDirection::Clockwise);
        EXPECT_EQ(square.Size(), 4);
        EXPECT_NEAR(square.GetXYArea(1e-8), 100.0, 1e-9);
        for (auto const& e : square.Entities())
            EXPECT_DOUBLE_EQ(e->StartPt().z, layer.m_z);
        // The start is the corner nearest the lower crossing of the vertical line through the centre.
        EXPECT_NEAR(square.StartPt().y, 0.0, 1e-9);
    }
}

TEST(LayersTest, SmallIslandsAreDroppedAndEmptySlicesGiveNoLayer)
{
    // Area bound 0.1 x bead width squared: a unit square stays with width 2 (0.4), goes with width 4 (1.6).
    std::vector<STLFacet> const unit = Box(0, 0, 0, 1, 1, 1);
    ASSERT_EQ(Layers(unit, 1.0, 2.0, true).size(), 1u);
    EXPECT_EQ(Layers(unit, 1.0, 2.0, true)[0].m_profiles.Size(), 1);
    ASSERT_EQ(Layers(unit, 1.0, 4.0, true).size(), 1u);
    EXPECT_EQ(Layers(unit, 1.0, 4.0, true)[0].m_profiles.Size(), 0);
    // The layer says what it left out and what it keeps, for whoever tells why nothing was laid.
    struct Case
    {
        char const* what;
        double beadWidth, leftOut, kept;
    } const cases[] = {
        {"kept", 2.0, 0.0, 0.4},
        {"left out", 4.0, 1.0, 1.6},
    };
    for (Case const& c : cases)
    {
        std::vector<Slice> const layers = Layers(unit, 1.0, c.beadWidth, true);
        ASSERT_EQ(layers.size(), 1u) << c.what;
        EXPECT_NEAR(layers[0].m_areaLeftOut, c.leftOut, 1e-9) << c.what;
        EXPECT_NEAR(layers[0].m_areaKept, c.kept, 1e-9) << c.what;
    }

    // Two blocks with a gap between them: the slices in the gap have no paths and make no layer.
    std::vector<STLFacet> blocks = Box(0, 0, 0, 2, 2, 2);
    std::vector<STLFacet> const upper = Box(0, 0, 4, 2, 2, 6);
    blocks.insert(blocks.end(), upper.begin(), upper.end());
    std::vector<Slice> const layers = Layers(blocks, 1.0, 1.0, true);
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_DOUBLE_EQ(layers[1].m_z, 1.5);
    EXPECT_DOUBLE_EQ(layers[2].m_z, 4.5);
}

TEST(LayersTest, OpenSolidContoursThatDoNotStitchAreDropped)
{
    winstub::DebugOutputCapture debug;
    // A ring of walls whose ends miss by 0.05, more than the slicer closes (twice the surface tolerance of
    // 0.01). With closed contours only, the walk leaves the dangling end nodes out and breaks the chain into
    // open pieces whose ends lie apart beyond the stitching gap: they are dropped and the layer is marked
    // failed.
    std::vector<Slice> far = Layers(meshutil::OpenRing(0.05), 1.0, 1.0, true);
    ASSERT_EQ(far.size(), 1u);
    EXPECT_EQ(far[0].m_profiles.Size(), 0);
    EXPECT_TRUE(far[0].m_failed);
    EXPECT_NE(debug.Text().find(L"Open profile found on layer z=0.500000\n"), std::wstring::npos);
    EXPECT_NE(debug.Text().find(L"Layer z=0.500000 failed. Will re-slice with second model.\n"),
              std::wstring::npos);

    // Surfaces: the same piece stays open, stitched and simplified only.
    std::vector<Slice> open = Layers(meshutil::OpenRing(2.0), 1.0, 1.0, false);
    ASSERT_EQ(open.size(), 1u);
    ASSERT_EQ(open[0].m_profiles.Size(), 1);
    Profile const& p = *open[0].m_profiles[0];
    EXPECT_FALSE(p.IsClosed(1e-5));
    // Collinear pieces of each wall are one line now.
    EXPECT_EQ(p.Size(), 4);
    EXPECT_NEAR(p.GetLength(), 18.0, 1e-9);
}

TEST(LayersTest, ContoursNearCirclesAboutZAreSnappedOntoThem)
{
    std::vector<Slice> const round = Layers(meshutil::Tube(40, 50, 0, 1, 256), 1.0, 1.0, true, true);
    ASSERT_EQ(round.size(), 1u);
    ASSERT_EQ(round[0].m_profiles.Size(), 2);
    for (auto const& p : round[0].m_profiles)
    {
        double const r0 = std::hypot(p->StartPt().x, p->StartPt().y);
        for (auto const& e : p->Entities())
            EXPECT_NEAR(std::hypot(e->StartPt().x, e->StartPt().y), r0, 1e-9);
        EXPECT_TRUE(std::fabs(r0 - 50) < 0.1 || std::fabs(r0 - 40) < 0.1) << r0;
    }
    // A circle away from the axis is left alone.
    MessageCapture quiet;
    Slicer s(0.01, 0.4, false, nullptr, true, false);
    ASSERT_TRUE(s.sliceModelAtZ(LayerModel("cylinder.stl"), 0.2, Identity(), VectorEnt(), 10.0, nullptr));
    std::vector<Slice> const off = s.getLayers(0.001, 0.025, true);
    ASSERT_EQ(off.size(), 1u);
    ASSERT_EQ(off[0].m_profiles.Size(), 1);
    double lo = 1e9, hi = 0;
    for (auto const& e : off[0].m_profiles[0]->Entities())
    {
        double r = std::hypot(e->StartPt().x, e->StartPt().y);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    EXPECT_GT(hi - lo, 10.0);
}

TEST(LayersTest, ModelLayersHaveOneProfilePerIslandWithTheSectionArea)
{
    MessageCapture quiet;
    Slicer s(0.01, 0.4, false, nullptr, true, false);
    ASSERT_TRUE(s.sliceModel(LayerModel("cylinder.stl"), 0.2, Identity(), VectorEnt(), true, 0, 0,
                             MergeFromBoth, nullptr));
    std::vector<Slice> const layers = s.getLayers(0.001, 0.025, false);
    ASSERT_EQ(layers.size(), 125u);
    for (Slice const& layer : layers)
    {
        ASSERT_EQ(layer.m_profiles.Size(), 1);
        EXPECT_NEAR(layer.m_profiles[0]->GetXYArea(1e-8), M_PI * 14.1 * 14.1, 0.01 * M_PI * 14.1 * 14.1);
        EXPECT_FALSE(layer.m_failed);
    }

    Slicer t(0.01, 0.4, false, nullptr, true, false);
    ASSERT_TRUE(t.sliceModel(LayerModel("torus.stl"), 0.2, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth,
                             nullptr));
    for (Slice const& layer : t.getLayers(0.001, 0.025, false))
    {
        if (layer.m_z > 0.5 && layer.m_z < 5.1)
        {
            EXPECT_EQ(layer.m_profiles.Size(), 2) << layer.m_z;
        }
        for (auto const& p : layer.m_profiles)
            EXPECT_TRUE(p->IsClosed(1e-5));
    }
}

namespace
{
Profile StraightSpine()
{
    Profile spine;
    spine.Add(std::make_shared<LineEnt>(VectorEnt(5, 5, 0), VectorEnt(5, 5, 10), 6, 1111));
    return spine;
}
} // namespace

TEST(SpineSlicerTest, StraightSpineCutsPlanesAlongIt)
{
    std::vector<STLFacet> const cube = Box(0, 0, 0, 10, 10, 10);
    Profile const spine = StraightSpine();
    MessageCapture quiet;
    SpineSlicer s(L"", spine, VectorEnt(1, 0, 0), 0.5, 0.01);
    for (double z : {2.5, 5.0, 7.5, 20.0})
        s.slicePoints.push_back(SlicePoint{VectorEnt(5, 5, z), VectorEnt(0, 0, 1), VectorEnt(1, 0, 0)});
    ASSERT_TRUE(s.SliceTheModel(0.025, &cube));
    // The point above the cube gives nothing; the others a square each, numbered in order.
    ASSERT_EQ(s.slices.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
    {
        Slice const& layer = s.slices[k];
        EXPECT_EQ(layer.m_layerIndex, static_cast<int64_t>(k));
        EXPECT_DOUBLE_EQ(layer.m_z, 2.5 * static_cast<double>(k + 1));
        EXPECT_TRUE(layer.m_plane == Identity());
        ASSERT_EQ(layer.m_profiles.Size(), 1);
        EXPECT_NEAR(layer.m_profiles[0]->GetXYArea(1e-8), 100.0, 1e-9);
    }
}

TEST(SpineSlicerTest, FramesFollowTheTangentAndReference)
{
    SlicePoint p{VectorEnt(1, 2, 3), VectorEnt(0, 0, 2), VectorEnt(1, 0, 0)};
    VectorEnt::Matrix3 const m = SpineSlicer::CalcSlicePlane(p);
    // Rows x, y and the tangent as given.
    VectorEnt::Matrix3 const expected{1, 0, 0, 0, 1, 0, 0, 0, 2};
    EXPECT_TRUE(m == expected);
    EXPECT_DOUBLE_EQ(SpineSlicer::CalcSliceZ(p, m), 6.0);

    // A tangent of length 2 scales the mapped heights and the level alike: the cut is the plane through the
    // point.
    std::vector<STLFacet> const cube = Box(0, 0, 0, 10, 10, 10);
    Profile const spine = StraightSpine();
    MessageCapture quiet;
    SpineSlicer s(L"", spine, VectorEnt(1, 0, 0), 0.5, 0.01);
    s.slicePoints.push_back(SlicePoint{VectorEnt(5, 5, 4), VectorEnt(0, 0, 2), VectorEnt(1, 0, 0)});
    ASSERT_TRUE(s.SliceTheModel(0.025, &cube));
    ASSERT_EQ(s.slices.size(), 1u);
    EXPECT_DOUBLE_EQ(s.slices[0].m_z, 8.0);
    ASSERT_EQ(s.slices[0].m_profiles.Size(), 1);
    EXPECT_NEAR(s.slices[0].m_profiles[0]->GetXYArea(1e-8), 100.0, 1e-9);
    EXPECT_TRUE(s.slices[0].m_profiles[0]->ViewMatrix() == expected);

    // A slanted spine: tangent (1, 0, 1) through the cube's centre cuts a rectangle 10 by 10 sqrt 2.
    SpineSlicer slanted(L"", spine, VectorEnt(0, 1, 0), 0.5, 0.01);
    slanted.slicePoints.push_back(
        SlicePoint{VectorEnt(5, 5, 5), VectorEnt(M_SQRT1_2, 0, M_SQRT1_2), VectorEnt(0, 1, 0)});
    ASSERT_TRUE(slanted.SliceTheModel(0.025, &cube));
    ASSERT_EQ(slanted.slices.size(), 1u);
    ASSERT_EQ(slanted.slices[0].m_profiles.Size(), 1);
    EXPECT_NEAR(slanted.slices[0].m_profiles[0]->GetXYArea(1e-8), 100.0 * std::sqrt(2.0), 1e-6);
}

TEST(SpineSlicerTest, NothingToCutAlongIsAFailure)
{
    std::vector<STLFacet> const cube = Box(0, 0, 0, 10, 10, 10);
    Profile const spine = StraightSpine();
    Profile const none;
    MessageCapture quiet;
    SlicePoint const p{VectorEnt(5, 5, 5), VectorEnt(0, 0, 1), VectorEnt(1, 0, 0)};
    SpineSlicer empty(L"", none, VectorEnt(1, 0, 0), 0.5, 0.01);
    empty.slicePoints.push_back(p);
    EXPECT_FALSE(empty.SliceTheModel(0.025, &cube));
    SpineSlicer tiny(L"", spine, VectorEnt(1e-3, 0, 0), 0.5, 0.01);
    tiny.slicePoints.push_back(p);
    EXPECT_FALSE(tiny.SliceTheModel(0.025, &cube));
    SpineSlicer pointless(L"", spine, VectorEnt(1, 0, 0), 0.5, 0.01);
    EXPECT_FALSE(pointless.SliceTheModel(0.025, &cube));
    SpineSlicer unreadable(L"/no/such.stl", spine, VectorEnt(1, 0, 0), 0.5, 0.01);
    unreadable.slicePoints.push_back(p);
    EXPECT_FALSE(unreadable.SliceTheModel(0.025, nullptr));
    EXPECT_TRUE(unreadable.slices.empty());
}

// A slicer that lets the facets go as soon as they are read makes the very layers one that keeps them: on
// closed parts, on a ring open at one end (its slices fail and are repaired from the facets), and with the
// model moved onto a tilted plane; afterwards it holds no facet.
TEST(LayersTest, LayersAreTheSameWhenTheFacetsGoOnceContoured)
{
    VectorEnt::Matrix3 const tilted = meshutil::Turned(1, 2, 0.3);
    struct Case
    {
        char const* what;
        std::vector<STLFacet> mesh;
        bool solids;
        VectorEnt::Matrix3 plane;
    };
    Case const cases[] = {
        {"box", Box(0, 0, 0, 10, 10, 10), true, Identity()},
        {"tube", meshutil::Tube(3, 5, 0, 4, 48), true, Identity()},
        {"sphere, tilted", meshutil::Sphere(5, 16, 24), true, tilted},
        {"open ring as a solid", meshutil::OpenRing(0.5), true, Identity()},
        {"open ring", meshutil::OpenRing(0.5), false, Identity()},
    };
    auto const outline = [](std::vector<Slice> const& layers)
    {
        std::vector<std::vector<double>> points;
        for (Slice const& layer : layers)
        {
            points.push_back({layer.m_z, layer.m_failed ? 1.0 : 0.0});
            for (auto const& p : layer.m_profiles)
                for (auto const& e : p->Entities())
                    points.back().insert(points.back().end(),
                                         {e->StartPt().x, e->StartPt().y, e->EndPt().x, e->EndPt().y});
        }
        return points;
    };
    for (Case const& k : cases)
    {
        std::vector<std::vector<double>> made[2];
        for (bool release : {false, true})
        {
            MessageCapture quiet;
            Slicer slicer(0.01, 0.4, false, nullptr, k.solids, false);
            slicer.m_releaseFacetsOnceContoured = release;
            slicer.sliceModel(L"", 0.3, k.plane, VectorEnt(), true, 0, 0, MergeFromBoth, &k.mesh);
            EXPECT_EQ(slicer.getFacets().empty(), release) << k.what;
            made[release] = outline(slicer.getLayers(0.001, 0.025, false));
        }
        EXPECT_FALSE(made[0].empty()) << k.what;
        EXPECT_EQ(made[1], made[0]) << k.what;
    }
}
