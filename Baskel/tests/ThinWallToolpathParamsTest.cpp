/*
 * Checks how the thin-wall parameters get their defaults, guard their setters, and travel through
 * XML. Values reach the object by two roads: the setters, which keep the old value when the new
 * one is out of range, and the XML import, which has looser limits and takes some values a setter
 * refuses. The round-trip test joins them: setters fill a source, its exported text is imported
 * into a fresh target, and the getters are compared. Each test builds its own controller and
 * parameter objects, so no state passes between tests.
 */
#include "Baskel/Strategies/ThinWall/ThinWallToolpathParams.h"

#include "Baskel/tests/StrategyTestSupport.h"
#include "Baskel/tests/XmlTestSupport.h"

#include <functional>
#include <limits>
#include <string>

using strategytest::TestController;
using xmltest::Exported;
using xmltest::Imported;

namespace
{
// Serves both as an input the setters must refuse and as the mark for "no new value expected" in
// the table below.
double const kThinWallNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(ThinWallToolpathParams, MetricAndInchDefaults)
{
    TestController controller;
    struct Case
    {
        bool metric;
        double thickness, deviation, stitch, intersection, single, extension, filter;
    };
    // The inch defaults are round figures of their own, not converted metric ones: 0.25 in is 6.35
    // mm against the metric stitch distance of 6.0, and 0.04 in is 1.016 mm against 1.0.
    for (Case c : {Case{true, 1.0, 0.25, 6.0, 6.0, 1.0, 0.0, 0.1},
                   Case{false, 0.04, 0.01, 0.25, 0.25, 0.04, 0.0, 0.005}})
    {
        ThinWallToolpathParams p(c.metric, controller);
        SCOPED_TRACE(c.metric ? "metric" : "inch");
        EXPECT_DOUBLE_EQ(p.MaxThinWallThickness(), c.thickness);
        EXPECT_DOUBLE_EQ(p.MaxThinWallDeviation(), c.deviation);
        EXPECT_DOUBLE_EQ(p.MaxStitchDistance(), c.stitch);
        EXPECT_DOUBLE_EQ(p.MaxIntersectionDistance(), c.intersection);
        EXPECT_DOUBLE_EQ(p.MaxThicknessForSinglePass(), c.single);
        EXPECT_DOUBLE_EQ(p.ExtensionDist(), c.extension);
        EXPECT_DOUBLE_EQ(p.FilteringTol(), c.filter);
        // The switches start alike in both unit systems, so they need no column in the table.
        EXPECT_TRUE(p.AutoCalcThickness());
        EXPECT_TRUE(p.MaxThicknessEqualsBeadWidth());
        EXPECT_FALSE(p.m_zigZagThinWall);
    }
}

TEST(ThinWallToolpathParams, SettersStoreOnlyValidValues)
{
    TestController controller;
    using Setter = std::function<void(ThinWallToolpathParams&, double)>;
    using Getter = std::function<double(ThinWallToolpathParams const&)>;
    struct Case
    {
        char const* name;
        // A pointer to a member function fits here because std::function passes the first argument
        // as the object; whatever the setter returns is dropped.
        Setter set;
        Getter get;
        double value;
        double expected; // NaN: the old value stays
    };
    auto stays = kThinWallNaN;
    // The rows sit at the edges of each range. A stitch distance of 0 is stored but -1 is not; the
    // filter tolerance is refused at 1e-5 and stored at 2e-5. The extension may be negative, is
    // refused at 10000 in either direction, and becomes exactly 0 when as small as 5e-9.
    Case const cases[] = {
        {"stitch -1", &ThinWallToolpathParams::SetMaxStitchDistance,
         &ThinWallToolpathParams::MaxStitchDistance, -1.0, stays},
        {"stitch 0", &ThinWallToolpathParams::SetMaxStitchDistance,
         &ThinWallToolpathParams::MaxStitchDistance, 0.0, 0.0},
        {"stitch NaN", &ThinWallToolpathParams::SetMaxStitchDistance,
         &ThinWallToolpathParams::MaxStitchDistance, kThinWallNaN, stays},
        {"thickness -0.1", &ThinWallToolpathParams::SetMaxThinWallThickness,
         &ThinWallToolpathParams::MaxThinWallThickness, -0.1, stays},
        {"thickness 2", &ThinWallToolpathParams::SetMaxThinWallThickness,
         &ThinWallToolpathParams::MaxThinWallThickness, 2.0, 2.0},
        {"deviation 0.5", &ThinWallToolpathParams::SetMaxThinWallDeviation,
         &ThinWallToolpathParams::MaxThinWallDeviation, 0.5, 0.5},
        {"intersection -3", &ThinWallToolpathParams::SetMaxIntersectionDistance,
         &ThinWallToolpathParams::MaxIntersectionDistance, -3.0, stays},
        {"single 0.7", &ThinWallToolpathParams::SetMaxThicknessForSinglePass,
         &ThinWallToolpathParams::MaxThicknessForSinglePass, 0.7, 0.7},
        {"filter 1e-5", &ThinWallToolpathParams::SetFilteringTolerance, &ThinWallToolpathParams::FilteringTol,
         1e-5, stays},
        {"filter 2e-5", &ThinWallToolpathParams::SetFilteringTolerance, &ThinWallToolpathParams::FilteringTol,
         2e-5, 2e-5},
        {"extension 10000", &ThinWallToolpathParams::SetExtensionDist, &ThinWallToolpathParams::ExtensionDist,
         10000.0, stays},
        {"extension -10000", &ThinWallToolpathParams::SetExtensionDist,
         &ThinWallToolpathParams::ExtensionDist, -10000.0, stays},
        {"extension 5e-9", &ThinWallToolpathParams::SetExtensionDist, &ThinWallToolpathParams::ExtensionDist,
         5e-9, 0.0},
        {"extension -3", &ThinWallToolpathParams::SetExtensionDist, &ThinWallToolpathParams::ExtensionDist,
         -3.0, -3.0},
        {"extension NaN", &ThinWallToolpathParams::SetExtensionDist, &ThinWallToolpathParams::ExtensionDist,
         kThinWallNaN, stays},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        ThinWallToolpathParams p(true, controller);
        // A known non-default start, so that "stays" is told apart from "stored".
        c.set(p, 0.375);
        // Read back rather than assumed to be 0.375, so a refused value is compared with what the
        // object really held. For "stitch -1" the getter must give the same number before and
        // after the second call.
        double const before = c.get(p);
        c.set(p, c.value);
        // NaN equals nothing, itself included, so the mark has to be found with isnan; comparing
        // against it directly would fail on every row that keeps its value.
        EXPECT_DOUBLE_EQ(c.get(p), std::isnan(c.expected) ? before : c.expected);
    }
}

TEST(ThinWallToolpathParams, RoundTripKeepsEveryValueAndTheZigZagSwitch)
{
    TestController controller;
    // Every value set below differs from its metric default, so a target that ignored an attribute
    // would show the default and fail. The numbers are exact binary fractions, which keeps their
    // exported text short enough to match literally.
    ThinWallToolpathParams source(true, controller);
    source.SetMaxThinWallThickness(1.5);
    source.SetMaxThinWallDeviation(0.125);
    source.SetMaxStitchDistance(4.5);
    source.SetMaxIntersectionDistance(3.25);
    source.SetMaxThicknessForSinglePass(0.875);
    source.SetAutoCalcThickness(false);
    source.SetMaxThicknessEqualsBeadWidth(false);
    source.SetFilteringTolerance(0.0625);
    source.SetExtensionDist(-0.5);
    source.m_zigZagThinWall = true;
    // The argument is a fraction despite the method's name: 0.25 reads back as an overlap ratio of
    // 0.25.
    source.SetOverlapPercent(0.25, true);
    source.SetCurveRefitting(true);
    source.SetStartStopOverlapPercent(0.125, true);
    // The suffix becomes part of the element name, giving ThinWallToolpathParamsX, so the import
    // below has to pass the same one.
    std::string const xml = Exported(source, L"X");
    // Fixes the order and spelling of the attributes, and that the ToolpathParams element follows
    // the opening tag directly. Adding, renaming or moving an attribute breaks this match.
    EXPECT_NE(
        xml.find("<ThinWallToolpathParamsX maxThickness=\"1.5\" maxThicknessDeviation=\"0.125\" "
                 "maxGapStitchDist=\"4.5\" maxIntersectionDist=\"3.25\" maxThicknessForSinglePass=\"0.875\" "
                 "autoCalcThickness=\"false\" maxThicknessEqualsBeadWidth=\"false\" "
                 "thinWallFilterTol=\"0.0625\" zigZagThinWall=\"true\" extension=\"-0.5\"><ToolpathParams"),
        std::string::npos)
        << xml;
    // Only the presence of these elements is checked here; the values they carry are checked
    // through the target's getters.
    EXPECT_NE(xml.find("<SmoothableParams"), std::string::npos);
    EXPECT_NE(xml.find("<StartStopOverlapAdjustableParams"), std::string::npos);

    ThinWallToolpathParams target(true, controller);
    Imported(target, xml, L"X");
    EXPECT_DOUBLE_EQ(target.MaxThinWallThickness(), 1.5);
    EXPECT_DOUBLE_EQ(target.MaxThinWallDeviation(), 0.125);
    EXPECT_DOUBLE_EQ(target.MaxStitchDistance(), 4.5);
    EXPECT_DOUBLE_EQ(target.MaxIntersectionDistance(), 3.25);
    EXPECT_DOUBLE_EQ(target.MaxThicknessForSinglePass(), 0.875);
    EXPECT_FALSE(target.AutoCalcThickness());
    EXPECT_FALSE(target.MaxThicknessEqualsBeadWidth());
    EXPECT_DOUBLE_EQ(target.FilteringTol(), 0.0625);
    EXPECT_DOUBLE_EQ(target.ExtensionDist(), -0.5);
    // The user's zig-zag choice survives a regeneration.
    EXPECT_TRUE(target.m_zigZagThinWall);
    EXPECT_DOUBLE_EQ(target.OverlapRatio(), 0.25);
    EXPECT_TRUE(target.GetCurveRefitting());
    EXPECT_DOUBLE_EQ(target.GetStartStopOverlapRatio(), 0.125);
}

TEST(ThinWallToolpathParams, ImportReadsSwitchesByPrefixAndTakesValuesUnchecked)
{
    TestController controller;
    struct Case
    {
        char const* text;
        bool start;
        bool expected;
    };
    // Case is ignored and only the beginning of the word counts, so "tRuEx" reads as true and
    // "FALSEHOOD" as false. These rows start from the opposite value, so the result must come from
    // the text. "1" is neither word and is tried from both starts, which shows that the switch is
    // kept.
    for (Case c : {Case{"TRUE", false, true}, Case{"tRuEx", false, true}, Case{"False", true, false},
                   Case{"FALSEHOOD", true, false}, Case{"1", true, true}, Case{"1", false, false},
                   Case{"", true, true}})
    {
        SCOPED_TRACE(c.text);
        ThinWallToolpathParams p(true, controller);
        p.SetAutoCalcThickness(c.start);
        p.SetMaxThicknessEqualsBeadWidth(c.start);
        p.m_zigZagThinWall = c.start;
        std::string const v = c.text;
        Imported(p, "<ThinWallToolpathParams autoCalcThickness=\"" + v + "\" maxThicknessEqualsBeadWidth=\"" +
                        v + "\" zigZagThinWall=\"" + v + "\"/>");
        EXPECT_EQ(p.AutoCalcThickness(), c.expected);
        EXPECT_EQ(p.MaxThicknessEqualsBeadWidth(), c.expected);
        EXPECT_EQ(p.m_zigZagThinWall, c.expected);
    }

    ThinWallToolpathParams unchecked(true, controller);
    // The import does not go through the setters' checks: a thickness of -2 is stored, though the
    // setter already refuses -0.1.
    Imported(unchecked,
             "<ThinWallToolpathParams maxThickness=\"-2\" thinWallFilterTol=\"0\" extension=\"9999\"/>");
    EXPECT_DOUBLE_EQ(unchecked.MaxThinWallThickness(), -2.0);
    EXPECT_DOUBLE_EQ(unchecked.FilteringTol(), 0.0);
    EXPECT_DOUBLE_EQ(unchecked.ExtensionDist(), 9999.0);
    // An extension or stitch gap past the 1e38 the number fields take is refused: a 1e300 put the passes
    // outside the coordinates the clipping holds, and the add-in road ended on its generic error. Within
    // them the value is read, and the work judges what the clipping holds.
    ThinWallToolpathParams far(true, controller);
    Imported(far, "<ThinWallToolpathParams extension=\"1e300\" maxGapStitchDist=\"-1e39\"/>");
    // Both attributes were refused, so the metric defaults of 0 and 6 remain. The -1e39 shows that
    // the limit applies to the size of the number, whatever its sign.
    EXPECT_DOUBLE_EQ(far.ExtensionDist(), 0.0);
    EXPECT_DOUBLE_EQ(far.MaxStitchDistance(), 6.0);
    // The limit itself is still accepted, and so is a negative stitch distance, which the setter
    // would refuse.
    Imported(far, "<ThinWallToolpathParams extension=\"1e38\" maxGapStitchDist=\"-20000\"/>");
    EXPECT_DOUBLE_EQ(far.ExtensionDist(), 1e38);
    EXPECT_DOUBLE_EQ(far.MaxStitchDistance(), -20000.0);

    // A missing switch keeps its value; another element changes nothing.
    ThinWallToolpathParams other(true, controller);
    // Set away from its default of false, so that a switch kept by the import is told apart from
    // one reset to its default.
    other.m_zigZagThinWall = true;
    Imported(other, "<ThinWallToolpathParams maxThickness=\"3\"/>");
    EXPECT_TRUE(other.m_zigZagThinWall);
    Imported(other, "<BoundaryToolpathParams maxThickness=\"5\"/>");
    // The 3 proves that the first element was read and that the second, with its 5, was passed
    // over; the default would be 1.
    EXPECT_DOUBLE_EQ(other.MaxThinWallThickness(), 3.0);
}
