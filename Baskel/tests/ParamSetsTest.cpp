/*
 * These tests pin how the parameter sets validate, store, export and import their values. The
 * first test drives setters from a table, giving each row a freshly built group of sets; the rest
 * build sets directly, pass them through Exported and Imported, and then read fields or compare
 * text. Exports are mostly compared as whole strings, so attribute order, spelling and number
 * formatting are part of what is checked. Imports follow looser rules than the setters and often
 * keep values a setter would refuse or adjust, so the two paths are checked apart. Two small
 * subclasses supply the overrides that let the engine and controller bases be constructed.
 */
#include "Baskel/Features/BridgeableParams.h"
#include "Baskel/Features/CornerStartAvoidableParams.h"
#include "Baskel/Features/ExtensionBridgeableParams.h"
#include "Baskel/Features/LeadableParams.h"
#include "Baskel/Features/SmoothableParams.h"
#include "Baskel/Features/StartStopOverlapAdjustableParams.h"
#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Params/FiveAxisParams.h"
#include "Baskel/Params/ProcessParams.h"
#include "Baskel/Params/QUORPlaneKeywordStrings.h"
#include "Baskel/Params/SeamAvoidableParams.h"
#include "Baskel/Params/SlicerParams.h"
#include "Baskel/Params/ThreeAxisParams.h"
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Baskel/Params/TopLayerableParams.h"

#include "Baskel/tests/XmlTestSupport.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

using xmltest::Exported;
using xmltest::Imported;
using Matrix3 = IXMLSavable::Matrix3;

namespace
{
// NaN compares false with every number, so a setter that only asks whether a value is below its
// minimum would let it through. The NaN rows in the table hold the setters to refusing it.
double const NaN = std::numeric_limits<double>::quiet_NaN();

// The overrides do nothing or return empty values because the table only exercises the setters and
// getters inherited from the base. Constructors are inherited too, so building this class gives
// the base's own defaults, such as a layer height of 0.5.
class ParamSetsEngineParams : public ToolpathEngineParams
{
public:
    using ToolpathEngineParams::ToolpathEngineParams;
    void ExtractToolInformation(ToolInfo&) const override {}
    OperationType GetProcess() override { return OperationType::none; }
    ToolpathOperation GetStrategy() override { return ToolpathOperation::none; }

protected:
    std::vector<BeadParams const*> PossibleBeadDimensions() const override { return {}; }
};

// A controller with just enough behaviour to be built and copied. Inheriting the constructors
// keeps the base defaults visible to the export check.
class ParamSetsController : public ControllerParams
{
public:
    using ControllerParams::ControllerParams;
    std::wstring AsString(ToolpathType type, int, double) override
    {
        // The word returned by ToolpathTypeAsString already begins with a space, so a boundary
        // path gives "test Boundary". The two unnamed arguments have no influence on the text.
        return L"test" + ToolpathTypeAsString(type);
    }
    // Copies through the derived type, so the overrides survive in the clone. Each call makes a
    // separate object, which the manager check needs in order to tell the first registered clone
    // from the second.
    std::shared_ptr<ControllerParams> Clone() override { return std::make_shared<ParamSetsController>(*this); }
};

// Every parameter set whose setters validate, built fresh for each case.
struct Sets
{
    // The true arguments select the defaults that the table's expected values rely on. Sets built
    // with false start from other numbers, for example a maximum edge length of 100 instead of 254
    // in SlicerParams.
    ParamSetsEngineParams engine{true};
    SlicerParams slicer{true, true};
    // fiveAxis keeps the address of this member and checks pass counts against it, so 3 is
    // accepted and 4 refused. Declaring it first means it is initialised before fiveAxis receives
    // the pointer. A copied Sets would have a fiveAxis still pointing at the source's counter, so
    // pass Sets by reference.
    int32_t maxPasses = 3;
    FiveAxisParams fiveAxis{true, &maxPasses, true, VariableTilt::passCount, false, true};
    // With a null maximum, even a count of 0 is refused, although 0 is also the value that is then
    // read back. The returned flag is therefore what tells refusal from success in that row.
    FiveAxisParams fiveAxisWithoutMax{true, nullptr, true, VariableTilt::passCount, false, true};
    LeadableParams leads{true};
    BridgeableParams bridges{true};
    ExtensionBridgeableParams extensions{true};
    StartStopOverlapAdjustableParams overlap{true};
    SeamAvoidableParams seam;
    ThreeAxisParams threeAxis{true};
};
} // namespace

// Every row runs one setter action and then reads one value back. A refused input must both report
// false, where the setter reports at all, and leave the expected stored value, so a setter that
// returns false after overwriting its field is still caught.
TEST(ParamSets, ValidatingSettersStoreOnlyValuesWithinTheirLimits)
{
    // The callables take the Sets by reference, so a row holds no object of its own and the same
    // group can be handed first to set and then to get.
    struct Case
    {
        char const* what;
        std::function<std::optional<bool>(Sets&)> set;
        // Integer and enum getters are cast to double in their rows so that a single signature
        // serves every kind of value.
        std::function<double(Sets&)> get;
        std::optional<bool> result; // none for setters without a result
        // For refused input this is usually the constructor default, so changing a default also
        // means updating these rows. For example, a layer height of -0.1 expects 0.5 and a chord
        // tolerance of 5e-9 expects 0.02.
        double stored;
    };
    // Adapts setters that return nothing. The row then yields an empty optional, which equals only
    // another empty optional, so such rows must list std::nullopt and not false. The setter is
    // captured by value because the returned closure outlives the parameter f.
    auto none = [](auto f)
    {
        return [f](Sets& s) -> std::optional<bool>
        {
            f(s);
            return std::nullopt;
        };
    };
    // Adapts setters that return bool. The result becomes an optional holding true or false, and
    // an optional holding false differs from an empty one, so a row wrapped with the wrong adapter
    // fails.
    auto flag = [](auto f)
    {
        return [f](Sets& s) -> std::optional<bool> { return f(s); };
    };
    // Rows sit close to the limits: chord tolerance accepts 1e-8 but refuses 5e-9. Order inside a
    // row can matter: the slicer starts with Z from 0 to 1, so a minimum of 5 is refused until the
    // maximum has been raised to 10. Bridge angles are wrapped instead of refused: -30 becomes
    // 330, 725 becomes 725 - 720 = 5 and 360 becomes 0, yet -360 becomes 360, so both ends of the
    // range can occur. Overlap accepts 50 as a percentage and stores the ratio 0.5, while -20
    // percent is also accepted.
    Case cases[] = {
        {"layer height 0", flag([](Sets& s) { return s.engine.SetLayerHeight(0.0); }),
         [](Sets& s) { return s.engine.LayerHeight(); }, true, 0.0},
        {"layer height -0.1", flag([](Sets& s) { return s.engine.SetLayerHeight(-0.1); }),
         [](Sets& s) { return s.engine.LayerHeight(); }, false, 0.5},
        {"layer height NaN", flag([](Sets& s) { return s.engine.SetLayerHeight(NaN); }),
         [](Sets& s) { return s.engine.LayerHeight(); }, false, 0.5},
        {"layer height infinite",
         flag([](Sets& s) { return s.engine.SetLayerHeight(std::numeric_limits<double>::infinity()); }),
         [](Sets& s) { return s.engine.LayerHeight(); }, false, 0.5},
        {"chord tolerance 1e-8", flag([](Sets& s) { return s.engine.SetChordTol(1e-8); }),
         [](Sets& s) { return s.engine.ChordTol(); }, true, 1e-8},
        {"chord tolerance 5e-9", flag([](Sets& s) { return s.engine.SetChordTol(5e-9); }),
         [](Sets& s) { return s.engine.ChordTol(); }, false, 0.02},
        {"chord tolerance NaN", flag([](Sets& s) { return s.engine.SetChordTol(NaN); }),
         [](Sets& s) { return s.engine.ChordTol(); }, false, 0.02},
        {"work offset -1", none([](Sets& s) { s.engine.SetWorkOffset(-1); }),
         [](Sets& s) { return double(s.engine.WorkOffset()); }, std::nullopt, 0.0},
        {"work offset 2", none([](Sets& s) { s.engine.SetWorkOffset(2); }),
         [](Sets& s) { return double(s.engine.WorkOffset()); }, std::nullopt, 2.0},
        {"initial height -4", flag([](Sets& s) { return s.engine.SetInitialZHeight(-4); }),
         [](Sets& s) { return s.engine.InitialZHeight(); }, true, -4.0},
        {"clearance -5", none([](Sets& s) { s.engine.SetClearanceHeight(-5); }),
         [](Sets& s) { return s.engine.ClearanceHeight(); }, std::nullopt, 25.0},
        {"clearance NaN", none([](Sets& s) { s.engine.SetClearanceHeight(NaN); }),
         [](Sets& s) { return s.engine.ClearanceHeight(); }, std::nullopt, 25.0},
        {"clearance 0", none([](Sets& s) { s.engine.SetClearanceHeight(0); }),
         [](Sets& s) { return s.engine.ClearanceHeight(); }, std::nullopt, 0.0},
        {"approach 0", flag([](Sets& s) { return s.engine.SetApproachFeedLength(0.0); }),
         [](Sets& s) { return s.engine.ApproachFeedLength(); }, true, 0.0},
        {"approach -0.5", flag([](Sets& s) { return s.engine.SetApproachFeedLength(-0.5); }),
         [](Sets& s) { return s.engine.ApproachFeedLength(); }, false, 0.0},
        {"approach NaN", flag([](Sets& s) { return s.engine.SetApproachFeedLength(NaN); }),
         [](Sets& s) { return s.engine.ApproachFeedLength(); }, false, 0.0},
        {"min Z above max", flag([](Sets& s) { return s.slicer.SetMinZ(5); }),
         [](Sets& s) { return s.slicer.MinZ(); }, false, 0.0},
        {"max Z then min Z", flag([](Sets& s) { return s.slicer.SetMaxZ(10) && s.slicer.SetMinZ(5); }),
         [](Sets& s) { return s.slicer.MinZ(); }, true, 5.0},
        {"max Z below min", flag([](Sets& s) { return s.slicer.SetMaxZ(-1); }),
         [](Sets& s) { return s.slicer.MaxZ(); }, false, 1.0},
        {"stitching gap 0", flag([](Sets& s) { return s.slicer.SetSTLStitchingGap(0); }),
         [](Sets& s) { return s.slicer.STLStitchingGap(); }, false, 0.0},
        {"stitching gap 1e-8", flag([](Sets& s) { return s.slicer.SetSTLStitchingGap(1e-8); }),
         [](Sets& s) { return s.slicer.STLStitchingGap(); }, true, 1e-8},
        {"surface tolerance 0", flag([](Sets& s) { return s.slicer.SetSurfaceTolerance(0); }),
         [](Sets& s) { return s.slicer.SurfaceTolerance(); }, false, 0.02},
        {"edge length 0", flag([](Sets& s) { return s.slicer.SetMaxEdgeLength(0); }),
         [](Sets& s) { return s.slicer.MaxEdgeLength(); }, false, 254.0},
        {"radial gap 0", flag([](Sets& s) { return s.slicer.SetMaxGapToCloseRadiallySymmContours(0); }),
         [](Sets& s) { return s.slicer.MaxGapToCloseRadiallySymmContours(); }, false, 1.27},
        {"inc angle 0", flag([](Sets& s) { return s.fiveAxis.SetIncAngle(0, false); }),
         [](Sets& s) { return s.fiveAxis.IncAngle(false); }, true, 0.0},
        {"inc angle -1", flag([](Sets& s) { return s.fiveAxis.SetIncAngle(-1, false); }),
         [](Sets& s) { return s.fiveAxis.IncAngle(false); }, false, 5.0},
        {"fanning distance 0", flag([](Sets& s) { return s.fiveAxis.SetFanningDistance(0, false); }),
         [](Sets& s) { return s.fiveAxis.FanningDistance(false); }, false, 3.0},
        {"min angle to fan 0", flag([](Sets& s) { return s.fiveAxis.SetMinAngleToFan(0, true); }),
         [](Sets& s) { return s.fiveAxis.MinAngleToFan(true); }, false, 45.0},
        {"tilt passes 3 of 3",
         flag([](Sets& s) { return s.fiveAxis.SetNumberOfVariableTiltPasses(3, false); }),
         [](Sets& s) { return double(s.fiveAxis.NumberOfVariableTiltPasses(false)); }, true, 3.0},
        {"tilt passes -1", flag([](Sets& s) { return s.fiveAxis.SetNumberOfVariableTiltPasses(-1, false); }),
         [](Sets& s) { return double(s.fiveAxis.NumberOfVariableTiltPasses(false)); }, true, -1.0},
        {"tilt passes 4 of 3",
         flag([](Sets& s) { return s.fiveAxis.SetNumberOfVariableTiltPasses(4, false); }),
         [](Sets& s) { return double(s.fiveAxis.NumberOfVariableTiltPasses(false)); }, false, 0.0},
        {"tilt passes without maximum",
         flag([](Sets& s) { return s.fiveAxisWithoutMax.SetNumberOfVariableTiltPasses(0, false); }),
         [](Sets& s) { return double(s.fiveAxisWithoutMax.NumberOfVariableTiltPasses(false)); }, false, 0.0},
        {"XZ max 400", none([](Sets& s) { s.fiveAxis.GetLimitParams().SetXZMax(400); }),
         [](Sets& s) { return s.fiveAxis.GetcLimitParams().XZMax(); }, std::nullopt, 360.0},
        {"XZ min -1", none([](Sets& s) { s.fiveAxis.GetLimitParams().SetXZMin(-1); }),
         [](Sets& s) { return s.fiveAxis.GetcLimitParams().XZMin(); }, std::nullopt, 0.0},
        {"cone max 120", none([](Sets& s) { s.fiveAxis.GetLimitParams().SetConicalMax(120); }),
         [](Sets& s) { return s.fiveAxis.GetcLimitParams().ConicalMax(); }, std::nullopt, 120.0},
        {"lead-in -1", flag([](Sets& s) { return s.leads.SetLeadInLength(-1); }),
         [](Sets& s) { return s.leads.GetLeadInLength(); }, false, 0.01},
        {"lead-out 0", flag([](Sets& s) { return s.leads.SetLeadOutLength(0); }),
         [](Sets& s) { return s.leads.GetLeadOutLength(); }, true, 0.0},
        {"bridge radius -0.1", flag([](Sets& s) { return s.bridges.SetBridgeRadius(-0.1); }),
         [](Sets& s) { return s.bridges.GetBridgeRadiusRatio(); }, false, 0.0},
        {"bridge radius 0.3", flag([](Sets& s) { return s.bridges.SetBridgeRadius(0.3); }),
         [](Sets& s) { return s.bridges.GetBridgeRadiusRatio(); }, true, 0.3},
        {"bridge angle -30", none([](Sets& s) { s.bridges.SetMinimumBridgeAngle(-30); }),
         [](Sets& s) { return s.bridges.GetMinimumBridgeAngle(); }, std::nullopt, 330.0},
        {"bridge angle 725", none([](Sets& s) { s.bridges.SetMinimumBridgeAngle(725); }),
         [](Sets& s) { return s.bridges.GetMinimumBridgeAngle(); }, std::nullopt, 5.0},
        {"bridge angle 360", none([](Sets& s) { s.bridges.SetMinimumBridgeAngle(360); }),
         [](Sets& s) { return s.bridges.GetMinimumBridgeAngle(); }, std::nullopt, 0.0},
        {"bridge angle -360", none([](Sets& s) { s.bridges.SetMinimumBridgeAngle(-360); }),
         [](Sets& s) { return s.bridges.GetMinimumBridgeAngle(); }, std::nullopt, 360.0},
        {"extension -1", flag([](Sets& s) { return s.extensions.SetBridgeExtension(-1); }),
         [](Sets& s) { return s.extensions.GetBridgeExtension(); }, false, 0.0},
        {"extension 0", flag([](Sets& s) { return s.extensions.SetBridgeExtension(0); }),
         [](Sets& s) { return s.extensions.GetBridgeExtension(); }, true, 0.0},
        {"overlap 50 percent", flag([](Sets& s) { return s.overlap.SetStartStopOverlapPercent(50, false); }),
         [](Sets& s) { return s.overlap.GetStartStopOverlapRatio(); }, true, 0.5},
        {"overlap ratio 0.25", flag([](Sets& s) { return s.overlap.SetStartStopOverlapPercent(0.25, true); }),
         [](Sets& s) { return s.overlap.GetStartStopOverlapRatio(); }, true, 0.25},
        {"overlap 150 percent",
         flag([](Sets& s) { return s.overlap.SetStartStopOverlapPercent(150, false); }),
         [](Sets& s) { return s.overlap.GetStartStopOverlapRatio(); }, false, 0.5},
        {"overlap -20 percent",
         flag([](Sets& s) { return s.overlap.SetStartStopOverlapPercent(-20, false); }),
         [](Sets& s) { return s.overlap.GetStartStopOverlapPercent(); }, true, -20.0},
        {"seam offset -2", none([](Sets& s) { s.seam.SetSeamAvoidanceOffset(-2); }),
         [](Sets& s) { return s.seam.SeamAvoidanceOffset(); }, std::nullopt, 0.0},
        {"selection method 3",
         flag(
             [](Sets& s)
             {
                 // The method is moved to 2 first so that the 0 read afterwards cannot be mistaken
                 // for a value that was simply kept. A refused 3 returns false and still changes
                 // the stored method, unlike the refused setters that keep their old value.
                 s.threeAxis.SetToolVectorSelectionMethod(2);
                 return s.threeAxis.SetToolVectorSelectionMethod(3);
             }),
         [](Sets& s) { return double(s.threeAxis.ToolVectorSelectionMethod()); }, false, 0.0},
        {"selection method 1", flag([](Sets& s) { return s.threeAxis.SetToolVectorSelectionMethod(1); }),
         [](Sets& s) { return double(s.threeAxis.ToolVectorSelectionMethod()); }, true, 1.0},
    };
    for (auto const& c : cases)
    {
        // Must be built inside the loop. With a shared group, the accepted chord tolerance of 1e-8
        // would still be stored when the next row expects the default 0.02.
        Sets sets;
        // The setter has to run before the getter below it. EXPECT macros let the remaining rows
        // run after a failure, and the row's text identifies which one failed.
        EXPECT_EQ(c.set(sets), c.result) << c.what;
        // Allows a few units of rounding in the last place, which matters for values the setter
        // computes, such as a ratio derived from a percentage.
        EXPECT_DOUBLE_EQ(c.get(sets), c.stored) << c.what;
    }
}

// Compares what untouched sets write, so these strings also record the constructor defaults.
// Numbers carry up to 18 significant digits with trailing zeros dropped: 0.02 appears as
// 0.0200000000000000004, its nearest double, while 1 stays "1".
TEST(ParamSets, ExportsOfNewSets)
{
    RetractableParams inchRetract(false);
    EXPECT_EQ(
        Exported(inchRetract),
        "<RetractableParams toolClearanceHeight=\"1\" retractRule=\"off\" clearanceIsAbsolute=\"false\"/>");
    ApproachableParams approach(false);
    // The second argument of Exported is appended to the element name, which lets several sets of
    // one type be stored under different names.
    EXPECT_EQ(Exported(approach, L"_X"), "<ApproachableParams_X approachRapidLength=\"0\"/>");
    SlicerParams mm(true, true), inch(false, false);
    // Attribute names here are the stored format itself. Renaming one changes both what is written
    // and which existing documents can be read back, so treat a mismatch as a format change and
    // not just a text difference.
    EXPECT_EQ(Exported(mm),
              "<SlicerParams unionForStock=\"false\" slicingSolids=\"true\" sliceWholePart=\"true\" "
              "sliceRelativeToPartOrigin=\"false\" expectCirclesAboutZ=\"false\" minZ=\"0\" maxZ=\"1\" "
              "surfaceTolerance=\"0.0200000000000000004\" STLStitchinGap=\"0\" maxEdgeLength=\"254\" "
              "maxGapToCloseRadialContours=\"1.27000000000000002\" attemptCloseRadialContours=\"false\" "
              "deleteLinesExceedingLengthLimit=\"false\"/>");
    // Only three attributes that differ from the metric set are searched for, namely 0.001, 100
    // and 0.05. A change to another default of the inch set would not be noticed here.
    std::string inchText = Exported(inch);
    EXPECT_NE(inchText.find("surfaceTolerance=\"0.00100000000000000002\""), std::string::npos);
    EXPECT_NE(inchText.find("maxEdgeLength=\"100\""), std::string::npos);
    EXPECT_NE(inchText.find("maxGapToCloseRadialContours=\"0.0500000000000000028\""), std::string::npos);
    ThreeAxisParams threeAxis(true);
    EXPECT_EQ(Exported(threeAxis),
              "<ThreeAxisParams do3Axis=\"false\" useRotAngleB=\"false\" rotAngles=\"0,0,0\" "
              "toolVector=\"0,0,1\" toolVectorSelectionMethod=\"plane\" "
              "toolVectorPlane=\"1,0,0,0,1,0,0,0,1\"/>");
    TopLayerableParams top;
    EXPECT_EQ(Exported(top), "<TopLayerableParams numTopLayers=\"0\" stockOnTopOption=\"addLayers\"/>");
    SeamAvoidableParams seam;
    EXPECT_EQ(Exported(seam), "<SeamAvoidableParams seamAvoidanceOffset=\"0\"/>");
    SmoothableParams smooth(true);
    EXPECT_EQ(Exported(smooth, L"_Boundary"), "<SmoothableParams_Boundary smoothenToolpaths=\"false\" "
                                              "minPolygonAngle=\"25\" removeInflexions=\"false\"/>");
    LeadableParams leads(false);
    EXPECT_EQ(Exported(leads), "<LeadableParams leadInLength=\"0.00100000000000000002\" "
                               "leadOutLength=\"0.00100000000000000002\"/>");
    BridgeableParams bridges(true);
    EXPECT_EQ(Exported(bridges), "<BridgeableParams bridgeRadius=\"0\" minimumBridgeAngle=\"44\"/>");
    ExtensionBridgeableParams extensions(true);
    EXPECT_EQ(Exported(extensions), "<ExtensionBridgeableParams passExtensions=\"0\"/>");
    // This set has a minimum bridge angle of 44 like BridgeableParams, but its element holds only
    // passExtensions. An angle changed on it is therefore not carried through an export and
    // import.
    EXPECT_EQ(extensions.GetMinimumBridgeAngle(), 44.0);
    StartStopOverlapAdjustableParams overlap(true);
    EXPECT_EQ(Exported(overlap), "<StartStopOverlapAdjustableParams startStopOverlapRatio=\"0.5\"/>");
    CornerStartAvoidableParams corners(true);
    EXPECT_EQ(Exported(corners), "<CornerStartAvoidableParams avoidCornerStarts=\"false\"/>");
    // The shape is cast from a bare number to reach the writer's fallback: the value 7 is written
    // as Obround instead of failing or leaving the attribute out.
    BeadParams bead(static_cast<BeadShape>(7), 1.2, 1.0, 0.5);
    EXPECT_EQ(
        Exported(bead, L"_Fill"),
        "<BeadParams_Fill width=\"1.19999999999999996\" minWidth=\"1\" height=\"0.5\" shape=\"Obround\"/>");
}

// Reading a document does not apply the setters' limits, which the negative and oversized values
// below show. It also leaves a field alone when its attribute is missing or its text is not
// understood.
TEST(ParamSets, ImportsReadStraightIntoTheFields)
{
    RetractableParams retract(true);
    // Keywords match regardless of case here, and the negative height is stored as it stands.
    Imported(retract, "<RetractableParams toolClearanceHeight=\"-3\" retractRule=\"PERRAPID\"/>");
    EXPECT_EQ(retract.ClearanceHeight(), -3.0);
    EXPECT_EQ(retract.retractRule, RetractRule::perRapid);
    // The word "none" is not a known retract rule, so the rule read before it stays. The empty
    // element that follows shows the same for missing attributes: the height remains -3.
    Imported(retract, "<RetractableParams retractRule=\"none\"/>");
    EXPECT_EQ(retract.retractRule, RetractRule::perRapid);
    Imported(retract, "<RetractableParams/>");
    EXPECT_EQ(retract.ClearanceHeight(), -3.0);

    SeamAvoidableParams seam;
    // SetSeamAvoidanceOffset(-2) on a new set leaves 0, whereas the same number arriving through a
    // document is kept.
    Imported(seam, "<SeamAvoidableParams seamAvoidanceOffset=\"-2\"/>");
    EXPECT_EQ(seam.SeamAvoidanceOffset(), -2.0);

    BridgeableParams bridges(true);
    // The setter would wrap 725 to 5 and refuse a negative radius. Import keeps both, so code that
    // reads the angle cannot assume it lies within one turn.
    Imported(bridges, "<BridgeableParams bridgeRadius=\"-0.5\" minimumBridgeAngle=\"725\"/>");
    EXPECT_EQ(bridges.GetBridgeRadiusRatio(), -0.5);
    EXPECT_EQ(bridges.GetMinimumBridgeAngle(), 725.0);
    // The radian getter converts the stored angle without wrapping it, giving about 12.65 here and
    // not the 0.087 that 5 degrees would give.
    EXPECT_DOUBLE_EQ(bridges.GetMinimumBridgeAngleRad(), 725.0 * TivuNum::Pi / 180.0);

    ExtensionBridgeableParams extensions(true);
    // An unexpected child element must not disturb reading of the attributes.
    Imported(extensions,
             "<ExtensionBridgeableParams passExtensions=\"2.5\"><Child/></ExtensionBridgeableParams>");
    EXPECT_EQ(extensions.GetBridgeExtension(), 2.5);

    StartStopOverlapAdjustableParams overlap(true);
    // Despite its name, this attribute is read as a ratio: 0.3 stays 0.3 and is not divided by
    // 100. When both names are present, startStopOverlapRatio wins, so the next import gives 0.7
    // and not 0.2.
    Imported(overlap, "<StartStopOverlapAdjustableParams startStopOverlapPercent=\"0.3\"/>");
    EXPECT_EQ(overlap.GetStartStopOverlapRatio(), 0.3);
    Imported(overlap, "<StartStopOverlapAdjustableParams startStopOverlapRatio=\"0.7\" "
                      "startStopOverlapPercent=\"0.2\"/>");
    EXPECT_EQ(overlap.GetStartStopOverlapRatio(), 0.7);

    CornerStartAvoidableParams corners(true);
    Imported(corners, "<CornerStartAvoidableParams avoidCornerStarts=\"TRUE\"/>");
    EXPECT_TRUE(corners.AvoidCornerStarts());
    // "no" is not accepted as a boolean word, so the true from the previous import stays. It does
    // not count as false.
    Imported(corners, "<CornerStartAvoidableParams avoidCornerStarts=\"no\"/>");
    EXPECT_TRUE(corners.AvoidCornerStarts());
    // Cleared first so that the true found after the round trip can only have come from the
    // imported text.
    corners.setAvoidCornerStarts(false);
    CornerStartAvoidableParams again(true);
    again.setAvoidCornerStarts(true);
    Imported(corners, Exported(again));
    EXPECT_TRUE(corners.AvoidCornerStarts());

    SmoothableParams smooth(true);
    smooth.SetCurveRefitting(true);
    EXPECT_NE(Exported(smooth).find("smoothenToolpaths=\"true\""), std::string::npos);
    SmoothableParams smoothBack(false);
    Imported(smoothBack, "<SmoothableParams smoothenToolpaths=\"true\" minPolygonAngle=\"12.5\"/>");
    EXPECT_TRUE(smoothBack.GetCurveRefitting());
    EXPECT_EQ(smoothBack.GetMinPolygonAngle(), 12.5);

    LeadableParams leads(true);
    // The suffix given to Imported has to match the one on the element. "abc" is not a number, so
    // the lead-out keeps its default 0.01 while the valid lead-in beside it is still taken.
    Imported(leads, "<LeadableParams_Pass leadInLength=\"2\" leadOutLength=\"abc\"/>", L"_Pass");
    EXPECT_EQ(leads.GetLeadInLength(), 2.0);
    EXPECT_EQ(leads.GetLeadOutLength(), 0.01);
}

TEST(ParamSets, SlicerImportRules)
{
    SlicerParams s(true, true);
    // Minimum and maximum Z are read independently, so 5 and 2 are both kept although SetMinZ
    // would refuse a minimum above the maximum. Two attributes do get special handling: an edge
    // length of 0.001 is raised to 0.01, and a radial gap of 0 is ignored, leaving 1.27.
    Imported(
        s,
        "<SlicerParams minZ=\"5\" maxZ=\"2\" STLStitchingGap=\"3\" maxEdgeLength=\"0.001\" "
        "maxGapToCloseRadialContours=\"0\" sliceWholePart=\"False\" attemptCloseRadialContours=\"true\"/>");
    EXPECT_EQ(s.MinZ(), 5.0);
    EXPECT_EQ(s.MaxZ(), 2.0);
    EXPECT_EQ(s.STLStitchingGap(), 0.0) << "only the stored spelling STLStitchinGap is read";
    EXPECT_EQ(s.MaxEdgeLength(), 0.01);
    EXPECT_EQ(s.MaxGapToCloseRadiallySymmContours(), 1.27);
    EXPECT_FALSE(s.sliceWholePart);
    EXPECT_TRUE(s.attemptCloseRadialContours);
    Imported(s, "<SlicerParams STLStitchinGap=\"0.5\" maxGapToCloseRadialContours=\"0.25\"/>");
    EXPECT_EQ(s.STLStitchingGap(), 0.5);
    EXPECT_EQ(s.MaxGapToCloseRadiallySymmContours(), 0.25);

    // The smallest width comes from the nominal widths: 1.2, 0.8 and 0.8 give 0.8, although the
    // second bead's minimum width is 0.5. An empty list gives 0, and the duplicate and null
    // entries do not alter the result.
    BeadParams a(BeadShape::oval, 1.2, 1.0, 0.5), b(BeadShape::oval, 0.8, 0.5, 0.5), c(b);
    SlicerParams beads(true, true);
    EXPECT_EQ(beads.GetSmallestBeadWidth(), 0.0);
    beads.AddBeadParam(&a);
    beads.AddBeadParam(&b);
    beads.AddBeadParam(&c);
    beads.AddBeadParam(nullptr);
    EXPECT_EQ(beads.GetSmallestBeadWidth(), 0.8);
}

TEST(ParamSets, TopLayerOptionAndItsOlderForm)
{
    // Three options encode two separate answers, whether layers are expanded and whether extra
    // layers are added. A new set only adds layers, and expandLayersAddLayers answers yes to both.
    TopLayerableParams fresh;
    EXPECT_FALSE(fresh.ExpandEachLayerForStock());
    EXPECT_TRUE(fresh.AddExtraLayers());
    fresh.SetStockOnTopOption(StockOnTopOption::expandLayersAddLayers);
    EXPECT_TRUE(fresh.ExpandEachLayerForStock() && fresh.AddExtraLayers());
    fresh.SetStockOnTopOption(StockOnTopOption::expandLayers);
    EXPECT_FALSE(fresh.AddExtraLayers());

    struct Case
    {
        char const* attributes;
        StockOnTopOption expected;
    };
    // A recognised stockOnTopOption wins. Otherwise applyToTopLayerOnly decides: true, in either
    // case tested, gives addLayers, while false, an unknown word or no attribute gives
    // expandLayersAddLayers. So "bogus" combined with true ends as addLayers, and an element
    // holding only numTopLayers still changes the option.
    Case cases[] = {
        {"numTopLayers=\"2\"", StockOnTopOption::expandLayersAddLayers},
        {"applyToTopLayerOnly=\"true\"", StockOnTopOption::addLayers},
        {"applyToTopLayerOnly=\"TRUE\"", StockOnTopOption::addLayers},
        {"applyToTopLayerOnly=\"false\"", StockOnTopOption::expandLayersAddLayers},
        {"applyToTopLayerOnly=\"maybe\"", StockOnTopOption::expandLayersAddLayers},
        {"stockOnTopOption=\"bogus\" applyToTopLayerOnly=\"true\"", StockOnTopOption::addLayers},
        {"stockOnTopOption=\"expandLayers\" applyToTopLayerOnly=\"true\"", StockOnTopOption::expandLayers},
    };
    for (auto const& c : cases)
    {
        TopLayerableParams p;
        // Start from an option other than the expected one, so that a row passes only if the
        // import really assigned the value. The single case expecting expandLayers therefore
        // starts from addLayers.
        p.SetStockOnTopOption(StockOnTopOption::expandLayers);
        if (c.expected == StockOnTopOption::expandLayers)
            p.SetStockOnTopOption(StockOnTopOption::addLayers);
        Imported(p, std::string("<TopLayerableParams ") + c.attributes + "/>");
        EXPECT_EQ(p.GetStockOnTopOption(), c.expected) << c.attributes;
    }
    TopLayerableParams counted;
    Imported(counted, "<TopLayerableParams numTopLayers=\"2\"/>");
    EXPECT_EQ(counted.GetNumTopLayers(), 2);
    // applyToTopLayerOnly is understood when reading but is not written again, so a document using
    // it moves to stockOnTopOption once saved.
    EXPECT_EQ(Exported(counted).find("applyToTopLayerOnly"), std::string::npos);
}

TEST(ParamSets, FiveAxisInnerAndOuterData)
{
    int32_t max = 2;
    // With its last argument false, the set does not separate inner from outer data: a value set
    // through the inner selector, true, is read back through both. The inner fan angle is then
    // also the common 5.
    FiveAxisParams shared(true, &max, false, VariableTilt::none, false, false);
    shared.SetLeadLag(10, true);
    EXPECT_EQ(shared.LeadLag(true), 10.0);
    EXPECT_EQ(shared.LeadLag(false), 10.0);
    EXPECT_EQ(shared.MinAngleToFan(true), 5.0);

    // Here inner and outer values are separate, with different fan angle defaults of 45 and 5.
    // Setting the inner tilt to 7 must leave the outer one at 0.
    FiveAxisParams split(true, &max, true, VariableTilt::onOff, true, true);
    EXPECT_EQ(split.MinAngleToFan(true), 45.0);
    EXPECT_EQ(split.MinAngleToFan(false), 5.0);
    split.SetTilt(7, true);
    EXPECT_EQ(split.Tilt(true), 7.0);
    EXPECT_EQ(split.Tilt(false), 0.0);

    EXPECT_FALSE(split.DoDepositionAdjustment(false));
    // Tilt needs adjustment only once it reaches a small tolerance: 1e-9 still counts as zero and
    // 1e-8 does not. The outer side is asked because the inner one already has a tilt of 7.
    split.SetTilt(1e-9, false);
    EXPECT_FALSE(split.DoDepositionAdjustment(false));
    split.SetTilt(1e-8, false);
    EXPECT_TRUE(split.DoDepositionAdjustment(false));
    // A new set is needed because split now has tilt on both sides. One variable tilt pass, within
    // the maximum of 2, is enough to require adjustment, and only on the side where it was set.
    FiveAxisParams passes(true, &max, true, VariableTilt::onOff, true, true);
    passes.SetNumberOfVariableTiltPasses(1, false);
    EXPECT_TRUE(passes.DoDepositionAdjustment(false));
    EXPECT_FALSE(passes.DoDepositionAdjustment(true));

    FiveAxisParams inch(false, nullptr, false, VariableTilt::none, false, false);
    EXPECT_EQ(inch.FanningDistance(false), 0.115);

    // Only a set that uses inner data writes and reads it; the limits follow as the "_Limits" child.
    FiveAxisParams fresh(true, &max, true, VariableTilt::none, false, false);
    std::string const text = Exported(fresh);
    EXPECT_EQ(text, "<FiveAxisParams leadLagAngle=\"0\" tiltAngle=\"0\" incAngle=\"5\" fanningDistance=\"3\" "
                    "laserOffWhileFanning=\"false\" minAngleToFan=\"5\" numVariableTiltPasses=\"0\" "
                    "applyLimits=\"false\" useInnerOuterData=\"false\"><FiveAxisLimitsParams_Limits "
                    "xzLimit=\"false\" xzMin=\"0\" xzMax=\"360\" yzLimit=\"false\" yzMin=\"0\" yzMax=\"360\" "
                    "xyLimit=\"false\" xyMin=\"0\" xyMax=\"360\" conicalLimit=\"false\" conicalMin=\"0\" "
                    "conicalMax=\"360\"/></FiveAxisParams>");
    // Constructed with inner data in use, so that the false in the document has something to
    // switch off.
    FiveAxisParams ignoresInner(true, &max, true, VariableTilt::none, false, true);
    Imported(ignoresInner, "<FiveAxisParams useInnerOuterData=\"false\" innerTiltAngle=\"9\"/>");
    EXPECT_FALSE(ignoresInner.useInnerOuterData);
    // Switched back on by hand to expose the inner tilt itself. While the flag is off, Tilt(true)
    // would give the shared value 0 whether or not the 9 had been stored.
    ignoresInner.useInnerOuterData = true;
    EXPECT_EQ(ignoresInner.Tilt(true), 0.0);

    split.GetLimitParams().conicalLimit = true;
    split.GetLimitParams().SetConicalMax(30);
    split.SetIncAngle(2, true);
    // Set through the outer selector but read through the inner one after the import below. The
    // answer is true there as well, so this flag is not kept apart per side as tilt is.
    split.SetLaserOffFanning(true, false);
    split.applyLimits = true;
    std::string const splitText = Exported(split);
    int32_t otherMax = 9;
    // Every constructor argument differs from the one used for split, so equal text after the
    // import shows that the stored values were replaced. The maximum pointer and the tilt mode are
    // not in the text and keep what this constructor gave them.
    FiveAxisParams back(false, &otherMax, false, VariableTilt::passCount, false, false);
    Imported(back, splitText);
    EXPECT_EQ(Exported(back), splitText);
    EXPECT_EQ(back.MaxNumberOfVariableTiltPasses(), &otherMax) << "construction-only fields stay";
    EXPECT_EQ(back.variableTilt, VariableTilt::passCount);
    EXPECT_EQ(back.GetcLimitParams().ConicalMax(), 30.0);
    EXPECT_TRUE(back.LaserOffFanning(true));

    // Unlike an import, copying also takes over the pointer to the maximum. Both sets then refer
    // to the same integer, which has to outlive them.
    FiveAxisParams copy(split);
    EXPECT_EQ(Exported(copy), splitText);
    EXPECT_EQ(copy.MaxNumberOfVariableTiltPasses(), &max);
}

TEST(ParamSets, ThreeAxisDocumentRules)
{
    ThreeAxisParams p(true);
    // The setter scales the axes to unit length, so axes of length 2, 3 and 5 become the identity.
    EXPECT_TRUE(p.SetToolVectorPlane(Matrix3{2, 0, 0, 0, 3, 0, 0, 0, 5}));
    EXPECT_EQ(p.ToolVectorPlane(), Matrix3::Identity());
    // The first axis has zero length and cannot be scaled. The setter reports false but still
    // stores the matrix, so callers must check the result and cannot count on the earlier plane
    // being kept.
    Matrix3 const degenerate{0, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_FALSE(p.SetToolVectorPlane(degenerate));
    EXPECT_EQ(p.ToolVectorPlane(), degenerate);

    ThreeAxisParams q(true);
    // Method words are case-sensitive, unlike the retract rule, so "Line" leaves the method at
    // plane. The plane is read without scaling, and its diagonal stays 2 where the setter would
    // have made it 1.
    Imported(q, "<ThreeAxisParams toolVectorSelectionMethod=\"Line\" toolVectorPlane=\"2,0,0,0,2,0,0,0,2\" "
                "toolVector=\"1,0,0\" do3Axis=\"true\"/>");
    EXPECT_EQ(q.ToolVectorSelectionMethod(), ThreeAxisParams::SelectionOption::plane);
    EXPECT_EQ(q.ToolVectorPlane()(1, 1), 2.0);
    EXPECT_TRUE(q.do3Axis);
    EXPECT_EQ(q.toolVector.x, 1.0);
    // The order of these words matters because q is reused. The unknown "planes" leaves the
    // current method in place, which is arc only because the "arc" entry comes directly before it.
    for (auto [word, method] : {std::pair{"line", ThreeAxisParams::SelectionOption::line},
                                std::pair{"arc", ThreeAxisParams::SelectionOption::arc},
                                std::pair{"planes", ThreeAxisParams::SelectionOption::arc},
                                std::pair{"plane", ThreeAxisParams::SelectionOption::plane}})
    {
        Imported(q, std::string("<ThreeAxisParams toolVectorSelectionMethod=\"") + word + "\"/>");
        EXPECT_EQ(q.ToolVectorSelectionMethod(), method) << word;
    }
}

TEST(ParamSets, BeadControllerAndHostValues)
{
    BeadParams bead(BeadShape::rectangular, 2, 1, 0.5);
    BeadParams back;
    Imported(back, Exported(bead));
    EXPECT_EQ(back.shape, BeadShape::rectangular);
    // Each attribute stands alone: the unknown shape and the unreadable width keep their earlier
    // values, while the valid height replaces 0.5 with 0.25.
    Imported(back, "<BeadParams shape=\"Hexagon\" width=\"abc\" height=\"0.25\"/>");
    EXPECT_EQ(back.shape, BeadShape::rectangular);
    EXPECT_EQ(back.width, 2.0);
    EXPECT_EQ(back.height, 0.25);

    ParamSetsController mm(true, &bead), inch(false, &bead);
    EXPECT_EQ(Exported(mm),
              "<ControllerParams travelSpeed=\"750\" MinTravelSpeed=\"750\" MaxTravelSpeed=\"950\" "
              "MinBeadHgt=\"0.200000000000000011\" MaxBeadHgt=\"0.599999999999999978\" "
              "LimitTravelSpeed=\"false\"/>");
    EXPECT_EQ(inch.MaxTravelSpeed(), 30.0);
    EXPECT_EQ(inch.MaxBeadHgt(), 0.3);
    // The minimum bead height is not checked against the maximum, so 5 is stored although the
    // maximum is 0.3.
    inch.SetMinBeadHgt(5.0);
    EXPECT_EQ(inch.MinBeadHgt(), 5.0);
    Imported(inch, "<ControllerParams travelSpeed=\"12\" maxTravelSpeed=\"99\" LimitTravelSpeed=\"true\"/>");
    EXPECT_EQ(inch.TravelSpeed(), 12.0);
    EXPECT_EQ(inch.MaxTravelSpeed(), 30.0) << "attribute names are case-sensitive";
    EXPECT_TRUE(inch.LimitTravelSpeed());
    // Several types share the word Boundary, and so does a number cast to the enum that matches
    // none of the others listed here. The words cannot be turned back into a type.
    for (auto [type, word] :
         {std::pair{ToolpathType::boundary, L" Boundary"}, std::pair{ToolpathType::multiAxis, L" Boundary"},
          std::pair{ToolpathType::undefined, L" Boundary"}, std::pair{ToolpathType::voidFill, L" Void"},
          std::pair{ToolpathType::exactOverlap, L" ExactOverlap"},
          std::pair{static_cast<ToolpathType>(42), L" Boundary"}})
        EXPECT_EQ(mm.ToolpathTypeAsString(type), word);

    ControllerParamsManager manager;
    auto first = mm.Clone(), second = mm.Clone();
    manager.AddNewParam(&mm, first);
    // Registering a second set under the same key does not replace the first. Comparing shared
    // pointers tests identity, so this would fail if the equal but separate second clone were
    // returned.
    manager.AddNewParam(&mm, second);
    EXPECT_EQ(manager.FindNewParams(&mm), first);
    EXPECT_EQ(manager.FindNewParams(&inch), nullptr);

    MCParams host;
    // Lists from a document fill only the slots that already exist. With ten sevens in place,
    // "1,2,3" replaces the first three and leaves seven of them, while the single real has no slot
    // to go into and the list stays empty. Size these vectors before importing.
    host.SetMiscInts(std::vector<int>(10, 7));
    Imported(host, "<MCParams toolName=\"T &amp; 1\" miscInt=\"1,2,3\" miscReal=\"4\" comment=\"c\"/>");
    EXPECT_EQ(host.MiscInts(), (std::vector<int>{1, 2, 3, 7, 7, 7, 7, 7, 7, 7}));
    EXPECT_TRUE(host.MiscReals().empty());
    EXPECT_EQ(host.ToolName(), CString(L"T & 1"));
    EXPECT_EQ(host.comment, CString(L"c"));
}

TEST(ParamSets, ToolComparators)
{
    // The comparators return -1, 0 or 1 style results despite their names. They cannot serve as a
    // predicate for std::sort, where -1 would count as true. The tools are ordered differently by
    // number and by slot, 1 before 2 but 5 after 3, which shows that each comparator reads its own
    // field.
    AMTool a(true, 1, L"Alpha", 1.0, L"x", 5), b(true, 2, L"alpha", 2.0, L"x", 3);
    EXPECT_EQ(AMTool::ToolNumLessThan(a, b), -1);
    EXPECT_EQ(AMTool::ToolNumLessThan(b, a), 1);
    EXPECT_EQ(AMTool::SlotNumLessThan(a, b), 1);
    EXPECT_EQ(AMTool::DiameterLessThan(a, b), -1);
    EXPECT_EQ(AMTool::DiameterLessThan(b, a), 1);
    EXPECT_EQ(AMTool::DiameterLessThan(a, a), 0);
    // Names are compared with regard to case, so "Alpha" sorts before "alpha" instead of being
    // equal to it.
    EXPECT_LT(AMTool::NameLessThan(a, b), 0);
    EXPECT_EQ(AMTool::CommentLessThan(a, b), 0);
    // A null argument is reported as false in both directions, so callers can test the result.
    EXPECT_FALSE(a.ExportAMData(nullptr));
    EXPECT_FALSE(a.ImportAMData(nullptr));
    AMTool fresh(false);
    EXPECT_EQ(fresh.diameter, 1.0);
    EXPECT_EQ(fresh.ToolNumber(), 0);
    EXPECT_FALSE(fresh.Metric());
}

TEST(ParamSets, ElementStemsAndPlaneKeywords)
{
    // The class names double as the element names in exported documents, as the strings in the
    // export test show. Changing one therefore changes the stored format.
    EXPECT_EQ(ToolpathEngineParams::className, L"ToolpathEngineParams");
    EXPECT_EQ(SlicerParams::className, L"SlicerParams");
    EXPECT_EQ(FiveAxisLimitsParams::className, L"FiveAxisLimitsParams");
    EXPECT_EQ(StartStopOverlapAdjustableParams::className, L"StartStopOverlapAdjustableParams");
    EXPECT_EQ(ExtensionBridgeableParams::className, L"ExtensionBridgeableParams");
    EXPECT_EQ(ProcessParams::className, L"ProcessParams");
    // The keywords are compared in full, including letter case, spaces and parentheses, so even a
    // cosmetic edit to one of them fails here.
    EXPECT_EQ(g_QUORPlaneKeywords.g17, CString(L"G17"));
    EXPECT_EQ(g_QUORPlaneKeywords.g19Right, CString(L"G19 (RIGHT)"));
    EXPECT_EQ(g_QUORPlaneKeywords.g19Left, CString(L"G19 (LEFT)"));
    EXPECT_EQ(g_QUORPlaneKeywords.g19, CString(L"G19"));
    EXPECT_EQ(g_QUORPlaneKeywords.g17KuvLeftU, CString(L"G17 (KUV Left U-Axis)"));
}
