#include "Baskel/Strategies/VoidFillToolpath.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Strategies/TpLineEntity.h"
#include "Baskel/Toolpath/TpSection.h"

#include "Baskel/tests/StrategyTestSupport.h"
#include "Baskel/tests/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using strategytest::Polyline;
using strategytest::Rectangle;
using strategytest::TestController;

namespace
{
class TestVoidFill : public VoidFillToolpath
{
public:
    using VoidFillToolpath::VoidFillToolpath;
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override { return m_toolpath; }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<TestVoidFill>(*this); }

    using VoidFillToolpath::BuildProfilesConnectingMedialPoints;
    using VoidFillToolpath::ConnectVoidProfilesTogether;
    using VoidFillToolpath::CreateMedialPoints;
    using VoidFillToolpath::ExtendBeadsAlongSurface;
    using VoidFillToolpath::ExtendVoidBeadsIntoMaterial;
    using VoidFillToolpath::SortMedialPoints;
    using VoidFillToolpath::TrimVoidToolpathExtremity;
    using VoidFillToolpath::WidthCheck;
};

struct VoidFixture : ::testing::Test
{
    VoidFixture()
    {
        params.SetDoToolpath(true);
        params.Bead().minWidth = 1.0;
        params.SetOverlapPercent(0.25, true);
    }
    TestController controller;
    VoidToolpathParams params{true, controller};
    ProfileList material;
};

Surface Strip(double length, double width)
{
    Surface s;
    s.m_outerProfile = Rectangle(0.0, 0.0, length, width);
    return s;
}

ProfileList Boundary(Surface const& s)
{
    ProfileList list;
    list.Add(s.m_outerProfile);
    for (Profile const& inner : s.m_innerProfiles)
        list.Add(inner);
    return list;
}

Profile Circle(VectorEnt const& c, double r, int n)
{
    Profile p;
    for (int k = 0; k < n; ++k)
    {
        double const a0 = TivuNum::TwoPi * k / n, a1 = TivuNum::TwoPi * (k + 1) / n;
        p.Add(std::make_shared<LineEnt>(c + VectorEnt(r * std::cos(a0), r * std::sin(a0), 0.0),
                                        c + VectorEnt(r * std::cos(a1), r * std::sin(a1), 0.0), 6, 1111));
    }
    return p;
}
} // namespace

TEST(VoidToolpathParams, DefaultsExportAndOlderFiles)
{
    TestController controller;
    VoidToolpathParams metric(true, controller), inch(false, controller);
    EXPECT_FALSE(metric.DoToolpath());
    EXPECT_DOUBLE_EQ(metric.MinimumPassLength(), 0.01);
    EXPECT_DOUBLE_EQ(inch.MinVoidLength(), 0.001);
    EXPECT_DOUBLE_EQ(inch.MinimumPassLength(), 0.001);
    std::string const xml = xmltest::Exported(metric);
    EXPECT_NE(xml.find("minVoidLength=\"0.01"), std::string::npos);
    EXPECT_NE(xml.find("detectLongNarrowVoids=\"false\""), std::string::npos);
    EXPECT_NE(xml.find("extensionOverlapRatio=\"0.5\""), std::string::npos);
    EXPECT_NE(xml.find("<ToolpathParams"), std::string::npos);

    VoidToolpathParams loaded(true, controller);
    loaded.SetMinVoidLength(3.0);
    xmltest::Imported(loaded, "<VoidToolpathParams1 detectLongNarrowVoids=\"TRUE\"/>", L"1");
    EXPECT_TRUE(loaded.FillLongNarrowVoids());
    EXPECT_DOUBLE_EQ(loaded.MinVoidLength(), 3.0);
    // A file from before the extension existed has none.
    EXPECT_DOUBLE_EQ(loaded.ExtensionOverlapRatio(), 0.0);
    EXPECT_DOUBLE_EQ(loaded.ExtensionOverlapDistance(), 0.0);
    xmltest::Imported(
        loaded, "<VoidToolpathParams1 detectLongNarrowVoids=\"yes\" extensionOverlapRatio=\"0.3\"/>", L"2");
    EXPECT_DOUBLE_EQ(loaded.ExtensionOverlapRatio(), 0.0);
    xmltest::Imported(loaded,
                      "<VoidToolpathParams1 detectLongNarrowVoids=\"yes\" extensionOverlapRatio=\"0.3\"/>");
    EXPECT_TRUE(loaded.FillLongNarrowVoids());
    EXPECT_DOUBLE_EQ(loaded.ExtensionOverlapRatio(), 0.3);

    metric.SetExtensionOverlapPercent(25);
    EXPECT_DOUBLE_EQ(metric.ExtensionOverlapDistance(), 0.25);
    metric.SetOverlapPercent(0.25, true);
    EXPECT_DOUBLE_EQ(metric.MinVoidWidth(), 0.5);
}

TEST_F(VoidFixture, MajorAxisAndMedialPointsOfAStrip)
{
    Surface const strip = Strip(10.0, 0.8);
    std::vector<LineEnt> const candidates = MajorAxisCandidates(strip.m_outerProfile, 1.0);
    ASSERT_EQ(candidates.size(), 4u);
    for (LineEnt const& c : candidates)
        EXPECT_LT(c.StartPt().x, c.EndPt().x);
    EXPECT_NEAR(MajorAxis(strip.m_outerProfile).Length(), std::hypot(10.0, 0.8), 1e-12);

    TestVoidFill fill(params, material, 0.001);
    PointList points = fill.CreateMedialPoints(strip);
    ASSERT_EQ(points.Size(), 80);
    for (VectorEnt const& p : points)
        EXPECT_NEAR(p.y, 0.4, 1e-6);
    EXPECT_NEAR(points.Points().front().x, 0.001, 1e-6);
    EXPECT_NEAR(points.Points().back().x, 9.876, 1e-6);

    PointList scattered;
    for (double x : {0.0, 5.0, 1.0, 2.0})
        scattered.Add({x, 0.0, 0.0});
    fill.SortMedialPoints(scattered);
    std::vector<double> xs;
    for (VectorEnt const& p : scattered)
        xs.push_back(p.x);
    EXPECT_EQ(xs, (std::vector<double>{0.0, 1.0, 2.0, 5.0}));
}

TEST_F(VoidFixture, WidthCheckAcrossStrips)
{
    TestVoidFill fill(params, material, 0.001);
    LineEnt const segment({4.0, 0.4, 0.0}, {4.5, 0.4, 0.0}, 10, 1);
    EXPECT_TRUE(fill.WidthCheck(segment, Boundary(Strip(10.0, 0.8))));
    LineEnt const wide({4.0, 0.65, 0.0}, {4.5, 0.65, 0.0}, 10, 1);
    EXPECT_FALSE(fill.WidthCheck(wide, Boundary(Strip(10.0, 1.3))));
    LineEnt const narrow({4.0, 0.2, 0.0}, {4.5, 0.2, 0.0}, 10, 1);
    EXPECT_FALSE(fill.WidthCheck(narrow, Boundary(Strip(10.0, 0.4))));
    params.SetDetectLongNarrow(true);
    params.SetOverlapPercent(0.5, true);
    EXPECT_TRUE(fill.WidthCheck(narrow, Boundary(Strip(10.0, 0.4))));
}

TEST_F(VoidFixture, PathsCutHookedStartsAndDropShortPieces)
{
    TestVoidFill fill(params, material, 0.001);
    ProfileList const boundary = Boundary(Strip(20.0, 0.8));
    PointList points, missed;
    // A refusal before any path records its point; pieces shorter than a bead width are dropped.
    for (double x : {0.5, 1.9, 2.2, 2.5, 2.8})
        points.Add({x, 0.4, 0.0});
    ProfileList paths = fill.BuildProfilesConnectingMedialPoints(boundary, points, missed);
    EXPECT_EQ(paths.Size(), 0);
    EXPECT_EQ(missed.Size(), 1);

    PointList even;
    for (int k = 0; k < 40; ++k)
        even.Add({1.0 + 0.25 * k, 0.4, 0.0});
    paths = fill.BuildProfilesConnectingMedialPoints(boundary, even, missed);
    ASSERT_EQ(paths.Size(), 1);
    EXPECT_NEAR(paths[0]->GetLength(), 9.75, 1e-9);
}

TEST_F(VoidFixture, JoiningTakesTheLeastTurningConnector)
{
    TestVoidFill fill(params, material, 0.001);
    ProfileList boundary;
    boundary.Add(Rectangle(-50.0, -50.0, 50.0, 50.0));
    ProfileList inLine;
    inLine.Add(Polyline({{0, 0, 0}, {5, 0, 0}}));
    inLine.Add(Polyline({{5.5, 0, 0}, {10, 0, 0}}));
    fill.ConnectVoidProfilesTogether(boundary, inLine);
    ASSERT_EQ(inLine.Size(), 1);
    EXPECT_EQ(inLine[0]->Size(), 3);
    EXPECT_EQ(inLine[0]->EndPt(), VectorEnt(10, 0, 0));

    ProfileList parallel;
    parallel.Add(Polyline({{0, 0, 0}, {5, 0, 0}}));
    parallel.Add(Polyline({{0, 0.5, 0}, {5, 0.5, 0}}));
    fill.ConnectVoidProfilesTogether(boundary, parallel);
    ASSERT_EQ(parallel.Size(), 1);
    EXPECT_EQ(parallel[0]->StartPt(), VectorEnt(5, 0, 0));
    EXPECT_EQ(parallel[0]->EndPt(), VectorEnt(5, 0.5, 0));

    // Ends exactly three bead widths apart stay apart; so do ends whose connector would leave the region.
    ProfileList apart;
    apart.Add(Polyline({{0, 0, 0}, {5, 0, 0}}));
    apart.Add(Polyline({{8, 0, 0}, {10, 0, 0}}));
    fill.ConnectVoidProfilesTogether(boundary, apart);
    EXPECT_EQ(apart.Size(), 2);
    ProfileList notch;
    notch.Add(Polyline({{-1, 1, 0}, {-1, 10, 0}, {-1.2, 20, 0}, {-0.5, 40, 0}}, true));
    ProfileList across;
    across.Add(Polyline({{-5, 5, 0}, {-2, 5, 0}}));
    across.Add(Polyline({{0, 5, 0}, {3, 5, 0}}));
    fill.ConnectVoidProfilesTogether(notch, across);
    EXPECT_EQ(across.Size(), 2);
}

TEST_F(VoidFixture, TrimOffWallsAndExtendIntoMaterial)
{
    TestVoidFill fill(params, material, 0.001);
    ProfileList boundary = Boundary(Strip(10.0, 0.8));
    // Ends 0.2 and 0.5 short of the walls they point at.
    ProfileList paths;
    paths.Add(Polyline({{0.2, 0.4, 0}, {9.5, 0.4, 0}}));
    fill.TrimVoidToolpathExtremity(boundary, paths, true);
    fill.TrimVoidToolpathExtremity(boundary, paths, false);
    EXPECT_NEAR(paths[0]->StartPt().x, 0.5, 1e-9);
    EXPECT_NEAR(paths[0]->EndPt().x, 9.5, 1e-9);
    ProfileList tiny;
    tiny.Add(Polyline({{9.5, 0.4, 0}, {9.8, 0.4, 0}}));
    fill.TrimVoidToolpathExtremity(boundary, tiny, false);
    EXPECT_NEAR(tiny[0]->EndPt().x, 9.8, 1e-9);

    // Material 0.3 ahead of the end, none ahead of the start; a crossing at the end itself is ignored.
    material.Add(Polyline({{10.3, -5, 0}, {10.3, 5, 0}}));
    material.Add(Polyline({{0, -5, 0}, {0, 5, 0}}));
    auto extended = [&](double ratio)
    {
        params.SetExtensionOverlapRatio(ratio);
        ProfileList p;
        p.Add(Polyline({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}));
        fill.ExtendVoidBeadsIntoMaterial(p);
        return std::make_pair(p[0]->StartPt().x, p[0]->EndPt().x);
    };
    EXPECT_NEAR(extended(0.5).first, -0.5, 1e-9);
    EXPECT_NEAR(extended(0.5).second, 10.3, 1e-9);
    EXPECT_NEAR(extended(0.25).second, 10.05, 1e-9);
    EXPECT_NEAR(extended(0.0).first, 0.0, 1e-9);
    EXPECT_NEAR(extended(0.0).second, 10.0 + 0.3 - 0.5 + 0.25, 1e-9);

    // A closed loop keeps a gap of a quarter bead width.
    material.RemoveAll();
    params.SetExtensionOverlapRatio(0.5);
    ProfileList loop;
    loop.Add(Rectangle(0, 0, 4, 4));
    fill.ExtendVoidBeadsIntoMaterial(loop);
    EXPECT_NEAR(loop[0]->StartPt().Distance(loop[0]->EndPt()), 0.25, 1e-9);
}

TEST_F(VoidFixture, BeadAlongAStrip)
{
    params.SetMinimumPassLength(0.01);
    TestVoidFill fill(params, material, 0.001);
    Surface2DSeedGeometry const seed(Strip(10.0, 0.8));
    fill.MakeBeadPaths(seed);
    auto const geometry = fill.GetToolpathGeometry();
    ASSERT_EQ(geometry->Size(), 1);
    Profile const& bead = *(*geometry)[0];
    for (auto const& ent : bead.Entities())
    {
        EXPECT_NEAR(ent->StartPt().y, 0.4, 1e-6);
        auto const line = std::dynamic_pointer_cast<TpLineEntity>(ent);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->PassNumber(), 1);
    }
    // Grown along the void to half a bead width off both walls, then out by the extension.
    EXPECT_NEAR(bead.StartPt().x, 0.0, 1e-6);
    EXPECT_NEAR(bead.EndPt().x, 10.0, 1e-6);

    // Switched off: the geometry stays as it was. A region too short for the thresholds gets nothing.
    params.SetDoToolpath(false);
    fill.MakeBeadPaths(Surface2DSeedGeometry(Strip(3.0, 0.8)));
    EXPECT_EQ(fill.GetToolpathGeometry()->Size(), 1);
    params.SetDoToolpath(true);
    params.SetMinVoidLength(20.0);
    fill.MakeBeadPaths(seed);
    EXPECT_EQ(fill.GetToolpathGeometry()->Size(), 0);
    params.SetDetectLongNarrow(true);
    params.SetMinLongNarrowLength(5.0);
    fill.MakeBeadPaths(seed);
    EXPECT_EQ(fill.GetToolpathGeometry()->Size(), 1);
}

TEST_F(VoidFixture, LoopRoundAnAnnulus)
{
    params.SetMinimumPassLength(0.01);
    TestVoidFill fill(params, material, 0.001);
    Surface ring;
    ring.m_outerProfile = Circle({0, 0, 0}, 5.4, 180);
    Profile hole = Circle({0, 0, 0}, 4.6, 180);
    hole.Reverse();
    ring.m_innerProfiles.push_back(hole);
    fill.MakeBeadPaths(Surface2DSeedGeometry(ring));
    auto const geometry = fill.GetToolpathGeometry();
    ASSERT_GE(geometry->Size(), 1);
    double length = 0.0;
    for (auto const& bead : *geometry)
    {
        length += bead->GetLength();
        for (auto const& ent : bead->Entities())
            EXPECT_NEAR(ent->StartPt().Length(), 5.0, 0.2);
    }
    // Round the middle circle, less the small gap a closed loop keeps.
    EXPECT_GT(length, 0.9 * TivuNum::TwoPi * 5.0);
    EXPECT_LT(length, 1.05 * TivuNum::TwoPi * 5.0);
}

namespace
{
Profile Path(std::vector<VectorEnt> const& points)
{
    Profile p;
    for (std::size_t i = 1; i < points.size(); ++i)
        p.Add(std::make_shared<LineEnt>(points[i - 1], points[i], 6, 1111));
    return p;
}
} // namespace

// A channel 0.8 wide winds round: down a stem from its dead end, right, up and back left along a bar that
// passes over the stem's dead end across a wall 0.3 thick. The path's start grows up to the dead end; its
// end, growing along the bar, comes within a bead width of the start above the wall, where the closing line
// across the wall is refused. The pass ends there, and the next takes the end on along the bar to the bar's
// own end; the path stays open.
TEST_F(VoidFixture, AnEndPastARefusedClosingGrowsOnInTheNextPass)
{
    TestVoidFill fill(params, material, 0.001);
    double const y0 = 0.3, y1 = y0 + 0.8;
    ProfileList boundary;
    boundary.Add(Polyline({{-0.4, 0, 0},
                           {-0.4, -3.4, 0},
                           {3.4, -3.4, 0},
                           {3.4, y1, 0},
                           {-3.4, y1, 0},
                           {-3.4, y0, 0},
                           {2.6, y0, 0},
                           {2.6, -2.6, 0},
                           {0.4, -2.6, 0},
                           {0.4, 0, 0}},
                          true));
    std::vector<VectorEnt> points;
    for (double y = -1.0; y > -3.0; y -= 0.4)
        points.push_back({0, y, 0});
    points.push_back({0.3, -3.0, 0});
    for (double x = 0.7; x < 3.0; x += 0.4)
        points.push_back({x, -3.0, 0});
    points.push_back({3.0, -2.7, 0});
    for (double y = -2.3; y < y0; y += 0.4)
        points.push_back({3.0, y, 0});
    points.push_back({2.7, y0 + 0.4, 0});
    for (double x = 2.3; x > 1.5; x -= 0.4)
        points.push_back({x, y0 + 0.4, 0});
    ProfileList paths;
    paths.Add(Path(points));
    fill.ExtendBeadsAlongSurface(boundary, paths);
    ASSERT_EQ(paths.Size(), 1);
    Profile const& path = *paths[0];
    // The start at the stem's dead end, below the wall.
    EXPECT_NEAR(path.StartPt().x, 0.0, 1e-6);
    EXPECT_LE(path.StartPt().y, 0.0);
    EXPECT_GT(path.StartPt().y, -0.6);
    // The end on the bar's middle line, within a bead width of the bar's end: not left above the stem.
    EXPECT_NEAR(path.EndPt().y, y0 + 0.4, 1e-6);
    EXPECT_LT(path.EndPt().x, -3.4 + 1.0);
    EXPECT_GT(path.StartPt().Distance(path.EndPt()), 3.0);
}

// A ring 0.8 wide with a branch that joins it through a slit 0.002 wide (long narrow voids detected, so the
// branch holds a path). The path runs from the branch through the slit and a little way round the ring. Its
// end grows round the ring, where its other end never comes near, and its probes step over the slit lap
// after lap: grown without a bound it would go round about 170 times (some 5,300 mm of bead on a ring 31 mm
// round) and, with a slit narrower still, on without end. The growth stops within a few laps.
TEST_F(VoidFixture, GrowthRoundARingThatNeverLeadsBackIsBounded)
{
    params.SetOverlapPercent(0.5, true);
    params.SetDetectLongNarrow(true);
    TestVoidFill fill(params, material, 0.001);
    double const r0 = 4.6, r1 = 5.4, h = 0.001, a = std::asin(h / r1);
    double const xn = r1 * std::cos(a);
    std::vector<VectorEnt> outer{{xn, h, 0}};
    for (int k = 1; k <= 360; ++k)
    {
        double const t = a + (TivuNum::TwoPi - 2.0 * a) * k / 360;
        outer.push_back({r1 * std::cos(t), r1 * std::sin(t), 0});
    }
    outer.push_back({xn + 3, -h, 0});
    outer.push_back({xn + 3, h, 0});
    Profile ring;
    for (std::size_t i = 0; i < outer.size(); ++i)
        ring.Add(std::make_shared<LineEnt>(outer[i], outer[(i + 1) % outer.size()], 6, 1111));
    ProfileList boundary;
    boundary.Add(ring);
    Profile hole = Circle({0, 0, 0}, r0, 360);
    hole.Reverse();
    boundary.Add(hole);
    double boundaryLength = 0.0;
    for (auto const& p : boundary)
        boundaryLength += p->GetLength();

    std::vector<VectorEnt> points;
    for (double x = xn + 2.8; x > 5.05; x -= 0.4)
        points.push_back({x, 0, 0});
    for (int k = 0; k <= 6; ++k)
        points.push_back({5.0 * std::cos(1.3 * k / 6), 5.0 * std::sin(1.3 * k / 6), 0});
    ProfileList paths;
    paths.Add(Path(points));
    fill.ExtendBeadsAlongSurface(boundary, paths);
    ASSERT_EQ(paths.Size(), 1);
    EXPECT_GT(paths[0]->GetLength(), TivuNum::TwoPi * 5.0);
    EXPECT_LT(paths[0]->GetLength(), 3.0 * boundaryLength);
}
