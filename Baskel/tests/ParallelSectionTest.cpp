#include "Baskel/Strategies/ThinWall/ParallelSection.h"

#include "Baskel/tests/StrategyTestSupport.h"
#include "Tivu/Surface.h"
#include "platform/win/DebugOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using strategytest::Polyline;
using strategytest::Rectangle;

namespace
{
using Profiles = std::vector<std::shared_ptr<Profile>>;
using LinePtr = std::shared_ptr<ParallelLine>;

constexpr double MaxThickness = 1.25;
constexpr double Deviation = 0.25;
constexpr double Stitch = 6.0;
constexpr double BeadWidth = 1.0;

// The region's profiles as the engine hands them over: outer boundary clockwise first, holes
// counter-clockwise.
Profiles Walls(ProfileList const& outline)
{
    std::vector<Surface> const surfaces = GetSurfacesFromProfiles(outline, false);
    Profiles walls;
    if (surfaces.empty())
        return walls;
    for (auto const& p : surfaces.front().AsProfileList())
        walls.push_back(p);
    return walls;
}

Profiles Walls(Profile const& outer)
{
    ProfileList list;
    list.Add(outer);
    return Walls(list);
}

LinePtr Rung(std::shared_ptr<Profile> const& side1, int64_t index, VectorEnt const& from, VectorEnt const& to,
             std::shared_ptr<Profile> const& side2, int64_t index2 = 0)
{
    return std::make_shared<ParallelLine>(side1, true, index, from, 0.0, side2, false, side1, index2, to,
                                          0.5);
}

std::shared_ptr<ParallelSection> SectionOf(std::vector<LinePtr> const& lines,
                                           std::shared_ptr<Profile> const& side1,
                                           std::shared_ptr<Profile> const& side2, bool outer = true)
{
    auto s = std::make_shared<ParallelSection>(side1, side2, side1, MaxThickness, Deviation, outer);
    for (auto const& l : lines)
        s->AddLine(l, false);
    return s;
}
} // namespace

TEST(ParallelSection, ThinBarGivesOneSectionAlongItsMiddle)
{
    Profiles const walls = Walls(Rectangle(0, 0, 20, 0.8));
    ASSERT_EQ(walls.size(), 1u);
    auto const sections = FindParallelSections(walls, MaxThickness, Deviation, Stitch, BeadWidth);
    ASSERT_EQ(sections->size(), 1u);
    ParallelSection const& s = *sections->front();
    EXPECT_TRUE(s.IsSelfFacing());
    EXPECT_NEAR(s.GetMaxLineThickness(), 0.8, 1e-9);
    auto const midline = s.MakeMidline();
    ASSERT_TRUE(midline);
    ASSERT_EQ(midline->Size(), 1);
    VectorEnt a = midline->StartPt(), b = midline->EndPt();
    if (a.x > b.x)
        std::swap(a, b);
    EXPECT_NEAR(a.x, 0.0, 1e-9);
    EXPECT_NEAR(b.x, 20.0, 1e-9);
    EXPECT_NEAR(a.y, 0.4, 1e-9);
    EXPECT_NEAR(b.y, 0.4, 1e-9);
}

TEST(ParallelSection, UShapedWallGivesMidlinesDownTheMiddleOfEveryArm)
{
    Profile const u = Polyline({{0, 0, 0},
                                {10, 0, 0},
                                {10, 10, 0},
                                {9.2, 10, 0},
                                {9.2, 0.8, 0},
                                {0.8, 0.8, 0},
                                {0.8, 10, 0},
                                {0, 10, 0}},
                               true);
    Profiles const walls = Walls(u);
    auto const sections = FindParallelSections(walls, MaxThickness, Deviation, Stitch, BeadWidth);
    // One straight midline per arm and one along the base, each down the middle of its wall and ending where
    // the rungs end: at the open ends of the arms and short of the corners, which the graph joins later.
    struct Expected
    {
        VectorEnt a, b;
        bool found = false;
    };
    std::vector<Expected> expected{
        {{0.4, 10, 0}, {0.4, 0.8, 0}}, {{0.8, 0.4, 0}, {9.2, 0.4, 0}}, {{9.6, 0.8, 0}, {9.6, 10, 0}}};
    ASSERT_EQ(sections->size(), expected.size());
    for (auto const& s : *sections)
    {
        EXPECT_NEAR(s->GetMaxLineThickness(), 0.8, 1e-9);
        auto const midline = s->MakeMidline();
        ASSERT_TRUE(midline);
        ASSERT_EQ(midline->Size(), 1);
        for (auto& e : expected)
        {
            auto near = [](VectorEnt const& p, VectorEnt const& q) { return p.Distance(q) < 1e-8; };
            if ((near(midline->StartPt(), e.a) && near(midline->EndPt(), e.b)) ||
                (near(midline->StartPt(), e.b) && near(midline->EndPt(), e.a)))
                e.found = true;
        }
    }
    for (auto const& e : expected)
        EXPECT_TRUE(e.found) << e.a.x << " " << e.a.y << " -> " << e.b.x << " " << e.b.y;
}

TEST(ParallelSection, RungsStandOnSide1VerticesWithinTheThicknessBounds)
{
    struct Case
    {
        char const* name;
        double gap;
        std::size_t rungs;
    };
    for (Case c : {Case{"at the maximum", MaxThickness, 2}, Case{"within the slack", MaxThickness + 5e-9, 2},
                   Case{"beyond the maximum", MaxThickness + 1e-6, 0}, Case{"too thin", 0.00009, 0},
                   Case{"thin enough", 0.0002, 2}})
    {
        SCOPED_TRACE(c.name);
        auto side1 = std::make_shared<Profile>(Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
        auto side2 = std::make_shared<Profile>(Polyline({{-1, c.gap, 0}, {3, c.gap, 0}}));
        auto s = MakeParallelSection(side1, side2, side1, MaxThickness, Deviation, false);
        ASSERT_TRUE(s);
        // The open profile's last end point starts no rung.
        EXPECT_EQ(s->GetLines()->size(), c.rungs);
    }
}

TEST(ParallelSection, FeetJustPastALineAreCarriedToTheNeighbour)
{
    auto side2 = std::make_shared<Profile>(Polyline({{0, 1, 0}, {1, 1, 0}, {2, 1, 0}}, true));
    struct Case
    {
        double x;
        int64_t index;
        bool nearStart;
    };
    for (Case c : {Case{1.0005, 1, true}, Case{-0.0005, 2, false}})
    {
        auto side1 = std::make_shared<Profile>(Polyline({{c.x, 0, 0}, {c.x + 0.5, -1, 0}}));
        auto s = MakeParallelSection(side1, side2, side1, 2.0, Deviation, false);
        ASSERT_FALSE(s->GetLines()->empty());
        LinePtr const& l = s->GetLines()->front();
        EXPECT_EQ(l->m_side2Index, c.index) << c.x;
        if (c.nearStart)
        {
            EXPECT_NEAR(l->m_side2Param, 0.0005, 1e-9);
        }
        else
        {
            EXPECT_GT(l->m_side2Param, 0.99);
        }
        EXPECT_NEAR(l->m_side2Pt.x, c.x, 1e-12);
    }
    // A foot on the shared vertex of two lines gives a rung per line in a two-profile section.
    auto side1 = std::make_shared<Profile>(Polyline({{1, 0, 0}, {1.5, -1, 0}}));
    auto open2 = std::make_shared<Profile>(Polyline({{0, 1, 0}, {1, 1, 0}, {2, 1, 0}}));
    EXPECT_EQ(MakeParallelSection(side1, open2, side1, 2.0, Deviation, false)->GetLines()->size(), 2u);
}

TEST(ParallelSection, RungsReverseAndTakeEndPointsInTheirOwnOrientation)
{
    auto p1 = std::make_shared<Profile>(Polyline({{0, 0, 0}, {4, 0, 0}}));
    auto p2 = std::make_shared<Profile>(Polyline({{0, 1, 0}, {4, 1, 0}}));
    auto l = std::make_shared<ParallelLine>(p1, true, 0, VectorEnt(1, 0, 0), 0.25, p2, false, p1, 3,
                                            VectorEnt(1, 1, 0), 0.75);
    EXPECT_DOUBLE_EQ(l->m_thickness, 1.0);
    l->Reverse();
    EXPECT_EQ(l->m_side1Profile, p2);
    EXPECT_FALSE(l->m_side1IsOuter);
    EXPECT_EQ(l->m_side1Index, 3);
    EXPECT_EQ(l->m_side1Pt, VectorEnt(1, 1, 0));
    l->Reverse();
    EXPECT_EQ(l->m_side1Profile, p1);
    EXPECT_TRUE(l->m_side1IsOuter);
    EXPECT_DOUBLE_EQ(l->m_side1Param, 0.25);
    EXPECT_DOUBLE_EQ(l->m_side2Param, 0.75);
    l->SetEndPoints(LineEnt(VectorEnt(1, 0.9, 0), VectorEnt(1, 0.1, 0), 6, 1111));
    EXPECT_EQ(l->m_side1Pt, VectorEnt(1, 0.1, 0));
    EXPECT_EQ(l->m_side2Pt, VectorEnt(1, 0.9, 0));
    EXPECT_EQ(l->MidPt(), VectorEnt(1, 0.5, 0));
}

TEST(ParallelSection, MergeDropsDuplicatesAndReducesCollinearOverlaps)
{
    auto p1 = std::make_shared<Profile>(Polyline({{0, 0, 0}, {4, 0, 0}}));
    auto p2 = std::make_shared<Profile>(Polyline({{0, 1, 0}, {4, 1, 0}}));
    auto s =
        SectionOf({Rung(p1, 0, {1, 0, 0}, {1, 1, 0}, p2), Rung(p1, 0, {3, 0, 0}, {3, 1, 0}, p2)}, p1, p2);
    // The first is the reverse of an existing rung; the second overlaps the rung at x = 3 collinearly and
    // reaches beyond it.
    auto other =
        SectionOf({Rung(p2, 0, {1, 1, 0}, {1, 0, 0}, p1), Rung(p1, 0, {3, 0.5, 0}, {3, 1.5, 0}, p2)}, p2, p1);
    s->Merge(*other);
    ASSERT_EQ(s->GetLines()->size(), 2u);
    LinePtr const& shortened = s->GetLines()->back();
    EXPECT_EQ(shortened, other->GetLines()->back());
    EXPECT_EQ(shortened->m_side1Pt, VectorEnt(3, 0.5, 0));
    EXPECT_EQ(shortened->m_side2Pt, VectorEnt(3, 1, 0));
    // An existing rung inside the new one stays and the new one is dropped.
    auto inner = SectionOf({Rung(p1, 0, {2, 0.2, 0}, {2, 0.8, 0}, p2)}, p1, p2);
    inner->Merge(*SectionOf({Rung(p1, 0, {2, 0, 0}, {2, 1, 0}, p2)}, p1, p2));
    ASSERT_EQ(inner->GetLines()->size(), 1u);
    EXPECT_EQ(inner->GetLines()->front()->m_side1Pt, VectorEnt(2, 0.2, 0));
}

TEST(ParallelSection, DistanceAlongClosedAndOpenProfiles)
{
    Profile closed = Rectangle(0, 0, 1, 1);
    EXPECT_DOUBLE_EQ(DistanceAlongProfile(closed, 0, 0.5, 3, 0.5), 1.0);
    EXPECT_DOUBLE_EQ(DistanceAlongProfile(closed, 3, 0.5, 0, 0.5), 1.0);
    EXPECT_DOUBLE_EQ(DistanceAlongProfile(closed, 1, 0.25, 1, 0.75), 0.5);
    Profile open = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    open.Remove(3);
    open.Add(std::make_shared<LineEnt>(VectorEnt(0, 1, 0), VectorEnt(0, 0.1, 0), 6, 1111));
    EXPECT_DOUBLE_EQ(DistanceAlongProfile(open, 0, 0.5, 3, 0.5), 0.5 + 1 + 1 + 0.45);
    EXPECT_DOUBLE_EQ(DistanceAlongProfile(open, 3, 0.5, 0, 0.5), 0.5 + 1 + 1 + 0.45);
}

namespace
{
// A thin outer wall 8 long whose bottom side is cut into unit lines; rungs stand on the bottom vertices and
// reach the top. Clockwise: left side up, top, right side down, then the bottom from x = 8 back to 0.
std::shared_ptr<Profile> Comb()
{
    return std::make_shared<Profile>(Polyline({{0, 0, 0},
                                               {0, 0.8, 0},
                                               {8, 0.8, 0},
                                               {8, 0, 0},
                                               {7, 0, 0},
                                               {6, 0, 0},
                                               {5, 0, 0},
                                               {4, 0, 0},
                                               {3, 0, 0},
                                               {2, 0, 0},
                                               {1, 0, 0}},
                                              true));
}

// The rung on the bottom vertex that starts entity i of the comb (x = 11 - i).
LinePtr CombRung(std::shared_ptr<Profile> const& comb, int64_t i, double shift = 0.0)
{
    VectorEnt const from = comb->GetAt(i)->StartPt() + VectorEnt(shift, 0, 0);
    return std::make_shared<ParallelLine>(comb, true, i, from, 0.0, comb, true, comb, 1,
                                          from + VectorEnt(0, 0.8, 0), 1.0 - from.x / 8.0);
}
} // namespace

TEST(ParallelSection, SectionsJoinAcrossAGapOfVerticesWithInterpolatedRungs)
{
    auto comb = Comb();
    ASSERT_EQ(comb->GetDirection(), ProfileDirection::Clockwise);
    auto a = SectionOf({CombRung(comb, 3), CombRung(comb, 4)}, comb, comb);
    auto b = SectionOf({CombRung(comb, 7), CombRung(comb, 8)}, comb, comb);
    ParallelSection::Sections result;
    ASSERT_TRUE(TryJoinSections(a, *b, Stitch, result, true));
    ASSERT_EQ(result.size(), 1u);
    auto const& lines = *result.front()->GetLines();
    ASSERT_EQ(lines.size(), 6u);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(lines[i]->m_side1Index, (std::vector<int64_t>{3, 4, 5, 6, 7, 8})[i]);
        EXPECT_NEAR(lines[i]->MidPt().x, 8.0 - (lines[i]->m_side1Index - 3), 1e-12);
        // Gap rungs stand on the material side of the wall.
        EXPECT_NEAR(lines[i]->MidPt().y, 0.4, 1e-12);
    }

    // Side-1 indices only one apart do not join.
    auto c = SectionOf({CombRung(comb, 3), CombRung(comb, 4)}, comb, comb);
    auto d = SectionOf({CombRung(comb, 5), CombRung(comb, 6)}, comb, comb);
    ParallelSection::Sections none;
    EXPECT_FALSE(TryJoinSections(c, *d, Stitch, none, true));
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none.front(), c);
    EXPECT_EQ(c->GetLines()->size(), 2u);
}

TEST(ParallelSection, JoiningClosesRingsAndOpensNearlyClosedOnes)
{
    auto comb = Comb();
    // Everything joins into one section whose ends meet within the stitch distance: the first rung is
    // appended again, closing the ring.
    auto a = SectionOf({CombRung(comb, 3), CombRung(comb, 4)}, comb, comb);
    auto b = SectionOf({CombRung(comb, 6), CombRung(comb, 7)}, comb, comb);
    auto joined = JoinParallelSections({b, a}, Stitch, BeadWidth);
    ASSERT_EQ(joined->size(), 1u);
    auto const& ring = *joined->front()->GetLines();
    ASSERT_EQ(ring.size(), 6u);
    EXPECT_EQ(ring.back()->MidPt(), ring.front()->MidPt());

    // Ends half a bead width apart with parallel end rungs are moved a full bead width apart; ends farther
    // apart stay.
    auto shortRun = SectionOf({CombRung(comb, 3), CombRung(comb, 3, -0.5)}, comb, comb);
    auto longRun = SectionOf({CombRung(comb, 8), CombRung(comb, 10)}, comb, comb);
    auto opened = JoinParallelSections({shortRun, longRun}, 0.1, BeadWidth);
    ASSERT_EQ(opened->size(), 2u);
    auto const& s = *(*opened)[0]->GetLines();
    EXPECT_NEAR(s.front()->MidPt().Distance(s.back()->MidPt()), 1.0, 1e-12);
    auto const& l = *(*opened)[1]->GetLines();
    EXPECT_NEAR(l.front()->MidPt().Distance(l.back()->MidPt()), 2.0, 1e-12);

    // A single section comes back as it was.
    auto single = JoinParallelSections({shortRun}, Stitch, BeadWidth);
    ASSERT_EQ(single->size(), 1u);
    EXPECT_EQ(single->front(), shortRun);
}

TEST(ParallelSection, MidlineSkipsReversalsAndRefusesShortPairs)
{
    auto p1 = std::make_shared<Profile>(Polyline({{-10, 0, 0}, {10, 0, 0}}));
    auto p2 = std::make_shared<Profile>(Polyline({{-10, 1, 0}, {10, 1, 0}}));
    auto across = [&](double x) { return Rung(p1, 0, {x, 0, 0}, {x, 1, 0}, p2); };
    struct Case
    {
        char const* name;
        std::vector<double> xs;
        std::vector<double> midline; // x of the midline's vertices
        int skipped;
    };
    Case const cases[] = {
        {"a backward midpoint is bridged", {0, 1, 0.8, 2}, {0, 1, 2}, 1},
        {"two equal midpoints block nothing", {0, 1, 1, 2, 3}, {0, 1, 2, 3}, 0},
        {"a straight run", {0, 2, 4}, {0, 2, 4}, 0},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<LinePtr> lines;
        for (double x : c.xs)
            lines.push_back(across(x));
        winstub::DebugOutputCapture capture;
        auto const midline = SectionOf(lines, p1, p2)->MakeMidline();
        ASSERT_TRUE(midline);
        ASSERT_EQ(midline->Size(), static_cast<int64_t>(c.midline.size()) - 1);
        for (std::size_t i = 0; i + 1 < c.midline.size(); ++i)
        {
            EXPECT_DOUBLE_EQ(midline->GetAt(i)->StartPt().x, c.midline[i]);
            EXPECT_DOUBLE_EQ(midline->GetAt(i)->EndPt().x, c.midline[i + 1]);
        }
        EXPECT_EQ(capture.Calls().size(), static_cast<std::size_t>(c.skipped));
        if (c.skipped > 0)
        {
            EXPECT_EQ(capture.Calls().front(),
                      L"a mid line point was skipped in thin wall midline generation due "
                      L"to the avoidance of direction reversal checks.");
        }
    }

    // Two nearly coincident rungs that run along their own short midline: no midline at all.
    winstub::DebugOutputCapture capture;
    auto const pair =
        SectionOf({Rung(p1, 0, {0, 0, 0}, {0, 1, 0}, p2), Rung(p1, 0, {0, 0.2, 0}, {0, 1.2, 0}, p2)}, p1, p2);
    EXPECT_EQ(pair->MakeMidline(), nullptr);
    EXPECT_EQ(
        capture.Text(),
        L"ThinWall Info: Avoided creating a short mid point line from two close thin wall projections.");
    // Across their direction the same short step is a midline.
    EXPECT_EQ(SectionOf({across(0), across(0.2)}, p1, p2)->MakeMidline()->Size(), 1);
    // Below two rungs: an empty profile, not nothing.
    auto const lone = SectionOf({across(0)}, p1, p2)->MakeMidline();
    ASSERT_TRUE(lone);
    EXPECT_EQ(lone->Size(), 0);
}

TEST(ParallelSection, MidlineTrimsShortBentEnds)
{
    auto p1 = std::make_shared<Profile>(Polyline({{-10, 0, 0}, {10, 0, 0}}));
    auto p2 = std::make_shared<Profile>(Polyline({{-10, 1, 0}, {10, 1, 0}}));
    auto rungAt = [&](double x, double y) { return Rung(p1, 0, {x, y - 0.5, 0}, {x, y + 0.5, 0}, p2); };
    // First and last steps 0.1 long (below a tenth of 1.25) turning 45 degrees into the run.
    auto s = SectionOf({rungAt(-0.0707, 0.0707), rungAt(0, 0), rungAt(3, 0), rungAt(3.0707, 0.0707)}, p1, p2);
    auto const m = s->MakeMidline();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->Size(), 1);
    EXPECT_NEAR(m->StartPt().x, 0.0, 1e-12);
    EXPECT_NEAR(m->EndPt().x, 3.0, 1e-12);
    // Turning by only 20 degrees keeps them.
    double const c = 0.1 * std::cos(0.349), d = 0.1 * std::sin(0.349);
    auto gentle = SectionOf({rungAt(-c, d), rungAt(0, 0), rungAt(3, 0), rungAt(3 + c, d)}, p1, p2);
    EXPECT_EQ(gentle->MakeMidline()->Size(), 3);
}

TEST(ParallelSection, CrossingRungsAndOrdering)
{
    auto p1 = std::make_shared<Profile>(Polyline({{0, 0, 0}, {10, 0, 0}}));
    auto p2 = std::make_shared<Profile>(Polyline({{0, 1, 0}, {10, 1, 0}}));
    // Sharing the side-1 point and nearly parallel: the later one goes. Crossing near their side-1 ends: the
    // later one goes. A rung with its midpoint on the boundary always stays.
    auto base = Rung(p1, 0, {1, 0, 0}, {1, 1, 0}, p2);
    auto twin = Rung(p1, 0, {1, 0, 0}, {1.01, 1, 0}, p2);
    auto crossing = Rung(p1, 0, {0.8, 0.2, 0}, {1.8, 0.2, 0}, p2);
    auto farCross = Rung(p1, 0, {0.5, 0.9, 0}, {1.5, 0.9, 0}, p2);
    auto boundary = Rung(p1, 0, {0.9, 0.0, 0}, {1.1, 0.1, 0}, p2);
    boundary->m_midOnBoundary = true;
    auto s = SectionOf({base, twin, crossing, farCross, boundary}, p1, p2);
    s->RemoveCrossingLines();
    EXPECT_EQ(*s->GetLines(), (std::vector<LinePtr>{base, farCross, boundary}));

    // Two-profile ordering: along side 1 by index, then parameter; two rungs keep their order.
    auto r = [&](int64_t i, double t)
    {
        auto l = Rung(p1, i, {static_cast<double>(i) + t, 0, 0}, {static_cast<double>(i) + t, 1, 0}, p2);
        l->m_side1Param = t;
        return l;
    };
    auto a = r(2, 0.5), b = r(0, 0.7), c = r(2, 0.1), d = r(1, 0.0);
    auto two = SectionOf({a, b}, p1, p2);
    two->OrderLines();
    EXPECT_EQ(*two->GetLines(), (std::vector<LinePtr>{a, b}));
    auto four = SectionOf({a, b, c, d}, p1, p2);
    four->OrderLines();
    EXPECT_EQ(*four->GetLines(), (std::vector<LinePtr>{b, d, c, a}));
}
