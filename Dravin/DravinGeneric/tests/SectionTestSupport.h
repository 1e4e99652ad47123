/*
 * Lets parameter sections run on small pages in a real modal sheet. ParameterSectionTest loads the
 * template text in SetUp, and a SectionHostPage built on one of its ids hands data exchange,
 * initialisation and mapping to its sections in the order they were given. Loading runs from the
 * parameters through the sections to the controls, and storing runs the other way. The page holds
 * plain pointers, so the sections must outlive the sheet's run.
 */
#pragma once
// Sections on pages of the tests' own templates: a page that drives its sections by the hosting protocol
// and routes chosen notifications to handlers, and a fixture that puts the templates in force and runs one
// page in a sheet, worked by the scripted user.
#include "Dravin/DravinGeneric/sections/PPSection.h"
#include "Dravin/DravinGeneric/tests/PageTemplateControls.h"
#include "Dravin/DravinGeneric/tests/SheetTestSupport.h"
#include "platform/ui/UIPNGImage.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

inline std::string SectionTestResources()
{
    // The std::string around the first literal makes each + below a string concatenation. The
    // shared control lists are spliced in after a dialog's header lines, so their controls belong
    // to dialogs 7304 and 7306.
    return std::string(R"(
# Z limits (with the relative-to-part-origin box) and the page picture
[dialog 7300]
caption = Limits
rect = 0 0 300 200
control = 18343 edit 8 8 80 20
control = 18212 static 90 8 30 20
control = 18344 edit 8 32 80 20
control = 18213 static 90 32 30 20
control = 18420 checkbox 8 56 100 20 Whole part
control = 19421 checkbox 8 80 100 20 Relative
control = 18345 picture 130 8 40 40
control = 18316 picture 180 8 100 100
# bead, leads, corner starts and seam offset
[dialog 7301]
caption = Process
rect = 0 0 300 200
background = 200 210 220
control = 18605 edit 8 8 80 20
control = 18371 static 90 8 30 20
control = 18276 edit 8 32 80 20
control = 18375 static 90 32 30 20
control = 18277 edit 8 56 80 20
control = 18376 static 90 56 30 20
control = 18340 checkbox 8 80 100 20 Avoid corners
control = 18166 edit 8 104 80 20
control = 18210 static 90 104 30 20
control = 18316 picture 180 8 100 100
# the bead alone, with one lead field and no lead labels
[dialog 7302]
caption = Bead
rect = 0 0 300 200
control = 18605 edit 8 8 80 20
control = 18371 static 90 8 30 20
control = 18276 edit 8 32 80 20
# build plane and axis of rotation
[dialog 7303]
caption = Plane
rect = 0 0 300 200
control = 273 combo 8 8 120 20
control = 18181 static 130 8 60 20
control = 18692 combo 8 32 120 20
# the sliced geometry
[dialog 7304]
caption = Geometry
rect = 0 0 300 200
)") + kSlicedGeometryControls + R"(control = 18316 picture 180 8 100 100
# drive geometry, containment chains and start points
[dialog 7305]
caption = Drive
rect = 0 0 300 200
control = 18721 radiogroup 8 8 60 20 Chains
control = 18722 radio 70 8 60 20 Surfaces
control = 18710 static 8 32 40 20
control = 18711 button 50 32 30 20
control = 18712 button 82 32 30 20
control = 18723 button 114 32 30 20
control = 18419 static 8 56 40 20
control = 18417 button 50 56 30 20
control = 18418 button 82 56 30 20
control = 18422 static 8 80 40 20
control = 18159 button 50 80 30 20
control = 18162 button 82 80 30 20
control = 18316 picture 180 8 100 100
# the rotary geometry
[dialog 7306]
caption = Rotary
rect = 0 0 300 200
)" + kSlicedGeometryControls + kRotaryLimitsControls + R"(control = 18316 picture 180 8 100 100
)";
}

class SectionHostPage : public CMFCPropertyPage
{
public:
    SectionHostPage(UINT templateId, std::vector<PPSection*> sections_)
        : CMFCPropertyPage(templateId), sections(std::move(sections_))
    {
    }

    // One exchange object serves all the sections, and its direction decides whether they load or
    // store.
    void DoDataExchange(CDataExchange* exchange) override
    {
        for (PPSection* section : sections)
            section->DoDataExchange(exchange);
        // Templates 7302 and 7303 have no control 18316, and DDX_Control fails on a missing
        // control, so the picture is bound only where it exists.
        if (::GetDlgItem(m_hWnd, 18316))
            DDX_Control(exchange, 18316, picture);
    }
    BOOL OnInitDialog() override
    {
        // Has to come first: in MFC the base call runs UpdateData(FALSE), which binds the controls
        // the sections then work with.
        CMFCPropertyPage::OnInitDialog();
        for (PPSection* section : sections)
            section->OnInitDialog(passPicture ? &picture : nullptr, this);
        MapToDlg();
        return TRUE;
    }
    void MapToDlg()
    {
        for (PPSection* section : sections)
            section->MapToDialog();
        // Comes after the mapping, so that the controls show the values the sections have just
        // taken from the parameters.
        UpdateData(FALSE);
    }
    void MapToParam()
    {
        // Reads the controls before the sections write to the parameters; in the other order they
        // would store the values from before the last edit.
        UpdateData(TRUE);
        for (PPSection* section : sections)
            section->MapToParams();
    }
    // A sheet calls this when it is closed with OK. After Cancel the parameters hold only what
    // handlers stored while the page was open.
    void OnOK() override { MapToParam(); }
    // A notification with a handler runs it; the page's own handlers store the controls first when
    // `storeFirst` says so and reload them after.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // WM_COMMAND carries the control id in the low word and the notification code in the high
        // word, so one control can have a handler for each code. A handler that needs the controls
        // stored or reloaded calls UpdateData itself.
        auto it = handlers.find({LOWORD(wParam), HIWORD(wParam)});
        if (it == handlers.end())
            return CMFCPropertyPage::OnCommand(wParam, lParam);
        it->second();
        return TRUE;
    }
    // A second call for the same id and code replaces the first handler. Handlers run during the
    // modal loop, so whatever they capture by reference must still exist then.
    void On(int id, UINT code, std::function<void()> handler) { handlers[{id, code}] = std::move(handler); }

    std::vector<PPSection*> sections;
    UIPNGImage picture;
    // Set to false before the sheet runs, it makes the sections initialise with a null picture.
    bool passPicture = true;
    std::map<std::pair<int, UINT>, std::function<void()>> handlers;
};

class ParameterSectionTest : public SheetTest
{
protected:
    void SetUp() override
    {
        // Must run before UseTemplates: it notes the resource handle in force, which TearDown puts
        // back.
        SheetTest::SetUp();
        UseTemplates(SectionTestResources(), L"section-test.rsc");
    }
    // Runs the page alone in a sheet; the steps end with the button given.
    INT_PTR RunPage(SectionHostPage& page, int closingButton = IDOK)
    {
        CMFCPropertySheet sheet(L"Sections");
        // RunSheet queues the closing button behind the steps already there, so a test queues its
        // own steps before it calls this.
        return RunSheet(sheet, {&page}, closingButton);
    }
};
