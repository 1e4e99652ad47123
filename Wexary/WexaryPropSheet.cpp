/*
 * Builds the editor's tabbed window over one controller: display page, interaction page, then one
 * parameter page chosen by the owner name of the operation. The sheet owns the pages and registers
 * itself with the controller for as long as it lives. The parameter page is built while the
 * resource module of its process is current, the other two under the module the caller has made
 * current. Enter and Escape are consumed here, so neither key closes the sheet.
 */
#include "Wexary/WexaryPropSheet.h"

#include "Wexary/LaserParameterEntryPropPage.h"
#include "Wexary/QUORParameterEntryPropPage.h"
#include "Wexary/ToolpathInteractionPropPage.h"
#include "Wexary/WAParameterEntryPropPage.h"
#include "Wexary/WexaryController.h"
#include "Wexary/WexaryDisplayPropPage.h"
#include "Wexary/WexaryResources.h"
#include "platform/ui/Resources.h"
#include "platform/win/KeyState.h"

#include <algorithm>
#include <cwctype>
#include <stdexcept>

namespace
{
bool SameNameIgnoringCase(std::wstring const& a, wchar_t const* b)
{
    std::wstring const other(b);
    return a.size() == other.size() &&
           std::equal(a.begin(), a.end(), other.begin(),
                      [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

// Reads from whichever module is current, so the caller's resource switch must be in force when
// the sheet is constructed. The zeroed buffer makes a missing string come out empty.
std::wstring CurrentModuleString(UINT id)
{
    wchar_t text[1024] = {};
    LoadStringW(AfxGetResourceHandle(), id, text, 1024);
    return text;
}
} // namespace

WexaryPropSheet::WexaryPropSheet(WexaryController& controller, UINT captionId, UINT selectPage)
    : CMFCPropertySheet(captionId, nullptr, selectPage), m_controller(controller)
{
    SetTitle(CurrentModuleString(captionId));
    SetLook(PropSheetLook_Tabs, 100);
    m_controller.SetSheet(this);

    m_displayPage = std::make_unique<WexaryDisplayPropPage>(this, &m_controller, m_controller.GetShowArrows(),
                                                            m_controller.GetShowToolVectors(),
                                                            m_controller.GetShowRapids());
    // The order of the AddPage calls fixes the page indices: display 0, interaction 1, which
    // InteractionPageIndex relies on, and the parameter page 2.
    AddPage(m_displayPage.get());
    m_interactionPage = std::make_unique<ToolpathInteractionPropPage>(&m_controller, this);
    AddPage(m_interactionPage.get());

    std::wstring owner;
    if (operation const* op = m_controller.Document().Operation())
        owner = ToWide(op->ownerName);
    if (SameNameIgnoringCase(owner, L"DravinQUOR"))
    {
        // The switch has to last through both the construction of the page and its adding; the end
        // of the block puts the previous module back. With no variant loaded the handle is null
        // and the current module stays in use.
        Wexary::ResourceSwitch const variant(Wexary::VariantHandle(Wexary::ResourceVariant::LargeFormat));
        m_quorPage = std::make_unique<QUORParameterEntryPropPage>(this, &m_controller);
        AddPage(m_quorPage.get());
    }
    else if (SameNameIgnoringCase(owner, L"DravinWA") || SameNameIgnoringCase(owner, L"DravinMultiAxisWA"))
    {
        Wexary::ResourceSwitch const variant(Wexary::VariantHandle(Wexary::ResourceVariant::WireArc));
        m_waPage = std::make_unique<WAParameterEntryPropPage>(this, &m_controller);
        AddPage(m_waPage.get());
    }
    else
    {
        // The remaining case takes the laser owners and also an empty name, when the document has
        // no operation.
        Wexary::ResourceSwitch const variant(Wexary::VariantHandle(Wexary::ResourceVariant::Laser));
        m_laserPage = std::make_unique<LaserParameterEntryPropPage>(this, &m_controller);
        AddPage(m_laserPage.get());
    }
}

WexaryPropSheet::~WexaryPropSheet()
{
    // The pages' windows go before the pages that their controls are bound to.
    if (GetSafeHwnd())
        DestroyWindow();
    // The controller outlives the sheet, so its pointer is cleared before the pages go.
    m_controller.SetSheet(nullptr);
    m_waPage.reset();
    m_quorPage.reset();
    m_laserPage.reset();
    m_interactionPage.reset();
    m_displayPage.reset();
}

ParameterEntryPropPage* WexaryPropSheet::ParameterPage() const
{
    // The constructor creates exactly one of the three pages, so when the first two are null the
    // answer is the third.
    if (m_laserPage)
        return m_laserPage.get();
    if (m_quorPage)
        return m_quorPage.get();
    return m_waPage.get();
}

BOOL WexaryPropSheet::OnInitDialog()
{
    if (GetPageCount() == 0)
        throw std::invalid_argument("a property sheet without pages");
    CMFCPropertySheet::OnInitDialog();
    CPropertyPage* first = GetPage(0);
    if (first && first->GetSafeHwnd())
    {
        RECT sheet{};
        RECT page{};
        GetWindowRect(&sheet);
        first->GetWindowRect(&page);
        // Only the height changes. With the sheet's top at 100 and the page's bottom at 500 the
        // height becomes 500 + 21 - 100 = 421, which puts the bottom edge at 521.
        MoveWindow(sheet.left, sheet.top, sheet.right - sheet.left, page.bottom + BottomMargin - sheet.top,
                   TRUE);
    }
    return TRUE;
}

BOOL WexaryPropSheet::PreTranslateMessage(MSG* message)
{
    // The base class sees the message first, but for Enter and Escape its answer is dropped and
    // the message is reported as handled. Enter also takes over the values of the controls.
    BOOL const handled = CMFCPropertySheet::PreTranslateMessage(message);
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return handled;
}

BOOL WexaryPropSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CMFCPropertySheet::OnCommand(wParam, lParam);
}

void WexaryPropSheet::OnHelp()
{
    Wexary::OpenEditorHelp();
}
