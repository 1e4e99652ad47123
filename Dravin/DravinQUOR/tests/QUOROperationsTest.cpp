// The add-in's three operations: what they tell the host about themselves, how they bring stored parameters
// up to date, how they reconcile their settings, which engine inputs they gather and which misc values they
// leave for the post processor.
#include "Baskel/Engines/OutlineEngine.h"
#include "Baskel/Engines/ToolpathEngine.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Dravin/DravinQUOR/operations/QUOROperationSupport.h"
#include "Dravin/DravinQUOR/operations/QUOROutlineOperation.h"
#include "Dravin/DravinQUOR/operations/QUORPlanarSliceOperation.h"
#include "Dravin/DravinQUOR/operations/QUORSurfaceOutlineOperation.h"
#include "Dravin/DravinQUOR/tests/QUOROperationFixtures.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Planes.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/win/WideText.h"

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>

namespace
{
// The using-declarations make the two members public here, so the tests can bind an operation and
// write its misc values without going through a whole regeneration.
template <class Op>
class MiscExposed : public Op
{
public:
    using Op::HostBinding;
    using Op::SetMiscIntsAndReals;
};

// Four lines around a square of the side at the height; the first line's id (the others follow it).
int32_t DrawSquare(double side, double z)
{
    P3D const corners[] = {P3D{0, 0, z}, P3D{side, 0, z}, P3D{side, side, z}, P3D{0, side, z}};
    int32_t first = 0;
    for (int i = 0; i < 4; ++i)
    {
        // The modulo joins the fourth line back to corner 0, closing the square. Callers address
        // the lines as first to first + 3, so nothing else may be added to the host in between.
        int32_t const id = hostsdk::AddLine(corners[i], corners[(i + 1) % 4]);
        first = first == 0 ? id : first;
    }
    return first;
}

// Binary mode keeps line ends as they are, so a comparison shows whether a single byte of the file
// changed. A file that can't be opened reads as an empty string.
std::string ReadText(std::wstring const& path)
{
    std::ifstream in(winstub::ToPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(std::wstring const& path, std::string const& text)
{
    // The stream is a temporary: it is closed, and the text flushed, at the end of this statement,
    // before any conversion opens the file. Existing content is replaced.
    std::ofstream(winstub::ToPath(path), std::ios::binary) << text;
}

// A legacy planar-slice file as the older host's add-in wrote them: no version anywhere.
std::string const kLegacyPlanarSlice = R"(<?xml version="1.0" encoding="UTF-8"?>
<AMOpParams metric="true" ctWDist="2.5" clearanceHeight="30">
  <PlanarSliceOp sliceHeight="4.5" retractRule="2">
    <QLPlanarSliceOp>
      <BoundaryParams numBeads="3" doBoundary="true" leadInLength="4" leadOutLength="5">
        <RPBead width="20" minWidth="18" height="4.5"/>
      </BoundaryParams>
      <FillParams doFill="true" leadInLength="2" leadOutLength="3">
        <RPBead width="22" minWidth="21" height="5"/>
      </FillParams>
    </QLPlanarSliceOp>
  </PlanarSliceOp>
</AMOpParams>
)";

using QUOROperations = QUOROperationTest;
} // namespace

// The names must come from the add-in's own module and the entry points must be exactly these
// strings, since the host record carries them as text.
TEST_F(QUOROperations, EachOperationNamesItselfFromTheAddInsStringsAndOwnsItsEntries)
{
    struct Expected
    {
        std::wstring name, regen, geometry, parameter;
        int32_t strategy;
    };
    // Another module is current, as in any host call: the names still come from the add-in's module, which
    // is current only while the constructor fills them.
    HINSTANCE other = uistub::LoadResourceText("[strings]\n289 = Wrong\n292 = Wrong\n295 = Wrong\n", L"other.rsc");
    ASSERT_NE(other, nullptr);
    AfxSetResourceHandle(other);
    // Also verifies that constructing the operation put the caller's resource module back, since
    // the wrong-string module must still be current afterwards.
    auto const check = [&](MCAMOp::OperationInfo const& info, Expected const& e)
    {
        SCOPED_TRACE(winstub::WideToUtf8(e.regen));
        EXPECT_EQ(info.name, e.name);
        EXPECT_EQ(info.ownerName, L"DravinQUOR");
        EXPECT_EQ(info.regenEntry, e.regen);
        EXPECT_EQ(info.geometryEntry, e.geometry);
        EXPECT_EQ(info.parameterEntry, e.parameter);
        EXPECT_EQ(info.process, 3);
        EXPECT_EQ(info.strategy, e.strategy);
        EXPECT_TRUE(info.spareEntryA.empty() && info.spareEntryB.empty() && info.spareEntryC.empty());
        EXPECT_EQ(info.planeId, 1);
        EXPECT_EQ(AfxGetResourceHandle(), other);
    };
    // The operation is a temporary that lives until the end of the full statement, so the
    // reference to its info stays valid throughout the check.
    check(QUORPlanarSliceOperation().OperationInfo(),
          {L"Large-format planar slice", L"QUORPSliceRegen", L"QUORPSliceGeom", L"QUORPrmMgrPSlice", 1});
    check(QUOROutlineOperation().OperationInfo(),
          {L"Large-format outline", L"QUOROutlineRegen", L"QUOROutlineGeom", L"QUORPrmMgrOutline", 2});
    check(QUORSurfaceOutlineOperation().OperationInfo(),
          {L"Large-format surface outline", L"QUORSurfOutRegen", L"QUORSurfOutGeom", L"QUORPrmMgrSurfOut", 3});
    // The parameter object follows the host's unit.
    hostsdk::SetMetric(false);
    // A new object is built after each change of unit because the parameters take the unit over
    // when the operation is constructed.
    EXPECT_FALSE(QUOROutlineOperation().Params().Metric());
    hostsdk::SetMetric(true);
    EXPECT_TRUE(QUORSurfaceOutlineOperation().Params().Metric());
}

// Runs one planar slice conversion per row. The kind byte decides whether the older conversion is
// tried first; the version found in the file then decides what the update does.
TEST_F(QUOROperations, TheLegacyKindByteOfItsOwnTypeRunsTheOlderConversionBeforeTheUpdate)
{
    struct Case
    {
        char const* label;
        uint8_t kind;
        std::string content;
        ConversionResult result;
        bool rewritten;
    };
    // Unreadable for the older conversion, but of the current version: the update finds nothing to do.
    std::string const currentButBroken = R"(<QUORPlanarSliceEngineParams version="3")";
    // Neither conversion can read it and it shows no version: the update fails.
    std::string const broken = R"(<AMOpParams metric="true"><PlanarSliceOp sliceHeight="4")";
    // Rows two and five use the same text. With byte 5 the answer is converted although no byte of
    // the file changes; without it the answer is current. The byte alone thus turns "nothing to
    // do" into a conversion.
    std::vector<Case> const cases = {
        {"legacy file, byte 5", 5, kLegacyPlanarSlice, ConversionResult::converted, true},
        {"update finds nothing after the older conversion", 5, currentButBroken, ConversionResult::converted, false},
        {"the update fails after the older conversion", 5, broken, ConversionResult::failed, false},
        // Byte 6 is the outline's: the planar slice only updates, and a legacy file shows no version.
        {"byte 6 on a planar slice", 6, kLegacyPlanarSlice, ConversionResult::failed, false},
        {"no byte, current file", 0, currentButBroken, ConversionResult::current, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto record = std::make_unique<operation>();
        record->legacy_kind = c.kind;
        QUORPlanarSliceOperation op;
        MCAMOp binding(*record, op.Params());
        // The path comes from the binding, so the file can be written only once the binding
        // exists, and it must be there before the conversion starts.
        WriteText(binding.ParamFilePath(), c.content);
        EXPECT_EQ(op.ConvertParameters(binding), c.result);
        std::string const after = ReadText(binding.ParamFilePath());
        // Compares the bytes instead of trusting the result, because converted doesn't imply that
        // the file was rewritten.
        EXPECT_EQ(after != c.content, c.rewritten);
        // The fill's controllers split into fill and bridges: the layout the update brings.
        if (c.rewritten)
        {
            EXPECT_NE(after.find("QUORControllerParams_Fill"), std::string::npos) << after;
        }
    }
}

// Both kinds get the same versionless file, so only the byte can make a difference: 6 converts for
// the outline, 7 for the surface outline, and 5, the planar slice's, for neither.
TEST_F(QUOROperations, TheOutlineKindsConvertOnlyOnTheirOwnByte)
{
    for (uint8_t kind : {uint8_t{5}, uint8_t{6}, uint8_t{7}})
    {
        SCOPED_TRACE(int(kind));
        auto record = std::make_unique<operation>();
        record->legacy_kind = kind;
        QUOROutlineOperation outline;
        MCAMOp outlineBinding(*record, outline.Params());
        WriteText(outlineBinding.ParamFilePath(), kLegacyPlanarSlice);
        EXPECT_EQ(outline.ConvertParameters(outlineBinding),
                  kind == 6 ? ConversionResult::converted : ConversionResult::failed);

        QUORSurfaceOutlineOperation surface;
        MCAMOp surfaceBinding(*record, surface.Params());
        // Written again so that the second check doesn't depend on what the outline's conversion
        // left behind.
        WriteText(surfaceBinding.ParamFilePath(), kLegacyPlanarSlice);
        EXPECT_EQ(surface.ConvertParameters(surfaceBinding),
                  kind == 7 ? ConversionResult::converted : ConversionResult::failed);
    }
}

// Gives each source set its own numbers, runs the reconciliation, and follows every number to the
// set it should reach. Fill values go to the voids and the fill spiral, boundary values to the
// boundary spiral.
TEST_F(QUOROperations, APlanarSliceTakesTheVoidAndSpiralSettingsFromTheFillAndBoundary)
{
    QUORPlanarSliceOperation op;
    QUORPlanarSliceEngineParams& p = op.Params();
    // An absolute clearance of 40 has to come out as a relative one, with the 40 carried over as
    // the approach feed length.
    p.clearanceIsAbsolute = true;
    p.SetClearanceHeight(40.0);
    // The qualification is needed because the parameters hold two seam avoidance offsets from two
    // bases. The one set here is copied to the one in SeamAvoidableParams, which is read back
    // below.
    p.QUORSeamGuidableParams::SetSeamAvoidanceOffset(3.25);
    p.layerHeight = 0.0;

    QUORFillToolpathParams& fill = p.GetFillParams();
    // Width, minimum width and height all differ from those of the boundary bead below, so a copy
    // from the wrong source would show.
    fill.Bead() = BeadParams(BeadShape::rectangular, 17.0, 15.0, 3.0);
    fill.GetFillProcessParams().SetPrimeTime(0.75);
    fill.SetLeadInLength(2.5);
    fill.SetLeadOutLength(3.5);
    fill.doInitialLeadOut = true;
    fill.SetInitialLeadOutDistance(4.5);
    fill.doRamp = true;
    fill.SetZRampDistance(5.5);
    fill.SetHeight(1.25);
    fill.forceTangential = true;
    fill.adjustAngle = 30.0;
    QUORBoundaryToolpathParams& boundary = p.GetBoundaryParams();
    boundary.Bead() = BeadParams(BeadShape::obround, 19.0, 16.0, 3.5);
    boundary.GetProcessParams().SetPrimeTime(1.5);
    boundary.SetMakePassesSameDirection(true);
    boundary.SetDirection(ProfileDirection::CounterClockwise);
    boundary.SetLeadInLength(6.5);
    boundary.SetLeadOutLength(7.5);
    // Remembered before the reconciliation: the thin wall takes no bead from the fill or the
    // boundary, so its height must be unchanged afterwards.
    double const thinWallHeight = p.GetThinWallParams().Bead().height;

    op.CopySharedParameters();

    EXPECT_FALSE(p.clearanceIsAbsolute);
    EXPECT_EQ(p.ApproachFeedLength(), 40.0);
    EXPECT_EQ(p.SeamAvoidableParams::SeamAvoidanceOffset(), 3.25);
    QUORVoidToolpathParams const& voids = p.GetcVoidParams();
    // Viewed through the common base, the voids and the fill spiral can share one set of checks
    // for what both take from the fill.
    for (ToolpathParams const* set : {static_cast<ToolpathParams const*>(&voids),
                                      static_cast<ToolpathParams const*>(&p.GetcFillSpiralParams())})
    {
        EXPECT_EQ(set->Bead().shape, BeadShape::rectangular);
        EXPECT_EQ(set->Bead().width, 17.0);
        EXPECT_EQ(set->Bead().minWidth, 15.0);
        // Layer height 0 leaves every bead height as it was.
        EXPECT_EQ(set->Bead().height, 3.0);
        EXPECT_EQ(set->LeadInLength(), 2.5);
        EXPECT_EQ(set->LeadOutLength(), 3.5);
    }
    EXPECT_EQ(voids.GetcProcessParams().PrimeTime(), 0.75);
    EXPECT_EQ(p.GetcFillSpiralParams().GetcProcessParams().PrimeTime(), 0.75);
    // The lead-out, ramp, height and angle settings are checked on the voids only, unlike the
    // bead, leads and prime time above.
    EXPECT_TRUE(voids.doInitialLeadOut);
    EXPECT_EQ(voids.InitialLeadOutDistance(), 4.5);
    EXPECT_TRUE(voids.doRamp);
    EXPECT_EQ(voids.GetZRampDistance(), 5.5);
    EXPECT_EQ(voids.Height(), 1.25);
    EXPECT_TRUE(voids.forceTangential);
    EXPECT_EQ(voids.adjustAngle, 30.0);

    // The same kind of copy from the other source: pass direction and profile direction come along
    // with the bead, process values and leads of the boundary.
    QUORSpiralToolpathParams const& boundarySpiral = p.GetcBoundarySpiralParams();
    EXPECT_EQ(boundarySpiral.Bead().width, 19.0);
    EXPECT_EQ(boundarySpiral.Bead().height, 3.5);
    EXPECT_EQ(boundarySpiral.GetcProcessParams().PrimeTime(), 1.5);
    EXPECT_TRUE(boundarySpiral.makePassesSameDirection);
    EXPECT_EQ(boundarySpiral.Direction(), ProfileDirection::CounterClockwise);
    EXPECT_EQ(boundarySpiral.LeadInLength(), 6.5);
    EXPECT_EQ(boundarySpiral.LeadOutLength(), 7.5);
    EXPECT_EQ(p.GetcThinWallParams().Bead().height, thinWallHeight);
    EXPECT_EQ(boundary.Bead().height, 3.5);

    // A layer height sets the bead height of all six sets.
    p.SetLayerHeight(2.5);
    // A second pass over the same object: heights that differed before (3 for the fill, 3.5 for
    // the boundary) all become 2.5, so a layer height wins over the copied bead heights.
    op.CopySharedParameters();
    for (ToolpathParams const* set :
         {static_cast<ToolpathParams const*>(&p.GetcBoundaryParams()),
          static_cast<ToolpathParams const*>(&p.GetcBoundarySpiralParams()),
          static_cast<ToolpathParams const*>(&p.GetcFillParams()),
          static_cast<ToolpathParams const*>(&p.GetcFillSpiralParams()),
          static_cast<ToolpathParams const*>(&p.GetcThinWallParams()), static_cast<ToolpathParams const*>(&voids)})
        EXPECT_EQ(set->Bead().height, 2.5);
}

TEST_F(QUOROperations, TheOutlineKindsReconcileClearanceSeamsAndTheOutlineBead)
{
    // A generic lambda, because the two operations have unrelated parameter types that share only
    // the member names used here.
    auto const check = [](auto& op)
    {
        auto& p = op.Params();
        p.clearanceIsAbsolute = true;
        p.SetClearanceHeight(35.0);
        p.QUORSeamGuidableParams::SetSeamAvoidanceOffset(1.75);
        p.GetOutlineParams().Bead().height = 4.0;
        // With layer height 0 the outline bead keeps its 4.0. The second call, with 2.5, replaces
        // it.
        p.layerHeight = 0.0;
        op.CopySharedParameters();
        EXPECT_FALSE(p.clearanceIsAbsolute);
        EXPECT_EQ(p.ApproachFeedLength(), 35.0);
        EXPECT_EQ(p.SeamAvoidableParams::SeamAvoidanceOffset(), 1.75);
        EXPECT_EQ(p.GetOutlineParams().Bead().height, 4.0);
        p.SetLayerHeight(2.5);
        op.CopySharedParameters();
        EXPECT_EQ(p.GetOutlineParams().Bead().height, 2.5);
    };
    QUOROutlineOperation outline;
    check(outline);
    QUORSurfaceOutlineOperation surface;
    check(surface);
}

TEST_F(QUOROperations, SideBuildPlanesAreMatchedExactly)
{
    // volatile forces the cosine and sine to be computed at run time by the math library. Values
    // folded by the compiler could differ in the last bit, and the match under test is exact.
    volatile double quarter = std::numbers::pi / 4.0;
    double const c = std::cos(quarter);
    double const s = std::sin(quarter);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        char const* label;
        VectorEnt::Matrix3 plane;
        bool side;
    };
    std::vector<Case> const cases = {
        {"first side plane", {0, -1, 0, 0, 0, 1, -1, 0, 0}, true},
        {"tilted side plane", {0, -1, 0, c, 0, s, -c, 0, s}, true},
        {"tilted, cosine in both places", {0, -1, 0, c, 0, c, -c, 0, c}, c == s},
        {"top plane", VectorEnt::Matrix3::Identity(), false},
        {"first side plane, one bit off", {0, -1, 0, 0, 0, std::nextafter(1.0, 2.0), -1, 0, 0}, false},
        {"a NaN", {0, -1, 0, 0, 0, 1, -1, 0, nan}, false},
    };
    for (Case const& k : cases)
        EXPECT_EQ(IsFixedSideBuildPlane(k.plane), k.side) << k.label;
}

TEST_F(QUOROperations, MiscValuesGiveTheStartOnASidePlaneAndTheLayerHeightOtherwise)
{
    // The same rows as the first side plane of the matching test, entered as a host plane so that
    // an operation can refer to it by id.
    PlaneID const side = hostsdk::AddPlane(Matrix33{{P3D{0, -1, 0}, P3D{0, 0, 1}, P3D{-1, 0, 0}}});
    ASSERT_NE(side, 0);
    for (int32_t planeId : {1, static_cast<int32_t>(side)})
    {
        SCOPED_TRACE(planeId);
        MiscExposed<QUOROutlineOperation> op;
        op.Params().SetLayerHeight(2.5);
        op.Params().SetInitialZHeight(42.0);
        // The plane is set on the operation's info and, below, on the binding as well, so the
        // created record and the operation agree on it before the save.
        op.OperationInfo().planeId = planeId;
        MCAMOp binding(op.OperationInfo(), op.Params());
        ASSERT_NE(binding.OperationId(), 0);
        binding.SetPlaneId(planeId);
        binding.SaveOperation(false);
        int32_t const id = static_cast<int32_t>(binding.OperationId());
        // The operation is made the host's current one before the misc values are written, as
        // RegenAsHost also does before a regeneration.
        cur_op = *OpList().OpByID(id);
        // The arguments are the start point, the first layer's number and the layer count. The two
        // integers must come back as misc integers 4 and 5.
        op.SetMiscIntsAndReals(VectorEnt(7.5, 1.0, 2.0), 4, 10);

        // Bound afresh to the record in the host's list, so the values read are those that were
        // stored and not ones left in the binding above.
        MCAMOp stored(*OpList().OpByID(id), op.Params());
        EXPECT_EQ(stored.MiscInt(6), 3);
        // On plane 1 this is the layer height, 2.5. On the side plane it is 7.5, the first
        // coordinate of the start point. Misc real 5 is the initial Z height on both.
        EXPECT_EQ(stored.MiscReal(4), planeId == 1 ? 2.5 : 7.5);
        EXPECT_EQ(stored.MiscReal(5), 42.0);
        EXPECT_EQ(stored.MiscInt(4), 4);
        EXPECT_EQ(stored.MiscInt(5), 10);
    }
}

TEST_F(QUOROperations, AnOutlineStacksFromItsFirstChainAndNeverStretchesThroughTopLayers)
{
    // Without outline chains: no profiles and a height range of 0 to 0. With a square at z 5: one profile,
    // layers from 5 up by the layer count. Top layers asked for are never passed on.
    for (bool chained : {false, true})
    {
        SCOPED_TRACE(chained);
        // Drops what the previous pass left in the host. The tool that the fixture's SetUp had
        // added is then added again, since the operation is created over a fresh host.
        hostsdk::ResetHost();
        hostsdk::AddTool(1, L"Nozzle", 21.0, L"QUOR");
        int32_t const first = chained ? DrawSquare(10.0, 5.0) : 0;
        QUORAcceptedOperation<QUOROutlineOperation> creator;
        if (chained)
            hostsdk::Chain({{first, first + 1, first + 2, first + 3}});
        else
            hostsdk::Chain({});
        // Stores an operation and makes it current, so that the second object below has something
        // to bind to.
        creator.Create();
        ASSERT_NE(creator.Binding(), nullptr);
        cur_op = *OpList().OpByID(static_cast<int32_t>(creator.Binding()->OperationId()));

        MiscExposed<QUOROutlineOperation> op;
        QUOROutlineEngineParams& p = op.Params();
        // Without a binding nothing is built.
        op.GetToolpathEngine();
        EXPECT_EQ(op.Engine(), nullptr);
        // Binding loads the stored settings: the case's own come after.
        op.HostBinding();
        // Had these been set before the binding, the stored settings would have overwritten them.
        p.SetLayerHeight(2.5);
        p.SetNumberOfLayers(4);
        p.SetNumTopLayers(3);
        p.SetNumUncompressedRaftLayers(2);
        p.SetClearanceHeight(33.0);
        // Builds the engine, and the settings for the suppression volumes with it. It reconciles
        // first, which is why the clearance of 33 appears as approach feed length without a call
        // to CopySharedParameters here.
        op.GetToolpathEngine();
        auto const* engine = dynamic_cast<OutlineEngine const*>(op.Engine().get());
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->GetChains().size(), chained ? 1u : 0u);
        SuppressionSettings const& volumes = op.Suppression();
        // Three top layers were asked for above, and still 0 must arrive.
        EXPECT_EQ(volumes.topLayers, 0);
        EXPECT_EQ(volumes.raftLayers, 2);
        EXPECT_EQ(volumes.layerHeight, 2.5);
        EXPECT_EQ(volumes.firstZ, chained ? 5.0 : 0.0);
        // The square lies at 5 and four layers of 2.5 add 10, hence 15. The two raft layers don't
        // shift the range.
        EXPECT_EQ(volumes.lastZ, chained ? 15.0 : 0.0);
        EXPECT_EQ(p.ApproachFeedLength(), 33.0);
        // The engine is built once per operation object.
        std::shared_ptr<ToolpathEngine> const built = op.Engine();
        op.GetToolpathEngine();
        EXPECT_EQ(op.Engine(), built);
    }
}

// Takes the whole path: create over a selected mesh, store, regenerate with a second object as the
// host would, then read the misc values back from the host record.
TEST_F(QUOROperations, APlanarSliceOfACubeRegeneratesLayerByLayerAndLeavesItsMiscValues)
{
    int32_t const cube = hostsdk::AddMesh(CubeTriangles(25.0));
    // Beads narrow enough for passes on a part this small, layers of 2.5.
    int32_t const id = CreateWith<QUORPlanarSliceOperation>({cube}, [](QUORPlanarSliceEngineParams& p)
                                                            {
                                                                p.SetLayerHeight(2.5);
                                                                p.GetBoundaryParams().Bead().width = 5.0;
                                                                p.GetBoundaryParams().Bead().minWidth = 4.0;
                                                                p.GetFillParams().Bead().width = 5.0;
                                                                p.GetFillParams().Bead().minWidth = 4.0;
                                                            });
    ASSERT_NE(id, 0);
    EXPECT_EQ(ToWide(OpList().OpByID(id)->regenEntry), L"QUORPSliceRegen");

    // A new object with default parameters, so the layer height of 2.5 found later can only have
    // come from the stored settings.
    QUORPlanarSliceOperation op;
    // The stored parameters are what the regeneration reads; the object's own are replaced.
    RegenAsHost(id, op);
    ASSERT_NE(op.Engine(), nullptr);
    // The layers went once their NCI was written.
    EXPECT_TRUE(op.Engine()->GetTpLayers().empty());
    // This summary outlives the engine's own layers, which are empty by now, and supplies the
    // heights, section counts and numbers checked below.
    auto const& layers = op.RegeneratedLayers();
    QUORPlanarSliceEngineParams const& p = op.Params();
    double const height = p.LayerHeight();
    ASSERT_EQ(height, 2.5);
    // A cube of 25 in layers of 2.5 makes about 10; one more or less is allowed for how the ends
    // fall. Being an ASSERT, it also guards the call to front() further down.
    ASSERT_GE(layers.size(), 9u);
    ASSERT_LE(layers.size(), 11u);
    // Checks the distance between neighbours instead of absolute heights, so the result doesn't
    // depend on where the first layer lies.
    for (std::size_t i = 1; i < layers.size(); ++i)
        EXPECT_NEAR(layers[i].zHeight - layers[i - 1].zHeight, height, 1e-6) << i;
    for (auto const& layer : layers)
        EXPECT_GT(layer.sections, 0u) << layer.zHeight;
    EXPECT_TRUE(hostsdk::HostCalls(L"post_warning").empty());

    MCAMOp stored(*OpList().OpByID(id), op.Params());
    EXPECT_EQ(stored.MiscInt(6), 3);
    // The first layer's number and the count are written by the regeneration itself here, where
    // the earlier misc test passed them in by hand.
    EXPECT_EQ(stored.MiscInt(4), layers.front().number);
    EXPECT_EQ(stored.MiscInt(5), static_cast<int32_t>(layers.size()));
    EXPECT_EQ(stored.MiscReal(4), height);
    EXPECT_EQ(stored.MiscReal(5), p.InitialZHeight());
    // The regeneration's reconciliation ran on the stored settings.
    EXPECT_FALSE(p.clearanceIsAbsolute);
    EXPECT_EQ(p.GetcVoidParams().Bead().width, p.GetcFillParams().Bead().width);
}

// Unlike the planar slice, both kinds still hold their layers in the engine after regenerating, so
// the layers are read from there.
TEST_F(QUOROperations, ASurfaceOutlineOfACubeAndAnOutlineOfASquareRegenerate)
{
    int32_t const cube = hostsdk::AddMesh(CubeTriangles(25.0));
    int32_t const surfaceId = CreateWith<QUORSurfaceOutlineOperation>({cube});
    ASSERT_NE(surfaceId, 0);
    QUORSurfaceOutlineOperation surface;
    RegenAsHost(surfaceId, surface);
    ASSERT_NE(surface.Engine(), nullptr);
    EXPECT_FALSE(surface.Engine()->GetTpLayers().empty());
    EXPECT_GT(surface.Suppression().lastZ, surface.Suppression().firstZ);

    int32_t const first = DrawSquare(20.0, 0.0);
    // The outline works from a chain and not from selected entities, so it is created directly:
    // CreateWith would make a selection instead.
    hostsdk::Chain({{first, first + 1, first + 2, first + 3}});
    QUORAcceptedOperation<QUOROutlineOperation> creator;
    creator.Create();
    ASSERT_NE(creator.Binding(), nullptr);
    int32_t const outlineId = static_cast<int32_t>(creator.Binding()->OperationId());
    QUOROutlineOperation outline;
    RegenAsHost(outlineId, outline);
    ASSERT_NE(outline.Engine(), nullptr);
    auto const& layers = outline.Engine()->GetTpLayers();
    // A lower bound, because the engine may hold more layers than the number set. The stored count
    // is then compared exactly with what the engine has.
    EXPECT_GE(static_cast<int>(layers.size()), outline.Params().NumberOfLayers());
    MCAMOp stored(*OpList().OpByID(outlineId), outline.Params());
    EXPECT_EQ(stored.MiscInt(6), 3);
    EXPECT_EQ(stored.MiscInt(5), static_cast<int32_t>(layers.size()));
}

// Creates each kind twice through its real sheet, once accepted and once cancelled. It checks
// caption, the absent Apply button and whether an operation remains in the host.
TEST_F(QUOROperations, TheSheetHasNoApplyAndOnlyOKStoresTheReconciledSettings)
{
    // Each kind over its own geometry: the cube for the sliced kinds, a square chain for the outline.
    int32_t const cube = hostsdk::AddMesh(CubeTriangles(25.0));
    int32_t const square = DrawSquare(20.0, 0.0);
    struct Kind
    {
        char const* label;
        std::wstring caption;
        std::function<int32_t()> create;
    };
    // Captured by reference in prepare, so it must be set before create is called: it decides
    // whether the host gets a queued "no" for the question that follows a cancelled sheet.
    bool ok = true;
    // The host script answers in order: the geometry, then (after a cancelled sheet) not keeping it.
    auto const prepare = [&](bool outline)
    {
        if (outline)
            hostsdk::Chain({{square, square + 1, square + 2, square + 3}});
        else
            hostsdk::Select({cube});
        if (!ok)
            hostsdk::Answer(false);
    };
    auto const created = [](MCAMOp* binding) { return binding ? static_cast<int32_t>(binding->OperationId()) : 0; };
    std::vector<Kind> const kinds = {
        {"planar slice", L"Large-format planar slice parameters",
         [&]
         {
             prepare(false);
             QUORPlanarSliceOperation op;
             // Starts from the state that reconciliation removes, so the stored record shows
             // whether it took place.
             op.Params().clearanceIsAbsolute = true;
             op.Create();
             return created(op.Binding());
         }},
        {"outline", L"Large-format outline parameters",
         [&]
         {
             prepare(true);
             QUOROutlineOperation op;
             op.Create();
             return created(op.Binding());
         }},
        {"surface outline", L"Large-format surface outline parameters",
         [&]
         {
             prepare(false);
             QUORSurfaceOutlineOperation op;
             op.Create();
             return created(op.Binding());
         }},
    };
    for (Kind const& kind : kinds)
        for (bool accept : {true, false})
        {
            ok = accept;
            SCOPED_TRACE(std::string(kind.label) + (accept ? ", OK" : ", Cancel"));
            // A new script for every pass, so no leftover action reaches the next sheet.
            uistub::ScriptedUser user;
            std::wstring caption;
            // Starts as true, the failing value, so the check on Apply can't pass if the lambda
            // never runs.
            bool apply = true;
            user.Do(
                [&](HWND sheet)
                {
                    caption = uistub::InspectWindow(sheet).text;
                    apply = ::GetDlgItem(sheet, static_cast<int>(ID_APPLY_NOW)) != nullptr;
                });
            user.Press(ok ? IDOK : IDCANCEL);
            int const live = OpList().GetSize();
            // The sheet opens inside this call and consumes the queued actions; the captures are
            // valid only after it returns.
            int32_t const id = kind.create();
            EXPECT_FALSE(user.RanDry());
            EXPECT_EQ(caption, kind.caption);
            EXPECT_FALSE(apply);
            // The host's own answers are a separate queue from the sheet's user. Both must have
            // been enough for the questions asked.
            EXPECT_FALSE(hostsdk::RanDry());
            if (!ok)
            {
                // Not kept.
                EXPECT_TRUE(id == 0 || OpList().OpByID(id) == nullptr);
                continue;
            }
            ASSERT_NE(id, 0);
            ASSERT_NE(OpList().OpByID(id), nullptr);
            EXPECT_GT(OpList().GetSize(), live);
            if (kind.caption != L"Large-format planar slice parameters")
                continue;
            // What was stored is the reconciled set: the clearance is relative again.
            QUORPlanarSliceEngineParams stored(true);
            // Set to true so that the false expected below can only come from the stored settings,
            // which the binding loads into this object.
            stored.clearanceIsAbsolute = true;
            MCAMOp binding(*OpList().OpByID(id), stored);
            EXPECT_FALSE(stored.clearanceIsAbsolute);
        }
}

// A version-1 outline file whose update cannot be written (the process may write no file beyond 200
// bytes): a failure, also after the older conversion, never a conversion.
TEST_F(QUOROperations, AnUpdateThatCannotBeWrittenIsAFailureWithOrWithoutTheLegacyByte)
{
    // Well over 200 bytes long, so a rewrite of similar length exceeds the limit set below, and
    // one cut off part way would differ from this text.
    std::string const outlineV1 = R"(<QUOROutlineEngineParams><OutlineEngineParams><ToolpathEngineParams version="1" )"
                                  R"(layerHeight="2.5" chordTol="0.01"/></OutlineEngineParams>)"
                                  R"(<QUOROutlineToolpathParams><OutlineToolpathParams><ToolpathParams>)"
                                  R"(<BeadParams width="20" minWidth="18" height="4.5"/></ToolpathParams>)"
                                  R"(</OutlineToolpathParams></QUOROutlineToolpathParams></QUOROutlineEngineParams>)";
    // Byte 0 goes straight to the update, byte 6 runs the outline's older conversion first. Both
    // must report the failed write.
    for (uint8_t kind : {uint8_t{0}, uint8_t{6}})
    {
        SCOPED_TRACE(int(kind));
        auto record = std::make_unique<operation>();
        record->legacy_kind = kind;
        QUOROutlineOperation op;
        MCAMOp binding(*record, op.Params());
        // Written before the limit is lowered, as this write would otherwise fail as well.
        WriteText(binding.ParamFilePath(), outlineV1);

        struct rlimit saved
        {
        };
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default this signal ends the process when a write passes the limit. Ignored, the
        // write returns an error instead, which the conversion can report.
        auto* const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // A copy, so the hard limit stays as it was. Lowering that too would keep an ordinary
        // process from raising the soft limit again.
        struct rlimit small = saved;
        small.rlim_cur = 200;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The only step between lowering and restoring the limit: it applies to the whole process,
        // so the expectations wait until it is lifted.
        ConversionResult const result = op.ConvertParameters(binding);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // The handler comes back after the limit has been lifted; in the other order a large write
        // in between could end the process.
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_EQ(result, ConversionResult::failed);
        // The failed update must leave the old file complete, so that the settings in it are not
        // lost.
        EXPECT_EQ(ReadText(binding.ParamFilePath()), outlineV1);
    }
}
