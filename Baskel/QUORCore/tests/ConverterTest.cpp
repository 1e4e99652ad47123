/*
 * Runs the outline, surface-outline and planar-slice parameter converters on small XML files and
 * checks their answers, the files they leave behind and the parameter sets that read those files.
 * A legacy file goes through two steps: the legacy conversion rewrites it in a version-1 layout,
 * and UpdateToCurrentParamVersion then brings that file up to date, so the order of the calls
 * matters. The file carries the document between the steps, but the planar-slice converter also
 * keeps some values in itself, so one object has to do both. Flatten turns a result into keys and
 * values that can be compared one by one.
 */
#include "Baskel/Params/XmlImportRefusals.h"
#include "Baskel/QUORCore/Params/QUORBoundaryToolpathParams.h"
#include "Baskel/QUORCore/Params/QUOROutlineEngineParams.h"
#include "Baskel/QUORCore/Params/QUOROutlineParameterConverter.h"
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Baskel/QUORCore/Params/QUORPlanarSliceParameterConverter.h"
#include "Baskel/QUORCore/Params/QUORProcessParams.h"
#include "Baskel/QUORCore/Params/QUORRaftableParams.h"
#include "Baskel/QUORCore/Params/QUORSeamGuidableParams.h"
#include "Baskel/QUORCore/Params/QUORSurfaceOutlineEngineParams.h"
#include "Baskel/QUORCore/Params/QUORSurfaceOutlineParameterConverter.h"

#include "Baskel/QUORCore/tests/QUORTestSupport.h"
#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <typeinfo>
#include <unistd.h>

namespace fs = std::filesystem;
using quortest::ExpectValues;
using quortest::Flatten;

namespace
{
// A converter that shows its key maps.
template <typename Base> class Open : public Base
{
public:
    using Base::Base;
    using Base::m_carriedMap;
};

// Each case works on parameter files in a folder of its own.
class QUORConverter : public ::testing::Test
{
protected:
    // The process id and the test name keep tests that run in parallel processes from sharing a
    // folder. Whatever an earlier run left under the same name is cleared first, because a stale
    // file could pass for one the converter wrote.
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("quor-converter-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Writes the file and answers its path as the operations hold it.
    CString Write(std::string const& name, std::string const& content)
    {
        fs::path const path = m_dir / name;
        // Binary mode keeps the bytes as given, which the byte-for-byte comparisons rely on. The
        // stream is a temporary, so the file is flushed and closed at the end of this statement,
        // before a converter opens it. Writing to a name already in use replaces its content.
        std::ofstream(path, std::ios::binary) << content;
        return CString(winstub::Utf8ToWide(path.string()).c_str());
    }
    static std::string Read(CString const& path)
    {
        // A file that cannot be opened reads as an empty string and does not fail the test by
        // itself, so a wrong path shows up only in the checks made on the text.
        std::ifstream in(winstub::ToPath(path.GetString()), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path m_dir;
};

// Imports the element of the given name, a child of the document's root, into the set.
template <typename T> void ImportChild(T& set, std::string const& document, std::wstring const& name)
{
    auto reader = CreateXmlReader();
    reader->SetInput(document);
    XmlNodeType type = XmlNodeType_None;
    while (reader->Read(&type) == S_OK)
    {
        uint32_t depth = 0;
        reader->GetDepth(&depth);
        // The root is at depth 0, so depth 1 takes only its direct children; an element of the
        // same name deeper down is passed over. The reader stands on the element's start when the
        // set takes it over.
        if (type == XmlNodeType_Element && depth == 1 && xmltest::CurrentName(*reader) == name)
        {
            set.Import(*reader, L"");
            return;
        }
    }
    // Records a failure but does not stop the caller, whose set then still has its constructed
    // values.
    ADD_FAILURE() << "no element " << winstub::WideToUtf8(name);
}

// A legacy planar-slice operation file, as older releases wrote them.
std::string LegacyPlanarSlice(std::string const& extra = "")
{
    // The boundary and fill groups hold different numbers for the same settings, such as bead
    // widths 20 and 22, travel speeds 800 and 900 and primeRPM 20 and 21, so a result shows which
    // group a value came from. The extra text lands among the attributes of PlanarSliceOp. XML
    // forbids the same attribute twice on one element, so a caller who overrides one has to take
    // the original out.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<AMOpParams metric="true" ctWDist="2.5" arcTol="0.01" initialZIndex="40" clearanceHeight="30" smoothTps="true" minPolygonAngle="30" surfaceTol="0.05">
  <ToolPlane matrixEnt="1 0 0 0 1 0 0 0 1"/>
  <PlanarSliceOp sliceHeight="4.5" retractRule="2" seamAvoidanceOffset="3.5" topZHeight="120" bottomZHeight="0" initialPassOffset="0.5" ensureStock="true" sliceWholePart="false" STLStitchinGap="0.2" innerStockOffset="1" outerStockOffset="2" ignoreInners="false" boundaryFillOrder="1" minVoidArea="4" minVoidLength="6" minLongNarrowLength="30" minLongNarrowWidth="7" fillLongNarrowVoids="true" detectVoids="true" thinWallThickness="40" thinWallDeviation="1" stitchDist="2" intersectionDist="3" singlePassThickness="25" autoCalcThickness="false" singlePassEqlBeadWidth="false" doThinWalls="true" )" +
           extra + R"(>
    <QLPlanarSliceOp>
      <BoundaryParams numBeads="3" doBoundary="true" overlapPercent="25" maxOverlapPercent="50" toolComp="LEFT" offsetReference="1" leadInLength="4" leadOutLength="5" startStopOverlapPercent="10" minPassLength="7" outwardPasses="true">
        <RPBead width="20" minWidth="18" height="4.5"/>
        <QLBoundaryParams>
          <AMProcessParams travelSpeed="800">
            <QLParams primeTime="0.5" primeRPM="20" coastDistance="5" reverseTime="0.25" reverseRPM="30" primeExtruder="true" delayOnPrime="false" coast="true" reverseExtruder="true" reverseOnCoast="false" delayOnReverse="true" setPrimeRPMAtControl="false" setPrimeTimeAtControl="true" setReverseRPMAtControl="false" setReverseTimeAtControl="true" doPullBack="true" pullBackExt="6" pullBackLen="30" pullBackAng="45" noCornerStarts="true" overlapReduction="0.3" rafts="true" compressionAmnt="50" uncompressedRafts="2" compressedRafts="1" topLayers="2" applyToTopLayerOnly="true"/>
          </AMProcessParams>
        </QLBoundaryParams>
      </BoundaryParams>
      <FillParams doFill="true" overlapPercent="12.5" maxOverlapPercent="40" leadInLength="2" leadOutLength="3" minFillLength="10" deltaAngle="90" angle="45" boundaryEndOverlapPercent="40" boundarySideOverlapPercent="14" sparseFillSpacing="0" maxEndOvlpDist="8" maxSideOvlpDist="9">
        <RPBead width="22" minWidth="21" height="5"/>
        <QLFillParams>
          <FillStyleParams style="2" filletRad="25" extraFillLine="true" fillStepTol="0.1" fillAngleTol="5" matchTravelSpeed="true">
            <QLFillStyleParams fillTurnsOutsideBoundary="true" extensionLength="1.5" fillLineMatchingLimit="11">
              <AMProcessParams travelSpeed="900">
                <QLParams primeTime="0.75" primeRPM="21" coastDistance="6" reverseTime="0.5" reverseRPM="31" primeExtruder="false" delayOnPrime="true" coast="false" reverseExtruder="false" reverseOnCoast="true" delayOnReverse="false" setPrimeRPMAtControl="true" setPrimeTimeAtControl="false" setReverseRPMAtControl="true" setReverseTimeAtControl="false" overlapReduction="40"/>
              </AMProcessParams>
            </QLFillStyleParams>
          </FillStyleParams>
        </QLFillParams>
      </FillParams>
    </QLPlanarSliceOp>
  </PlanarSliceOp>
</AMOpParams>
)";
}

// Prefixes for the keys of a flattened document: the element names from the root down and then the
// attribute name, joined by hyphens. The version attribute of a planar-slice child named X is
// therefore PS followed by X-version. PSVoid goes two elements below the root, where the void
// values checked here sit.
std::wstring const PS = L"QUORPlanarSliceEngineParams-";
std::wstring const PSFill = PS + L"QUORFillToolpathParams-";
std::wstring const PSVoid = PS + L"QUORVoidToolpathParams-VoidToolpathParams-";
std::wstring const OL = L"QUOROutlineEngineParams-";
} // namespace

// Checks the choice made from the version attribute. Values of 0 and 1001 count as no version,
// while 3 and 7 need no conversion. At version 2 the converters part: the two outline kinds have
// nothing to do, but the planar slice still has its void overlap to work out.
TEST_F(QUORConverter, DispatchByVersion)
{
    struct Case
    {
        std::string label;
        int kind; // 0 outline, 1 planar slice, 2 surface outline
        std::string content;
        ConversionResult result;
        bool rewritten;
    };
    // Serves the surface outline too, although its root is named for the outline, and still
    // converts there: the version decides, not the root's name.
    std::string const outlineV1 =
        R"(<QUOROutlineEngineParams><OutlineEngineParams><ToolpathEngineParams version="1"/></OutlineEngineParams></QUOROutlineEngineParams>)";
    std::string const planarV2 =
        R"(<QUORPlanarSliceEngineParams><PlanarSliceEngineParams><ToolpathEngineParams version="2"/></PlanarSliceEngineParams><QUORVoidToolpathParams><VoidToolpathParams minLongNarrowWidth="0.5"><ToolpathParams><BeadParams width="1"/></ToolpathParams></VoidToolpathParams></QUORVoidToolpathParams></QUORPlanarSliceEngineParams>)";
    std::vector<Case> const cases = {
        {"no version", 0, R"(<AMOpParams metric="true"/>)", VersionNotFound, false},
        {"version 0", 1, R"(<A version="0"/>)", VersionNotFound, false},
        {"version above 1000", 1, R"(<A version="1001"/>)", VersionNotFound, false},
        {"current version", 1, R"(<A version="3" other="1"/>)", NoConversion, false},
        {"later version", 0, R"(<A version="7"/>)", NoConversion, false},
        {"outline version 2 needs nothing", 0, R"(<A version="2"/>)", NoConversion, false},
        {"surface outline version 2 needs nothing", 2, R"(<A version="2"/>)", NoConversion, false},
        {"outline version 1", 0, outlineV1, Converted, true},
        {"surface outline version 1", 2, outlineV1, Converted, true},
        {"planar slice version 2", 1, planarV2, Converted, true},
        {"the first version decides", 1, R"(<A><B version="3"/><C version="1"/></A>)", NoConversion, false},
    };
    for (Case const& c : cases)
    {
        CString const path = Write("dispatch.xml", c.content);
        std::unique_ptr<ParameterConverter> converter;
        if (c.kind == 0)
            converter = std::make_unique<QUOROutlineParameterConverter>(path);
        else if (c.kind == 1)
            converter = std::make_unique<QUORPlanarSliceParameterConverter>(path);
        else
            converter = std::make_unique<QUORSurfaceOutlineParameterConverter>(path);
        EXPECT_EQ(converter->UpdateToCurrentParamVersion(), c.result) << c.label;
        EXPECT_EQ(Read(path) != c.content, c.rewritten) << c.label;
    }
}

TEST_F(QUORConverter, LegacyOutlineBecomesTheCurrentLayout)
{
    CString const path = Write("outline.prm", LegacyPlanarSlice());
    QUOROutlineParameterConverter converter(path);
    // Runs first because it writes the version-1 layout to the file, which the update further down
    // reads. An empty answer means that the conversion failed.
    std::wstring const legacy = converter.ConvertToOrvexForMastercam2019();
    ASSERT_FALSE(legacy.empty());
    // One line with the version-1 layout: one unsuffixed controller group.
    EXPECT_EQ(legacy.find(L'\n'), std::wstring::npos);
    EXPECT_NE(legacy.find(L"<QUORControllerParams "), std::wstring::npos);
    EXPECT_NE(legacy.find(L"version=\"1\""), std::wstring::npos);
    EXPECT_NE(legacy.find(L"<ApproachableParams />"), std::wstring::npos);

    EXPECT_EQ(converter.UpdateToCurrentParamVersion(), Converted);
    std::string const current = Read(path);
    std::wstring const outline = OL + L"QUOROutlineToolpathParams-";
    std::wstring const passes = outline + L"OutlineToolpathParams-";
    auto const flat = Flatten(current);
    // Percentages become ratios: an overlap of 25 gives 0.25, a start and stop overlap of 10 gives
    // 0.1 and a compression of 50 gives 0.5. The number of layers is the legacy topZHeight of 120
    // as it stands, not divided by the layer height of 4.5. The one controller group is copied in
    // full to both _Pass and _Bridge, so the two hold the same speeds.
    ExpectValues(
        flat,
        {{passes + L"numPasses", L"3"},
         {passes + L"initialPassOffset", L"0.5"},
         {passes + L"toolComp", L"left"},
         {passes + L"offsetReference", L"1"},
         {passes + L"ToolpathParams-doToolpath", L"true"},
         {passes + L"ToolpathParams-overlapRatio", L"0.25"},
         {passes + L"ToolpathParams-maxOverlapRatio", L"0.5"},
         {passes + L"ToolpathParams-BeadParams-width", L"20"},
         {passes + L"ToolpathParams-BeadParams-shape", L"Obround"},
         {passes + L"ToolpathParams-LeadableParams-leadOutLength", L"5"},
         {passes + L"SmoothableParams-minPolygonAngle", L"30"},
         {passes + L"StartStopOverlapAdjustableParams-startStopOverlapRatio", L"0.1"},
         {outline + L"QUORPullBackableParams-pullBackAngle", L"45"},
         {outline + L"QUORPullBackableParams-addPullBackCode", L"false"},
         {outline + L"CornerStartAvoidableParams-avoidCornerStarts", L"true"},
         {outline + L"QUORControllerParams_Pass-primeRPM", L"20"},
         {outline + L"QUORControllerParams_Pass-doCoast", L"true"},
         {outline + L"QUORControllerParams_Pass-ControllerParams-travelSpeed", L"800"},
         {outline + L"QUORControllerParams_Bridge-primeRPM", L"20"},
         {outline + L"QUORControllerParams_Bridge-ControllerParams-travelSpeed", L"800"},
         {OL + L"QUORSeamGuidableParams-seamAvoidanceOffset", L"3.5"},
         {OL + L"QUORProcessParams-meltOverlapOutput", L"0.3"},
         {OL + L"QUORRaftableParams-compressionRatio", L"0.5"},
         {OL + L"OutlineEngineParams-numberOfLayers", L"120"},
         {OL + L"OutlineEngineParams-ToolpathEngineParams-buildPlane", L"1,0,0,0,1,0,0,0,1"},
         {OL + L"OutlineEngineParams-ToolpathEngineParams-layerHeight", L"4.5"},
         // The updates carry the version through: the operation saves the result with its own.
         {OL + L"OutlineEngineParams-ToolpathEngineParams-version", L"1"},
         {OL + L"OutlineEngineParams-ToolpathEngineParams-RetractableParams-clearanceIsAbsolute", L"false"},
         {OL + L"OutlineEngineParams-ToolpathEngineParams-RetractableParams-toolClearanceHeight", L"30"}},
        "outline");
    EXPECT_EQ(flat.count(outline + L"QUORControllerParams-primeRPM"), 0u);

    // The sets read their elements back.
    QUORProcessParams process(true);
    ImportChild(process, current, L"QUORProcessParams");
    // The 0.3 is carried over as it stands, unlike the percentages, which are divided by 100 on
    // the way.
    EXPECT_DOUBLE_EQ(process.GetMeltOverlapOutputReduction(), 0.3);
    QUORRaftableParams raft;
    ImportChild(raft, current, L"QUORRaftableParams");
    EXPECT_TRUE(raft.GetDoRafts());
    EXPECT_EQ(raft.GetNumUncompressedRaftLayers(), 2);
    QUORSeamGuidableParams seam;
    ImportChild(seam, current, L"QUORSeamGuidableParams");
    EXPECT_EQ(seam.GetSeamAvoidanceOffset(), 3.5);

}

TEST_F(QUORConverter, LegacySurfaceOutlineNamesItsPassController)
{
    CString const path = Write("surface.prm", LegacyPlanarSlice());
    QUORSurfaceOutlineParameterConverter converter(path);
    ASSERT_FALSE(converter.ConvertToOrvexForMastercam2019().empty());
    EXPECT_EQ(converter.UpdateToCurrentParamVersion(), Converted);
    std::wstring const root = L"QUORSurfaceOutlineEngineParams-";
    auto const flat = Flatten(Read(path));
    // The same fixture gives slicingSolids false here and true in the planar-slice document, so
    // this value depends on the converter and not just on the file.
    ExpectValues(flat,
                 {{root + L"QUOROutlineToolpathParams-QUORControllerParams_Pass-primeTime", L"0.5"},
                  {root + L"SurfaceOutlineEngineParams-numberOfLayers", L"120"},
                  {root + L"SurfaceOutlineEngineParams-SlicerParams-slicingSolids", L"false"},
                  {root + L"SurfaceOutlineEngineParams-SlicerParams-unionForStock", L"true"},
                  {root + L"SurfaceOutlineEngineParams-SlicerParams-STLStitchinGap", L"0.2"},
                  {root + L"SurfaceOutlineEngineParams-TopLayerableParams-numTopLayers", L"2"},
                  {root + L"SurfaceOutlineEngineParams-ToolpathEngineParams-version", L"1"}},
                 "surface outline");
    // This converter gives the controller group the _Pass name only; the outline converter also
    // makes a _Bridge copy.
    EXPECT_EQ(flat.count(root + L"QUOROutlineToolpathParams-QUORControllerParams_Bridge-primeTime"), 0u);

    // The converted file reads into the surface-outline set.
    QUORSurfaceOutlineEngineParams set(true);
    xmltest::Imported(set, Read(path));
    EXPECT_EQ(set.GetNumTopLayers(), 2);
    EXPECT_TRUE(set.unionForStock);
    EXPECT_EQ(set.STLStitchingGap(), 0.2);
    EXPECT_EQ(set.GetcOutlineParams().GetcPassProcessParams().PrimeTime(), 0.5);
}

TEST_F(QUORConverter, LegacyPlanarSliceBecomesTheCurrentLayout)
{
    CString const path = Write("planar.prm", LegacyPlanarSlice());
    // Open makes the carried values visible to the test. They live in the converter and not in the
    // file, so the same object has to do both steps.
    Open<QUORPlanarSliceParameterConverter> converter(path);
    std::wstring const legacy = converter.ConvertToOrvexForMastercam2019();
    ASSERT_FALSE(legacy.empty());
    // Two identical spiral groups, told apart only by their order.
    std::wstring const spiral = L"<QUORSpiralToolpathParams>";
    std::size_t const first = legacy.find(spiral);
    ASSERT_NE(first, std::wstring::npos);
    // Searching from first + 1 steps past the match already found. From first itself the same
    // position would come back, and a single group would pass for two.
    std::size_t const second = legacy.find(spiral, first + 1);
    ASSERT_NE(second, std::wstring::npos);
    EXPECT_EQ(legacy.find(L"QUORSpiralToolpathParams_"), std::wstring::npos);
    // These are the values with no place in the version-1 layout, which wait here until the update
    // adds them to the current one.
    EXPECT_EQ(converter.m_carriedMap.size(), 5u);

    EXPECT_EQ(converter.UpdateToCurrentParamVersion(), Converted);
    std::string const current = Read(path);
    auto const flat = Flatten(current);
    std::wstring const spiralB = PS + L"QUORSpiralToolpathParams_Boundary-SpiralToolpathParams-";
    std::wstring const spiralF = PS + L"QUORSpiralToolpathParams_Fill-SpiralToolpathParams-";
    // Fill passes get the boundary group's controller values, 20 and 800, and bridges those of the
    // fill style group, 21 and 900. The fill's overlap of 12.5 percent becomes 0.125. The void
    // overlap comes from the bead width 22 and the narrow width 7: (22 - 7) / (2 * 22) = 15 / 44 =
    // 0.340909, written with six decimals.
    ExpectValues(
        flat,
        {// The spirals, apart, with the boundary's inside-out order.
         {spiralB + L"makePassesInsideOut", L"true"},
         {spiralF + L"makePassesInsideOut", L"true"},
         {spiralB + L"direction", L"clockwise"},
         {spiralF + L"ToolpathParams-doToolpath", L"false"},
         {spiralF + L"ToolpathParams-BeadParams-width", L"20"},
         {PS + L"QUORSpiralToolpathParams_Fill-QUORControllerParams-primeRPM", L"20"},
         // The fill's controllers split into fill and bridges, its style folded into it.
         {PSFill + L"QUORControllerParams_Fill-primeRPM", L"20"},
         {PSFill + L"QUORControllerParams_Fill-ControllerParams-travelSpeed", L"800"},
         {PSFill + L"QUORControllerParams_Bridges-primeRPM", L"21"},
         {PSFill + L"QUORControllerParams_Bridges-ControllerParams-travelSpeed", L"900"},
         {PSFill + L"FillToolpathParams-BridgeableParams-bridgeRadius", L"0.25"},
         {PSFill + L"FillToolpathParams-style", L"2"},
         {PSFill + L"FillToolpathParams-fillAngleTolerance", L"5"},
         {PSFill + L"FillToolpathParams-boundaryEndOverlap", L"40"},
         {PSFill + L"FillToolpathParams-ToolpathParams-overlapRatio", L"0.125"},
         {PSFill + L"fillTurnsOutsideBoundary", L"true"},
         {PSFill + L"fillExtensionDist", L"1.5"},
         {PSFill + L"fillLineMatchingLength", L"11"},
         {PSFill + L"maxEndOvlpDist", L"8"},
         // The five legacy values the version-1 layout had no place for.
         {PSFill + L"FillToolpathParams-setBridgeTravelSpeedEqualToPass", L"true"},
         {PSFill + L"cornerOutputReduction", L"0.4"},
         {PS + L"QUORBoundaryToolpathParams-BoundaryToolpathParams-ToolpathParams-minPassLength", L"7"},
         {PSFill + L"FillToolpathParams-fillStepTolerance", L"0.1"},
         {PSFill + L"ExtensionBridgeableParams-passExtensions", L"1.5"},
         // The void: overlap from its bead width (the fill's 22) and the long-narrow width 7.
         {PSVoid + L"ToolpathParams-overlapRatio", L"0.340909"},
         {PSVoid + L"ToolpathParams-doToolpath", L"true"},
         {PSVoid + L"minLongNarrowLength", L"30"},
         {PS + L"QUORThinWallToolpathParams-ThinWallToolpathParams-maxThickness", L"40"},
         {PS + L"QUORThinWallToolpathParams-ThinWallToolpathParams-ToolpathParams-doToolpath", L"true"},
         {PS + L"PlanarSliceEngineParams-boundaryFillOrder", L"1"},
         {PS + L"PlanarSliceEngineParams-SlicerParams-slicingSolids", L"true"},
         {PS + L"PlanarSliceEngineParams-TopLayerableParams-applyToTopLayerOnly", L"true"},
         {PS + L"PlanarSliceEngineParams-ToolpathEngineParams-version", L"1"}},
        "planar slice");
    // The update uses these up: the narrow width goes into the void overlap, the style moves to
    // FillToolpathParams, and the unsuffixed controller and spiral groups give way to suffixed
    // pairs. A key still present would mean that an old value was copied and not moved.
    for (std::wstring const& gone : {PSVoid + L"minLongNarrowWidth", PSFill + L"QUORFillStyleParams-style",
                                     PSFill + L"QUORControllerParams-primeRPM",
                                     PS + L"QUORSpiralToolpathParams-"
                                          L"SpiralToolpathParams-direction"})
        EXPECT_EQ(flat.count(gone), 0u) << winstub::WideToUtf8(gone);

    // The boundary set reads its element back.
    QUORBoundaryToolpathParams boundary(true);
    ImportChild(boundary, current, L"QUORBoundaryToolpathParams");
    EXPECT_EQ(boundary.BeadWidth(), 20.0);
    // The fixture gives a minimum width of 18, yet the set answers 20, the same as the bead width.
    EXPECT_EQ(boundary.Bead().minWidth, 20.0); // the width rule
    EXPECT_EQ(boundary.NumBeads(), 3);
    EXPECT_TRUE(boundary.InsideOutPasses());
    EXPECT_EQ(boundary.OverlapRatio(), 0.25);
    EXPECT_EQ(boundary.MinimumPassLength(), 7.0);
    EXPECT_EQ(boundary.LeadInLength(), 4.0);
    EXPECT_TRUE(boundary.GetDoPullBack());
    EXPECT_EQ(boundary.GetPullBackLength(), 30.0);
    EXPECT_EQ(boundary.GetPullBackAngle(), 45.0);
    EXPECT_TRUE(boundary.AvoidCornerStarts());
    EXPECT_EQ(boundary.GetcProcessParams().PrimeRPM(), 20.0);
    EXPECT_FALSE(boundary.GetcProcessParams().DelayOnPrime());
    EXPECT_FALSE(boundary.GetcProcessParams().setPrimeRPMAtControl);
    EXPECT_EQ(boundary.Controller().TravelSpeed(), 800.0);
}

// A root with no children still converts. Missing percentages count as 0 and missing texts are
// written as empty attributes, and the converter carries nothing over because there is no source
// value to keep.
TEST_F(QUORConverter, MissingLegacyValuesGiveEmptyTextsAndZeroRatios)
{
    CString const path = Write("sparse.prm", R"(<AMOpParams metric="false"/>)");
    Open<QUORPlanarSliceParameterConverter> converter(path);
    std::wstring const legacy = converter.ConvertToOrvexForMastercam2019();
    EXPECT_TRUE(converter.m_carriedMap.empty());
    EXPECT_NE(legacy.find(L"buildPlane=\"\""), std::wstring::npos);
    EXPECT_NE(legacy.find(L"overlapRatio=\"0\""), std::wstring::npos);
    EXPECT_NE(legacy.find(L"metric=\"false\""), std::wstring::npos);
}

// Legacy values reach the document escaped and as UTF-8, whatever characters they hold.
TEST_F(QUORConverter, LegacyValuesAreEscapedAndWrittenAsUtf8)
{
    // The extra attribute would be the second initialPassOffset on its element, so the original is
    // cut out; with the space after it, it is 24 characters long. Its position is looked up in a
    // plain fixture, which works because the extra text goes in further on and moves nothing
    // before it.
    CString const path =
        Write("text.prm", LegacyPlanarSlice(R"(initialPassOffset="a&amp;b &lt;&quot;Ø→&gt;")")
                              .replace(LegacyPlanarSlice().find(R"(initialPassOffset="0.5" )"), 24, ""));
    QUOROutlineParameterConverter converter(path);
    ASSERT_FALSE(converter.ConvertToOrvexForMastercam2019().empty());
    std::string const bytes = Read(path);
    // Checked first as raw bytes: U+00D8 is C3 98 and U+2192 is E2 86 92 in UTF-8, and the markup
    // characters stay escaped. The flattened check that follows shows that a parser gets the plain
    // characters back.
    EXPECT_NE(bytes.find("initialPassOffset=\"a&amp;b &lt;&quot;\xC3\x98\xE2\x86\x92&gt;\""),
              std::string::npos);
    auto const flat = Flatten(bytes);
    EXPECT_EQ(flat.at(OL + L"QUOROutlineToolpathParams-OutlineToolpathParams-initialPassOffset"),
              L"a&b <\"\u00D8\u2192>");
    // The update keeps them so.
    EXPECT_EQ(converter.UpdateToCurrentParamVersion(), Converted);
    EXPECT_EQ(
        Flatten(Read(path)).at(OL + L"QUOROutlineToolpathParams-OutlineToolpathParams-initialPassOffset"),
        L"a&b <\"\u00D8\u2192>");
}

TEST_F(QUORConverter, UnreadableFilesAreLeftAsTheyAre)
{
    // The start tag is never closed, so the document cannot be parsed to its end. Writing back
    // only the part that was read would lose the rest of the file, so the answer has to be empty
    // and the bytes unchanged, for both converters in turn.
    std::string const broken = R"(<AMOpParams metric="true"><PlanarSliceOp sliceHeight="4")";
    CString const path = Write("broken.prm", broken);
    QUORPlanarSliceParameterConverter planar(path);
    EXPECT_TRUE(planar.ConvertToOrvexForMastercam2019().empty());
    QUOROutlineParameterConverter outline(path);
    EXPECT_TRUE(outline.ConvertToOrvexForMastercam2019().empty());
    EXPECT_EQ(Read(path), broken);

    // A missing file also gives an empty answer, and the attempt must not create the file as a
    // side effect.
    CString const missing((m_dir / "missing.prm").wstring().c_str());
    QUORSurfaceOutlineParameterConverter surface(missing);
    EXPECT_TRUE(surface.ConvertToOrvexForMastercam2019().empty());
    EXPECT_FALSE(fs::exists(m_dir / "missing.prm"));
}

TEST_F(QUORConverter, OutlineVersion1SplitsItsController)
{
    CString const path = Write(
        "outline1.prm",
        R"(<QUOROutlineEngineParams><QUOROutlineToolpathParams><QUORControllerParams primeTime="2"><ControllerParams travelSpeed="500"/></QUORControllerParams></QUOROutlineToolpathParams><OutlineEngineParams><ToolpathEngineParams version="1"/></OutlineEngineParams></QUOROutlineEngineParams>)");
    QUOROutlineParameterConverter converter(path);
    EXPECT_EQ(converter.UpdateToCurrentParamVersion(), Converted);
    // Comparing the whole text fixes the writer's form as well. Siblings come out in name order,
    // so OutlineEngineParams moves in front of the toolpath group and _Bridge stands before _Pass.
    // An empty element has a space before its slash, and the document is one line that ends in
    // CRLF.
    EXPECT_EQ(Read(path),
              "<QUOROutlineEngineParams><OutlineEngineParams><ToolpathEngineParams version=\"1\" />"
              "</OutlineEngineParams><QUOROutlineToolpathParams>"
              "<QUORControllerParams_Bridge primeTime=\"2\"><ControllerParams travelSpeed=\"500\" />"
              "</QUORControllerParams_Bridge>"
              "<QUORControllerParams_Pass primeTime=\"2\"><ControllerParams travelSpeed=\"500\" />"
              "</QUORControllerParams_Pass></QUOROutlineToolpathParams></QUOROutlineEngineParams>\r\n");
}

TEST_F(QUORConverter, DuplicateSpiralsAreToldApartByOrder)
{
    // The two groups have the same path and so the same flattened key; position is all that
    // separates them. The first becomes _Boundary and the second _Fill, and the opposite
    // directions in the source make a swap visible.
    std::string const twoSpirals =
        R"(<QUORPlanarSliceEngineParams><X version="1"/>)"
        R"(<QUORSpiralToolpathParams><SpiralToolpathParams direction="clockwise"/></QUORSpiralToolpathParams>)"
        R"(<QUORSpiralToolpathParams><SpiralToolpathParams direction="counterClockwise"/></QUORSpiralToolpathParams>)"
        R"(</QUORPlanarSliceEngineParams>)";
    CString const path = Write("spirals.prm", twoSpirals);
    QUORPlanarSliceParameterConverter converter(path);
    EXPECT_FALSE(converter.UpdateToParamV2().empty());
    auto const flat = Flatten(Read(path));
    ExpectValues(flat,
                 {{PS + L"QUORSpiralToolpathParams_Boundary-SpiralToolpathParams-direction", L"clockwise"},
                  {PS + L"QUORSpiralToolpathParams_Fill-SpiralToolpathParams-direction", L"counterClockwise"},
                  {PS + L"X-version", L"1"}},
                 "spirals");
    // Without a legacy conversion on this converter, none of the legacy-derived keys appear.
    EXPECT_EQ(flat.count(PSFill + L"cornerOutputReduction"), 0u);
    EXPECT_EQ(flat.count(PSFill + L"FillToolpathParams-setBridgeTravelSpeedEqualToPass"), 0u);

    // Suffixed spirals are not touched by the repair.
    std::string const suffixed = Read(path);
    // The step runs again on its own result. It still answers a text, but the file must stay the
    // same byte for byte, so repeating the step changes nothing.
    EXPECT_FALSE(converter.UpdateToParamV2().empty());
    EXPECT_EQ(Read(path), suffixed);
}

// The void overlap of the current layout: (w - n) / (2 w) for the bead width w and the long-narrow width n,
// negative when n exceeds w; where it has no finite value (no bead width) the document's ratio stays.
TEST_F(QUORConverter, VoidOverlapFromTheWidths)
{
    // An empty argument leaves the attribute out altogether instead of writing it with an empty
    // value. The 0.07 is the ratio that shows through when the update does not replace it.
    auto document = [](std::string const& width, std::string const& narrow)
    {
        return R"(<QUORPlanarSliceEngineParams><QUORVoidToolpathParams><VoidToolpathParams )" +
               (narrow.empty() ? std::string() : "minLongNarrowWidth=\"" + narrow + "\"") +
               R"(><ToolpathParams overlapRatio="0.07"><BeadParams )" +
               (width.empty() ? std::string() : "width=\"" + width + "\"") +
               R"( /></ToolpathParams></VoidToolpathParams></QUORVoidToolpathParams><X version="2"/></QUORPlanarSliceEngineParams>)";
    };
    struct Case
    {
        std::string width;
        std::string narrow;
        std::wstring ratio;
    };
    // A missing narrow width counts as 0, so 21 gives 21 / 42 = 0.5. Widths 1 and 3 give -2 / 2 =
    // -1, -4 and 1 give -5 / -8 = 0.625, and 4 and -4 give 8 / 8 = 1; negative results are not
    // raised to 0. A bead width of 0 or none divides by zero, and inf gives inf / inf, which is
    // not a number, so these keep the 0.07.
    std::vector<Case> const cases = {
        {"1.0", "0.5", L"0.250000"}, {"21", "0", L"0.500000"}, {"21", "", L"0.500000"},
        {"1", "3", L"-1.000000"},    {"-4", "1", L"0.625000"}, {"4", "-4", L"1.000000"},
        {"0", "0.5", L"0.07"},       {"", "0.5", L"0.07"},     {"inf", "1", L"0.07"},
    };
    for (Case const& c : cases)
    {
        CString const path = Write("void.prm", document(c.width, c.narrow));
        QUORPlanarSliceParameterConverter converter(path);
        EXPECT_EQ(converter.UpdateToCurrentParamVersion(), Converted) << c.width << " " << c.narrow;
        auto const flat = Flatten(Read(path));
        ExpectValues(flat, {{PSVoid + L"ToolpathParams-overlapRatio", c.ratio}, {PS + L"X-version", L"2"}},
                     "width '" + c.width + "', narrow '" + c.narrow + "'");
        // The narrow width goes in each case, also where the ratio was left alone.
        EXPECT_EQ(flat.count(PSVoid + L"minLongNarrowWidth"), 0u);
    }

    // A width that is not a number throws out of the update, and the file keeps its content.
    for (auto const& [width, narrow] : {std::pair<std::string, std::string>{"wide", "0.5"}, {"10", "abc"}})
    {
        std::string const text = document(width, narrow);
        CString const path = Write("void.prm", text);
        QUORPlanarSliceParameterConverter converter(path);
        // The exception comes before the file is written. A caller has to be ready for it, since
        // bad text in either width is not reported through the ConversionResult.
        EXPECT_THROW(converter.UpdateToCurrentParamVersion(), std::bad_cast) << width << " " << narrow;
        EXPECT_EQ(Read(path), text);
    }
}

// Legacy documents as the converters write them read into their sets without a refusal: the outline's
// number of layers is the legacy top Z height copied verbatim, so a height of 152.4 is a count of 152 (its
// leading digits), where the stricter count reader refused the whole converted document. The legacy retract
// rule and fill style are numbers, copied verbatim: departure, they are read as the values they number,
// where the word readers refused them (and failed the document) and the words alone would keep the defaults.
TEST_F(QUORConverter, ConvertedLegacyDocumentsReadWithoutARefusal)
{
    struct Case
    {
        char const* what;
        // Has to stand in the fixture word for word; the first match is replaced. The first case
        // replaces the text with itself, so the unchanged fixture takes the same path as the
        // others.
        char const* from; // the text in the legacy fixture
        char const* to;
        int layers;       // the outline's number of layers read from the converted document
    } const cases[] = {
        {"the fixture as it stands", "topZHeight=\"120\"", "topZHeight=\"120\"", 120},
        {"a top Z height of 152.4", "topZHeight=\"120\"", "topZHeight=\"152.4\"", 152},
        {"a top Z height written 1e3", "topZHeight=\"120\"", "topZHeight=\"1e3\"", 1000},
        {"top layers written 2.0", "topLayers=\"2\"", "topLayers=\"2.0\"", 120},
        {"a fill turning 270 degrees a layer", "deltaAngle=\"90\"", "deltaAngle=\"270\"", 120},
        {"a start and stop gap of 15 %", "startStopOverlapPercent=\"10\"", "startStopOverlapPercent=\"-15\"", 120},
        {"a plane of a second row at 45 degrees", "matrixEnt=\"1 0 0 0 1 0 0 0 1\"",
         "matrixEnt=\"1 0 0 0.707106781186547 0.707106781186547 0 0 0 1\"", 120},
        {"a fill overlap distance of 1e38", "maxSideOvlpDist=\"9\"", "maxSideOvlpDist=\"1e38\"", 120},
        {"a chord tolerance of 1e38", "arcTol=\"0.01\"", "arcTol=\"1e38\"", 120},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string legacy = LegacyPlanarSlice();
        std::size_t const at = legacy.find(c.from);
        ASSERT_NE(at, std::string::npos);
        legacy.replace(at, std::strlen(c.from), c.to);

        // Generic over the converter and the set, so the three kinds go through the same steps. An
        // ASSERT inside returns from the lambda only: after a failure the caller goes on, and its
        // checks may then see a set that was not imported.
        auto readBack = [&](auto& converter, auto& set, CString const& path)
        {
            ASSERT_FALSE(converter.ConvertToOrvexForMastercam2019().empty());
            ASSERT_EQ(converter.UpdateToCurrentParamVersion(), Converted);
            // Has to be in place before the import, which reports to it without being handed it.
            XmlImportRefusals refusals;
            xmltest::Imported(set, Read(path));
            EXPECT_EQ(winstub::WideToUtf8(refusals.Text()), "");
        };
        // Each converter rewrites its file in place, so each gets a fresh copy of the legacy text.
        CString const outlinePath = Write("outline.prm", legacy);
        QUOROutlineParameterConverter outline(outlinePath);
        QUOROutlineEngineParams outlineSet(true);
        readBack(outline, outlineSet, outlinePath);
        // 1e3 gives 1000, so the exponent counts; stopping at the first character that is not a
        // digit would give 1.
        EXPECT_EQ(outlineSet.NumberOfLayers(), c.layers);

        CString const surfacePath = Write("surface.prm", legacy);
        QUORSurfaceOutlineParameterConverter surface(surfacePath);
        QUORSurfaceOutlineEngineParams surfaceSet(true);
        readBack(surface, surfaceSet, surfacePath);
        EXPECT_EQ(surfaceSet.GetNumTopLayers(), 2);

        CString const planarPath = Write("planar.prm", legacy);
        QUORPlanarSliceParameterConverter planar(planarPath);
        QUORPlanarSliceEngineParams planarSet(true);
        readBack(planar, planarSet, planarPath);
        // The fixture holds retractRule 2, style 2 and boundaryFillOrder 1, and these are the
        // named values they have to come out as.
        EXPECT_EQ(planarSet.retractRule, RetractRule::perSection);
        EXPECT_EQ(planarSet.GetcFillParams().Style(), FillStyle::FeedZZ);
        EXPECT_EQ(planarSet.BoundaryFillOrder(), BoundaryFillOrderType::fillFirst);
    }
}
