/*
 * Supplies the dialog templates of the slicing pages as text and a fixture that loads them before
 * each test. The text joins literal dialog blocks with control runs shared with other templates. A
 * test builds a page from a template number, queues the user's steps and runs the page alone in a
 * sheet through RunOnePage. The small readers report a control's state while the page is up.
 */
#pragma once
// The tests' templates of the slicing operations' pages and a fixture that puts them in force, on top of the
// section fixture (host, scratch data folder, scripted user).
#include "Dravin/DravinGeneric/tests/SectionTestSupport.h"
#include "Dravin/DravinGeneric/tests/ToolpathFixtures.h"

#include <string>

// Control numbers are unique within a dialog but not across them: 18313 is a radio button in
// dialog 7320 and an edit field in 7322. A control can therefore be looked up only through its own
// page.
inline std::string PageTestResources()
{
    // Starting from a std::string makes the following + operators join text. The shared runs end
    // in a line break, so each literal after them starts with a complete new line.
    return std::string(R"(
# the toolpath page: the common controls, the build plane and the slicing pages' own controls
[dialog 7320]
caption = Toolpath
rect = 0 0 500 400
)") + kToolpathPageControls + R"(control = 18731 button 8 248 80 20 Misc values
control = 18429 edit 220 32 80 20
control = 18430 static 302 32 30 20
control = 18317 edit 220 56 80 20
control = 18412 static 302 56 30 20
control = 18313 radiogroup 220 80 60 20 Boundary first
control = 18314 radio 282 80 60 20 Fill first
control = 18282 edit 220 104 80 20
control = 18166 edit 220 128 80 20
control = 18210 static 302 128 30 20
control = 18168 edit 220 152 80 20
control = 18316 picture 380 8 100 100
control = 18286 checkbox 220 176 100 20 Reverse alternating
control = 18483 checkbox 220 200 100 20 Reverse chain order
# the thin-wall section
[dialog 7321]
caption = Thin walls
rect = 0 0 400 400
)" + kThinWallSectionControls + R"(control = 18316 picture 280 8 100 100
# the void section with every optional control
[dialog 7322]
caption = Voids
rect = 0 0 400 300
)" + kVoidSectionControls + R"(control = 18311 edit 8 104 80 20
control = 18344 static 90 104 80 20
control = 18312 edit 8 128 80 20
control = 18345 static 90 128 80 20
control = 18313 edit 8 152 80 20
control = 18203 static 90 152 30 20
control = 18586 static 130 152 30 20
control = 18204 static 8 176 80 20
control = 18316 picture 280 8 100 100
# the void section without the overlap, extension overlap and pass length fields
[dialog 7323]
caption = Voids
rect = 0 0 400 300
)" + kVoidSectionControls + R"(control = 18344 static 90 104 80 20
control = 18345 static 90 128 80 20
control = 18316 picture 280 8 100 100
# the raft sections
[dialog 7324]
caption = Rafts
rect = 0 0 400 400
control = 18436 radiogroup 8 8 60 20 Hatch
control = 18437 radio 70 8 60 20 Offset
control = 18438 radio 132 8 60 20 None
control = 18439 edit 8 32 80 20
control = 18362 edit 8 56 80 20
control = 18363 edit 8 80 80 20
control = 18231 edit 8 104 80 20
control = 18444 static 90 104 30 20
control = 18395 edit 8 128 80 20
control = 18356 edit 8 152 80 20
control = 18354 checkbox 8 176 100 20 Trim
control = 18355 checkbox 8 200 100 20 Minimize
control = 18175 checkbox 8 224 100 20 User defined
control = 18440 edit 8 248 80 20
control = 18441 edit 8 272 80 20
control = 18445 static 90 272 30 20
control = 18442 edit 8 296 80 20
control = 18443 edit 8 320 80 20
control = 18153 button 90 320 30 20
control = 18316 picture 280 8 100 100
# the geometry pages: sliced geometry, containment chains, Z limits and the deposition location
[dialog 7325]
caption = Geometry
rect = 0 0 500 300
)" + kSlicedGeometryControls + R"(control = 18419 static 8 56 40 20
control = 18417 button 50 56 30 20
control = 18418 button 82 56 30 20
control = 18343 edit 8 80 80 20
control = 18212 static 90 80 30 20
control = 18344 edit 8 104 80 20
control = 18213 static 90 104 30 20
control = 18420 checkbox 8 128 100 20 Whole part
control = 18345 picture 130 80 40 40
control = 18696 radiogroup 8 152 60 20 Outside
control = 18697 radio 70 152 60 20 Inside
control = 18316 picture 380 8 100 100
# the boundary passes pages
[dialog 7326]
caption = Boundary passes
rect = 0 0 500 300
)" + kBoundaryPassesControls;
}

// Tests of single pages derive from this fixture; a derived fixture can load a larger set of
// templates after calling this SetUp.
class PageTest : public ParameterSectionTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, since it sets up the scratch data folder and the host that
        // the page tests work with.
        ParameterSectionTest::SetUp();
        UseTemplates(PageTestResources(), L"page-test.rsc");
    }
    // Runs the page alone in a sheet; the steps end with the button given.
    INT_PTR RunOnePage(CPropertyPage& page, int closingButton = IDOK)
    {
        // The sheet is local, so it is gone when the call returns, while the page belongs to the
        // caller and can still be examined.
        CMFCPropertySheet sheet(L"Pages");
        return RunSheet(sheet, {&page}, closingButton);
    }
    // These readers need the page's live controls, so call them from a step queued with user.Do,
    // not before or after the run.
    std::wstring TextOf(CWnd& page, int id) { return ControlState(page, id).text; }
    bool EnabledOf(CWnd& page, int id) { return ControlState(page, id).enabled; }
    // Asks the window directly. In Win32 a control counts as visible only if its parents are
    // visible too, so this also answers false while the page itself is hidden.
    bool VisibleOf(CWnd& page, int id) { return ::IsWindowVisible(::GetDlgItem(page.m_hWnd, id)) != FALSE; }
    // Returns the check state as a number, not as a bool.
    int CheckOf(CWnd& page, int id) { return ControlState(page, id).checked; }

    // The controller the tests' strategy parameters are bound to.
    toolpathtest::TestController controller;
};
