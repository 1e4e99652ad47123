#include "platform/ui/PropertySheet.h"

#include "platform/ui/Resources.h"
#include "platform/ui/WinUser.h"

CPropertySheet::CPropertySheet(std::wstring caption, CWnd* parent) : CDialog(0, parent), m_caption(std::move(caption))
{
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

INT_PTR CPropertySheet::DoModal()
{
    uistub::DialogTemplate sheet;
    sheet.caption = m_caption;
    sheet.rect = {0, 0, 400, 300};
    sheet.controls.push_back({IDOK, uistub::WindowKind::Button, false, {220, 260, 300, 285}, L"OK"});
    sheet.controls.push_back({IDCANCEL, uistub::WindowKind::Button, false, {310, 260, 390, 285}, L"Cancel"});
    return RunModal(sheet);
}

void CPropertySheet::OnOK()
{
    for (CPropertyPage* page : m_pages)
        if (page && !page->OnApply())
            return;
    CDialog::OnOK();
}
