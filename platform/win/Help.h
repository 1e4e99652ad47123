#pragma once
// The help viewers. There is no HTML Help or Windows Help viewer here: every call is recorded, opens nothing
// and answers as a viewer that could not open (a null window, FALSE).

#include "platform/win/Handles.h"

#include <string>
#include <vector>

inline constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_CONTEXTPOPUP = 0x0008;

HWND HtmlHelpW(HWND caller, const wchar_t* file, UINT command, DWORD_PTR data);
BOOL WinHelpW(HWND caller, const wchar_t* file, UINT command, DWORD_PTR data);

namespace winstub
{
struct HelpCall
{
    bool html = false; // HtmlHelpW, else WinHelpW
    HWND caller = nullptr;
    std::wstring file;
    UINT command = 0;
    DWORD_PTR data = 0;
};

std::vector<HelpCall> HelpCalls();
void ClearHelpCalls();
} // namespace winstub
