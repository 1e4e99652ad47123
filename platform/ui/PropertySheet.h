#pragma once
// Property sheets: a modal sheet over its pages with OK, Cancel and Help buttons (IDOK, IDCANCEL, ID_HELP),
// and an Apply button (ID_APPLY_NOW, which does nothing here) unless the header's flags hold
// PSH_NOAPPLYNOW, worked by the scripted user. A page is a child dialog made from its template (of the resource module in
// force when the page was constructed) the first time it is shown; pages never shown stay unmade.
//
// Switching pages asks the page shown to let go (OnKillActive; FALSE keeps it), hides it, makes the new
// page if need be (its OnInitDialog) and shows it (OnSetActive). OK asks the page shown to let go, then
// applies every page made, in order (OnApply, which runs OnOK; FALSE keeps the sheet open), and ends the
// sheet with IDOK. Cancel runs OnCancel of every page made and ends with IDCANCEL.
#include "platform/ui/Dialog.h"
#include "platform/ui/TreeCtrl.h"

#include <memory>
#include <string>
#include <vector>

class CPropertySheet;

inline constexpr UINT ID_APPLY_NOW = 0x3021;
inline constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;

// The part of the sheet header the sheets here read.
struct PROPSHEETHEADER
{
    DWORD dwFlags = 0;
};

class CPropertyPage : public CDialog
{
    DECLARE_DYNAMIC(CPropertyPage)

public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);

    // Loads the controls (UpdateData(FALSE)) each time the page is shown again; the first showing follows
    // OnInitDialog, which has loaded them.
    virtual BOOL OnSetActive();
    // Stores the controls (UpdateData(TRUE)); FALSE keeps the page shown.
    virtual BOOL OnKillActive();
    // Runs OnOK; FALSE keeps the sheet open.
    virtual BOOL OnApply();
    // The page's text in the sheet's navigation: its template's caption.
    std::wstring GetPageTitle() const;

    HINSTANCE TemplateModule() const { return m_module; }

protected:
    // The sheet's buttons end the sheet; a page's OK and Cancel only hear of it.
    void OnOK() override {}
    void OnCancel() override {}

private:
    friend class CPropertySheet;
    // Makes the page's window inside the sheet at (x, y) and runs OnInitDialog; throws std::runtime_error
    // when its module has no template for it.
    void MakeWindow(HWND sheet, int x, int y);
    void ForgetWindow();

    HINSTANCE m_module;
    bool m_firstSetActive = true;
};

class CMFCPropertyPage : public CPropertyPage
{
    DECLARE_DYNAMIC(CMFCPropertyPage)

public:
    using CPropertyPage::CPropertyPage;
};

class CPropertySheet : public CDialog
{
    DECLARE_DYNAMIC(CPropertySheet)

public:
    // The control id of a sheet's navigation tree.
    static constexpr int kNavigationTreeId = 0x7F10;

    explicit CPropertySheet(std::wstring caption = {}, CWnd* parent = nullptr, UINT selectPage = 0);
    // The caption is string `captionId` of the resource module in force (empty when it has none).
    explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);

    void AddPage(CPropertyPage* page) { m_pages.push_back(page); }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(CPropertyPage const* page) const;
    // Null while the sheet is not open.
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_active; }
    // While the sheet is open; FALSE when the page shown refuses to go or there is no such page. Before it
    // opens, the page it starts with.
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    // What a click on the page's item in the navigation does.
    void ChoosePageByUser(int index) { SetActivePage(index); }

    void SetTitle(std::wstring const& title);
    std::wstring const& Caption() const { return m_caption; }

    PROPSHEETHEADER m_psh;

    // IDOK or IDCANCEL (IDABORT when the scripted user ran dry).
    INT_PTR DoModal() override;
    // Makes the navigation and shows the start page.
    BOOL OnInitDialog() override;

    // Modeless (ModelessPropertySheet.cpp): makes the sheet's window without a loop of its own, hidden until
    // ShowWindow, shows its start page and answers at once; the caller's loop delivers its messages. A
    // modeless sheet has no OK, Cancel or Help buttons: its pages end it. The style words have no effect
    // here. DestroyWindow takes the pages' windows with it.
    BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0);

protected:
    void OnOK() override;
    void OnCancel() override;
    // The sheet's own controls and size; the pages go right of `pageLeft`.
    virtual void BuildSheet(uistub::DialogTemplate& sheet, int& pageLeft);
    // Once the sheet's window exists, before the start page is shown.
    virtual void FillNavigation() {}
    // After a page has been shown.
    virtual void OnPageShown(int /*index*/) {}
    // The pages' windows went with the modeless sheet's.
    void PostNcDestroy() override;

private:
    std::wstring m_caption;
    std::vector<CPropertyPage*> m_pages;
    UINT m_startPage;
    int m_active = -1;
    int m_pageLeft = 8;
};

struct CMFCPropertySheetCategoryInfo
{
    std::wstring name;
    CMFCPropertySheetCategoryInfo* parent = nullptr;
    HTREEITEM item = nullptr;
};

// The feature-pack sheet: with the tree look its pages are items of a navigation tree at its left (pages
// added with AddPage at the top level, others under categories); the categories start collapsed.
class CMFCPropertySheet : public CPropertySheet
{
    DECLARE_DYNAMIC(CMFCPropertySheet)

public:
    enum PropSheetLook
    {
        PropSheetLook_Tabs = 0,
        PropSheetLook_OutlookBar = 1,
        PropSheetLook_Tree = 2,
        PropSheetLook_OneNoteTabs = 3,
        PropSheetLook_List = 4,
    };

    using CPropertySheet::CPropertySheet;

    void SetLook(PropSheetLook look, int navigationWidth = 100);
    PropSheetLook GetLook() const { return m_look; }
    int NavigationWidth() const { return m_navigationWidth; }

    CMFCPropertySheetCategoryInfo* AddTreeCategory(std::wstring const& name,
                                                   CMFCPropertySheetCategoryInfo* parent = nullptr);
    void AddPageToTree(CMFCPropertySheetCategoryInfo* category, CPropertyPage* page);

    // Null unless the sheet is open with the tree look.
    CTreeCtrl* GetNavigationTree() { return m_wndTree.m_hWnd ? &m_wndTree : nullptr; }

protected:
    void BuildSheet(uistub::DialogTemplate& sheet, int& pageLeft) override;
    void FillNavigation() override;
    void OnPageShown(int index) override;

    CTreeCtrl m_wndTree;

private:
    PropSheetLook m_look = PropSheetLook_Tabs;
    int m_navigationWidth = 100;
    std::vector<std::unique_ptr<CMFCPropertySheetCategoryInfo>> m_categories;
    std::vector<std::pair<CPropertyPage*, CMFCPropertySheetCategoryInfo*>> m_pageCategories;
    std::vector<HTREEITEM> m_pageItems;
};
