#include "MCTivu/TivuConversions.h"
#include "MCTivu/tests/MCTivuTestSupport.h"
#include "Tivu/EllipseEnt.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Planes.h"

namespace
{
using TivuConversionsTest = HostTest;
} // namespace

TEST_F(TivuConversionsTest, EntitiesAreStoredInTheViewWithTheirColourAndLevel)
{
    // In the front view: lines go to world coordinates, arcs keep their centre in the view.
    auto line = std::make_shared<LineEnt>(VectorEnt(0, 0, 1), VectorEnt(2, 3, 1), 6, 1111);
    ent record;
    ASSERT_TRUE(ProfEntToMcEnt(line, 2, 12, 7, record));
    EXPECT_EQ(record.kind, EntKind::Line);
    EXPECT_EQ(record.color, 12);
    EXPECT_EQ(record.level, 7);
    ExpectNear(record.u.li.e2, P3D{2, -1, 3});

    auto arc = std::make_shared<ArcEnt>(2.0, VectorEnt(1, 1, 1), kPi / 2, -kPi);
    ASSERT_TRUE(ProfEntToMcEnt(arc, 2, 12, 7, record));
    EXPECT_EQ(record.u.ar.view, 2);
    ExpectNear(record.u.ar.c, P3D{1, 1, 1});
    EXPECT_DOUBLE_EQ(record.u.ar.sw, -kPi);

    // An ellipse goes the same whatever the view.
    auto ellipse = std::make_shared<EllipseEnt>();
    ellipse->SetCenter(VectorEnt(1, 2, 0));
    ellipse->SetMajorRadius(3.0);
    ellipse->SetMinorRadius(1.0);
    ellipse->SetSweepAngle(2 * kPi);
    ent inTop, inFront;
    ASSERT_TRUE(ProfEntToMcEnt(ellipse, 1, 3, 4, inTop));
    ASSERT_TRUE(ProfEntToMcEnt(ellipse, 2, 3, 4, inFront));
    P3D s1, e1, s2, e2;
    ASSERT_TRUE(curve_endpoints(inTop, s1, e1));
    ASSERT_TRUE(curve_endpoints(inFront, s2, e2));
    ExpectNear(s1, P3D{4, 2, 0});
    ExpectNear(s2, s1);
    EXPECT_DOUBLE_EQ(length_ent(inTop), length_ent(inFront));

    EXPECT_FALSE(ProfEntToMcEnt(nullptr, 1, 3, 4, record));
}

TEST_F(TivuConversionsTest, ProfilesGiveOneRecordAnEntity)
{
    std::vector<ent> records;
    EXPECT_TRUE(ProfileToMCEnts(std::make_shared<Profile>(), 1, 10, 1, records));
    EXPECT_TRUE(records.empty());

    // A degenerate line is no entity: the profile's threshold of 0 took it, the host refuses it.
    auto degenerate = std::make_shared<Profile>();
    degenerate->Add(std::make_shared<LineEnt>(VectorEnt(1, 1, 0), VectorEnt(1, 1, 0), 6, 1111));
    EXPECT_FALSE(ProfileToMCEnts(degenerate, 1, 10, 1, records));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, 0);
    EXPECT_EQ(records[0].kind, 0u);

    std::vector<int32_t> ids;
    EXPECT_TRUE(ProfileToMCEnts(Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), 1, 10, 1, ids));
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2}));
}

TEST_F(TivuConversionsTest, ProfilesBecomeChainsThatFollowTheirEntities)
{
    // A closed square: every side joins the chain's end, and the chain closes.
    CHAIN* chain = ProfileToChain(Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}), 1, 10, 1);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(MemberIds(chain), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_FALSE(chain->open);
    EXPECT_TRUE(chain->closed);
    ASSERT_FALSE(hostsdk::ChainAllocations().empty());
    EXPECT_EQ(hostsdk::ChainAllocations().back().function, "ProfileToChain");
    EXPECT_EQ(hostsdk::ChainAllocations().back().line, 188);
    free_chain(&chain);

    // A side that runs backwards breaks the profile's continuity, so no chain is made.
    auto reversed = Polyline({{0, 0, 0}, {1, 0, 0}});
    reversed->Add(std::make_shared<LineEnt>(VectorEnt(1, 1, 0), VectorEnt(1, 0, 0), 6, 1111));
    EXPECT_EQ(ProfileToChain(reversed, 1, 10, 1), nullptr);

    // A full circle alone is an open chain record.
    auto circle = std::make_shared<Profile>();
    circle->Add(std::make_shared<ArcEnt>(1.0, VectorEnt(), 0.0, 2 * kPi));
    chain = ProfileToChain(circle, 1, 10, 1);
    ASSERT_NE(chain, nullptr);
    EXPECT_TRUE(chain->open);
    free_chain(&chain);

    // Off the front view's origin the entities join where they lie in the world: compared with the profile's
    // own coordinates the chain would keep only its first line.
    chain = ProfileToChain(Polyline({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}), 2, 10, 1);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(MemberIds(chain).size(), 2u);
    P3D end;
    chain_endpoint(chain, 1, end);
    ExpectNear(end, P3D{1, -1, 1});
    free_chain(&chain);

    // A gap of 2e-5 makes no chain, but its entities stay stored.
    int const stored = static_cast<int>(hostsdk::LiveEntities().size());
    auto gapped = Polyline({{0, 0, 0}, {1, 0, 0}});
    gapped->Add(std::make_shared<LineEnt>(VectorEnt(1, 2e-5, 0), VectorEnt(1, 1, 0), 6, 1111));
    EXPECT_EQ(ProfileToChain(gapped, 1, 10, 1), nullptr);
    EXPECT_EQ(static_cast<int>(hostsdk::LiveEntities().size()), stored + 2);
    EXPECT_EQ(ProfileToChain(gapped, 99, 10, 1), nullptr);
    EXPECT_EQ(hostsdk::LiveChainCount(), 0);
}

TEST_F(TivuConversionsTest, PointsBecomePointEntitiesAndChains)
{
    PointList points;
    points.Add(VectorEnt(1, 0, 0));
    points.Add(VectorEnt(2, 0, 0));
    std::vector<ent> records;
    EXPECT_TRUE(PointsToMCEnts(points, 2, 10, 1, records));
    ASSERT_EQ(records.size(), 2u);
    ExpectNear(records[1].u.pt, P3D{2, 0, 0});

    CHAIN* chain = PointsToChain(points, 0, 10, 1);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(MemberIds(chain), (std::vector<int32_t>{3, 4}));
    free_chain(&chain);
    EXPECT_EQ(PointsToChain(PointList(), 1, 10, 1), nullptr);
    EXPECT_EQ(PointsToChain(points, 99, 10, 1), nullptr);
    hostsdk::RefuseStoreEnt(true);
    EXPECT_FALSE(PointsToMCEnts(points, 1, 10, 1, records));
    EXPECT_TRUE(records.empty());
}

TEST_F(TivuConversionsTest, ContourRecordsFollowTheLeadingRecords)
{
    auto profile = Polyline({{0, 0, 0}, {2, 0, 0}});
    auto arc = std::make_shared<ArcEnt>(1.0, VectorEnt(2, -1, 0), kPi / 2, -kPi / 2);
    profile->Add(arc);
    long count = -1;
    ctour_rec* records = ProfileTo_ctour_recs(profile, 2, count);
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(count, 3);
    for (int i : {0, 1, 5})
    {
        EXPECT_EQ(records[i].type, 0) << i;
        EXPECT_EQ(records[i].x, 0.0) << i;
    }
    EXPECT_EQ(records[2].type, 'L');
    EXPECT_EQ(records[3].type, 'L');
    EXPECT_EQ(records[3].x, 2.0);
    EXPECT_EQ(records[4].type, 'A');
    EXPECT_NEAR(records[4].x, 3.0, 1e-12);
    EXPECT_NEAR(records[4].y, -1.0, 1e-12);
    EXPECT_EQ(records[4].cx, 2.0);
    EXPECT_EQ(records[4].cy, -1.0);
    EXPECT_TRUE(records[4].cw);
    delete[] records;
    EXPECT_EQ(ProfileTo_ctour_recs(std::make_shared<Profile>(), 0, count), nullptr);
    EXPECT_EQ(count, 0);
}
