#pragma once
// The tests of the operation pages and dialogs: their templates (the library's hold none for pages whose
// template the caller names), and a fixture that puts them in force over a fresh host and runs pages in a
// sheet worked by the scripted user.
#include "Baskel/Params/ControllerParams.h"
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ScriptedUser.h"

#include <initializer_list>
#include <memory>
#include <string>

inline constexpr char kPageTestResources[] = R"(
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

// A controller of no process of its own.
class PageTestController : public ControllerParams
{
public:
    PageTestController() : ControllerParams(true, nullptr) {}
    std::wstring AsString(ToolpathType, int, double) override { return L"page test"; }
    std::shared_ptr<ControllerParams> Clone() override { return std::make_shared<PageTestController>(*this); }
};

class PageTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        previous = AfxGetResourceHandle();
        HINSTANCE module = uistub::LoadResourceText(kPageTestResources, L"page-test.rsc");
        ASSERT_NE(module, nullptr);
        AfxSetResourceHandle(module);
    }
    void TearDown() override
    {
        AfxSetResourceHandle(previous);
        BindingTest::TearDown();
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

    HINSTANCE previous = nullptr;
    uistub::ScriptedUser user;
};
