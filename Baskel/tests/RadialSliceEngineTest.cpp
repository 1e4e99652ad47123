/*
 * Checks the radial slicing engine and its parameter class on small hand-made surfaces. A tube is
 * described as unrolled cylinders, with x along the axis, y the arc length and z the radius, so
 * flat profile code can work on round layers. A parameter fixture sets up a simple job, and an
 * engine fixture hands out test toolpaths and records what the engine asked for. The end-to-end
 * tests must run MakeToolpathGeometry before GenerateToolpathInstructions; others call single
 * steps such as splitting, sorting and reordering directly. The parameter tests cover setter
 * limits and the XML export and import.
 */
#include "Baskel/Engines/RadialSliceEngine.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"
#include "Baskel/Strategies/SpiralToolpathParams.h"
#include "Baskel/Strategies/ThinWall/ThinWallToolpathParams.h"

#include "Baskel/tests/EngineTestSupport.h"
#include "Baskel/tests/FillFixtures.h"
#include "Baskel/tests/SliceEngineFixtures.h"
#include "Baskel/tests/ToolpathTestSupport.h"
#include "Baskel/tests/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;
using strategytest::Polyline;
using strategytest::Rectangle;
using strategytest::SegmentFill;
using strategytest::TestBoundaryToolpath;
using strategytest::TestController;

namespace
{
using TivuNum::Pi;

// Starts from one boundary bead plus fill, with both spirals and the thin wall off, so that a test
// switches on or off only what it is about.
class TestRadialParams : public slicetest::RadialSets<TestController>
{
public:
    TestRadialParams()
    {
        // Matches the radius step of 1.0 between the slices that Tube makes. A test that changes
        // one of them alone gets layers whose spacing differs from the layer height.
        SetLayerHeight(1.0);
        boundary.SetNumBeads(1);
        boundarySpiral.SetDoToolpath(false);
        fillSpiral.SetDoToolpath(false);
        thinWall.SetDoToolpath(false);
        // Both angles are in degrees, while the engine hands radians to CreateFillToolpath. Layer
        // i is expected at 30 + 90 * i degrees.
        fill.SetAngle(30.0);
        fill.SetDeltaAngle(90.0);
    }
    void ExtractToolInformation(ToolInfo&) const override {}
    using RadialSliceEngineParams::PossibleBeadDimensions;
};

// Stands between the engine and its toolpath factories: the engine calls the overrides while it
// builds geometry, and the tests read the recorded arguments afterwards. The using lines open
// engine steps and data to the tests, so that a step can run on hand-made input without a full
// pass.
class TestRadialEngine : public BoundaryAndFillOnly<RadialSliceEngine>
{
public:
    TestRadialEngine(TestRadialParams& params, std::vector<Slice> const& slices,
                     std::vector<ProfileList> const& clips = {})
        : BoundaryAndFillOnly(params, slices, clips, 1), m_test(params)
    {
    }
    bool IsPlanarOperation() override { return false; }
    std::shared_ptr<BoundaryToolpath> CreateBoundaryToolpath() override
    {
        return std::make_shared<TestBoundaryToolpath>(m_test.boundary);
    }
    std::shared_ptr<FillToolpath> CreateFillToolpath(double angle, ProfileList const&,
                                                     ProfileList const& coverage, bool afterBoundary) override
    {
        // Angle and flag are stored in the same call, so entry i of both vectors belongs to the
        // same fill request. An empty vector therefore shows that no fill was asked for.
        angles.push_back(angle);
        afterBoundaryFlags.push_back(afterBoundary);
        return std::make_shared<SegmentFill>(m_test.fill, angle, 0.001, coverage, afterBoundary);
    }

    using RadialSliceEngine::AddDummyStartPt;
    using RadialSliceEngine::m_layerGeometries;
    using RadialSliceEngine::m_tpLayers;
    using RadialSliceEngine::OrderToolpathsAccordingToUsersChoice;
    using RadialSliceEngine::RemoveUnusedToolpaths;
    using RadialSliceEngine::SortSurfaces;
    using RadialSliceEngine::SplitBoundaryLines;

    // A reference, not a copy: the parameter object must outlive the engine, and changes made to
    // it after construction are seen by the factories above.
    TestRadialParams& m_test;
    std::vector<double> angles;
    std::vector<bool> afterBoundaryFlags;
};

// The radial slices of a tube along x from 0 to 20, walls from radius 10 to 13: one cylinder per layer in
// the middle of each layer, unrolled to the full circumference at its radius.
std::vector<Slice> Tube(int layers = 3)
{
    std::vector<Slice> slices;
    for (int i = 0; i < layers; ++i)
    {
        // The radius at mid-layer: layer 0 spans 10 to 11 and gets 10.5, the next ones 11.5 and
        // 12.5.
        double const r = 10.5 + i;
        Slice slice;
        slice.m_z = r;
        // The y extent is the circumference at this radius, so it grows with the layer: about
        // 65.97 at 10.5 and 78.54 at 12.5. The radius is passed again as the height of the
        // profile.
        slice.m_profiles.Add(Rectangle(0, 0, 20, 2 * Pi * r, r));
        slices.push_back(slice);
    }
    return slices;
}

// Returns the text of pre-instruction i, or an empty string if it is of another type, so that a
// comparison fails instead of dereferencing null. The index must lie within the layer's
// pre-instructions.
std::wstring RadialCommentAt(TpLayer const& layer, std::size_t i)
{
    auto const* comment = dynamic_cast<TpComment const*>((*layer.PreInstructions())[i].get());
    return comment ? std::wstring(comment->Comment().GetString()) : std::wstring();
}
} // namespace

TEST(RadialSliceEngine, TubeEndToEnd)
{
    TestRadialParams params;
    TestRadialEngine engine(params, Tube());
    EXPECT_FALSE(engine.IsEmpty());
    EXPECT_EQ(engine.NumLayers(), 3u);
    EXPECT_TRUE(engine.IsRadialOperation());
    EXPECT_EQ(engine.Strategy(), ToolpathStrategy::radialSlice);
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    ASSERT_EQ(engine.m_layerGeometries.size(), 3u);
    ASSERT_EQ(engine.angles.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(engine.angles[static_cast<std::size_t>(i)], (30.0 + 90.0 * i) * Pi / 180.0, 1e-12);
    EXPECT_EQ(engine.afterBoundaryFlags, (std::vector<bool>{true, true, true}));
    // Long boundary lines come in pieces of one to two bead widths.
    int pieces = 0;
    // The bead is 1.0 wide here, which gives the limits below: a line of two widths or more would
    // have been cut once more, and a cut never leaves a piece shorter than one width.
    for (auto const& list : engine.m_layerGeometries[0]->GetToolpathGeometry(ToolpathType::boundary))
    {
        for (auto const& profile : *list)
        {
            for (auto const& line : profile->Entities())
            {
                double const length = (line->EndPt() - line->StartPt()).Length();
                EXPECT_GE(length, 1.0);
                EXPECT_LT(length, 2.0);
                ++pieces;
            }
        }
    }
    // A deliberately loose lower bound of 158. The slice outline is 20 by about 66, so a path
    // slightly inside it still has room for 19 and 60 unit-long pieces on its sides.
    EXPECT_GT(pieces, 2 * 19 + 2 * 60);

    auto const layers = engine.GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        TpLayer const& layer = *layers[i];
        // Layer numbers count from 1, while the vector index counts from 0.
        EXPECT_EQ(layer.layerNumber, static_cast<int32_t>(i + 1));
        double const r = 10.5 + static_cast<double>(i);
        ASSERT_GE(layer.Size(), 2);
        EXPECT_EQ(layer.Sections()[0]->GetToolpathType(), ToolpathType::boundary);
        for (auto const& section : layer.Sections())
        {
            for (auto const& segment : section->Segments())
            {
                for (auto const& move : segment->contourMoves)
                {
                    // Half a layer further in, at the same angle.
                    VectorEnt const p = move->Geometry().EndPt();
                    EXPECT_NEAR(p.z, r - 0.5, 1e-9);
                    // Keeping the angle means that y shrinks with the radius. On the first layer a
                    // full turn goes from 2 * Pi * 10.5 = 65.97 to 2 * Pi * 10 = 62.83, so moving
                    // z without scaling y would run past this limit.
                    EXPECT_LE(p.y, 2 * Pi * (r - 0.5) + 1e-9);
                }
            }
        }
    }
    TpLayer const& first = *layers[0];
    // The comments come in the order fill, boundary, thin wall, and the thin wall has one even
    // though it is switched off. Only the start of each text is compared, so what follows the name
    // may vary.
    EXPECT_EQ(RadialCommentAt(first, 0).substr(0, 12), L"Glorin  Fill");
    EXPECT_EQ(RadialCommentAt(first, 1).substr(0, 16), L"Glorin  Boundary");
    EXPECT_EQ(RadialCommentAt(first, 2).substr(0, 16), L"Glorin  ThinWall");
    // The dummy start runs one unit along the axis into the first move.
    TpSegment const& segment = *first.Sections()[0]->Segments()[0];
    ASSERT_FALSE(segment.approachMoves.empty());
    // The cast to a reference throws if the first approach move is not a line, which fails the
    // test. The line starts at the larger x and keeps its y and z.
    LineEnt const& dummy = dynamic_cast<LineEnt const&>(segment.approachMoves.front()->Geometry());
    EXPECT_NEAR(dummy.StartPt().x - dummy.EndPt().x, 1.0, 1e-9);
    EXPECT_NEAR(dummy.StartPt().y, dummy.EndPt().y, 1e-9);
    EXPECT_NEAR(dummy.StartPt().z, dummy.EndPt().z, 1e-9);
}

// With inside diameter deposition the layers run from the largest radius inwards, but they are
// still numbered 1 to 3 in the order of deposition.
TEST(RadialSliceEngine, InsideDiameterStartsOutermost)
{
    TestRadialParams params;
    params.SetDoIDDeposition(true);
    TestRadialEngine engine(params, Tube());
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    auto const layers = engine.GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(layers[i]->layerNumber, static_cast<int32_t>(i + 1));
        // Slice radii 12.5, 11.5 and 10.5 in turn. The moves are still expected half a layer
        // further in, at 12, 11 and 10, just as in the outward direction.
        double const r = 12.5 - static_cast<double>(i);
        EXPECT_NEAR(layers[i]->Sections()[0]->Segments()[0]->contourMoves.front()->Geometry().EndPt().z,
                    r - 0.5, 1e-9);
    }
}

TEST(RadialSliceEngine, TopLayersFromADeepCopy)
{
    TestRadialParams params;
    params.SetNumTopLayers(3);
    // Differs from the 1.0 between the tube slices on purpose of the check: top layers must step
    // by the layer height, not by the distance between the slices.
    params.SetLayerHeight(0.5);
    TestRadialEngine engine(params, Tube(2));
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    ASSERT_EQ(engine.m_layerGeometries.size(), 5u);
    EXPECT_EQ(engine.angles.size(), 5u);
    double const last = 11.5;
    for (int i = 1; i <= 3; ++i)
    {
        // Indices 0 and 1 hold the two sliced layers, so top layer i sits at 1 + i. The radii are
        // 12, 12.5 and 13.
        LayerGeometry const& top = *engine.m_layerGeometries[static_cast<std::size_t>(1 + i)];
        double const r = last + 0.5 * i;
        EXPECT_NEAR(top.GetZHeight(), r, 1e-12);
        auto const seed = std::dynamic_pointer_cast<Surface2DSeedGeometry>(top.GetSeedGeometries().front());
        ASSERT_TRUE(seed);
        Profile const& outer = seed->GetOriginalSurface().m_outerProfile;
        EXPECT_NEAR(outer.MaxPt().z, r, 1e-9);
        // A top layer is the last slice scaled to its new radius: at 12 the circumference is about
        // 75.40 instead of 72.26 at 11.5. The axial length of 20 must not scale with it.
        EXPECT_NEAR(outer.MaxPt().y, 2 * Pi * r, 1e-6);
        EXPECT_NEAR(outer.MaxPt().x, 20.0, 1e-9);
    }
    // The last productive layer keeps its own entities.
    SlicedLayer const& kept = engine.GetSlicedLayers().back();
    // Raising the top layers must work on copies of the profile entities. With shared entities the
    // last slice would move along and no longer lie at 11.5.
    EXPECT_NEAR(kept.m_regions.front().GetAt(0)->MaxPt().z, last, 1e-12);
    EXPECT_NEAR(kept.m_height, last, 1e-12);
}

TEST(RadialSliceEngine, EmptyClippedAndCancelled)
{
    CancelGuard guard;
    TestRadialParams params;
    TestRadialEngine none(params, {});
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.NumLayers(), 0u);
    EXPECT_FALSE(none.MakeToolpathGeometry());

    ProfileList far;
    // The square lies beyond the tube's x range of 0 to 20, so clipping leaves nothing of any
    // slice and the layers themselves disappear.
    far.Add(Rectangle(100, 100, 110, 110));
    TestRadialEngine clipped(params, Tube(), {far});
    EXPECT_FALSE(clipped.MakeToolpathGeometry());
    EXPECT_TRUE(clipped.GetSlicedLayers().empty());

    TestRadialEngine cancelled(params, Tube());
    // The flag is global and has to be set after the other two cases. They expect false as well,
    // and with the flag up they could fail to build because of the cancellation instead of their
    // empty input.
    g_endTivuToolpathProcessing = true;
    EXPECT_FALSE(cancelled.MakeToolpathGeometry());
}

TEST(RadialSliceEngine, FillFirstPairsEachBoundaryWithItsOwnFill)
{
    using T = ToolpathType;
    struct Case
    {
        char const* name;
        std::vector<T> before;
        std::vector<T> after;
    };
    // A boundary pulls the next fill behind it to its own front. In the third case the first
    // boundary takes the only fill, so the second boundary finds none and stays where it is. Thin
    // walls keep their place relative to the boundaries.
    Case const cases[] = {
        {"two surfaces",
         {T::thinWall, T::boundary, T::fill, T::thinWall, T::boundary, T::fill},
         {T::thinWall, T::fill, T::boundary, T::thinWall, T::fill, T::boundary}},
        // The first fill after the first boundary goes in front of it, whatever lies between them.
        {"fill after a thin wall",
         {T::boundary, T::thinWall, T::fill},
         {T::fill, T::boundary, T::thinWall}},
        {"boundary without fill, then a pair",
         {T::boundary, T::thinWall, T::boundary, T::fill},
         {T::fill, T::boundary, T::thinWall, T::boundary}},
        {"single section", {T::boundary}, {T::boundary}},
    };
    TestRadialParams params;
    params.SetBoundaryFillOrder(BoundaryFillOrderType::fillFirst);
    TestRadialEngine engine(params, {});
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto layer = std::make_shared<TpLayer>();
        for (T type : c.before)
            layer->Add(std::make_shared<TpSection>(type));
        // Reorders the sections of the given layer in place, so the result is read from the same
        // object. No slices are needed for this.
        engine.OrderToolpathsAccordingToUsersChoice(layer);
        std::vector<T> types;
        for (auto const& section : layer->Sections())
            types.push_back(section->GetToolpathType());
        EXPECT_EQ(types, c.after);
    }
}

// Removal works from the inside out: inner boundary segments go first, then a layer left with
// nothing is dropped from m_tpLayers.
TEST(RadialSliceEngine, OuterBoundaryPassesOnly)
{
    TestRadialParams params;
    params.boundary.SetInnerOuterBoundaryPasses(false, true);
    ASSERT_EQ(params.boundary.InnerOuterBoundaryPasses(), InnerOuterBoundaryType::outer);
    TestRadialEngine engine(params, {});
    auto segment = [](bool inner, PassTypeFlag pass = PassTypeFlag::boundaryPass)
    {
        auto s = std::make_shared<TpSegment>(nullptr, pass);
        // True marks a segment as inner.
        s->segmentFlag = inner;
        return s;
    };
    auto kept = std::make_shared<TpLayer>();
    auto mixed = std::make_shared<TpSection>(ToolpathType::boundary);
    mixed->Add(segment(true));
    mixed->Add(segment(false));
    // Flagged as inner but a fill pass, so it has to survive: the filter must look at the pass
    // type as well as the flag.
    mixed->Add(segment(true, PassTypeFlag::fillPass));
    kept->Add(mixed);
    auto emptied = std::make_shared<TpLayer>();
    auto inner = std::make_shared<TpSection>(ToolpathType::boundary);
    inner->Add(segment(true));
    emptied->Add(inner);
    engine.m_tpLayers = {kept, emptied};
    engine.RemoveUnusedToolpaths();
    ASSERT_EQ(engine.m_tpLayers.size(), 1u);
    // Read through the pointer kept from before the call, so the section must be edited in place.
    // The two survivors keep their order.
    ASSERT_EQ(mixed->Segments().size(), 2u);
    EXPECT_FALSE(mixed->Segments()[0]->segmentFlag);
    EXPECT_EQ(mixed->Segments()[1]->passType, PassTypeFlag::fillPass);
}

TEST(RadialSliceEngine, BoundaryLinesSplitIntoBeadWidths)
{
    struct Case
    {
        double length, width;
        std::vector<double> pieces;
    };
    // The number of pieces is the length divided by the width, rounded down, and the pieces are
    // equal: 2.5 / 1.0 gives two of 1.25. A line shorter than the width stays whole, and a width
    // of zero turns splitting off.
    Case const cases[] = {
        {2.5, 1.0, {1.25, 1.25}}, {0.9, 1.0, {0.9}}, {2.5, 0.0, {2.5}}, {3.0, 1.0, {1, 1, 1}}};
    TestRadialParams params;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.length);
        RadialSliceSurfaceToolpaths toolpaths;
        auto boundary = std::make_shared<TestBoundaryToolpath>(params.boundary);
        ProfileList paths;
        paths.Add(Polyline({{0, 0, 10}, {c.length, 0, 10}, {c.length, 0.5, 10}}));
        boundary->SaveBeadPaths(std::make_shared<ProfileList>(paths));
        toolpaths.boundaries.push_back(boundary);
        TestRadialEngine::SplitBoundaryLines(toolpaths, c.width);
        Profile const& split = *boundary->GetBeadPaths()->GetAt(0);
        // The extra entity is the closing line of 0.5, which follows the pieces of the long line.
        ASSERT_EQ(split.Size(), static_cast<int64_t>(c.pieces.size() + 1));
        double x = 0.0;
        for (std::size_t i = 0; i < c.pieces.size(); ++i)
        {
            auto const& piece = split.Entities()[i];
            EXPECT_NEAR(piece->StartPt().x, x, 1e-12);
            x += c.pieces[i];
            EXPECT_NEAR(piece->EndPt().x, x, 1e-12);
        }
        // The short closing line stays whole.
        EXPECT_NEAR((split.EndPt() - split.Entities().back()->StartPt()).Length(), 0.5, 1e-12);
    }
}

// Surfaces are ordered by falling y, that is by position around the cylinder, and by rising x
// where y is equal. Empty lists go to the end but are not removed.
TEST(RadialSliceEngine, SurfacesRoundTheCylinder)
{
    TestRadialParams params;
    TestRadialEngine engine(params, {});
    auto square = [](double x, double y)
    {
        ProfileList list;
        list.Add(Rectangle(x - 0.5, y - 0.5, x + 0.5, y + 0.5, 10));
        return list;
    };
    std::vector<ProfileList> surfaces{square(0, 3), ProfileList(), square(2, 7), square(1, 7)};
    engine.SortSurfaces(surfaces);
    ASSERT_EQ(surfaces.size(), 4u);
    VectorEnt const expected[] = {{1, 7, 0}, {2, 7, 0}, {0, 3, 0}};
    // Stops before the last entry, which is the empty list and has no profile to take a centroid
    // from.
    for (std::size_t i = 0; i < 3; ++i)
    {
        VectorEnt const c = surfaces[i].GetAt(0)->GetCentroid(0.001);
        EXPECT_NEAR(c.x, expected[i].x, 1e-9);
        EXPECT_NEAR(c.y, expected[i].y, 1e-9);
    }
    EXPECT_EQ(surfaces[3].Size(), 0);
}

TEST(RadialSliceEngineParams, SettersAndImport)
{
    TestRadialParams params;
    EXPECT_EQ(params.GetStrategy(), ToolpathOperation::radialSlice);
    // A valid value is set first so that a refused one shows up as no change. The outer offset
    // refuses negative values but takes zero; the inner radius limit refuses zero too, yet takes
    // values as small as 0.001.
    params.SetOuterOffset(2.0);
    params.SetOuterOffset(-1.0);
    EXPECT_EQ(params.GetOuterOffset(), 2.0);
    params.SetOuterOffset(0.0);
    EXPECT_EQ(params.GetOuterOffset(), 0.0);
    params.SetInnerRadiusLimit(5.0);
    params.SetInnerRadiusLimit(0.0);
    EXPECT_EQ(params.GetInnerRadiusLimit(), 5.0);
    params.SetInnerRadiusLimit(0.001);
    EXPECT_EQ(params.GetInnerRadiusLimit(), 0.001);

    xmltest::Imported(params,
                      "<RadialSliceEngineParams boundaryFillOrder=\"FILLFIRST\" ignoreInners=\"True\"/>");
    EXPECT_EQ(params.BoundaryFillOrder(), BoundaryFillOrderType::fillFirst);
    EXPECT_TRUE(params.ignoreInners);
    // An order word that is not known leaves the earlier setting in place instead of falling back
    // to a default.
    xmltest::Imported(params, "<RadialSliceEngineParams boundaryFillOrder=\"later\" ignoreInners=\"yes\"/>");
    EXPECT_EQ(params.BoundaryFillOrder(), BoundaryFillOrderType::fillFirst);
    EXPECT_TRUE(params.ignoreInners);

    // Boundary and fill are the two strategies switched on here and give one entry apiece, so
    // turning the fill off leaves one.
    auto const beads = params.PossibleBeadDimensions();
    ASSERT_EQ(beads.size(), 2u);
    params.fill.SetDoToolpath(false);
    EXPECT_EQ(params.PossibleBeadDimensions().size(), 1u);
}

TEST(RadialSliceEngineParams, RoundTrip)
{
    TestRadialParams params;
    params.SetInnerRadiusLimit(10.0);
    params.SetOuterRadiusLimit(30.0);
    params.SetInnerOffset(0.25);
    params.SetOuterOffset(0.5);
    params.SetDoIDDeposition(true);
    params.SetBoundaryFillOrder(BoundaryFillOrderType::fillFirst);
    params.reverseToolpathOnEveryOtherLayer = true;
    params.reverseOrderEachLayer = true;
    params.radialTaper = 1.5;
    params.SetNumTopLayers(2);
    params.SetLayerHeight(0.75);
    // Sets a state that the export must leave out, which the checks on the imported and the copied
    // parameters rely on.
    params.ToggleReverseBoundaryOrder();
    std::string const xml = xmltest::Exported(params, L"_x");
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test and fixes the order of the attributes too.
    EXPECT_EQ(xml.rfind("<RadialSliceEngineParams_x innerRadialLimit=\"10\" outerRadialLimit=\"30\" "
                        "innerOffset=\"0.25\" outerOffset=\"0.5\" ignoreInners=\"false\" "
                        "boundaryFillOrder=\"fillFirst\" reverseToolpathOnEveryOtherLayer=\"true\" "
                        "reverseOrderEachLayer=\"true\" radialTaper=\"1.5\" doIDDeposition=\"true\">"
                        "<ToolpathEngineParams",
                        0),
              0u)
        << xml;
    EXPECT_LT(xml.find("<SlicerParams"), xml.find("<SeamAvoidableParams"));
    EXPECT_LT(xml.find("<SeamAvoidableParams"), xml.find("<TopLayerableParams"));

    TestRadialParams back;
    xmltest::Imported(back, xml, L"_x");
    // Exporting the imported object again compares the whole text, which also covers what lies
    // beyond the prefix checked above.
    EXPECT_EQ(xmltest::Exported(back, L"_x"), xml);
    // The run-time alternation is not saved.
    EXPECT_FALSE(back.ReverseBoundaryOrder());
    EXPECT_TRUE(TestRadialParams(params).ReverseBoundaryOrder());

    TestRadialParams other;
    // The suffix is part of the element name. An import that looks for "_x" finds nothing in XML
    // written without it, so the offset stays at 0.0 instead of becoming 0.5.
    xmltest::Imported(other, xmltest::Exported(params, L""), L"_x");
    EXPECT_EQ(other.GetOuterOffset(), 0.0);
}

TEST(RadialSliceEngine, SwitchedOffStrategiesAndSpirals)
{
    // Fill spiral on but fill off: no fill at all.
    TestRadialParams params;
    params.fillSpiral.SetDoToolpath(true);
    params.fill.SetDoToolpath(false);
    TestRadialEngine noFill(params, Tube(1));
    ASSERT_TRUE(noFill.MakeToolpathGeometry());
    EXPECT_TRUE(noFill.angles.empty());

    // Boundaries off: the fill comes without a boundary before it.
    TestRadialParams plain;
    plain.boundary.SetDoToolpath(false);
    TestRadialEngine fillOnly(plain, Tube(2));
    ASSERT_TRUE(fillOnly.MakeToolpathGeometry());
    EXPECT_EQ(fillOnly.afterBoundaryFlags, (std::vector<bool>{false, false}));

    // A boundary spiral takes the whole surface: the fill step gets nothing, even without a spiral made.
    TestRadialParams spiral;
    spiral.boundarySpiral.SetDoToolpath(true);
    TestRadialEngine spiralled(spiral, Tube(1));
    // The return value is left unchecked because this case is only about the fill requests.
    spiralled.MakeToolpathGeometry();
    EXPECT_TRUE(spiralled.angles.empty());

    // Every productive layer turns the alternations.
    TestRadialParams alternating;
    alternating.reverseOrderEachLayer = true;
    // The count has to be odd: three turns from false end at true, while two would end at false
    // again and look like no turn at all. The change is visible in the caller's object because the
    // engine works on it directly.
    TestRadialEngine three(alternating, Tube(3));
    ASSERT_TRUE(three.MakeToolpathGeometry());
    EXPECT_TRUE(alternating.ReverseBoundaryOrder());
}
