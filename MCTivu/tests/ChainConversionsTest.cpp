/*
 * Checks turning host chains into profiles, profile lists and point lists, and trimming profiles
 * to points. Each test stores entities in the test host, links them with ChainOf and hands the
 * chain to a ChainHolder, which frees it when its scope ends. The conversions take two routes:
 * planar chains go through the host's contour records, whose recorded calls are inspected, while
 * three-dimensional chains are sampled member by member. Expected values follow from the small
 * shapes built in each test.
 */
#include "MCTivu/ChainConversions.h"
#include "MCTivu/tests/MCTivuTestSupport.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"

#include <utility>

namespace
{
// A chain of stored entities, each appended joining by its start (0) or end (1).
CHAIN* ChainOf(std::vector<std::pair<int32_t, int16_t>> const& members)
{
    CHAIN* chain = nullptr;
    EXPECT_EQ(RecordBoundaries_Add_Chain("ChainConversionsTest", "ChainOf", 1, true, &chain), 0);
    // Carried from one call to the next, so each member is added after the one before it.
    CHAIN_ENT* member = nullptr;
    for (auto const& [id, byEnd] : members)
        EXPECT_EQ(add_curve_to_chain(hostsdk::FindEntity(id)->e, byEnd, true, 4, chain, &member, -1), 0);
    return chain;
}

// The chain is released at the end of the test.
struct ChainHolder
{
    // One holder to a chain: a copy would free the same chain a second time. LineAndArc returns a
    // temporary, which is built directly in the caller's variable.
    CHAIN* chain;
    ~ChainHolder() { free_chains(&chain); }
};

// The start of every entity and the end of the last, so n entities give n + 1 points and an empty
// profile gives none.
std::vector<VectorEnt> Vertices(Profile const& profile)
{
    std::vector<VectorEnt> points;
    for (auto const& e : profile.Entities())
        points.push_back(e->StartPt());
    if (profile.Size() > 0)
        points.push_back(profile.Entities().back()->EndPt());
    return points;
}

class ChainConversionsTest : public HostTest
{
protected:
    // A line then a clockwise half circle in the top view at height 2.
    ChainHolder LineAndArc()
    {
        int32_t const line = hostsdk::AddLine(P3D{0, 0, 2}, P3D{4, 0, 2});
        // The arc starts at 90 degrees about (4, -2), which is the line's end (4, 0), and runs
        // half a turn clockwise to (4, -4).
        int32_t const arc = hostsdk::AddArc(P3D{4, -2, 2}, 2.0, kPi / 2, -kPi);
        return ChainHolder{ChainOf({{line, 0}, {arc, 0}})};
    }
};
} // namespace

TEST_F(ChainConversionsTest, PlanarChainsComeThroughTheHostsContourRecords)
{
    ChainHolder const held = LineAndArc();
    // Plane 1 is the top view. The negative tolerance asks for the default of the current unit.
    std::shared_ptr<Profile> const profile = ChainToProfile(held.chain, 1, -1.0);
    ASSERT_TRUE(profile);
    ASSERT_EQ(profile->Size(), 2);
    EXPECT_EQ(profile->Entities()[0]->Type(), EntType::Line);
    auto const& arc = static_cast<ArcEnt const&>(*profile->Entities()[1]);
    EXPECT_NEAR(arc.SweepAngle(), -kPi, 1e-12);
    ExpectNear(arc.EndPt(), VectorEnt(4, -4, 2));
    EXPECT_EQ(arc.GetLevel(), main_level);
    EXPECT_EQ(profile->Tolerance(), 0.0);

    // The host was offered all records but 20, and the unit tolerance for -1.
    std::vector<hostsdk::HostCall> calls = hostsdk::HostCalls(L"chain_to_ctour_array");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].values[1], 10000 - 20);
    EXPECT_EQ(calls[0].values[3], 0.025);
    // In inches the default tolerance is 0.001 instead of 0.025, and 0.0 asks for it just as -1
    // does.
    hostsdk::SetMetric(false);
    ASSERT_TRUE(ChainToProfile(held.chain, 1, 0.0));
    EXPECT_EQ(hostsdk::HostCalls(L"chain_to_ctour_array").back().values[3], 0.001);

    hostsdk::SetNcBufferRecords(119);
    // Of 119 records 99 remain after the 20 held back, which is too few; 120 leave exactly the 100
    // that are enough.
    EXPECT_FALSE(ChainToProfile(held.chain, 1, 0.1));
    hostsdk::SetNcBufferRecords(120);
    ASSERT_TRUE(ChainToProfile(held.chain, 1, 0.1));
    EXPECT_EQ(hostsdk::HostCalls(L"chain_to_ctour_array").back().values[1], 100);

    EXPECT_FALSE(ChainToProfile(nullptr, 1, 0.1));
    // The host holds no plane 99.
    EXPECT_FALSE(ChainToProfile(held.chain, 99, 0.1));
    // Not planar in the front view.
    EXPECT_FALSE(ChainToProfile(held.chain, 2, 0.1));
}

TEST_F(ChainConversionsTest, ContourRecordsBecomeLinesAndArcsAndFullCirclesTwoHalves)
{
    // Record 0 is the leading one to be passed over, and record 1 gives the start point. The arc
    // record ends where it starts, at (3, 0) about (2, 0), which makes it a full circle. The
    // record of type X adds no entity.
    ctour_rec const records[] = {
        {},
        {1, 0, 0, 0, false, 'L'},
        {3, 0, 0, 0, false, 'L'},
        {3, 0, 2, 0, true, 'A'},
        {3, 0, 0, 0, false, 'L'},
        {9, 9, 0, 0, false, 'X'},
    };
    std::shared_ptr<Profile> const profile = ProfileFrom_ctour_recs(records, 5.0, 1, 3, 4, 5);
    ASSERT_TRUE(profile);
    ASSERT_EQ(profile->Size(), 4);
    EXPECT_EQ(profile->Entities()[0]->GetColor(), 3);
    EXPECT_EQ(profile->Entities()[0]->GetLevel(), 4);
    for (int i : {1, 2})
    {
        // Both halves keep the clockwise sense of the record. The first ends opposite the start,
        // at (1, 0), and the second comes back to (3, 0); the height 5 is the one passed in.
        auto const& half = static_cast<ArcEnt const&>(*profile->Entities()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(half.SweepAngle(), -kPi) << i;
        EXPECT_EQ(half.Center().z, 5.0);
    }
    ExpectNear(profile->Entities()[1]->EndPt(), VectorEnt(1, 0, 5));
    ExpectNear(profile->Entities()[2]->EndPt(), VectorEnt(3, 0, 5));
    // Two records at the same point make a line of length zero: the threshold of 0 refuses nothing.
    EXPECT_EQ(profile->Entities()[3]->Length(), 0.0);

    // These give a null pointer, not an empty profile.
    EXPECT_FALSE(ProfileFrom_ctour_recs(records, 0.0, 1, 3, 4, 1));
    EXPECT_FALSE(ProfileFrom_ctour_recs(nullptr, 0.0, 1, 3, 4, 5));
    EXPECT_FALSE(ProfileFrom_ctour_recs(records, 0.0, 4, 3, 4, 2));
}

TEST_F(ChainConversionsTest, ChainMembersAreSampledInTheirSense)
{
    int32_t const arc = hostsdk::AddArc(P3D{0, 0, 0}, 1.0, 0.0, kPi / 2);
    // Stored towards the arc's end at (0, 1) and joined by its own end, so the chain runs through
    // it backwards, from (0, 1) to (-3, 1).
    int32_t const line = hostsdk::AddLine(P3D{-3, 1, 0}, P3D{0, 1, 0});
    ChainHolder const held{ChainOf({{arc, 0}, {line, 1}})};
    Profile profile;
    // Takes the first member, not the chain, and fills the caller's profile.
    ConvertChainToProfile(held.chain->first, 0.01, 25.0, profile);
    // The number of lines standing for the arc depends on the tolerance, so only the last one, the
    // straight member, is checked exactly.
    ASSERT_GE(profile.Size(), 2);
    auto const& last = *profile.Entities().back();
    ExpectNear(last.StartPt(), VectorEnt(0, 1, 0));
    ExpectNear(last.EndPt(), VectorEnt(-3, 1, 0));
    // Level and colour are set by the conversion; the test gives the stored entities neither.
    EXPECT_EQ(last.GetLevel(), 1111);
    EXPECT_EQ(last.GetColor(), 6);

    // With a chord tolerance of 0 an arc's linearisation gives no points, so it adds no line; the next line is
    // joined to the end of the one before.
    hostsdk::ResetHost();
    int32_t const first = hostsdk::AddLine(P3D{0, 0, 0}, P3D{1, 0, 0});
    int32_t const bend = hostsdk::AddArc(P3D{1, 1, 0}, 1.0, -kPi / 2, kPi / 2);
    int32_t const after = hostsdk::AddLine(P3D{2, 1, 0}, P3D{3, 1, 0});
    ChainHolder const bent{ChainOf({{first, 0}, {bend, 0}, {after, 0}})};
    std::shared_ptr<Profile> const sampled = ChainTo3DProfile(bent.chain, 0.0, 25.0, -1);
    ASSERT_TRUE(sampled);
    ASSERT_EQ(sampled->Size(), 2);
    // The line was stored from (2, 1) but now starts at (1, 0), where the first line ended.
    ExpectNear(sampled->Entities()[1]->StartPt(), VectorEnt(1, 0, 0));
    ExpectNear(sampled->EndPt(), VectorEnt(3, 1, 0));
}

TEST_F(ChainConversionsTest, ProfilesAreTrimmedToPointsOnTheirSpans)
{
    auto profile = Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
    // So close to the start the trim changes nothing: all five lines stay and the start remains
    // exactly at 0.
    TrimProfileToStartPoint(*profile, VectorEnt(1e-5, 0, 0), 0.01);
    EXPECT_EQ(profile->Size(), 5);
    ExpectNear(profile->StartPt(), VectorEnt(0, 0, 0));
    // The point lies 0.001 beside the third line, within the tolerance of 0.01. The two lines
    // before it go, and the third starts at the point itself, not at its foot on the line.
    TrimProfileToStartPoint(*profile, VectorEnt(2.5, 0.001, 0), 0.01);
    ASSERT_EQ(profile->Size(), 3);
    ExpectNear(profile->StartPt(), VectorEnt(2.5, 0.001, 0));
    // The line from 4 to 5 goes and the one from 3 to 4 is cut at 3.25, which leaves 2.5 to 3 and
    // 3 to 3.25.
    TrimProfileToEndPoint(*profile, VectorEnt(3.25, 0, 0), 0.01);
    ASSERT_EQ(profile->Size(), 2);
    ExpectNear(profile->EndPt(), VectorEnt(3.25, 0, 0));
    // A point on no span leaves the profile as it is.
    TrimProfileToEndPoint(*profile, VectorEnt(3, 1, 0), 0.01);
    EXPECT_EQ(profile->Size(), 2);
}

TEST_F(ChainConversionsTest, ThreeDimensionalProfilesStartAtTheChainAndMapIntoThePlane)
{
    // A closed square chain starting at its second corner.
    int32_t const a = hostsdk::AddLine(P3D{1, 0, 0}, P3D{1, 1, 0});
    int32_t const b = hostsdk::AddLine(P3D{1, 1, 0}, P3D{0, 1, 0});
    int32_t const c = hostsdk::AddLine(P3D{0, 1, 0}, P3D{0, 0, 0});
    int32_t const d = hostsdk::AddLine(P3D{0, 0, 0}, P3D{1, 0, 0});
    ChainHolder const held{ChainOf({{a, 0}, {b, 0}, {c, 0}, {d, 0}})};
    // With -1 the points stay in world coordinates; plane 0 below gives the same points here.
    std::shared_ptr<Profile> const world = ChainTo3DProfile(held.chain, 0.01, 25.0, -1);
    ASSERT_TRUE(world);
    EXPECT_EQ(world->Size(), 4);
    ExpectNear(world->StartPt(), VectorEnt(1, 0, 0));
    std::shared_ptr<Profile> const same = ChainTo3DProfile(held.chain, 0.01, 25.0, 0);
    ExpectNear(same->Entities()[1]->StartPt(), VectorEnt(1, 1, 0));
    // In the front view world y becomes the view's depth, negated.
    std::shared_ptr<Profile> const front = ChainTo3DProfile(held.chain, 0.01, 25.0, 2);
    // The world point (1, 1, 0) keeps its x, takes world z as its y, and gets -1 as depth.
    ExpectNear(front->Entities()[1]->StartPt(), VectorEnt(1, 0, -1));
    EXPECT_FALSE(ChainTo3DProfile(nullptr, 0.01, 25.0, -1));

    // `false` asks for the start of the chain. A null chain gives the default point.
    EXPECT_EQ(GetChainStartEndPoint(held.chain, false).x, 1.0);
    ExpectNear(GetChainStartEndPoint(nullptr, true), VectorEnt());
}

TEST_F(ChainConversionsTest, SampledChainsSplitWhereTheyTurn)
{
    auto listOf = [](std::vector<VectorEnt> const& points)
    {
        std::vector<std::pair<int32_t, int16_t>> members;
        for (std::size_t i = 1; i < points.size(); ++i)
            members.push_back({hostsdk::AddLine(P3D{points[i - 1].x, points[i - 1].y, points[i - 1].z},
                                                P3D{points[i].x, points[i].y, points[i].z}),
                               0});
        // The chain is freed when the lambda returns, so the lists checked below must not depend
        // on it.
        ChainHolder const held{ChainOf(members)};
        // The overload that begins with the turn limit returns a list of runs instead of one
        // profile.
        return ChainTo3DProfile(0.1, held.chain, 0.01, 25.0);
    };
    // Straight: nothing turns.
    EXPECT_EQ(listOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}})->Size(), 0);
    // A zig-zag of right angles: one run of the first three lines (the last is never taken).
    std::shared_ptr<ProfileList> const zigzag = listOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}});
    ASSERT_EQ(zigzag->Size(), 1);
    // Four lines are stored and three come back.
    EXPECT_EQ((*zigzag)[0]->Size(), 3);
    // A turn, then straight on: the run ends with the line after the turn.
    std::shared_ptr<ProfileList> const turn = listOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}});
    ASSERT_EQ(turn->Size(), 1);
    // Three points are two lines: the run stops at (1, 1) and leaves out the third line, which
    // goes straight on.
    EXPECT_EQ(Vertices(*(*turn)[0]).size(), 3u);
    ExpectNear((*turn)[0]->EndPt(), VectorEnt(1, 1, 0));
    // A null chain gives an empty list, not a null pointer.
    EXPECT_EQ(ChainTo3DProfile(0.1, nullptr, 0.01, 25.0)->Size(), 0);
}

TEST_F(ChainConversionsTest, ChainsOfPointsGiveTheirLeadingPoints)
{
    int32_t const p1 = hostsdk::AddPoint(P3D{1, 0, 0});
    int32_t const p2 = hostsdk::AddPoint(P3D{2, 0, 0});
    int32_t const p3 = hostsdk::AddPoint(P3D{3, 0, 0});
    int32_t const line = hostsdk::AddLine(P3D{3, 0, 0}, P3D{4, 0, 0});
    int32_t const p4 = hostsdk::AddPoint(P3D{5, 0, 0});
    ChainHolder const held{ChainOf({{p1, 0}, {p2, 0}, {p3, 0}, {line, 0}, {p4, 0}})};
    PointList const points = ChainsToPoints(held.chain);
    // Reading stops at the line, the first member that is not a point, so the point at x = 5
    // behind it is not taken.
    ASSERT_EQ(points.Size(), 3);
    EXPECT_EQ(points.Points()[2].x, 3.0);
    EXPECT_EQ(ChainsToPoints(nullptr).Size(), 0);
}
