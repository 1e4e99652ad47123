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
)";

inline constexpr UINT kControllerPageTemplate = 7500;
inline constexpr UINT kOtherPageTemplate = 7501;

class DialogPageTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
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
};
