/*
 * Pins the defaults, the accepted ranges and the XML text of ToolpathParams and
 * BoundaryToolpathParams. The setter and import tables build a new metric object for each row, so
 * a refused value shows up as an untouched default. Exported turns an object into XML text and
 * Imported reads such text into an existing object. Attributes that are absent or refused leave
 * that object as it was, which is why the round trips set the source to values the target does not
 * start with.
 */
#include "Baskel/Strategies/ToolpathParams.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"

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
// NaN compares false with any bound, so a range check has to be phrased to refuse it; the setter
// cases feed it in as both a ratio and a percentage.
double const kParamsNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

// The first constructor argument picks the unit system: true gives metric lengths, false gives
// inch lengths. The overlap ratios do not depend on it, so both objects report a half and three
// quarters of a bead.
TEST(ToolpathParams, MetricAndInchDefaults)
{
    TestController controller;
    ToolpathParams metric(true, controller);
    EXPECT_TRUE(metric.DoToolpath());
    EXPECT_DOUBLE_EQ(metric.GeometryTolerance(), 0.001);
    EXPECT_DOUBLE_EQ(metric.BeadWidth(), 1.0);
    EXPECT_DOUBLE_EQ(metric.Bead().minWidth, 1.0);
    EXPECT_DOUBLE_EQ(metric.Bead().height, 0.5);
    EXPECT_EQ(metric.Bead().shape, BeadShape::obround);
    EXPECT_DOUBLE_EQ(metric.OverlapRatio(), 0.5);
    EXPECT_DOUBLE_EQ(metric.MaxOverlapRatio(), 0.75);
    EXPECT_DOUBLE_EQ(metric.MinimumPassLength(), 0.001);
    EXPECT_DOUBLE_EQ(metric.LeadInLength(), 0.01);
    EXPECT_DOUBLE_EQ(metric.LeadOutLength(), 0.01);
    EXPECT_FALSE(metric.EmployRotaryAxisXYMotion());
    // Addresses are compared, so the parameters must refer to the caller's controller and not hold
    // a copy. The controller therefore has to outlive them.
    EXPECT_EQ(&metric.Controller(), &controller);

    ToolpathParams inch(false, controller);
    EXPECT_DOUBLE_EQ(inch.GeometryTolerance(), 0.0001);
    EXPECT_DOUBLE_EQ(inch.BeadWidth(), 0.04);
    EXPECT_DOUBLE_EQ(inch.Bead().height, 0.02);
    EXPECT_DOUBLE_EQ(inch.MinimumPassLength(), 0.0001);
    EXPECT_DOUBLE_EQ(inch.LeadInLength(), 0.001);
    // Distances are the ratio times the bead width: 0.5 * 0.04 = 0.02, and 0.75 * 0.04 = 0.03 for
    // the maximum.
    EXPECT_DOUBLE_EQ(inch.OverlapDistance(), 0.02);
    EXPECT_DOUBLE_EQ(inch.MaxOverlapDistance(), 0.03);
    EXPECT_DOUBLE_EQ(inch.OverlapPercent(), 50.0);
    EXPECT_DOUBLE_EQ(inch.MaxOverlapPercent(), 75.0);
}

// The flag passed to the overlap setters tells how to read the number: true means a ratio, false a
// percentage. Thus 30 with false and 0.3 with true would store the same 0.3. An overlap must lie
// from 0 up to but not including 1 after that conversion.
TEST(ToolpathParams, SettersKeepOverlapsBelowAWholeBead)
{
    struct Case
    {
        char const* what;
        // Wraps one setter call and passes on its return value, which tells whether the value was
        // accepted.
        std::function<bool(ToolpathParams&)> set;
        std::function<double(ToolpathParams const&)> get;
        bool accepted;
        // Value read back after the call. For a refused value this is the metric default: 0.5 for
        // overlap, 0.75 for maximum overlap, 0.001 for pass length and 0.01 for the leads.
        double stored;
    };
    // Reads the ratio even where the case sets a percentage, so a missing division by 100 would
    // fail the comparison.
    auto overlap = [](ToolpathParams const& p) { return p.OverlapRatio(); };
    auto maxOverlap = [](ToolpathParams const& p) { return p.MaxOverlapRatio(); };
    // Zero is treated differently by field: an overlap or a minimum pass length of 0 is accepted,
    // while a lead-in or lead-out of 0 is refused. Values just inside and exactly on the upper
    // bound are paired, 99.9 percent giving 0.999 and 100 percent being refused.
    Case const cases[] = {
        {"percent", [](ToolpathParams& p) { return p.SetOverlapPercent(30, false); }, overlap, true, 0.3},
        {"ratio", [](ToolpathParams& p) { return p.SetOverlapPercent(0.25, true); }, overlap, true, 0.25},
        {"zero", [](ToolpathParams& p) { return p.SetOverlapPercent(0, true); }, overlap, true, 0.0},
        {"almost one", [](ToolpathParams& p) { return p.SetOverlapPercent(99.9, false); }, overlap, true,
         0.999},
        // A whole bead of overlap leaves no step between beads.
        {"one", [](ToolpathParams& p) { return p.SetOverlapPercent(1, true); }, overlap, false, 0.5},
        {"100 percent", [](ToolpathParams& p) { return p.SetOverlapPercent(100, false); }, overlap, false,
         0.5},
        {"150 percent", [](ToolpathParams& p) { return p.SetOverlapPercent(150, false); }, overlap, false,
         0.5},
        {"negative", [](ToolpathParams& p) { return p.SetOverlapPercent(-0.1, true); }, overlap, false, 0.5},
        {"NaN", [](ToolpathParams& p) { return p.SetOverlapPercent(kParamsNaN, true); }, overlap, false, 0.5},
        {"max percent", [](ToolpathParams& p) { return p.SetMaxOverlapPercent(60, false); }, maxOverlap, true,
         0.6},
        {"max one", [](ToolpathParams& p) { return p.SetMaxOverlapPercent(1, true); }, maxOverlap, false,
         0.75},
        {"max NaN", [](ToolpathParams& p) { return p.SetMaxOverlapPercent(kParamsNaN, false); }, maxOverlap, false,
         0.75},
        {"pass length zero", [](ToolpathParams& p) { return p.SetMinimumPassLength(0); },
         [](ToolpathParams const& p) { return p.MinimumPassLength(); }, true, 0.0},
        {"pass length negative", [](ToolpathParams& p) { return p.SetMinimumPassLength(-1); },
         [](ToolpathParams const& p) { return p.MinimumPassLength(); }, false, 0.001},
        {"lead-in zero", [](ToolpathParams& p) { return p.SetLeadInLength(0); },
         [](ToolpathParams const& p) { return p.LeadInLength(); }, false, 0.01},
        {"lead-in", [](ToolpathParams& p) { return p.SetLeadInLength(2); },
         [](ToolpathParams const& p) { return p.LeadInLength(); }, true, 2.0},
        {"lead-out zero", [](ToolpathParams& p) { return p.SetLeadOutLength(0); },
         [](ToolpathParams const& p) { return p.LeadOutLength(); }, false, 0.01},
    };
    TestController controller;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built anew for each row; with a shared object, a refused row would show the value left
        // by the row before it instead of the default.
        ToolpathParams params(true, controller);
        // The setter has to run before the getter on the next line, since the case's stored value
        // describes the state after the call.
        EXPECT_EQ(c.set(params), c.accepted);
        EXPECT_DOUBLE_EQ(c.get(params), c.stored);
    }
}

// Both overlap attributes carry the ratio 0.5, so overlapPercent does not hold 50. Import reads
// that name as a ratio too, and scaling just one side would break the round trip.
TEST(ToolpathParams, ExportWritesTheRatioUnderBothOverlapNames)
{
    TestController controller;
    ToolpathParams params(true, controller);
    std::string const xml = Exported(params);
    // 0.001 has no exact double; the long text spells out the nearest one with enough digits to
    // read back the same value. The attribute order is part of the expected text as well.
    EXPECT_NE(xml.find("<ToolpathParams doToolpath=\"true\" overlapRatio=\"0.5\" overlapPercent=\"0.5\" "
                       "maxOverlapRatio=\"0.75\" minPassLength=\"0.00100000000000000002\" "
                       "rotaryAxisXYMotion=\"false\">"),
              std::string::npos)
        << xml;
    // The maximum is written under its ratio name alone, although import also understands
    // maxOverlapPercent.
    EXPECT_EQ(xml.find("maxOverlapPercent"), std::string::npos);
    EXPECT_LT(xml.find("<BeadParams"), xml.find("<LeadableParams"));
}

// A metric source is read into an inch target, and the fields are set away from their defaults, so
// a field that export or import dropped would show the target's own starting value.
TEST(ToolpathParams, RoundTripKeepsEverySavedField)
{
    TestController controller;
    ToolpathParams source(true, controller);
    source.SetDoToolpath(false);
    source.SetOverlapPercent(0.3, true);
    source.SetMaxOverlapPercent(0.6, true);
    source.SetMinimumPassLength(0.125);
    source.SetEmployRotaryAxisXYMotion(true);
    source.SetLeadInLength(0.25);
    source.SetLeadOutLength(0.5);
    // Bead() gives access to the stored bead, so assigning to it replaces all of it. Width 2.5,
    // minimum width 2.0 and height 1.25 all differ, which exposes any two that get swapped.
    source.Bead() = BeadParams(BeadShape::rectangular, 2.5, 2.0, 1.25);
    // Set before exporting, so that a tolerance that did reach the XML would arrive in the target
    // as 0.5.
    source.SetGeometryTolerance(0.5);

    ToolpathParams target(false, controller);
    Imported(target, Exported(source));
    EXPECT_FALSE(target.DoToolpath());
    EXPECT_DOUBLE_EQ(target.OverlapRatio(), 0.3);
    EXPECT_DOUBLE_EQ(target.MaxOverlapRatio(), 0.6);
    EXPECT_DOUBLE_EQ(target.MinimumPassLength(), 0.125);
    EXPECT_TRUE(target.EmployRotaryAxisXYMotion());
    EXPECT_DOUBLE_EQ(target.LeadInLength(), 0.25);
    EXPECT_DOUBLE_EQ(target.LeadOutLength(), 0.5);
    EXPECT_EQ(target.Bead().shape, BeadShape::rectangular);
    EXPECT_DOUBLE_EQ(target.BeadWidth(), 2.5);
    EXPECT_DOUBLE_EQ(target.Bead().minWidth, 2.0);
    EXPECT_DOUBLE_EQ(target.Bead().height, 1.25);
    // Not saved: the importing object keeps its own.
    EXPECT_DOUBLE_EQ(target.GeometryTolerance(), 0.0001);
}

// Import applies the setters' range to the overlaps but never divides by 100: 0.3 under the
// percent name is stored as 0.3, and 50 is refused as being above a whole bead.
TEST(ToolpathParams, ImportReadsOverlapsAsRatiosAndRefusesOutOfRange)
{
    struct Case
    {
        char const* what;
        char const* xml;
        // This and the next two fields are the complete expected state after import, so a row
        // naming one attribute also checks that the others stay at 0.5, 0.75 and 0.001.
        double overlap;
        double maxOverlap;
        double passLength;
    };
    // Attributes are judged one at a time. With percent 0.1 and ratio -0.5, the ratio is refused
    // and 0.1 stays; with two valid values the ratio wins. The last two rows concern element
    // names: ToolpathParamsX is still read because its name begins with the expected one, whereas
    // BoundaryToolpathParams, which merely ends with it, is passed over.
    Case const cases[] = {
        {"percent name holds a ratio", "<ToolpathParams overlapPercent=\"0.3\"/>", 0.3, 0.75, 0.001},
        {"ratio wins over percent", "<ToolpathParams overlapPercent=\"0.3\" overlapRatio=\"0.2\"/>", 0.2,
         0.75, 0.001},
        {"max from either name", "<ToolpathParams maxOverlapPercent=\"0.4\"/>", 0.5, 0.4, 0.001},
        {"a whole bead refused", "<ToolpathParams overlapRatio=\"1\" maxOverlapRatio=\"1.0\"/>", 0.5, 0.75,
         0.001},
        {"a percentage refused", "<ToolpathParams overlapPercent=\"50\" maxOverlapPercent=\"75\"/>", 0.5,
         0.75, 0.001},
        {"out of range ratio keeps the valid percent",
         "<ToolpathParams overlapPercent=\"0.1\" overlapRatio=\"-0.5\"/>", 0.1, 0.75, 0.001},
        {"unreadable", "<ToolpathParams overlapRatio=\"half\" minPassLength=\"x\"/>", 0.5, 0.75, 0.001},
        {"negative pass length refused", "<ToolpathParams minPassLength=\"-2\"/>", 0.5, 0.75, 0.001},
        {"pass length", "<ToolpathParams minPassLength=\"3\"/>", 0.5, 0.75, 3.0},
        {"another element", "<ToolpathParamsX overlapRatio=\"0.1\"/>", 0.1, 0.75, 0.001},
        {"skipped element", "<BoundaryToolpathParams overlapRatio=\"0.1\"/>", 0.5, 0.75, 0.001},
    };
    TestController controller;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        ToolpathParams params(true, controller);
        Imported(params, c.xml);
        EXPECT_DOUBLE_EQ(params.OverlapRatio(), c.overlap);
        EXPECT_DOUBLE_EQ(params.MaxOverlapRatio(), c.maxOverlap);
        EXPECT_DOUBLE_EQ(params.MinimumPassLength(), c.passLength);
    }
}

// The extra argument is a suffix joined to the element name, so Fill makes import look for
// ToolpathParamsFill. True and false are recognised in any mix of capitals shown here.
TEST(ToolpathParams, ImportWithSuffixAndBooleanWords)
{
    TestController controller;
    ToolpathParams params(true, controller);
    Imported(params, "<ToolpathParamsFill doToolpath=\"FALSE\" rotaryAxisXYMotion=\"True\"/>", L"Fill");
    EXPECT_FALSE(params.DoToolpath());
    EXPECT_TRUE(params.EmployRotaryAxisXYMotion());
    // Runs on the same object on purpose. The switch is already false, so reading "yes" as true
    // would show; an unknown word has to leave the earlier value alone.
    Imported(params, "<ToolpathParamsFill doToolpath=\"yes\"/>", L"Fill");
    EXPECT_FALSE(params.DoToolpath());
}

// Zero beads is a valid count and only a negative one is refused, leaving the previous count in
// place.
TEST(BoundaryToolpathParams, DefaultsAndSetters)
{
    TestController controller;
    BoundaryToolpathParams params(true, controller);
    EXPECT_EQ(params.NumBeads(), 1);
    EXPECT_EQ(params.NumBeadsPerformed(), 0);
    EXPECT_FALSE(params.MakePassesSameDirection());
    EXPECT_EQ(params.Direction(), ProfileDirection::CounterClockwise);
    EXPECT_EQ(params.InnerOuterBoundaryPasses(), InnerOuterBoundaryType::both);
    EXPECT_FALSE(params.GetCurveRefitting());
    EXPECT_DOUBLE_EQ(params.GetMinPolygonAngle(), 25.0);
    EXPECT_DOUBLE_EQ(params.GetStartStopOverlapRatio(), 0.5);

    EXPECT_FALSE(params.SetNumBeads(-1));
    EXPECT_EQ(params.NumBeads(), 1);
    EXPECT_TRUE(params.SetNumBeads(0));
    EXPECT_EQ(params.NumBeads(), 0);
    // The performed count can be set through a const reference, so code holding read-only
    // parameters can still record progress. It is not held to the requested count: 4 is stored
    // while NumBeads is 0.
    BoundaryToolpathParams const& constant = params;
    constant.SetNumBeadsPerformed(4);
    EXPECT_EQ(params.NumBeadsPerformed(), 4);

    struct Case
    {
        bool inner, outer;
        InnerOuterBoundaryType type;
        bool doToolpath;
    };
    // Row order matters because one object goes through them all. Choosing neither boundary
    // switches the whole strategy off, and the repeated last row checks that choosing boundaries
    // again switches it back on.
    Case const cases[] = {{true, true, InnerOuterBoundaryType::both, true},
                          {true, false, InnerOuterBoundaryType::inner, true},
                          {false, true, InnerOuterBoundaryType::outer, true},
                          {false, false, InnerOuterBoundaryType::neither, false},
                          {true, true, InnerOuterBoundaryType::both, true}};
    for (Case const& c : cases)
    {
        params.SetInnerOuterBoundaryPasses(c.inner, c.outer);
        EXPECT_EQ(params.InnerOuterBoundaryPasses(), c.type);
        EXPECT_EQ(params.DoToolpath(), c.doToolpath);
    }
}

// Assignment and copy construction differ deliberately in what they carry, so replacing one form
// with the other in calling code changes the result.
TEST(BoundaryToolpathParams, AssignmentCopiesTheBeadCountAlone)
{
    TestController controller;
    BoundaryToolpathParams source(true, controller);
    source.SetNumBeads(5);
    source.SetInsideOutPasses(true);
    source.SetOverlapPercent(0.2, true);
    BoundaryToolpathParams target(true, controller);
    // The target already exists, so this calls the assignment operator. Written as a declaration
    // with an initialiser it would call the copy constructor and carry the overlap and pass order
    // too.
    target = source;
    EXPECT_EQ(target.NumBeads(), 5);
    EXPECT_FALSE(target.InsideOutPasses());
    EXPECT_DOUBLE_EQ(target.OverlapRatio(), 0.5);

    // The copy constructor copies everything.
    BoundaryToolpathParams copy(source);
    EXPECT_TRUE(copy.InsideOutPasses());
    EXPECT_DOUBLE_EQ(copy.OverlapRatio(), 0.2);
}

// Values outside the opening tag's own attributes, such as the overlap, curve refitting and
// start/stop overlap, are still restored, so they travel elsewhere in the exported text.
TEST(BoundaryToolpathParams, RoundTripAndWords)
{
    TestController controller;
    BoundaryToolpathParams source(true, controller);
    source.SetInsideOutPasses(true);
    source.SetOrderByDepth(true);
    source.SetNumBeads(4);
    source.SetMakePassesSameDirection(true);
    source.SetDirection(ProfileDirection::Clockwise);
    // Inner false and outer true select the outer boundary, written as the word "outer".
    source.SetInnerOuterBoundaryPasses(false, true);
    source.SetDoInnerPassesFirst(true);
    source.SetOverlapPercent(0.25, true);
    source.SetCurveRefitting(true);
    source.SetStartStopOverlapPercent(0.125, true);
    // A nonzero progress count shows that it is left out: the text lacks the name and the target
    // still reports 0.
    source.SetNumBeadsPerformed(9);
    std::string const xml = Exported(source);
    EXPECT_NE(
        xml.find("<BoundaryToolpathParams insideOutPasses=\"true\" orderByDepth=\"true\" numBeads=\"4\" "
                 "makePassesSameDirection=\"true\" direction=\"clockwise\" "
                 "innerOuterBoundaryPasses=\"outer\" doInnerPassesFirst=\"true\">"),
        std::string::npos)
        << xml;
    EXPECT_EQ(xml.find("numBeadsPerformed"), std::string::npos);

    BoundaryToolpathParams target(true, controller);
    Imported(target, xml);
    EXPECT_TRUE(target.InsideOutPasses());
    EXPECT_TRUE(target.OrderByDepth());
    EXPECT_EQ(target.NumBeads(), 4);
    EXPECT_TRUE(target.MakePassesSameDirection());
    EXPECT_EQ(target.Direction(), ProfileDirection::Clockwise);
    EXPECT_EQ(target.InnerOuterBoundaryPasses(), InnerOuterBoundaryType::outer);
    EXPECT_TRUE(target.DoInnerPassesFirst());
    EXPECT_DOUBLE_EQ(target.OverlapRatio(), 0.25);
    EXPECT_TRUE(target.GetCurveRefitting());
    EXPECT_DOUBLE_EQ(target.GetStartStopOverlapRatio(), 0.125);
    EXPECT_EQ(target.NumBeadsPerformed(), 0);

    // Words by prefix without regard to case; unknown words change nothing; the boundary choice read from a
    // file does not touch the strategy's switch.
    BoundaryToolpathParams words(true, controller);
    Imported(words, "<BoundaryToolpathParams direction=\"CLOCKWISE\" innerOuterBoundaryPasses=\"Neither\"/>");
    EXPECT_EQ(words.Direction(), ProfileDirection::Clockwise);
    EXPECT_EQ(words.InnerOuterBoundaryPasses(), InnerOuterBoundaryType::neither);
    EXPECT_TRUE(words.DoToolpath());
    // "counterclockwise" contains "clockwise", so matching anywhere in the word would misread it.
    // "all" is unknown and must keep neither, the value from the previous import, and not fall
    // back to the default both.
    Imported(words,
             "<BoundaryToolpathParams direction=\"counterclockwise\" innerOuterBoundaryPasses=\"all\"/>");
    EXPECT_EQ(words.Direction(), ProfileDirection::CounterClockwise);
    EXPECT_EQ(words.InnerOuterBoundaryPasses(), InnerOuterBoundaryType::neither);
    Imported(words, "<BoundaryToolpathParams direction=\"left\"/>");
    EXPECT_EQ(words.Direction(), ProfileDirection::CounterClockwise);
}
