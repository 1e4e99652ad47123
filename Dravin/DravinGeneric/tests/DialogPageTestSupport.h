#pragma once
// The tests of the operation dialogs and of the pages whose template the caller names: their templates, put
// in force over the page fixture (host, scratch data folder, scripted user), and sheets of several pages.
#include "Dravin/DravinGeneric/tests/PageTestSupport.h"

#include <initializer_list>

inline constexpr char kDialogPageResources[] = R"(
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
control = 18254 radiogroup 8 8 60 20 Left
control = 18255 radio 70 8 60 20 Right
control = 18631 radiogroup 8 32 60 20 Center
control = 18632 radio 70 32 60 20 Edge
control = 18628 edit 8 56 80 20
control = 18629 static 90 56 30 20
control = 18630 picture 130 56 40 40
control = 18259 edit 8 104 80 20
control = 18260 edit 8 128 80 20
control = 18373 static 90 128 120 20
control = 18275 edit 8 152 80 20
control = 18462 checkbox 8 176 100 20 Alternate
control = 18463 checkbox 8 200 100 20 Link
control = 18316 picture 280 8 100 100
)";

inline constexpr UINT kControllerPageTemplate = 7500;
inline constexpr UINT kOtherPageTemplate = 7501;
inline constexpr UINT kOutlineGeometryTemplate = 7510;
inline constexpr UINT kOutlinePassesTemplate = 7511;

class DialogPageTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        pageModule = AfxGetResourceHandle();
        HINSTANCE module = uistub::LoadResourceText(kDialogPageResources, L"dialog-page-test.rsc");
        ASSERT_NE(module, nullptr);
        AfxSetResourceHandle(module);
    }
    // Runs the pages in a sheet, the first shown; the steps end with the button given.
    INT_PTR RunPages(std::initializer_list<CPropertyPage*> pages, int closingButton = IDOK)
    {
        user.Press(closingButton);
        CMFCPropertySheet sheet(L"Pages");
        for (CPropertyPage* page : pages)
            sheet.AddPage(page);
        INT_PTR const result = sheet.DoModal();
        EXPECT_FALSE(user.RanDry());
        return result;
    }

    // The page fixture's templates (the common toolpath page's among them).
    HINSTANCE pageModule = nullptr;
};
