/*
 * Routes the messages of a window object to the handlers listed in its class's message maps, and
 * hands what no entry takes to the window system's default processing. WindowProc notes the
 * message on a stack, then searches the maps, with commands going through OnCommand and
 * notifications through OnNotify. The stock handlers further down call Default, which reads that
 * stack to repeat the message in progress. The remaining methods wrap window calls and turn the
 * handles they return into bound objects.
 */
#include "platform/ui/Wnd.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WindowSystem.h"

namespace
{
// The null handler ends a table: each search loop stops there, so every table needs such an entry
// last.
const uistub::MessageMapEntry kNoEntries[] = {{0, 0, 0, 0, nullptr}};

// Most messages match on their number alone; commands and notifications must also agree in code
// and id. For a WM_COMMAND with wParam 0x000103E9, the code is 1 and the id 1001, so an entry with
// code 1 and ids 1000 to 1005 matches.
bool Matches(uistub::MessageMapEntry const& entry, UINT message, WPARAM wParam, LPARAM lParam = 0)
{
    if (entry.message != message)
        return false;
    if (message == WM_NOTIFY || message == uistub::kReflectedNotify)
    {
        auto const* header = reinterpret_cast<NMHDR const*>(lParam);
        if (!header || header->code != entry.code)
            return false;
        // A reflected notification is searched for in the sending control's own map, so the id
        // range is not consulted.
        return message == uistub::kReflectedNotify ||
               (header->idFrom >= entry.idFirst && header->idFrom <= entry.idLast);
    }
    if (message != WM_COMMAND)
        return true;
    const UINT id = LOWORD(wParam);
    return HIWORD(wParam) == entry.code && id >= entry.idFirst && id <= entry.idLast;
}
} // namespace

IMPLEMENT_DYNAMIC(CWnd, CObject)

const uistub::MessageMap* CWnd::GetThisMessageMap()
{
    // The null base ends the walk from derived to base maps.
    static const uistub::MessageMap map{nullptr, kNoEntries};
    return &map;
}

const uistub::MessageMap* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

CWnd* CWnd::GetDlgItem(int id) const
{
    return uistub::detail::ObjectOf(::GetDlgItem(m_hWnd, id));
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    // The system call converts one point at a time, so the rectangle goes through as two corners.
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    ::ScreenToClient(m_hWnd, &corners[0]);
    ::ScreenToClient(m_hWnd, &corners[1]);
    *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    ::ClientToScreen(m_hWnd, &corners[0]);
    ::ClientToScreen(m_hWnd, &corners[1]);
    *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

std::wstring CWnd::GetWindowText() const
{
    const auto length = static_cast<std::size_t>(SendMessage(WM_GETTEXTLENGTH));
    // One extra character leaves room for the terminating null: a text of 5 needs a buffer of 6,
    // and the resize then cuts it to the count actually copied.
    std::wstring text(length + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(::GetWindowTextW(m_hWnd, text.data(), static_cast<int>(length + 1))));
    return text;
}

CWnd* CWnd::SetFocus()
{
    return uistub::detail::ObjectOf(::SetFocus(m_hWnd));
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const
{
    return ::GetSystemMenu(m_hWnd, revert) ? uistub::detail::SystemMenuObjectOf(m_hWnd) : nullptr;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handler may cause further messages to this same object, so the messages in progress form a
    // stack with the innermost last.
    m_current.push_back(Current{message, wParam, lParam});
    // The destructor removes the entry on every way out, including an exception from a handler.
    struct Pop
    {
        std::vector<Current>& stack;
        ~Pop() { stack.pop_back(); }
    } pop{m_current};
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
    if (message == WM_NOTIFY)
    {
        LRESULT result = 0;
        return OnNotify(wParam, lParam, &result) ? result : DefWindowProc(message, wParam, lParam);
    }
    // The most derived map is searched first and the first match wins, so a derived class's entry
    // hides its base's.
    for (const uistub::MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr)
        for (const uistub::MessageMapEntry* entry = map->entries; entry->handler; ++entry)
            if (Matches(*entry, message, wParam))
                return entry->handler(this, wParam, lParam);
    return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    for (const uistub::MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr)
        for (const uistub::MessageMapEntry* entry = map->entries; entry->handler; ++entry)
            if (Matches(*entry, WM_COMMAND, wParam))
            {
                // The handler's result is dropped; a match alone counts as handled, and WindowProc
                // then answers 0.
                entry->handler(this, wParam, lParam);
                return TRUE;
            }
    return FALSE;
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto const* header = reinterpret_cast<NMHDR const*>(lParam);
    if (!header)
        return FALSE;
    // The control that sent the notification gets the first chance; if its map has a reflected
    // entry, this window's own entries are not tried.
    if (CWnd* control = header->hwndFrom ? uistub::detail::ObjectOf(header->hwndFrom) : nullptr;
        control && control != this && control->RunMapEntry(uistub::kReflectedNotify, wParam, lParam, result))
        return TRUE;
    return RunMapEntry(WM_NOTIFY, wParam, lParam, result);
}

// Writes the result only when an entry matched, so the caller's initial value survives a miss.
bool CWnd::RunMapEntry(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    for (const uistub::MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr)
        for (const uistub::MessageMapEntry* entry = map->entries; entry->handler; ++entry)
            if (Matches(*entry, message, wParam, lParam))
            {
                *result = entry->handler(this, wParam, lParam);
                return true;
            }
    return false;
}

CWnd* CWnd::GetParent() const
{
    HWND parent = ::GetParent(m_hWnd);
    return parent ? uistub::detail::ObjectOf(parent) : nullptr;
}

CDC* CWnd::GetDC()
{
    if (!::IsWindow(m_hWnd))
        return nullptr;
    // The caller owns the new context and gives it back through ReleaseDC, which deletes it.
    return new CDC(m_hWnd, uistub::detail::BackgroundOf(m_hWnd));
}

int CWnd::ReleaseDC(CDC* context)
{
    delete context;
    return context ? 1 : 0;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return uistub::detail::DefaultProc(m_hWnd, message, wParam, lParam);
}

// Repeats the innermost message with its original parameters, so arguments an override changed
// before calling the base handler have no effect. Outside WindowProc the stack is empty and the
// answer is 0.
LRESULT CWnd::Default()
{
    if (m_current.empty())
        return 0;
    const Current now = m_current.back();
    return DefWindowProc(now.message, now.wParam, now.lParam);
}

void CWnd::OnSysCommand(UINT, LPARAM)
{
    Default();
}

HCURSOR CWnd::OnQueryDragIcon()
{
    return reinterpret_cast<HCURSOR>(Default());
}

void CWnd::OnMove(int, int)
{
    Default();
}

void CWnd::OnSize(UINT, int, int)
{
    Default();
}

void CWnd::OnSizing(UINT, LPRECT)
{
    Default();
}

void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

void CWnd::OnClose()
{
    Default();
}

BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    Default();
}

BOOL CWnd::OnHelpInfo(HELPINFO*)
{
    return static_cast<BOOL>(Default());
}
