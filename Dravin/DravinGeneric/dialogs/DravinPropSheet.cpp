/*
 * Supplies the shared behaviour of tree-style property sheets: it opens the tree's top level,
 * handles Enter and Escape itself and shows the help file. Derived sheets adapt it by overriding
 * GetHelpFilePath and CheckValidityOfParameters and by setting m_toolPage, which this class then
 * owns.
 */
#include "Dravin/DravinGeneric/dialogs/DravinPropSheet.h"

#include "Dravin/DravinGeneric/pages/ToolPropPage.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/ui/CString.h"
#include "platform/win/Help.h"
#include "platform/win/KeyState.h"

#include <filesystem>
#include <system_error>

IMPLEMENT_DYNAMIC(DravinPropSheet, CMFCPropertySheet)

BEGIN_MESSAGE_MAP(DravinPropSheet, CMFCPropertySheet)
ON_BN_CLICKED(ID_HELP, &DravinPropSheet::OnHelp)
END_MESSAGE_MAP()

DravinPropSheet::DravinPropSheet(UINT captionId, CWnd* parent, UINT selectPage)
    : CMFCPropertySheet(captionId, parent, selectPage)
{
    CString title;
    title.LoadString(captionId);
    SetTitle(title.GetString());
    // The look has to be set before the sheet's window is created; 300 is the width of the
    // navigation tree.
    SetLook(PropSheetLook_Tree, 300);
}

DravinPropSheet::~DravinPropSheet()
{
    // The page must come from new and must not be deleted elsewhere. A null pointer is harmless
    // here.
    delete m_toolPage;
}

BOOL DravinPropSheet::OnInitDialog()
{
    // The base goes first, because ExpandTree does nothing until the tree has a window.
    BOOL const result = CMFCPropertySheet::OnInitDialog();
    ExpandTree();
    return result;
}

void DravinPropSheet::ExpandTree()
{
    if (!m_wndTree.m_hWnd)
        return;
    for (HTREEITEM item = m_wndTree.GetRootItem(); item; item = m_wndTree.GetNextSiblingItem(item))
        m_wndTree.Expand(item, TVE_EXPAND);
}

BOOL DravinPropSheet::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_LBUTTONDOWN && m_wndTree.m_hWnd && message->hwnd == m_wndTree.m_hWnd)
    {
        BOOL const result = CMFCPropertySheet::PreTranslateMessage(message);
        // Done after the base has handled the press, so a top-level item that the click collapsed
        // is opened again.
        ExpandTree();
        return result;
    }
    BOOL const result = CMFCPropertySheet::PreTranslateMessage(message);
    if (message->message == WM_KEYDOWN)
    {
        if (message->wParam == VK_RETURN)
        {
            // Moves the entries of the controls into the sheet's data; returning TRUE then ends
            // the handling of the key.
            UpdateData(TRUE);
            return TRUE;
        }
        if (message->wParam == VK_ESCAPE)
            return TRUE;
    }
    return result;
}

void DravinPropSheet::OnHelp()
{
    // A virtual call, so a derived sheet can open its own help file through this handler.
    std::wstring const path = GetHelpFilePath();
    HtmlHelpW(nullptr, path.c_str(), HH_DISPLAY_TOPIC, 0);
}

std::wstring DravinPropSheet::GetHelpFilePath()
{
    return std::wstring(chook_prefix) + L"Orvex/Orvex_LaserPowder_Mastercam.chm";
}

bool DravinPropSheet::CheckValidityOfParameters()
{
    // The base accepts everything; checks belong in the override.
    return true;
}

bool DravinPropSheet::EnableAxisControl()
{
    std::error_code error;
    // The overload with an error code does not throw. If the lookup fails, exists returns false
    // and the axis control counts as enabled.
    return !std::filesystem::exists(std::filesystem::path(std::wstring(chook_prefix) + L"Orvex/3Axis.Orvex"), error);
}
