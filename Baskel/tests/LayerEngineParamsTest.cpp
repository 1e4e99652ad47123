/*
 * Checks the setters, copies and XML form of the raft, outline and exact-overlap layer settings.
 * The engine sets reach their pass settings through virtual getters, so small derived classes
 * supply those settings and expose them to the tests. Export writes a set's own attributes first
 * and its base parts after them in a fixed order, while import looks the parts up by name. Setters
 * may refuse values that an import stores unchecked, and the tests keep these two paths apart.
 */
#include "Baskel/Params/ExactOverlapEngineParams.h"
#include "Baskel/Params/OutlineEngineParams.h"
#include "Baskel/Params/RaftableParams.h"
#include "Baskel/Strategies/ExactOverlapToolpathParams.h"
#include "Baskel/Strategies/HatchRaftToolpathParams.h"
#include "Baskel/Strategies/OffsetRaftToolpathParams.h"
#include "Baskel/Strategies/OutlineToolpathParams.h"

#include "Baskel/tests/StrategyTestSupport.h"
#include "Baskel/tests/XmlTestSupport.h"

using strategytest::TestController;
using xmltest::Exported;
using xmltest::Imported;

namespace
{
// Concrete pass settings; derived sets own them, as the large-format sets do.
class TestOutlinePasses : public OutlineToolpathParams
{
public:
    // The shared bridge settings are built by the most-derived set.
    TestOutlinePasses(bool metric, ControllerParams const& controller)
        : BridgeableParams(metric), OutlineToolpathParams(metric, controller)
    {
    }
    // Pass and bridge settings share one object here, so a value changed through one getter is
    // seen through the other.
    ControllerParams const& GetcPassProcessParams() const override { return m_pass; }
    ControllerParams& GetPassProcessParams() override { return m_pass; }
    ControllerParams const& GetcBridgeProcessParams() const override { return m_pass; }
    ControllerParams& GetBridgeProcessParams() override { return m_pass; }

private:
    strategytest::TestController m_pass;
};

// Needs the pass getters alone, without the bridge pair of the outline class, and takes over the
// constructors of its base.
class TestExactOverlapPasses : public ExactOverlapToolpathParams
{
public:
    using ExactOverlapToolpathParams::ExactOverlapToolpathParams;
    ControllerParams const& GetcPassProcessParams() const override { return m_pass; }
    ControllerParams& GetPassProcessParams() override { return m_pass; }

private:
    strategytest::TestController m_pass;
};

// Owns the pass settings that GetOutlineParams hands out. The engine base is constructed before
// passes, so these getters can be used only once construction is over. The using line makes
// PossibleBeadDimensions callable from the tests.
class TestOutlineEngineParams : public OutlineEngineParams
{
public:
    explicit TestOutlineEngineParams(ControllerParams const& controller)
        : OutlineEngineParams(true), passes(true, controller)
    {
    }
    OutlineToolpathParams& GetOutlineParams() override { return passes; }
    OutlineToolpathParams const& GetcOutlineParams() const override { return passes; }
    using OutlineEngineParams::PossibleBeadDimensions;

    TestOutlinePasses passes;
};

// Same arrangement as the outline set; passes is public so that a test can set bead sizes
// directly.
class TestExactOverlapEngineParams : public ExactOverlapEngineParams
{
public:
    explicit TestExactOverlapEngineParams(ControllerParams const& controller)
        : ExactOverlapEngineParams(true), passes(true, controller)
    {
    }
    ExactOverlapToolpathParams& GetExactOverlapParams() override { return passes; }
    ExactOverlapToolpathParams const& GetcExactOverlapParams() const override { return passes; }
    using ExactOverlapEngineParams::PossibleBeadDimensions;

    TestExactOverlapPasses passes;
};

// The position of the text in the document, failing the test when it is missing.
std::size_t TextAt(std::string const& document, std::string const& text)
{
    // EXPECT is used because ASSERT needs a function returning void. A missing text is reported
    // here, and npos, the largest value of its type, goes back to the caller.
    auto const at = document.find(text);
    EXPECT_NE(at, std::string::npos) << text << " in " << document;
    return at;
}
} // namespace

TEST(RaftableParams, CountsAndOffsets)
{
    TestController controller;
    HatchRaftToolpathParams hatch(true, controller);
    OffsetRaftToolpathParams offset(true, controller);
    // The set refers to the caller's two raft settings and does not copy them, as the address
    // checks show, so they have to outlive it.
    RaftableParams rafts(true, offset, hatch);
    EXPECT_EQ(rafts.GetNumberOfLayers(), 0);
    EXPECT_EQ(rafts.GetRaftOffset(), 0.0);
    EXPECT_EQ(&rafts.GetcHatchRaftParams(), &hatch);
    EXPECT_EQ(&rafts.GetOffsetRaftParams(), &offset);

    EXPECT_TRUE(rafts.SetNumberOfLayers(4));
    // A refused count returns false and leaves the 4 in place, while zero is accepted below.
    EXPECT_FALSE(rafts.SetNumberOfLayers(-1));
    EXPECT_EQ(rafts.GetNumberOfLayers(), 4);
    EXPECT_TRUE(rafts.SetNumberOfLayers(0));
    EXPECT_EQ(rafts.GetNumberOfLayers(), 0);

    // The offset counts hatch-raft beads, read when it is set; negative counts are taken as well.
    hatch.Bead().width = 1.2;
    EXPECT_TRUE(rafts.SetRaftOffset(3));
    EXPECT_DOUBLE_EQ(rafts.GetRaftOffset(), 3.6);
    EXPECT_TRUE(rafts.SetRaftOffset(-1));
    EXPECT_DOUBLE_EQ(rafts.GetRaftOffset(), -1.2);

    // The copy refers to the same two raft settings as the original and takes over the distance
    // already computed.
    RaftableParams copy(rafts);
    EXPECT_EQ(&copy.GetcHatchRaftParams(), &hatch);
    EXPECT_EQ(&copy.GetcOffsetRaftParams(), &offset);
    EXPECT_DOUBLE_EQ(copy.GetRaftOffset(), -1.2);
}

TEST(RaftableParams, WritesOnlyItsTwoNumbersAndReadsThemUnchecked)
{
    TestController controller;
    HatchRaftToolpathParams hatch(true, controller);
    OffsetRaftToolpathParams offset(true, controller);
    RaftableParams rafts(true, offset, hatch);
    rafts.SetNumberOfLayers(3);
    // The width has to be set before the offset, since the setter multiplies at once: 2 beads of
    // 2.0 are saved as a distance of 4, not as a count.
    hatch.Bead().width = 2.0;
    rafts.SetRaftOffset(2);
    EXPECT_EQ(Exported(rafts, L"_1"), "<RaftableParams_1 numberOfLayers=\"3\" raftOffsetDist=\"4\"/>");

    RaftableParams read(true, offset, hatch);
    Imported(read, "<RaftableParams numberOfLayers=\"-2\" raftOffsetDist=\"1.5\"/>");
    EXPECT_EQ(read.GetNumberOfLayers(), -2);
    EXPECT_EQ(read.GetRaftOffset(), 1.5);
    // An element with another name is ignored, so the count does not become 7.
    Imported(read, "<Other numberOfLayers=\"7\"/>");
    EXPECT_EQ(read.GetNumberOfLayers(), -2);
}

TEST(OutlineEngineParams, ExportsOwnAttributesThenBasePartsInOrder)
{
    TestController controller;
    TestOutlineEngineParams params(controller);
    EXPECT_EQ(params.GetStrategy(), ToolpathOperation::outline);
    EXPECT_EQ(params.GetProcess(), OperationType::none);
    std::string const document = Exported(params);
    // Searching with rfind from position 0 can match only at the very start, so this checks how
    // the document begins.
    EXPECT_EQ(document.rfind("<OutlineEngineParams reverseAlternatingLayerDir=\"false\" "
                             "reverseOrderEachLayer=\"false\" reverseChainOrderDirectionEachLayer=\"false\" "
                             "numberOfLayers=\"1\"><ToolpathEngineParams ",
                             0),
              0u)
        << document;
    EXPECT_LT(TextAt(document, "</ToolpathEngineParams>"), TextAt(document, "<SeamAvoidableParams "));
    // The seam part closes right before the outer end tag, which makes it the last one written.
    EXPECT_NE(document.find("<SeamAvoidableParams seamAvoidanceOffset=\"0\"/></OutlineEngineParams>"),
              std::string::npos);
}

TEST(OutlineEngineParams, LayerCountSetterIgnoresNegativesImportDoesNot)
{
    TestController controller;
    TestOutlineEngineParams params(controller);
    // The negative count is dropped and the default of 1 stays; the import further down stores -1
    // as it is.
    params.SetNumberOfLayers(-1);
    EXPECT_EQ(params.NumberOfLayers(), 1);
    params.SetNumberOfLayers(0);
    EXPECT_EQ(params.NumberOfLayers(), 0);

    // The two parts come in the reverse of their exported order. Attributes left out keep their
    // values, as reverseAlternatingLayerDir shows.
    Imported(params, "<OutlineEngineParams numberOfLayers=\"-1\" reverseOrderEachLayer=\"true\">"
                     "<SeamAvoidableParams seamAvoidanceOffset=\"-2\"/>"
                     "<ToolpathEngineParams layerHeight=\"0.75\"/></OutlineEngineParams>");
    EXPECT_EQ(params.NumberOfLayers(), -1);
    EXPECT_TRUE(params.reverseOrderEachLayer);
    EXPECT_FALSE(params.reverseAlternatingLayerDir);
    EXPECT_EQ(params.SeamAvoidanceOffset(), -2.0);
    EXPECT_EQ(params.LayerHeight(), 0.75);
}

TEST(OutlineEngineParams, RoundTripAndCopies)
{
    TestController controller;
    TestOutlineEngineParams params(controller);
    params.reverseAlternatingLayerDir = true;
    params.reverseChainOrderDirectionEachLayer = true;
    params.SetNumberOfLayers(6);
    params.SetSeamAvoidanceOffset(1.5);
    params.SetLayerHeight(0.3);
    // Turns the flag from false to true. The document does not carry it, so comparing exports
    // cannot show it and it is checked separately.
    params.ToggleReverseBoundaryOrder();

    TestOutlineEngineParams read(controller);
    Imported(read, Exported(params));
    EXPECT_EQ(Exported(read), Exported(params));
    EXPECT_FALSE(read.reverseBoundaryOrder); // not saved

    TestOutlineEngineParams copy(controller);
    // The cast assigns the engine part alone and leaves the pass settings of copy as they were.
    // Unlike the document, the assignment does carry the boundary-order flag.
    static_cast<OutlineEngineParams&>(copy) = params;
    EXPECT_TRUE(copy.reverseBoundaryOrder);
    EXPECT_EQ(copy.NumberOfLayers(), 6);
    EXPECT_EQ(copy.SeamAvoidanceOffset(), 1.5);
    EXPECT_EQ(copy.LayerHeight(), 0.3);
}

TEST(ExactOverlapEngineParams, DriveGeometryWordsAreExact)
{
    TestController controller;
    TestExactOverlapEngineParams params(controller);
    EXPECT_EQ(params.GetStrategy(), ToolpathOperation::exactOverlap);
    EXPECT_TRUE(params.slicingSolids);
    std::string const document = Exported(params);
    EXPECT_EQ(document.rfind("<ExactOverlapEngineParams driveGeometryType=\"chain\" outerOffset=\"0\" "
                             "innerOffset=\"0\" reverseAlternatingLayerDir=\"false\" "
                             "reverseOrderEachLayer=\"false\" offsetBeadsAlternatingLayer=\"false\">",
                             0),
              0u)
        << document;
    // Comparing positions fixes the order of the parts without tying the test to their attributes.
    std::size_t const engine = TextAt(document, "<ToolpathEngineParams ");
    std::size_t const slicer = TextAt(document, "<SlicerParams ");
    std::size_t const top = TextAt(document, "<TopLayerableParams ");
    std::size_t const seam = TextAt(document, "<SeamAvoidableParams ");
    EXPECT_LT(engine, slicer);
    EXPECT_LT(slicer, top);
    EXPECT_LT(top, seam);

    params.driveGeometryType = DriveGeoType::surface;
    EXPECT_NE(Exported(params).find("driveGeometryType=\"surface\""), std::string::npos);
    // A value outside the two known ones is written as chain, so the document still holds a word
    // that the import accepts.
    params.driveGeometryType = static_cast<DriveGeoType>(7);
    EXPECT_NE(Exported(params).find("driveGeometryType=\"chain\""), std::string::npos);

    struct Case
    {
        char const* text;
        DriveGeoType before;
        DriveGeoType after;
    };
    // Words are matched whole and by case: neither Surface nor surfaces changes the value. The two
    // accepted words start from the opposite value, so that the change is visible.
    for (Case c : {Case{"surface", DriveGeoType::chain, DriveGeoType::surface},
                   Case{"chain", DriveGeoType::surface, DriveGeoType::chain},
                   Case{"Surface", DriveGeoType::chain, DriveGeoType::chain},
                   Case{"surfaces", DriveGeoType::chain, DriveGeoType::chain},
                   Case{"", DriveGeoType::surface, DriveGeoType::surface}})
    {
        params.driveGeometryType = c.before;
        Imported(params, std::string("<ExactOverlapEngineParams driveGeometryType=\"") + c.text + "\"/>");
        EXPECT_EQ(params.driveGeometryType, c.after) << c.text;
    }
}

TEST(ExactOverlapEngineParams, BasePartsAreFoundByNameInAnyOrder)
{
    TestController controller;
    TestExactOverlapEngineParams params(controller);
    // There is no SlicerParams part, and the others stand in a different order from the exported
    // one.
    Imported(params, "<ExactOverlapEngineParams outerOffset=\"1.5\" innerOffset=\"-0.5\" "
                     "offsetBeadsAlternatingLayer=\"true\">"
                     "<SeamAvoidableParams seamAvoidanceOffset=\"3\"/>"
                     "<ToolpathEngineParams layerHeight=\"0.25\"/>"
                     "<TopLayerableParams numTopLayers=\"2\" stockOnTopOption=\"expandLayers\"/>"
                     "</ExactOverlapEngineParams>");
    EXPECT_EQ(params.outerOffset, 1.5);
    EXPECT_EQ(params.innerOffset, -0.5);
    EXPECT_TRUE(params.offsetBeadsAlternatingLayer);
    EXPECT_EQ(params.SeamAvoidanceOffset(), 3.0);
    EXPECT_EQ(params.LayerHeight(), 0.25);
    EXPECT_EQ(params.GetNumTopLayers(), 2);
    EXPECT_EQ(params.GetStockOnTopOption(), StockOnTopOption::expandLayers);
    // The missing slicing part keeps its values.
    EXPECT_TRUE(params.slicingSolids);
    EXPECT_EQ(params.SurfaceTolerance(), 0.02);

    TestExactOverlapEngineParams read(controller);
    Imported(read, Exported(params));
    EXPECT_EQ(Exported(read), Exported(params));
}

TEST(LayerEngineParams, ToolInformationAndBeadsComeFromThePassSettings)
{
    TestController controller;
    // The speed is set before the two sets are built from the controller.
    controller.SetTravelSpeed(640.0);
    TestOutlineEngineParams outline(controller);
    TestExactOverlapEngineParams exact(controller);
    // The widths differ so that reading the wrong set would show.
    outline.passes.Bead().width = 2.5;
    exact.passes.Bead().width = 3.5;

    ToolpathEngineParams::ToolInfo info;
    outline.ExtractToolInformation(info);
    EXPECT_EQ(info.beadWidth, 2.5);
    EXPECT_EQ(info.travelSpeed, 640.0);
    // The same info is used again, so this call must overwrite the 2.5 left by the first.
    exact.ExtractToolInformation(info);
    EXPECT_EQ(info.beadWidth, 3.5);

    auto const beads = outline.PossibleBeadDimensions();
    ASSERT_EQ(beads.size(), 1u);
    // Addresses are compared because the list must point at the bead inside the pass settings, not
    // at a copy. Its entries are therefore valid only as long as the set lives.
    EXPECT_EQ(beads[0], &outline.passes.Bead());
    auto const exactBeads = exact.PossibleBeadDimensions();
    ASSERT_EQ(exactBeads.size(), 1u);
    EXPECT_EQ(exactBeads[0], &exact.passes.Bead());
}
