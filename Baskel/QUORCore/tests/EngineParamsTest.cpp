/*
 * Checks the parameter sets of the large-format toolpath engines as they are built for metric or
 * inch units, exported to XML, imported from XML and copied. Engine sets hold toolpath sets, which
 * in turn hold controller settings, and the references among them must stay inside one object.
 * Fresh-set tests pin the defaults and the order of child elements, while import tests feed
 * conflicting values and check which one survives. An import works on the set's current state, so
 * what earlier lines did to a set matters to later checks. Copy tests destroy the source before
 * they read the copy again.
 */
#include "Baskel/QUORCore/Params/QUOROutlineEngineParams.h"
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Baskel/QUORCore/Params/QUORSurfaceOutlineEngineParams.h"

#include "Baskel/QUORCore/tests/QUORTestSupport.h"

#include <memory>

using quortest::ChildOrder;
using quortest::ExpectValues;
using quortest::Flatten;
using xmltest::Exported;
using xmltest::Imported;

// Runs once per unit system because the two sets of defaults are separate numbers, not conversions
// of each other. 0.2 in is exactly 5.08 mm, but 0.83 in would be 21.082 mm where the metric set
// has 21.0. Changing a default in one system therefore does not settle the other.
TEST(QUOROutlineEngineParams, FreshSets)
{
    for (bool metric : {true, false})
    {
        QUOROutlineEngineParams set(metric);
        EXPECT_EQ(set.LayerHeight(), metric ? 5.08 : 0.2);
        EXPECT_EQ(set.ClearanceHeight(), metric ? 6.35 : 0.25);
        // A new set starts exactly on its own minimum clearance, so a lower request cannot take it
        // down from there.
        EXPECT_EQ(set.minimumClearanceHeight, metric ? 6.35 : 0.25);
        EXPECT_EQ(set.WorkOffset(), -1);
        EXPECT_EQ(set.retractRule, RetractRule::perRapid);
        EXPECT_EQ(set.GetNumTopLayers(), 0);
        EXPECT_FALSE(set.GetDoRafts());
        EXPECT_TRUE(set.GetDoInfiniteLeaderSeek());
        EXPECT_EQ(set.GetProcess(), OperationType::largeFormat);
        std::string const document = Exported(set);
        // The whole list is compared, so adding, dropping or moving an exported element fails
        // here. QUORTopLayerableParams is a child of this set but not of the other two engine
        // sets.
        EXPECT_EQ(ChildOrder(document),
                  (std::vector<std::wstring>{L"OutlineEngineParams", L"QUORSeamGuidableParams",
                                             L"QUORRaftableParams", L"QUORTopLayerableParams",
                                             L"QUORProcessParams", L"QUOROutlineToolpathParams"}));
        ToolpathEngineParams::ToolInfo info;
        set.ExtractToolInformation(info);
        EXPECT_EQ(info.beadWidth, metric ? 21.0 : 0.83);
        // The travel speed handed to the tool information is that of the outline's pass settings.
        EXPECT_EQ(info.travelSpeed, set.GetcOutlineParams().GetcPassProcessParams().TravelSpeed());
    }
}

TEST(QUOROutlineEngineParams, HeightsRuleSeamOffsetAndClearanceMode)
{
    QUOROutlineEngineParams set(false);
    // A request under the minimum leaves the clearance at 0.25, while 0.5 lies above it and is
    // kept as given.
    set.SetClearanceHeight(0.2);
    EXPECT_EQ(set.ClearanceHeight(), 0.25);
    set.SetClearanceHeight(0.5);
    EXPECT_EQ(set.ClearanceHeight(), 0.5);
    // The setter accepts 0.1 although that is below the clearance; the change to 0.25 checked
    // further down comes with the import.
    EXPECT_TRUE(set.SetInitialZHeight(0.1));
    // The document conflicts with the rules on purpose: its clearance of 0.1 is under the minimum,
    // and the seam offset appears twice, as 9 in the base element and as 2 in the large-format
    // one.
    Imported(
        set,
        R"(<QUOROutlineEngineParams><OutlineEngineParams><ToolpathEngineParams toolInitialHeight="0.1">)"
        R"(<RetractableParams toolClearanceHeight="0.1" clearanceIsAbsolute="true"/></ToolpathEngineParams>)"
        R"(<SeamAvoidableParams seamAvoidanceOffset="9"/></OutlineEngineParams>)"
        R"(<QUORSeamGuidableParams seamAvoidanceOffset="2"/><QUORTopLayerableParams numTopLayers="3"/>)"
        R"(</QUOROutlineEngineParams>)");
    // The clearance was 0.5 before the import, so 0.25 means that 0.1 was read and then raised to
    // the minimum, not that the element was skipped. The initial height of 0.1 ends at the same
    // 0.25.
    EXPECT_EQ(set.ClearanceHeight(), 0.25);
    EXPECT_EQ(set.InitialZHeight(), 0.25);
    // The document asks for an absolute clearance, yet the flag is off after the import.
    EXPECT_FALSE(set.clearanceIsAbsolute);
    // The large-format element wins over the base element, so the offset is 2 and not 9.
    EXPECT_EQ(set.SeamAvoidanceOffset(), 2.0);
    EXPECT_EQ(set.GetNumTopLayers(), 3);
}

TEST(QUORPlanarSliceEngineParams, FreshSets)
{
    for (bool metric : {true, false})
    {
        QUORPlanarSliceEngineParams set(metric);
        EXPECT_EQ(set.LayerHeight(), metric ? 5.08 : 0.2);
        EXPECT_EQ(set.ClearanceHeight(), metric ? 6.35 : 0.25);
        EXPECT_EQ(set.WorkOffset(), -1);
        EXPECT_EQ(set.retractRule, RetractRule::perRapid);
        // The fill toolpath starts switched off, but its bead and its process settings are still
        // filled in and used by the checks below.
        EXPECT_FALSE(set.GetcFillParams().DoToolpath());
        EXPECT_EQ(set.GetcBoundaryParams().BeadWidth(), metric ? 21.0 : 0.83);
        EXPECT_EQ(set.GetcFillParams().BeadWidth(), metric ? 21.0 : 0.83);
        // Bead height and layer height are separate defaults: both are 0.2 in inches, but in
        // metric the bead has 5.0 and the layer 5.08.
        EXPECT_EQ(set.GetcBoundaryParams().Bead().height, metric ? 5.0 : 0.2);
        EXPECT_EQ(set.MinPolygonAngle(), 25.0);
        EXPECT_FALSE(set.DelayStockOffset());
        EXPECT_EQ(set.STLStitchingGap(), metric ? 21.0 : 0.83);
        EXPECT_EQ(set.GetSmallestBeadWidth(), metric ? 21.0 : 0.83);
        // Compares addresses, not values: the void set's controller is the fill's process settings
        // object itself, so a change made to the fill's settings is seen through the void set too.
        EXPECT_EQ(&set.GetcVoidParams().Controller(), &set.GetcFillParams().GetcFillProcessParams());
        EXPECT_EQ(set.GetProcess(), OperationType::largeFormat);
        // The two spiral sets share one element type and are told apart by the suffixes _Boundary
        // and _Fill, so the suffixes have to match between export and import.
        EXPECT_EQ(ChildOrder(Exported(set)),
                  (std::vector<std::wstring>{
                      L"PlanarSliceEngineParams", L"QUORSeamGuidableParams", L"QUORRaftableParams",
                      L"QUORProcessParams", L"QUORBoundaryToolpathParams",
                      L"QUORSpiralToolpathParams_Boundary", L"QUORSpiralToolpathParams_Fill",
                      L"QUORFillToolpathParams", L"QUORVoidToolpathParams", L"QUORThinWallToolpathParams"}));
    }
}

TEST(QUORPlanarSliceEngineParams, ImportRules)
{
    QUORPlanarSliceEngineParams set(true);
    EXPECT_TRUE(set.SetInitialZHeight(2.0));
    set.SetClearanceHeight(6.0);
    EXPECT_EQ(set.ClearanceHeight(), 6.35);
    // The lead-in lengths differ by element, 7 for the boundary, 9 for the fill spiral and 5 for
    // the fill, so the length a spiral ends up with shows where it came from.
    Imported(
        set,
        R"(<QUORPlanarSliceEngineParams minPolygonAngle="40" delayStockOffset="true">)"
        R"(<PlanarSliceEngineParams><ToolpathEngineParams toolInitialHeight="2"><RetractableParams toolClearanceHeight="1" clearanceIsAbsolute="true"/></ToolpathEngineParams><SeamAvoidableParams seamAvoidanceOffset="9"/></PlanarSliceEngineParams>)"
        R"(<QUORSeamGuidableParams seamAvoidanceOffset="4"/>)"
        R"(<QUORBoundaryToolpathParams><BoundaryToolpathParams><ToolpathParams><LeadableParams leadInLength="7"/></ToolpathParams></BoundaryToolpathParams><QUORPullBackableParams pullBackAngle="-1" pullBackLength="12" addPullBackCode="true"/><InitialLeadOutableParams doInitialLeadOut="true" distance="3"/></QUORBoundaryToolpathParams>)"
        R"(<QUORSpiralToolpathParams_Fill><SpiralToolpathParams><ToolpathParams><LeadableParams leadInLength="9"/></ToolpathParams></SpiralToolpathParams></QUORSpiralToolpathParams_Fill>)"
        R"(<QUORFillToolpathParams><FillToolpathParams><ToolpathParams><LeadableParams leadInLength="5"/></ToolpathParams></FillToolpathParams><LeadOutZRampableParams doRamp="true" distance="2" height="8"/></QUORFillToolpathParams>)"
        R"(</QUORPlanarSliceEngineParams>)");
    // The document's clearance of 1 is raised to the metric minimum, and the initial height of 2
    // ends at that same 6.35.
    EXPECT_EQ(set.ClearanceHeight(), 6.35);
    EXPECT_EQ(set.InitialZHeight(), 6.35);
    EXPECT_FALSE(set.clearanceIsAbsolute);
    EXPECT_TRUE(set.DelayStockOffset());
    // The 40 in the document is not taken up and 25 stands, although delayStockOffset on the same
    // element is read.
    EXPECT_EQ(set.MinPolygonAngle(), 25.0);
    EXPECT_EQ(set.SeamAvoidanceOffset(), 4.0);
    QUORSpiralToolpathParams const& fillSpiral = set.GetcFillSpiralParams();
    QUORSpiralToolpathParams const& boundarySpiral = set.GetcBoundarySpiralParams();
    // The fill spiral's own element says 9, yet it ends with the fill's 5. After an import the
    // spirals follow the toolpath set they belong to, and the boundary spiral gets its 7 the same
    // way.
    EXPECT_EQ(fillSpiral.LeadInLength(), 5.0);
    EXPECT_EQ(boundarySpiral.LeadInLength(), 7.0);
    EXPECT_TRUE(fillSpiral.doRamp);
    EXPECT_EQ(fillSpiral.GetZRampDistance(), 2.0);
    // The ramp flag and distance carry over from the fill, but its height of 8 does not.
    EXPECT_EQ(fillSpiral.Height(), 0.0);
    EXPECT_TRUE(boundarySpiral.doInitialLeadOut);
    EXPECT_EQ(boundarySpiral.InitialLeadOutDistance(), 3.0);
    // Both spirals take their pull-back from the boundary element, the one place in the document
    // that gives a length of 12. The angle of -1 comes out as 90, and the requested pull-back code
    // comes out as off.
    for (QUORSpiralToolpathParams const* spiral : {&fillSpiral, &boundarySpiral})
    {
        EXPECT_EQ(spiral->GetPullBackAngle(), 90.0);
        EXPECT_EQ(spiral->GetPullBackLength(), 12.0);
        EXPECT_FALSE(spiral->addPullBackCode);
    }
    Imported(
        set,
        R"(<QUORPlanarSliceEngineParams><PlanarSliceEngineParams><ToolpathEngineParams><RetractableParams toolClearanceHeight="30"/></ToolpathEngineParams></PlanarSliceEngineParams></QUORPlanarSliceEngineParams>)");
    // 30 is above the minimum of 6.35 and is kept as read, so the minimum acts as a lower bound
    // and not as a fixed value.
    EXPECT_EQ(set.ClearanceHeight(), 30.0);
}

// A copy's slicer beads and its void set's controller are the copy's own, so it survives its source.
TEST(QUORPlanarSliceEngineParams, CopyOutlivesItsSource)
{
    auto source = std::make_unique<QUORPlanarSliceEngineParams>(true);
    source->GetFillParams().GetFillProcessParams().SetTravelSpeed(99.0);
    // Widening the boundary bead to 30 leaves the fill bead at 21, so the smallest width has to be
    // 21.
    source->GetBoundaryParams().Bead().width = 30.0;
    QUORPlanarSliceEngineParams copy(*source);
    // The source has to be gone before the checks run. A pointer copied member by member would
    // still aim into it, and that could go unnoticed while the source was alive.
    source.reset();
    EXPECT_EQ(copy.GetSmallestBeadWidth(), 21.0);
    // The void controller must be aimed at the copy's own fill settings; the 99 on the next line
    // shows that those settings also took over the source's values.
    EXPECT_EQ(&copy.GetcVoidParams().Controller(), &copy.GetcFillParams().GetcFillProcessParams());
    EXPECT_EQ(copy.GetcVoidParams().Controller().TravelSpeed(), 99.0);
    EXPECT_EQ(&copy.GetcFillParams().Controller(), &copy.GetcFillParams().GetcFillProcessParams());
    std::string const document = Exported(copy);
    EXPECT_FALSE(document.empty());
}

TEST(QUORSurfaceOutlineEngineParams, FreshSets)
{
    for (bool metric : {true, false})
    {
        QUORSurfaceOutlineEngineParams set(metric);
        double const bead = metric ? 21.0 : 0.83;
        EXPECT_EQ(set.LayerHeight(), metric ? 5.08 : 0.2);
        EXPECT_EQ(set.ClearanceHeight(), metric ? 6.35 : 0.25);
        EXPECT_EQ(set.minimumClearanceHeight, metric ? 6.35 : 0.25);
        EXPECT_EQ(set.WorkOffset(), -1);
        EXPECT_EQ(set.retractRule, RetractRule::perRapid);
        EXPECT_FALSE(set.slicingSolids);
        EXPECT_EQ(set.GetNumTopLayers(), 0);
        EXPECT_FALSE(set.GetDoRafts());
        EXPECT_EQ(set.GetcOutlineParams().BeadWidth(), bead);
        EXPECT_EQ(set.STLStitchingGap(), bead);
        EXPECT_EQ(set.GetSmallestBeadWidth(), bead);
        EXPECT_EQ(set.GetProcess(), OperationType::largeFormat);
        EXPECT_EQ(set.GetStrategy(), ToolpathOperation::surfaceOutline);
        // No top-layer element is listed here even though the set answers GetNumTopLayers.
        EXPECT_EQ(ChildOrder(Exported(set)),
                  (std::vector<std::wstring>{L"SurfaceOutlineEngineParams", L"QUORSeamGuidableParams",
                                             L"QUORRaftableParams", L"QUORProcessParams",
                                             L"QUOROutlineToolpathParams"}));
        ToolpathEngineParams::ToolInfo info;
        set.ExtractToolInformation(info);
        EXPECT_EQ(info.beadWidth, bead);
        EXPECT_EQ(info.travelSpeed, set.GetcOutlineParams().Controller().TravelSpeed());
    }
}

TEST(QUORSurfaceOutlineEngineParams, ImportRules)
{
    QUORSurfaceOutlineEngineParams set(false);
    set.SetClearanceHeight(0.2);
    EXPECT_EQ(set.ClearanceHeight(), 0.25);
    // Two values are given twice and the winners differ: the seam offset comes from the
    // large-format child, 2 over 9, but the top-layer count comes from the base element, 2 over 5.
    Imported(
        set,
        R"(<QUORSurfaceOutlineEngineParams><SurfaceOutlineEngineParams reverseContoursEachLayer="true">)"
        R"(<ToolpathEngineParams toolInitialHeight="0.1"><RetractableParams toolClearanceHeight="0.1" clearanceIsAbsolute="true"/></ToolpathEngineParams>)"
        R"(<TopLayerableParams numTopLayers="2"/><SeamAvoidableParams seamAvoidanceOffset="9"/></SurfaceOutlineEngineParams>)"
        R"(<QUORSeamGuidableParams seamAvoidanceOffset="2"/><QUORTopLayerableParams numTopLayers="5"/>)"
        R"(<QUOROutlineToolpathParams cornerOutputReduction="0.5"/>)"
        R"(</QUORSurfaceOutlineEngineParams>)");
    EXPECT_EQ(set.ClearanceHeight(), 0.25);
    EXPECT_EQ(set.InitialZHeight(), 0.25);
    EXPECT_FALSE(set.clearanceIsAbsolute);
    EXPECT_EQ(set.SeamAvoidanceOffset(), 2.0);
    // The top layers are the base's; a large-format top-layer child has no place in this set.
    EXPECT_EQ(set.GetNumTopLayers(), 2);
    EXPECT_TRUE(set.reverseContoursEachLayer);
    // The reduction sits on the nested outline element, so the engine's import has to pass down
    // into its toolpath set.
    EXPECT_EQ(set.GetcOutlineParams().GetCornerOutputReduction(), 0.5);

    // An element without the suffix asked for is not read.
    Imported(
        set,
        R"(<QUORSurfaceOutlineEngineParams><SurfaceOutlineEngineParams><TopLayerableParams numTopLayers="4"/></SurfaceOutlineEngineParams></QUORSurfaceOutlineEngineParams>)",
        L"_A");
    // Still the 2 from the first import, because the root element here has no suffix while _A was
    // asked for.
    EXPECT_EQ(set.GetNumTopLayers(), 2);
    // Same content under a root name that ends in _A. The suffix belongs to the root element
    // alone; the nested elements keep their plain names.
    Imported(
        set,
        R"(<QUORSurfaceOutlineEngineParams_A><SurfaceOutlineEngineParams><TopLayerableParams numTopLayers="4"/></SurfaceOutlineEngineParams></QUORSurfaceOutlineEngineParams_A>)",
        L"_A");
    EXPECT_EQ(set.GetNumTopLayers(), 4);
}

// A copy's slicer bead is the copy's own outline bead, so it survives its source.
TEST(QUORSurfaceOutlineEngineParams, CopyOutlivesItsSource)
{
    auto source = std::make_unique<QUORSurfaceOutlineEngineParams>(true);
    source->GetOutlineParams().Bead().width = 30.0;
    source->GetOutlineParams().GetPassProcessParams().SetTravelSpeed(77.0);
    QUORSurfaceOutlineEngineParams copy(*source);
    // Changing the source while both objects live shows that the bead is not shared: a shared one
    // would report 40. The check after the reset then covers a pointer left aiming into the
    // destroyed source.
    source->GetOutlineParams().Bead().width = 40.0;
    EXPECT_EQ(copy.GetSmallestBeadWidth(), 30.0);
    source.reset();
    EXPECT_EQ(copy.GetSmallestBeadWidth(), 30.0);
    // The controller must refer to the copy's own pass settings, since the tool information below
    // reads its travel speed of 77 through the copy.
    EXPECT_EQ(&copy.GetcOutlineParams().Controller(), &copy.GetcOutlineParams().GetcPassProcessParams());
    ToolpathEngineParams::ToolInfo info;
    copy.ExtractToolInformation(info);
    EXPECT_EQ(info.travelSpeed, 77.0);
    EXPECT_FALSE(Exported(copy).empty());
}

TEST(QUOROutlineToolpathParams, DefaultsSuffixesAndRules)
{
    QUOROutlineToolpathParams outline(false);
    EXPECT_EQ(&outline.Controller(), &outline.GetcPassProcessParams());
    EXPECT_EQ(outline.BeadWidth(), 0.83);
    // Minimum width and minimum pass length both start out equal to the bead width.
    EXPECT_EQ(outline.Bead().minWidth, 0.83);
    EXPECT_EQ(outline.MinimumPassLength(), 0.83);
    EXPECT_EQ(ChildOrder(Exported(outline)),
              (std::vector<std::wstring>{L"QUORControllerParams_Pass", L"QUORControllerParams_Bridge",
                                         L"OutlineToolpathParams", L"QUORPullBackableParams",
                                         L"CornerStartAvoidableParams", L"InitialLeadOutableParams",
                                         L"LeadOutZRampableParams", L"LeadOutDirectionableParams"}));
    // QUORControllerParams_Bridges comes first and differs from the real name by one letter. Names
    // have to match in full: a prefix match that stopped at the first hit would give a prime time
    // of 4 instead of 2.
    Imported(
        outline,
        R"(<QUOROutlineToolpathParams cornerOutputReduction="35"><QUORControllerParams_Bridges primeTime="4"/><QUORControllerParams_Bridge primeTime="2"/></QUOROutlineToolpathParams>)");
    // The import takes 35 as it stands, whereas the setter below ignores 1.5 and leaves 35 in
    // place. Zero is accepted by the setter.
    EXPECT_EQ(outline.GetCornerOutputReduction(), 35.0);
    EXPECT_EQ(outline.GetcBridgeProcessParams().PrimeTime(), 2.0);
    outline.SetCornerOutputReduction(1.5);
    EXPECT_EQ(outline.GetCornerOutputReduction(), 35.0);
    outline.SetCornerOutputReduction(0);
    EXPECT_EQ(outline.GetCornerOutputReduction(), 0.0);
}

TEST(QUORSpiralToolpathParams, NoWidthRuleAndNoLeadOutsInItsElement)
{
    QUORSpiralToolpathParams spiral(true);
    EXPECT_EQ(&spiral.Controller(), &spiral.GetcProcessParams());
    EXPECT_EQ(spiral.OverlapRatio(), 0.25);
    EXPECT_EQ(spiral.MaxOverlapRatio(), 0.5);
    EXPECT_EQ(spiral.MinimumPassLength(), spiral.BeadWidth());
    // Switched on before the export to show that the lead-out elements are left out even when the
    // feature is in use, and before the import so that an element that was read would turn it off.
    spiral.doInitialLeadOut = true;
    EXPECT_EQ(ChildOrder(Exported(spiral)),
              (std::vector<std::wstring>{L"QUORControllerParams", L"SpiralToolpathParams",
                                         L"QUORPullBackableParams", L"CornerStartAvoidableParams"}));
    Imported(
        spiral,
        R"(<QUORSpiralToolpathParams><SpiralToolpathParams><ToolpathParams><BeadParams width="12" minWidth="3"/></ToolpathParams></SpiralToolpathParams><InitialLeadOutableParams doInitialLeadOut="false"/></QUORSpiralToolpathParams>)");
    // The minimum width stays at the 3 it was given and is not pulled up to the width of 12.
    EXPECT_EQ(spiral.Bead().minWidth, 3.0);
    EXPECT_TRUE(spiral.doInitialLeadOut);
}
