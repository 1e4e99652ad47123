#include "Baskel/Strategies/Fill/FillLineMaker.h"
#include "Baskel/Strategies/Fill/FillLineOrderings.h"
#include "Baskel/Strategies/Fill/FillRegion.h"

#include "Baskel/tests/StrategyTestSupport.h"
#include "platform/win/DebugOutput.h"

#include <gtest/gtest.h>

#include <algorithm>

using strategytest::Rectangle;

namespace
{
ProfileList ListOf(std::initializer_list<Profile> profiles)
{
    ProfileList list;
    for (Profile const& p : profiles)
        list.Add(p);
    return list;
}

// Bead 1, overlap 0.5 of 0.75, end overlap 0.5, no minimum length to speak of.
ConstantOverlapFillLineMaker Maker(ProfileList const& boundary, ProfileList const& surfaces = ProfileList(),
                                   bool extraTop = false, double minLength = 0.001)
{
    return ConstantOverlapFillLineMaker(false, boundary, surfaces, 0.5, 0.75, 0.5, 1.0, minLength, 0.001,
                                        extraTop);
}

class OpenMaker : public ConstantOverlapFillLineMaker
{
public:
    using ConstantOverlapFillLineMaker::ConstantOverlapFillLineMaker;
    using FillLineMaker::AppendTrimmedPieces;
    using FillLineMaker::TrimFillLineBySideOverlapsWithBoundary;
    using FillLineMaker::TrimFillLinesForSideOverlapWithBoundary;
};

IntersectionPointList Crossings(std::initializer_list<double> xs)
{
    IntersectionPointList points;
    for (double x : xs)
        points.Add(IntersectionPoint(VectorEnt(x, 0, 0), 0.0, 0.0, 2), true);
    return points;
}
} // namespace

TEST(ConstantOverlapFillLineMaker, RowsLieExactlyWhereAsked)
{
    auto maker = Maker(ListOf({Rectangle(-1, -1, 11, 2)}));
    struct Case
    {
        double from, to, spacing;
        std::vector<double> ys;
    };
    Case const cases[] = {
        {0.0, 1.0, 0.5, {0.0, 0.5, 1.0}},
        {0.0, 1.004, 0.5, {0.0, 0.5, 1.0}},
        {0.5, 0.5, 0.5, {0.5}},
        {1.0, 0.5, 0.5, {}},
        // A step of nothing lays no rows rather than never ending.
        {0.0, 1.0, 0.0, {}},
    };
    for (Case const& c : cases)
    {
        auto const lines = maker.MakeLines(c.from, c.to, c.spacing);
        ASSERT_EQ(lines.size(), c.ys.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            EXPECT_DOUBLE_EQ(lines[i].StartPt().y, c.ys[i]);
            EXPECT_EQ(lines[i].RowNumber(), static_cast<int32_t>(i + 1));
            // Clipped to the placement area half a bead inside the boundary, running +x.
            EXPECT_NEAR(lines[i].StartPt().x, -0.5, 1e-6);
            EXPECT_NEAR(lines[i].EndPt().x, 10.5, 1e-6);
            EXPECT_EQ(lines[i].GetLevel(), 1111);
            EXPECT_FALSE(lines[i].IsOverlapping());
        }
    }
}

TEST(ConstantOverlapFillLineMaker, ExtraTopRowCopiesTheLastRow)
{
    ProfileList const square = ListOf({Rectangle(0, 0, 10, 10)});
    // A row on the edge of the placement area (y 0.5) clips to nothing and takes no row number.
    EXPECT_EQ(Maker(square).MakeLines(0.5, 9.0, 0.5).size(), 17u);
    auto lines = Maker(square, ProfileList(), true).MakeLines(0.5, 9.0, 0.5);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines.front().RowNumber(), 1);
    EXPECT_DOUBLE_EQ(lines.front().StartPt().y, 1.0);
    EXPECT_DOUBLE_EQ(lines.back().StartPt().y, 9.5);
    EXPECT_EQ(lines.back().RowNumber(), 18);
    EXPECT_NEAR(lines.back().Length(), lines[16].Length(), 1e-9);
    // Rows limited by the side-overlap boundary never get the extra row.
    ConstantOverlapFillLineMaker limited(true, square, ProfileList(), 0.5, 0.75, 0.5, 1.0, 0.001, 0.001,
                                         true);
    EXPECT_EQ(limited.MakeLines(0.5, 9.0, 0.5).size(), 17u);
}

TEST(ConstantOverlapFillLineMaker, IdenticalAndShortLines)
{
    // Rows closer than 1e-5 give the same line: one remains.
    auto maker = Maker(ListOf({Rectangle(-1, -1, 11, 2)}));
    auto const lines = maker.MakeLines(0.0, 2e-6, 1e-6);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().RowNumber(), 1);

    // A line exactly as long as the minimum survives; a shorter one is reported and dropped.
    ProfileList const narrow = ListOf({Rectangle(0, 0, 3, 3)});
    EXPECT_EQ(Maker(narrow, ProfileList(), false, 2.0).MakeLines(1.0, 1.0, 0.5).size(), 1u);
    winstub::DebugOutputCapture capture;
    EXPECT_TRUE(Maker(narrow, ProfileList(), false, 2.1).MakeLines(1.0, 1.0, 0.5).empty());
    auto const texts = capture.Calls();
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"Filtered out a fill line that is too short."),
              texts.end());
}

TEST(ConstantOverlapFillLineMaker, PlacementArea)
{
    // Too small a region leaves no placement area, no limits and no lines.
    auto tiny = Maker(ListOf({Rectangle(0, 0, 0.8, 0.8)}));
    double lo = 1.0, hi = 1.0;
    tiny.CalculateYLimits(lo, hi);
    EXPECT_EQ(tiny.GetFillLinePlacementArea().Size(), 0);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 0.0);
    EXPECT_TRUE(tiny.MakeLines(0.0, 1.0, 0.5).empty());

    // Slivers of area below 0.005 bead widths are dropped.
    EXPECT_EQ(Maker(ListOf({Rectangle(0, 0, 1.04, 1.1)})).GetFillLinePlacementArea().Size(), 0);
    EXPECT_EQ(Maker(ListOf({Rectangle(0, 0, 1.06, 1.1)})).GetFillLinePlacementArea().Size(), 1);

    // The limits keep 1.5 chord tolerances inside the area; without side values the first switch finds no
    // side-overlap boundary and the placement area sets them.
    ConstantOverlapFillLineMaker six(true, ListOf({Rectangle(0, 0, 10, 10)}), ProfileList(), 0.5, 0.75, 0.5,
                                     1.0, 0.001, 0.01, false);
    EXPECT_EQ(six.GetSideOverlapBoundary().Size(), 0);
    six.CalculateYLimits(lo, hi);
    EXPECT_NEAR(lo, 0.515, 1e-6);
    EXPECT_NEAR(hi, 9.485, 1e-6);

    // With side values the side-overlap boundary is the placement area grown by side minus end overlap.
    ConstantOverlapFillLineMaker side(true, ListOf({Rectangle(0, 0, 10, 10)}), ProfileList(), 0.5, 0.75, 0.5,
                                      1.0, 0.001, 0.2, 1.0, 0.3, 0.01, false);
    side.CalculateYLimits(lo, hi);
    EXPECT_NEAR(lo, 0.815, 1e-6);
    EXPECT_NEAR(hi, 9.185, 1e-6);
}

TEST(ConstantOverlapFillLineMaker, LinesReachIntoEarlierMaterial)
{
    // Next to earlier material (overlapping the region) line ends may run to the end-overlap limit, here the
    // boundary itself, instead of stopping half a bead inside it.
    ProfileList const square = ListOf({Rectangle(0, 0, 10, 10)});
    auto alone = Maker(square);
    auto beside = Maker(square, ListOf({Rectangle(-5, 0, 0.2, 10)}));
    EXPECT_EQ(alone.GetCommonSurfaces().Size(), 0);
    EXPECT_EQ(beside.GetCommonSurfaces().Size(), 1);
    EXPECT_NEAR(alone.GetFillLinePlacementArea().XMin(), 0.5, 1e-6);
    EXPECT_NEAR(beside.GetFillLinePlacementArea().XMin(), 0.0, 1e-6);
    auto const lines = beside.MakeLines(5.0, 5.0, 0.5);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines.front().StartPt().x, 0.0, 1e-6);
    EXPECT_NEAR(lines.front().EndPt().x, 9.5, 1e-6);
    // Material away from the region does not count.
    EXPECT_EQ(Maker(square, ListOf({Rectangle(20, 0, 30, 10)})).GetCommonSurfaces().Size(), 0);
}

TEST(FillLineMaker, SideOverlapTrimming)
{
    // maxEnd 0.3, end overlap 0.2, minimum length 1, gaps up to 1 not split.
    OpenMaker maker(true, ListOf({Rectangle(-1, -1, 11, 1)}), ProfileList(), 0.5, 0.75, 0.2, 1.0, 1.0, 0.4,
                    1.0, 0.3, 0.001, false);
    LineEnt const line(VectorEnt(0, 0, 0), VectorEnt(10, 0, 0), 6, 1111);

    auto points = Crossings({9.0, 1.0});
    auto pieces = maker.TrimFillLineBySideOverlapsWithBoundary(line, points);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(pieces[0]->StartPt().x, 0.7, 1e-12);
    EXPECT_NEAR(pieces[0]->EndPt().x, 9.3, 1e-12);

    points = Crossings({1.0, 3.0, 6.0, 9.0});
    pieces = maker.TrimFillLineBySideOverlapsWithBoundary(line, points);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(pieces[0]->StartPt().x, 0.7, 1e-12);
    EXPECT_NEAR(pieces[0]->EndPt().x, 3.3, 1e-12);
    EXPECT_NEAR(pieces[1]->StartPt().x, 5.7, 1e-12);
    EXPECT_NEAR(pieces[1]->EndPt().x, 9.3, 1e-12);

    // A line given right to left comes back ordered and directed right to left.
    LineEnt const reversed(VectorEnt(10, 0, 0), VectorEnt(0, 0, 0), 6, 1111);
    points = Crossings({1.0, 3.0, 6.0, 9.0});
    pieces = maker.TrimFillLineBySideOverlapsWithBoundary(reversed, points);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(pieces[0]->StartPt().x, 9.3, 1e-12);
    EXPECT_NEAR(pieces[0]->EndPt().x, 5.7, 1e-12);
    EXPECT_NEAR(pieces[1]->StartPt().x, 3.3, 1e-12);
    EXPECT_NEAR(pieces[1]->EndPt().x, 0.7, 1e-12);
    // Appended after other pieces, a reversed line's pieces are turned alone.
    std::vector<LineEnt> appended{line};
    points = Crossings({1.0, 3.0, 6.0, 9.0});
    maker.AppendTrimmedPieces(reversed, points, appended);
    ASSERT_EQ(appended.size(), 3u);
    EXPECT_NEAR(appended[0].StartPt().x, 0.0, 1e-12);
    EXPECT_NEAR(appended[0].EndPt().x, 10.0, 1e-12);
    EXPECT_NEAR(appended[1].StartPt().x, 9.3, 1e-12);
    EXPECT_NEAR(appended[2].EndPt().x, 0.7, 1e-12);

    // A gap no wider than maxSide keeps the line whole; a line no longer than the minimum gives nothing.
    points = Crossings({1.0, 3.0, 3.8, 9.0});
    EXPECT_EQ(maker.TrimFillLineBySideOverlapsWithBoundary(line, points).size(), 1u);
    LineEnt const stub(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0), 6, 1111);
    points = Crossings({0.2, 0.8});
    EXPECT_TRUE(maker.TrimFillLineBySideOverlapsWithBoundary(stub, points).empty());

    // Without side values a row comes back as it was given.
    OpenMaker plain(true, ListOf({Rectangle(-1, -1, 11, 1)}), ProfileList(), 0.5, 0.75, 0.2, 1.0, 1.0, 0.001,
                    false);
    ProfileList row;
    Profile one;
    one.Add(line);
    row.Add(one);
    ProfileList const same = plain.TrimFillLinesForSideOverlapWithBoundary(row);
    ASSERT_EQ(same.Size(), 1);
    EXPECT_EQ(same[0]->EndPt(), VectorEnt(10, 0, 0));
}

TEST(ConstantOverlapFillLineMaker, RowsTrimmedForSideOverlapAsOneByOne)
{
    // A U: rows through the arms are two lines, rows below them one.
    Profile u;
    VectorEnt const corners[] = {VectorEnt(0, 0, 0),   VectorEnt(20, 0, 0), VectorEnt(20, 10, 0),
                                 VectorEnt(14, 10, 0), VectorEnt(14, 4, 0), VectorEnt(6, 4, 0),
                                 VectorEnt(6, 10, 0),  VectorEnt(0, 10, 0)};
    for (std::size_t i = 0; i < std::size(corners); ++i)
        u.Add(LineEnt(corners[i], corners[(i + 1) % std::size(corners)], 6, 1111));
    ProfileList const boundary = ListOf({u});
    // Side overlap 0.4, gaps wider than 1 split a line, end overlap at most 0.3, minimum length 1.
    OpenMaker maker(false, boundary, ProfileList(), 0.5, 0.75, 0.2, 1.0, 1.0, 0.4, 1.0, 0.3, 0.001, false);
    OpenMaker plain(false, boundary, ProfileList(), 0.5, 0.75, 0.2, 1.0, 1.0, 0.001, false);
    std::vector<FillLineEnt> const lines = maker.MakeLines(0.7, 9.3, 0.5);
    std::vector<FillLineEnt> const untrimmed = plain.MakeLines(0.7, 9.3, 0.5);

    // The rows without side overlap, each trimmed as a row of one-line profiles by itself.
    struct Piece
    {
        VectorEnt start, end;
        int32_t row;
        int color;
    };
    std::vector<Piece> expected;
    bool twoLineRows = false;
    for (std::size_t i = 0; i < untrimmed.size();)
    {
        int32_t const row = untrimmed[i].RowNumber();
        ProfileList rowLines;
        for (; i < untrimmed.size() && untrimmed[i].RowNumber() == row; ++i)
        {
            Profile one;
            one.Add(static_cast<LineEnt const&>(untrimmed[i]));
            rowLines.Add(one);
        }
        ProfileList const trimmed = maker.TrimFillLinesForSideOverlapWithBoundary(rowLines);
        twoLineRows = twoLineRows || trimmed.Size() == 2;
        for (auto const& piece : trimmed)
        {
            if (piece->GetLength() > 1.0 - 1e-5)
                expected.push_back({piece->StartPt(), piece->EndPt(), row, piece->Entities()[0]->GetColor()});
        }
    }
    EXPECT_TRUE(twoLineRows);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ(lines[i].StartPt(), expected[i].start) << i;
        EXPECT_EQ(lines[i].EndPt(), expected[i].end) << i;
        EXPECT_EQ(lines[i].RowNumber(), expected[i].row) << i;
        EXPECT_EQ(lines[i].GetColor(), expected[i].color) << i;
    }
}

TEST(FillLineOrderings, StartXAndRows)
{
    std::vector<std::shared_ptr<ProfileEnt>> lines = {
        std::make_shared<LineEnt>(VectorEnt(3, 0, 0), VectorEnt(4, 0, 0), 6, 1111),
        std::make_shared<LineEnt>(VectorEnt(5, 0, 0), VectorEnt(0, 0, 0), 6, 1111),
        std::make_shared<LineEnt>(VectorEnt(1, 0, 0), VectorEnt(2, 0, 0), 6, 1111),
        std::make_shared<LineEnt>(VectorEnt(4, 0, 0), VectorEnt(9, 0, 0), 6, 1111),
    };
    std::sort(lines.begin(), lines.end(), StartXOrder);
    EXPECT_DOUBLE_EQ(lines[0]->StartPt().x, 1.0);
    EXPECT_DOUBLE_EQ(lines[1]->StartPt().x, 3.0);
    EXPECT_DOUBLE_EQ(lines[2]->StartPt().x, 4.0);
    EXPECT_DOUBLE_EQ(lines[3]->StartPt().x, 5.0);

    LineEnt const low(VectorEnt(5, 0, 0), VectorEnt(6, 0, 0), 6, 1111);
    LineEnt const lowLeft(VectorEnt(1, 0, 0), VectorEnt(2, 0, 0), 6, 1111);
    LineEnt const barelyHigher(VectorEnt(0, 1e-12, 0), VectorEnt(1, 1e-12, 0), 6, 1111);
    EXPECT_TRUE(AscendingOneWayOrder(lowLeft, low));
    EXPECT_TRUE(AscendingOneWayOrder(low, barelyHigher));
    EXPECT_FALSE(AscendingOneWayOrder(barelyHigher, low));

    auto path = [](VectorEnt a, VectorEnt b)
    {
        auto p = std::make_shared<Profile>();
        p->Add(LineEnt(a, b, 6, 1111));
        return p;
    };
    auto const base = path(VectorEnt(0, 0, 0), VectorEnt(10, 0, 0));
    EXPECT_TRUE(SameEndPoints(base, path(VectorEnt(1.000005e-5, 0, 0), VectorEnt(10, 0, 0))));
    EXPECT_FALSE(SameEndPoints(base, path(VectorEnt(1.1e-5, 0, 0), VectorEnt(10, 0, 0))));
    EXPECT_FALSE(SameEndPoints(base, path(VectorEnt(10, 0, 0), VectorEnt(0, 0, 0))));
    EXPECT_TRUE(SameEndPoints(std::make_shared<Profile>(), std::make_shared<Profile>()));
    EXPECT_FALSE(SameEndPoints(std::make_shared<Profile>(), base));
}

TEST(FillRegion, CopiesShareTheirObjects)
{
    FillRegion region;
    EXPECT_EQ(region.m_kind, 0);
    region.Add(Rectangle(0, 0, 1, 1));
    region.m_firstReference = std::make_shared<ProfileList>();
    region.m_secondReference = std::make_shared<ProfileList>();
    region.m_kind = FillRegion::invalidKind;
    FillRegion copy(region);
    EXPECT_EQ(copy.m_firstReference, region.m_firstReference);
    EXPECT_EQ(region.m_secondReference.use_count(), 2);
    EXPECT_EQ(copy[0], region[0]);
    EXPECT_EQ(copy.m_kind, FillRegion::invalidKind);

    CriticalLine critical;
    critical.Set(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0));
    auto const clone = critical.Clone();
    EXPECT_EQ(dynamic_cast<CriticalLine*>(clone.get()), nullptr);
    EXPECT_NE(dynamic_cast<LineEnt*>(clone.get()), nullptr);
    EXPECT_EQ(clone->EndPt(), VectorEnt(1, 0, 0));
}
