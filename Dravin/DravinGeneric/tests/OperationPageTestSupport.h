/*
 * Builds the resource text and parameter objects that tests of four more operations' pages run on.
 * The text is put together from literal dialog blocks and the shared control runs, and the fixture
 * hands it over joined to the slicing pages' text, so a page can be created by template number
 * from either set. The numeric constants are the link between a test and its dialog block. The
 * parameter classes own their strategy settings as plain members and return them through the base
 * class's virtual getters, so a test can set or read the same object that a page edits.
 */
#pragma once
// The tests' templates of the spine-slice, thin-wall, uniform-rotary and surface-outline pages, put in force
// together with the slicing pages' templates, and parameter sets whose strategy settings are members.
#include "Baskel/Params/SpineSliceEngineParams.h"
#include "Baskel/Params/SurfaceOutlineEngineParams.h"
#include "Baskel/Params/UniformRotaryEngineParams.h"
#include "Baskel/Strategies/HelixToolpathParams.h"
#include "Baskel/Strategies/OutlineToolpathParams.h"
#include "Baskel/tests/OutlineTestSupport.h"
#include "Dravin/DravinGeneric/tests/PageTestSupport.h"
#include "Dravin/DravinGeneric/tests/SliceParamsFixtures.h"

#include <string>

// Each shared run ends in a line break, so the literal after it begins straight with "control ="
// or a "#" line. A run belongs to the last [dialog] header before it, so moving one past a header
// would move its controls to another dialog.
inline std::string OperationPageResources()
{
    // The first literal is wrapped in std::string because two character arrays cannot be joined
    // with +. From there each + works on a string, which also lets kSlicedGeometryControls and
    // kRotaryLimitsControls stand side by side.
    return std::string(R"(
# spine-slice boundary passes: the boundary passes page with the inner and outer boundary boxes
[dialog 7340]
caption = Spine boundary passes
rect = 0 0 500 300
control = 18489 checkbox 200 8 100 20 Outer
control = 18488 checkbox 200 32 100 20 Inner
)") + kBoundaryPassesControls + R"(# spine-slice geometry: the sliced geometry and the spine-guide chains
[dialog 7341]
caption = Spine geometry
rect = 0 0 500 300
)" + kSlicedGeometryControls + R"(control = 18427 static 8 56 40 20
control = 18421 button 50 56 30 20
control = 18426 button 82 56 30 20
control = 18316 picture 380 8 100 100
# thin-wall passes: the thin-wall section with the passes' overlaps and the lead fields
[dialog 7342]
caption = Thin-wall passes
rect = 0 0 500 400
)" + kThinWallSectionControls + R"(control = 18260 edit 200 8 80 20
control = 18275 edit 200 32 80 20
control = 18276 edit 200 56 80 20
control = 18277 edit 200 80 80 20
control = 18316 picture 380 8 100 100
# uniform-rotary geometry: the rotary section, the radii and the radius warning
[dialog 7343]
caption = Rotary geometry
rect = 0 0 500 300
)" + kSlicedGeometryControls + kRotaryLimitsControls + R"(control = 18322 edit 200 8 80 20
control = 18210 static 282 8 30 20
control = 18323 edit 200 32 80 20
control = 18211 static 282 32 30 20
control = 18056 checkbox 200 56 100 20 Part radius
control = 18324 picture 200 80 40 40
control = 18316 picture 380 8 100 100
# uniform-rotary passes
[dialog 7344]
caption = Rotary passes
rect = 0 0 500 300
control = 18159 checkbox 8 8 100 20 Fill
control = 18431 edit 8 32 80 20
control = 18432 edit 8 56 80 20
control = 18458 picture 130 8 40 40
control = 18161 checkbox 8 80 100 20 Surface
control = 18261 edit 8 104 80 20
control = 18478 radiogroup 8 128 60 20 Passes
control = 18039 radio 70 128 60 20 As fill
control = 18275 edit 8 152 80 20
control = 18277 edit 8 176 80 20
control = 18376 static 90 176 30 20
control = 18276 edit 8 200 80 20
control = 18375 static 90 200 30 20
control = 18719 checkbox 200 8 100 20 Concentric
control = 18462 checkbox 200 32 100 20 Reverse
control = 18696 radiogroup 200 56 60 20 Outside
control = 18697 radio 262 56 60 20 Inside
control = 18316 picture 380 8 100 100
# uniform-rotary toolpath: the common controls, the axis of rotation and the rotary fields
[dialog 7345]
caption = Rotary toolpath
rect = 0 0 500 400
)" + kToolpathPageControls + R"(control = 18692 combo 220 8 120 20
control = 18312 edit 220 32 80 20
control = 18149 static 302 32 30 20
control = 18471 edit 220 56 80 20
control = 18472 edit 220 80 80 20
control = 18498 edit 220 104 80 20
control = 18053 edit 220 128 80 20
control = 18316 picture 380 8 100 100
# surface-outline passes: the outline passes page with the direction buttons
[dialog 7347]
caption = Surface outline passes
rect = 0 0 400 300
)" + kOutlinePassesControls + R"(control = 18464 radiogroup 200 8 60 20 Clockwise
control = 18465 radio 262 8 60 20 Counter-clockwise
control = 18316 picture 280 80 100 100
# surface-outline process: no controls
[dialog 7348]
caption = Process
rect = 0 0 300 200
# surface-outline toolpath: the common controls with the alternate-layer reversal
[dialog 7349]
caption = Surface outline toolpath
rect = 0 0 500 400
)" + kToolpathPageControls + R"(control = 18286 checkbox 220 8 100 20 Reverse alternate layers
control = 18166 edit 220 32 80 20
control = 18316 picture 380 8 100 100
)";
}

// These numbers must equal the [dialog] numbers in the resource text; nothing ties them together
// at compile time.
inline constexpr UINT kSpineBoundaryTemplate = 7340;
inline constexpr UINT kSpineGeometryTemplate = 7341;
inline constexpr UINT kThinwallPassesTemplate = 7342;
inline constexpr UINT kRotaryGeometryTemplate = 7343;
inline constexpr UINT kRotaryPassesTemplate = 7344;
inline constexpr UINT kRotaryToolpathTemplate = 7345;
// This template comes from PageTestResources, where dialog 7325 serves the geometry pages, so it
// is in force only when both texts are loaded.
inline constexpr UINT kSurfaceOutlineGeometryTemplate = 7325;
inline constexpr UINT kSurfaceOutlinePassesTemplate = 7347;
inline constexpr UINT kSurfaceOutlineProcessTemplate = 7348;
inline constexpr UINT kSurfaceOutlineToolpathTemplate = 7349;
// Also a dialog of PageTestResources: the toolpath page with the build plane and the slicing
// pages' own controls.
inline constexpr UINT kSliceToolpathTemplate = 7320;

// Use this fixture rather than PageTest for a page whose template number is from 7340 up.
class OperationPageTest : public PageTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it prepares the host and data folder and loads the
        // slicing templates by themselves.
        PageTest::SetUp();
        // The slicing text is passed again along with the new dialogs, so that one resource holds
        // both sets under its own file name.
        UseTemplates(PageTestResources() + OperationPageResources(), L"operation-page-test.rsc");
    }
};

// The spine-slice settings with the planar-slice strategy sets of the page tests.
using PageSpineParams = slicetest::PlanarSets<SpineSliceEngineParams, toolpathtest::TestController>;

// The add-in's part of the uniform-rotary settings: the surface and the fill (deposition) passes.
class PageRotaryParams : public UniformRotaryEngineParams
{
public:
    // Both strategy sets are given the same controller. Members are built in the order they are
    // declared, not the order written here, so the controller has to stay declared above them.
    PageRotaryParams() : UniformRotaryEngineParams(true), surface(true, controller), fill(true, controller) {}
    // The getters return the members themselves, not copies, so what a page writes through
    // GetSurfaceParams can be read from surface afterwards.
    UniformRotaryToolpathParams& GetSurfaceParams() override { return surface; }
    UniformRotaryToolpathParams const& GetcSurfaceParams() const override { return surface; }
    UniformRotaryToolpathParams& GetDepositionParams() override { return fill; }
    UniformRotaryToolpathParams const& GetcDepositionParams() const override { return fill; }

    // Declared first so that it exists before surface and fill are constructed with it and is
    // destroyed after them.
    toolpathtest::TestController controller;
    UniformRotaryToolpathParams surface;
    UniformRotaryToolpathParams fill;
};

// The surface-outline settings with one outline strategy set, held as a member for the tests to
// inspect.
class PageSurfaceOutlineParams : public SurfaceOutlineEngineParams
{
public:
    // The base is built first, then controller, then outline, which takes the controller; the
    // declaration order below has to keep this.
    PageSurfaceOutlineParams() : SurfaceOutlineEngineParams(true), outline(true, controller) {}
    OutlineToolpathParams& GetOutlineParams() override { return outline; }
    OutlineToolpathParams const& GetcOutlineParams() const override { return outline; }

    toolpathtest::TestController controller;
    strategytest::TestOutlineParams outline;
};
