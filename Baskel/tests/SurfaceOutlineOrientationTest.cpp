#include "Baskel/Engines/SurfaceOutlineEngine.h"
#include "platform/win/DebugOutput.h"

#include "Baskel/tests/SurfaceOutlineTestSupport.h"

#include <gtest/gtest.h>

using strategytest::Polyline;
using strategytest::Rectangle;
using surfacetest::TestSurfaceEngine;
using surfacetest::TestSurfaceParams;

namespace
{
std::shared_ptr<Profile> Shared(Profile const& p)
{
    return std::make_shared<Profile>(p);
}

// The clockwise square of the given side from (x, y), starting at the corner given by its index
// (0 lower left, 1 upper left, 2 upper right, 3 lower right).
std::shared_ptr<Profile> ClockwiseSquare(double x, double y, double side, double z, int startCorner = 0)
{
    VectorEnt const corners[] = {{x, y, z}, {x, y + side, z}, {x + side, y + side, z}, {x + side, y, z}};
    Profile p;
    for (int i = 0; i < 4; ++i)
        p.Add(std::make_shared<LineEnt>(corners[(startCorner + i) % 4], corners[(startCorner + i + 1) % 4], 6,
                                        1111));
    return Shared(p);
}

Slice SliceOf(std::vector<std::shared_ptr<Profile>> const& contours, double z = 0.0)
{
    Slice slice;
    slice.m_z = z;
    for (auto const& c : contours)
        slice.m_profiles.Add(c);
    return slice;
}

struct OrientationFixture
{
    explicit OrientationFixture(ProfileList const& edges = {}) : engine(params, {}, {}, edges)
    {
        params.outline.Bead().width = 1.0;
    }
    TestSurfaceParams params;
    TestSurfaceEngine engine;
};
} // namespace

TEST(SurfaceOutlineOrientation, ClockwisePassAndChosenDirection)
{
    OrientationFixture f;
    auto ccw = Shared(Rectangle(0, 0, 10, 10));
    auto cw = ClockwiseSquare(20, 0, 10, 0);
    auto line = Shared(Polyline({{0, 20, 0}, {10, 20, 0}}));
    std::vector<Slice> slices{SliceOf({ccw, cw, line})};
    f.engine.SetOrientationCW(slices);
    EXPECT_EQ(ccw->GetDirection(), ProfileDirection::Clockwise);
    EXPECT_EQ(cw->StartPt(), VectorEnt(20, 0, 0));
    EXPECT_EQ(line->StartPt(), VectorEnt(10, 20, 0))
        << "a contour of one entity has no sense and is reversed";
    f.engine.SetOrientationCW(slices);
    EXPECT_EQ(line->StartPt(), VectorEnt(0, 20, 0)) << "on every pass";

    f.params.outline.SetToolpathDirection(ProfileDirection::CounterClockwise);
    auto clockwise = ClockwiseSquare(0, 0, 10, 0);
    EXPECT_TRUE(f.engine.OrientContourToUserChosenDirection(clockwise));
    EXPECT_EQ(clockwise->GetDirection(), ProfileDirection::CounterClockwise);
    EXPECT_FALSE(f.engine.OrientContourToUserChosenDirection(clockwise));
    auto straight = Shared(Polyline({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}));
    EXPECT_FALSE(f.engine.OrientContourToUserChosenDirection(straight));
    EXPECT_EQ(straight->StartPt(), VectorEnt(0, 0, 0));
}

TEST(SurfaceOutlineOrientation, OpenContoursStartOnTheNearestStartEdge)
{
    struct Case
    {
        char const* name;
        VectorEnt edgeFrom, edgeTo;
        VectorEnt contourFrom, contourTo;
        bool matched;
        VectorEnt startAfter;
    };
    Case const cases[] = {
        {"matched by its end", {5, 0, 0}, {5, 0, 10}, {20, 0, 4}, {5.5, 0, 4}, true, {5.5, 0, 4}},
        {"matched by its start", {5, 0, 0}, {5, 0, 10}, {5.5, 0, 4}, {20, 0, 4}, true, {5.5, 0, 4}},
        {"both ends too far", {5, 0, 0}, {5, 0, 10}, {20, 0, 4}, {8, 0, 4}, false, {20, 0, 4}},
        {"edge drawn downwards", {5, 0, 10}, {5, 0, 0}, {20, 0, 4}, {5.5, 0, 4}, true, {5.5, 0, 4}},
        {"horizontal edge", {5, 0, 4}, {6, 0, 4}, {20, 0, 4}, {5.5, 0, 4}, false, {20, 0, 4}},
        {"above the edge", {5, 0, 0}, {5, 0, 10}, {20, 0, 12}, {5.5, 0, 12}, false, {20, 0, 12}},
    };
    for (Case const& c : cases)
    {
        ProfileList edges;
        edges.Add(Polyline({c.edgeFrom, c.edgeTo}));
        OrientationFixture f(edges);
        VectorEnt const middle((c.contourFrom.x + c.contourTo.x) / 2, 3, c.contourFrom.z);
        auto contour = Shared(Polyline({c.contourFrom, middle, c.contourTo}));
        winstub::DebugOutputCapture capture;
        EXPECT_EQ(f.engine.OrientOpenContourUsingStartEdges(contour), c.matched) << c.name;
        EXPECT_EQ(contour->StartPt(), c.startAfter) << c.name;
        // The engine's start edges run upwards afterwards.
        auto const& edge = *f.engine.GetStartEdges()[0]->Entities()[0];
        EXPECT_LE(edge.StartPt().z, edge.EndPt().z) << c.name;
        if (!c.matched)
        {
            wchar_t expected[160];
            std::swprintf(
                expected, 160,
                L"Info: Open contour starting at (%.2f, %.2f, %.2f) was not matched with a start edge.",
                c.contourFrom.x, c.contourFrom.y, c.contourFrom.z);
            EXPECT_EQ(capture.Text(), expected) << c.name;
        }
    }

    // Closed contours and engines without start edges are never matched.
    ProfileList edges;
    edges.Add(Polyline({{0, 0, 0}, {0, 0, 10}}));
    OrientationFixture f(edges);
    EXPECT_FALSE(f.engine.OrientOpenContourUsingStartEdges(ClockwiseSquare(0, 0, 10, 4)));
    OrientationFixture none;
    EXPECT_FALSE(none.engine.OrientOpenContourUsingStartEdges(Shared(Polyline({{0.5, 0, 4}, {20, 0, 4}}))));
}

TEST(SurfaceOutlineOrientation, LayersFollowTheLayerBelow)
{
    OrientationFixture f;
    // The same three squares in each layer, listed in another order and started at other corners above.
    auto a1 = ClockwiseSquare(0, 0, 10, 1), b1 = ClockwiseSquare(30, 0, 10, 1),
         c1 = ClockwiseSquare(60, 0, 10, 1);
    auto a2 = ClockwiseSquare(0, 0, 10, 2, 2), b2 = ClockwiseSquare(30, 0, 10, 2, 1),
         c2 = ClockwiseSquare(60, 0, 10, 2, 3);
    // A layer with one contour more, then an empty layer, then a layer in its own order.
    auto a3 = ClockwiseSquare(0, 0, 10, 3), extra = ClockwiseSquare(90, 0, 10, 3),
         b3 = ClockwiseSquare(30, 0, 10, 3), c3 = ClockwiseSquare(60, 0, 10, 3);
    auto c5 = ClockwiseSquare(60, 0, 10, 5), a5 = ClockwiseSquare(0, 0, 10, 5);
    std::vector<Slice> slices{SliceOf({a1, b1, c1}, 1), SliceOf({c2, a2, b2}, 2),
                              SliceOf({extra, c3, a3, b3}, 3), SliceOf({}, 4), SliceOf({c5, a5}, 5)};
    f.engine.SortAndOrientGeometry(slices);

    auto const order = [](Slice const& s) { return s.m_profiles.GetData(); };
    using Order = ProfileList::ProfileVector;
    EXPECT_EQ(order(slices[0]), (Order{a1, b1, c1}));
    EXPECT_EQ(order(slices[1]), (Order{a2, b2, c2}));
    EXPECT_EQ(order(slices[2]), (Order{a3, b3, c3, extra}));
    EXPECT_EQ(order(slices[4]), (Order{c5, a5}));
    // Each closed contour now starts where its partner below starts, and keeps its sense.
    EXPECT_EQ(a2->StartPt(), VectorEnt(0, 0, 2));
    EXPECT_EQ(b2->StartPt(), VectorEnt(30, 0, 2));
    EXPECT_EQ(c2->StartPt(), VectorEnt(60, 0, 2));
    EXPECT_EQ(c2->GetDirection(), ProfileDirection::Clockwise);
    // New closed contours keep the chosen direction: their ends coincide, so there is no end to join.
    EXPECT_EQ(extra->GetDirection(), ProfileDirection::Clockwise);
    EXPECT_EQ(a5->GetDirection(), ProfileDirection::Clockwise);
}

TEST(SurfaceOutlineOrientation, NearTiesGoToTheCloserStart)
{
    // Both squares above pair almost equally well with the one below (scores 1 and about 1.008); the one
    // whose start lies nearer the start below takes it, the other one becomes a new contour.
    OrientationFixture f;
    auto below = ClockwiseSquare(0, 0, 10, 0);
    auto shiftedX = ClockwiseSquare(1, 0, 10, 1, 2);
    auto shiftedY = ClockwiseSquare(0, 1.002, 10, 1);
    std::vector<Slice> slices{SliceOf({below}, 0), SliceOf({shiftedX, shiftedY}, 1)};
    f.engine.SortAndOrientGeometry(slices);
    EXPECT_EQ(slices[1].m_profiles.GetData(), (ProfileList::ProfileVector{shiftedY, shiftedX}));

    // Outside the tie group the better score wins.
    OrientationFixture g;
    auto below2 = ClockwiseSquare(0, 0, 10, 0);
    auto nearX = ClockwiseSquare(1, 0, 10, 1, 2);
    auto farY = ClockwiseSquare(0, 1.1, 10, 1);
    std::vector<Slice> other{SliceOf({below2}, 0), SliceOf({nearX, farY}, 1)};
    g.engine.SortAndOrientGeometry(other);
    EXPECT_EQ(other[1].m_profiles.GetData(), (ProfileList::ProfileVector{nearX, farY}));
}

TEST(SurfaceOutlineOrientation, OpenContoursRunLikeThoseBelow)
{
    OrientationFixture f;
    // Straight chains have no sense of their own, so only the layer below decides.
    auto below = Shared(Polyline({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
    auto above = Shared(Polyline({{20, 0, 1}, {10, 0, 1}, {0, 0, 1}}));
    std::vector<Slice> slices{SliceOf({below}, 0), SliceOf({above}, 1)};
    f.engine.SortAndOrientGeometry(slices);
    EXPECT_EQ(above->StartPt(), VectorEnt(0, 0, 1));
}

TEST(SurfaceOutlineOrientation, WithoutStartEdgesLayersStartUnderTheFirstContour)
{
    OrientationFixture f;
    auto far1 = ClockwiseSquare(50, 0, 10, 1), near1 = ClockwiseSquare(0, 0, 10, 1);
    auto near2 = ClockwiseSquare(0, 0, 10, 2), far2 = ClockwiseSquare(50, 0, 10, 2);
    std::vector<Slice> slices{SliceOf({far1, near1}, 1), SliceOf({near2, far2}, 2)};
    f.engine.SortSections(slices);
    EXPECT_EQ(slices[0].m_profiles.GetData(), (ProfileList::ProfileVector{far1, near1}));
    EXPECT_EQ(slices[1].m_profiles.GetData(), (ProfileList::ProfileVector{far2, near2}));
}

TEST(SurfaceOutlineOrientation, LargeFormatEnginesOrderLayerToLayer)
{
    // Without start edges only a large-format engine takes the layer-to-layer ordering.
    TestSurfaceParams params(true, OperationType::largeFormat);
    auto a1 = ClockwiseSquare(0, 0, 10, 1), b1 = ClockwiseSquare(30, 0, 10, 1);
    auto b2 = ClockwiseSquare(30, 0, 10, 2), a2 = ClockwiseSquare(0, 0, 10, 2);
    TestSurfaceEngine engine(params, {SliceOf({a1, b1}, 1), SliceOf({b2, a2}, 2)});
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    EXPECT_EQ(engine.GetSlices()[1].m_profiles.GetData(), (ProfileList::ProfileVector{a2, b2}));
}
