// Corner-start detection, seam guides, start and stop overlap and the closing of open passes: the features
// that work on the profiles of a layer.
#include "Baskel/Features/CornerStartDetectable.h"
#include "Baskel/Features/OpenPassCloseable.h"
#include "Baskel/Features/SeamGeometry.h"
#include "Baskel/Features/StartStopOverlapAdjustable.h"

#include "Tivu/ArcEnt.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
// A profile of lines through the points; closed when the last point repeats the first.
std::shared_ptr<Profile> FeaturePolyline(std::vector<VectorEnt> const& points)
{
    auto profile = std::make_shared<Profile>();
    for (std::size_t i = 1; i < points.size(); ++i)
        profile->Add(std::make_shared<LineEnt>(points[i - 1], points[i], 6, 1111));
    return profile;
}

// The polyline with every side cut into pieces of the given length.
std::shared_ptr<Profile> Subdivided(std::vector<VectorEnt> const& corners, double piece)
{
    std::vector<VectorEnt> points{corners.front()};
    for (std::size_t i = 1; i < corners.size(); ++i)
    {
        VectorEnt const a = corners[i - 1], b = corners[i];
        int const n = static_cast<int>(std::lround(a.Distance(b) / piece));
        for (int k = 1; k <= n; ++k)
            points.push_back(a + (b - a) * (static_cast<double>(k) / n));
    }
    return FeaturePolyline(points);
}

void ExpectFeatureNear(VectorEnt const& actual, VectorEnt const& expected, double tol = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

std::vector<VectorEnt> Points(Profile const& profile)
{
    std::vector<VectorEnt> points;
    if (profile.Size() == 0)
        return points;
    points.push_back(profile.Entities().front()->StartPt());
    for (auto const& entity : profile.Entities())
        points.push_back(entity->EndPt());
    return points;
}

void ExpectPoints(Profile const& profile, std::vector<VectorEnt> const& expected, char const* what)
{
    auto const actual = Points(profile);
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(::testing::Message() << what << ", point " << i);
        ExpectFeatureNear(actual[i], expected[i], 1e-9);
    }
}
} // namespace

TEST(CornerStart, SquaresRectanglesAndOpenProfiles)
{
    std::vector<VectorEnt> const ccw{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
    std::vector<VectorEnt> const cw{{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}};
    EXPECT_FALSE(CornerStartDetectable::DetectCornerNearStart(*FeaturePolyline(ccw), 3.0))
        << "the closing corner turns the negative way; each side is longer than the reach";
    EXPECT_TRUE(CornerStartDetectable::DetectCornerNearStart(*FeaturePolyline(cw), 3.0));

    // Counterclockwise from (0, 0): the corner (5, 0) lies 5 ahead, (-15, 0) 15 behind.
    auto const rectangle =
        Subdivided({{0, 0, 0}, {5, 0, 0}, {5, 10, 0}, {-15, 10, 0}, {-15, 0, 0}, {0, 0, 0}}, 1.0);
    EXPECT_FALSE(CornerStartDetectable::DetectCornerNearStart(*rectangle, 3.0));
    EXPECT_TRUE(CornerStartDetectable::DetectCornerNearStart(*rectangle, 6.0));

    auto open = FeaturePolyline({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0.01, 0, 0}});
    EXPECT_FALSE(CornerStartDetectable::DetectCornerNearStart(*open, 3.0));
    auto two = FeaturePolyline({{0, 0, 0}, {10, 0, 0}, {0, 0, 0}});
    EXPECT_FALSE(CornerStartDetectable::DetectCornerNearStart(*two, 30.0));
}

TEST(SeamGuides, FlatChainsGiveAVerticalSpine)
{
    std::vector<ProfileList> chains(1);
    chains[0].Add(FeaturePolyline({{0, 0, 0}, {10, 0, 0}}));
    chains[0].Add(FeaturePolyline({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}, {0, 0, 0}})); // closed: none
    chains[0].Add(FeaturePolyline({{3, 3, 2}, {3, 3 + 5e-6, 2}}));                             // too short: none
    SeamGeometry geometry(chains, 0.01);
    ASSERT_EQ(geometry.m_seamGuides.size(), 1u);
    SeamGuide const& guide = geometry.m_seamGuides[0];
    ASSERT_EQ(guide.Spine().Size(), 1);
    ExpectFeatureNear(guide.Spine().StartPt(), {0, 0, -100000});
    ExpectFeatureNear(guide.Spine().EndPt(), {0, 0, 100000});
    ExpectFeatureNear(guide.Vector().StartPt(), {0, 0, -100000});
    ExpectFeatureNear(guide.Vector().EndPt(), {10, 0, -100000});
    EXPECT_EQ(guide.Spine().Entities()[0]->GetLevel(), 1111);
    EXPECT_EQ(guide.Spine().Entities()[0]->GetColor(), 6);

    EXPECT_TRUE(SeamGeometry().m_seamGuides.empty());
    EXPECT_TRUE(SeamGeometry({}, 0.01).m_seamGuides.empty());
}

TEST(SeamGuides, RisingChainsAreASpineAndADirection)
{
    struct Case
    {
        char const* what;
        std::vector<VectorEnt> chain;
        std::vector<VectorEnt> spine; // empty: no guide
        VectorEnt vectorStart, vectorEnd;
    };
    Case const cases[] = {
        {"rising",
         {{0, 0, 0}, {1, 0, 5}, {1, 0, 10}, {4, 4, 10}},
         {{0, 0, 0}, {1, 0, 5}, {1, 0, 10}},
         {0, 0, 0},
         {3, 4, 0}},
        // Descending: the spine is reversed to run upwards and the vector moves to its lowest point.
        {"descending",
         {{0, 0, 10}, {1, 0, 5}, {1, 0, 0}, {4, 4, 0}},
         {{1, 0, 0}, {1, 0, 5}, {0, 0, 10}},
         {1, 0, 0},
         {4, 4, 0}},
        {"single rising line", {{0, 0, 0}, {0, 0, 10}}, {}, {}, {}},
        {"vertical last segment", {{0, 0, 0}, {1, 0, 5}, {1, 0, 10}}, {}, {}, {}},
        {"spine that does not rise", {{0, 0, 0}, {5, 0, 0}, {5, 0, 1e-6}, {6, 0, 3}}, {}, {}, {}},
    };
    for (Case const& c : cases)
    {
        ProfileList chain;
        chain.Add(FeaturePolyline(c.chain));
        SeamGuide const guide(chain, 0.01);
        if (c.spine.empty())
        {
            EXPECT_EQ(guide.Spine().Size(), 0) << c.what;
            EXPECT_EQ(guide.Vector().Length(), 0.0) << c.what;
            continue;
        }
        ExpectPoints(guide.Spine(), c.spine, c.what);
        ExpectFeatureNear(guide.Vector().StartPt(), c.vectorStart);
        ExpectFeatureNear(guide.Vector().EndPt(), c.vectorEnd);
    }

    // Only the part before the first gap is read: here the flat first two lines.
    auto gapped = FeaturePolyline({{0, 0, 0}, {0, 0, 4}, {2, 0, 4}});
    gapped->Add(std::make_shared<LineEnt>(VectorEnt(2, 0.1, 4), VectorEnt(2, 0, 20), 6, 1111));
    ProfileList chain;
    chain.Add(gapped);
    SeamGuide const cut(chain, 0.01);
    ExpectPoints(cut.Spine(), {{0, 0, 0}, {0, 0, 4}}, "cut at the gap");
    ExpectFeatureNear(cut.Vector().EndPt(), {2, 0, 0});

    // The guide owns its spine: changing the chain leaves it alone.
    gapped->Entities()[0]->SetStartPt(VectorEnt(9, 9, 9));
    ExpectFeatureNear(cut.Spine().StartPt(), {0, 0, 0});

    // A list of two chains given straight to a guide gives an empty guide.
    chain.Add(FeaturePolyline({{0, 0, 0}, {10, 0, 0}}));
    EXPECT_EQ(SeamGuide(chain, 0.01).Spine().Size(), 0);
}

TEST(SeamGuides, ArcsBecomeChordsAndCopiesAreIndependent)
{
    auto chain = std::make_shared<Profile>();
    chain->Add(std::make_shared<LineEnt>(VectorEnt(10, 0, 0), VectorEnt(10, 0, 5), 6, 1111));
    // A quarter circle at height 5 about (0, 0, 5), then the horizontal direction.
    ArcEnt arc;
    arc.Set(10.0, VectorEnt(0, 0, 5), 0.0, std::numbers::pi / 2.0);
    auto rising = std::make_shared<LineEnt>(VectorEnt(0, 10, 5), VectorEnt(0, 10, 9), 6, 1111);
    chain->Add(arc);
    chain->Add(rising);
    chain->Add(std::make_shared<LineEnt>(VectorEnt(0, 10, 9), VectorEnt(3, 10, 9), 6, 1111));
    ProfileList list;
    list.Add(chain);
    SeamGeometry const geometry({list}, 0.01);
    ASSERT_EQ(geometry.m_seamGuides.size(), 1u);
    Profile const& spine = geometry.m_seamGuides[0].Spine();
    ASSERT_GT(spine.Size(), 4);
    for (auto const& entity : spine.Entities())
    {
        EXPECT_EQ(entity->Type(), 1);
        EXPECT_EQ(entity->GetLevel(), 1111);
        VectorEnt const mid = (entity->StartPt() + entity->EndPt()) * 0.5;
        if (std::fabs(mid.z - 5.0) < 1e-9)
        {
            EXPECT_LE(10.0 - std::hypot(mid.x, mid.y), 0.01 + 1e-9) << "chords within the tolerance";
        }
    }

    SeamGeometry copy = geometry;
    copy.m_seamGuides[0].SetVector(
        *std::make_shared<LineEnt>(VectorEnt(1, 1, 1), VectorEnt(2, 2, 2), 6, 1111));
    ExpectFeatureNear(geometry.m_seamGuides[0].Vector().StartPt(), {10, 0, 0});
    ExpectFeatureNear(copy.m_seamGuides[0].Vector().StartPt(), {1, 1, 1});
    EXPECT_EQ(copy.m_seamGuides[0].Vector().GetLevel(), geometry.m_seamGuides[0].Vector().GetLevel());
}

TEST(StartStopOverlap, TrimsClosedPassesToTheOverlap)
{
    // A square of side 4 starting halfway along its bottom side.
    std::vector<VectorEnt> const square{{2, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}, {2, 0, 0}};
    struct Case
    {
        char const* what;
        double ratio;
        bool fromEnd;
        double startX, endX;
    };
    Case const cases[] = {
        {"half overlap, both ends", 0.5, false, 2.25, 1.75},
        {"half overlap, from the end", 0.5, true, 2.0, 1.5},
        {"full overlap", 1.0, false, 2.0, 2.0},
        {"negative ratio", -0.2, false, 2.6, 1.4},
    };
    StartStopOverlapAdjustableParams params(true);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProfileList passes;
        passes.Add(FeaturePolyline(square));
        StartStopOverlapAdjustable(params, c.ratio, 1.0).ApplyStartStopOverlapAdjustment(passes, c.fromEnd);
        ExpectFeatureNear(passes[0]->StartPt(), {c.startX, 0, 0});
        ExpectFeatureNear(passes[0]->EndPt(), {c.endX, 0, 0});
    }

    // Already as far apart as wanted, wider apart than a bead, or a single entity: unchanged.
    ProfileList untouched;
    untouched.Add(FeaturePolyline({{2.5, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}, {2, 0, 0}}));
    untouched.Add(FeaturePolyline({{3.5, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}, {2, 0, 0}}));
    untouched.Add(FeaturePolyline({{0, 0, 0}, {4, 0, 0}}));
    StartStopOverlapAdjustable(params, 0.5, 1.0).ApplyStartStopOverlapAdjustment(untouched, false);
    ExpectFeatureNear(untouched[0]->StartPt(), {2.5, 0, 0});
    ExpectFeatureNear(untouched[0]->EndPt(), {2, 0, 0});
    ExpectFeatureNear(untouched[1]->StartPt(), {3.5, 0, 0});
    ExpectFeatureNear(untouched[2]->StartPt(), {0, 0, 0});
    ExpectFeatureNear(untouched[2]->EndPt(), {4, 0, 0});
}

namespace
{
// Open passes along X, one pass spacing (0.5) apart in Y, as offsets of open geometry come out.
std::shared_ptr<Profile> Pass(double y, double x0 = 0.0, double x1 = 10.0)
{
    return FeaturePolyline({{x0, y, 0}, {(x0 + x1) / 2, y, 0}, {x1, y, 0}});
}
} // namespace

TEST(OpenPasses, PairsAreClosedIntoLoops)
{
    OpenPassCloseable closer(1.0, 0.5);
    for (bool opposite : {false, true})
    {
        ProfileList passes;
        passes.Add(Pass(0.0));
        passes.Add(opposite ? Pass(0.5, 10.0, 0.0) : Pass(0.5));
        EXPECT_TRUE(closer.ConnectOverlappingPasses(passes, ProfileList()));
        ASSERT_EQ(passes.Size(), 1);
        ExpectPoints(*passes[0],
                     {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 0.5, 0}, {5, 0.5, 0}, {0, 0.5, 0}, {0, 0, 0}},
                     opposite ? "opposite" : "same way");
        EXPECT_TRUE(passes[0]->IsClosed(1e-5));
    }

    // Four passes: two concentric loops, the outer pair first; the inner two trimmed by a spacing at each
    // end.
    ProfileList four;
    for (double y : {0.0, 0.5, 1.0, 1.5})
        four.Add(Pass(y));
    EXPECT_TRUE(closer.ConnectOverlappingPasses(four, ProfileList()));
    ASSERT_EQ(four.Size(), 2);
    EXPECT_NEAR(four[0]->GetLength(), 2 * 10.0 + 2 * 1.5, 1e-9);
    ExpectFeatureNear(four[1]->StartPt(), {0.5, 0.5, 0});
    EXPECT_NEAR(four[1]->GetLength(), 2 * 9.0 + 2 * 0.5, 1e-9);

    // Three passes: one loop and the middle pass alone, trimmed at both ends.
    ProfileList three;
    for (double y : {0.0, 0.5, 1.0})
        three.Add(Pass(y));
    EXPECT_TRUE(closer.ConnectOverlappingPasses(three, ProfileList()));
    ASSERT_EQ(three.Size(), 2);
    ExpectFeatureNear(three[1]->StartPt(), {0.5, 0.5, 0});
    ExpectFeatureNear(three[1]->EndPt(), {9.5, 0.5, 0});

    // Five short passes whose slightly shorter middle one falls below a bead width once trimmed: it is
    // dropped, and the second and fourth form the inner loop.
    ProfileList five;
    five.Add(Pass(0.0, 0.0, 2.2));
    five.Add(Pass(0.5, 0.0, 2.2));
    five.Add(Pass(1.0, 0.2, 2.0));
    five.Add(Pass(1.5, 0.0, 2.2));
    five.Add(Pass(2.0, 0.0, 2.2));
    EXPECT_TRUE(closer.ConnectOverlappingPasses(five, ProfileList()));
    ASSERT_EQ(five.Size(), 2);
    ExpectFeatureNear(five[1]->StartPt(), {0.5, 0.5, 0});
    EXPECT_NEAR(five[1]->GetLength(), 2 * 1.2 + 2 * 1.0, 1e-9);
    EXPECT_TRUE(five[1]->IsClosed(1e-5));
}

TEST(OpenPasses, ShortPassesAndSharpConnectorsStopThePairing)
{
    OpenPassCloseable closer(1.0, 0.5);
    // The start points zig-zag: the start connectors turn by more than a quarter turn in all, so every pass
    // of the set stays as it is.
    ProfileList zigzag;
    for (int i = 0; i < 5; ++i)
        zigzag.Add(Pass(0.5 * i, i % 2 ? 0.25 : 0.0, 10.0));
    EXPECT_FALSE(closer.ConnectOverlappingPasses(zigzag, ProfileList()));
    ASSERT_EQ(zigzag.Size(), 5);
    for (int i = 0; i < 5; ++i)
    {
        ExpectFeatureNear(zigzag[i]->StartPt(), {i % 2 ? 0.25 : 0.0, 0.5 * i, 0});
        ExpectFeatureNear(zigzag[i]->EndPt(), {10, 0.5 * i, 0});
    }

    // A pass shorter than the bead width never pairs.
    ProfileList shortPair;
    shortPair.Add(Pass(0.0, 0.0, 0.8));
    shortPair.Add(Pass(0.5, 0.0, 0.8));
    EXPECT_FALSE(closer.ConnectOverlappingPasses(shortPair, ProfileList()));
    EXPECT_EQ(shortPair.Size(), 2);

    // Closed passes only: unchanged.
    ProfileList closed;
    closed.Add(FeaturePolyline({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 0, 0}}));
    EXPECT_FALSE(closer.ConnectOverlappingPasses(closed, ProfileList()));
    EXPECT_EQ(closed[0]->Size(), 3);
}

TEST(OpenPasses, SinglePassesChainEndToEndAndNearlyClosedOnesClose)
{
    OpenPassCloseable closer(1.0, 0.5);
    // The second pass starts within the tolerance of the first one's end, its own end far away.
    ProfileList chained;
    chained.Add(FeaturePolyline({{0, 0, 0}, {10, 0, 0}}));
    chained.Add(FeaturePolyline({{10.3, 0, 0}, {10.3, 10, 0}}));
    EXPECT_TRUE(closer.ConnectOverlappingPasses(chained, ProfileList()));
    ASSERT_EQ(chained.Size(), 1);
    ExpectPoints(*chained[0], {{0, 0, 0}, {10, 0, 0}, {10.3, 0, 0}, {10.3, 10, 0}}, "chained");

    // Matched at the pass's end: the pass is reversed before it is appended.
    ProfileList reversed;
    reversed.Add(FeaturePolyline({{0, 0, 0}, {10, 0, 0}}));
    reversed.Add(FeaturePolyline({{10, 10, 0}, {10, 0.2, 0}}));
    EXPECT_TRUE(closer.ConnectOverlappingPasses(reversed, ProfileList()));
    ExpectPoints(*reversed[0], {{0, 0, 0}, {10, 0, 0}, {10, 0.2, 0}, {10, 10, 0}}, "reversed pass");

    // Both ends of the pass near the chain's end: no join.
    ProfileList both;
    both.Add(FeaturePolyline({{0, 0, 0}, {10, 0, 0}}));
    both.Add(FeaturePolyline({{10.2, 0, 0}, {10.2, 0.3, 0}, {10, 0.3, 0}}));
    EXPECT_FALSE(closer.ConnectOverlappingPasses(both, ProfileList()));

    // An exclusion boundary around the connector refuses the join.
    ProfileList excluded;
    excluded.Add(FeaturePolyline({{0, 0, 0}, {10, 0, 0}}));
    excluded.Add(FeaturePolyline({{10.3, 0, 0}, {10.3, 10, 0}}));
    ProfileList keepOut;
    keepOut.Add(FeaturePolyline({{9.9, -1, 0}, {10.4, -1, 0}, {10.4, 1, 0}, {9.9, 1, 0}, {9.9, -1, 0}}));
    EXPECT_FALSE(closer.ConnectOverlappingPasses(excluded, keepOut));
    EXPECT_EQ(excluded.Size(), 2);

    // Ends half a bead apart are closed; ends 1e-6 apart are left.
    ProfileList nearly;
    nearly.Add(FeaturePolyline({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0.5, 0}}));
    nearly.Add(FeaturePolyline({{20, 0, 0}, {24, 0, 0}, {24, 4, 0}, {20, 4, 0}, {20, 1e-6, 0}}));
    closer.ConnectOverlappingPasses(nearly, ProfileList());
    ExpectFeatureNear(nearly[0]->EndPt(), {0, 0, 0});
    EXPECT_EQ(nearly[0]->Size(), 5);
    EXPECT_EQ(nearly[1]->Size(), 4);
}
