#pragma once
// Tool tips over a dialog's controls: nothing is shown here; the tools, their texts and the settings are
// kept for tests to read.
#include "platform/ui/Wnd.h"

#include <string>
#include <vector>

inline constexpr DWORD TTDT_AUTOMATIC = 0;
inline constexpr DWORD TTDT_RESHOW = 1;
inline constexpr DWORD TTDT_AUTOPOP = 2;
inline constexpr DWORD TTDT_INITIAL = 3;

class CToolTipCtrl : public CWnd
{
public:
    struct Tool
    {
        HWND window = nullptr;
        std::wstring text;
    };

    // FALSE when the parent has no window.
    BOOL Create(CWnd* parent, DWORD style = 0);
    bool Created() const { return m_created; }
    int SetMaxTipWidth(int width);
    int GetMaxTipWidth() const { return m_maxWidth; }
    void SetDelayTime(DWORD duration, int time);
    int GetDelayTime(DWORD duration) const;
    // The text is string `textId` of the resource module in force.
    BOOL AddTool(CWnd* window, UINT textId);
    BOOL AddTool(CWnd* window, wchar_t const* text);
    void Activate(BOOL activate) { m_active = activate != FALSE; }
    bool Active() const { return m_active; }
    // The control sees the mouse messages of its tools.
    void RelayEvent(MSG* message);
    std::vector<Tool> const& Tools() const { return m_tools; }
    std::size_t RelayedMessages() const { return m_relayed; }

private:
    bool m_created = false;
    bool m_active = false;
    int m_maxWidth = -1;
    int m_delays[4] = {-1, -1, -1, -1};
    std::vector<Tool> m_tools;
    std::size_t m_relayed = 0;
};
