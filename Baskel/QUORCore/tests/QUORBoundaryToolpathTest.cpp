/*
 * Checks the passes laid parallel to the boundary of a planar region, from their geometry to the
 * finished moves. MakeBeadPaths takes the region, offsets it inwards and leaves numbered profiles
 * in GetToolpathGeometry() with a backup; GenerateToolpathInstructions then turns those into a
 * section with lead-outs, pull-backs and output reduction, so it has to come second. Settings
 * holds the bead data shared by the tests, and Build the remaining constructor inputs. Where outer
 * and hole passes occur together, they alternate in the result, outer first. Regions lie at z 0,
 * and expected boxes follow from the insets 5, 12.5 and 20.
 */
#include "Baskel/QUORCore/Strategies/QUORBoundaryToolpath.h"
#include "Baskel/QUORCore/Params/QUORBoundaryToolpathParams.h"
#include "Baskel/QUORCore/Features/PullBackSuppressVolumes.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Strategies/TpLineEntity.h"
#include "Baskel/Toolpath/TpSection.h"
#include "Baskel/tests/StrategyTestSupport.h"
#include "Baskel/tests/ToolpathTestSupport.h"
#include "Slicer/Slice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using strategytest::Polyline;
using strategytest::Rectangle;
using tptest::ExpectNear;

namespace
{
constexpr double kBoundaryBead = 10.0;

// Bead 10, overlap 2.5: pass centre lines 7.5 apart, the first 5 inside the material.
struct Settings : QUORBoundaryToolpathParams
{
    explicit Settings(int beads) : QUORBoundaryToolpathParams(true)
    {
        Bead().width = kBoundaryBead;
        Bead().minWidth = kBoundaryBead;
        // An overlap of a quarter of the bead leaves 10 * (1 - 0.25) = 7.5 between centre lines.
        SetOverlapPercent(0.25, true);
        SetMaxOverlapPercent(0.5, true);
        // Far below the length of the ordinary test passes, so short-pass removal stays out of the
        // way unless a test raises it.
        SetMinimumPassLength(1.0);
        SetNumBeads(beads);
    }
};

PullBackSuppressVolumes NoSuppressVolumes()
{
    return PullBackSuppressVolumes({}, 0.01, 0, 0, 5.0, 0.0, 100.0);
}

// The defaults describe a plain run: no exclusion contours, no start points, no stock offsets. The
// slices are held by shared pointer, so a copied Build refers to the same vector, while the start
// points belong to each Build.
struct Build
{
    std::shared_ptr<std::vector<Slice>> slices = std::make_shared<std::vector<Slice>>();
    ProfileList startPoints;
    bool delayStockOffset = false;
    double innerOffset = 0.0, outerOffset = 0.0;
    int minReducedPassNum = 0;
};

// The 0.8 given here is the reduction value that the instruction test expects to find in front of
// the moves.
QUORBoundaryToolpath Make(QUORBoundaryToolpathParams const& params, PullBackSuppressVolumes const& volumes,
                          Build const& b = {})
{
    return QUORBoundaryToolpath(params, 0.01, 0.025, volumes, b.slices, b.startPoints, 0.8,
                                b.minReducedPassNum, false, b.delayStockOffset, b.innerOffset, b.outerOffset);
}

// The region of the outer rectangle less the holes.
Surface2DSeedGeometry Area(Profile const& outer, std::vector<Profile> const& holes = {})
{
    ProfileList list;
    list.Add(std::make_shared<Profile>(outer));
    for (auto const& hole : holes)
        list.Add(std::make_shared<Profile>(hole));
    return Surface2DSeedGeometry(list, false);
}

// Builds a layer from copies of the contours. The height decides whether the contours count, since
// they cut passes only when the slice matches the height of the region.
Slice SliceAt(double z, std::vector<Profile> const& contours)
{
    Slice slice;
    slice.m_z = z;
    for (auto const& c : contours)
        slice.m_profiles.Add(std::make_shared<Profile>(c));
    return slice;
}

struct Box
{
    double x0, y0, x1, y1;
};

// The bounding box in x and y. It identifies a rectangular pass by its inset but says nothing
// about gaps, so tests that care about those also ask Closed.
Box Extent(Profile const& p)
{
    return {p.XMin(), p.YMin(), p.XMax(), p.YMax()};
}

// The context text names the case or pass in a failure, as the boxes are compared inside loops.
void ExpectBox(Profile const& p, Box const& b, std::string const& context)
{
    Box const e = Extent(p);
    EXPECT_NEAR(e.x0, b.x0, 1e-6) << context;
    EXPECT_NEAR(e.y0, b.y0, 1e-6) << context;
    EXPECT_NEAR(e.x1, b.x1, 1e-6) << context;
    EXPECT_NEAR(e.y1, b.y1, 1e-6) << context;
}

// Reads the number from the first entity, so the profile must not be empty. An entity of another
// type gives -1, which can never match an expected number because passes count from 1.
int64_t PassOf(Profile const& p)
{
    auto const line = std::dynamic_pointer_cast<TpLineEntity>(p.Entities().front());
    return line ? line->PassNumber() : -1;
}

// At least two entities are required, so a single straight piece is reported as open.
bool Closed(Profile const& p)
{
    return p.Size() >= 2 && p.IsContinuous(1e-5, true);
}

// Whether any entity end lies strictly inside the box.
bool TouchesInside(Profile const& p, Box const& b)
{
    for (auto const& ent : p.Entities())
        for (VectorEnt const& q : {ent->StartPt(), ent->EndPt()})
            if (q.x > b.x0 + 1e-6 && q.x < b.x1 - 1e-6 && q.y > b.y0 + 1e-6 && q.y < b.y1 - 1e-6)
                return true;
    return false;
}

// A line from the point up (or down) through the layer at z 0.
Profile Indicator(VectorEnt const& at, bool upward = true, double low = -1.0, double high = 1.0)
{
    VectorEnt const a(at.x, at.y, upward ? low : high), b(at.x, at.y, upward ? high : low);
    return Polyline({a, b});
}
} // namespace

// Three passes with insets 5, 12.5 and 20, each a closed loop one spacing inside the one before.
// The number is the position in the list plus one.
TEST(QUORBoundaryToolpath, ConcentricPassesNumberedFromOne)
{
    Settings params(3);
    auto volumes = NoSuppressVolumes();
    auto toolpath = Make(params, volumes);
    toolpath.MakeBeadPaths(Area(Rectangle(0, 0, 200, 200)));
    auto const geometry = toolpath.GetToolpathGeometry();
    ASSERT_TRUE(geometry);
    ASSERT_EQ(geometry->Size(), 3);
    for (int64_t k = 0; k < 3; ++k)
    {
        double const inset = 5.0 + 7.5 * static_cast<double>(k);
        ExpectBox(*(*geometry)[k], {inset, inset, 200 - inset, 200 - inset}, "pass " + std::to_string(k));
        EXPECT_EQ(PassOf(*(*geometry)[k]), k + 1);
        EXPECT_TRUE(Closed(*(*geometry)[k]));
        for (auto const& ent : (*geometry)[k]->Entities())
            EXPECT_TRUE(std::dynamic_pointer_cast<TpLineEntity>(ent));
    }
    // The backup holds the same passes in entities of its own.
    auto const backup = toolpath.GetBackup();
    ASSERT_TRUE(backup);
    ASSERT_EQ(backup->Size(), 3);
    // Different entity pointers with equal boxes show a deep copy, so trimming the passes later
    // does not alter the backup.
    EXPECT_NE((*backup)[0]->Entities().front(), (*geometry)[0]->Entities().front());
    ExpectBox(*(*backup)[2], Extent(*(*geometry)[2]), "backup");
}

TEST(QUORBoundaryToolpath, PassCountAndLengthLimits)
{
    struct Case
    {
        char const* name;
        int beads;
        double side;
        double minLength;
        int64_t expected;
    };
    Case const cases[] = {
        {"no beads", 0, 200, 1.0, 0},
        {"area runs out before the bead count", 10, 40, 1.0, 2},
        // The third pass (side 160) is exactly as long as the minimum and goes.
        {"pass as long as the minimum", 3, 200, 640.0, 2},
        {"pass just longer than the minimum", 3, 200, 639.99, 3},
    };
    for (auto const& c : cases)
    {
        Settings params(c.beads);
        params.SetMinimumPassLength(c.minLength);
        auto volumes = NoSuppressVolumes();
        auto toolpath = Make(params, volumes);
        toolpath.MakeBeadPaths(Area(Rectangle(0, 0, c.side, c.side)));
        // The result must exist even when it holds no passes, as in the case with no beads:
        // callers get an empty list and not a null pointer.
        ASSERT_TRUE(toolpath.GetToolpathGeometry()) << c.name;
        EXPECT_EQ(toolpath.GetToolpathGeometry()->Size(), c.expected) << c.name;
        ASSERT_TRUE(toolpath.GetBackup()) << c.name;
        EXPECT_EQ(toolpath.GetBackup()->Size(), c.expected) << c.name;
    }
}

TEST(QUORBoundaryToolpath, SwitchedOffOrNotAPlanarRegionMakesNothing)
{
    Settings params(2);
    // The switch is tested on a region that would otherwise give two passes, so an empty result
    // can be put down to the switch.
    params.SetDoToolpath(false);
    auto volumes = NoSuppressVolumes();
    auto off = Make(params, volumes);
    off.MakeBeadPaths(Area(Rectangle(0, 0, 200, 200)));
    ASSERT_TRUE(off.GetToolpathGeometry());
    EXPECT_EQ(off.GetToolpathGeometry()->Size(), 0);
    // Instructions of a toolpath that made no passes: an empty section, not a crash.
    auto const section = off.GenerateToolpathInstructions();
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->Segments().empty());
}

TEST(QUORBoundaryToolpath, PassDirections)
{
    struct Case
    {
        bool same;
        ProfileDirection direction;
        ProfileDirection outer, aroundHole;
    };
    auto const cw = ProfileDirection::Clockwise;
    auto const ccw = ProfileDirection::CounterClockwise;
    // Without the same direction the passes around holes run against the outer ones.
    Case const cases[] = {
        {false, ccw, ccw, cw},
        {false, cw, cw, ccw},
        {true, ccw, ccw, ccw},
        {true, cw, cw, cw},
    };
    for (auto const& c : cases)
    {
        Settings params(2);
        params.SetMakePassesSameDirection(c.same);
        params.SetDirection(c.direction);
        auto volumes = NoSuppressVolumes();
        auto toolpath = Make(params, volumes);
        // The hole sits in the middle with wide clearance, so two beads give four whole passes:
        // outer, hole, outer, hole. That order is what lets the check below tell them apart by
        // even and odd index.
        toolpath.MakeBeadPaths(Area(Rectangle(0, 0, 200, 200), {Rectangle(90, 90, 110, 110)}));
        ASSERT_EQ(toolpath.GetToolpathGeometry()->Size(), 4);
        auto const& geometry = *toolpath.GetToolpathGeometry();
        for (int64_t k = 0; k < 4; ++k)
            EXPECT_EQ(geometry[k]->GetDirection(), k % 2 == 0 ? c.outer : c.aroundHole)
                << c.same << " " << static_cast<int>(c.direction) << " " << k;
    }
}

// Reversing happens before numbering: the innermost loop comes first in the list and carries
// number 1, so pass numbers follow the order of deposition and not the distance from the boundary.
TEST(QUORBoundaryToolpath, InsideOutReversesThePassOrder)
{
    Settings params(3);
    params.SetInsideOutPasses(true);
    auto volumes = NoSuppressVolumes();
    auto toolpath = Make(params, volumes);
    toolpath.MakeBeadPaths(Area(Rectangle(0, 0, 200, 200)));
    auto const geometry = toolpath.GetToolpathGeometry();
    ASSERT_EQ(geometry->Size(), 3);
    ExpectBox(*(*geometry)[0], {20, 20, 180, 180}, "innermost first");
    ExpectBox(*(*geometry)[2], {5, 5, 195, 195}, "outermost last");
    EXPECT_EQ(PassOf(*(*geometry)[0]), 1);
}

TEST(QUORBoundaryToolpath, HolesWithAndWithoutPassesOfTheirOwn)
{
    // A ring 22 wide: with passes of its own the hole gets them too; without, the passes follow the outer
    // boundary until they would lie inside the hole.
    Profile const outer = Rectangle(0, 0, 200, 200);
    Profile const hole = Rectangle(22, 22, 178, 178);
    for (bool holesCreatePasses : {true, false})
    {
        // Ten beads are asked for, more than the ring can hold, so the count is decided by the
        // geometry and not by the setting.
        Settings params(10);
        params.SetHolesCreatePasses(holesCreatePasses);
        auto volumes = NoSuppressVolumes();
        auto toolpath = Make(params, volumes);
        EXPECT_EQ(toolpath.HolesCreatePasses(), holesCreatePasses);
        toolpath.MakeBeadPaths(Area(outer, {hole}));
        auto const geometry = toolpath.GetToolpathGeometry();
        if (holesCreatePasses)
        {
            ASSERT_GE(geometry->Size(), 2);
            ExpectBox(*(*geometry)[0], {5, 5, 195, 195}, "outer pass");
            // The hole boundary at 22 is moved 5 into the material, to 17, just as the outer
            // boundary is moved from 0 to 5.
            ExpectBox(*(*geometry)[1], {17, 17, 183, 183}, "pass around the hole");
            continue;
        }
        // Insets 5, 12.5 and 20 lie before the hole edge at 22 and are kept whole. The next would
        // be 27.5, inside the hole, so the passes end at three.
        ASSERT_EQ(geometry->Size(), 3);
        for (int64_t k = 0; k < 3; ++k)
        {
            double const inset = 5.0 + 7.5 * static_cast<double>(k);
            ExpectBox(*(*geometry)[k], {inset, inset, 200 - inset, 200 - inset}, "outer only");
            EXPECT_TRUE(Closed(*(*geometry)[k]));
        }
    }
}

TEST(QUORBoundaryToolpath, HolesWithoutPassesCutThePassesOpen)
{
    // The hole reaches from x 8 to 30: the passes at x 12.5 and 20 run through it.
    Box const hole{8, 50, 30, 150};
    Settings params(3);
    params.SetHolesCreatePasses(false);
    auto volumes = NoSuppressVolumes();
    auto toolpath = Make(params, volumes);
    toolpath.MakeBeadPaths(Area(Rectangle(0, 0, 200, 200), {Rectangle(hole.x0, hole.y0, hole.x1, hole.y1)}));
    auto const geometry = toolpath.GetToolpathGeometry();
    // Only the left side of each loop meets the hole, so a cut opens the loop but leaves it in one
    // piece, and the count stays at three. The first pass, at x 5, runs clear of the hole edge at
    // x 8.
    ASSERT_EQ(geometry->Size(), 3);
    EXPECT_TRUE(Closed(*(*geometry)[0]));
    for (int64_t k = 1; k < 3; ++k)
    {
        EXPECT_FALSE(Closed(*(*geometry)[k])) << k;
        EXPECT_FALSE(TouchesInside(*(*geometry)[k], hole)) << k;
        // A pass that has been cut open keeps its pass number.
        EXPECT_EQ(PassOf(*(*geometry)[k]), k + 1);
    }
}

TEST(QUORBoundaryToolpath, DelayedStockOffsetMovesTheFirstPassOnly)
{
    struct Case
    {
        char const* name;
        bool delayed;
        Box outer, aroundHole, second;
    };
    // Outer offset 2, inner offset 1: the first outer pass 5 - 2 inside, the hole's 5 - 1 outside the hole.
    Case const cases[] = {
        {"delayed", true, {3, 3, 197, 197}, {86, 86, 114, 114}, {10.5, 10.5, 189.5, 189.5}},
        {"not delayed", false, {5, 5, 195, 195}, {85, 85, 115, 115}, {12.5, 12.5, 187.5, 187.5}},
    };
    for (auto const& c : cases)
    {
        Settings params(2);
        auto volumes = NoSuppressVolumes();
        Build b;
        b.delayStockOffset = c.delayed;
        b.outerOffset = 2.0;
        b.innerOffset = 1.0;
        auto toolpath = Make(params, volumes, b);
        toolpath.MakeBeadPaths(Area(Rectangle(0, 0, 200, 200), {Rectangle(90, 90, 110, 110)}));
        auto const geometry = toolpath.GetToolpathGeometry();
        ASSERT_EQ(geometry->Size(), 4) << c.name;
        ExpectBox(*(*geometry)[0], c.outer, c.name);
        ExpectBox(*(*geometry)[1], c.aroundHole, c.name);
        ExpectBox(*(*geometry)[2], c.second, c.name);
    }
}

// The list is changed in place. The outer contour grows by the first distance, 4, and the hole
// widens by the second, 3, from 90..110 to 87..113.
TEST(QUORBoundaryToolpath, StockAndFirstPassOffsetsOrientOuterAndHoles)
{
    Settings params(1);
    auto volumes = NoSuppressVolumes();
    auto toolpath = Make(params, volumes);
    ProfileList area = Area(Rectangle(0, 0, 200, 200), {Rectangle(90, 90, 110, 110)}).AsProfileList();
    toolpath.OffsetSurfaceForStockAndFirstPass(area, 4.0, 3.0);
    ASSERT_EQ(area.Size(), 2);
    ExpectBox(*area[0], {-4, -4, 204, 204}, "outer grown");
    // The two end up running in opposite directions, whichever way they were drawn.
    EXPECT_EQ(area[0]->GetDirection(), ProfileDirection::CounterClockwise);
    ExpectBox(*area[1], {87, 87, 113, 113}, "hole widened");
    EXPECT_EQ(area[1]->GetDirection(), ProfileDirection::Clockwise);

    // An empty area must come through unchanged.
    ProfileList empty;
    toolpath.OffsetSurfaceForStockAndFirstPass(empty, 4.0, 3.0);
    EXPECT_EQ(empty.Size(), 0);
}

TEST(QUORBoundaryToolpath, ExclusionContoursOfTheLayerCutClosedPasses)
{
    // The strip reaches beyond the region at both ends, so it crosses the pass at the bottom and
    // at the top and splits the loop into a left and a right piece.
    Box const strip{95, -10, 105, 210};
    Profile const cut = Rectangle(strip.x0, strip.y0, strip.x1, strip.y1);
    struct Case
    {
        char const* name;
        double sliceZ;
        bool closePasses;
        int64_t expected;
    };
    // The cut needs both a slice at the height of the region and closing of passes switched on. If
    // either is absent, the single loop stays whole.
    Case const cases[] = {
        {"slice of the layer", 0.0, true, 2},
        {"slices at other heights only", 5.0, true, 1},
        {"passes not to be closed", 0.0, false, 1},
    };
    for (auto const& c : cases)
    {
        Settings params(1);
        params.SetClosePasses(c.closePasses);
        auto volumes = NoSuppressVolumes();
        Build b;
        b.slices->push_back(SliceAt(c.sliceZ, {cut}));
        auto toolpath = Make(params, volumes, b);
        toolpath.MakeBeadPaths(Area(Rectangle(0, 0, 200, 200)));
        auto const geometry = toolpath.GetToolpathGeometry();
        ASSERT_EQ(geometry->Size(), c.expected) << c.name;
        EXPECT_FALSE(toolpath.PassesConnected()) << c.name;
        for (auto const& p : *geometry)
        {
            EXPECT_EQ(Closed(*p), c.expected == 1) << c.name;
            if (c.expected == 2)
            {
                EXPECT_FALSE(TouchesInside(*p, strip)) << c.name;
            }
        }
    }
}

// Indicators are worked through in order: each takes the piece with an end near the point where it
// crosses the layer, puts that piece next in the list and makes that end its start.
TEST(QUORBoundaryToolpath, StartPointsPickThePieceAndItsStart)
{
    Profile const cut = Rectangle(95, -10, 105, 210);
    // Returns start and end of each piece as values, since the toolpath that owns the profiles
    // ends with the call.
    auto run = [&](std::vector<Profile> const& indicators)
    {
        Settings params(1);
        params.SetClosePasses(true);
        auto volumes = NoSuppressVolumes();
        Build b;
        b.slices->push_back(SliceAt(0.0, {cut}));
        for (auto const& i : indicators)
            b.startPoints.Add(std::make_shared<Profile>(i));
        auto toolpath = Make(params, volumes, b);
        toolpath.MakeBeadPaths(Area(Rectangle(0, 0, 200, 200)));
        std::vector<std::pair<VectorEnt, VectorEnt>> ends;
        for (auto const& p : *toolpath.GetToolpathGeometry())
            ends.emplace_back(p->StartPt(), p->EndPt());
        return ends;
    };

    // The right piece ends at (105, 5) and the left piece at (95, 195); the second indicator runs downward.
    auto const picked = run({Indicator({106, 6, 0}), Indicator({94, 196, 0}, false)});
    ASSERT_EQ(picked.size(), 2u);
    ExpectNear(picked[0].first, {105, 5, 0}, 1e-6);
    ExpectNear(picked[1].first, {95, 195, 0}, 1e-6);

    // Far from every piece end (2 bead widths or more), or not reaching the layer: both leave the pieces in
    // their order.
    auto const far = run({Indicator({150, 100, 0})});
    auto const high = run({Indicator({106, 6, 0}, true, 2.0, 5.0)});
    ASSERT_EQ(far.size(), 2u);
    ASSERT_EQ(high.size(), 2u);
    for (size_t k = 0; k < 2; ++k)
    {
        ExpectNear(far[k].first, high[k].first, 1e-9);
        ExpectNear(far[k].second, high[k].second, 1e-9);
    }
    // The first indicator is exactly 20, two bead widths, from (105, 5). The limit itself is out
    // of reach, so the result equals that of the far indicator.
    auto const justOutOfReach = run({Indicator({105, 5 + 2 * kBoundaryBead, 0}), Indicator({150, 100, 0})});
    ExpectNear(justOutOfReach[0].first, far[0].first, 1e-9);
}

// A copy shares the slices and the controller settings through their pointers, so a change made
// through one toolpath is seen by the other. Start points are dropped, so a copy that needs them
// must be given them anew.
TEST(QUORBoundaryToolpath, CopySharesSlicesAndControllerButNotStartPoints)
{
    Settings params(2);
    auto volumes = NoSuppressVolumes();
    Build b;
    b.slices->push_back(SliceAt(0.0, {Rectangle(95, -10, 105, 210)}));
    b.startPoints.Add(std::make_shared<Profile>(Indicator({106, 6, 0})));
    auto source = Make(params, volumes, b);
    source.MakeBeadPaths(Area(Rectangle(0, 0, 200, 200)));
    EXPECT_EQ(source.StartPoints().Size(), 1);
    // A private copy of the settings' controller, not the settings' own.
    ASSERT_TRUE(source.ControllerSettings());
    // Both sides are converted to the same base pointer so that the comparison is one of
    // addresses.
    EXPECT_NE(static_cast<ControllerParams const*>(source.ControllerSettings().get()),
              static_cast<ControllerParams const*>(&params.GetcProcessParams()));

    QUORBoundaryToolpath const copy(source);
    EXPECT_EQ(copy.ExclusionSlices(), source.ExclusionSlices());
    EXPECT_EQ(copy.ControllerSettings(), source.ControllerSettings());
    EXPECT_EQ(copy.StartPoints().Size(), 0);
    // Written through the source and read through the copy, which proves that the object is shared
    // and not merely equal.
    source.ControllerSettings()->SetDoCoast(true);
    EXPECT_TRUE(copy.ControllerSettings()->DoCoast());
    source.ExclusionSlices()->push_back(SliceAt(5.0, {}));
    // One slice from the setup and one added after copying.
    EXPECT_EQ(copy.ExclusionSlices()->size(), 2u);

    // Clone must follow the same rules as the copy constructor and keep the dynamic type. Passes
    // already made are carried over.
    auto const clone = source.Clone();
    auto const* typed = dynamic_cast<QUORBoundaryToolpath const*>(clone.get());
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->ControllerSettings(), source.ControllerSettings());
    EXPECT_EQ(typed->StartPoints().Size(), 0);
    ASSERT_TRUE(typed->GetToolpathGeometry());
    EXPECT_EQ(typed->GetToolpathGeometry()->Size(), source.GetToolpathGeometry()->Size());
}

// The override gets false and the base version true, yet the results must match: the override does
// not let the flag reduce the trimming.
TEST(QUORBoundaryToolpath, StartStopOverlapAlwaysTrimsTheWholeOverlapOffTheEnd)
{
    Settings params(1);
    auto volumes = NoSuppressVolumes();
    auto toolpath = Make(params, volumes);
    ProfileList viaOverride;
    viaOverride.Add(std::make_shared<Profile>(Rectangle(0, 0, 100, 100)));
    ProfileList viaBase;
    viaBase.Add(std::make_shared<Profile>(Rectangle(0, 0, 100, 100)));
    toolpath.ApplyStartStopOverlapAdjustment(viaOverride, false);
    // Naming the base class calls its version directly, past the override.
    toolpath.StartStopOverlapAdjustable::ApplyStartStopOverlapAdjustment(viaBase, true);
    ExpectNear(viaOverride[0]->StartPt(), viaBase[0]->StartPt());
    ExpectNear(viaOverride[0]->EndPt(), viaBase[0]->EndPt());
    // The start stays where it was; only the end is trimmed.
    ExpectNear(viaOverride[0]->StartPt(), {0, 0, 0});
    // The square was closed, so its end lay on its start at (0, 0); a gap of more than 1 shows
    // that the end was cut back.
    EXPECT_GT(viaOverride[0]->EndPt().Distance(viaOverride[0]->StartPt()), 1.0);
}

// Two pieces are joined when the end of one faces the start of the other at both ends, as the
// halves of a trimmed loop do.
TEST(QUORBoundaryToolpath, StitchTrimmedPassesJoinsFacingPieces)
{
    auto piece = [](std::initializer_list<VectorEnt> points)
    { return std::make_shared<Profile>(Polyline(points)); };
    // A runs up the left, B down the right: they face each other and become one loop.
    std::vector<std::shared_ptr<Profile>> pieces{
        piece({{0, 0, 0}, {0, 10, 0}}), piece({{20, 20, 0}, {30, 20, 0}}), piece({{5, 10, 0}, {5, 0, 0}})};
    // Kept to show that the joined loop is built in the first piece itself; the second piece
    // leaves the list.
    auto const a = pieces[0];
    QUORBoundaryToolpath::StitchTrimmedPassesTogether(pieces);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], a);
    // Four entities: A, a link from (0, 10) to (5, 10), B, and a link from (5, 0) back to (0, 0).
    // The unrelated piece at y 20 remains the second entry.
    ASSERT_EQ(a->Size(), 4);
    EXPECT_TRUE(Closed(*a));
    ExpectNear(a->Entities()[1]->EndPt(), {5, 10, 0});

    // Pieces running the same way do not face each other.
    std::vector<std::shared_ptr<Profile>> same{piece({{0, 0, 0}, {0, 10, 0}}),
                                               piece({{5, 0, 0}, {5, 10, 0}})};
    // Here the end of one piece, (0, 10), is near the end of the other and not its start, so a
    // link would reverse the direction of travel.
    QUORBoundaryToolpath::StitchTrimmedPassesTogether(same);
    EXPECT_EQ(same.size(), 2u);
    EXPECT_EQ(same[0]->Size(), 1);
}

namespace
{
// Looks at contour moves only, not at lead-outs. A move without instructions gives a null list and
// is passed over.
int CountMarkers(TpSection const& section)
{
    int count = 0;
    for (auto const& segment : section)
        for (auto const& move : segment->contourMoves)
            if (auto const* pre = move->PreInstructions())
                for (auto const& i : *pre)
                    if (auto const* c = dynamic_cast<TpComment const*>(i.get());
                        c && std::wstring(c->Comment()) == L"QUOR_Pullback_Move")
                        ++count;
    return count;
}

// The reduction switched on anywhere before a move of the segment, with its value.
std::vector<double> ReductionsOn(TpSegment const& segment)
{
    std::vector<double> out;
    for (auto const& move : segment.SequenceMovements())
        if (auto const* pre = move->PreInstructions())
            for (auto const& i : *pre)
                if (auto const* r = dynamic_cast<TpOutputReductionOnOff const*>(i.get()); r && r->on)
                    out.push_back(r->reduction);
    return out;
}

// The section covers -100 to 300, well beyond the region of 0 to 200, and the spine passes through
// z 0, so each corner of each pass lies inside the volume.
PullBackSuppressVolumes OverTheRegion()
{
    ProfileList pair;
    pair.Add(std::make_shared<Profile>(Rectangle(-100, -100, 300, 300)));
    pair.Add(std::make_shared<Profile>(Polyline({{100, 100, -10}, {100, 100, 50}})));
    return PullBackSuppressVolumes({pair}, 0.01, 0, 0, 5.0, 0.0, 100.0);
}
} // namespace

// Runs the whole chain with the features switched on together, since lead-outs, pull-backs and
// reduction act on the same moves and must not disturb each other.
TEST(QUORBoundaryToolpath, InstructionsWithLeadOutsPullBacksAndOutputReduction)
{
    struct Case
    {
        char const* name;
        bool suppressed;
        bool tangential;
    };
    Case const cases[] = {
        {"pull-backs at the corners", false, false},
        {"inside a suppression volume", true, false},
        {"lead-out turned", false, true},
    };
    for (auto const& c : cases)
    {
        Settings params(2);
        params.doInitialLeadOut = true;
        params.SetInitialLeadOutDistance(3.0);
        params.SetLeadOutLength(4.0);
        params.doRamp = true;
        params.SetZRampDistance(2.0);
        params.SetHeight(2.0);
        params.forceTangential = c.tangential;
        // Set in each case, but it turns the lead-out only when forceTangential is on; the other
        // cases expect it to run straight ahead.
        params.adjustAngle = 90.0;
        params.SetDoPullBacks(true);
        params.addPullBackCode = true;
        auto const volumes = c.suppressed ? OverTheRegion() : NoSuppressVolumes();
        Build b;
        // Passes are numbered from 1, so a limit of 1 puts both beads under the reduction. This is
        // why each segment is expected to switch it on.
        b.minReducedPassNum = 1;
        auto toolpath = Make(params, volumes, b);
        toolpath.MakeBeadPaths(Area(Rectangle(0, 0, 200, 200), {Rectangle(90, 90, 110, 110)}));
        auto const section = toolpath.GenerateToolpathInstructions();
        ASSERT_TRUE(section) << c.name;
        EXPECT_EQ(section, toolpath.GetToolpath());
        EXPECT_EQ(section->GetToolpathType(), ToolpathType::boundary);
        ASSERT_EQ(section->Segments().size(), 4u) << c.name;

        for (auto const& segment : *section)
        {
            // Stops the test before front or back of an empty contour could be used below.
            ASSERT_FALSE(segment->contourMoves.empty());
            for (size_t i = 1; i < segment->contourMoves.size(); ++i)
                ExpectNear(segment->contourMoves[i - 1]->Geometry().EndPt(),
                           segment->contourMoves[i]->Geometry().StartPt(), 1e-4);
            for (auto const& move : segment->contourMoves)
            {
                // Pointer equality: pieces inserted by a pull-back must share the toolpath's
                // controller settings like the original moves.
                EXPECT_EQ(move->controllerParams, toolpath.ControllerSettings());
                // Every ordinary move of a reduced first pass and up is stacked.
                EXPECT_EQ(move->stackingNumber, 1);
            }
            EXPECT_EQ(ReductionsOn(*segment), std::vector<double>{0.8}) << c.name;

            // Initial lead-out straight on, the ordinary one after it, then the ramp from its end.
            int const kinds = 0x20 | 0x01 | 0x08 | (c.tangential ? 0x40 : 0);
            // The bits add up to 0x29 for a straight lead-out, and 0x40 comes on top when it is
            // turned.
            EXPECT_EQ(segment->TypesOfLeadOut(), kinds) << c.name;
            auto const& last = segment->contourMoves.back()->Geometry();
            // The direction of the last contour move, from which the expected lead-out points are
            // measured.
            VectorEnt const ahead = (last.EndPt() - last.StartPt()).Normalized();
            auto const& leadOuts = segment->leadOuts;
            ASSERT_GE(leadOuts.size(), 3u);
            ExpectNear(leadOuts[0]->Geometry().StartPt(), last.EndPt(), 1e-9);
            ExpectNear(leadOuts[0]->Geometry().EndPt(), last.EndPt() + ahead * 3.0, 1e-9);
            // Turns the direction by 90° counter-clockwise, matching adjustAngle. The initial
            // lead-out is not turned, only the parts after it.
            VectorEnt const turned = c.tangential ? VectorEnt(-ahead.y, ahead.x, 0.0) : ahead;
            VectorEnt const ordinaryEnd = last.EndPt() + ahead * 3.0 + turned * 4.0;
            ExpectNear(leadOuts[1]->Geometry().EndPt(), ordinaryEnd, 1e-9);
            // The ramp goes on for 2 in the turned direction and climbs by the height of 2. With
            // ahead (1, 0) the turned case ends at (3, 6, 2) from the contour end, the straight
            // one at (9, 0, 2).
            ExpectNear(leadOuts.back()->Geometry().EndPt(), ordinaryEnd + turned * 2.0 + VectorEnt(0, 0, 2),
                       1e-9);
        }
        if (c.suppressed)
            EXPECT_EQ(CountMarkers(*section), 0) << c.name;
        else
            EXPECT_GE(CountMarkers(*section), 4) << c.name;
        // The contours as they were before their pull-backs are the beads the later passes must avoid.
        EXPECT_EQ(toolpath.ExistingBeads().Size(), 4);
    }
}
