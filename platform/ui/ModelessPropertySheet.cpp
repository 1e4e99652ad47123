// Property sheets that live beside the caller's work: made by Create, worked through the caller's loop,
// ended by their pages and destroyed by DestroyWindow.
#include "platform/ui/PropertySheet.h"

#include "platform/ui/Resources.h"
#include "platform/ui/WinUser.h"

#include <algorithm>

BOOL CPropertySheet::Create(CWnd* parent, DWORD, DWORD)
{
    if (m_hWnd)
        return FALSE;
    uistub::DialogTemplate sheet;
    sheet.caption = m_caption;
    m_pageLeft = 8;
    BuildSheet(sheet, m_pageLeft);
    // Its pages carry the buttons that end a modeless sheet.
    std::erase_if(
        sheet.controls, [](uistub::ControlTemplate const& control)
        {
            return control.id == IDOK || control.id == IDCANCEL || control.id == static_cast<int>(ID_HELP) ||
                   control.id == static_cast<int>(ID_APPLY_NOW);
        });
    m_active = -1;
    return CreateFromTemplate(sheet, parent);
}

void CPropertySheet::PostNcDestroy()
{
    for (CPropertyPage* page : m_pages)
        page->ForgetWindow();
    m_active = -1;
}
