#pragma once
// The host's dialog base: a modal dialog on a template of the resource module in force, owned by a parent
// window. Host dialogs move their values with the number boxes and labels of MCNumbers.h and UILabel.h.
#include "platform/ui/Dialog.h"
#include "platform/ui/WinApp.h"

class MCDialog : public CDialogEx
{
public:
    MCDialog(UINT templateId, CWnd* parent) : CDialogEx(templateId, parent) {}

    // The host dialog's help: the application's help file (none without an application object) on the
    // dialog's template, numbered as resource help topics are.
    void OnHelp()
    {
        constexpr DWORD_PTR kResourceTopics = 0x20000;
        CWinApp const* app = AfxGetApp();
        ::WinHelpW(m_hWnd, app ? app->m_pszHelpFilePath : L"", HELP_CONTEXT, kResourceTopics + TemplateId());
    }
};
