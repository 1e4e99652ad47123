#include "Baskel/QUORCore/Engines/QUORSeamGeometry.h"
#include "Baskel/QUORCore/Features/QUORSeamGuidable.h"
#include "Baskel/QUORCore/Params/QUORSeamGuidableParams.h"
#include "Baskel/Strategies/TpLineEntity.h"

#include "Baskel/tests/StrategyTestSupport.h"

#include <gtest/gtest.h>

using strategytest::Polyline;

namespace
{
// Seam geometry whose guides a test sets directly.
class OpenSeamGeometry : public QUORSeamGeometry
{
public:
    using QUORSeamGeometry::ModifySeamGuidesForProcess;
    using QUORSeamGeometry::QUORSeamGeometry;

    void Guide(Profile spine, LineEnt vector)
    {
        SeamGuide guide;
        guide.SetSpine(spine);
        guide.SetVector(vector);
        m_seamGuides.push_back(guide);
    }
};

class OpenSeamGuidable : public QUORSeamGuidable
{
public:
    using QUORSeamGuidable::AlignToolpathsToSeamGuides;
    using QUORSeamGuidable::QUORSeamGuidable;
};

Profile Spine(std::initializer_list<VectorEnt> points)
{
    return Polyline(points);
}

LineEnt Vector(VectorEnt const& a, VectorEnt const& b)
{
    return LineEnt(a, b, 6, 1111);
}

// Lines of a toolpath through the points, closed, all with the pass number.
std::shared_ptr<Profile> Pass(std::vector<VectorEnt> points, int64_t passNumber = 1)
{
    points.push_back(points.front());
    auto profile = std::make_shared<Profile>();
    for (std::size_t i = 1; i < points.size(); ++i)
        profile->Add(std::make_shared<TpLineEntity>(points[i - 1], points[i], 6, 1111, passNumber));
    return profile;
}

// The square from (x0, y0) to (x1, y1) at z, counter-clockwise, starting at the middle of its bottom side.
std::shared_ptr<Profile> MidSquare(double x0, double y0, double x1, double y1, double z)
{
    double const xm = 0.5 * (x0 + x1);
    return Pass({{xm, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {x0, y0, z}});
}

void ExpectGuideNear(VectorEnt const& a, VectorEnt const& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-7);
    EXPECT_NEAR(a.y, b.y, 1e-7);
    EXPECT_NEAR(a.z, b.z, 1e-7);
}

bool AllToolpathLines(Profile const& profile, int64_t passNumber)
{
    for (auto const& ent : profile.Entities())
    {
        auto const* line = dynamic_cast<TpLineEntity const*>(ent.get());
        if (!line || line->PassNumber() != passNumber)
            return false;
    }
    return true;
}
} // namespace

TEST(QUORSeamGeometry, SpinesReachTheRaftAndTopLayers)
{
    struct Case
    {
        char const* name;
        std::vector<VectorEnt> spine;
        double bottom;
        double firstZ;
        double lastZ;
        int64_t entities;
    };
    // h = 5, 2 raft layers, 3 top layers, part from 0 to 100.
    std::vector<Case> const cases{
        {"rising", {{0, 0, 0}, {0, 0, 100}}, 0.0, -11.0, 122.0, 3},
        {"bottom too far for a raft", {{0, 0, 0}, {0, 0, 100}}, 3.0, 0.0, 122.0, 2},
        // The raft line goes on the end, the top line in front.
        {"descending", {{0, 0, 100}, {0, 0, 0}}, 0.0, 122.0, -11.0, 3},
        // Ends within 0.55 h of the part: the extension still ends 1.1 n h below the bottom.
        {"near the bottom", {{0, 0, 2}, {0, 0, 100}}, 0.0, -11.0, 122.0, 3},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Profile spine;
        spine.Add(std::make_shared<LineEnt>(c.spine[0], c.spine[1], 6, 1111));
        OpenSeamGeometry seams({}, 0.01, 2, 3, 5.0, c.bottom, 100.0);
        seams.Guide(spine, Vector({0, 0, 50}, {10, 0, 50}));
        seams.ModifySeamGuidesForProcess();
        Profile const& result = seams.m_seamGuides[0].Spine();
        ASSERT_EQ(result.Size(), c.entities);
        EXPECT_NEAR(result.StartPt().z, c.firstZ, 1e-9);
        EXPECT_NEAR(result.EndPt().z, c.lastZ, 1e-9);
        // The vector is anchored at the new start of the spine and keeps its direction and length.
        ExpectGuideNear(seams.m_seamGuides[0].Vector().StartPt(), result.StartPt());
        ExpectGuideNear(seams.m_seamGuides[0].Vector().EndPt(), result.StartPt() + VectorEnt(10, 0, 0));
        for (auto const& ent : result.Entities())
        {
            if (ent->Length() > 100.0 - 1e-9 && ent->Length() < 100.0 + 1e-9)
                continue;
            EXPECT_EQ(ent->GetLevel(), 1111);
            EXPECT_EQ(ent->GetColor(), 6);
        }
    }
}

TEST(QUORSeamGeometry, VectorsAreAnchoredEvenWithoutExtraLayersButShortOnesStay)
{
    OpenSeamGeometry seams;
    seams.Guide(Spine({{0, 0, 0}, {0, 0, 50}}), Vector({10, 0, 0}, {20, 0, 0}));
    seams.Guide(Spine({{0, 0, 0}, {0, 0, 50}}), Vector({10, 0, 0}, {10 + 1e-6, 0, 0}));
    seams.ModifySeamGuidesForProcess();
    ExpectGuideNear(seams.m_seamGuides[0].Vector().StartPt(), {0, 0, 0});
    ExpectGuideNear(seams.m_seamGuides[0].Vector().EndPt(), {10, 0, 0});
    ExpectGuideNear(seams.m_seamGuides[1].Vector().StartPt(), {10, 0, 0});
}

TEST(QUORSeamGeometry, BuiltFromStartLineChains)
{
    // A rising chain: spine up the first line, vector along the last.
    ProfileList chain;
    chain.Add(Polyline({{0, 0, 0}, {0, 0, 100}, {10, 0, 100}}));
    QUORSeamGeometry const seams({chain}, 0.01, 2, 0, 5.0, 0.0, 100.0);
    ASSERT_EQ(seams.m_seamGuides.size(), 1u);
    EXPECT_NEAR(seams.m_seamGuides[0].Spine().StartPt().z, -11.0, 1e-9);
    EXPECT_NEAR(seams.m_seamGuides[0].Spine().EndPt().z, 100.0, 1e-9);
    EXPECT_NEAR(seams.m_seamGuides[0].Vector().StartPt().z, -11.0, 1e-9);
    QUORSeamGeometry const copy(seams);
    EXPECT_EQ(copy.RaftLayers(), 2);
    EXPECT_EQ(copy.m_seamGuides.size(), 1u);
}

TEST(QUORSeamGuidable, LeaderFromTheGuideMovesTheStart)
{
    struct Case
    {
        char const* name;
        bool infinite;
        double limit;
        double spineTop;
        VectorEnt start;
    };
    std::vector<Case> const cases{
        {"seek limit reaches", false, 50.0, 20.0, {100, 0, 10}},
        {"seek limit short", false, 30.0, 20.0, {-100, -100, 10}},
        {"infinite seek", true, 1.0, 20.0, {100, 0, 10}},
        {"spine ends below the pass", true, 1.0, 9.99, {-100, -100, 10}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        QUORSeamGuidableParams params;
        params.SetDoInfiniteLeaderSeek(c.infinite);
        params.SetLeaderSeekLimit(c.limit);
        OpenSeamGeometry seams;
        seams.Guide(Spine({{50, 0, 0}, {50, 0, c.spineTop}}), Vector({50, 0, 0}, {60, 0, 0}));
        OpenSeamGuidable guidable(params);
        QUORSeamGuidable::Group group{
            Pass({{-100, -100, 10}, {100, -100, 10}, {100, 100, 10}, {-100, 100, 10}}, 7)};
        guidable.AlignToolpathsToSeamGuides(group, seams);
        ExpectGuideNear(group[0]->StartPt(), c.start);
        ExpectGuideNear(group[0]->EndPt(), c.start);
        EXPECT_TRUE(AllToolpathLines(*group[0], 7));
    }
}

TEST(QUORSeamGuidable, LeaderFollowsTheSpineAndTheNearestMeetingWins)
{
    QUORSeamGuidableParams params;
    OpenSeamGeometry seams;
    // The spine leans: at z = 10 it stands at x = -50, so the leader starts at (-40, 0) running +x and meets
    // the square first at x = 100 ... but a second guide whose leader starts at (90, 0) meets it nearer.
    seams.Guide(Spine({{-100, 0, 0}, {0, 0, 20}}), Vector({-100, 0, 0}, {-90, 0, 0}));
    seams.Guide(Spine({{80, 50, 0}, {80, 50, 20}}), Vector({80, 50, 0}, {90, 50, 0}));
    OpenSeamGuidable guidable(params);
    QUORSeamGuidable::Group group{Pass({{-100, -100, 10}, {100, -100, 10}, {100, 100, 10}, {-100, 100, 10}})};
    guidable.AlignToolpathsToSeamGuides(group, seams);
    ExpectGuideNear(group[0]->StartPt(), {100, 50, 10});
}

TEST(QUORSeamGuidable, RestoreMakesSplitLinesToolpathLinesAgain)
{
    Profile profile;
    profile.Add(std::make_shared<LineEnt>(VectorEnt(0, 0, 0), VectorEnt(5, 0, 0), 6, 1111));
    profile.Add(std::make_shared<TpLineEntity>(VectorEnt(5, 0, 0), VectorEnt(10, 0, 0), 3, 42, 4));
    profile.Add(std::make_shared<LineEnt>(VectorEnt(10, 0, 0), VectorEnt(0, 0, 0), 6, 1111));
    QUORSeamGuidable::RestoreTpLineEntities(profile);
    ASSERT_TRUE(AllToolpathLines(profile, 4));
    EXPECT_EQ(profile.Entities()[0]->GetLevel(), 42);
    EXPECT_EQ(profile.Entities()[2]->GetColor(), 3);
    ExpectGuideNear(profile.Entities()[2]->StartPt(), {10, 0, 0});
    ExpectGuideNear(profile.Entities()[2]->EndPt(), {0, 0, 0});

    Profile plain = Polyline({{0, 0, 0}, {1, 0, 0}});
    QUORSeamGuidable::RestoreTpLineEntities(plain);
    EXPECT_EQ(dynamic_cast<TpLineEntity const*>(plain.Entities()[0].get()), nullptr);
}

TEST(QUORSeamGuidable, NestedPassesAreStaggeredInTurn)
{
    // Bead width 2: passes 3 bead widths apart chain up; 5 apart break the chain. Offset 5; every square
    // starts at the middle of its bottom side and runs counter-clockwise, so +offset (clockwise) moves the
    // start back to smaller x.
    struct Case
    {
        char const* name;
        double innermost;
        // Start x of the outer, middle and inner pass in layers 0 and 1.
        std::vector<double> layer0;
        std::vector<double> layer1;
    };
    std::vector<Case> const cases{
        {"one chain", 12.0, {45, 55, 45}, {55, 45, 55}},
        // The innermost pass is 10 from the middle one: a chain of its own, starting with the next sign.
        {"chain broken", 16.0, {45, 55, 55}, {55, 45, 45}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        QUORSeamGuidableParams params;
        params.SetSeamAvoidanceOffset(5.0);
        QUORSeamGuidable guidable(params);
        QUORSeamGuidable::Layers layers(2);
        for (int l = 0; l < 2; ++l)
        {
            double const z = l;
            // Inner passes first: the chains are found by nesting, not by list order.
            layers[l].push_back({MidSquare(c.innermost, c.innermost, 100 - c.innermost, 100 - c.innermost, z),
                                 MidSquare(0, 0, 100, 100, z), MidSquare(6, 6, 94, 94, z)});
        }
        guidable.ApplySeamAvoidance(layers, OpenSeamGeometry(), 2.0);
        for (int l = 0; l < 2; ++l)
        {
            auto const& g = layers[l][0];
            std::vector<double> const& x = l == 0 ? c.layer0 : c.layer1;
            EXPECT_NEAR(g[1]->StartPt().x, x[0], 1e-7) << "layer " << l;
            EXPECT_NEAR(g[2]->StartPt().x, x[1], 1e-7) << "layer " << l;
            EXPECT_NEAR(g[0]->StartPt().x, x[2], 1e-7) << "layer " << l;
            for (auto const& p : g)
                EXPECT_TRUE(AllToolpathLines(*p, 1));
        }
    }
}

TEST(QUORSeamGuidable, ZeroOffsetKeepsTheAlignedStarts)
{
    QUORSeamGuidableParams params;
    params.SetSeamAvoidanceOffset(0.0);
    OpenSeamGeometry seams;
    seams.Guide(Spine({{50, 0, 0}, {50, 0, 20}}), Vector({50, 0, 0}, {60, 0, 0}));
    QUORSeamGuidable guidable(params);
    QUORSeamGuidable::Layers layers(1);
    layers[0].push_back({Pass({{-100, -100, 10}, {100, -100, 10}, {100, 100, 10}, {-100, 100, 10}})});
    layers[0].push_back({});
    guidable.ApplySeamAvoidance(layers, seams, 2.0);
    ExpectGuideNear(layers[0][0][0]->StartPt(), {100, 0, 10});
}

TEST(QUORSeamGuidable, EveryLayerOfManyFollowsTheGuideAndAlternatesByItsPlace)
{
    // The layers run on every processor and share the guide: each still finds the guide's meeting with its
    // square (x = 100, y = 0) and moves its start by the offset, one way on even layers, the other on odd.
    QUORSeamGuidableParams params;
    params.SetSeamAvoidanceOffset(5.0);
    OpenSeamGeometry seams;
    seams.Guide(Spine({{50, 0, 0}, {50, 0, 40}}), Vector({50, 0, 0}, {60, 0, 0}));
    QUORSeamGuidable guidable(params);
    constexpr std::size_t count = 64;
    QUORSeamGuidable::Layers layers(count);
    for (std::size_t l = 0; l < count; ++l)
    {
        double const z = 0.5 * static_cast<double>(l);
        layers[l].push_back({Pass({{-100, -100, z}, {100, -100, z}, {100, 100, z}, {-100, 100, z}})});
    }
    guidable.ApplySeamAvoidance(layers, seams, 2.0);
    for (std::size_t l = 0; l < count; ++l)
    {
        SCOPED_TRACE(l);
        double const z = 0.5 * static_cast<double>(l);
        ExpectGuideNear(layers[l][0][0]->StartPt(), {100, l % 2 == 0 ? -5.0 : 5.0, z});
        EXPECT_TRUE(AllToolpathLines(*layers[l][0][0], 1));
    }
}
