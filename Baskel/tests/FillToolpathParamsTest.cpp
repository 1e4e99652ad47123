/*
 * Checks the fill parameters' defaults, their XML import and export, and the limits their setters
 * enforce. Values are read back through the getters, because a refused value leaves an earlier one
 * in place and a lowered one is still accepted. Some limits depend on other values: the side
 * overlap is held to the end overlap and the sparse spacing to the bead width, so the order of
 * calls matters and table cases each start from a new object.
 */
#include "Baskel/tests/FillFixtures.h"
#include "Baskel/tests/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using filltest::TestFillParams;
using xmltest::Exported;
using xmltest::Imported;

TEST(FillToolpathParams, MetricAndInchDefaults)
{
    TestFillParams metric(true);
    EXPECT_TRUE(metric.BridgeTravelSpeedEqualToPass());
    EXPECT_DOUBLE_EQ(metric.GetSparseFillSpacing(), 2.0);
    EXPECT_DOUBLE_EQ(metric.BoundaryEndOverlapRatio(), 0.5);
    EXPECT_DOUBLE_EQ(metric.BoundarySideOverlapRatio(), 0.0);
    EXPECT_DOUBLE_EQ(metric.Angle(), 0.0);
    EXPECT_DOUBLE_EQ(metric.DeltaAngle(), 90.0);
    EXPECT_EQ(metric.Style(), FillStyle::LocalZZ);
    EXPECT_FALSE(metric.ExtraFillLineAtTop());
    EXPECT_DOUBLE_EQ(metric.FillStepTol(), 0.4375);
    EXPECT_DOUBLE_EQ(metric.FillAngleTol(), 5.0);
    EXPECT_TRUE(metric.CenterFillPasses());
    EXPECT_DOUBLE_EQ(metric.MinimumBridgeAngle(), 44.0);
    EXPECT_DOUBLE_EQ(metric.Spacing(), 0.5);

    // The inch lengths are 0.04 times the metric ones: 2.0 becomes 0.08 and 0.4375 becomes 0.0175.
    TestFillParams inch(false);
    EXPECT_DOUBLE_EQ(inch.GetSparseFillSpacing(), 0.08);
    EXPECT_DOUBLE_EQ(inch.FillStepTol(), 0.0175);
    EXPECT_DOUBLE_EQ(inch.BoundaryEndOverlapDistance(), 0.02);
    // Spacing follows the style: with SparseZZ it returns the sparse spacing instead of the
    // spacing of the default style.
    inch.SetStyle(FillStyle::SparseZZ);
    EXPECT_DOUBLE_EQ(inch.Spacing(), 0.08);
}

TEST(FillToolpathParams, ImportReadsPercentagesAndRatios)
{
    struct Case
    {
        std::string attributes;
        // A getter in each case lets one table cover several properties.
        std::function<double(TestFillParams const&)> get;
        double expected;
    };
    auto side = [](TestFillParams const& p) { return p.BoundarySideOverlapRatio(); };
    auto end = [](TestFillParams const& p) { return p.BoundaryEndOverlapRatio(); };
    auto fillet = [](TestFillParams const& p) { return p.FilletRadiusRatio(); };
    // Overlaps are converted first and checked afterwards: "100" becomes 1.0, a whole bead, and is
    // refused, while "0.99" is kept as a ratio and "1" means 0.01. The fillet attributes do not
    // switch at 1: filletRadius is divided by 100, so "20" gives 0.2, and filletRadiusRatio is
    // taken as written. A refused ratio leaves the value that filletRadius has just set.
    Case const cases[] = {
        // Overlaps of 1 or more are percentages.
        {"boundarySideOverlap=\"25\"", side, 0.25},
        {"boundarySideOverlap=\"1\"", side, 0.01},
        {"boundarySideOverlap=\"0.3\"", side, 0.3},
        {"boundaryEndOverlap=\"40\"", end, 0.4},
        {"boundaryEndOverlap=\"0.99\"", end, 0.99},
        // Negative overlaps and overlaps of a whole bead or more are refused: the defaults stay.
        {"boundarySideOverlap=\"-0.2\"", side, 0.0},
        {"boundarySideOverlap=\"1e9\"", side, 0.0},
        {"boundaryEndOverlap=\"100\"", end, 0.5},
        {"boundaryEndOverlap=\"-40\"", end, 0.5},
        {"boundaryEndOverlap=\"1e300\"", end, 0.5},
        // The fillet radius is a percentage, its ratio form read after it wins; negatives are ignored and the
        // setter's limit of 0.49 does not apply.
        {"filletRadius=\"20\"", fillet, 0.2},
        {"filletRadius=\"20\" filletRadiusRatio=\"0.1\"", fillet, 0.1},
        {"filletRadius=\"-20\"", fillet, 0.0},
        {"filletRadius=\"20\" filletRadiusRatio=\"-0.1\"", fillet, 0.2},
        {"filletRadiusRatio=\"0.8\"", fillet, 0.8},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // A new object for each case, so that a refused value shows up as the default: 0.0 for the
        // side and 0.5 for the end.
        TestFillParams params;
        Imported(params, "<FillToolpathParams " + c.attributes + "/>");
        EXPECT_DOUBLE_EQ(c.get(params), c.expected);
    }
}

TEST(FillToolpathParams, StyleWordsAreExact)
{
    TestFillParams params;
    Imported(params, "<FillToolpathParams style=\"SparseZZ\"/>");
    EXPECT_EQ(params.Style(), FillStyle::SparseZZ);
    // The style is SparseZZ by now and not the default LocalZZ, so this shows that an unknown
    // word, here one with the wrong capitals, keeps the current style and does not reset it.
    Imported(params, "<FillToolpathParams style=\"onEway\"/>");
    EXPECT_EQ(params.Style(), FillStyle::SparseZZ);
    // Export still has to write a style word for a value set by number; for 12 that word is
    // RapidZZ.
    params.SetStyle(static_cast<FillStyle>(12));
    EXPECT_NE(Exported(params).find("style=\"RapidZZ\""), std::string::npos);
}

TEST(FillToolpathParams, ExportAndImportGiveTheSameValues)
{
    // Every value set below differs from its default, so anything lost on the way out or in shows
    // as a default in the target.
    TestFillParams source;
    source.SetBridgeTravelSpeedEqualToPass(false);
    // The setters report refusal by returning false. Asserting here keeps a refused value from
    // looking like a failed export later.
    ASSERT_TRUE(source.SetAngle(30.0));
    ASSERT_TRUE(source.SetDeltaAngle(-45.0));
    ASSERT_TRUE(source.SetMinFillLength(2.5));
    // The last argument says how the number is meant: false for a percentage, true for a ratio.
    // Both forms are used, 40 becoming 0.4 and 0.2 staying as it is. The side stays below the end
    // and so is not lowered to it.
    ASSERT_TRUE(source.SetBoundaryEndOverlapPercent(40.0, false));
    ASSERT_TRUE(source.SetBoundarySideOverlapPercent(0.2, true));
    ASSERT_TRUE(source.SetSparseFillSpacing(3.0));
    ASSERT_TRUE(source.SetFilletRadiusPercent(30.0, false));
    source.SetMinimumBridgeAngle(20.0);
    source.SetStyle(FillStyle::FeedZZ);
    source.SetExtraFillLIneAtTop(true);
    source.SetFillStepTol(0.3);
    source.SetFillAngleTol(7.0);
    source.SetCenterFillPasses(false);

    std::string const xml = Exported(source, L"Main");
    // The minimum fill length and the fillet radius travel only in the child elements.
    EXPECT_EQ(xml.find("minFillLength"), std::string::npos);
    EXPECT_EQ(xml.find("filletRadius"), std::string::npos);

    TestFillParams target;
    Imported(target, xml, L"Main");
    EXPECT_FALSE(target.BridgeTravelSpeedEqualToPass());
    EXPECT_DOUBLE_EQ(target.Angle(), 30.0);
    EXPECT_DOUBLE_EQ(target.DeltaAngle(), -45.0);
    EXPECT_DOUBLE_EQ(target.MinFillLength(), 2.5);
    EXPECT_DOUBLE_EQ(target.BoundaryEndOverlapRatio(), 0.4);
    EXPECT_DOUBLE_EQ(target.BoundarySideOverlapRatio(), 0.2);
    EXPECT_DOUBLE_EQ(target.GetSparseFillSpacing(), 3.0);
    EXPECT_DOUBLE_EQ(target.FilletRadiusRatio(), 0.3);
    EXPECT_DOUBLE_EQ(target.MinimumBridgeAngle(), 20.0);
    EXPECT_EQ(target.Style(), FillStyle::FeedZZ);
    EXPECT_TRUE(target.ExtraFillLineAtTop());
    EXPECT_DOUBLE_EQ(target.FillStepTol(), 0.3);
    EXPECT_DOUBLE_EQ(target.FillAngleTol(), 7.0);
    EXPECT_FALSE(target.CenterFillPasses());
}

TEST(FillToolpathParams, ImportRefusesSpacingsTheFillCannotStepBy)
{
    // A bead of no width leaves rows no step; a sparse spacing below the bead width would overlap the rows.
    TestFillParams params;
    Imported(params, "<FillToolpathParams sparseFillSpacing=\"0.5\"><ToolpathParams>"
                     "<BeadParams width=\"0\"/></ToolpathParams></FillToolpathParams>");
    // Both values are refused separately: the width stays 1.0, and 0.5 is below that width, so the
    // spacing stays at 2.0.
    EXPECT_DOUBLE_EQ(params.BeadWidth(), 1.0);
    EXPECT_DOUBLE_EQ(params.GetSparseFillSpacing(), 2.0);

    // A wider bead is taken; the sparse spacing that no longer reaches it falls back to two beads.
    Imported(params, "<FillToolpathParams><ToolpathParams><BeadParams width=\"3\"/></ToolpathParams>"
                     "</FillToolpathParams>");
    EXPECT_DOUBLE_EQ(params.BeadWidth(), 3.0);
    // This import builds on the state left by the one before: the spacing of 2.0 is now less than
    // the bead of 3.0 and is replaced by 2 x 3.0.
    EXPECT_DOUBLE_EQ(params.GetSparseFillSpacing(), 6.0);
    // The limit is the current bead width, and the width itself is allowed: 2.9 fails and 3.0
    // passes.
    EXPECT_FALSE(params.SetSparseFillSpacing(2.9));
    EXPECT_TRUE(params.SetSparseFillSpacing(3.0));
}

TEST(FillToolpathParams, SettersCheckTheirRanges)
{
    struct Case
    {
        char const* what;
        std::function<bool(TestFillParams&)> set;
        std::function<double(TestFillParams const&)> get;
        // The return value and the stored value are checked separately, because a lowered value is
        // accepted although it is not what was passed in.
        bool accepted;
        double stored;
    };
    auto side = [](TestFillParams const& p) { return p.BoundarySideOverlapRatio(); };
    // Unlike import, the setters do not guess between percentage and ratio: 60 with false is 0.6,
    // which is lowered to 0.5, while 1.0 with true is a whole bead and is refused. Limits that are
    // themselves allowed are 360 for the angle, which is stored as 360 and not wrapped to 0, and
    // 0.49 for the fillet. The sparse spacing of 0.9 fails against the default bead of 1.0.
    Case const cases[] = {
        // Side overlaps above the end overlap (0.5) are lowered to it and still count as taken.
        {"side 60 %", [](TestFillParams& p) { return p.SetBoundarySideOverlapPercent(60, false); }, side,
         true, 0.5},
        {"side 20 %", [](TestFillParams& p) { return p.SetBoundarySideOverlapPercent(20, false); }, side,
         true, 0.2},
        {"side 150 %", [](TestFillParams& p) { return p.SetBoundarySideOverlapPercent(150, false); }, side,
         false, 0.0},
        {"side ratio 1", [](TestFillParams& p) { return p.SetBoundarySideOverlapPercent(1.0, true); }, side,
         false, 0.0},
        {"end 100 %", [](TestFillParams& p) { return p.SetBoundaryEndOverlapPercent(100, false); },
         [](TestFillParams const& p) { return p.BoundaryEndOverlapRatio(); }, false, 0.5},
        {"angle 361", [](TestFillParams& p) { return p.SetAngle(361); },
         [](TestFillParams const& p) { return p.Angle(); }, false, 0.0},
        {"angle 360", [](TestFillParams& p) { return p.SetAngle(360); },
         [](TestFillParams const& p) { return p.Angle(); }, true, 360.0},
        {"delta -181", [](TestFillParams& p) { return p.SetDeltaAngle(-181); },
         [](TestFillParams const& p) { return p.DeltaAngle(); }, false, 90.0},
        {"fill length -1", [](TestFillParams& p) { return p.SetMinFillLength(-1); },
         [](TestFillParams const& p) { return p.MinFillLength(); }, false, 0.001},
        {"fillet 49 %", [](TestFillParams& p) { return p.SetFilletRadiusPercent(49, false); },
         [](TestFillParams const& p) { return p.FilletRadiusRatio(); }, true, 0.49},
        {"fillet 0.5", [](TestFillParams& p) { return p.SetFilletRadiusPercent(0.5, true); },
         [](TestFillParams const& p) { return p.FilletRadiusRatio(); }, false, 0.0},
        {"sparse 0.9", [](TestFillParams& p) { return p.SetSparseFillSpacing(0.9); },
         [](TestFillParams const& p) { return p.GetSparseFillSpacing(); }, false, 2.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestFillParams params;
        EXPECT_EQ(c.set(params), c.accepted);
        EXPECT_DOUBLE_EQ(c.get(params), c.stored);
    }

    // A refused side overlap still comes down to the end overlap.
    TestFillParams params;
    // The order matters: 0.4 is taken while the end overlap is still 0.5, and only then does the
    // end drop to 0.3. The side finally reads 0.3, neither the old 0.4 nor the refused 1.5, so a
    // false result does not promise an unchanged object.
    ASSERT_TRUE(params.SetBoundarySideOverlapPercent(0.4, true));
    ASSERT_TRUE(params.SetBoundaryEndOverlapPercent(0.3, true));
    EXPECT_FALSE(params.SetBoundarySideOverlapPercent(150, false));
    EXPECT_DOUBLE_EQ(params.BoundarySideOverlapRatio(), 0.3);

    // This angle is wrapped into one turn instead of being refused: -30 + 360 gives 330, and 725 -
    // 720 gives 5.
    params.SetMinimumBridgeAngle(-30);
    EXPECT_DOUBLE_EQ(params.MinimumBridgeAngle(), 330.0);
    params.SetMinimumBridgeAngle(725);
    EXPECT_DOUBLE_EQ(params.MinimumBridgeAngle(), 5.0);
    // Both values are out of range and leave the defaults in place; reading them back is what
    // shows the refusal here.
    params.SetFillStepTol(46);
    params.SetFillAngleTol(0);
    EXPECT_DOUBLE_EQ(params.FillStepTol(), 0.4375);
    EXPECT_DOUBLE_EQ(params.FillAngleTol(), 5.0);
}
