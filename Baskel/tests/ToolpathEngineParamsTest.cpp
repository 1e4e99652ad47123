#include "Baskel/Params/ToolpathEngineParams.h"

#include "Baskel/Params/XmlImportRefusals.h"
#include "Baskel/tests/EngineTestSupport.h"
#include "Baskel/tests/XmlTestSupport.h"
#include "platform/win/WideText.h"

#include <cmath>

using enginetest::TestEngineParams;
using xmltest::Exported;
using xmltest::Imported;
using Matrix3 = IXMLSavable::Matrix3;

namespace
{
class TestToolpathEngineParams : public ToolpathEngineParams
{
public:
    using ToolpathEngineParams::ToolpathEngineParams;
    void ExtractToolInformation(ToolInfo& info) const override
    {
        info.beadWidth = 1.5;
        info.travelSpeed = 800.0;
    }
    OperationType GetProcess() override { return OperationType::none; }
    ToolpathOperation GetStrategy() override { return ToolpathOperation::planarSlice; }
    using ToolpathEngineParams::metric;
    using ToolpathEngineParams::version;

protected:
    std::vector<BeadParams const*> PossibleBeadDimensions() const override { return {}; }
};

std::string const DefaultMetricDocument =
    "<ToolpathEngineParams version=\"3\" metric=\"true\" workOffset=\"0\" layerHeight=\"0.5\" ctwDist=\"0\" "
    "chordTol=\"0.0200000000000000004\" toolInitialHeight=\"25\" buildPlane=\"1,0,0,0,1,0,0,0,1\" "
    "origin=\"0,0,0\" "
    "layerDwellTime=\"0\" layerTimingType=\"timeBetweenLayers\">"
    "<RetractableParams toolClearanceHeight=\"25\" retractRule=\"off\" clearanceIsAbsolute=\"false\"/>"
    "<ApproachableParams approachRapidLength=\"0\"/>"
    "<MCParams toolName=\"\" miscInt=\"\" miscReal=\"\" comment=\"\"/>"
    "</ToolpathEngineParams>";

// An inch set with every persisted value changed, to import into.
TestToolpathEngineParams ChangedInchParams()
{
    TestToolpathEngineParams p(false);
    p.SetWorkOffset(4);
    p.SetLayerHeight(0.7);
    p.SetCTWDistance(1.25);
    p.SetChordTol(0.003);
    p.SetInitialZHeight(9.0);
    p.SetLayerDwellTime(12.5);
    p.layerTimingType = 1;
    p.SetBuildPlane(Matrix3{0, 1, 0, -1, 0, 0, 0, 0, 1});
    p.SetTPlaneOrigin(VectorEnt(1, 2, 3));
    p.retractRule = RetractRule::perSection;
    p.clearanceIsAbsolute = true;
    p.SetClearanceHeight(3.0);
    p.SetApproachFeedLength(0.4);
    p.SetToolName(L"tool 7");
    p.comment = L"a <comment> & \"more\"";
    p.SetMiscInts({1, 2, 3});
    p.SetMiscReals({0.1, 0.2});
    return p;
}
} // namespace

TEST(ToolpathEngineParams, DefaultsOfBothUnitSystems)
{
    TestToolpathEngineParams mm(true), inch(false);
    EXPECT_EQ(Exported(mm), DefaultMetricDocument);
    EXPECT_EQ(mm.LayerHeight(), 0.5);
    EXPECT_EQ(mm.ChordTol(), 0.02);
    EXPECT_EQ(mm.InitialZHeight(), 25.0);
    EXPECT_EQ(mm.ClearanceHeight(), 25.0);
    EXPECT_EQ(mm.MinEntLength(), 0.025);
    EXPECT_EQ(inch.LayerHeight(), 0.02);
    EXPECT_EQ(inch.ChordTol(), 0.001);
    EXPECT_EQ(inch.InitialZHeight(), 1.0);
    EXPECT_EQ(inch.ClearanceHeight(), 1.0);
    EXPECT_EQ(inch.MinEntLength(), 0.001);
    EXPECT_FALSE(inch.Metric());
    EXPECT_EQ(inch.Version(), 3);
    EXPECT_EQ(inch.minimumClearanceHeight, 0.0);
    EXPECT_TRUE(inch.tool.diameter == 1.0 && !inch.tool.Metric());
}

TEST(ToolpathEngineParams, DefaultMetricSetExportsAndImportsEqual)
{
    TestToolpathEngineParams source(true);
    std::string const document = Exported(source);
    TestToolpathEngineParams target = ChangedInchParams();
    target.SetMiscInts({0, 0, 0});
    target.SetMiscReals({0, 0});
    winstub::DebugOutputCapture capture;
    Imported(target, document);
    EXPECT_EQ(capture.Text(), L"");
    EXPECT_TRUE(target.Metric());
    EXPECT_EQ(target.BuildPlane(), Matrix3::Identity());
    // The lists keep their lengths; every other value is the source's again.
    EXPECT_EQ(target.MiscInts(), (std::vector<int>{0, 0, 0}));
    target.SetMiscInts({});
    target.SetMiscReals({});
    EXPECT_EQ(Exported(target), document);
}

TEST(ToolpathEngineParams, ChangedValuesRoundTrip)
{
    TestToolpathEngineParams source = ChangedInchParams();
    std::string const document = Exported(source);
    TestToolpathEngineParams target(true);
    target.SetMiscInts(std::vector<int>(3));
    target.SetMiscReals(std::vector<double>(2));
    Imported(target, document);
    EXPECT_EQ(Exported(target), document);
    EXPECT_EQ(target.layerTimingType, 1);
    EXPECT_EQ(target.retractRule, RetractRule::perSection);
    EXPECT_EQ(target.comment, source.comment);
    EXPECT_EQ(target.MiscReals()[1], 0.2);
}

TEST(ToolpathEngineParams, CopiesAreWhole)
{
    TestToolpathEngineParams source = ChangedInchParams();
    source.minimumClearanceHeight = 6.35;
    source.tool.SetToolNumber(12);
    TestToolpathEngineParams copy(source);
    TestToolpathEngineParams assigned(true);
    assigned = source;
    for (TestToolpathEngineParams* p : {&copy, &assigned})
    {
        EXPECT_EQ(Exported(*p), Exported(source));
        EXPECT_EQ(p->minimumClearanceHeight, 6.35);
        EXPECT_EQ(p->tool.ToolNumber(), 12);
    }
}

TEST(ToolpathEngineParams, ImportStoresWhatTheDocumentHolds)
{
    TestToolpathEngineParams p(true);
    Imported(
        p,
        "<ToolpathEngineParams version=\"1\" metric=\"FALSE\" layerHeight=\"-1\" chordTol=\"0\" "
        "workOffset=\"-3\" buildPlane=\"0,1,0,-1,0,0,0,0,1\"><RetractableParams toolClearanceHeight=\"-3\"/>"
        "<ApproachableParams approachRapidLength=\"-2\"/></ToolpathEngineParams>");
    EXPECT_EQ(p.version, 3);
    EXPECT_FALSE(p.Metric());
    // A layer height that is not positive keeps the old one: the layers are stacked by it.
    EXPECT_EQ(p.LayerHeight(), 0.5);
    EXPECT_EQ(p.ChordTol(), 0.0);
    EXPECT_EQ(p.WorkOffset(), -3);
    EXPECT_EQ(p.BuildPlane(), (Matrix3{0, 1, 0, -1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(p.ClearanceHeight(), -3.0);
    EXPECT_EQ(p.ApproachFeedLength(), -2.0);
    EXPECT_NE(Exported(p).find("version=\"3\""), std::string::npos);
}

// What an import keeps out is handed to the collector with the element, the attribute, the text and its
// line; values the import stores, however odd, are not refusals.
TEST(ToolpathEngineParams, RefusedValuesAreReportedWithTheirAttributeAndText)
{
    struct Case
    {
        char const* attribute;
        char const* text;
        char const* reason; // nullptr: stored without a word
    };
    Case const cases[] = {
        {"layerHeight", "0", "is not a positive number"},
        {"layerHeight", "-1", "is not a positive number"},
        {"layerHeight", "nan", "is not a finite number"},
        {"layerHeight", "inf", "is not a finite number"},
        {"layerHeight", "thin", "is not a number"},
        {"layerHeight", "1e999", "is beyond the range of a double"},
        {"metric", "yes", "is none of true or false"},
        {"workOffset", "first", "is not a whole number"},
        {"layerTimingType", "MinimumLayerTime", "is neither timeBetweenLayers nor minimumLayerTime"},
        {"buildPlane", "1,0,0", "does not hold nine numbers"},
        {"origin", "1,2", "does not hold three numbers"},
        {"origin", "1,nan,2", "does not hold three finite numbers"},
        // Departure: the import stores the plane as read, but rows of 2 and 5 scaled the part they sliced (a
        // row of 1e300 made the bunny 1e302 mm wide) and the toolpath was written as if nothing were amiss.
        // Every plane the build-plane setter stores is read, rows that are not square among them.
        {"buildPlane", "2,0,0,0,1,0,0,0,5", "is not a plane of three unit rows, the third the normal of the first two"},
        {"buildPlane", "1,0,0,1,0,0,0,0,1", "is not a plane of three unit rows, the third the normal of the first two"},
        {"buildPlane", "1,0,0,0,1,0,1,0,0", "is not a plane of three unit rows, the third the normal of the first two"},
        {"buildPlane", "1,0,0,0.707106781186547462,0.707106781186547462,0,0,0,1", nullptr},
        {"buildPlane", "1,0,0,0,1,0,0.000001,0,1", nullptr},
        {"buildPlane", "1,0,0,0,1,0,0,0,inf", "does not hold nine finite numbers"},
        // Lengths and tolerances up to the 1e38 the pages' number fields take; what they make of a part is the
        // work's to judge. Past them no page stores a value.
        {"ctwDist", "1e300", "lies beyond 1e38, past what the number fields take"},
        {"toolInitialHeight", "-1e39", "lies beyond 1e38, past what the number fields take"},
        {"chordTol", "1e300", "lies beyond 1e38, past what the number fields take"},
        {"ctwDist", "1e9", nullptr},
        {"toolInitialHeight", "-1e38", nullptr},
        {"chordTol", "1e38", nullptr},
        // A count written as a decimal number is its whole part ("2.0" and "152.4" as their leading digits
        // read them; "1e3" as 1000, where the leading digit read 1); text after the number is refused.
        {"workOffset", "2.0", nullptr},
        {"workOffset", "1e3", nullptr},
        {"workOffset", "12abc", "is not a whole number"},
        {"workOffset", "5,08", "is not a whole number"},
        {"workOffset", "1e10", "is beyond the 32-bit range"},
        // A dwell in seconds; the dialog's field takes 0 to 1e38. A negative one used to add no dwell at all.
        {"layerDwellTime", "-1", "is not a time from 0 to 1e38 seconds"},
        {"layerDwellTime", "1e39", "is not a time from 0 to 1e38 seconds"},
        {"layerDwellTime", "1e38", nullptr},
        {"layerDwellTime", "0", nullptr},
        {"toolInitialHeight", "-9999", nullptr},
        {"layerHeight", "2.5", nullptr},
        {"chordTol", "0", nullptr},
        {"workOffset", "-3", nullptr},
    };
    for (Case const& c : cases)
    {
        TestEngineParams p(true);
        std::string const before = Exported(p);
        XmlImportRefusals refusals;
        Imported(p, std::string("<ToolpathEngineParams version=\"3\"\n  ") + c.attribute + "=\"" + c.text +
                        "\"/>");
        if (!c.reason)
        {
            EXPECT_TRUE(refusals.List().empty()) << c.attribute << " " << c.text;
            continue;
        }
        ASSERT_EQ(refusals.List().size(), 1u) << c.attribute << " " << c.text;
        XmlImportRefusal const& r = refusals.List().front();
        EXPECT_EQ(r.element, L"ToolpathEngineParams");
        EXPECT_EQ(winstub::WideToUtf8(r.attribute), c.attribute);
        EXPECT_EQ(winstub::WideToUtf8(r.value), c.text);
        EXPECT_EQ(winstub::WideToUtf8(r.reason), c.reason);
        EXPECT_EQ(r.line, 2u) << c.attribute;
        EXPECT_EQ(winstub::WideToUtf8(refusals.Text()), std::string("ToolpathEngineParams ") + c.attribute +
                                                            "=\"" + c.text + "\" (line 2) " + c.reason);
        // The field keeps its value.
        EXPECT_EQ(Exported(p), before) << c.attribute << " " << c.text;
    }
    // Without a collector the import goes on as before.
    TestEngineParams p(true);
    Imported(p, "<ToolpathEngineParams layerHeight=\"0\"/>");
    EXPECT_EQ(p.LayerHeight(), 0.5);
}

TEST(ToolpathEngineParams, WordAttributesFollowTheirOwnRules)
{
    struct Case
    {
        char const* attributes;
        bool metric;
        int timing;
    };
    Case cases[] = {
        {"metric=\"TRUE\" layerTimingType=\"minimumLayerTime\"", true, 1},
        {"metric=\"true and more\" layerTimingType=\"MinimumLayerTime\"", true, 1},
        {"metric=\"yes\" layerTimingType=\"timeBetweenLayers\"", false, 0},
        {"metric=\"False\" layerTimingType=\"minimumLayerTimes\"", false, 1},
    };
    for (auto const& c : cases)
    {
        TestToolpathEngineParams p(false);
        p.layerTimingType = 1;
        Imported(p, std::string("<ToolpathEngineParams ") + c.attributes + "/>");
        EXPECT_EQ(p.Metric(), c.metric) << c.attributes;
        EXPECT_EQ(p.layerTimingType, c.timing) << c.attributes;
    }
}

TEST(ToolpathEngineParams, ElementNameMismatchIsReportedAndChangesNothing)
{
    TestToolpathEngineParams p(true);
    std::string const before = Exported(p);
    winstub::DebugOutputCapture capture;
    Imported(p, "<ToolpathEngineParams_Fill layerHeight=\"3\"/>", L"_Boundary");
    EXPECT_EQ(capture.Text(), L"Failed Import because expected node name did not match actual node name: "
                              L"ToolpathEngineParams_Boundary vs. actual :ToolpathEngineParams_Fill ");
    Imported(p, "<ToolpathEngine layerHeight=\"3\"/>");
    EXPECT_EQ(Exported(p), before);
    Imported(p, "<ToolpathEngineParamsX layerHeight=\"3\"/>");
    EXPECT_EQ(p.LayerHeight(), 3.0);
}

TEST(ToolpathEngineParams, BasePartsInAnyOrderAndThroughAnyBase)
{
    TestToolpathEngineParams p(true);
    ApproachableParams& asApproach = p;
    auto reader = xmltest::ReaderOn("<ToolpathEngineParams layerHeight=\"0.25\">\n"
                                    "  <MCParams toolName=\"T\"/>\n"
                                    "  <ApproachableParams approachRapidLength=\"1.5\"/>\n"
                                    "  <RetractableParams retractRule=\"perSlice\"/>\n"
                                    "</ToolpathEngineParams>");
    asApproach.Import(*reader, L"");
    EXPECT_EQ(p.LayerHeight(), 0.25);
    EXPECT_EQ(p.ToolName(), CString(L"T"));
    EXPECT_EQ(p.ApproachFeedLength(), 1.5);
    EXPECT_EQ(p.retractRule, RetractRule::perSlice);
    EXPECT_TRUE(reader->IsEOF() || xmltest::CurrentName(*reader).empty());
}

TEST(ToolpathEngineParams, MissingBasePartKeepsItsValuesAndIsWarned)
{
    TestToolpathEngineParams p(true);
    p.SetApproachFeedLength(2.0);
    winstub::DebugOutputCapture capture;
    Imported(p, "<ToolpathEngineParams><RetractableParams/><MCParams/></ToolpathEngineParams>");
    EXPECT_EQ(p.ApproachFeedLength(), 2.0);
    EXPECT_EQ(capture.Calls(),
              (std::vector<std::wstring>{L"\nWarning: There were uncalled call backs in the xml.\n",
                                         L"ApproachableParams\n"}));
}

TEST(OrthonormalizePlane, RowsAreNormalisedAndTheThirdIsTheirNormal)
{
    double const h = std::sqrt(0.5);
    double const n = std::sqrt(1 + 25e-12);
    struct Case
    {
        Matrix3 in;
        bool ok;
        Matrix3 out;
    };
    Case cases[] = {
        {{2, 0, 0, 0, 3, 0, 0, 0, 7}, true, Matrix3::Identity()},
        {{1, 0, 0, 0, 1, 0, 0, 0, -1}, true, Matrix3::Identity()},
        // The second row is kept as given, only normalised: rows that are not perpendicular stay so.
        {{1, 0, 0, 1, 1, 0, 0, 0, 1}, true, {1, 0, 0, h, h, 0, 0, 0, 1}},
        {{1, 1, 0, 0, 1, 0, 0, 0, 0}, true, {h, h, 0, 0, 1, 0, 0, 0, 1}},
        // A third row within 1e-5 of r0 x r1 is kept and normalised; a farther one is replaced.
        {{1, 0, 0, 0, 1, 0, 5e-6, 0, 1}, true, {1, 0, 0, 0, 1, 0, 5e-6 / n, 0, 1 / n}},
        {{1, 0, 0, 0, 1, 0, 0, 1, 0}, true, Matrix3::Identity()},
        {{0, 0, 0, 0, 1, 0, 0, 0, 1}, false, {0, 0, 0, 0, 1, 0, 0, 0, 1}},
        {{1, 0, 0, 1e-5, 0, 0, 0, 0, 1}, false, {1, 0, 0, 1e-5, 0, 0, 0, 0, 1}},
        // Parallel rows span no plane and are refused, rather than given a zero third row.
        {{1, 0, 0, -3, 0, 0, 0, 0, 1}, false, {1, 0, 0, -3, 0, 0, 0, 0, 1}},
        {{1, 0, 0, 1, 1e-6, 0, 0, 0, 1}, false, {1, 0, 0, 1, 1e-6, 0, 0, 0, 1}},
    };
    for (auto const& c : cases)
    {
        Matrix3 m = c.in;
        EXPECT_EQ(OrthonormalizePlane(m), c.ok);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(m[i], c.out[i], 1e-15) << "element " << i;
        TestToolpathEngineParams p(true);
        EXPECT_EQ(p.SetBuildPlane(c.in), c.ok);
        EXPECT_EQ(p.BuildPlane(), m);
    }
}
