#pragma once
// The tooltip control. Nothing is drawn here, so it makes no window: it keeps what it was told (owner, width,
// delays, tools, whether it is active, the messages relayed to it) for tests to read. `Create` fails while
// the fault `uistub::FailToolTips` is set, as a tooltip window that cannot be made.
#include "platform/ui/Wnd.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// SetDelayTime kinds.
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
        int controlId = 0;
        // The string id the tool was added with (0 for a tool added with its text).
        UINT textId = 0;
        // The text: the string of the module in force when the tool was added (empty when it has none).
        std::wstring text;
    };

    // FALSE under the fault, or when already created. The owner is the window whose controls get tools.
    BOOL Create(CWnd* parent, DWORD style = 0);
    bool IsCreated() const { return m_created; }
    CWnd* Owner() const { return m_owner; }

    // Answers the previous width (-1, no limit, at first).
    int SetMaxTipWidth(int width);
    int GetMaxTipWidth() const { return m_maxWidth; }
    void SetDelayTime(DWORD kind, int milliseconds);
    // -1 for a kind never set.
    int GetDelayTime(DWORD kind) const;

    // A tool over the window (a control) with the text of string `textId`. FALSE before Create and for a
    // window that does not exist.
    BOOL AddTool(CWnd* window, UINT textId, LPCRECT rect = nullptr, UINT_PTR toolId = 0);
    BOOL AddTool(CWnd* window, wchar_t const* text, LPCRECT rect = nullptr, UINT_PTR toolId = 0);
    std::vector<Tool> const& Tools() const { return m_tools; }
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }

    // Ignored before Create.
    void Activate(BOOL activate);
    bool IsActive() const { return m_active; }

    // Kept only once created, as a tooltip window would see it.
    void RelayEvent(MSG* message);
    std::vector<MSG> const& Relayed() const { return m_relayed; }

private:
    bool AddToolOf(CWnd* window, UINT textId, std::wstring text);

    CWnd* m_owner = nullptr;
    bool m_created = false;
    bool m_active = false;
    int m_maxWidth = -1;
    std::map<DWORD, int> m_delays;
    std::vector<Tool> m_tools;
    std::vector<MSG> m_relayed;
};

namespace uistub
{
// Fault: CToolTipCtrl::Create fails. Cleared by ~ScriptedUser.
void FailToolTips(bool fail);
} // namespace uistub
