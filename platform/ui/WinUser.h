#pragma once
// The window calls of Windows, over the stand-in's in-memory windows. Windows are dialogs and the controls of
// their templates; a window belongs to the thread that made it, whose modal loop delivers what is posted to
// it. Any thread may post, send, read controls and set timers: built-in controls answer on the calling
// thread, a message sent to another thread's dialog waits until that thread's loop has handled it.

#include "platform/win/Handles.h"
#include "platform/win/Rect.h"

#include <cstdint>

// Messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_HELP = 0x0053;
inline constexpr UINT WM_GETICON = 0x007F;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_SIZING = 0x0214;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// Trackbar (slider) messages and scroll codes.
inline constexpr UINT TBM_GETPOS = WM_USER;
inline constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
inline constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
inline constexpr UINT TBM_SETPOS = WM_USER + 5;
inline constexpr UINT TBM_SETRANGE = WM_USER + 6;
inline constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
inline constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
inline constexpr UINT TB_THUMBPOSITION = 4;
inline constexpr UINT TB_ENDTRACK = 8;

// Button messages and check states.
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

// Progress bar messages.
inline constexpr UINT PBM_SETRANGE = WM_USER + 1;
inline constexpr UINT PBM_SETPOS = WM_USER + 2;
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
inline constexpr UINT PBM_GETRANGE = WM_USER + 7;
inline constexpr UINT PBM_GETPOS = WM_USER + 8;

// Notifications, commands and their arguments.
inline constexpr UINT BN_CLICKED = 0;
// An edit box lost the focus (sent to its dialog when the focus moves to another window).
inline constexpr UINT EN_KILLFOCUS = 0x0200;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SIZE_RESTORED = 0;
inline constexpr UINT WMSZ_BOTTOMRIGHT = 8;
inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;
inline constexpr int HELPINFO_WINDOW = 1;
inline constexpr short WHEEL_DELTA = 120;

// Dialog and message box results and message box styles.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_ICONERROR = 0x0010;
inline constexpr UINT MB_TOPMOST = 0x00040000;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONWARNING = 0x0030;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;

// Menu item flags.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_SEPARATOR = 0x0800;

struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct HELPINFO
{
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
};

typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// Messages. SendMessage answers 0 for a window that does not exist; PostMessage then fails.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageW(window, message, wParam, lParam);
}
inline BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessageW(window, message, wParam, lParam);
}
// The same name gives the same number, from 0xC000 on; names compare without case. 0 on failure.
UINT RegisterWindowMessageW(const wchar_t* name);

// Windows and controls.
BOOL IsWindow(HWND window);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
HWND GetParent(HWND window);
// Windows have no frame: the client area is the whole window, its origin the window's top-left corner.
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL GetWindowRect(HWND window, LPRECT rect);
// Places a control in its dialog's client coordinates, a dialog on the screen; sends WM_MOVE and WM_SIZE to
// a dialog when its place or size changes.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL ScreenToClient(HWND window, LPPOINT point);
BOOL ClientToScreen(HWND window, LPPOINT point);
BOOL SetWindowTextW(HWND window, const wchar_t* text);
int GetWindowTextW(HWND window, wchar_t* buffer, int size);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// Focus belongs to a thread: the window its keys go to.
HWND SetFocus(HWND window);
HWND GetFocus();

// Timers fire from the loop of the window's thread, on the clock of platform/win/Clock.h: WM_TIMER to the
// window, or the procedure when one is given. Setting a timer again restarts it. 0 on failure.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);

// The system menu of a dialog whose template has one; null otherwise.
HMENU GetSystemMenu(HWND window, BOOL revert);
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, const wchar_t* text);

// Window positions: the flags of SetWindowPos and the places in the z order it takes.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(static_cast<std::intptr_t>(1));
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2));
// Moves and sizes as MoveWindow does, unless SWP_NOMOVE or SWP_NOSIZE; without SWP_NOZORDER, HWND_TOPMOST
// and HWND_NOTOPMOST set and clear the window's topmost state. The flags are kept for inspection.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);

// Message boxes are recorded and answered by the scripted user (platform/ui/ScriptedUser.h); with no answer
// waiting, the box's default button answers. Each box is also written to the standard error stream.
int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
// Narrow texts are UTF-8 here.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// Process set-up: both succeed, unless a test has made them refuse (platform/ui/ScriptedUser.h).
BOOL SetProcessDPIAware();

struct INITCOMMONCONTROLSEX
{
    DWORD dwSize;
    DWORD dwICC;
};
inline constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls);

// Property sheets, pages and the controls they hold: edit, radio and combo box notifications and messages,
// mouse and showing.
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT BM_CLICK = 0x00F5;
// An edit box gained the focus, and its text changed by the user's typing (sent to its dialog).
inline constexpr UINT EN_SETFOCUS = 0x0100;
// A button (push button, check box or radio button) gained or lost the focus (sent to its dialog, as a button
// with the notify style sends them).
inline constexpr UINT BN_SETFOCUS = 6;
inline constexpr UINT BN_KILLFOCUS = 7;
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_EDITCHANGE = 5;
inline constexpr int CB_ERR = -1;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;
inline constexpr UINT CB_SELECTSTRING = 0x014D;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int COLOR_BTNFACE = 15;
// The command of a sheet's help button.
inline constexpr UINT ID_HELP = 57670;

// Hidden windows keep their state; the scripted user cannot reach the controls of a hidden page. A modeless
// top-level dialog starts hidden; a window is visible while it and every window it lies in are.
// ShowWindow answers whether the window was shown before.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
// Destroys a dialog with its controls (ModelessDialog.cpp); FALSE for a handle that names no dialog.
BOOL DestroyWindow(HWND window);
// A dialog's background colour (its template's, else the button face); what a device context reports.
COLORREF GetSysColor(int index);

// Notifications of common controls: WM_NOTIFY to the control's parent, with a header naming the control and the
// code; the header starts a larger record whose kind the code tells. wParam is the control id.
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT NM_CLICK = 0U - 2U;
inline constexpr UINT NM_DBLCLK = 0U - 3U;
// Mouse key flags of a click.
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;

struct NMHDR
{
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;
