#pragma once
// The window class of the dialog classes: a C++ object over a window handle. Its calls act on the window the
// handle names; messages for a dialog come to WindowProc, which runs the message map.

#include "platform/ui/CRect.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Object.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/WindowKind.h"

#include <optional>
#include <string>
#include <vector>

#define afx_msg

class CDC;
class CMenu;
class CScrollBar;

class CWnd : public CObject
{
public:
    CWnd() = default;
    virtual ~CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    // The object bound to the control, else an object of the window's own that lives as long as the window.
    CWnd* GetDlgItem(int id) const;

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure = nullptr)
    {
        return ::SetTimer(m_hWnd, id, elapse, procedure);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

    void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
    void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE)
    {
        ::MoveWindow(m_hWnd, x, y, width, height, repaint);
    }
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE)
    {
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
    }
    void ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
    void ScreenToClient(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
    void ClientToScreen(LPRECT rect) const;

    void SetWindowText(const wchar_t* text) { ::SetWindowTextW(m_hWnd, text); }
    std::wstring GetWindowText() const;
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    CWnd* SetFocus();
    // The object of the parent window, null for a top-level window.
    CWnd* GetParent() const;
    // A device context over the window, reporting its background colour; give it back with ReleaseDC.
    // Null when the window does not exist.
    CDC* GetDC();
    int ReleaseDC(CDC* context);

    HICON SetIcon(HICON icon, BOOL big)
    {
        return reinterpret_cast<HICON>(
            SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
    }
    HICON GetIcon(BOOL big) const
    {
        return reinterpret_cast<HICON>(SendMessage(WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
    }
    // Null when the window has no system menu.
    CMenu* GetSystemMenu(BOOL revert) const;

    // Sees every message the loop takes from the queue for this window or its controls before it is
    // delivered; true keeps it from being delivered.
    virtual BOOL PreTranslateMessage(MSG* message);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Sees WM_COMMAND before the message map: the base runs the map's command entries and answers whether one
    // took the command; an override answering TRUE keeps it from the map.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // Sees WM_NOTIFY: the control that sent it runs its own entry for the code (ON_NOTIFY_REFLECT) if it has
    // one, else the map's ON_NOTIFY entries for the control and code run; TRUE when one ran, its result in
    // `result`.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // What happens to a message no handler takes: texts and icons are kept, WM_SYSCOMMAND SC_CLOSE becomes
    // WM_CLOSE, the rest is ignored.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default handling of the message being handled now.
    LRESULT Default();

    // The kind of window the object can stand for; binding it to another kind fails. Nothing for CWnd.
    virtual std::optional<uistub::WindowKind> BindableKind() const { return std::nullopt; }

    // Default handlers; a class's message map entries call its own handler of the same name.
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSize(UINT type, int width, int height);
    afx_msg void OnSizing(UINT edge, LPRECT rect);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnClose();
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* scrollBar);
    afx_msg BOOL OnHelpInfo(HELPINFO* help);

protected:
    static const uistub::MessageMap* GetThisMessageMap();
    virtual const uistub::MessageMap* GetMessageMap() const;

    DECLARE_DYNAMIC(CWnd)

private:
    // Runs the first entry of the map and its bases for the message; false when none matches.
    bool RunMapEntry(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    struct Current
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Current> m_current; // the messages being handled, innermost last
};

// The scroll-bar argument of OnHScroll: an object of the window's own standing for the slider that scrolled.
class CScrollBar : public CWnd
{
};

namespace uistub
{
CScrollBar* ScrollBarOf(HWND window);
}
