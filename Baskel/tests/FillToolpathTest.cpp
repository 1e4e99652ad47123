/*
 * Checks the fill strategy on small regions whose pass counts, row positions and spacings can be
 * worked out by hand. Full runs go through the Fill helper, which runs a fill object on a seed and
 * hands back the passes; other tests call single steps directly, such as row spacing, scan-line
 * crossings and row merging. Settings go into a parameter object before the fill object is built
 * from it. Several steps change the lists or limits passed to them, so inputs are rebuilt or reset
 * between calls.
 */
#include "Baskel/tests/FillFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using filltest::Square;
using filltest::TestFillParams;
using filltest::TestFillToolpath;

namespace
{
double const kFillPi = std::numbers::pi;

// Runs one complete fill at a tolerance of 0.001. Only the geometry is handed out, so a test that
// needs the fill object itself has to build its own.
std::shared_ptr<ProfileList> Fill(TestFillParams const& params, Surface const& surface, double angle,
                                  ProfileList const& coverage = ProfileList(), bool inside = false)
{
    auto seed = std::make_shared<Surface2DSeedGeometry>(surface);
    auto fill = std::make_shared<TestFillToolpath>(params, angle, 0.001, coverage, inside);
    fill->MakeBeadPaths(*seed);
    return fill->GetToolpathGeometry();
}
} // namespace

// Expected outcome for one style: passes counts the profiles in the result, rows the lines that
// RowLines finds in them. A zigzag joined into one pass has 1 and 19, one pass per row has 19 and
// 19.
struct StyleCase
{
    FillStyle style;
    int64_t passes;
    int64_t rows;
};

// The fill lines of the passes: entities of the fill-line class longer than a bead.
std::vector<std::shared_ptr<FillLineEnt>> RowLines(ProfileList const& passes)
{
    std::vector<std::shared_ptr<FillLineEnt>> lines;
    for (auto const& pass : passes)
    {
        for (auto const& ent : pass->Entities())
        {
            if (auto line = std::dynamic_pointer_cast<FillLineEnt>(ent); line && line->Length() > 1.0)
                lines.push_back(line);
        }
    }
    return lines;
}

// The 19 rows come from a range of 9 at spacing 0.5: 18 gaps, so 19 lines. A square looks the same
// after a quarter turn, so one table serves both angles.
TEST(FillToolpath, SquareInEveryStyleAtBothAngles)
{
    // 10 by 10, bead 1, overlap 0.5 (largest 0.75): the lines run between the placement area's edges at 0.5
    // and 9.5. Evened-out spacing gives 19 rows, the plain spacing 18, the sparse spacing of 2 six rows.
    StyleCase const cases[] = {
        {FillStyle::RapidZZ, 19, 19},
        {FillStyle::OneWay, 19, 19},
        {FillStyle::FeedZZ, 1, 19},
        {FillStyle::LocalZZ, 1, 19},
        {FillStyle::RapidZZRegions, 0, 0},
        {FillStyle::LocalConstOvlp, 1, 18},
        {FillStyle::VariableBeadZZRegions, 0, 0},
        {FillStyle::SparseZZ, 1, 6},
    };
    for (double angle : {0.0, kFillPi / 2.0})
    {
        for (StyleCase const& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "style " << static_cast<int>(c.style) << " angle " << angle);
            TestFillParams params;
            params.SetStyle(c.style);
            Surface square = Square(0, 0, 10, 10);
            // Lifted off zero so that the height check below cannot pass on a z that was merely
            // left at 0.
            square.m_outerProfile.Translate(VectorEnt(0, 0, 2.0));
            auto const passes = Fill(params, square, angle);
            EXPECT_EQ(passes->Size(), c.passes);
            auto const lines = RowLines(*passes);
            EXPECT_EQ(static_cast<int64_t>(lines.size()), c.rows);
            for (auto const& line : lines)
            {
                // Crossing d with the unit vector (cos, sin) of the fill angle gives the sideways
                // drift: |d.y| at angle 0, |d.x| at a quarter turn. The absolute value lets rows
                // run either way, as a zigzag needs.
                VectorEnt const d = line->EndPt() - line->StartPt();
                // Along the fill direction, inside the placement area, at the region's height.
                EXPECT_NEAR(std::fabs(d.x * std::sin(angle) - d.y * std::cos(angle)), 0.0, 2e-3);
                EXPECT_NEAR(line->Length(), 9.0, 1e-3);
                for (double v : {line->MinPt().x, line->MinPt().y, line->MaxPt().x, line->MaxPt().y})
                {
                    EXPECT_GE(v, 0.5 - 1e-6);
                    EXPECT_LE(v, 9.5 + 1e-6);
                }
                EXPECT_DOUBLE_EQ(line->StartPt().z, 2.0);
            }
            if (c.style == FillStyle::OneWay)
            {
                // The dot product with the fill direction is the signed advance of a pass: about 9
                // when laid forwards, about -9 when laid in reverse, which the bound of 8.9
                // rejects.
                for (auto const& pass : *passes)
                {
                    VectorEnt const d = pass->EndPt() - pass->StartPt();
                    EXPECT_GT(d.x * std::cos(angle) + d.y * std::sin(angle), 8.9);
                }
            }
            // A style that packs its rows into one pass must also link them without gaps.
            if (c.passes == 1)
            {
                EXPECT_TRUE(passes->GetAt(0)->IsContinuous(1e-5, false));
            }
        }
    }
}

// Both limits are passed by reference and may be moved, so they are set again where a call depends
// on them. The gap count is rounded up to keep the spacing within the one asked for: 10.2 / 0.5 =
// 20.4 becomes 21 gaps of about 0.486.
TEST(FillToolpath, RowSpacing)
{
    TestFillParams params;
    TestFillToolpath fill(params, 0.0, 0.001, ProfileList(), false);
    double lo = 0.0, hi = 10.0;
    EXPECT_DOUBLE_EQ(fill.CalculateBestSpacing(lo, hi, 0.5, 0.25), 0.5);
    hi = 10.2;
    EXPECT_DOUBLE_EQ(fill.CalculateBestSpacing(lo, hi, 0.5, 0.25), 10.2 / 21.0);
    EXPECT_DOUBLE_EQ(hi, 10.2);

    // A range shorter than one spacing collapses to a single row, centred unless asked otherwise.
    lo = 0.0;
    hi = 0.1;
    EXPECT_DOUBLE_EQ(fill.CalculateBestSpacing(lo, hi, 0.5, 0.25), 0.25);
    EXPECT_NEAR(lo, 0.05, 1e-12);
    EXPECT_NEAR(hi, 0.05, 1e-12);
    TestFillToolpath inside(params, 0.0, 0.001, ProfileList(), true);
    lo = 0.0;
    hi = 0.1;
    // Inside boundary passes the same short range returns the full 0.5, not the smaller 0.25.
    EXPECT_DOUBLE_EQ(inside.CalculateBestSpacing(lo, hi, 0.5, 0.25), 0.5);
    // Changed before the next fill object is built. Without centring, the single row stays at the
    // lower limit, so hi drops to 0 and the two no longer meet at 0.05.
    params.SetCenterFillPasses(false);
    TestFillToolpath uncentred(params, 0.0, 0.001, ProfileList(), false);
    lo = 0.0;
    hi = 0.1;
    uncentred.CalculateBestSpacing(lo, hi, 0.5, 0.25);
    EXPECT_NEAR(lo, 0.0, 1e-12);
    EXPECT_NEAR(hi, 0.0, 1e-12);

    // 10 / 3 rounds up to four gaps of 2.5; a wanted 30 is cut to the range itself, one gap of 10;
    // a wanted 0.5 gives way to the minimum of 1.
    EXPECT_DOUBLE_EQ(FillToolpath::CalculateBestSpacingForSparse(0, 10, 3, 1), 2.5);
    EXPECT_DOUBLE_EQ(FillToolpath::CalculateBestSpacingForSparse(0, 10, 30, 1), 10.0);
    EXPECT_DOUBLE_EQ(FillToolpath::CalculateBestSpacingForSparse(0, 2, 0.5, 1), 1.0);
    // No range: the minimum, not zero over zero.
    EXPECT_DOUBLE_EQ(FillToolpath::CalculateBestSpacingForSparse(0, 0, 3, 1), 1.0);

    double stepover = 0.0;
    fill.DetermineOptimalStepover(10.0, 0.5, 0.25, stepover);
    EXPECT_DOUBLE_EQ(stepover, 0.5);
    fill.DetermineOptimalStepover(10.2, 0.5, 0.25, stepover);
    EXPECT_DOUBLE_EQ(stepover, 10.2 / 21.0);

    // Rows at one height are merged.
    ProfileList rows;
    // Four rows go in and three come out: the two at 0.5 become one row with two entities. The
    // list itself is changed; the spacings are not checked here.
    for (double y : {0.0, 0.5, 0.5, 1.0})
        rows.Add(strategytest::Polyline({{0, y, 0}, {10, y, 0}}));
    double minSpacing = 1.0, maxSpacing = 0.0;
    fill.GetMinMaxSpacings(rows, minSpacing, maxSpacing);
    EXPECT_EQ(rows.Size(), 3);
    EXPECT_EQ(rows[1]->Size(), 2);
}

TEST(FillToolpath, EmptyAndNarrowRegionsGiveNoPasses)
{
    // A sparse fill of a region without placement area makes no lines instead of dividing zero by zero.
    TestFillParams params;
    params.SetStyle(FillStyle::SparseZZ);
    // Half a bead taken off both sides of a 0.8 square leaves nothing, since 0.5 already lies
    // beyond 0.3.
    EXPECT_EQ(Fill(params, Square(0, 0, 0.8, 0.8), 0.0)->Size(), 0);
    EXPECT_EQ(Fill(params, Square(0, 0, 10, 10), 0.0, ProfileList(), true)->Size(), 1);

    // A switched-off fill leaves its geometry alone.
    TestFillParams off;
    off.SetDoToolpath(false);
    EXPECT_EQ(Fill(off, Square(0, 0, 10, 10), 0.0)->Size(), 0);

    // The rows of a region no taller than one row spacing are none, not an error.
    TestFillParams plain;
    TestFillToolpath fill(plain, 0.0, 0.001, ProfileList(), false);
    EXPECT_EQ(fill.MakeFillRows(Square(0, 0, 10, 0.5)).Size(), 0);
}

// Row i lies at 0.5 + 0.5 i, so the last of the 19 is at 9.5. These rows span the full width of
// 10, whereas the lines of the finished passes measure 9.
TEST(FillToolpath, FillRowsOfASurface)
{
    TestFillParams params;
    TestFillToolpath fill(params, 0.0, 0.001, ProfileList(), false);
    ProfileList const rows = fill.MakeFillRows(Square(0, 0, 10, 10));
    ASSERT_EQ(rows.Size(), 19);
    for (int64_t i = 0; i < rows.Size(); ++i)
    {
        ASSERT_EQ(rows[i]->Size(), 1);
        EXPECT_NEAR(rows[i]->StartPt().y, 0.5 + 0.5 * static_cast<double>(i), 1e-9);
        EXPECT_NEAR(rows[i]->GetLength(), 10.0, 1e-9);
    }

    // Rows crossing a hole (y 4 to 6, its edges included) have two lines; the stretch across it is dropped.
    ProfileList withHole;
    withHole.Add(strategytest::Rectangle(0, 0, 10, 10));
    withHole.Add(strategytest::Rectangle(4, 4, 6, 6));
    ProfileList const holed = fill.MakeFillRows(filltest::RegionOf(withHole));
    int rowsWithTwo = 0;
    // The rows at 4, 4.5, 5, 5.5 and 6 are split in two, which makes the five.
    for (auto const& row : holed)
        rowsWithTwo += row->Size() == 2 ? 1 : 0;
    EXPECT_EQ(rowsWithTwo, 5);

    // SparseZZ inside boundary passes starts one sparse spacing up.
    TestFillParams sparse;
    sparse.SetStyle(FillStyle::SparseZZ);
    TestFillToolpath inside(sparse, 0.0, 0.001, ProfileList(), true);
    ProfileList const sparseRows = inside.MakeFillRows(Square(0, 0, 10, 10));
    ASSERT_GT(sparseRows.Size(), 0);
    EXPECT_NEAR(sparseRows[0]->StartPt().y, 2.5, 1e-9);
}

// The third argument is the height of the scan line, and the last one sets the order of the
// crossings: true puts the lowest x first, false the highest.
TEST(FillToolpath, ScanLines)
{
    TestFillParams params;
    TestFillToolpath fill(params, 0.0, 0.001, ProfileList(), false);
    ProfileList square;
    square.Add(strategytest::Rectangle(0, 0, 10, 10));
    IntersectionPointList crossings;
    fill.IntersectYWithAllBoundaries(square, 0, 5, 0, 10, crossings, true);
    ASSERT_EQ(crossings.size(), 2);
    EXPECT_NEAR(crossings[0].m_point.x, 0.0, 1e-12);
    crossings = IntersectionPointList();
    fill.IntersectYWithAllBoundaries(square, 0, 5, 0, 10, crossings, false);
    EXPECT_NEAR(crossings[0].m_point.x, 10.0, 1e-12);

    // The top vertex of a diamond is only touched: no crossing; a side vertex passed through keeps one.
    ProfileList diamond;
    diamond.Add(strategytest::Polyline({{5, 0, 0}, {10, 5, 0}, {5, 10, 0}, {0, 5, 0}}, true));
    crossings = IntersectionPointList();
    fill.IntersectYWithAllBoundaries(diamond, 0, 10, 0, 10, crossings, true);
    EXPECT_EQ(crossings.size(), 0);
    crossings = IntersectionPointList();
    // At height 5 the line passes through the vertices at x 0 and x 10. Each belongs to two edges,
    // so counting per edge would give four crossings where two are wanted.
    fill.IntersectYWithAllBoundaries(diamond, 0, 5, 0, 10, crossings, true);
    EXPECT_EQ(crossings.size(), 2);

    // Short lines are lengthened to the minimum and kept within the region's x range.
    TestFillParams longer;
    ASSERT_TRUE(longer.SetMinFillLength(2.0));
    TestFillToolpath stretching(longer, 0.0, 0.001, ProfileList(), false);
    // The line from 0.5 to 1.5 grows by 0.5 at both ends. Growing 0.2 to 1.2 evenly would give
    // -0.3 to 1.7, so that line has to be shifted to start at 0 and still measure 2.
    for (auto [a, b] : {std::pair{0.5, 1.5}, std::pair{0.2, 1.2}})
    {
        IntersectionPointList two;
        two.Add(IntersectionPoint(VectorEnt(a, 1, 0), 0, 0, 2), true);
        two.Add(IntersectionPoint(VectorEnt(b, 1, 0), 0, 0, 2), true);
        auto const line = stretching.MakeToolpathLine(two, 1, 10.0, 0.0);
        ASSERT_TRUE(line);
        EXPECT_NEAR(line->StartPt().x, 0.0, 1e-12);
        EXPECT_NEAR(line->EndPt().x, 2.0, 1e-12);
    }
}

TEST(FillToolpath, FlattensSmallBoundarySteps)
{
    TestFillParams params;
    // The tolerance of 0.1 is well above the largest swing of 0.04 between neighbouring vertices;
    // the 0.001 used elsewhere is below it.
    TestFillToolpath fill(params, 0.0, 0.1, ProfileList(), false);
    // The bottom edge of a square zig-zags by 0.02 in five pieces.
    ProfileList boundary;
    boundary.Add(strategytest::Polyline({{0, 0, 0},
                                         {2, 0.02, 0},
                                         {4, -0.02, 0},
                                         {6, 0.02, 0},
                                         {8, -0.02, 0},
                                         {10, 0, 0},
                                         {10, 10, 0},
                                         {0, 10, 0}},
                                        true));
    fill.ApplyFillToleranceModifications(*boundary.AllocateCopy());
    ProfileList flattened(*boundary.AllocateCopy());
    fill.ApplyFillToleranceModifications(flattened);
    Profile const& p = *flattened[0];
    // The five bottom pieces become one edge, which makes four with the other three. The corners
    // are compared exactly because flattening must not move them.
    ASSERT_EQ(p.Size(), 4);
    EXPECT_EQ(p.Entities()[0]->StartPt(), VectorEnt(0, 0, 0));
    EXPECT_EQ(p.Entities()[0]->EndPt(), VectorEnt(10, 0, 0));
    EXPECT_EQ(p.Entities()[1]->StartPt(), VectorEnt(10, 0, 0));

    // Inside boundary passes nothing changes.
    TestFillToolpath inside(params, 0.0, 0.1, ProfileList(), true);
    ProfileList kept(*boundary.AllocateCopy());
    inside.ApplyFillToleranceModifications(kept);
    EXPECT_EQ(kept[0]->Size(), 8);
}

TEST(FillToolpath, OverlappingLinesAndOneWayRows)
{
    TestFillParams params;
    TestFillToolpath fill(params, 0.0, 0.001, ProfileList(), false);
    ProfileList rows;
    rows.Add(strategytest::Polyline({{0, 0, 0}, {10, 0, 0}}));
    rows.Add(strategytest::Polyline({{5, 0.1, 0}, {15, 0.1, 0}}));
    std::vector<FillToolpath::OverlappingLines> overlaps;
    ASSERT_TRUE(fill.CheckForOverlappingLines(rows, overlaps));
    ASSERT_EQ(overlaps.size(), 1u);
    // The first row keeps just the shared stretch from 5 to 10, not the union from 0 to 15. The
    // second is emptied but stays in the list.
    fill.CombineCoincidentFillLines(rows[0], rows[1]);
    EXPECT_EQ(rows[1]->Size(), 0);
    EXPECT_NEAR(rows[0]->XMin(), 5.0, 1e-12);
    EXPECT_NEAR(rows[0]->XMax(), 10.0, 1e-12);

    ProfileList apart;
    apart.Add(strategytest::Polyline({{0, 0, 0}, {10, 0, 0}}));
    apart.Add(strategytest::Polyline({{11, 0, 0}, {15, 0, 0}}));
    overlaps.clear();
    EXPECT_FALSE(fill.CheckForOverlappingLines(apart, overlaps));

    // Three rows of two lines each, with a gap from x 4 to 6. OneWay yields one entry per line, so
    // 3 times 2 gives six, while the default settings yield none.
    ProfileList six;
    for (double y : {0.0, 1.0, 2.0})
    {
        Profile row = strategytest::Polyline({{0, y, 0}, {4, y, 0}});
        row.Add(LineEnt(VectorEnt(6, y, 0), VectorEnt(10, y, 0), 6, 1111));
        six.Add(row);
    }
    EXPECT_TRUE(fill.ApplyFillStrategy(six).empty());
    TestFillParams oneWay;
    oneWay.SetStyle(FillStyle::OneWay);
    EXPECT_EQ(TestFillToolpath(oneWay, 0.0, 0.001, ProfileList(), false).ApplyFillStrategy(six).size(), 6u);
}

TEST(FillToolpath, RegionsKeepTheirFillGeometryByKind)
{
    TestFillParams params;
    auto seed = std::make_shared<Surface2DSeedGeometry>(Square(0, 0, 10, 10));
    auto fill = std::make_shared<TestFillToolpath>(params, 0.0, 0.001, ProfileList(), false);
    // MakeBeadPaths is not called here; adding the strategy is enough for one entry to be found
    // under the fill kind.
    ASSERT_TRUE(seed->AddToolpathStrategy(fill));
    EXPECT_EQ(seed->GetSomeToolpathGeometry(ToolpathType::fill).size(), 1u);
    EXPECT_EQ(seed->GetSomeToolpathGeometry(ToolpathType::boundary).size(), 0u);

    // A copy keeps the angle, tolerance and switches but not the coverage.
    ProfileList coverage;
    coverage.Add(strategytest::Rectangle(-5, 0, 0, 10));
    TestFillToolpath original(params, 0.3, 0.01, coverage, true);
    TestFillToolpath copy(original);
    EXPECT_DOUBLE_EQ(copy.GetAngle(), 0.3);
    EXPECT_DOUBLE_EQ(copy.GetTolerance(), 0.01);
    EXPECT_TRUE(copy.GetInsideBoundaryPasses());
    EXPECT_EQ(copy.GetPreviousCoverage().Size(), 0);
}
