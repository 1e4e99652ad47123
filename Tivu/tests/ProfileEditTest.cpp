/*
 * Runs edits on small chains of lines and arcs and compares the vertices left behind with expected
 * ones. Most tests are tables: a row builds or receives a profile, changes it through a callback,
 * and Vertices flattens the result so that one comparison covers order, direction and connection.
 * Profiles hold their entities by shared pointer and a copy shares them, so an edit can show in
 * another profile; the rows therefore start from freshly built chains. The ProfileStart tests move
 * the seam of a closed chain and check which chains refuse that.
 */
#include "Tivu/Profile.h"

#include "ProfileTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace ProfileTestUtil;

namespace
{
// The chain as its entity starts followed by the last end; a gap shows as a repeated or missing vertex.
std::vector<VectorEnt> Vertices(Profile const& p)
{
    std::vector<VectorEnt> v = Starts(p);
    // An empty chain has no last end to ask for; it yields an empty list, which the filter case
    // that removes the whole chain expects.
    if (p.Size() > 0)
        v.push_back(p.EndPt());
    return v;
}

void ExpectVertices(Profile const& p, std::vector<VectorEnt> const& expected)
{
    std::vector<VectorEnt> const got = Vertices(p);
    // A failed ASSERT leaves this helper, not the calling test, so the loop below never indexes
    // past the shorter list while the caller goes on to its next case.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
    {
        SCOPED_TRACE(i);
        ExpectPoint(got[i], expected[i].x, expected[i].y, expected[i].z, 1e-9);
    }
}

// Sides of 3, 4 and 5, joined after 3 and 7 of 12 units. Trimming 5 from the start uses up the 3
// and 2 of the next side, so the chain starts at (3, 2). Trimming 6 from the end takes the 5 and 1
// more, so it ends at (3, 3). Trimming 2.999995 stops 5e-6 short of the first joint, and the
// sliver is dropped rather than kept as a line.
Profile Lengths345()
{
    return Polyline({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {8, 4, 0}});
}
} // namespace

TEST(ProfileEdit, EditingCases)
{
    struct Case
    {
        std::string name;
        // A function rather than a finished profile, so that the entities are created when the
        // case runs and no two cases edit the same ones.
        std::function<Profile()> make;
        std::function<void(Profile&)> edit;
        std::vector<VectorEnt> vertices;
    };
    std::vector<Case> const cases = {
        {"split in the middle of the second of three lines",
         [] {
             return Polyline({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}});
         },
         [](Profile& p) { EXPECT_TRUE(p.SplitAtPoint(VectorEnt(1, 1, 0), 1e-5)); },
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}},
        // tolSq is compared with squared distances as given: 0.001 from an end is closer than sqrt(1e-5).
        {"split 0.001 from an end",
         [] {
             return Polyline({{0, 0, 0}, {1, 0, 0}});
         },
         [](Profile& p) { EXPECT_FALSE(p.SplitAtPoint(VectorEnt(0.999, 0, 0), 1e-5)); },
         {{0, 0, 0}, {1, 0, 0}}},
        {"split 1e-4 off the entity",
         [] {
             // The distance 1e-4 squares to 1e-8, well below the 1e-5 passed in, and the split is
             // still refused: the test for lying on the entity is tighter than that tolerance.
             return Polyline({{0, 0, 0}, {1, 0, 0}});
         },
         [](Profile& p) { EXPECT_FALSE(p.SplitAtPoint(VectorEnt(0.5, 1e-4, 0), 1e-5)); },
         {{0, 0, 0}, {1, 0, 0}}},
        {"merge collinear run within 0.01",
         [] {
             // The vertex (1, 0.005) is 0.005 off the chord from (0, 0) to (3, 0), inside the
             // tolerance of 0.01, so three lines become one.
             return Polyline({{0, 0, 0}, {1, 0.005, 0}, {2, 0, 0}, {3, 0, 0}});
         },
         [](Profile& p) { p.MergeColinearLines(0.01); },
         {{0, 0, 0}, {3, 0, 0}}},
        {"merge nothing within 0.001",
         [] {
             // Here 0.005 exceeds 0.001 at the first joint. The second joint stays too: (2, 0) is
             // about 0.0025 off the chord from (1, 0.005) to (3, 0).
             return Polyline({{0, 0, 0}, {1, 0.005, 0}, {2, 0, 0}, {3, 0, 0}});
         },
         [](Profile& p) { p.MergeColinearLines(0.001); },
         {{0, 0, 0}, {1, 0.005, 0}, {2, 0, 0}, {3, 0, 0}}},
        // A vertex behind the start is not ahead along the chord.
        {"merge stops where the run turns back past its start",
         [] {
             return Polyline({{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}});
         },
         [](Profile& p) { p.MergeColinearLines(0.01); },
         {{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}}},
        {"merge runs split by an arc",
         []
         {
             // A half circle between two straight runs. The runs lie on one line, but the arc ends
             // the first, so the joints at -1.5 and 1.5 go while the arc's ends at -1 and 1
             // remain.
             Profile p = Polyline({{-2, 0, 0}, {-1.5, 0, 0}, {-1, 0, 0}});
             p.Add(Arc({-1, 0, 0}, {1, 0, 0}, {0, 0, 0}, true));
             p.Append(Polyline({{1, 0, 0}, {1.5, 0, 0}, {2, 0, 0}}));
             return p;
         },
         [](Profile& p) { p.MergeColinearLines(0.01); },
         {{-2, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
        {"merge several runs of one unbroken chain of lines, and the lines after an arc",
         []
         {
             // The joints inside straight runs are (1, 0), (3, 1) and, after the arc, (7, 2). Just
             // those three may vanish; the corners between the runs have to survive, which shows
             // that merging resumes after a corner and after an arc.
             Profile p =
                 Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}, {4, 2, 0}});
             p.Add(Arc({4, 2, 0}, {6, 2, 0}, {5, 2, 0}, true));
             p.Append(Polyline({{6, 2, 0}, {7, 2, 0}, {8, 2, 0}, {8, 3, 0}}));
             return p;
         },
         [](Profile& p) { p.MergeColinearLines(0.01); },
         {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {4, 1, 0}, {4, 2, 0}, {6, 2, 0}, {8, 2, 0}, {8, 3, 0}}},
        {"trim 5 from the start",
         Lengths345,
         [](Profile& p) { p.TrimByLength(5.0); },
         {{3, 2, 0}, {3, 4, 0}, {8, 4, 0}}},
        {"trim within the slack",
         Lengths345,
         [](Profile& p) { p.TrimByLength(2.999995); },
         {{3, 0, 0}, {3, 4, 0}, {8, 4, 0}}},
        {"trim 6 from the end",
         Lengths345,
         [](Profile& p) { p.TrimByLength(6.0, true); },
         {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}}},
        {"trim by not a number",
         Lengths345,
         [](Profile& p) { p.TrimByLength(std::nan("")); },
         {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {8, 4, 0}}},
        {"trim more than a single line",
         [] {
             // Asking for 100 of a chain 10 long leaves it whole instead of emptying it.
             return Polyline({{0, 0, 0}, {10, 0, 0}});
         },
         [](Profile& p) { p.TrimByLength(100.0); },
         {{0, 0, 0}, {10, 0, 0}}},
        {"zero-length filter keeps the chain connected",
         [] {
             // The middle line is 0.001 long and goes. Its successor is pulled back to start at
             // (1, 0) instead of (1.001, 0), while its far end stays at 2.001; without that the
             // removal would open a gap.
             return Polyline({{0, 0, 0}, {1, 0, 0}, {1.001, 0, 0}, {2.001, 0, 0}});
         },
         [](Profile& p) { EXPECT_EQ(p.FilterZeroLengthEntities(0.01, false), 1); },
         {{0, 0, 0}, {1, 0, 0}, {2.001, 0, 0}}},
        {"zero-length filter empties a single short line",
         [] {
             // With no neighbour to take over its ends, the short line simply goes and an empty
             // profile remains.
             return Polyline({{0, 0, 0}, {0.001, 0, 0}});
         },
         [](Profile& p) { p.FilterZeroLengthEntities(0.01, false); },
         {}},
        {"zero-length filter ignores a negative tolerance",
         [] {
             // The line stays, yet the call returns 1, so a caller can't read that value as a sign
             // that something was removed.
             return Polyline({{0, 0, 0}, {0.001, 0, 0}});
         },
         [](Profile& p) { EXPECT_EQ(p.FilterZeroLengthEntities(-1.0, false), 1); },
         {{0, 0, 0}, {0.001, 0, 0}}},
        {"zero-length filter recloses a square",
         [] {
             // The last line, from (0, 0.001) to (0, 0), is the short one. No line follows it, so
             // the end of the line before moves onto the start point and the square is closed
             // again.
             return Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.001, 0}, {0, 0, 0}});
         },
         [](Profile& p) { EXPECT_EQ(p.FilterZeroLengthEntities(0.01, false), 1); },
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}},
        {"chord filter merges a joint within half the tolerance",
         [] {
             // The joint is compared with half the tolerance: 0.005 is less than 0.02 / 2 = 0.01,
             // so the two lines become one.
             return Polyline({{0, 0, 0}, {1, 0.005, 0}, {2, 0, 0}});
         },
         [](Profile& p) { EXPECT_EQ(p.FilterPointsUsingChordTol(0.02), 1); },
         {{0, 0, 0}, {2, 0, 0}}},
        {"chord filter keeps a joint at exactly half",
         [] {
             // Half of 0.01 equals the joint's distance of 0.005, and the comparison is strict, so
             // the joint is kept.
             return Polyline({{0, 0, 0}, {1, 0.005, 0}, {2, 0, 0}});
         },
         [](Profile& p) { p.FilterPointsUsingChordTol(0.01); },
         {{0, 0, 0}, {1, 0.005, 0}, {2, 0, 0}}},
        {"unordered sides of a square",
         []
         {
             // Building starts from the bottom side and grows at both ends: the left side goes in
             // front turned round, the right side follows, and the top side is added turned round,
             // which is why the vertices begin at (0, 1). The line at (5, 5) touches nothing and
             // stays behind in the vector, whose used entries are taken out.
             std::vector<std::shared_ptr<ProfileEnt>> heap = {
                 Line({0, 0, 0}, {1, 0, 0}), Line({0, 1, 0}, {1, 1, 0}), Line({1, 0, 0}, {1, 1, 0}),
                 Line({0, 0, 0}, {0, 1, 0}), Line({5, 5, 0}, {6, 5, 0})};
             Profile p;
             EXPECT_EQ(p.FromUnorderedEntities(heap), 1);
             EXPECT_EQ(heap.size(), 1u);
             return p;
         },
         [](Profile&) {},
         {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
        {"unordered chain found past the end of the vector",
         []
         {
             // After the first line the chain ends at (1, 0), which fits the third entry but not
             // the second. The second fits once the third is in, so the search has to come round
             // to entries it has already passed over.
             std::vector<std::shared_ptr<ProfileEnt>> heap = {
                 Line({0, 0, 0}, {1, 0, 0}), Line({2, 0, 0}, {3, 0, 0}), Line({1, 0, 0}, {2, 0, 0})};
             Profile p;
             EXPECT_EQ(p.FromUnorderedEntities(heap), 1);
             EXPECT_TRUE(heap.empty());
             return p;
         },
         [](Profile&) {},
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Profile p = c.make();
        c.edit(p);
        ExpectVertices(p, c.vertices);
    }

    // A call with nothing to chain still replaces what the profile held: the four sides of the
    // square are gone and 0 is returned.
    std::vector<std::shared_ptr<ProfileEnt>> none;
    Profile p = UnitSquare();
    EXPECT_EQ(p.FromUnorderedEntities(none), 0);
    EXPECT_EQ(p.Size(), 0);
    EXPECT_EQ(Profile().FilterPointsUsingChordTol(1.0), 0);
}

TEST(ProfileEdit, EditsOfSharedEntitiesShowInEveryHolder)
{
    // AppendConnected moves the other's first start onto this end: the other sees it too.
    Profile first = Polyline({{0, 0, 0}, {1, 0, 0}});
    Profile second = Polyline({{1.1, 0, 0}, {2, 0, 0}});
    // The ends are 0.1 apart. The gap is closed by moving the start at 1.1 back to 1, not by
    // adding a line between them.
    EXPECT_EQ(first.AppendConnected(second), 1);
    EXPECT_EQ(first.MaxGap(false), 0.0);
    ExpectPoint(second.StartPt(), 1, 0);
    Profile empty;
    // With no end to join to, the call returns 0 but still takes the entities over. The comparison
    // is of pointers, so both profiles now hold the same objects.
    EXPECT_EQ(empty.AppendConnected(second), 0);
    EXPECT_EQ(empty.Entities(), second.Entities());

    // A copy made before a trim holds the same, now shortened, line.
    Profile line = Polyline({{0, 0, 0}, {10, 0, 0}});
    Profile copy(line);
    line.TrimByLength(4.0);
    ExpectPoint(copy.StartPt(), 4, 0);
}

TEST(ProfileEdit, InsertDeleteAndMergeRefusals)
{
    Profile p = Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    auto const held = Line({2, 0, 0}, {3, 0, 0});
    // An index past the end appends and succeeds, whereas a negative one is refused with -1.
    // PointList treats a negative index differently, as an append.
    EXPECT_EQ(p.Insert(7, held), 1);
    EXPECT_EQ(p.Entities().back(), held);
    EXPECT_EQ(p.Insert(-1, held), -1);
    EXPECT_EQ(p.Insert(0, held), 1);
    // An empty slot would crash every later query of the chain (its length, ends, extents): refused.
    EXPECT_EQ(p.Insert(1, std::shared_ptr<ProfileEnt>()), -1);
    EXPECT_EQ(p.Size(), 4);
    EXPECT_GT(p.GetLength(), 0.0);
    // The same line sits at both ends by now, and one call removes both: the size falls from 4 to
    // 2. A further call finds nothing and returns -2.
    EXPECT_EQ(p.DeleteEntity(held), 1);
    EXPECT_EQ(p.Size(), 2);
    EXPECT_EQ(p.DeleteEntity(held), -2);

    EXPECT_TRUE(p.MergeWithNext(0));
    ExpectVertices(p, {{0, 0, 0}, {2, 0, 0}});
    // A single line is left, with no next one to merge with.
    EXPECT_FALSE(p.MergeWithNext(0));

    struct Refusal
    {
        std::string name;
        Profile profile;
    };
    // The line and the half circle meet exactly at (-1, 0), so it is the type of the second entity
    // that rules out the merge.
    Profile arc = Polyline({{-2, 0, 0}, {-1, 0, 0}});
    arc.Add(Arc({-1, 0, 0}, {1, 0, 0}, {0, 0, 0}, true));
    Profile gap;
    gap.Add(Line({0, 0, 0}, {1, 0, 0}));
    gap.Add(Line({1.0001, 0, 0}, {2, 0, 0}));
    // The tolerances are tight: a bend of 1e-5, a gap of 1e-4 and a rise of 0.001 in z are each
    // enough to refuse. A zero-length line has no direction to compare, and a line running back
    // over its predecessor is parallel but opposed.
    std::vector<Refusal> const refusals = {
        {"angle of 1e-5", Polyline({{0, 0, 0}, {1, 0, 0}, {2, 1e-5, 0}})},
        {"head to head", Polyline({{0, 0, 0}, {1, 0, 0}, {0.5, 0, 0}})},
        {"ends apart", gap},
        {"line then arc", arc},
        {"zero-length first line", Polyline({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}})},
        {"leaves the line in z", Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0.001}})},
    };
    // Taken by value because the table is const and merging isn't a const call. The copy shares
    // its entities with the table.
    for (Refusal r : refusals)
    {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(r.profile.MergeWithNextIfColinear(0));
        // The last entity has no next one; the index doesn't wrap round to the first.
        EXPECT_FALSE(r.profile.MergeWithNext(r.profile.Size() - 1));
    }
}

TEST(ProfileEdit, GapsAndDirectionByClosing)
{
    Profile openSquare = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    auto gaps = openSquare.FindGaps(1e-3, true);
    ASSERT_EQ(gaps.size(), 1u);
    // A gap is reported as a point and the index of the entity that starts after it. For the
    // closing gap that is entity 0 and the chain's start, (0, 0); passing false leaves this gap
    // out.
    EXPECT_EQ(gaps[0].second, 0);
    ExpectPoint(gaps[0].first, 0, 0);
    EXPECT_TRUE(openSquare.FindGaps(1e-3, false).empty());

    Profile inner;
    inner.Add(Line({0, 0, 0}, {1, 0, 0}));
    inner.Add(Line({1, 0.01, 0}, {1, 1, 0}));
    gaps = inner.FindGaps(1e-3, false);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].second, 1);

    Profile ell = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    EXPECT_EQ(ell.CheckDirByClosing(), ProfileDirection::CounterClockwise);
    // The sense is that of the triangle made by the line from (10, 10) back to (0, 0), yet that
    // line doesn't stay in the chain.
    EXPECT_EQ(ell.Size(), 2);
    ell.Reverse();
    EXPECT_EQ(ell.CheckDirByClosing(), ProfileDirection::Clockwise);
    EXPECT_EQ(UnitSquare().CheckDirByClosing(), ProfileDirection::CounterClockwise);
    EXPECT_EQ(Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}).CheckDirByClosing(),
              ProfileDirection::Undetermined);
    EXPECT_EQ(Polyline({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}).CheckDirByClosing(),
              ProfileDirection::Undetermined);
    EXPECT_EQ(Polyline({{0, 0, 0}, {1, 1, 0}}).CheckDirByClosing(), ProfileDirection::Undetermined);
    // A straight chain on a slope: closed, it encloses nothing, and only rounding would give its chord sum
    // (-5.8e-16 here) a sign.
    EXPECT_EQ(Polyline({{0.3, 0.7, 0}, {1.1, 2.3, 0}, {1.9, 3.9, 0}}).CheckDirByClosing(),
              ProfileDirection::Undetermined);
}

TEST(ProfileStart, MovesOnTheUnitSquare)
{
    struct Case
    {
        std::string name;
        std::function<void(Profile&)> move;
        std::vector<VectorEnt> vertices;
    };
    // The square runs counter-clockwise from (0, 0) with sides of 1, so a distance along it names
    // a point directly: 1.5 is halfway up the right side, 4.25 is one lap of 4 and 0.25, and -0.25
    // lies on the left side. A start inside a side cuts it in two, giving five lines; the first
    // vertex is repeated at the end because the chain is closed.
    std::vector<Case> const cases = {
        {"nearest point inside the bottom side",
         [](Profile& p) { p.SetStartPoint(VectorEnt(0.5, -0.1, 0)); },
         {{0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {0.5, 0, 0}}},
        {"nearest point at a vertex",
         [](Profile& p) { p.SetStartPoint(VectorEnt(1.05, -0.05, 0)); },
         {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}}},
        {"halves of a side join again",
         [](Profile& p)
         {
             // The first move cuts the bottom side at (0.5, 0). Once the start moves on to (1, 1),
             // the old seam is an inner joint of two collinear lines, which are merged, so four
             // sides are left.
             p.SetStartPoint(VectorEnt(0.5, -0.1, 0));
             p.SetStartPoint(VectorEnt(1.05, 1.05, 0));
         },
         {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
        {"halves join and the right side splits",
         [](Profile& p)
         {
             // The same old cut is merged, but the new start at (1, 0.5) cuts the right side, so
             // the count stays at five.
             p.SetStartPoint(VectorEnt(0.5, -0.1, 0));
             p.SetStartPoint(VectorEnt(1.1, 0.5, 0));
         },
         {{1, 0.5, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0.5, 0}}},
        {"along by 0.25",
         [](Profile& p) { p.MoveStartAlong(0.25); },
         {{0.25, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {0.25, 0, 0}}},
        {"along by a lap and 0.25",
         [](Profile& p) { p.MoveStartAlong(4.25); },
         {{0.25, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {0.25, 0, 0}}},
        {"along by 1.5 onto the next side",
         [](Profile& p) { p.MoveStartAlong(1.5); },
         {{1, 0.5, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0.5, 0}}},
        {"back by 0.25",
         [](Profile& p) { p.MoveStartAlong(-0.25); },
         {{0, 0.25, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.25, 0}}},
        // Landing on a vertex splits nothing, so the joint tested is the one before the old seam.
        {"along twice to a vertex keeps the earlier cut",
         [](Profile& p)
         {
             p.MoveStartAlong(0.25);
             p.MoveStartAlong(0.75);
         },
         {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {0.25, 0, 0}, {1, 0, 0}}},
        {"clockwise by 0.25",
         [](Profile& p) { p.MoveStartAlongDirection(0.25); },
         {{0, 0.25, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.25, 0}}},
        {"clockwise by 0.25 on the reversed square",
         [](Profile& p)
         {
             // Reversed, the square itself runs clockwise, so the move goes forward along it; on
             // the original it goes backward. Both start at (0, 0.25) and differ in the order that
             // follows.
             p.Reverse();
             p.MoveStartAlongDirection(0.25);
         },
         {{0, 0.25, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0.25, 0}}},
        {"nearest start rotates",
         [](Profile& p) { EXPECT_EQ(p.FindNearestStart(VectorEnt(1.2, 1.1, 0)), 2); },
         {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Profile p = UnitSquare();
        c.move(p);
        ExpectVertices(p, c.vertices);
        EXPECT_TRUE(p.IsClosed(1e-5));
    }
}

TEST(ProfileStart, RefusedProfilesStayUnchanged)
{
    Profile open = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    Profile gap = UnitSquare();
    // This lifts the start of the second side 1e-3 off the corner. The change bypasses the
    // profile, so InvalidateCache has to follow, or values computed earlier could still describe
    // the closed square.
    gap.Entities()[1]->SetStartPt(VectorEnt(1, 1e-3, 0));
    gap.InvalidateCache();
    Profile one;
    // A full circle is closed, but as a single entity it has no other entity to start from.
    one.Add(Arc({1, 0, 0}, {1, 0, 0}, {0, 0, 0}, false));
    Profile zero = Polyline({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    for (Profile* p : {&open, &gap, &one, &zero})
    {
        std::vector<VectorEnt> const before = Vertices(*p);
        p->SetStartPoint(VectorEnt(0.5, -0.1, 0));
        p->MoveStartAlong(0.25);
        p->MoveStartAlongDirection(0.25);
        std::vector<VectorEnt> const after = Vertices(*p);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].DistanceSquared(before[i]), 0.0);
    }
}

TEST(ProfileStart, MoveEndingInsideAnArcStopsAtItsStart)
{
    Profile p = Polyline({{-1, 0, 0}, {1, 0, 0}});
    p.Add(Arc({1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, false));
    // The line is 2 long, so 2.5 ends 0.5 into the half circle. Arcs aren't cut here: the start
    // falls back to the arc's own start at (1, 0), and there are still two entities.
    p.MoveStartAlong(2.5);
    ExpectPoint(p.StartPt(), 1, 0);
    EXPECT_EQ(p.Entities()[0]->Type(), EntType::Arc);
    EXPECT_EQ(p.Size(), 2);
}

TEST(ProfileStart, RotationRenewsTheGapWithoutTheClosingOne)
{
    // Rotating an open chain moves its closing gap inside: the cached inner gap must not survive that.
    Profile open = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // This first query puts the inner gap in the cache, which gives the rotation below something
    // stale to clear.
    EXPECT_EQ(open.MaxGap(false), 0.0);
    double const length = open.GetLength();
    // The chain now runs (1, 0) to (1, 1), then (0, 0) to (1, 0). The jump between them is the
    // diagonal, sqrt(2); the length doesn't depend on the order and stays as it was.
    EXPECT_EQ(open.FindNearestStart(VectorEnt(1, 0, 0)), 1);
    EXPECT_DOUBLE_EQ(open.MaxGap(false), std::sqrt(2.0));
    EXPECT_FALSE(open.IsContinuous(1e-5, false));
    EXPECT_EQ(open.GetLength(), length);
}
