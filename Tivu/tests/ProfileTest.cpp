/*
 * Builds small chains of lines, arcs and ellipses and checks how Profile stores, measures, closes,
 * reverses, maps and converts them to and from Clipper's integer paths. A profile holds shared
 * pointers to its entities, so copies see each other's edits, while clones own separate ones.
 * Length, box, gap and direction are cached, which makes the order of calls matter in several
 * tests: a first query fills the cache, then an edit or transform shows whether the old answer is
 * dropped. Shapes come from the helpers of ProfileTestUtil, and expected values follow from their
 * simple coordinates.
 */
#include "Tivu/Profile.h"
#include "Tivu/EllipseEnt.h"
#include "Tivu/ProfileList.h"

#include "ProfileTestUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <typeinfo>

using namespace ProfileTestUtil;

namespace
{
// Stands for "no point": an empty profile answers it for its start and end, and uses it with
// opposite signs for its box, so the minimum lies above the maximum.
constexpr double kMax = std::numeric_limits<double>::max();
}

TEST(Profile, DefaultsAndEmptyQueries)
{
    Profile p;
    EXPECT_EQ(p.Level(), 1111);
    EXPECT_EQ(p.Color(), 6);
    EXPECT_EQ(p.AltColor(), 6);
    EXPECT_EQ(p.Attribute(), 1);
    EXPECT_TRUE(p.ViewMatrix() == VectorEnt::Matrix3::Identity());
    EXPECT_EQ(p.Origin().LengthSquared(), 0.0);
    EXPECT_EQ(p.Tolerance(), 0.0);
    EXPECT_EQ(p.Size(), 0);
    // On an empty profile index 0 passes through as 0 instead of -1, so this answer is no proof
    // that an entity exists; GetAt(0) still gives null.
    EXPECT_EQ(p.CheckIndex(0), 0);
    EXPECT_EQ(p.CheckIndex(-1), -1);
    EXPECT_EQ(p.GetAt(0), nullptr);
    EXPECT_EQ(p.StartPt().x, kMax);
    EXPECT_EQ(p.EndPt().z, kMax);
    EXPECT_EQ(p.MaxGap(true), 0.0);
    // An empty chain has a largest gap of 0 but does not count as closed, so a zero gap alone
    // cannot stand in for IsClosed.
    EXPECT_FALSE(p.IsClosed(1.0));
    EXPECT_EQ(p.GetLength(), 0.0);
    EXPECT_EQ(p.MinPt().y, kMax);
    EXPECT_EQ(p.MaxPt().y, -kMax);
    EXPECT_EQ(p.GetDirection(), ProfileDirection::Undetermined);
    EXPECT_TRUE(p.Reverse());
    EXPECT_TRUE(p.ToClipperPaths().empty());
    EXPECT_TRUE(p.ToClipperPath().empty());
    EXPECT_EQ(p.GetXYArea(0.01), 0.0);
}

TEST(Profile, CopiesShareEntitiesWhileCloneDoesNot)
{
    Profile source = UnitSquare();
    source.SetLevel(5);
    source.SetColor(3);

    // The copy constructor takes over the attributes and the entity pointers. Moving the start
    // through the copy therefore moves the source's start to 0.5 as well.
    Profile copy(source);
    EXPECT_EQ(copy.Level(), 5);
    EXPECT_EQ(copy.Entities()[0], source.Entities()[0]);
    copy.GetAt(0)->SetStartPt(VectorEnt(0.5, 0, 0));
    ExpectPoint(source.StartPt(), 0.5, 0);

    // Clone duplicates the entities but not the profile's attributes: level 5 and colour 3 fall
    // back to the defaults 1111 and 6. Callers that need them must set them again.
    std::shared_ptr<Profile> clone = source.Clone();
    EXPECT_EQ(clone->Level(), 1111);
    EXPECT_EQ(clone->Color(), 6);
    ASSERT_EQ(clone->Size(), 4);
    EXPECT_NE(clone->Entities()[0], source.Entities()[0]);
    EXPECT_TRUE(clone->Entities()[0]->IsEqual(*source.Entities()[0]));
    clone->GetAt(0)->SetStartPt(VectorEnt(0.25, 0, 0));
    ExpectPoint(source.StartPt(), 0.5, 0);

    Profile assigned;
    assigned = source;
    EXPECT_EQ(assigned.Color(), 3);
    EXPECT_EQ(assigned.Entities()[1], source.Entities()[1]);
    // Self-assignment must keep the four entities; clearing the target before reading the source
    // would lose them.
    assigned = assigned;
    EXPECT_EQ(assigned.Size(), 4);
}

namespace
{
// A line kind of its own: a clone must stay of it.
class MarkedLine : public LineEnt
{
public:
    using LineEnt::LineEnt;
    // Returns the derived kind, so that the typeid comparison in the next test can tell a clone
    // made through this override from a plain line.
    std::shared_ptr<ProfileEnt> Clone() const override { return std::make_shared<MarkedLine>(*this); }
};
} // namespace

// A clone copies plain lines together and lets every other kind clone itself; a line taken from a clone (or
// from a list operation's result, made the same way) stays whole after the profile it came from is gone.
TEST(Profile, ClonedLinesOutliveTheirProfile)
{
    // The mix puts two plain lines first, then the marked line at index 2, an arc, and another
    // plain line after them, so the order has to survive even though kinds are cloned in different
    // ways.
    Profile source = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    source.Add(std::make_shared<MarkedLine>(VectorEnt(1, 1, 0), VectorEnt(0, 1, 0), 3, 7));
    source.Add(Arc({0, 1, 0}, {0, 0, 0}, {0, 0.5, 0}, false));
    source.Add(Line({0, 0, 0}, {0.5, 0.5, 0}));
    // Declared outside the inner block so that these two pointers are what remains of the clone
    // once it is destroyed.
    std::shared_ptr<ProfileEnt> kept, marked;
    {
        std::shared_ptr<Profile> const clone = source.Clone();
        ASSERT_EQ(clone->Size(), 5);
        for (int64_t i = 0; i < clone->Size(); ++i)
        {
            ProfileEnt const& a = *clone->Entities()[static_cast<std::size_t>(i)];
            ProfileEnt const& b = *source.Entities()[static_cast<std::size_t>(i)];
            EXPECT_EQ(typeid(a), typeid(b)) << i;
            EXPECT_TRUE(a.IsEqual(b)) << i;
            EXPECT_EQ(a.GetLevel(), b.GetLevel()) << i;
            EXPECT_EQ(a.GetColor(), b.GetColor()) << i;
        }
        kept = clone->Entities().back();
        marked = clone->Entities()[2];
    }
    ExpectPoint(kept->EndPt(), 0.5, 0.5);
    EXPECT_NE(dynamic_cast<MarkedLine*>(marked.get()), nullptr);
    // Moving the surviving line to (2, 2) must leave the source's end at (0.5, 0.5), which shows
    // that the clone's line has its own coordinates.
    kept->SetEndPt(VectorEnt(2, 2, 0));
    ExpectPoint(source.EndPt(), 0.5, 0.5);

    std::shared_ptr<ProfileEnt> line;
    {
        ProfileList square;
        Profile hole = UnitSquare();
        // The unit square now spans 1 to 2 in x and y, inside the square of side 3. Even-odd
        // filling makes the inner one a hole, so the union gives two profiles, and the sides of
        // length 1 identify ring[1] as the hole.
        hole.Translate(VectorEnt(1, 1, 0));
        square.Add(hole);
        square.Add(Square(3.0));
        ProfileList const ring =
            square.BooleanOp(ClipperLib::ctUnion, ProfileList(), true, false, ClipperLib::pftEvenOdd);
        ASSERT_EQ(ring.Size(), 2);
        line = ring[1]->Entities().front();
    }
    EXPECT_NEAR(line->Length(), 1.0, 1e-9);
}

TEST(Profile, AttributesAndTheirEffectOnEntities)
{
    Profile p = Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // Levels are stored without their sign. INT_MIN has no positive counterpart in an int, so it
    // becomes INT_MAX rather than overflowing.
    p.SetLevel(-5);
    EXPECT_EQ(p.Level(), 5);
    p.SetLevel(INT_MIN);
    EXPECT_EQ(p.Level(), INT_MAX);

    // The profile keeps -1 as its own colour, but its first entity reads 10, so this value is not
    // handed down as it is. Colour 3 below does reach both entities.
    p.SetColor(-1);
    EXPECT_EQ(p.Color(), -1);
    EXPECT_EQ(p.Entities()[0]->GetColor(), 10);
    p.SetColor(3);
    EXPECT_EQ(p.Entities()[0]->GetColor(), 3);
    EXPECT_EQ(p.Entities()[1]->GetColor(), 3);

    Profile target = Polyline({{5, 5, 0}, {6, 5, 0}});
    auto const held = target.Entities()[0];
    target.CopyFrom(p);
    // The colour reaches the entity held before the copy, then the entities are replaced.
    EXPECT_EQ(held->GetColor(), 3);
    EXPECT_EQ(target.Level(), INT_MAX);
    // Comparing the vectors compares pointers, so equality here means shared entities and not just
    // equal geometry.
    EXPECT_EQ(target.Entities(), p.Entities());
}

TEST(Profile, EntityAccessReturnCodes)
{
    Profile p = Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // A null entity is dropped although the answer is 1; the unchanged size is what shows that
    // nothing was stored.
    EXPECT_EQ(p.Add(std::shared_ptr<ProfileEnt>()), 1);
    EXPECT_EQ(p.Size(), 2);
    EXPECT_EQ(p.CheckIndex(1), 1);
    EXPECT_EQ(p.CheckIndex(2), -1);
    EXPECT_EQ(p.Remove(2), -1);
    EXPECT_EQ(p.Remove(-1), -1);
    // Removing index 0 from an empty profile answers 0, not the -1 of an index out of range, in
    // line with what CheckIndex gives there.
    EXPECT_EQ(Profile().Remove(0), 0);

    // An index past the end appends: 7 in a chain of two puts the line last, and the chain then
    // ends at (3, 0). Negative indices are refused with -1 instead.
    EXPECT_EQ(p.Insert(7, *Line({2, 0, 0}, {3, 0, 0})), 1);
    ExpectPoint(p.EndPt(), 3, 0);
    EXPECT_EQ(p.Insert(-1, *Line({2, 0, 0}, {3, 0, 0})), -1);
    // An empty slot would break every later query of the chain.
    EXPECT_EQ(p.Insert(0, std::shared_ptr<ProfileEnt>()), -1);
    EXPECT_EQ(p.Size(), 3);

    // The held pointer keeps the entity alive after its removal, so the second call can look for
    // it again and report that it is no longer in the chain.
    auto second = p.Entities()[1];
    EXPECT_TRUE(p.Remove(second));
    EXPECT_FALSE(p.Remove(second));
    EXPECT_EQ(p.Size(), 2);

    // Appending a profile to itself shares its entities a second time.
    EXPECT_EQ(p.Append(p), 2);
    EXPECT_EQ(p.Size(), 4);
    EXPECT_EQ(p.Append(std::shared_ptr<Profile>()), -1);
    // Assigning a profile's own entities to itself must not empty the list first, or the four
    // entries would be gone before they are read.
    p.AssignEntities(p);
    EXPECT_EQ(p.Size(), 4);
    EXPECT_EQ(p.Clear(), 1);
    EXPECT_EQ(p.Size(), 0);
}

TEST(Profile, CachedValuesFollowTheChain)
{
    // The two lines measure 3 and 4, hence 7. This first query fills the cache; moving the last
    // end to y = 10 then makes it 3 + 10 = 13.
    Profile p = Polyline({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
    EXPECT_DOUBLE_EQ(p.GetLength(), 7.0);
    // GetAt hands out a changeable entity, so the cache goes even when nothing changes.
    p.GetAt(1)->SetEndPt(VectorEnt(3, 10, 0));
    EXPECT_DOUBLE_EQ(p.GetLength(), 13.0);
    ExpectPoint(p.MaxPt(), 3, 10);

    // A change through another holder does not reach this profile's cache.
    Profile other(p);
    other.Entities()[1]->SetEndPt(VectorEnt(3, 4, 0));
    EXPECT_DOUBLE_EQ(p.GetLength(), 13.0);
    // Needed after an edit made through a shared entity, since the profile cannot notice it. The
    // length then drops from the stale 13 to 3 + 4 = 7.
    p.InvalidateCache();
    EXPECT_DOUBLE_EQ(p.GetLength(), 7.0);
}

TEST(Profile, GapsAndClosure)
{
    // The inner gap runs from (1, 0) to (1, 0.0001), the closing one from (0, 0.5) back to (0, 0).
    // Passing true includes the closing gap, so the largest goes from 0.0001 to 0.5.
    Profile two;
    two.Add(Line({0, 0, 0}, {1, 0, 0}));
    two.Add(Line({1, 0.0001, 0}, {0, 0.5, 0}));
    EXPECT_NEAR(two.MaxGap(false), 0.0001, 1e-12);
    EXPECT_NEAR(two.MaxGap(true), 0.5, 1e-12);
    // The tolerance is inclusive: a closing gap of exactly 0.5 is accepted at 0.5.
    EXPECT_TRUE(two.IsClosed(0.5));
    EXPECT_FALSE(two.IsClosed(0.4));
    EXPECT_TRUE(two.IsContinuous(0.001, false));
    EXPECT_FALSE(two.IsContinuous(0.001, true));

    // The closing gap of a single line is its own length, 2. It is not closed even at tolerance
    // 10, so IsClosed is more than a comparison with MaxGap(true).
    Profile one;
    one.Add(Line({0, 0, 0}, {0, 2, 0}));
    EXPECT_DOUBLE_EQ(one.MaxGap(true), 2.0);
    EXPECT_FALSE(one.IsClosed(10.0));

    EXPECT_TRUE(UnitSquare().IsClosed(1e-5));
}

TEST(Profile, CloseMovesEndsOntoTheNextStart)
{
    Profile open;
    open.Add(Line({0, 0, 0}, {1, 0, 0}));
    open.Add(Line({1, 0.1, 0}, {1, 1, 0}));
    open.Add(Line({1, 1, 0}, {0, 1, 0}));
    // Two ends move: the first from (1, 0) to the next start at (1, 0.1), and the last from (0, 1)
    // back to (0, 0). The starts are the fixed points.
    EXPECT_EQ(open.Close(), 1);
    EXPECT_TRUE(open.IsClosed(1e-5));
    ExpectPoint(open.Entities()[0]->EndPt(), 1, 0.1);
    ExpectPoint(open.EndPt(), 0, 0);

    EXPECT_EQ(Profile().Close(), 0);
    // Closing two straight lines would just fold the second back onto the first, enclosing
    // nothing. Close answers 0 and leaves the chain open.
    Profile twoLines = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    EXPECT_EQ(twoLines.Close(), 0);
    EXPECT_FALSE(twoLines.IsClosed(1e-5));
}

// A gap inside the chain becomes the closing gap when the chain starts after it: the largest gap without the
// closing one must then be that of the rotated chain, not the one cached before.
TEST(Profile, ShiftStartAnswersTheOpenGapOfTheRotatedChain)
{
    Profile p;
    p.Add(Line({0, 0, 0}, {1, 0, 0}));
    p.Add(Line({1, 0.8e-5, 0}, {1, 1, 0}));
    p.Add(Line({1, 1, 0}, {0, 0, 0}));
    ASSERT_NEAR(p.MaxGap(false), 0.8e-5, 1e-12); // cached
    // The order becomes 1, 2, 0. Both inner joints now match exactly, and the step from (1, 0) to
    // (1, 0.8e-5) lies between the last end and the first start.
    p.ShiftStart(1);
    EXPECT_EQ(p.MaxGap(false), 0.0);
    EXPECT_NEAR(p.MaxGap(true), 0.8e-5, 1e-12);
}

TEST(Profile, ShiftStartRotatesOnlyClosedProfiles)
{
    Profile square = UnitSquare();
    // Indices wrap around: -1 starts the chain at its last entity, (0, 1). The later shift by 5 on
    // four entities equals a shift by 1 and brings the start back to (0, 0).
    square.ShiftStart(-1);
    ExpectStarts(square, {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    square.ShiftStart(5);
    ExpectStarts(square, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});

    Profile open = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // Rotating an open chain would put its unjoined ends in the middle, so the call changes
    // nothing and the start stays at (0, 0) rather than (1, 0).
    open.ShiftStart(1);
    ExpectPoint(open.StartPt(), 0, 0);

    Profile top = UnitSquare();
    top.ShiftStartToTopRightMost();
    ExpectPoint(top.StartPt(), 1, 1);
}

TEST(Profile, DebugTextNumbersEntities)
{
    Profile p = Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    std::wstring const first = p.Entities()[0]->DebugString();
    std::wstring const second = p.Entities()[1]->DebugString();
    // Adds a tab after each line break, matching the way a profile nests the text of an entity
    // that spans several lines.
    auto indent = [](std::wstring s)
    {
        std::wstring out;
        for (wchar_t c : s)
        {
            out += c;
            if (c == L'\n')
                out += L'\t';
        }
        return out;
    };
    // With -1 the entities are numbered plainly from 1. An index of 0 or more is zero-based, so 2
    // is printed as the prefix 3, giving 3.1 and 3.2.
    EXPECT_EQ(p.DebugString(-1), L"Profile:\n\t1) " + indent(first) + L"\n\t2) " + indent(second));
    EXPECT_EQ(p.DebugString(2), L"Profile:\n\t3.1) " + indent(first) + L"\n\t3.2) " + indent(second));
}

TEST(Profile, DirectionCachesAndSwapsOnReverse)
{
    Profile square = UnitSquare();
    EXPECT_EQ(square.GetDirection(), ProfileDirection::CounterClockwise);
    EXPECT_TRUE(square.Reverse());
    EXPECT_EQ(square.GetDirection(), ProfileDirection::Clockwise);
    // A closed chain ends where it starts, so reversing keeps (0, 0). The former last side now
    // comes first and runs from there to (0, 1).
    ExpectPoint(square.StartPt(), 0, 0);
    ExpectPoint(square.Entities()[0]->EndPt(), 0, 1);

    // The cached value is swapped, not recomputed: entities reversed through a copy change the geometry
    // behind the cache, and only a recomputation sees it.
    Profile probe = UnitSquare();
    EXPECT_EQ(probe.GetDirection(), ProfileDirection::CounterClockwise);
    // The temporary shares the lines, so it turns them around without touching probe's cache. The
    // next Reverse turns them back and swaps the cached value to Clockwise; after invalidation,
    // the lines are read again and give CounterClockwise.
    Profile(probe).Reverse();
    probe.Reverse();
    EXPECT_EQ(probe.GetDirection(), ProfileDirection::Clockwise);
    probe.InvalidateCache();
    EXPECT_EQ(probe.GetDirection(), ProfileDirection::CounterClockwise);

    Profile tol = UnitSquare();
    // The tolerance counts when the direction is computed, not when a cached one is read. The
    // Undetermined found at 5.0 is therefore also the next answer, until the cache is dropped.
    EXPECT_EQ(tol.GetDirection(5.0), ProfileDirection::Undetermined);
    EXPECT_EQ(tol.GetDirection(), ProfileDirection::Undetermined);
    tol.InvalidateCache();
    EXPECT_EQ(tol.GetDirection(1.0), ProfileDirection::CounterClockwise);

    // Arcs count by their chords only: this half disc, counter-clockwise, has chords on one line.
    Profile halfDisc;
    halfDisc.Add(Arc({1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, false));
    halfDisc.Add(Line({-1, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(halfDisc.GetDirection(), ProfileDirection::Undetermined);

    Profile wanted = UnitSquare();
    wanted.SetDirection(ProfileDirection::Clockwise);
    EXPECT_EQ(wanted.GetDirection(), ProfileDirection::Clockwise);
    // Asking for Undetermined is no request to turn the chain, so it stays clockwise.
    wanted.SetDirection(ProfileDirection::Undetermined);
    EXPECT_EQ(wanted.GetDirection(), ProfileDirection::Clockwise);
}

TEST(Profile, ClipperPointScale)
{
    // One unit is 2^32 grid steps, so 0.5 becomes 2147483648. The z value of 7 is dropped because
    // the integer point carries x and y.
    ClipperLib::IntPoint const half = ToIntPoint(VectorEnt(0.5, -0.5, 7));
    EXPECT_EQ(half.X, 2147483648LL);
    EXPECT_EQ(half.Y, -2147483648LL);
    // Halves round away from zero: -0.5 of a step gives -1 and 0.5 gives 1, while 0.49 gives 0.
    EXPECT_EQ(ToIntPoint(VectorEnt(-0.5 / 4294967296.0, 0.5 / 4294967296.0, 0)).X, -1);
    EXPECT_EQ(ToIntPoint(VectorEnt(-0.5 / 4294967296.0, 0.5 / 4294967296.0, 0)).Y, 1);
    EXPECT_EQ(ToIntPoint(VectorEnt(0.49 / 4294967296.0, 0, 0)).X, 0);
    // The height is passed separately, as the integer point has none. Dividing by a power of two
    // is exact here, which allows a tolerance of 0.
    ExpectPoint(FromIntPoint(ClipperLib::IntPoint(2147483648LL, -4294967296LL), 1.5), 0.5, -1, 1.5, 0.0);
    // Beyond the 64-bit range the value saturates, outside Clipper's range, rather than being undefined.
    EXPECT_EQ(ToIntPoint(VectorEnt(std::nan(""), -1e300, 0)).X, std::numeric_limits<long long>::max());
    EXPECT_EQ(ToIntPoint(VectorEnt(0, -1e300, 0)).Y, std::numeric_limits<long long>::min());
}

TEST(Profile, ToClipperPathsOnePathPerConnectedRun)
{
    Profile apart;
    apart.Add(Line({0, 0, 0}, {1, 0, 0}));
    apart.Add(Line({2, 0, 0}, {3, 0, 0}));
    ClipperLib::Paths paths = apart.ToClipperPaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].size(), 2u);
    EXPECT_EQ(paths[1].size(), 2u);
    EXPECT_EQ(paths[1][0].X, 2LL << 32);
    // The single-path form returns the first run and leaves out the second, so a chain with gaps
    // needs ToClipperPaths.
    EXPECT_EQ(apart.ToClipperPath(), paths[0]);

    // A gap far below the point tolerance still splits: runs join only at identical points.
    Profile nearly;
    nearly.Add(Line({0, 0, 0}, {1, 0, 0}));
    // The gap of 1e-12 is about 0.004 grid steps, so both points round to the same integer point.
    // Two paths still result, which means the joint is compared before the conversion.
    nearly.Add(Line({1, 1e-12, 0}, {1, 1, 0}));
    EXPECT_EQ(nearly.ToClipperPaths().size(), 2u);

    Profile lineArc;
    lineArc.Add(Line({-1, -1, 0}, {1, 0, 0}));
    lineArc.Add(Arc({1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, false));
    paths = lineArc.ToClipperPaths();
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_GT(paths[0].size(), 10u);
    // The joint appears twice, once as the line's end and once as the arc's first point. Code that
    // walks such a path must accept repeated neighbours.
    EXPECT_EQ(paths[0][1], paths[0][2]);
    EXPECT_EQ(paths[0][1], ToIntPoint(VectorEnt(1, 0, 0)));
    EXPECT_EQ(paths[0].back(), ToIntPoint(VectorEnt(-1, 0, 0)));
    // Not closed by a repeated first point.
    EXPECT_NE(paths[0].front(), paths[0].back());
}

TEST(Profile, FromClipperPathBuildsLines)
{
    constexpr long long four = 4LL << 32;
    ClipperLib::Path square{{0, 0}, {four, 0}, {four, four}, {0, four}};
    Profile p;
    // Colour 2 belongs to the profile; the lines built from the path get the default level 1111
    // and colour 6 instead.
    p.SetColor(2);
    ASSERT_TRUE(p.FromClipperPath(square, 1.5, true));
    ASSERT_EQ(p.Size(), 4);
    ExpectStarts(p, {{0, 0, 1.5}, {4, 0, 1.5}, {4, 4, 1.5}, {0, 4, 1.5}}, 0.0);
    ExpectPoint(p.EndPt(), 0, 0, 1.5, 0.0);
    EXPECT_EQ(p.Entities()[3]->GetLevel(), 1111);
    EXPECT_EQ(p.Entities()[3]->GetColor(), 6);

    // Without closing, four points give three lines. The count is 3 and not 7 because the new
    // lines replace the earlier ones.
    ASSERT_TRUE(p.FromClipperPath(square, 0.0, false));
    EXPECT_EQ(p.Size(), 3);

    // A path that already repeats its first point must not gain an extra closing line of no
    // length: five points still give four lines.
    ClipperLib::Path repeated = square;
    repeated.push_back(square.front());
    ASSERT_TRUE(p.FromClipperPath(repeated, 0.0, true));
    EXPECT_EQ(p.Size(), 4);

    ClipperLib::Path one{{5LL << 32, 0}};
    // One point makes no open line, so the call fails and also empties the profile. Closed, the
    // same point joins to itself and counts as one line of length 0.
    EXPECT_FALSE(p.FromClipperPath(one, 0.0, false));
    EXPECT_EQ(p.Size(), 0);
    EXPECT_TRUE(p.FromClipperPath(one, 0.0, true));
    ASSERT_EQ(p.Size(), 1);
    EXPECT_EQ(p.Entities()[0]->Length(), 0.0);
    EXPECT_FALSE(p.FromClipperPath(ClipperLib::Path(), 0.0, true));
}

TEST(Profile, ClipperRoundTripKeepsTheOutline)
{
    Profile square = Square(10.0);
    // Both offsets are whole numbers of 2^-32 steps, so rounding to the grid does not move the
    // corners.
    square.Translate(VectorEnt(-3.25, 1.125, 0));
    Profile back;
    ASSERT_TRUE(back.FromClipperPath(square.ToClipperPath(), 0.0, true));
    ASSERT_EQ(back.Size(), 4);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(back.Entities()[i]->IsEqual(*square.Entities()[i]));
}

TEST(Profile, TransformsAndEndJoining)
{
    Profile square = UnitSquare();
    // Reading the box first fills the cache, so the 3.0 after the move shows that Translate drops
    // it.
    EXPECT_DOUBLE_EQ(square.XMax(), 1.0);
    square.Translate(VectorEnt(2, 3, 1));
    EXPECT_DOUBLE_EQ(square.XMax(), 3.0);
    EXPECT_DOUBLE_EQ(square.MinPt().z, 1.0);
    // A quarter turn about (2, 3) takes the first side's end from (3, 3) to (2, 4). The height
    // stays at 1 although the centre has z = 0, and the smallest x becomes 1.
    square.RotateXY(TivuNum::HalfPi, VectorEnt(2, 3, 0));
    ExpectPoint(square.Entities()[0]->EndPt(), 2, 4, 1);
    EXPECT_DOUBLE_EQ(square.XMin(), 1.0);

    Profile gappy;
    gappy.Add(Line({0, 0, 0}, {1, 0.001, 0}));
    gappy.Add(Line({1, 0, 0}, {1, 1, 0}));
    gappy.Add(Line({1.001, 1, 0}, {0, 1, 0}));
    gappy.Add(Line({0, 1, 0}, {0.001, 0, 0}));
    // Gaps of 0.001 follow the first and second lines; joining must bring them to exactly 0, since
    // the check below has no tolerance.
    gappy.ConnectEntityEnds();
    EXPECT_EQ(gappy.MaxGap(false), 0.0);
    // The closing gap of 1e-3 is not below 1e-5, so it stays.
    EXPECT_NEAR(gappy.MaxGap(true), 0.001, 1e-12);
}

TEST(Profile, CloseEntityGapsMovesEndsOntoTheNextStart)
{
    Profile gappy;
    gappy.Add(Line({0, 0, 0}, {1, 0.001, 0}));
    gappy.Add(Line({1, 0, 0}, {1, 1, 0}));
    gappy.Add(Line({1, 1, 0}, {0, 1.000001, 0}));
    gappy.Add(Line({0, 1, 0}, {0.001, 0, 0}));
    EXPECT_EQ(gappy.CloseEntityGaps(), 1);
    ExpectPoint(gappy.Entities()[0]->EndPt(), 1, 0);
    // Ends within 1e-5 of the next start stay where they are; the last end always closes onto the first
    // start.
    ExpectPoint(gappy.Entities()[2]->EndPt(), 0, 1.000001);
    ExpectPoint(gappy.Entities()[3]->EndPt(), 0, 0);
    EXPECT_EQ(gappy.Entities()[1]->StartPt().x, 1.0);

    Profile twoLines;
    twoLines.Add(Line({0, 0, 0}, {1, 0, 0}));
    twoLines.Add(Line({1, 0.5, 0}, {2, 0, 0}));
    // Two lines are left alone even with a gap of 0.5 between them, and the answer 0 says that
    // nothing was done.
    EXPECT_EQ(twoLines.CloseEntityGaps(), 0);
    ExpectPoint(twoLines.Entities()[0]->EndPt(), 1, 0);
    Profile oneLine;
    oneLine.Add(Line({0, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(oneLine.CloseEntityGaps(), 0);
    ExpectPoint(oneLine.EndPt(), 1, 0);
    EXPECT_EQ(Profile().CloseEntityGaps(), 0);

    // Two entities are enough once one is an arc, because an arc and a line can enclose an area.
    // The line's end moves up from (1, -1) to the arc's start.
    Profile lineAndArc;
    lineAndArc.Add(Line({-1, -1, 0}, {1, -1, 0}));
    lineAndArc.Add(Arc({1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, false));
    EXPECT_EQ(lineAndArc.CloseEntityGaps(), 1);
    ExpectPoint(lineAndArc.Entities()[0]->EndPt(), 1, 0);
}

TEST(Profile, ViewMappingLinearisesArcsAndRefusesEllipses)
{
    Profile p;
    p.Add(Line({1, -1, 0}, {1, 0, 0}));
    p.Add(Arc({1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, false));
    Profile out;
    ASSERT_TRUE(p.MapToView(out, VectorEnt::Matrix3::Identity(), VectorEnt()));
    EXPECT_GT(out.Size(), 3);
    for (auto const& ent : out.Entities())
        EXPECT_EQ(ent->Type(), EntType::Line);
    EXPECT_EQ(out.MaxGap(false), 0.0);
    ExpectPoint(out.EndPt(), -1, 0);
    EXPECT_EQ(p.Size(), 2);

    // A frame turned a quarter about z: the x axis of the view is the world's y axis.
    auto const turned = VectorEnt::Matrix3{0, 1, 0, -1, 0, 0, 0, 0, 1};
    Profile inView;
    ASSERT_TRUE(p.MapToView(inView, turned, VectorEnt(0, 0, 0)));
    // The rows of the matrix are the view's axes, so the view coordinates are (y, -x): the world
    // point (1, -1) becomes (-1, -1). Mapping back with the same matrix and origin restores it.
    ExpectPoint(inView.StartPt(), -1, -1);
    Profile back;
    ASSERT_TRUE(inView.MapFromView(back, turned, VectorEnt(0, 0, 0)));
    ExpectPoint(back.StartPt(), 1, -1);

    Profile withEllipse = p;
    withEllipse.Add(std::make_shared<EllipseEnt>());
    Profile untouched = Polyline({{5, 5, 0}, {6, 5, 0}});
    // The refusal must come before the output is touched: the target keeps its one line.
    EXPECT_FALSE(withEllipse.MapToView(untouched, VectorEnt::Matrix3::Identity(), VectorEnt()));
    EXPECT_EQ(untouched.Size(), 1);
}

TEST(Profile, XYAreaClosesACopy)
{
    // Closing moves the last end onto the first start: the copy of this open chain is a triangle.
    Profile open = Polyline({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    // The last end moves from (0, 1) to (0, 0), leaving the corners (0, 0), (2, 0) and (2, 1):
    // half of 2 times 1 is 1, not the rectangle's 2.
    EXPECT_DOUBLE_EQ(open.GetXYArea(0.01), 1.0);
    EXPECT_FALSE(open.IsClosed(1e-5));
    ExpectPoint(open.EndPt(), 0, 1);
    Profile clockwise = Square(2.0);
    clockwise.Reverse();
    // The area is given without sign, so a clockwise square of side 2 still yields 4.
    EXPECT_DOUBLE_EQ(clockwise.GetXYArea(0.01), 4.0);

    Profile disc;
    disc.Add(Arc({1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, false));
    disc.Add(Arc({-1, 0, 0}, {1, 0, 0}, {0, 0, 0}, false));
    EXPECT_NEAR(disc.GetXYArea(1e-4), TivuNum::Pi, 1e-3);

    PointList points;
    EXPECT_EQ(disc.ToPointList(0.01, points), 1);
    EXPECT_EQ(points.GetAt(0).DistanceSquared(VectorEnt(1, 0, 0)), 0.0);
    // Joints are listed once.
    for (int64_t i = 1; i < points.Size(); ++i)
        EXPECT_GT(points.GetAt(static_cast<int>(i)).DistanceSquared(points.GetAt(static_cast<int>(i - 1))),
                  0.0);
}

namespace
{
// Radii 2 and 1 with a sweep of half a turn from angle 0 give a curve that starts at (2, 0), where
// the line in the joined case ends.
std::shared_ptr<EllipseEnt> HalfEllipse()
{
    auto ellipse = std::make_shared<EllipseEnt>();
    ellipse->SetCenter(VectorEnt(0, 0, 0));
    ellipse->SetMajorRadius(2.0);
    ellipse->SetMinorRadius(1.0);
    ellipse->SetStartAngle(0.0);
    ellipse->SetSweepAngle(TivuNum::Pi);
    return ellipse;
}
} // namespace

TEST(Profile, LineariseKeepsClosureAndResetsAttributes)
{
    Profile p;
    p.Add(Line({1, 0, 0}, {-1, 0, 0}));
    p.Add(Arc({-1, 0, 0}, {1, 0, 0}, {0, 0, 0}, false));
    p.SetLevel(7);
    p.SetColor(2);
    ASSERT_TRUE(p.IsClosed(1e-5));
    // Works in place: the chords replace the arc, and level 7 and colour 2 fall back to their
    // defaults, so a caller that wants to keep them must save them first.
    p.Linearise(0.01);
    EXPECT_GT(p.Size(), 10);
    for (auto const& ent : p.Entities())
        EXPECT_EQ(ent->Type(), EntType::Line);
    ExpectPoint(p.StartPt(), 1, 0);
    EXPECT_TRUE(p.IsClosed(1e-5));
    EXPECT_EQ(p.Level(), 1111);
    EXPECT_EQ(p.Color(), 6);
    // The half disc has radius 1 and thus an area of half pi; the margin of 0.02 allows for chords
    // in place of the arc.
    EXPECT_NEAR(p.GetXYArea(0.01), TivuNum::HalfPi, 0.02);
}

TEST(Profile, LineariseEllipsesIntoChordsFromTheCurrentEnd)
{
    auto ellipse = HalfEllipse();
    // The ellipse's own points serve as the reference for both cases below, so the tolerance must
    // be the same 0.01 in each call.
    PointList points;
    ASSERT_TRUE(ellipse->Linearise(0.01, points));

    Profile alone;
    alone.Add(ellipse);
    alone.Linearise(0.01);
    // With nothing before it, the first point just sets the start, so n points make n - 1 lines.
    ASSERT_EQ(alone.Size(), points.Size() - 1);
    ExpectPoint(alone.StartPt(), 2, 0);
    for (int64_t i = 0; i < alone.Size(); ++i)
    {
        ExpectPoint(alone.Entities()[static_cast<std::size_t>(i)]->EndPt(),
                    points.GetAt(static_cast<int>(i + 1)).x, points.GetAt(static_cast<int>(i + 1)).y);
    }

    // After a line ending at the ellipse's start, every point of the ellipse makes a line from the current end,
    // the first one of no length.
    Profile joined;
    joined.Add(Line({2, -1, 0}, {2, 0, 0}));
    joined.Add(HalfEllipse());
    joined.Linearise(0.01);
    // The leading line plus one line for each of the n points gives n + 1.
    ASSERT_EQ(joined.Size(), points.Size() + 1);
    EXPECT_LT(joined.Entities()[1]->Length(), 1e-12);
    ExpectPoint(joined.EndPt(), points.GetAt(static_cast<int>(points.Size() - 1)).x,
                points.GetAt(static_cast<int>(points.Size() - 1)).y);
}
