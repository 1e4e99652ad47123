#pragma once
// Property sheets, as far as the operation commands run them: a modal sheet with its pages, an OK and a
// Cancel button (ids IDOK and IDCANCEL), worked by the scripted user. The pages are kept, not shown; OK
// applies each page in order before the sheet ends.
#include "platform/ui/Dialog.h"

#include <string>
#include <vector>

class CPropertyPage : public CDialog
{
public:
    explicit CPropertyPage(UINT templateId) : CDialog(templateId) {}
    // Stores the page's values when the sheet is accepted; false keeps the sheet open.
    virtual BOOL OnApply() { return TRUE; }
};

class CMFCPropertyPage : public CPropertyPage
{
public:
    using CPropertyPage::CPropertyPage;
};

class CPropertySheet : public CDialog
{
public:
    explicit CPropertySheet(std::wstring caption = {}, CWnd* parent = nullptr);

    void AddPage(CPropertyPage* page) { m_pages.push_back(page); }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    std::wstring const& Caption() const { return m_caption; }

    // IDOK or IDCANCEL (IDABORT when the scripted user ran dry).
    INT_PTR DoModal() override;

protected:
    void OnOK() override;

private:
    std::wstring m_caption;
    std::vector<CPropertyPage*> m_pages;
};

class CMFCPropertySheet : public CPropertySheet
{
public:
    using CPropertySheet::CPropertySheet;
};
