/*
 * Checks how corners of a bead path are pulled back: the path leaves its incoming line early,
 * curves to a point behind the start of the outgoing line and carries on from there. Sections of
 * segments go to ApplyPullBack, which rewrites moves in place and records the contours in
 * ExistingBeads(), so a later segment is judged against earlier ones. Suppression volumes, a
 * closed section carried along an open spine, are tested alone first and then as a veto on corners
 * inside them. Expected points follow from a pull-back length of 31.75 and an extension of 7.62.
 */
#include "Baskel/QUORCore/Params/QUORPullBackableParams.h"
#include "Baskel/QUORCore/Features/PullBackSuppressVolumes.h"
#include "Baskel/QUORCore/Features/QUORPullBackable.h"
#include "Baskel/QUORCore/tests/SegmentBuilders.h"
#include "Tivu/ArcEnt.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include <gtest/gtest.h>

#include <cmath>

using quortest::MakeSection;
using quortest::MakeSegment;
using quortest::PathPoints;

namespace
{
// Width 10 less the overlap of 2 gives 8, the distance at which the overlap test lays its earlier
// bead beside the path.
constexpr double kPullBackBead = 10.0;
constexpr double kOverlap = 2.0;

// Joins neighbouring points with lines, so n points give n - 1 entities, and a list of one point
// or none gives an empty profile. The profile is closed only if the caller repeats the first point
// at the end.
std::shared_ptr<Profile> PolylinePtr(std::vector<VectorEnt> const& points)
{
    auto p = std::make_shared<Profile>();
    for (size_t i = 1; i < points.size(); ++i)
        p->Add(LineEnt(points[i - 1], points[i], 6, 1));
    return p;
}

// The order carries the meaning: the first profile is taken as the section and the second as the
// spine. Swapping them turns a usable pair into an open section with a closed spine, which is
// dropped.
ProfileList Pair(std::shared_ptr<Profile> section, std::shared_ptr<Profile> spine)
{
    ProfileList list;
    list.Add(std::move(section));
    list.Add(std::move(spine));
    return list;
}

// Runs counter-clockwise and repeats its first corner, which closes the profile. The size is given
// as half a side, so half 10 around (100, 0) covers x 90 to 110.
std::shared_ptr<Profile> Square(double cx, double cy, double half, double z = 0.0)
{
    return PolylinePtr({{cx - half, cy - half, z},
                     {cx + half, cy - half, z},
                     {cx + half, cy + half, z},
                     {cx - half, cy + half, z},
                     {cx - half, cy - half, z}});
}

PullBackSuppressVolumes NoPullBackVolumes()
{
    return PullBackSuppressVolumes({}, 0.01, 0, 0, 5.0, 0.0, 100.0);
}

// A volume standing over (x, y) from z0 to z1.
PullBackSuppressVolumes VolumeAt(double x, double y, double z0 = -5.0, double z1 = 50.0)
{
    // The section is drawn at z 7 although the spine starts at z0; the set moves the section to
    // the start of the spine, so the 7 has no effect on where the volume stands.
    std::vector<ProfileList> lists{Pair(Square(x, y, 10.0, 7.0), PolylinePtr({{x, y, z0}, {x, y, z1}}))};
    return PullBackSuppressVolumes(lists, 0.01, 0, 0, 5.0, 0.0, 100.0);
}

// Pull-backs have to be switched on explicitly; the lengths and angles stay at their defaults,
// which the expected coordinates in the tests depend on.
QUORPullBackableParams PullBackOn()
{
    QUORPullBackableParams params(true);
    params.SetDoPullBacks(true);
    return params;
}

std::vector<VectorEnt> const kRightAngle{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}};

void ExpectPullBackNear(VectorEnt const& a, VectorEnt const& b, double tol = 1e-6)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Each move must start where the one before it ended. The tolerance is looser than for single
// points, and a segment with fewer than two moves passes without a check.
void ExpectConnected(TpSegment const& segment)
{
    for (size_t i = 1; i < segment.contourMoves.size(); ++i)
        ExpectPullBackNear(segment.contourMoves[i - 1]->Geometry().EndPt(),
                   segment.contourMoves[i]->Geometry().StartPt(), 1e-4);
}
} // namespace

// A pair is usable when it holds exactly two profiles, a closed section followed by an open spine.
// Unusable lists are dropped without an error, so the size of the set tells whether the pair was
// accepted.
TEST(PullBackSuppressVolumesTest, KeepsOnlyUsablePairs)
{
    auto spine = PolylinePtr({{0, 0, 0}, {0, 0, 50}});
    ProfileList three = Pair(Square(0, 0, 5), spine);
    three.Add(Square(0, 0, 2));
    ProfileList one;
    one.Add(Square(0, 0, 5));
    auto openSection = PolylinePtr({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    auto closedSpine = Square(0, 0, 3);
    // A single arc over the full turn is closed with just one entity, so closedness cannot be
    // judged from the number of entities.
    auto circle = std::make_shared<Profile>();
    circle->Add(ArcEnt(5.0, VectorEnt(0, 0, 0), 0.0, TivuNum::TwoPi));

    struct Case
    {
        char const* name;
        ProfileList list;
        size_t expected;
    } const cases[] = {
        {"square on a line", Pair(Square(0, 0, 5), spine), 1},
        {"three profiles", three, 0},
        {"one profile", one, 0},
        {"open section", Pair(openSection, spine), 0},
        {"closed spine", Pair(Square(0, 0, 5), closedSpine), 0},
        {"full-circle arc becomes chords", Pair(circle, spine), 1},
    };
    for (auto const& c : cases)
    {
        PullBackSuppressVolumes set({c.list}, 0.01, 0, 0, 5.0, 0.0, 100.0);
        EXPECT_EQ(set.size(), c.expected) << c.name;
    }
    PullBackSuppressVolumes set({Pair(circle, spine)}, 0.01, 0, 0, 5.0, 0.0, 100.0);
    ASSERT_EQ(set.size(), 1u);
    // More than 8 entities shows that the one arc was split into chords instead of being kept.
    EXPECT_GT(set.begin()->Section()->Size(), 8);
    EXPECT_TRUE(set.begin()->IsUsable());
}

TEST(PullBackSuppressVolumesTest, SpineRunsUpAndIsStretchedThroughRaftAndTopLayers)
{
    // Here the last two arguments are 10 and 100, not 0 and 100 as elsewhere, so that spine ends
    // near these heights can be told from ends well inside them.
    auto build = [](double low, double high, int raft, int top, bool downward = false)
    {
        auto spine = downward ? PolylinePtr({{3, 4, high}, {3, 4, low}}) : PolylinePtr({{3, 4, low}, {3, 4, high}});
        PullBackSuppressVolumes set({Pair(Square(3, 4, 5, 42.0), spine)}, 0.01, raft, top, 5.0, 10.0, 100.0);
        EXPECT_EQ(set.size(), 1u);
        // The spine is returned by value, since the set it comes from ends with the lambda.
        return *set.begin()->Spine();
    };
    // Drawn from z 60 down to 20, the spine must come back running from 20 up to 60, still as one
    // line because neither end is stretched.
    Profile reversed = build(20, 60, 0, 0, true);
    EXPECT_DOUBLE_EQ(reversed.StartPt().z, 20.0);
    EXPECT_DOUBLE_EQ(reversed.EndPt().z, 60.0);
    EXPECT_EQ(reversed.Size(), 1);

    // A low end at 12 is close enough to the raft to be stretched: a new line from z -1 to 12 is
    // put in front, giving two entities. At 13 the spine stays a single line.
    Profile raft = build(12, 60, 2, 0);
    ASSERT_EQ(raft.Size(), 2);
    ExpectPullBackNear(raft.StartPt(), {3, 4, -1});
    ExpectPullBackNear(raft.Entities()[0]->EndPt(), {3, 4, 12});
    EXPECT_EQ(build(13, 60, 2, 0).Size(), 1);

    // The same at the upper end: a line is added behind the spine, taking it from 99 up to 111.
    Profile top = build(20, 99, 0, 1);
    ASSERT_EQ(top.Size(), 2);
    ExpectPullBackNear(top.EndPt(), {3, 4, 111});

    // The section is moved to the height of the spine's start.
    PullBackSuppressVolumes set({Pair(Square(3, 4, 5, 42.0), PolylinePtr({{3, 4, 20}, {3, 4, 60}}))}, 0.01, 0, 0,
                                5.0, 10.0, 100.0);
    for (auto const& e : set.begin()->Section()->Entities())
        EXPECT_DOUBLE_EQ(e->StartPt().z, 20.0);
}

TEST(PullBackSuppressVolumesTest, CopiesShareTheProfiles)
{
    PullBackSuppressVolumes set = VolumeAt(0, 0);
    PullBackSuppressVolumes copy(set);
    PullBackSuppressVolumes fromPointer(std::make_shared<PullBackSuppressVolumes>(set));
    ASSERT_EQ(copy.size(), 1u);
    ASSERT_EQ(fromPointer.size(), 1u);
    // These compare pointers, not shapes: a copied set must refer to the very same profiles as its
    // source.
    EXPECT_EQ(copy.begin()->Spine(), set.begin()->Spine());
    EXPECT_EQ(fromPointer.begin()->Section(), set.begin()->Section());
}

// With pull-backs off the contour is not even recorded as an existing bead. A null section is
// accepted as well and adds nothing.
TEST(PullBackTest, OffLeavesSectionAndExistingBeadsAlone)
{
    QUORPullBackableParams params(true);
    auto volumes = NoPullBackVolumes();
    QUORPullBackable pullBack(params, kPullBackBead, kOverlap, 0.01, volumes);
    auto section = MakeSection({MakeSegment(kRightAngle)});
    pullBack.ApplyPullBack(section);
    EXPECT_EQ(section->segments[0]->contourMoves.size(), 2u);
    EXPECT_EQ(pullBack.ExistingBeads().Size(), 0);

    std::shared_ptr<TpSection> none;
    params.SetDoPullBacks(true);
    pullBack.ApplyPullBack(none);
    EXPECT_EQ(pullBack.ExistingBeads().Size(), 0);
}

// The arc is tangent to the incoming line at the pull point (68.25, 0) and ends at the extension
// point (100, -7.62), from where the outgoing line is run to its old end.
TEST(PullBackTest, RightAngleCornerGetsTangentArcToExtensionPoint)
{
    auto params = PullBackOn();
    params.addPullBackCode = true;
    auto volumes = NoPullBackVolumes();
    QUORPullBackable pullBack(params, kPullBackBead, kOverlap, 0.01, volumes);
    auto segment = MakeSegment(kRightAngle, 4);
    auto section = MakeSection({segment});
    pullBack.ApplyPullBack(section);

    auto const& moves = segment->contourMoves;
    // More than four moves means the shortened incoming line, at least three arc pieces and the
    // lengthened outgoing line.
    ASSERT_GT(moves.size(), 4u);
    ExpectPullBackNear(moves.front()->Geometry().StartPt(), {0, 0, 0});
    ExpectPullBackNear(moves.front()->Geometry().EndPt(), {100 - 31.75, 0, 0});
    ExpectPullBackNear(moves.back()->Geometry().StartPt(), {100, -7.62, 0});
    ExpectPullBackNear(moves.back()->Geometry().EndPt(), {100, 100, 0});
    ExpectConnected(*segment);

    // The first arc move leaves along the incoming line; all arc points lie on one circle.
    VectorEnt const firstDir = moves[1]->Geometry().EndPt() - moves[1]->Geometry().StartPt();
    // The ratio is the sine of the angle to the x axis, so 0.05 allows about 2.9°. A chord leaves
    // the tangent by half the angle it spans, so the first piece may span up to about 5.7° of the
    // arc's 27°.
    EXPECT_LT(std::fabs(firstDir.y) / firstDir.Length(), 0.05);
    // Tangency puts the centre straight below the pull point at distance R. Passing through (100,
    // -7.62) requires 31.75² + (R - 7.62)² = R², so R = (31.75² + 7.62²) / (2 * 7.62), about
    // 69.96.
    VectorEnt const centre(100 - 31.75, -(31.75 * 31.75 + 7.62 * 7.62) / (2 * 7.62), 0);
    double const radius = (VectorEnt(100 - 31.75, 0, 0) - centre).Length();
    int tagged = 0;
    // The first and last moves are the straight lines, so the loop leaves them out. New pieces
    // must take over pass number 4 from the segment.
    for (size_t i = 1; i + 1 < moves.size(); ++i)
    {
        EXPECT_NEAR(moves[i]->Geometry().EndPt().Distance(centre), radius, 1e-6);
        EXPECT_EQ(moves[i]->passNumber, 4);
        tagged += moves[i]->PreInstructions() ? static_cast<int>(moves[i]->PreInstructions()->size()) : 0;
    }
    // One marker for the whole arc, on its first piece; a marker on each piece would announce
    // several pull-backs for one corner.
    EXPECT_EQ(tagged, 1);
    auto const& comment = static_cast<TpComment const&>(*moves[1]->PreInstructions()->front());
    EXPECT_EQ(std::wstring(comment.Comment()), L"QUOR_Pullback_Move");
    EXPECT_EQ(pullBack.ExistingBeads().Size(), 1);
    // The recorded bead is the contour before the change, two lines, and not the rewritten path
    // with its arc.
    EXPECT_EQ(pullBack.ExistingBeads()[0]->Size(), 2);
}

// With the outgoing line running back over the incoming one, no arc can be fitted. The path goes
// from 68.25 straight on past the corner to 107.62, which is the outgoing line extended backwards,
// and then returns.
TEST(PullBackTest, ReversalGivesStraightPullBack)
{
    auto params = PullBackOn();
    auto volumes = NoPullBackVolumes();
    QUORPullBackable pullBack(params, kPullBackBead, kOverlap, 0.01, volumes);
    auto segment = MakeSegment({{0, 0, 0}, {100, 0, 0}, {0, 0, 0}});
    auto section = MakeSection({segment});
    pullBack.ApplyPullBack(section);
    auto const points = PathPoints(*segment);
    ASSERT_EQ(points.size(), 4u);
    ExpectPullBackNear(points[1], {100 - 31.75, 0, 0});
    ExpectPullBackNear(points[2], {107.62, 0, 0});
    ExpectPullBackNear(points[3], {0, 0, 0});
}

TEST(PullBackTest, CornersLeftAloneWhenTheyDoNotQualify)
{
    struct Case
    {
        char const* name;
        std::vector<VectorEnt> points;
        std::vector<int32_t> kinds;
        double pullBackLength;
    } const cases[] = {
        {"turn below the angle", {{0, 0, 0}, {100, 0, 0}, {200, 50, 0}}, {}, 31.75},
        {"bridge move after the corner", kRightAngle, {0, 1}, 31.75},
        {"bridge move before the corner", kRightAngle, {1, 0}, 31.75},
        {"zero pull-back length", kRightAngle, {}, 0.0},
        {"pull point too near the corner", {{97, 0, 0}, {100, 0, 0}, {100, 100, 0}}, {}, 31.75},
    };
    for (auto const& c : cases)
    {
        auto params = PullBackOn();
        params.SetPullBackLength(c.pullBackLength);
        params.avoidExistingBeads = true;
        auto volumes = NoPullBackVolumes();
        QUORPullBackable pullBack(params, kPullBackBead, kOverlap, 0.01, volumes);
        auto segment = MakeSegment(c.points, 0, c.kinds);
        auto section = MakeSection({segment});
        pullBack.ApplyPullBack(section);
        EXPECT_EQ(PathPoints(*segment).size(), c.points.size()) << c.name;
        // A contour without a pull-back is still recorded, because later beads have to keep clear
        // of it too.
        EXPECT_EQ(pullBack.ExistingBeads().Size(), 1) << c.name;
    }
}

// The index names the outgoing entity, and the walk goes back from its start. On success the
// outputs give the entity and the parameter along it where the path is left; the arguments after
// them are the least distance to the corner, the angle limit, the length and the last end.
TEST(PullBackTest, PullPointWalksBackToContourStartOrStopsAtEarlierCorner)
{
    auto params = PullBackOn();
    auto volumes = NoPullBackVolumes();
    QUORPullBackable pullBack(params, kPullBackBead, kOverlap, 0.01, volumes);
    Profile contour;
    for (auto [a, b] : {std::pair<VectorEnt, VectorEnt>{{0, 0, 0}, {10, 0, 0}},
                        {{10, 0, 0}, {20, 0, 0}},
                        {{20, 0, 0}, {20, 50, 0}}})
        contour.Add(LineEnt(a, b, 6, 1));
    int64_t start = 0;
    double parameter = 0;
    // Length 31.75 exceeds the 20 available before the corner, so the pull point stops at the
    // contour start. 20 is above the minimum of 3.3, but not above the 30 asked for in the second
    // call, which resets start to -1.
    ASSERT_TRUE(pullBack.QualifyEntitiesForPullBack(contour, 2, start, parameter, 3.3, 0.698, 31.75, -1));
    EXPECT_EQ(start, 0);
    EXPECT_DOUBLE_EQ(parameter, 0.0);
    EXPECT_FALSE(pullBack.QualifyEntitiesForPullBack(contour, 2, start, parameter, 30.0, 0.698, 31.75, -1));
    EXPECT_EQ(start, -1);

    // A 90° turn at (20, 50) stops the walk from the end of a following line.
    contour.Add(LineEnt({20, 50, 0}, {60, 50, 0}, 6, 1));
    contour.Add(LineEnt({60, 50, 0}, {60, 0, 0}, 6, 1));
    ASSERT_TRUE(pullBack.QualifyEntitiesForPullBack(contour, 4, start, parameter, 3.3, 0.698, 100.0, -1));
    EXPECT_EQ(start, 3);
    EXPECT_DOUBLE_EQ(parameter, 0.0);
    // The last end forbids walking past an earlier pull-back.
    ASSERT_TRUE(pullBack.QualifyEntitiesForPullBack(contour, 2, start, parameter, 3.3, 0.698, 15.0, -1));
    EXPECT_EQ(start, 0);
    EXPECT_DOUBLE_EQ(parameter, 0.5);
    ASSERT_TRUE(pullBack.QualifyEntitiesForPullBack(contour, 2, start, parameter, 3.3, 0.698, 15.0, 1));
    EXPECT_EQ(start, 1);
    EXPECT_DOUBLE_EQ(parameter, 0.0);
    EXPECT_FALSE(pullBack.QualifyEntitiesForPullBack(contour, 2, start, parameter, 15.0, 0.698, 31.75, 1));
}

TEST(PullBackTest, SuppressionVolumesStopPullBacksInsideThem)
{
    struct Case
    {
        char const* name;
        PullBackSuppressVolumes volumes;
        bool useVolumes;
        bool pulledBack;
    } const cases[] = {
        {"no volumes", NoPullBackVolumes(), true, true},
        {"corner inside a volume", VolumeAt(100, 0), true, false},
        {"corner inside, volumes not used", VolumeAt(100, 0), false, true},
        {"volume elsewhere", VolumeAt(0, 100), true, true},
        {"volume ends below the pass", VolumeAt(100, 0, -50, -10), true, true},
        {"volume starts above the pass", VolumeAt(100, 0, 10, 50), true, true},
        {"slanted spine brings the volume over the corner",
         PullBackSuppressVolumes({Pair(Square(60, 0, 10), PolylinePtr({{60, 0, -40}, {140, 0, 40}}))}, 0.01, 0,
                                 0, 5.0, 0.0, 100.0),
         true, false},
    };
    for (auto const& c : cases)
    {
        auto params = PullBackOn();
        params.SetUseSuppressionVolumes(c.useVolumes);
        QUORPullBackable pullBack(params, kPullBackBead, kOverlap, 0.01, c.volumes);
        auto segment = MakeSegment(kRightAngle);
        auto section = MakeSection({segment});
        pullBack.ApplyPullBack(section);
        EXPECT_EQ(segment->contourMoves.size() > 2, c.pulledBack) << c.name;
    }
}

TEST(PullBackTest, ExistingBeadsBlockPullBackUnlessOverlapIsAllowed)
{
    for (bool avoid : {true, false})
    {
        auto params = PullBackOn();
        params.avoidExistingBeads = avoid;
        auto volumes = NoPullBackVolumes();
        QUORPullBackable pullBack(params, kPullBackBead, kOverlap, 0.01, volumes);
        // The earlier bead at y -8 runs under the corner. A full extension to y -7.62 would end
        // only 0.38 from its centre line.
        auto earlier = MakeSegment({{0, -8, 0}, {120, -8, 0}});
        auto segment = MakeSegment(kRightAngle);
        auto section = MakeSection({earlier, segment});
        pullBack.ApplyPullBack(section);
        auto const& moves = segment->contourMoves;
        if (avoid)
        {
            EXPECT_EQ(moves.size(), 2u);
            continue;
        }
        ASSERT_GT(moves.size(), 2u);
        // With overlap allowed the pull-back is made at half size: 31.75 / 2 = 15.875 and 7.62 / 2
        // = 3.81, which keeps the extension point 4.19 from the earlier bead.
        ExpectPullBackNear(moves.front()->Geometry().EndPt(), {100 - 15.875, 0, 0});
        ExpectPullBackNear(moves.back()->Geometry().StartPt(), {100, -3.81, 0});
        ExpectConnected(*segment);
        EXPECT_EQ(pullBack.ExistingBeads().Size(), 2);
    }
}

namespace
{
// A straight move that is not a linear move: the pull-back cannot copy it.
class OtherMove : public TpMovement
{
public:
    explicit OtherMove(LineEnt const& line) : TpMovement(VectorEnt(0, 0, 1), nullptr, true), geometry(line)
    {
        lineKind = 0;
    }
    LineEnt const& Geometry() const override { return geometry; }
    LineEnt& Geometry() override { return geometry; }
    // The transforms do nothing, so the geometry stays as built unless it is written through
    // Geometry().
    void ApplyCTWD(double) override {}
    void MapToWCS(Matrix3 const&, VectorEnt const&) override {}
    void Translate(VectorEnt const&) override {}
    std::shared_ptr<TpMovement> Clone() override { return std::make_shared<OtherMove>(*this); }
    LineEnt geometry;
};
} // namespace

TEST(PullBackTest, RefusedPullBackLeavesSegmentUntouched)
{
    auto params = PullBackOn();
    auto volumes = NoPullBackVolumes();
    QUORPullBackable pullBack(params, kPullBackBead, kOverlap, 0.01, volumes);

    // The outgoing move cannot be copied: nothing may be erased or moved before that is known.
    auto segment = MakeSegment({{0, 0, 0}, {60, 0, 0}, {80, 0, 0}, {100, 0, 0}});
    segment->contourMoves.push_back(std::make_shared<OtherMove>(LineEnt({100, 0, 0}, {100, 100, 0}, 6, 1)));
    auto const before = PathPoints(*segment);
    int64_t corner = 3;
    int64_t start = 0;
    // Parameter 0.5 on move 0 puts the pull point at x 30, so a completed pull-back would shorten
    // move 0 and drop moves 1 and 2. The refusal must come before that, and the index arguments,
    // passed by reference, must keep their values.
    EXPECT_FALSE(pullBack.AddPullBackAtIndex(segment, corner, start, 0.5, 7.62, false));
    EXPECT_EQ(PathPoints(*segment).size(), before.size());
    auto const after = PathPoints(*segment);
    for (size_t i = 0; i < before.size(); ++i)
        ExpectPullBackNear(after[i], before[i]);
    EXPECT_EQ(corner, 3);
    EXPECT_EQ(start, 0);

    // The same through the corner loop, with a reversal (straight pull-back) too.
    for (auto const& end : {VectorEnt(100, 100, 0), VectorEnt(0, 0, 0)})
    {
        // A fresh segment for each end point: (100, 100) needs an arc and (0, 0) the straight
        // form, so both ways of building a pull-back meet the move that cannot be copied.
        auto other = MakeSegment({{0, 0, 0}, {60, 0, 0}, {80, 0, 0}, {100, 0, 0}});
        other->contourMoves.push_back(std::make_shared<OtherMove>(LineEnt({100, 0, 0}, end, 6, 1)));
        auto section = MakeSection({other});
        auto const points = PathPoints(*other);
        pullBack.ApplyPullBack(section);
        auto const now = PathPoints(*other);
        ASSERT_EQ(now.size(), points.size());
        for (size_t i = 0; i < points.size(); ++i)
            ExpectPullBackNear(now[i], points[i]);
    }
}

// The pass starts and ends at (0, 0); that meeting point gets no pull-back, which leaves three
// corners. Each one must be found although the moves inserted for the corner before it have
// shifted the indices.
TEST(PullBackTest, ClosedPassGetsOnePullBackPerCorner)
{
    auto params = PullBackOn();
    auto volumes = NoPullBackVolumes();
    QUORPullBackable pullBack(params, kPullBackBead, kOverlap, 0.01, volumes);
    auto segment = MakeSegment({{0, 0, 0}, {200, 0, 0}, {200, 200, 0}, {0, 200, 0}, {0, 0, 0}});
    auto section = MakeSection({segment});
    pullBack.ApplyPullBack(section);
    ExpectConnected(*segment);
    // Each of the three inner corners now starts its outgoing line at its extension point.
    int extensions = 0;
    for (auto const& m : segment->contourMoves)
    {
        VectorEnt const s = m->Geometry().StartPt();
        for (VectorEnt const& e :
             {VectorEnt(200, -7.62, 0), VectorEnt(207.62, 200, 0), VectorEnt(0, 207.62, 0)})
            extensions += s.Distance(e) < 1e-6 ? 1 : 0;
    }
    EXPECT_EQ(extensions, 3);
}
