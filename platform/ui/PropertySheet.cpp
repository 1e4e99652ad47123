/*
 * Runs a modal sheet whose pages are child dialogs made on first showing. DoModal has BuildSheet
 * size the sheet and place its buttons, then runs it; OnInitDialog fills the navigation and shows
 * the start page through SetActivePage, which carries out every later switch as well. The state
 * shared along the way is m_active, the index of the page shown or -1, and each page's m_hWnd,
 * which tells whether it was made. The tree look hooks into this through BuildSheet,
 * FillNavigation and OnPageShown.
 */
#include "platform/ui/PropertySheet.h"

#include "platform/ui/Resources.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/WindowSystem.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace
{
// Holds up to 1023 characters; a longer string is cut. With length 0 the buffer is not read, so it
// may stay unfilled.
std::wstring ModuleString(UINT id)
{
    wchar_t text[1024];
    int const length = LoadStringW(AfxGetResourceHandle(), id, text, 1024);
    return std::wstring(text, static_cast<std::size_t>(std::max(length, 0)));
}

const uistub::DialogTemplate* PageTemplate(CPropertyPage const& page)
{
    return uistub::FindDialogTemplate(page.TemplateModule(), page.TemplateId());
}
} // namespace

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CMFCPropertyPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)
IMPLEMENT_DYNAMIC(CMFCPropertySheet, CPropertySheet)

CPropertyPage::CPropertyPage(UINT templateId, UINT) : CDialog(templateId), m_module(AfxGetResourceHandle()) {}

// The first call after MakeWindow spends the flag and loads nothing, as OnInitDialog has just run.
// Each later call reloads the controls, so changes another page made to shared data show up.
BOOL CPropertyPage::OnSetActive()
{
    if (m_firstSetActive)
        m_firstSetActive = false;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

std::wstring CPropertyPage::GetPageTitle() const
{
    const uistub::DialogTemplate* page = PageTemplate(*this);
    return page ? page->caption : std::wstring();
}

// Works on a copy of the template, since the found one is shared by everyone who looks it up. Only
// the place changes, the size stays: a template rect of 10, 20, 210, 120 placed at (8, 8) becomes
// 8, 8, 208, 108.
void CPropertyPage::MakeWindow(HWND sheet, int x, int y)
{
    const uistub::DialogTemplate* found = PageTemplate(*this);
    if (!found)
        throw std::runtime_error("no dialog template " + std::to_string(TemplateId()) + " for a property page");
    uistub::DialogTemplate page = *found;
    page.rect = RECT{x, y, x + (found->rect.right - found->rect.left), y + (found->rect.bottom - found->rect.top)};
    m_hWnd = uistub::detail::CreateChildDialogWindow(page, this, sheet);
    m_firstSetActive = true;
    OnInitDialog();
}

void CPropertyPage::ForgetWindow()
{
    m_hWnd = nullptr;
    m_firstSetActive = true;
}

CPropertySheet::CPropertySheet(std::wstring caption, CWnd* parent, UINT selectPage)
    : CDialog(0, parent), m_caption(std::move(caption)), m_startPage(selectPage)
{
}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : CPropertySheet(ModuleString(captionId), parent, selectPage)
{
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

// A page the sheet does not hold gives -1, which SetActivePage then refuses through GetPage.
int CPropertySheet::GetPageIndex(CPropertyPage const* page) const
{
    auto const it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return m_hWnd ? GetPage(m_active) : nullptr;
}

void CPropertySheet::SetTitle(std::wstring const& title)
{
    m_caption = title;
    if (m_hWnd)
        SetWindowText(title.c_str());
}

BOOL CPropertySheet::SetActivePage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page)
        return FALSE;
    // Before the window exists there is nothing to switch, so the index is kept for OnInitDialog
    // to start with.
    if (!m_hWnd)
    {
        m_startPage = static_cast<UINT>(index);
        return TRUE;
    }
    if (index == m_active)
        return TRUE;
    // While m_active is -1, as when DoModal opens the sheet, no page is shown and none is asked to
    // let go.
    if (CPropertyPage* shown = GetActivePage())
    {
        if (!shown->OnKillActive())
            return FALSE;
        shown->ShowWindow(SW_HIDE);
    }
    // Set before the page is made, so that its OnInitDialog and OnSetActive already find it as the
    // active page. It comes after OnKillActive, so a refusal leaves the old index in place.
    m_active = index;
    if (!page->m_hWnd)
        page->MakeWindow(m_hWnd, m_pageLeft, 8);
    page->ShowWindow(SW_SHOW);
    page->OnSetActive();
    OnPageShown(index);
    return TRUE;
}

// The sheet fits the largest page template, at least 300 by 200, and the buttons are placed from
// its right and bottom edges. With pageLeft 8 and the smallest size, right is 316 and bottom 256,
// so OK spans 52 to 132 across and 222 to 246 down. Pages without a template are passed over here;
// they throw when shown.
void CPropertySheet::BuildSheet(uistub::DialogTemplate& sheet, int& pageLeft)
{
    int width = 300, height = 200;
    for (CPropertyPage const* page : m_pages)
        if (const uistub::DialogTemplate* found = PageTemplate(*page))
        {
            width = std::max(width, static_cast<int>(found->rect.right - found->rect.left));
            height = std::max(height, static_cast<int>(found->rect.bottom - found->rect.top));
        }
    int const right = pageLeft + width + 8;
    int const bottom = height + 56;
    sheet.rect = RECT{0, 0, right, bottom};
    sheet.controls.push_back({IDOK, uistub::WindowKind::Button, false,
                              {right - 264, bottom - 34, right - 184, bottom - 10}, L"OK"});
    sheet.controls.push_back({IDCANCEL, uistub::WindowKind::Button, false,
                              {right - 176, bottom - 34, right - 96, bottom - 10}, L"Cancel"});
    sheet.controls.push_back({static_cast<int>(ID_HELP), uistub::WindowKind::Button, false,
                              {right - 88, bottom - 34, right - 8, bottom - 10}, L"Help"});
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
        sheet.controls.push_back({static_cast<int>(ID_APPLY_NOW), uistub::WindowKind::Button, false,
                                  {right - 352, bottom - 34, right - 272, bottom - 10}, L"Apply"});
}

INT_PTR CPropertySheet::DoModal()
{
    uistub::DialogTemplate sheet;
    sheet.caption = m_caption;
    // Reset for each run, because BuildSheet may move it to make room for a tree.
    m_pageLeft = 8;
    BuildSheet(sheet, m_pageLeft);
    m_active = -1;
    // A destructor does this so that it also happens when RunModal throws, for example from
    // MakeWindow. Pages outlive the run, and a handle left in one would keep SetActivePage from
    // making its window at the next run.
    struct Forget
    {
        CPropertySheet& sheet;
        ~Forget()
        {
            for (CPropertyPage* page : sheet.m_pages)
                page->ForgetWindow();
            sheet.m_active = -1;
        }
    } forget{*this};
    return RunModal(sheet);
}

BOOL CPropertySheet::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillNavigation();
    // A start index beyond the last page falls back to the first page.
    if (!m_pages.empty())
        SetActivePage(m_startPage < m_pages.size() ? static_cast<int>(m_startPage) : 0);
    return TRUE;
}

void CPropertySheet::OnOK()
{
    if (CPropertyPage* shown = GetActivePage(); shown && !shown->OnKillActive())
        return;
    // Pages apply in the order they were added. When one refuses, those before it have already
    // applied and stay so, and the sheet remains open.
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd && !page->OnApply())
            return;
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    // No page is asked to let go, so the sheet does not have the shown page's controls stored.
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->OnCancel();
    EndDialog(IDCANCEL);
}

void CMFCPropertySheet::SetLook(PropSheetLook look, int navigationWidth)
{
    m_look = look;
    m_navigationWidth = navigationWidth;
}

CMFCPropertySheetCategoryInfo* CMFCPropertySheet::AddTreeCategory(std::wstring const& name,
                                                                  CMFCPropertySheetCategoryInfo* parent)
{
    m_categories.push_back(std::make_unique<CMFCPropertySheetCategoryInfo>());
    m_categories.back()->name = name;
    m_categories.back()->parent = parent;
    return m_categories.back().get();
}

void CMFCPropertySheet::AddPageToTree(CMFCPropertySheetCategoryInfo* category, CPropertyPage* page)
{
    // The page joins the sheet's own list too, so its index there follows the order of all AddPage
    // and AddPageToTree calls, whatever the category.
    AddPage(page);
    m_pageCategories.emplace_back(page, category);
}

void CMFCPropertySheet::BuildSheet(uistub::DialogTemplate& sheet, int& pageLeft)
{
    // pageLeft must be set before the base call, which adds it to the width; the tree comes after,
    // as it needs the finished height. A navigation width of 100 gives pageLeft 116, and the tree
    // spans 8 to 108.
    if (m_look == PropSheetLook_Tree)
        pageLeft = m_navigationWidth + 16;
    CPropertySheet::BuildSheet(sheet, pageLeft);
    if (m_look == PropSheetLook_Tree)
        sheet.controls.push_back({kNavigationTreeId, uistub::WindowKind::Tree, false,
                                  {8, 8, 8 + m_navigationWidth, sheet.rect.bottom - 48}, L""});
}

void CMFCPropertySheet::FillNavigation()
{
    // Items belong to one window's tree, so those of an earlier opening are dropped before
    // anything is inserted.
    m_pageItems.clear();
    if (m_look != PropSheetLook_Tree)
        return;
    uistub::detail::BindControl(m_hWnd, kNavigationTreeId, m_wndTree);
    m_wndTree.DeleteAllItems();
    for (auto& category : m_categories)
        category->item = nullptr;
    // A category's item is made with its first page, after its parent's.
    auto itemOf = [this](CMFCPropertySheetCategoryInfo* category, auto& self) -> HTREEITEM
    {
        if (!category)
            return TVI_ROOT;
        // The parent's item is made first by recursion; the lambda is passed to itself because it
        // cannot name itself. For a category B under A, A goes in at the root, then B under A, and
        // later pages of B reuse the stored item.
        if (!category->item)
            category->item = m_wndTree.InsertItem(category->name, self(category->parent, self));
        return category->item;
    };
    for (int i = 0; i < GetPageCount(); ++i)
    {
        CPropertyPage* page = GetPage(i);
        CMFCPropertySheetCategoryInfo* category = nullptr;
        // The search runs to the end, so a page entered more than once goes under its last
        // category.
        for (auto const& [added, in] : m_pageCategories)
            if (added == page)
                category = in;
        HTREEITEM const item = m_wndTree.InsertItem(page->GetPageTitle(), itemOf(category, itemOf));
        m_wndTree.SetItemData(item, static_cast<DWORD_PTR>(i));
        m_pageItems.push_back(item);
    }
    // Categories that got no page are still added, after those made along with pages.
    for (auto& category : m_categories)
        itemOf(category.get(), itemOf);
}

void CMFCPropertySheet::OnPageShown(int index)
{
    // m_pageItems is empty unless the look is the tree, so other looks select nothing.
    if (index >= 0 && index < static_cast<int>(m_pageItems.size()))
        m_wndTree.SelectItem(m_pageItems[static_cast<std::size_t>(index)]);
}
