/*
 * Offsets flat regions into boundary passes and checks where the contours lie, their order and
 * direction, and the pass number they carry. A region goes into a Surface2DSeedGeometry; adding a
 * strategy to it makes the contours, which the strategy then hands out together with a backup and
 * direction flags. Settings therefore have to be in the fixture's params before the strategy is
 * added. One test follows the result on into a layer's sections and segments, and another calls
 * the ordering by depth directly on hand-made passes.
 */
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Strategies/TpLineEntity.h"
#include "Baskel/Toolpath/TpLayer.h"

#include "Baskel/tests/StrategyFixtures.h"

#include <gtest/gtest.h>

using namespace strategytest;

namespace
{
struct BoundaryFixture
{
    // Must stay ahead of params, whose initialiser uses it: members are built in the order of
    // their declaration.
    TestController controller;
    BoundaryToolpathParams params{true, controller};

    BoundaryFixture()
    {
        // With these settings the passes lie 0.5 apart, the first one 0.5 inside the edge. The
        // insets expected in the tests rest on that.
        params.SetNumBeads(3);
        params.SetOverlapPercent(0.5, true);
        params.SetMaxOverlapPercent(0.75, true);
    }
};

// The region as the engines make it: outer boundary clockwise, holes counter-clockwise.
Surface BoundaryRegion(Profile outer, std::vector<Profile> holes = {})
{
    ProfileList profiles;
    profiles.Add(std::make_shared<Profile>(std::move(outer)));
    for (Profile& hole : holes)
        profiles.Add(std::make_shared<Profile>(std::move(hole)));
    return GetFirstSurfaceFromProfiles(profiles, false);
}

struct Extent
{
    double x0, y0, x1, y1;
};

Extent ExtentOf(Profile const& p)
{
    return {p.MinPt().x, p.MinPt().y, p.MaxPt().x, p.MaxPt().y};
}

void ExpectExtent(Profile const& p, Extent e, double tol = 1e-6)
{
    Extent const a = ExtentOf(p);
    EXPECT_NEAR(a.x0, e.x0, tol);
    EXPECT_NEAR(a.y0, e.y0, tol);
    EXPECT_NEAR(a.x1, e.x1, tol);
    EXPECT_NEAR(a.y1, e.y1, tol);
}

int64_t PassOf(Profile const& p)
{
    // Reads the number from the first entity only, so the profile must not be empty. An entity
    // that is no TpLineEntity gives -100, which equals no pass number expected here.
    auto const line = std::dynamic_pointer_cast<TpLineEntity>(p.Entities().front());
    return line ? line->PassNumber() : -100;
}
} // namespace

TEST(BoundaryToolpath, ThreePassesInsideASquare)
{
    BoundaryFixture f;
    Surface2DSeedGeometry seed(BoundaryRegion(Rectangle(0, 0, 100, 100)));
    auto strategy = std::make_shared<TestBoundaryToolpath>(f.params);
    ASSERT_TRUE(seed.AddToolpathStrategy(strategy));
    EXPECT_EQ(f.params.NumBeadsPerformed(), 3);
    auto const geometry = strategy->GetToolpathGeometry();
    ASSERT_EQ(geometry->Size(), 3);
    double const inset[] = {0.5, 1.0, 1.5};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        Profile const& contour = *geometry->GetAt(i);
        // The outermost pass comes first: contour 1, for example, runs from 1.0 to 99.0 in both
        // directions.
        ExpectExtent(contour, {inset[i], inset[i], 100 - inset[i], 100 - inset[i]});
        EXPECT_EQ(contour.GetDirection(), ProfileDirection::Clockwise);
        EXPECT_EQ(PassOf(contour), i + 1);
        EXPECT_EQ(contour.Size(), 4);
    }
    EXPECT_EQ(strategy->GetCounterClockwiseFlags(), (std::vector<bool>{false, false, false}));
    ASSERT_EQ(strategy->GetBackup()->Size(), 3);
    // The backup's contour is an object of its own, not a second pointer to the one in the
    // geometry.
    EXPECT_NE(strategy->GetBackup()->GetAt(0), geometry->GetAt(0));
}

TEST(BoundaryToolpath, SquareGivesOneSectionOfThreeSegments)
{
    BoundaryFixture f;
    // The last argument of Rectangle sets the height, which has to come out as the layer's zHeight
    // of 4.
    auto seed = std::make_shared<Surface2DSeedGeometry>(BoundaryRegion(Rectangle(0, 0, 100, 100, 4.0)));
    ASSERT_TRUE(seed->AddToolpathStrategy(std::make_shared<TestBoundaryToolpath>(f.params)));
    LayerGeometry layer;
    layer.AddSeedGeometry(seed);
    auto const instructions = layer.GetToolpathInstructions(0);
    ASSERT_EQ(instructions->Sections().size(), 1u);
    auto const& section = *instructions->Sections()[0];
    EXPECT_EQ(section.GetToolpathType(), ToolpathType::boundary);
    // One segment for each pass, with one move for each side of the square.
    ASSERT_EQ(section.Segments().size(), 3u);
    for (auto const& segment : section.Segments())
        EXPECT_EQ(segment->contourMoves.size(), 4u);
    EXPECT_DOUBLE_EQ(instructions->zHeight, 4.0);
}

TEST(BoundaryToolpath, HolesGetCounterClockwiseContours)
{
    BoundaryFixture f;
    for (bool innerFirst : {false, true})
    {
        SCOPED_TRACE(innerFirst);
        f.params.SetDoInnerPassesFirst(innerFirst);
        Surface2DSeedGeometry seed(BoundaryRegion(Rectangle(0, 0, 100, 100), {Rectangle(40, 40, 60, 60)}));
        auto strategy = std::make_shared<TestBoundaryToolpath>(f.params);
        ASSERT_TRUE(seed.AddToolpathStrategy(strategy));
        auto const geometry = strategy->GetToolpathGeometry();
        ASSERT_EQ(geometry->Size(), 6);
        for (int pass = 0; pass < 3; ++pass)
        {
            // The contours come in pairs, pass by pass: indices 0 and 1 are pass 1, 2 and 3 pass
            // 2. innerFirst swaps the two within a pair and leaves the order of the passes alone.
            Profile const& a = *geometry->GetAt(2 * pass);
            Profile const& b = *geometry->GetAt(2 * pass + 1);
            Profile const& outer = innerFirst ? b : a;
            Profile const& inner = innerFirst ? a : b;
            EXPECT_EQ(outer.GetDirection(), ProfileDirection::Clockwise);
            EXPECT_EQ(inner.GetDirection(), ProfileDirection::CounterClockwise);
            // Both offsets go into the material, so the outer contour shrinks while the one round
            // the hole grows: at d = 0.5 they span 0.5 to 99.5 and 39.5 to 60.5.
            double const d = 0.5 * (pass + 1);
            ExpectExtent(outer, {d, d, 100 - d, 100 - d});
            ExpectExtent(inner, {40 - d, 40 - d, 60 + d, 60 + d});
            EXPECT_EQ(PassOf(a), pass + 1);
            EXPECT_EQ(PassOf(b), pass + 1);
        }
    }
}

TEST(BoundaryToolpath, NoPassesWhereNothingCanBeMade)
{
    struct Case
    {
        char const* what;
        Surface region;
        int numBeads;
        bool doToolpath;
    };
    Case const cases[] = {
        // Twice the first offset (1.25) is wider than the strip.
        {"strip of 1.2", BoundaryRegion(Rectangle(0, 0, 50, 1.2)), 3, true},
        {"no beads", BoundaryRegion(Rectangle(0, 0, 50, 50)), 0, true},
        {"switched off", BoundaryRegion(Rectangle(0, 0, 50, 50)), 3, false},
        {"empty region", Surface(), 3, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        BoundaryFixture f;
        f.params.SetNumBeads(c.numBeads);
        if (!c.doToolpath)
            f.params.SetInnerOuterBoundaryPasses(false, false);
        // A mark that shows whether the count was written. The cases that try and make nothing set
        // it to 0; the one that is switched off leaves the 7 untouched.
        f.params.SetNumBeadsPerformed(7);
        Surface2DSeedGeometry seed(c.region);
        EXPECT_FALSE(seed.AddToolpathStrategy(std::make_shared<TestBoundaryToolpath>(f.params)));
        EXPECT_EQ(f.params.NumBeadsPerformed(), c.doToolpath ? 0 : 7);
    }
}

TEST(BoundaryToolpath, PassOrder)
{
    struct Case
    {
        bool insideOut, reverse;
        std::vector<int64_t> passes;
    };
    Case const cases[] = {{false, false, {1, 2, 3}},
                          {true, false, {1, 2, 3}},
                          {false, true, {1, 2, 3}},
                          {true, true, {1, 2, 3}}};
    double const outsideIn[] = {0.5, 1.0, 1.5};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.insideOut << c.reverse);
        BoundaryFixture f;
        f.params.SetInsideOutPasses(c.insideOut);
        Surface2DSeedGeometry seed(BoundaryRegion(Rectangle(0, 0, 100, 100)));
        auto strategy = std::make_shared<TestBoundaryToolpath>(f.params, c.reverse);
        ASSERT_TRUE(seed.AddToolpathStrategy(strategy));
        auto const geometry = strategy->GetToolpathGeometry();
        ASSERT_EQ(geometry->Size(), 3);
        // Pass numbers follow the final order; the insets tell where each pass lies.
        bool const reversed = c.insideOut != c.reverse;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(PassOf(*geometry->GetAt(i)), c.passes[i]);
            // The two switches cancel each other, so reversed holds when exactly one is set. Then
            // i = 0 looks up outsideIn[2] and the innermost pass, at 1.5, comes first; with both
            // or neither it is the one at 0.5.
            EXPECT_NEAR(geometry->GetAt(i)->MinPt().x, outsideIn[reversed ? 2 - i : i], 1e-6);
        }
    }
}

TEST(BoundaryToolpath, SameDirectionAndOrderByDepth)
{
    BoundaryFixture f;
    f.params.SetNumBeads(2);
    f.params.SetMakePassesSameDirection(true);
    f.params.SetDirection(ProfileDirection::CounterClockwise);
    f.params.SetOrderByDepth(true);
    Surface2DSeedGeometry seed(BoundaryRegion(Rectangle(0, 0, 100, 100), {Rectangle(40, 40, 60, 60)}));
    auto strategy = std::make_shared<TestBoundaryToolpath>(f.params);
    ASSERT_TRUE(seed.AddToolpathStrategy(strategy));
    auto const geometry = strategy->GetToolpathGeometry();
    ASSERT_EQ(geometry->Size(), 4);
    // Each contour encloses the ones inside it, so every depth holds one: the outer contours outside in,
    // then the contours round the hole inside out; each group becomes a pass of its own.
    double const minX[] = {0.5, 1.0, 39.0, 39.5};
    // The hole's second pass, at 39.0, encloses its first, at 39.5, and so comes before it.
    // Numbers run from 1 to 4 although only two beads were asked for, because each depth counts as
    // a pass.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(geometry->GetAt(i)->MinPt().x, minX[i], 1e-6);
        EXPECT_EQ(PassOf(*geometry->GetAt(i)), i + 1);
        EXPECT_EQ(geometry->GetAt(i)->GetDirection(), ProfileDirection::CounterClockwise);
    }
    // Recorded before the directions were unified: outer contours ran clockwise, the hole's the other way.
    EXPECT_EQ(strategy->GetCounterClockwiseFlags(), (std::vector<bool>{false, false, true, true}));
}

TEST(BoundaryToolpath, OrderPassesByDepthWithNestedAndIdenticalContours)
{
    BoundaryFixture f;
    TestBoundaryToolpath strategy(f.params);
    // All are insets of the same square of 100, so a smaller d encloses a larger one. The twins
    // have equal shape but are separate objects, and the checks below compare pointers.
    auto contour = [](double d) { return std::make_shared<Profile>(Rectangle(d, d, 100 - d, 100 - d)); };
    auto big = contour(0), middle = contour(10), small = contour(30), twin1 = contour(20),
         twin2 = contour(20);
    auto pass = [](std::initializer_list<std::shared_ptr<Profile>> contours)
    {
        auto list = std::make_shared<ProfileList>();
        for (auto const& c : contours)
            list->Add(c);
        return list;
    };

    // Two passes go in with their depths mixed and three groups come out: the grouping follows
    // enclosure alone, not the pass a contour came from.
    BoundaryToolpath::Passes nested{pass({small, big}), pass({middle})};
    strategy.OrderPassesByDepth(nested);
    ASSERT_EQ(nested.size(), 3u);
    EXPECT_EQ(nested[0]->GetAt(0), big);
    EXPECT_EQ(nested[1]->GetAt(0), middle);
    EXPECT_EQ(nested[2]->GetAt(0), small);

    // Two identical contours enclose each other, so no contour inside the big one is free: instead of
    // looping forever the remaining contours become the last group, longest first.
    BoundaryToolpath::Passes twins{pass({twin1, big}), pass({twin2, small})};
    strategy.OrderPassesByDepth(twins);
    ASSERT_EQ(twins.size(), 2u);
    EXPECT_EQ(twins[0]->GetAt(0), big);
    ASSERT_EQ(twins[1]->Size(), 3);
    EXPECT_EQ(twins[1]->GetAt(2), small);

    // Here no contour is free even at the start, so both go straight into one group.
    BoundaryToolpath::Passes onlyTwins{pass({twin1}), pass({twin2})};
    strategy.OrderPassesByDepth(onlyTwins);
    ASSERT_EQ(onlyTwins.size(), 1u);
    EXPECT_EQ(onlyTwins[0]->Size(), 2);

    // Apart from each other: one group, longest first.
    auto left = std::make_shared<Profile>(Rectangle(0, 0, 10, 10));
    auto right = std::make_shared<Profile>(Rectangle(20, 0, 50, 10));
    // right measures 2 x (30 + 10) = 80 and left 40, so right comes first although it was added
    // second.
    BoundaryToolpath::Passes apart{pass({left, right})};
    strategy.OrderPassesByDepth(apart);
    ASSERT_EQ(apart.size(), 1u);
    EXPECT_EQ(apart[0]->GetAt(0), right);

    BoundaryToolpath::Passes none;
    strategy.OrderPassesByDepth(none);
    EXPECT_TRUE(none.empty());
}

TEST(BoundaryToolpath, StartStopBackupAndCopies)
{
    BoundaryFixture f;
    Surface2DSeedGeometry seed(BoundaryRegion(Rectangle(0, 0, 100, 100)));
    auto strategy = std::make_shared<TestBoundaryToolpath>(f.params);
    ASSERT_TRUE(seed.AddToolpathStrategy(strategy));
    // Keeping the list alive means its address cannot be reused, so the inequality below does
    // prove another object.
    auto const before = strategy->GetToolpathGeometry();
    // The save must come before the reset, which puts the saved list in place of the current one.
    // Afterwards geometry and backup are one object, so a change made through either shows in
    // both.
    strategy->SaveBackUpBeforeStartStopOverlap();
    strategy->ResetToBeforeStartStopOverlap();
    EXPECT_EQ(strategy->GetToolpathGeometry(), strategy->GetBackup());
    EXPECT_NE(strategy->GetToolpathGeometry(), before);

    // A copy takes over the contours but starts with no direction flags and no backup.
    TestBoundaryToolpath copy(*strategy);
    EXPECT_TRUE(copy.GetCounterClockwiseFlags().empty());
    EXPECT_EQ(copy.GetBackup(), nullptr);
    EXPECT_EQ(copy.GetToolpathGeometry()->Size(), 3);
}
