/*
 * Holds the page templates as resource text, with a constant for each dialog number, and a fixture
 * that loads them before each test. SetUp lets the page fixture prepare itself and then puts this
 * text in force, so pages built in a test body find their dialogs by number. A test queues its
 * user steps and then calls RunPages, which plays them in a sheet and answers with the button that
 * closed it. Numbers in the text and in the constants have to agree.
 */
#pragma once
// The tests of the operation dialogs and of the pages whose template the caller names: their templates, put
// in force over the page fixture (host, scratch data folder, scripted user), and sheets of several pages.
#include "Dravin/DravinGeneric/tests/PageTestSupport.h"

#include <initializer_list>

// Joins literal text with control blocks shared by several templates. The literal goes on directly
// after each block, so a block has to end with a newline; otherwise the next control would run on
// from its last line.
inline std::string DialogPageResources()
{
    // Starting from a std::string makes each + a string concatenation, which two plain character
    // arrays do not offer.
    return std::string(R"(
# controller page
[dialog 7500]
caption = Controller
rect = 0 0 300 200
background = 210 220 230
control = 18261 edit 8 8 80 20
control = 18368 static 90 8 60 20
control = 18316 picture 180 8 100 100
# another page, to switch to
[dialog 7501]
caption = Other
rect = 0 0 300 200
control = 7502 edit 8 8 80 20
# outline geometry page
[dialog 7510]
caption = Outline geometry
rect = 0 0 300 200
background = 200 200 210
control = 18319 static 8 8 40 20
control = 18318 button 50 8 30 20
control = 18074 edit 8 32 80 20
control = 18316 picture 180 8 100 100
# outline passes page
[dialog 7511]
caption = Outline passes
rect = 0 0 400 300
background = 220 210 200
)") + kOutlinePassesControls + R"(control = 18316 picture 280 8 100 100
# exact-overlap geometry page
[dialog 7512]
caption = Exact overlap geometry
rect = 0 0 500 300
)" + kSlicedGeometryControls + R"(control = 18721 radiogroup 8 56 60 20 Chains
control = 18722 radio 70 56 60 20 Surfaces
control = 18710 static 8 80 40 20
control = 18711 button 50 80 30 20
control = 18712 button 82 80 30 20
control = 18723 button 114 80 30 20
control = 18419 static 8 104 40 20
control = 18417 button 50 104 30 20
control = 18418 button 82 104 30 20
control = 18343 edit 8 128 80 20
control = 18212 static 90 128 30 20
control = 18344 edit 8 152 80 20
control = 18213 static 90 152 30 20
control = 18420 checkbox 8 176 100 20 Whole part
control = 18345 picture 130 128 40 40
control = 18316 picture 380 8 100 100
# exact-overlap passes page
[dialog 7513]
caption = Exact overlap passes
rect = 0 0 400 300
background = 210 220 200
control = 18260 edit 8 8 80 20
control = 18373 static 90 8 120 20
control = 18275 edit 8 32 80 20
control = 18276 edit 8 56 80 20
control = 18375 static 90 56 30 20
control = 18277 edit 8 80 80 20
control = 18376 static 90 80 30 20
control = 18708 radiogroup 8 104 60 20 Left to right
control = 18709 radio 70 104 60 20 Right to left
control = 18462 checkbox 8 128 100 20 Alternate
control = 18316 picture 280 8 100 100
# exact-overlap process page
[dialog 7514]
caption = Exact overlap process
rect = 0 0 300 200
# exact-overlap toolpath page: the common toolpath controls and the per-layer settings
[dialog 7515]
caption = Exact overlap toolpath
rect = 0 0 500 400
background = 200 210 220
)" + kToolpathPageControls + R"(control = 18731 button 8 248 80 20 Misc values
control = 18429 edit 220 32 80 20
control = 18430 static 302 32 30 20
control = 18317 edit 220 56 80 20
control = 18412 static 302 56 30 20
control = 18282 edit 220 104 80 20
control = 18316 picture 380 8 100 100
control = 18286 checkbox 220 176 100 20 Reverse alternating
control = 18462 checkbox 220 200 100 20 Reverse order
control = 18463 checkbox 220 224 100 20 Offset beads
)";
}

// Tests build their pages with these numbers, so each must match a [dialog] heading above. Other
// values in the text count as well: the controller tests expect the background 210 220 230 of
// dialog 7500.
inline constexpr UINT kControllerPageTemplate = 7500;
inline constexpr UINT kOtherPageTemplate = 7501;
inline constexpr UINT kOutlineGeometryTemplate = 7510;
inline constexpr UINT kOutlinePassesTemplate = 7511;
inline constexpr UINT kExactOverlapGeometryTemplate = 7512;
inline constexpr UINT kExactOverlapPassesTemplate = 7513;
inline constexpr UINT kExactOverlapProcessTemplate = 7514;
inline constexpr UINT kExactOverlapToolpathTemplate = 7515;

class DialogPageTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // Taken between the two calls: the base SetUp has put its own templates in force by now,
        // and UseTemplates is about to put others in their place.
        pageModule = AfxGetResourceHandle();
        UseTemplates(DialogPageResources(), L"dialog-page-test.rsc");
    }
    // Runs the pages in a sheet, the first shown; the steps end with the button given.
    INT_PTR RunPages(std::initializer_list<CPropertyPage*> pages, int closingButton = IDOK)
    {
        // The sheet lasts for this call alone, while the pages belong to the caller, who can still
        // read them afterwards. Their order in the list is their index, so ChoosePage(1) goes to
        // the second.
        CMFCPropertySheet sheet(L"Pages");
        return RunSheet(sheet, pages, closingButton);
    }

    // The page fixture's templates (the common toolpath page's among them).
    HINSTANCE pageModule = nullptr;
};
