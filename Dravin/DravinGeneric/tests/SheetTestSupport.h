#pragma once
// The page tests' common ground: templates of the tests' own put in force over a fresh host (those in force
// before are put back after), and sheets shown modally, worked by the scripted user.
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ScriptedUser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class SheetTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        previous = AfxGetResourceHandle();
    }
    void TearDown() override
    {
        AfxSetResourceHandle(previous);
        BindingTest::TearDown();
    }
    // Puts the templates of the text in force; a text that does not load fails the test.
    void UseTemplates(std::string const& text, std::wstring const& name)
    {
        HINSTANCE module = uistub::LoadResourceText(text, name);
        ASSERT_NE(module, nullptr);
        AfxSetResourceHandle(module);
    }
    // Shows the sheet with the pages added, the first one shown; the steps end with the button given and are
    // all used.
    INT_PTR RunSheet(CPropertySheet& sheet, std::vector<CPropertyPage*> const& pages, int closingButton)
    {
        user.Press(closingButton);
        for (CPropertyPage* page : pages)
            sheet.AddPage(page);
        INT_PTR const result = sheet.DoModal();
        EXPECT_FALSE(user.RanDry());
        return result;
    }

    HINSTANCE previous = nullptr;
    uistub::ScriptedUser user;
};

inline uistub::WindowState ControlState(CWnd const& page, int id)
{
    return uistub::InspectWindow(::GetDlgItem(page.m_hWnd, id));
}
