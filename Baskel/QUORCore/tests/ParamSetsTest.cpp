/*
 * Checks how the QUOR parameter sets write themselves to XML, read themselves back and guard their
 * setters. AnySet hides the concrete type of a set behind an export and an import closure, so the
 * tables of fresh defaults and of import rules can run many kinds through the same loops. In those
 * loops a set is built, perhaps given a document, exported to a string, and the string is compared
 * by attribute order, child order or flattened key paths. The remaining tests call the sets
 * directly for number parsing, element name matching, setter ranges, comment texts and cloning.
 * Expected numbers depend on the metric flag given at construction.
 */
#include "Baskel/QUORCore/Params/InitialLeadOutableParams.h"
#include "Baskel/QUORCore/Params/LeadOutDirectionableParams.h"
#include "Baskel/QUORCore/Params/LeadOutReversableParams.h"
#include "Baskel/QUORCore/Params/LeadOutZRampableParams.h"
#include "Baskel/QUORCore/Params/QUORBoundaryToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORControllerParams.h"
#include "Baskel/QUORCore/Params/QUORFillToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORProcessParams.h"
#include "Baskel/QUORCore/Params/QUORPullBackableParams.h"
#include "Baskel/QUORCore/Params/QUORRaftableParams.h"
#include "Baskel/QUORCore/Params/QUORSeamGuidableParams.h"
#include "Baskel/QUORCore/Params/QUORThinWallToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORTopLayerableParams.h"
#include "Baskel/QUORCore/Params/QUORVoidToolpathParams.h"

#include "Baskel/QUORCore/tests/QUORTestSupport.h"

#include <cmath>
#include <cwchar>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

using quortest::AttributeOrder;
using quortest::ChildOrder;
using quortest::ExpectValues;
using quortest::Flatten;
using xmltest::Exported;
using xmltest::Imported;
using Values = std::vector<std::pair<std::wstring, std::wstring>>;

namespace
{
// One set behind a uniform face, so that tables can drive every kind.
struct AnySet
{
    // Writes the current state of the captured set, so a call after importIt shows what the import
    // changed.
    std::function<std::string()> exportIt;
    // Reads a document into the same captured object; values the document leaves out stay as they
    // were.
    std::function<void(std::string const&)> importIt;
};

// Builds a set of type T and returns its two closures. T is known only here; the tables see just
// AnySet, which is why sets with different constructors can sit in one vector.
template <typename T, typename... Args> AnySet Make(Args... args)
{
    // Shared ownership is needed because two separate closures refer to one object. It lives until
    // the last copy of either closure is gone, so an AnySet can be returned and copied freely.
    auto set = std::make_shared<T>(args...);
    // Both lambdas copy the shared pointer, not the set, so what the second one imports is what
    // the first one exports next.
    return {[set] { return Exported(*set); },
            [set](std::string const& document) { Imported(*set, document); }};
}

// QUORControllerParams with a bead of its own for the table.
struct ControllerWithBead
{
    // The controller's constructor wants the address of a bead, which the other rows' constructors
    // do not, so this wrapper supplies one and leaves a single metric argument for Make.
    explicit ControllerWithBead(bool metric) : controller(metric, &bead) {}
    // Forwarding Export and Import with the suffix gives the wrapper the same call shape as a real
    // set, so Exported and Imported accept it. The exported element is the controller's own; the
    // wrapper adds none.
    void Export(IXmlWriter& writer, std::wstring suffix) { controller.Export(writer, suffix); }
    void Import(IXmlReader& reader, std::wstring suffix) { controller.Import(reader, suffix); }
    // Must stay declared before controller. Members are built in declaration order and destroyed
    // in reverse, so the bead exists before its address is passed on and outlives the controller.
    BeadParams bead;
    QUORControllerParams controller;
};

// The controller settings an owner hands to the thin-wall and void sets.
QUORControllerParams& OwnerController()
{
    // Declared ahead of the controller for the same reason as in ControllerWithBead: statics of a
    // function are built in the order reached and destroyed in reverse.
    static BeadParams bead;
    // Fixed to metric, even when the thin-wall or void row that uses it is made with metric false.
    // The inch thin-wall row still expects a coastDistance of 0.2 and not 6, so that default
    // follows the set's own flag.
    static QUORControllerParams controller(true, &bead);
    return controller;
}

// One row of the table of defaults: how to build a set, and what its export must look like before
// anything has been changed.
struct FreshSet
{
    // Goes into the failure messages, where it is the only sign of which row was being run.
    std::string label;
    // Builds a new set on each call, so one test cannot leave changed values behind for another.
    // The flag chooses between the metric and inch lists below.
    std::function<AnySet(bool metric)> make;
    // Compared as a whole vector, so a missing, additional or swapped attribute fails. A new
    // attribute in a set's export has to be added here at its written position.
    std::vector<std::wstring> attributes; // of the set's element, in order
    // An empty list is a check too: it demands that the set writes no child element.
    std::vector<std::wstring> children;   // child elements, in order
    // A path joins the element names with '-' and ends in the attribute, as in
    // QUORFillToolpathParams-FillToolpathParams-BridgeableParams-minimumBridgeAngle, which lies
    // two elements below the set's own.
    Values metric;                        // key paths from the set's element down
    // May name fewer paths than the metric list, which is often enough where a default does not
    // depend on the units: the raft row lists one of its four attributes here.
    Values inch;
};

// Hands out one table, built on the first call and shared by both tests that loop over it. It is
// const and its rows hold factories instead of sets, so sharing it carries no set state from one
// test to the other.
std::vector<FreshSet> const& FreshSets()
{
    // Pull-back lengths are exact conversions: 0.3 inch times 25.4 is 7.62, 1.25 gives 31.75, 0.15
    // gives 3.81 and 0.625 gives 15.875. Other lengths have separate defaults for each unit
    // system: width is 21 against 0.83, height 5 against 0.2 and coastDistance 6 against 0.2, none
    // of which convert exactly. The initial lead-out distance of 1.75 and the Z-ramp distance of 1
    // are the same number in both, so do not derive one column from the other when a row changes.
    static std::vector<FreshSet> const sets = {
        {"raft",
         [](bool) { return Make<QUORRaftableParams>(); },
         {L"doRafts", L"compressionRatio", L"numUncompressedRaftLayers", L"numCompressedRaftLayers"},
         {},
         {{L"QUORRaftableParams-doRafts", L"false"},
          {L"QUORRaftableParams-compressionRatio", L"0"},
          {L"QUORRaftableParams-numUncompressedRaftLayers", L"0"},
          {L"QUORRaftableParams-numCompressedRaftLayers", L"0"}},
         {{L"QUORRaftableParams-doRafts", L"false"}}},
        {"seam guide",
         [](bool) { return Make<QUORSeamGuidableParams>(); },
         {L"seamAvoidanceOffset", L"doInfiniteLeaderSeek", L"leaderSeekLimit"},
         {},
         {{L"QUORSeamGuidableParams-seamAvoidanceOffset", L"0"},
          {L"QUORSeamGuidableParams-doInfiniteLeaderSeek", L"true"},
          {L"QUORSeamGuidableParams-leaderSeekLimit", L"1"}},
         {{L"QUORSeamGuidableParams-leaderSeekLimit", L"1"}}},
        {"top layers",
         [](bool) { return Make<QUORTopLayerableParams>(); },
         {L"numTopLayers"},
         {},
         {{L"QUORTopLayerableParams-numTopLayers", L"0"}},
         {{L"QUORTopLayerableParams-numTopLayers", L"0"}}},
        {"controller",
         [](bool metric) { return Make<ControllerWithBead>(metric); },
         {L"primeTime", L"primeRPM", L"coastDistance", L"reverseTime", L"reverseRPM", L"primeExtruder",
          L"delayOnPrime", L"doCoast", L"revExtruder", L"revOnCoast", L"delayOnReverse",
          L"setPrimeRPMAtControl", L"setPrimeTimeAtControl", L"setReverseRPMAtControl",
          L"setReverseTimeAtControl"},
         {L"ControllerParams"},
         {{L"QUORControllerParams-coastDistance", L"6"},
          {L"QUORControllerParams-primeTime", L"0"},
          {L"QUORControllerParams-primeExtruder", L"true"},
          {L"QUORControllerParams-delayOnPrime", L"true"},
          {L"QUORControllerParams-doCoast", L"false"},
          {L"QUORControllerParams-revExtruder", L"true"},
          {L"QUORControllerParams-revOnCoast", L"false"},
          {L"QUORControllerParams-delayOnReverse", L"true"},
          {L"QUORControllerParams-setPrimeRPMAtControl", L"true"},
          {L"QUORControllerParams-setPrimeTimeAtControl", L"true"},
          {L"QUORControllerParams-setReverseRPMAtControl", L"true"},
          {L"QUORControllerParams-setReverseTimeAtControl", L"true"},
          {L"QUORControllerParams-ControllerParams-travelSpeed", L"750"}},
         {{L"QUORControllerParams-coastDistance", L"0.2"},
          {L"QUORControllerParams-ControllerParams-travelSpeed", L"30"}}},
        {"process",
         [](bool metric) { return Make<QUORProcessParams>(metric); },
         {L"meltOverlapOutput", L"minReducedPassNum"},
         {},
         {{L"QUORProcessParams-meltOverlapOutput", L"0"}, {L"QUORProcessParams-minReducedPassNum", L"3"}},
         {{L"QUORProcessParams-minReducedPassNum", L"3"}}},
        {"initial lead-out",
         [](bool metric) { return Make<InitialLeadOutableParams>(metric); },
         {L"doInitialLeadOut", L"distance"},
         {},
         {{L"InitialLeadOutableParams-doInitialLeadOut", L"false"},
          {L"InitialLeadOutableParams-distance", L"1.75"}},
         {{L"InitialLeadOutableParams-distance", L"1.75"}}},
        {"lead-out direction",
         [](bool metric) { return Make<LeadOutDirectionableParams>(metric); },
         {L"forceTangential", L"adjustAngle"},
         {},
         {{L"LeadOutDirectionableParams-forceTangential", L"false"},
          {L"LeadOutDirectionableParams-adjustAngle", L"0"}},
         {{L"LeadOutDirectionableParams-adjustAngle", L"0"}}},
        {"reversed lead-out",
         [](bool metric) { return Make<LeadOutReversableParams>(metric); },
         {L"doReverse", L"distance"},
         {},
         {{L"LeadOutReversableParams-doReverse", L"false"}, {L"LeadOutReversableParams-distance", L"0"}},
         {{L"LeadOutReversableParams-distance", L"0"}}},
        {"Z-ramp lead-out",
         [](bool metric) { return Make<LeadOutZRampableParams>(metric); },
         {L"doRamp", L"distance", L"height"},
         {},
         {{L"LeadOutZRampableParams-doRamp", L"false"},
          {L"LeadOutZRampableParams-distance", L"1"},
          {L"LeadOutZRampableParams-height", L"0"}},
         {{L"LeadOutZRampableParams-distance", L"1"}, {L"LeadOutZRampableParams-height", L"0"}}},
        {"pull-back",
         [](bool metric) { return Make<QUORPullBackableParams>(metric); },
         {L"doPullBack", L"pullBackExtension", L"pullBackLength", L"ovlpPullBackExtension",
          L"ovlpPullBackLength", L"pullBackAngle", L"addPullBackCode", L"avoidExistingBeads",
          L"useSuppressionVolumes"},
         {},
         {{L"QUORPullBackableParams-pullBackExtension", L"7.62"},
          {L"QUORPullBackableParams-pullBackLength", L"31.75"},
          {L"QUORPullBackableParams-ovlpPullBackExtension", L"3.81"},
          {L"QUORPullBackableParams-ovlpPullBackLength", L"15.875"},
          {L"QUORPullBackableParams-pullBackAngle", L"40"}},
         {{L"QUORPullBackableParams-doPullBack", L"false"},
          {L"QUORPullBackableParams-pullBackExtension", L"0.3"},
          {L"QUORPullBackableParams-pullBackLength", L"1.25"},
          {L"QUORPullBackableParams-ovlpPullBackExtension", L"0.15"},
          {L"QUORPullBackableParams-ovlpPullBackLength", L"0.625"},
          {L"QUORPullBackableParams-pullBackAngle", L"40"},
          {L"QUORPullBackableParams-addPullBackCode", L"false"},
          {L"QUORPullBackableParams-avoidExistingBeads", L"true"},
          {L"QUORPullBackableParams-useSuppressionVolumes", L"true"}}},
        {"boundary",
         [](bool metric) { return Make<QUORBoundaryToolpathParams>(metric); },
         {L"holesCreatePasses", L"closePasses"},
         {L"QUORControllerParams", L"BoundaryToolpathParams", L"QUORPullBackableParams",
          L"CornerStartAvoidableParams", L"InitialLeadOutableParams", L"LeadOutZRampableParams",
          L"LeadOutDirectionableParams"},
         {{L"QUORBoundaryToolpathParams-holesCreatePasses", L"true"},
          {L"QUORBoundaryToolpathParams-closePasses", L"false"},
          {L"QUORBoundaryToolpathParams-BoundaryToolpathParams-ToolpathParams-BeadParams-width", L"21"},
          {L"QUORBoundaryToolpathParams-BoundaryToolpathParams-ToolpathParams-BeadParams-minWidth", L"21"},
          {L"QUORBoundaryToolpathParams-BoundaryToolpathParams-ToolpathParams-BeadParams-height", L"5"},
          {L"QUORBoundaryToolpathParams-BoundaryToolpathParams-ToolpathParams-overlapRatio", L"0.25"},
          {L"QUORBoundaryToolpathParams-BoundaryToolpathParams-ToolpathParams-maxOverlapRatio", L"0.5"},
          {L"QUORBoundaryToolpathParams-BoundaryToolpathParams-ToolpathParams-minPassLength", L"21"},
          {L"QUORBoundaryToolpathParams-QUORControllerParams-coastDistance", L"6"},
          {L"QUORBoundaryToolpathParams-QUORPullBackableParams-pullBackLength", L"31.75"},
          {L"QUORBoundaryToolpathParams-InitialLeadOutableParams-distance", L"1.75"},
          {L"QUORBoundaryToolpathParams-LeadOutZRampableParams-distance", L"1"}},
         {{L"QUORBoundaryToolpathParams-BoundaryToolpathParams-ToolpathParams-BeadParams-width", L"0.83"},
          {L"QUORBoundaryToolpathParams-BoundaryToolpathParams-ToolpathParams-BeadParams-minWidth", L"0.83"},
          {L"QUORBoundaryToolpathParams-BoundaryToolpathParams-ToolpathParams-BeadParams-height", L"0.2"},
          {L"QUORBoundaryToolpathParams-BoundaryToolpathParams-ToolpathParams-minPassLength", L"0.83"},
          {L"QUORBoundaryToolpathParams-QUORControllerParams-coastDistance", L"0.2"},
          {L"QUORBoundaryToolpathParams-QUORPullBackableParams-pullBackLength", L"1.25"},
          {L"QUORBoundaryToolpathParams-InitialLeadOutableParams-distance", L"1.75"}}},
        {"thin wall",
         [](bool metric) { return Make<QUORThinWallToolpathParams>(metric, OwnerController()); },
         {},
         {L"QUORControllerParams", L"ThinWallToolpathParams", L"InitialLeadOutableParams",
          L"LeadOutZRampableParams", L"LeadOutDirectionableParams"},
         {{L"QUORThinWallToolpathParams-ThinWallToolpathParams-ToolpathParams-BeadParams-width", L"21"},
          {L"QUORThinWallToolpathParams-ThinWallToolpathParams-ToolpathParams-BeadParams-minWidth", L"21"},
          {L"QUORThinWallToolpathParams-ThinWallToolpathParams-ToolpathParams-BeadParams-height", L"5"},
          {L"QUORThinWallToolpathParams-ThinWallToolpathParams-ToolpathParams-minPassLength", L"21"},
          {L"QUORThinWallToolpathParams-ThinWallToolpathParams-ToolpathParams-overlapRatio", L"0.5"},
          {L"QUORThinWallToolpathParams-ThinWallToolpathParams-ToolpathParams-maxOverlapRatio", L"0.75"},
          {L"QUORThinWallToolpathParams-ThinWallToolpathParams-zigZagThinWall", L"false"},
          {L"QUORThinWallToolpathParams-ThinWallToolpathParams-maxThicknessEqualsBeadWidth", L"true"},
          {L"QUORThinWallToolpathParams-QUORControllerParams-coastDistance", L"6"}},
         {{L"QUORThinWallToolpathParams-ThinWallToolpathParams-ToolpathParams-BeadParams-width", L"0.83"},
          {L"QUORThinWallToolpathParams-ThinWallToolpathParams-ToolpathParams-BeadParams-minWidth", L"0.83"},
          {L"QUORThinWallToolpathParams-ThinWallToolpathParams-ToolpathParams-BeadParams-height", L"0.2"},
          {L"QUORThinWallToolpathParams-ThinWallToolpathParams-ToolpathParams-minPassLength", L"0.83"},
          {L"QUORThinWallToolpathParams-QUORControllerParams-coastDistance", L"0.2"}}},
        {"void",
         [](bool metric) { return Make<QUORVoidToolpathParams>(metric, OwnerController()); },
         {},
         {L"VoidToolpathParams", L"InitialLeadOutableParams", L"LeadOutZRampableParams",
          L"LeadOutDirectionableParams"},
         {{L"QUORVoidToolpathParams-VoidToolpathParams-ToolpathParams-BeadParams-width", L"21"},
          {L"QUORVoidToolpathParams-VoidToolpathParams-ToolpathParams-BeadParams-minWidth", L"21"},
          {L"QUORVoidToolpathParams-VoidToolpathParams-ToolpathParams-BeadParams-height", L"5"},
          {L"QUORVoidToolpathParams-VoidToolpathParams-ToolpathParams-minPassLength", L"21"},
          {L"QUORVoidToolpathParams-VoidToolpathParams-ToolpathParams-overlapRatio", L"0.07"},
          {L"QUORVoidToolpathParams-VoidToolpathParams-ToolpathParams-maxOverlapRatio", L"0.75"},
          {L"QUORVoidToolpathParams-VoidToolpathParams-extensionOverlapRatio", L"0"},
          {L"QUORVoidToolpathParams-LeadOutZRampableParams-distance", L"1"}},
         {{L"QUORVoidToolpathParams-VoidToolpathParams-ToolpathParams-BeadParams-width", L"0.83"},
          {L"QUORVoidToolpathParams-VoidToolpathParams-ToolpathParams-BeadParams-height", L"0.2"},
          {L"QUORVoidToolpathParams-VoidToolpathParams-ToolpathParams-minPassLength", L"0.83"}}},
        {"fill",
         [](bool metric) { return Make<QUORFillToolpathParams>(metric); },
         {L"fillTurnsOutsideBoundary", L"fillLineMatchingLength", L"maxEndOvlpDist", L"maxSideOvlpDist",
          L"cornerOutputReduction"},
         {L"FillToolpathParams", L"ExtensionBridgeableParams", L"QUORControllerParams_Fill",
          L"QUORControllerParams_Bridges", L"InitialLeadOutableParams", L"LeadOutZRampableParams",
          L"LeadOutDirectionableParams"},
         {{L"QUORFillToolpathParams-cornerOutputReduction", L"0"},
          {L"QUORFillToolpathParams-fillTurnsOutsideBoundary", L"false"},
          {L"QUORFillToolpathParams-FillToolpathParams-ToolpathParams-BeadParams-width", L"21"},
          {L"QUORFillToolpathParams-FillToolpathParams-ToolpathParams-BeadParams-minWidth", L"21"},
          {L"QUORFillToolpathParams-FillToolpathParams-ToolpathParams-BeadParams-height", L"5"},
          {L"QUORFillToolpathParams-FillToolpathParams-ToolpathParams-minPassLength", L"21"},
          {L"QUORFillToolpathParams-FillToolpathParams-ToolpathParams-overlapRatio", L"0.5"},
          {L"QUORFillToolpathParams-FillToolpathParams-centerFillPasses", L"false"},
          {L"QUORFillToolpathParams-FillToolpathParams-sparseFillSpacing", L"42"},
          {L"QUORFillToolpathParams-FillToolpathParams-boundaryEndOverlap", L"0.4"},
          {L"QUORFillToolpathParams-FillToolpathParams-boundarySideOverlap", L"0.14"},
          {L"QUORFillToolpathParams-FillToolpathParams-BridgeableParams-minimumBridgeAngle", L"44"},
          {L"QUORFillToolpathParams-ExtensionBridgeableParams-passExtensions", L"0"},
          {L"QUORFillToolpathParams-QUORControllerParams_Fill-coastDistance", L"6"},
          {L"QUORFillToolpathParams-QUORControllerParams_Bridges-coastDistance", L"6"}},
         {{L"QUORFillToolpathParams-FillToolpathParams-ToolpathParams-BeadParams-width", L"0.83"},
          {L"QUORFillToolpathParams-FillToolpathParams-ToolpathParams-BeadParams-minWidth", L"0.83"},
          {L"QUORFillToolpathParams-FillToolpathParams-ToolpathParams-BeadParams-height", L"0.2"},
          {L"QUORFillToolpathParams-FillToolpathParams-ToolpathParams-minPassLength", L"0.83"},
          {L"QUORFillToolpathParams-FillToolpathParams-boundaryEndOverlap", L"0.4"},
          {L"QUORFillToolpathParams-FillToolpathParams-boundarySideOverlap", L"0.14"},
          {L"QUORFillToolpathParams-FillToolpathParams-centerFillPasses", L"false"},
          {L"QUORFillToolpathParams-QUORControllerParams_Bridges-coastDistance", L"0.2"}}},
    };
    return sets;
}
} // namespace

// Exports each set untouched in both unit systems and compares it with its row. Order is checked
// separately from values because the value lists are keyed by path and written in an order of
// their own; the controller row, for one, starts with coastDistance although primeTime is exported
// first.
TEST(QUORFreshSets, DefaultsAttributeAndChildOrder)
{
    for (FreshSet const& set : FreshSets())
    {
        // The raft, seam guide and top layer factories ignore this flag, so for them both passes
        // export the same defaults and only the expected list changes.
        for (bool metric : {true, false})
        {
            // Built once and added to each of the three checks, giving for example "pull-back
            // inch", since the loops would otherwise report the same source line for each row.
            std::string const context = set.label + (metric ? " metric" : " inch");
            // The set is a temporary that is gone after this statement; the checks below need only
            // its text, and they look at one and the same export.
            std::string const document = set.make(metric).exportIt();
            EXPECT_EQ(AttributeOrder(document), set.attributes) << context;
            EXPECT_EQ(ChildOrder(document), set.children) << context;
            ExpectValues(Flatten(document), metric ? set.metric : set.inch, context);
        }
    }
}

// Export, import and export again must give the identical string, which covers attribute order and
// number formatting as well as the values.
TEST(QUORFreshSets, ImportOfTheExportReproducesTheElement)
{
    for (FreshSet const& set : FreshSets())
    {
        AnySet source = set.make(true);
        std::string const document = source.exportIt();
        // Built in the other unit system on purpose. An attribute that Import skipped would keep
        // its inch default, such as a pullBackLength of 1.25, and the second export would then
        // differ from the metric 31.75.
        AnySet target = set.make(false);
        target.importIt(document);
        // Whole texts are compared, so this also shows that a metric document read into an inch
        // set keeps its numbers and is not converted.
        EXPECT_EQ(target.exportIt(), document) << set.label;
    }
}

namespace
{
// One import case: a starting set, a document to read into it, and selected values to find in the
// export afterwards.
struct ImportRule
{
    std::string label;
    // Takes no flag, unlike the factory in FreshSet: each rule fixes the units itself, because the
    // values that an import leaves alone are defaults that depend on them.
    std::function<AnySet()> make;
    // Usually holds only the attributes a rule is about; leaving the others out is how the rules
    // test that absent values are kept.
    std::string document;
    // Mixes values the document sets with defaults it must not disturb. The text "(missing)"
    // stands for a path that the export does not contain, used where a set neither reads nor
    // writes a child, such as the pull-back element inside a thin-wall set.
    Values expected; // as exported after the import
};
} // namespace

// What Import stores: values replaced as read (setters' checks do not apply), kept when absent or
// unreadable, and the sets' own rules (scaled percentages, replaced counts, corrected lengths).
TEST(QUORImportRules, ReplacedKeptAndScaled)
{
    // The percentage rows mark out the scaled range. For meltOverlapOutput 50 becomes 0.5 and 100
    // becomes 1, while 1, 150 and -5 stay as read; cornerOutputReduction likewise turns 35 into
    // 0.35 but keeps 0.35, 1 and 150. So 1 means the full fraction and not one percent. A
    // minReducedPassNum of 0 is replaced by 3, yet -1 stays. In the pull-back rule an angle of -1
    // becomes 90 and a length of -3 becomes 0. A width of 12 with a minWidth of 3 raises minWidth
    // to 12 in the boundary, thin-wall, void and fill sets.
    std::vector<ImportRule> const rules = {
        {"raft stores what the setters refuse",
         [] { return Make<QUORRaftableParams>(); },
         R"(<QUORRaftableParams compressionRatio="150" numUncompressedRaftLayers="-2"/>)",
         {{L"QUORRaftableParams-compressionRatio", L"150"},
          {L"QUORRaftableParams-numUncompressedRaftLayers", L"-2"},
          {L"QUORRaftableParams-doRafts", L"false"}}},
        {"empty seam guide keeps everything",
         [] { return Make<QUORSeamGuidableParams>(); },
         R"(<QUORSeamGuidableParams/>)",
         {{L"QUORSeamGuidableParams-doInfiniteLeaderSeek", L"true"},
          {L"QUORSeamGuidableParams-leaderSeekLimit", L"1"}}},
        {"melt overlap 50 is a percentage",
         [] { return Make<QUORProcessParams>(true); },
         R"(<QUORProcessParams meltOverlapOutput="50" minReducedPassNum="0"/>)",
         {{L"QUORProcessParams-meltOverlapOutput", L"0.5"}, {L"QUORProcessParams-minReducedPassNum", L"3"}}},
        {"melt overlap 1 and count -1 stay",
         [] { return Make<QUORProcessParams>(true); },
         R"(<QUORProcessParams meltOverlapOutput="1" minReducedPassNum="-1"/>)",
         {{L"QUORProcessParams-meltOverlapOutput", L"1"}, {L"QUORProcessParams-minReducedPassNum", L"-1"}}},
        {"melt overlap 100 becomes 1",
         [] { return Make<QUORProcessParams>(true); },
         R"(<QUORProcessParams meltOverlapOutput="100"/>)",
         {{L"QUORProcessParams-meltOverlapOutput", L"1"}}},
        {"melt overlap 150 stays",
         [] { return Make<QUORProcessParams>(true); },
         R"(<QUORProcessParams meltOverlapOutput="150"/>)",
         {{L"QUORProcessParams-meltOverlapOutput", L"150"}}},
        {"melt overlap -5 stays",
         [] { return Make<QUORProcessParams>(true); },
         R"(<QUORProcessParams meltOverlapOutput="-5"/>)",
         {{L"QUORProcessParams-meltOverlapOutput", L"-5"}}},
        // A negative rate of revolutions or time is refused (the F and S of the extruder codes); a negative
        // coast distance is stored.
        {"controller stores a negative coast distance and refuses a negative rate",
         [] { return Make<ControllerWithBead>(true); },
         R"(<QUORControllerParams primeRPM="-1" coastDistance="-2"><ControllerParams travelSpeed="12"/></QUORControllerParams>)",
         {{L"QUORControllerParams-primeRPM", L"0"},
          {L"QUORControllerParams-coastDistance", L"-2"},
          {L"QUORControllerParams-ControllerParams-travelSpeed", L"12"}}},
        {"initial lead-out stores a negative distance",
         [] { return Make<InitialLeadOutableParams>(true); },
         R"(<InitialLeadOutableParams distance="-2"/>)",
         {{L"InitialLeadOutableParams-distance", L"-2"}}},
        {"Z ramp without height keeps it",
         [] { return Make<LeadOutZRampableParams>(true); },
         R"(<LeadOutZRampableParams doRamp="TRUE" distance="4"/>)",
         {{L"LeadOutZRampableParams-doRamp", L"true"},
          {L"LeadOutZRampableParams-distance", L"4"},
          {L"LeadOutZRampableParams-height", L"0"}}},
        {"pull-back corrects angle and lengths",
         [] { return Make<QUORPullBackableParams>(true); },
         R"(<QUORPullBackableParams pullBackAngle="-1" ovlpPullBackLength="-3" pullBackLength="2"/>)",
         {{L"QUORPullBackableParams-pullBackAngle", L"90"},
          {L"QUORPullBackableParams-ovlpPullBackLength", L"0"},
          {L"QUORPullBackableParams-pullBackLength", L"2"},
          {L"QUORPullBackableParams-avoidExistingBeads", L"true"}}},
        {"boundary width rule and kept attributes",
         [] { return Make<QUORBoundaryToolpathParams>(true); },
         R"(<QUORBoundaryToolpathParams><BoundaryToolpathParams><ToolpathParams><BeadParams width="12" minWidth="3"/></ToolpathParams></BoundaryToolpathParams></QUORBoundaryToolpathParams>)",
         {{L"QUORBoundaryToolpathParams-BoundaryToolpathParams-ToolpathParams-BeadParams-width", L"12"},
          {L"QUORBoundaryToolpathParams-BoundaryToolpathParams-ToolpathParams-BeadParams-minWidth", L"12"},
          {L"QUORBoundaryToolpathParams-holesCreatePasses", L"true"},
          {L"QUORBoundaryToolpathParams-closePasses", L"false"}}},
        {"boundary attributes and mix-ins",
         [] { return Make<QUORBoundaryToolpathParams>(false); },
         R"(<QUORBoundaryToolpathParams holesCreatePasses="false" closePasses="true"><QUORPullBackableParams pullBackAngle="-1"/><LeadOutDirectionableParams forceTangential="true" adjustAngle="15"/><QUORControllerParams primeTime="2"/></QUORBoundaryToolpathParams>)",
         {{L"QUORBoundaryToolpathParams-holesCreatePasses", L"false"},
          {L"QUORBoundaryToolpathParams-closePasses", L"true"},
          {L"QUORBoundaryToolpathParams-QUORPullBackableParams-pullBackAngle", L"90"},
          {L"QUORBoundaryToolpathParams-LeadOutDirectionableParams-forceTangential", L"true"},
          {L"QUORBoundaryToolpathParams-LeadOutDirectionableParams-adjustAngle", L"15"},
          {L"QUORBoundaryToolpathParams-QUORControllerParams-primeTime", L"2"},
          {L"QUORBoundaryToolpathParams-BoundaryToolpathParams-ToolpathParams-BeadParams-minWidth",
           L"0.83"}}},
        {"thin wall width rule, pull-back not read",
         [] { return Make<QUORThinWallToolpathParams>(true, OwnerController()); },
         R"(<QUORThinWallToolpathParams><ThinWallToolpathParams><ToolpathParams><BeadParams width="12" minWidth="3"/></ToolpathParams></ThinWallToolpathParams><QUORPullBackableParams/><LeadOutZRampableParams height="2"/></QUORThinWallToolpathParams>)",
         {{L"QUORThinWallToolpathParams-ThinWallToolpathParams-ToolpathParams-BeadParams-minWidth", L"12"},
          {L"QUORThinWallToolpathParams-LeadOutZRampableParams-height", L"2"},
          {L"QUORThinWallToolpathParams-QUORPullBackableParams-doPullBack", L"(missing)"}}},
        {"void width rule, own controller not read",
         [] { return Make<QUORVoidToolpathParams>(false, OwnerController()); },
         R"(<QUORVoidToolpathParams><QUORControllerParams primeTime="9"/><VoidToolpathParams extensionOverlapRatio="0.3"><ToolpathParams><BeadParams width="12" minWidth="3"/></ToolpathParams></VoidToolpathParams></QUORVoidToolpathParams>)",
         {{L"QUORVoidToolpathParams-VoidToolpathParams-ToolpathParams-BeadParams-minWidth", L"12"},
          {L"QUORVoidToolpathParams-VoidToolpathParams-extensionOverlapRatio", L"0.3"},
          {L"QUORVoidToolpathParams-QUORControllerParams-primeTime", L"(missing)"}}},
        {"fill corner output reduction 35",
         [] { return Make<QUORFillToolpathParams>(true); },
         R"(<QUORFillToolpathParams cornerOutputReduction="35"/>)",
         {{L"QUORFillToolpathParams-cornerOutputReduction", L"0.35"}}},
        {"fill corner output reduction 0.35",
         [] { return Make<QUORFillToolpathParams>(true); },
         R"(<QUORFillToolpathParams cornerOutputReduction="0.35"/>)",
         {{L"QUORFillToolpathParams-cornerOutputReduction", L"0.35"}}},
        {"fill corner output reduction 1",
         [] { return Make<QUORFillToolpathParams>(true); },
         R"(<QUORFillToolpathParams cornerOutputReduction="1"/>)",
         {{L"QUORFillToolpathParams-cornerOutputReduction", L"1"}}},
        {"fill corner output reduction 100",
         [] { return Make<QUORFillToolpathParams>(true); },
         R"(<QUORFillToolpathParams cornerOutputReduction="100"/>)",
         {{L"QUORFillToolpathParams-cornerOutputReduction", L"1"}}},
        {"fill corner output reduction 150",
         [] { return Make<QUORFillToolpathParams>(true); },
         R"(<QUORFillToolpathParams cornerOutputReduction="150"/>)",
         {{L"QUORFillToolpathParams-cornerOutputReduction", L"150"}}},
        {"fill: unsuffixed controller is not read, negative lengths are",
         [] { return Make<QUORFillToolpathParams>(true); },
         R"(<QUORFillToolpathParams fillLineMatchingLength="-1" maxEndOvlpDist="-2"><QUORControllerParams primeTime="9"/><QUORControllerParams_Bridges primeTime="4"/><FillToolpathParams><ToolpathParams><BeadParams width="12" minWidth="3"/></ToolpathParams></FillToolpathParams><BridgeableParams bridgeRadius="0.2"/></QUORFillToolpathParams>)",
         {{L"QUORFillToolpathParams-fillLineMatchingLength", L"-1"},
          {L"QUORFillToolpathParams-maxEndOvlpDist", L"-2"},
          {L"QUORFillToolpathParams-QUORControllerParams_Fill-primeTime", L"0"},
          {L"QUORFillToolpathParams-QUORControllerParams_Bridges-primeTime", L"4"},
          {L"QUORFillToolpathParams-FillToolpathParams-ToolpathParams-BeadParams-minWidth", L"12"},
          {L"QUORFillToolpathParams-FillToolpathParams-BridgeableParams-bridgeRadius", L"0.2"}}},
    };
    // The results are read through the export and not through getters, so one loop serves each
    // kind of set, and a rule passes only if the value is both stored and written out again.
    for (ImportRule const& rule : rules)
    {
        // A new set for each rule, so that kept values are the constructor's defaults and not
        // leftovers of the rule before.
        AnySet set = rule.make();
        set.importIt(rule.document);
        // Checks the listed paths of the flattened export; the label tells which rule failed.
        ExpectValues(Flatten(set.exportIt()), rule.expected, rule.label);
    }
}

// The value texts of attributes: booleans by their leading word in any case, integers as the whole part of
// their number within 32 bits, doubles by the C library's conversion; anything else leaves the member alone.
// A number followed by more text is refused: read by its leading digits, "12abc" was 12. A count written as a
// decimal number is its whole part: "1e-3" layers are none (its leading digit read 1), "2.5" two.
TEST(QUORValueParsing, BooleansIntegersAndDoubles)
{
    // One text is given to a boolean, an integer and a double at once, with the three results side
    // by side, because the same characters can be valid for one type and refused by another.
    struct Case
    {
        // Placed unescaped inside a quoted XML attribute, so a new case must not contain a double
        // quote, '<' or '&'.
        std::string text;
        std::wstring doRafts;   // from "false"
        std::wstring numLayers; // from 7
        std::wstring ratio;     // from 2.5
    };
    // "1" is a number for the count and the ratio but does not turn the boolean on. "99999999999"
    // is above the 32-bit limit of 2147483647, so the count keeps 7 while the ratio takes it.
    // Blanks around a number are accepted, as " -4" and "12 " show, whereas the letters in "12abc"
    // make both numbers keep their start values. An empty text changes none of the three.
    std::vector<Case> const cases = {
        {"TRUE", L"true", L"7", L"2.5"},    {"True", L"true", L"7", L"2.5"},
        {"trueish", L"true", L"7", L"2.5"}, {"FALSE", L"false", L"7", L"2.5"},
        {"1", L"false", L"1", L"1"},        {"yes", L"false", L"7", L"2.5"},
        {"", L"false", L"7", L"2.5"},       {"12abc", L"false", L"7", L"2.5"},
        {"abc", L"false", L"7", L"2.5"},    {"99999999999", L"false", L"7", L"99999999999"},
        {" -4", L"false", L"-4", L"-4"},    {"1e-3", L"false", L"0", L"0.001"},
        {"12 ", L"false", L"12", L"12"},    {"2.5", L"false", L"2", L"2.5"},
    };
    for (Case const& c : cases)
    {
        // Built anew for each case; otherwise a refused text would leave the previous case's
        // number in place instead of the start value.
        QUORRaftableParams raft;
        // 7 and 2.5 differ from the constructor's 0, so a refused text that keeps the member can
        // be told from one that resets it to zero.
        raft.SetNumUncompressedRaftLayers(7);
        raft.SetCompressionRatio(2.5);
        Imported(raft, "<QUORRaftableParams doRafts=\"" + c.text + "\" numUncompressedRaftLayers=\"" +
                           c.text + "\" compressionRatio=\"" + c.text + "\"/>");
        // The expected texts are those of the export, so they also fix how numbers are written:
        // 1e-3 comes back as 0.001 and 99999999999 without an exponent.
        ExpectValues(Flatten(Exported(raft)),
                     {{L"QUORRaftableParams-doRafts", c.doRafts},
                      {L"QUORRaftableParams-numUncompressedRaftLayers", c.numLayers},
                      {L"QUORRaftableParams-compressionRatio", c.ratio}},
                     "text '" + c.text + "'");
    }
}

// Export must write enough digits for Import to rebuild the very same double. For an IEEE double,
// 17 significant digits are sufficient; a shorter fixed precision would lose 1.0 / 3.0.
TEST(QUORValueParsing, EveryFiniteDoubleSurvivesTheTrip)
{
    // Covers fractions without an exact binary form, both ends of the range (4.9e-324 is the
    // smallest positive subnormal) and a negative zero. The setter has to take negative values
    // unchanged, since -2.5e17 is expected back as it is.
    double const values[] = {
        0.1, 1.0 / 3.0, 0.82999999999999996, 1e-300, 4.9e-324, -2.5e17, std::numeric_limits<double>::max(),
        -0.0};
    for (double value : values)
    {
        QUORSeamGuidableParams source;
        source.SetLeaderSeekLimit(value);
        QUORSeamGuidableParams target;
        Imported(target, Exported(source));
        // Needed beside the comparison below because -0.0 == 0.0 holds, so a lost minus sign on
        // zero would go unnoticed there.
        EXPECT_EQ(std::signbit(target.GetLeaderSeekLimit()), std::signbit(value));
        // Exact equality is intended; a tolerance would hide the digit loss this test looks for.
        EXPECT_EQ(target.GetLeaderSeekLimit(), value);
    }
}

TEST(QUORElementNames, ForeignElementsAreLeftAloneAndPrefixesMatch)
{
    QUORRaftableParams raft;
    // The reader is made by hand here, not inside Imported, so that its position can be examined
    // after the call.
    auto reader = xmltest::ReaderOn(R"(<Other doRafts="true"/>)");
    raft.Import(*reader, L"");
    EXPECT_FALSE(raft.GetDoRafts());
    // A set that does not recognise the element must leave the reader on it, so a caller can still
    // offer the same element to something else.
    EXPECT_EQ(xmltest::CurrentName(*reader), L"Other");

    // Called directly, the name test compares the leading characters only.
    Imported(raft, R"(<QUORRaftableParamsX doRafts="true"/>)");
    // The flag was still false after the foreign element, so it was this import that set it:
    // "QUORRaftableParamsX" passes because it begins with the expected name.
    EXPECT_TRUE(raft.GetDoRafts());

    // The suffix is part of the element's name.
    QUORTopLayerableParams top;
    // With the suffix the expected name is "QUORTopLayerableParams_Fill". The plain element is
    // shorter than that and cannot match, so the count stays at its default of 0.
    Imported(top, R"(<QUORTopLayerableParams numTopLayers="3"/>)", L"_Fill");
    EXPECT_EQ(top.GetNumTopLayers(), 0);
    // The same attribute under the full name is read. The fill set depends on such suffixes to
    // keep its _Fill and _Bridges controllers apart.
    Imported(top, R"(<QUORTopLayerableParams_Fill numTopLayers="3"/>)", L"_Fill");
    EXPECT_EQ(top.GetNumTopLayers(), 3);
}

// Inside a parent set, child elements are matched by their whole name, which is stricter than the
// prefix test of a direct Import call, and each entry of the table is used at most once.
TEST(QUORElementNames, ChildTablesDispatchByExactNameOnce)
{
    // The metric default for pullBackLength is 31.75, so none of the lengths 1, 2 and 3 in the
    // document can be mistaken for it.
    QUORBoundaryToolpathParams boundary(true);
    // The second pull-back element finds its entry used up; the one with a longer name has none.
    Imported(boundary, R"(<QUORBoundaryToolpathParams>)"
                       R"(<QUORPullBackableParamsX pullBackLength="1"/>)"
                       R"(<QUORPullBackableParams pullBackLength="2"/>)"
                       R"(<QUORPullBackableParams pullBackLength="3"/>)"
                       R"(<CornerStartAvoidableParams avoidCornerStarts="true"/>)"
                       R"(</QUORBoundaryToolpathParams>)");
    // Traced through the document: 1 sits under the longer name and is skipped, 2 is taken and
    // uses up the entry, and 3 finds no entry left. The first matching element wins, not the last.
    EXPECT_EQ(boundary.GetPullBackLength(), 2.0);
    // This element comes after the skipped ones, so an unmatched child must be passed over without
    // ending the reading of the parent.
    EXPECT_TRUE(boundary.AvoidCornerStarts());
}

// Setters apply limits that Import does not: a compression ratio of 99.5 is refused here, while
// the import rules store 150 from a document.
TEST(QUORSetters, RangesOfTheMixinAndProcessSets)
{
    QUORRaftableParams raft;
    // 99 itself is accepted, so the upper limit is inclusive.
    raft.SetCompressionRatio(99);
    EXPECT_EQ(raft.GetCompressionRatio(), 99.0);
    // One value just above the range and one just below it; the single check after both still
    // finds 99, so out-of-range values are ignored and not pulled to the nearest limit.
    raft.SetCompressionRatio(99.5);
    raft.SetCompressionRatio(-0.1);
    EXPECT_EQ(raft.GetCompressionRatio(), 99.0);
    // The two layer counts behave differently: -3 leaves the uncompressed count at 0, but is
    // stored as it is for the compressed count.
    raft.SetNumUncompressedRaftLayers(-3);
    EXPECT_EQ(raft.GetNumUncompressedRaftLayers(), 0);
    raft.SetNumCompressedRaftLayers(-3);
    EXPECT_EQ(raft.GetNumCompressedRaftLayers(), -3);

    QUORProcessParams process(true);
    // The return value reports whether the fraction was taken; 1.5 lies above the range.
    EXPECT_FALSE(process.SetMeltOverlapOutputReduction(1.5));
    // Stored first so that the next call has something to overwrite. The fresh value is already 0,
    // and without this step the final check could not tell whether setting 0 had any effect.
    EXPECT_TRUE(process.SetMeltOverlapOutputReduction(0.25));
    EXPECT_TRUE(process.SetMeltOverlapOutputReduction(0));
    EXPECT_EQ(process.GetMeltOverlapOutputReduction(), 0.0);

    BeadParams bead;
    // Uses a local bead declared just before it, so the pointer passed in stays valid for the
    // controller's whole life.
    QUORControllerParams controller(true, &bead);
    // The refusal leaves the metric default of 6 in place. The import rules store a coastDistance
    // of -2, so a getter may still return a negative length after reading a document.
    EXPECT_FALSE(controller.SetCoastDistance(-1));
    EXPECT_EQ(controller.CoastDistance(), 6.0);
    // Zero is a permitted distance; the limit excludes negative values only.
    EXPECT_TRUE(controller.SetCoastDistance(0));
    controller.SetPrimeRPM(-1);
    controller.SetPrimeTime(-1);
    controller.SetReverseRPM(-1);
    controller.SetReverseTime(-1);
    // The four values are checked as one sum. Each call passed -1, so any that were stored would
    // add up to less than zero and could not cancel out.
    EXPECT_EQ(controller.PrimeRPM() + controller.PrimeTime() + controller.ReverseRPM() +
                  controller.ReverseTime(),
              0);
    // A fresh controller has this flag on, so reading false afterwards shows a real change.
    EXPECT_TRUE(controller.SetReverseExtruder(false));
    EXPECT_FALSE(controller.ReverseExtruder());
}

TEST(QUORSetters, LeadOutAndPullBackLengths)
{
    InitialLeadOutableParams initial(true);
    // Refused, leaving the default of 1.75, whereas importing a distance of -2 stores it.
    initial.SetInitialLeadOutDistance(-2);
    EXPECT_EQ(initial.InitialLeadOutDistance(), 1.75);
    LeadOutZRampableParams ramp(false);
    // Zero is tried before the negative values. The fresh ramp distance is 1, so reading 0 shows
    // that zero is accepted and not treated as invalid.
    ramp.SetHeight(0);
    ramp.SetZRampDistance(0);
    EXPECT_EQ(ramp.Height(), 0.0);
    EXPECT_EQ(ramp.GetZRampDistance(), 0.0);
    // After the zeros above, a stored -1 would make the sum negative; 0 means both members were
    // left without a negative value.
    ramp.SetHeight(-1);
    ramp.SetZRampDistance(-1);
    EXPECT_EQ(ramp.Height() + ramp.GetZRampDistance(), 0.0);
    LeadOutReversableParams reverse(true);
    // A starting value other than the default 0 separates the two possible outcomes: after -1 the
    // getter still gives 3, so the setter ignores the negative distance and does not clamp it to
    // 0.
    reverse.SetReverseDistance(3);
    reverse.SetReverseDistance(-1);
    EXPECT_EQ(reverse.GetReverseDistance(), 3.0);

    QUORPullBackableParams pullBack(true);
    // A negative angle is replaced by 90 instead of being ignored, which would have left the
    // default of 40. The import rule for pullBackAngle="-1" expects the same 90.
    pullBack.SetPullBackAngle(-5);
    EXPECT_EQ(pullBack.GetPullBackAngle(), 90.0);
    // Zero is a valid angle and must not trigger that replacement.
    pullBack.SetPullBackAngle(0);
    EXPECT_EQ(pullBack.GetPullBackAngle(), 0.0);
    // These setters clamp. The metric defaults are 31.75, 7.62, 15.875 and 3.81, so ignoring the
    // calls would leave a positive sum and storing them a negative one; only zero in each member
    // fits the check below.
    pullBack.SetPullBackLength(-1);
    pullBack.SetPullBackExtension(-1);
    pullBack.SetOverlappingPullBackLength(-1);
    pullBack.SetOverlappingPullBackExtension(-1);
    EXPECT_EQ(pullBack.GetPullBackLength() + pullBack.GetPullBackExtension() +
                  pullBack.GetReducedPullBackLength() + pullBack.GetReducedPullBackExtension(),
              0.0);
    // The units stay those of the owner, whatever a document holds.
    Imported(pullBack, R"(<QUORPullBackableParams pullBackLength="1.25"/>)");
    // 1.25 is the inch default for this length, but reading it does not switch the set to inch:
    // the flag comes from the constructor.
    EXPECT_TRUE(pullBack.IsMetric());
}

// Pins the comment text built by AsString: the word QUOR, the integer, the trimmed number, two
// blanks and the name of the toolpath type.
TEST(QUORControllerParams, ProcessCommentTexts)
{
    struct Case
    {
        ToolpathType type;
        int n;
        double value;
        std::wstring text;
    };
    // The number keeps up to seven decimals and loses its trailing zeros, but not its point: 3.0
    // gives "3." and 100.0 gives "100.". 0.1234567891 is rounded to 0.1234568, and 1e-9 vanishes
    // to "0.". The undefined type is written as Boundary, the same name as the boundary type.
    std::vector<Case> const cases = {
        {ToolpathType::fill, 2, 0.75, L"QUOR 2 0.75  Fill"},
        {ToolpathType::boundary, 1, 3.0, L"QUOR 1 3.  Boundary"},
        {ToolpathType::voidFill, 0, 1e-9, L"QUOR 0 0.  Void"},
        {ToolpathType::thinWall, -3, -1.25, L"QUOR -3 -1.25  ThinWall"},
        {ToolpathType::exactOverlap, 12, 100.0, L"QUOR 12 100.  ExactOverlap"},
        {ToolpathType::undefined, 5, 0.1234567891, L"QUOR 5 0.1234568  Boundary"},
        {ToolpathType::hatchRaft, 5, 20.5, L"QUOR 5 20.5  HatchRaft"},
    };
    BeadParams bead;
    QUORControllerParams controller(true, &bead);
    // One controller serves the whole table, as the expected texts vary only with the three
    // arguments.
    for (Case const& c : cases)
        EXPECT_EQ(controller.AsString(c.type, c.n, c.value), c.text);
}

// The numbers of those comments and of the feature codes are printf's "%.7f" with the trailing zeros gone.
TEST(QUORControllerParams, TrimmedNumberTextIsPrintfsSevenDecimalsTrimmed)
{
    // The reference version, built on the C library, against which TrimmedNumberText is compared
    // character by character.
    auto const byPrintf = [](double value)
    {
        // Large enough for the longest result: the greatest double has 309 digits before the
        // point, and with a sign, the point, seven decimals and the terminator that makes 319
        // characters.
        wchar_t buffer[400];
        // The limit is counted in wide characters and not in bytes, hence the division by the
        // element size.
        int const n = std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"%.7f", value);
        // swprintf returns a negative number on failure, which must not be converted to a huge
        // length; the text is then empty.
        std::wstring text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
        // Only texts with a point are trimmed, so infinities and NaN pass through unchanged. The
        // point also ends the loop: "100.0000000" loses seven zeros and stops at "100.", keeping
        // the zeros of the whole part.
        if (text.find(L'.') != std::wstring::npos)
            while (!text.empty() && text.back() == L'0')
                text.pop_back();
        return text;
    };
    // Fixed cases for signs, halves in the eighth decimal, very long numbers and values that are
    // not finite. -0.0 and -1e-9 both become "-0.", so the sign has to survive rounding to zero.
    std::vector<double> values = {0.0, -0.0, 3.0, 0.5, 1e-9, -1e-9, 0.00000005, 0.00000015, 0.00000025,
                                  2.00000005, 5.2538829, 1e300, -1.7976931348623157e308,
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // A fixed seed makes a failure repeatable with the same library. The engine's raw output is
    // laid down by the C++ standard; the way the distribution maps it to doubles is left to the
    // library.
    std::mt19937_64 random(7);
    // Each pass adds two values, 10000 in total beside the fixed ones. For the second kind a draw
    // of 12 gives 12.5 / 1e7, or 0.00000125, which lies next to the border between 0.0000012 and
    // 0.0000013; the stored binary value decides which one is right.
    for (int i = 0; i < 5000; ++i)
    {
        values.push_back(std::uniform_real_distribution<double>(-1000.0, 1000.0)(random));
        // Halves of the seventh decimal, where the rounding is decided.
        values.push_back((static_cast<double>(random() % 20000000000ull) + 0.5) / 1e7);
    }
    int wrong = 0;
    for (double const value : values)
    {
        bool const same = TrimmedNumberText(value) == byPrintf(value);
        // Counted before the check below, which relies on the new total.
        wrong += same ? 0 : 1;
        // Reports the first five mismatches and then goes quiet: at the sixth wrong is already 6,
        // so the condition holds. This keeps a general failure from printing thousands of
        // messages.
        EXPECT_TRUE(same || wrong > 5) << value;
    }
    // Fails for the silenced mismatches too and shows their full number.
    EXPECT_EQ(wrong, 0);
}

TEST(QUORControllerParams, CloneIsIndependent)
{
    BeadParams bead;
    QUORControllerParams controller(true, &bead);
    // Set to something other than the default of 0, so that finding 2 in the clone shows the value
    // was copied and not merely constructed.
    controller.SetPrimeTime(2.0);
    std::shared_ptr<ControllerParams> clone = controller.Clone();
    // Clone is held here through the base type, so the cast is needed to reach the QUOR setters,
    // and it gives null if the clone were only a plain ControllerParams. The raw pointer owns
    // nothing; clone keeps the object alive.
    auto* copy = dynamic_cast<QUORControllerParams*>(clone.get());
    // ASSERT leaves the test at once, which matters because the next lines dereference the
    // pointer.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->PrimeTime(), 2.0);
    // Changing the copy must not reach back: the original still has to report 2, which would fail
    // if both shared their settings.
    copy->SetPrimeTime(5.0);
    EXPECT_EQ(controller.PrimeTime(), 2.0);
}
