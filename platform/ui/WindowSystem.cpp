/*
 * Plays the part of the Win32 window manager: windows, message queues, timers, focus and message
 * boxes live in one structure behind one lock. A posted message waits in its owner thread's queue
 * until a loop there takes it; a message sent to a dialog of another thread waits there too and
 * blocks the sender until it is answered. Dialog messages end in the object's WindowProc, control
 * messages in built-in handling of the record. The loops serve the queue first, then due timers,
 * then scripted user steps, and otherwise wait. The mutex is not recursive, so handlers and hooks
 * must run after its release.
 */
#include "platform/ui/WindowSystem.h"

#include "platform/ui/Menu.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/Wnd.h"
#include "platform/win/Clock.h"
#include "platform/win/Cursor.h"
#include "platform/win/KeyState.h"
#include "platform/win/WideText.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <cwctype>
#include <deque>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace uistub
{
namespace
{
// `due` is the clock time of the next tick in milliseconds. Without a `procedure` the tick reaches
// the window as WM_TIMER.
struct TimerRecord
{
    UINT_PTR id = 0;
    UINT elapse = 0;
    std::uint64_t due = 0;
    TIMERPROC procedure = nullptr;
};

struct ComboItem
{
    std::wstring text;
    LPARAM data = 0;
};

// One record serves every kind of window; fields that a kind does not use keep their defaults.
// `object` and `bound` are plain pointers to objects this record does not own, while `wrapper`,
// `scrollBar` and `menuObject` are owned here, made on first request and destroyed with the
// record.
struct WindowRecord
{
    WindowKind kind = WindowKind::Dialog;
    int id = 0;
    HWND parent = nullptr;
    std::thread::id owner;
    // Relative to the parent's top left corner, or to the screen for a window without a parent;
    // ScreenOrigin adds the corners up.
    RECT rect{};
    std::wstring text;
    bool enabled = true;
    CWnd* object = nullptr; // a dialog's object: its messages go there
    CWnd* bound = nullptr;  // a control's bound object: what GetDlgItem answers
    std::unique_ptr<CWnd> wrapper;
    std::unique_ptr<CScrollBar> scrollBar;
    // Sliders and progress bars.
    int rangeMin = 0;
    int rangeMax = 100;
    int position = 0;
    // How often messages set the position or range with and without the redraw flag; see CountSet.
    int redrawnSets = 0;
    int quietSets = 0;
    bool lastRedraw = false;
    std::optional<COLORREF> faceColour;
    // Controls that follow their dialog's growth: their place in the template and how they follow it.
    RECT templateRect{};
    DynamicLayout layout{};
    std::wstring toolTip;
    UINT image = 0;
    // Combo boxes with an edit field.
    bool editable = false;
    // Check boxes.
    bool checkBox = false;
    int checked = BST_UNCHECKED;
    // Dialogs.
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    HMENU menu = nullptr;
    std::unique_ptr<CMenu> menuObject;
    std::vector<MenuItem> menuItems;
    std::vector<TimerRecord> timers;
    bool topmost = false;
    // The flags of the latest SetWindowPos, kept for InspectWindow.
    UINT positionFlags = 0;
    // Showing, radio groups, dialog backgrounds and combo boxes.
    bool visible = true;
    // 0 is no radio button, 2 is a button that continues the group before it, and another value
    // starts a group.
    int radio = 0;
    COLORREF background = GetSysColor(COLOR_BTNFACE);
    std::vector<ComboItem> items;
    // An index into `items` or CB_ERR; inserting and deleting rows moves it along with its row.
    int selection = CB_ERR;
};

struct QueuedMessage
{
    MSG msg{};
    std::shared_ptr<std::promise<LRESULT>> reply; // set for a message sent from another thread
};

// Queue and focus belong to a thread, not to a window. Looking a thread up with operator[] makes
// its entry, so threads need no registration.
struct ThreadRecord
{
    std::deque<QueuedMessage> queue;
    HWND focus = nullptr;
};

// All windows, queues and timers, behind one lock. Handlers run with the lock released.
struct System
{
    std::mutex mutex;
    std::condition_variable changed;
    std::map<HWND, WindowRecord> windows;
    std::map<std::thread::id, ThreadRecord> threads;
    // Leads from a system menu to its window. Entries are added and erased under the same lock as
    // the window's record, so a menu found here has a live window.
    std::map<HMENU, HWND> menus;
    std::vector<HWND> dialogs; // open dialogs, innermost last
    // Raised before use, so the first handle is 0x20010. Handles only grow and the map is sorted
    // by them, so a walk over `windows` meets windows in the order they were made: parents before
    // children, controls in template order. The family and radio group searches depend on this.
    std::uintptr_t nextHandle = 0x20000;
    std::map<std::wstring, UINT> registeredMessages;
    // These two make SetProcessDPIAware and RegisterWindowMessageW report failure on demand.
    bool refuseDpi = false;
    bool refuseMessages = false;
    std::function<void(HWND, int, int)> created;
    std::function<void(HWND)> destroyed;
    std::vector<MessageBoxRecord> boxes;
    // Atomic because Notify and the loops read it without the lock. Null while no screen shows the
    // windows.
    std::atomic<detail::Screen*> screen{nullptr};

    // Wakes the loops waiting for messages, on the screen too.
    void Notify()
    {
        // Called after the queue was changed and the lock released. The screen has a wait of its
        // own that the condition variable does not reach, so it is woken separately.
        changed.notify_all();
        if (detail::Screen* shown = screen.load())
            shown->Wake();
    }

    // The caller must hold the lock. The pointer stays good while other windows are added, since
    // map nodes do not move, but not beyond the window's own removal.
    WindowRecord* Find(HWND window)
    {
        auto it = windows.find(window);
        return it == windows.end() ? nullptr : &it->second;
    }
    // The controls of a dynamic layout placed for the dialog's size, as MFC's dynamic layout places them: by
    // their share of its growth beyond the template; a dialog made smaller leaves them at the template's
    // places.
    void FollowDialogSize(HWND dialog, WindowRecord const& record)
    {
        // Growth is measured against the template and not against the previous size, so repeated
        // resizing adds up no rounding errors. With a template 200 wide and a dialog now 260 wide,
        // grownX is 60: a control with moveX 50 shifts right by 30, and one with sizeX 100 becomes
        // 60 wider.
        LONG const grownX = std::max<LONG>(0, (record.rect.right - record.rect.left) -
                                                  (record.templateRect.right - record.templateRect.left));
        LONG const grownY = std::max<LONG>(0, (record.rect.bottom - record.rect.top) -
                                                  (record.templateRect.bottom - record.templateRect.top));
        for (auto& [handle, control] : windows)
        {
            if (control.parent != dialog || !control.layout.Moves())
                continue;
            DynamicLayout const& l = control.layout;
            RECT const& t = control.templateRect;
            LONG const left = t.left + grownX * l.moveX / 100;
            LONG const top = t.top + grownY * l.moveY / 100;
            control.rect = RECT{left, top, left + (t.right - t.left) + grownX * l.sizeX / 100,
                                top + (t.bottom - t.top) + grownY * l.sizeY / 100};
        }
    }
    // Handles are never reused, so a stale one names nothing.
    std::uintptr_t NewHandle()
    {
        nextHandle += 0x10;
        return nextHandle;
    }
    POINT ScreenOrigin(HWND window)
    {
        POINT origin{0, 0};
        // Climbs from the window to its outermost parent. A control at (10, 20) in a dialog at
        // (100, 50) gives (110, 70); an unknown window gives (0, 0).
        for (WindowRecord* r = Find(window); r; r = r->parent ? Find(r->parent) : nullptr)
        {
            origin.x += r->rect.left;
            origin.y += r->rect.top;
        }
        return origin;
    }
};

System& Sys()
{
    static System* system = new System; // outlives every thread still posting at exit
    return *system;
}

// One running modal loop. `ended` points to the function passed to RunModalLoop, which outlives
// the entry because the loop removes it before returning.
struct LoopContext
{
    HWND dialog;
    std::function<bool()> const* ended;
};
// Per thread and innermost last, so a nested modal dialog hides the state of the outer one until
// it closes.
thread_local std::vector<LoopContext> tLoops;

// Lets the pumps stop as soon as the innermost modal loop of this thread is over; outside a modal
// loop it is false.
bool LoopEnded()
{
    return !tLoops.empty() && (*tLoops.back().ended)();
}

// An inverted range leaves the value alone, since std::clamp needs low <= high. This happens
// between two separate range messages: at position 50 in 0..100, a new minimum of 200 keeps 50,
// and a following maximum of 300 then brings it to 200.
int Clamp(int value, int low, int high)
{
    return low <= high ? std::clamp(value, low, high) : value;
}

// Slider messages carry the redraw flag in wParam. Counting both sorts lets InspectWindow tell
// whether a caller asked for repainting.
void CountSet(WindowRecord& r, WPARAM redraw)
{
    (redraw ? r.redrawnSets : r.quietSets) += 1;
    r.lastRedraw = redraw != 0;
}

// Compares character by character without regard to case; an empty prefix matches any text.
bool StartsWithNoCase(std::wstring const& text, std::wstring_view prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::towlower(text[i]) != std::towlower(prefix[i]))
            return false;
    return true;
}

bool EqualNoCase(std::wstring const& text, std::wstring_view other)
{
    return text.size() == other.size() && StartsWithNoCase(text, other);
}

// The first item from the one after `start` on, wrapping round, that matches; CB_ERR when none does.
LRESULT FindItem(WindowRecord const& r, WPARAM wParam, LPARAM lParam, bool exact)
{
    if (!lParam || r.items.empty())
        return CB_ERR;
    const std::wstring_view text = reinterpret_cast<const wchar_t*>(lParam);
    const auto count = static_cast<long long>(r.items.size());
    // The search starts after the given row, so -1 starts at row 0. The cast to int first turns a
    // WPARAM holding -1 back into a negative number.
    const long long first = static_cast<long long>(static_cast<int>(wParam)) + 1;
    for (long long k = 0; k < count; ++k)
    {
        // Adding count before the second remainder keeps the index in range even for a negative
        // start. With 4 items and a start of 2 the rows are tried as 3, 0, 1, 2, so the start row
        // itself comes last.
        const long long i = ((first + k) % count + count) % count;
        std::wstring const& item = r.items[static_cast<std::size_t>(i)].text;
        if (exact ? EqualNoCase(item, text) : StartsWithNoCase(item, text))
            return static_cast<LRESULT>(i);
    }
    return CB_ERR;
}

LRESULT ComboBuiltIn(WindowRecord& r, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto count = static_cast<int>(r.items.size());
    const int index = static_cast<int>(wParam);
    const bool valid = index >= 0 && index < count;
    switch (message)
    {
    case CB_ADDSTRING:
        r.items.push_back(ComboItem{lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"", 0});
        // The count was taken before the push, which makes it the index of the new row.
        return count;
    case CB_INSERTSTRING:
    {
        // An index of -1 or one past the end appends.
        const int at = index < 0 || index > count ? count : index;
        r.items.insert(r.items.begin() + at,
                       ComboItem{lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"", 0});
        // Keeps the same row selected: with row 2 selected, an insertion at 1 makes it 3. CB_ERR
        // is negative and `at` is not, so no selection stays no selection.
        if (r.selection >= at)
            ++r.selection;
        return at;
    }
    case CB_DELETESTRING:
        if (!valid)
            return CB_ERR;
        r.items.erase(r.items.begin() + index);
        // Deleting the selected row clears the selection; deleting one above it moves the index
        // down by one, so it still names the same row.
        if (r.selection == index)
            r.selection = CB_ERR;
        else if (r.selection > index)
            --r.selection;
        return count - 1;
    case CB_RESETCONTENT:
        r.items.clear();
        r.selection = CB_ERR;
        return 0;
    case CB_GETCOUNT:
        return count;
    case CB_GETCURSEL:
        return r.selection;
    case CB_SETCURSEL:
        // An index out of range, such as -1, clears the selection and answers CB_ERR, leaving the
        // edit text as it was.
        r.selection = valid ? index : CB_ERR;
        // The edit field shows the chosen row.
        if (r.editable && valid)
            r.text = r.items[static_cast<std::size_t>(index)].text;
        return valid ? index : CB_ERR;
    case CB_GETLBTEXTLEN:
        return valid ? static_cast<LRESULT>(r.items[static_cast<std::size_t>(index)].text.size()) : CB_ERR;
    case CB_GETLBTEXT:
    {
        if (!valid || !lParam)
            return CB_ERR;
        // The message carries no buffer size: the caller must provide room for the length from
        // CB_GETLBTEXTLEN plus one for the terminator.
        std::wstring const& text = r.items[static_cast<std::size_t>(index)].text;
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        std::wmemcpy(buffer, text.data(), text.size());
        buffer[text.size()] = L'\0';
        return static_cast<LRESULT>(text.size());
    }
    case CB_GETITEMDATA:
        // CB_ERR is also what a row with data -1 answers, so a caller storing -1 cannot tell the
        // two apart.
        return valid ? r.items[static_cast<std::size_t>(index)].data : CB_ERR;
    case CB_SETITEMDATA:
        if (!valid)
            return CB_ERR;
        r.items[static_cast<std::size_t>(index)].data = lParam;
        return 0;
    case CB_FINDSTRING:
        return FindItem(r, wParam, lParam, false);
    case CB_FINDSTRINGEXACT:
        return FindItem(r, wParam, lParam, true);
    case CB_SELECTSTRING:
    {
        // Matches by prefix, unlike CB_FINDSTRINGEXACT, and keeps the old selection when nothing
        // is found.
        const LRESULT found = FindItem(r, wParam, lParam, false);
        if (found != CB_ERR)
            r.selection = static_cast<int>(found);
        return found;
    }
    default:
        return 0;
    }
}

// What the built-in window procedure does; runs under the lock.
LRESULT BuiltIn(WindowRecord& r, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Text and icons are handled alike for all kinds; the rest depends on the kind of the window.
    switch (message)
    {
    case WM_SETTEXT:
        r.text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
        return TRUE;
    case WM_GETTEXT:
    {
        if (wParam == 0 || !lParam)
            return 0;
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        // wParam counts the terminator. A text of 5 characters read with wParam 4 gives 3
        // characters and the terminator, and the answer is 3.
        const std::size_t copied = std::min<std::size_t>(r.text.size(), wParam - 1);
        std::wmemcpy(buffer, r.text.data(), copied);
        buffer[copied] = L'\0';
        return static_cast<LRESULT>(copied);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(r.text.size());
    case WM_SETICON:
    {
        // The slot is a reference, so the old icon can be returned to the caller while the new one
        // takes its place. The icon stays the caller's; nothing here destroys it.
        HICON& slot = wParam == ICON_BIG ? r.bigIcon : r.smallIcon;
        HICON previous = slot;
        slot = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? r.bigIcon : r.smallIcon);
    default:
        break;
    }
    if (r.kind == WindowKind::ComboBox)
        return ComboBuiltIn(r, message, wParam, lParam);
    // Plain push buttons skip this block and answer 0 to both check messages.
    if (r.kind == WindowKind::Button && (r.checkBox || r.radio))
    {
        if (message == BM_GETCHECK)
            return r.checked;
        // Sets this button alone, even in a radio group; clearing the others on a click is done by
        // ToggleCheckByUser.
        if (message == BM_SETCHECK)
            r.checked = static_cast<int>(wParam);
        return 0;
    }
    if (r.kind == WindowKind::Slider)
    {
        switch (message)
        {
        case TBM_GETPOS:
            return r.position;
        case TBM_GETRANGEMIN:
            return r.rangeMin;
        case TBM_GETRANGEMAX:
            return r.rangeMax;
        case TBM_SETPOS:
            // The position travels in lParam and the redraw flag in wParam, the reverse of what
            // the progress bar below expects of wParam.
            r.position = Clamp(static_cast<int>(lParam), r.rangeMin, r.rangeMax);
            CountSet(r, wParam);
            return 0;
        case TBM_SETRANGE:
            // Both ends come packed in one value, minimum in the low word and maximum in the high
            // word, so each is 0..65535 here. The separate minimum and maximum messages carry a
            // full int.
            r.rangeMin = LOWORD(static_cast<std::uintptr_t>(lParam));
            r.rangeMax = HIWORD(static_cast<std::uintptr_t>(lParam));
            break;
        case TBM_SETRANGEMIN:
            r.rangeMin = static_cast<int>(lParam);
            break;
        case TBM_SETRANGEMAX:
            r.rangeMax = static_cast<int>(lParam);
            break;
        default:
            return 0;
        }
        // A new range takes the position with it.
        r.position = Clamp(r.position, r.rangeMin, r.rangeMax);
        // Range changes count as sets too; reading the range or position has returned before this
        // point.
        CountSet(r, wParam);
        return 0;
    }
    if (r.kind == WindowKind::Progress)
    {
        // Taken before the switch changes the range, because both range messages answer the old
        // one, packed into two 16-bit halves.
        const LRESULT previousRange =
            MAKELPARAM(static_cast<unsigned>(r.rangeMin), static_cast<unsigned>(r.rangeMax));
        switch (message)
        {
        case PBM_SETRANGE:
            r.rangeMin = LOWORD(static_cast<std::uintptr_t>(lParam));
            r.rangeMax = HIWORD(static_cast<std::uintptr_t>(lParam));
            r.position = Clamp(r.position, r.rangeMin, r.rangeMax);
            return previousRange;
        case PBM_SETRANGE32:
            r.rangeMin = static_cast<int>(wParam);
            r.rangeMax = static_cast<int>(lParam);
            r.position = Clamp(r.position, r.rangeMin, r.rangeMax);
            return previousRange;
        case PBM_GETRANGE:
            // wParam chooses the end to return: non-zero for the minimum, zero for the maximum.
            return wParam ? r.rangeMin : r.rangeMax;
        case PBM_SETPOS:
        {
            // The answer is the position before the change, as callers of PBM_SETPOS expect.
            const int previous = r.position;
            r.position = Clamp(static_cast<int>(wParam), r.rangeMin, r.rangeMax);
            return previous;
        }
        case PBM_GETPOS:
            return r.position;
        default:
            return 0;
        }
    }
    return 0;
}

// Messages a window without handler passes to its parent, as the default window procedure does.
bool GoesToParent(UINT message)
{
    return message == WM_MOUSEWHEEL || message == WM_HELP;
}

LRESULT SendOnThisThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Removes the messages of destroyed windows from a queue. A sent message is answered with 0 first,
// since its sender is blocked on the reply and would otherwise never get an ordinary answer. The
// caller holds the lock.
void AnswerDropped(std::deque<QueuedMessage>& queue, std::vector<HWND> const& gone)
{
    std::erase_if(queue,
                  [&](QueuedMessage& item)
                  {
                      if (std::find(gone.begin(), gone.end(), item.msg.hwnd) == gone.end())
                          return false;
                      if (item.reply)
                          item.reply->set_value(0);
                      return true;
                  });
}

// Runs a message taken from the queue: the objects of the window and its parents may take it first.
void DeliverQueued(MSG msg)
{
    // Collected under the lock and called without it, because PreTranslateMessage may use window
    // functions that take the lock themselves.
    std::vector<CWnd*> filters;
    HWND top = nullptr;
    {
        System& sys = Sys();
        std::lock_guard lock(sys.mutex);
        // Goes from the window outwards, so the innermost object filters first. A window that no
        // longer exists yields no filters, and the final send then answers 0.
        for (HWND window = msg.hwnd; WindowRecord* r = sys.Find(window); window = r->parent)
        {
            if (CWnd* object = r->object ? r->object : r->bound)
                filters.push_back(object);
            // Overwritten at each level, so the outermost dialog with an object remains: Enter in
            // a property page's text box reaches the sheet, not the page.
            if (r->kind == WindowKind::Dialog && r->object)
                top = window;
        }
    }
    for (CWnd* filter : filters)
        if (filter->PreTranslateMessage(&msg))
            return;
    // An Enter or Escape that no window took presses the outermost dialog's OK or Cancel.
    if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE) && top)
    {
        SendOnThisThread(top, WM_COMMAND, MAKEWPARAM(msg.wParam == VK_RETURN ? IDOK : IDCANCEL, BN_CLICKED),
                         0);
        return;
    }
    // The filters receive the address of msg, so changes they made to it take effect here.
    SendOnThisThread(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

// Fires at most one timer of the calling thread and returns whether it did. Handling one per call
// lets the loops look at the queue again between two ticks.
bool FireDueTimer()
{
    System& sys = Sys();
    HWND window = nullptr;
    TimerRecord fired;
    std::uint64_t now = 0;
    {
        std::lock_guard lock(sys.mutex);
        now = winstub::ClockNow();
        TimerRecord* due = nullptr;
        for (auto& [handle, r] : sys.windows)
        {
            // A timer ticks on the thread that made its window, whichever thread set it.
            if (r.owner != std::this_thread::get_id())
                continue;
            // The timer longest overdue goes first; between equal times the first one met stays
            // chosen.
            for (TimerRecord& t : r.timers)
                if (t.due <= now && (!due || t.due < due->due))
                {
                    due = &t;
                    window = handle;
                }
        }
        if (!due)
            return false;
        // Counted from now and not from the missed time, so late ticks are merged: a 100 ms timer
        // due at 100 but served at 350 fires once and is next due at 450.
        due->due = now + due->elapse;
        // A copy, because `due` points into the record and the handler may kill the timer or
        // destroy the window once the lock is released.
        fired = *due;
    }
    // A timer procedure is called directly. Without one the tick takes the path of a queued
    // message, past the PreTranslateMessage filters.
    if (fired.procedure)
        fired.procedure(window, WM_TIMER, fired.id, static_cast<DWORD>(now));
    else
        DeliverQueued(MSG{window, WM_TIMER, fired.id, 0, static_cast<DWORD>(now), POINT{0, 0}});
    return true;
}

// The earliest tick among the timers of this thread's windows, empty when there are none. Takes
// the lock itself, so callers must not hold it.
std::optional<std::uint64_t> NextDue()
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    std::optional<std::uint64_t> next;
    for (auto const& [handle, r] : sys.windows)
        if (r.owner == std::this_thread::get_id())
            for (TimerRecord const& t : r.timers)
                if (!next || t.due < *next)
                    next = t.due;
    return next;
}

// Delivers one queued message or one due timer; false when there was nothing to do.
bool ProcessOne()
{
    System& sys = Sys();
    QueuedMessage item;
    bool taken = false;
    {
        std::lock_guard lock(sys.mutex);
        auto& queue = sys.threads[std::this_thread::get_id()].queue;
        if (!queue.empty())
        {
            item = std::move(queue.front());
            queue.pop_front();
            taken = true;
        }
    }
    // Timers get their turn only when the queue is empty, so a busy queue delays ticks.
    if (!taken)
        return FireDueTimer();
    // No reply means the message was posted, and it passes the filters. A sent one goes straight
    // to the window below.
    if (!item.reply)
    {
        DeliverQueued(item.msg);
        return true;
    }
    try
    {
        item.reply->set_value(
            SendOnThisThread(item.msg.hwnd, item.msg.message, item.msg.wParam, item.msg.lParam));
    }
    catch (...)
    {
        // The sender gets the exception from its future, and this thread's loop sees it as well.
        // Without this the sender would see a broken promise instead of the real error.
        item.reply->set_exception(std::current_exception());
        throw;
    }
    return true;
}

// Waits until something is posted or sent to this thread, a timer may be due, or `cap` has passed.
void IdleWait(std::chrono::milliseconds cap)
{
    // Asked for before the lock is taken below, since NextDue locks too.
    const auto next = NextDue();
    auto wait = cap;
    if (winstub::ManualClock())
        wait = std::min(wait, std::chrono::milliseconds(10)); // the clock moves on another thread
    else if (next)
    {
        const std::uint64_t now = winstub::ClockNow();
        // Sleeps no longer than to the next tick: at clock 500 with a tick due at 620 and a cap of
        // 1000 the wait is 120 ms. An overdue timer gives 0, which also avoids an unsigned
        // difference wrapping round.
        wait = std::min(wait, std::chrono::milliseconds(*next > now ? *next - now : 0));
    }
    System& sys = Sys();
    if (detail::Screen* shown = sys.screen.load(); shown && !winstub::ManualClock())
    {
        // Drawn before sleeping, when the pending work is done, and without the lock.
        shown->Refresh();
        {
            std::lock_guard lock(sys.mutex);
            if (!sys.threads[std::this_thread::get_id()].queue.empty())
                return;
        }
        // A post from here on wakes the screen's wait.
        shown->WaitForInput(wait);
        return;
    }
    std::unique_lock lock(sys.mutex);
    auto& queue = sys.threads[std::this_thread::get_id()].queue;
    // All waiting threads are woken by a notification; the predicate sends those whose own queue
    // is still empty back to sleep. The reference to the queue stays valid while the wait releases
    // the lock, since map entries do not move.
    sys.changed.wait_for(lock, wait, [&] { return !queue.empty(); });
}

// The object whose WindowProc takes the window's messages: a dialog's, or a list view's bound object (the
// list keeps its rows there); null for the built-in controls.
CWnd* HandlerOf(WindowRecord const& r)
{
    if (r.object)
        return r.object;
    return r.kind == WindowKind::ListView ? r.bound : nullptr;
}

// The last step of delivery, to be called on the thread that should run the handler. Built-in
// handling runs under the lock, while an object's WindowProc and the parent's turn come after its
// release. An unknown window answers 0.
LRESULT SendOnThisThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    System& sys = Sys();
    CWnd* object = nullptr;
    HWND parent = nullptr;
    {
        std::lock_guard lock(sys.mutex);
        WindowRecord* r = sys.Find(window);
        if (!r)
            return 0;
        object = HandlerOf(*r);
        if (!object)
        {
            // A wheel or help message on a control climbs to the parent; at a window without a
            // parent it ends in the built-in handling.
            if (!GoesToParent(message) || !r->parent)
                return BuiltIn(*r, message, wParam, lParam);
            parent = r->parent;
        }
    }
    // Through SendMessageW and not directly, because it checks again whether the parent still
    // exists and which thread owns it.
    if (parent)
        return SendMessageW(parent, message, wParam, lParam);
    return object->WindowProc(message, wParam, lParam);
}

// The buttons in their order on the box, which is also the order the default-button number in
// `type` counts by.
std::vector<UINT> ButtonsOf(UINT type)
{
    // The low four bits select the set of buttons; icon and default-button flags lie above them.
    switch (type & 0xF)
    {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}
} // namespace

namespace
{
// A dialog's window and its controls; a child dialog (a property page) has a parent and is no dialog of the
// modal loops.
HWND MakeDialogWindow(DialogTemplate const& dialog, CWnd* object, HWND parentWindow)
{
    System& sys = Sys();
    std::vector<std::pair<HWND, RECT>> made;
    std::function<void(HWND, int, int)> created;
    HWND handle = nullptr;
    {
        std::lock_guard lock(sys.mutex);
        handle = reinterpret_cast<HWND>(sys.NewHandle());
        // This reference stays valid while the loop below adds the controls to the same map,
        // because inserting into a std::map moves no entries.
        WindowRecord& r = sys.windows[handle];
        r.kind = WindowKind::Dialog;
        r.id = static_cast<int>(dialog.id);
        r.owner = std::this_thread::get_id();
        r.rect = dialog.rect;
        r.templateRect = dialog.rect;
        r.text = dialog.caption;
        r.object = object;
        r.parent = parentWindow;
        if (dialog.background)
            r.background = *dialog.background;
        // The system menu gets its handle from the same counter as windows, so a menu and a window
        // never share a value.
        if (dialog.systemMenu)
        {
            r.menu = reinterpret_cast<HMENU>(sys.NewHandle());
            sys.menus[r.menu] = handle;
        }
        // The dialog goes in first, so the hook hears of a parent before its controls.
        made.emplace_back(handle, dialog.rect);
        for (ControlTemplate const& control : dialog.controls)
        {
            HWND child = reinterpret_cast<HWND>(sys.NewHandle());
            WindowRecord& c = sys.windows[child];
            c.kind = control.kind;
            c.checkBox = control.checkBox;
            c.editable = control.editable;
            c.radio = control.radio;
            c.id = control.id;
            c.parent = handle;
            c.owner = r.owner;
            c.rect = control.rect;
            c.templateRect = control.rect;
            c.layout = control.layout;
            c.text = control.text;
            made.emplace_back(child, control.rect);
        }
        // Only parentless dialogs count as open ones, so a property page never becomes the
        // ActiveDialog.
        if (!parentWindow)
            sys.dialogs.push_back(handle);
        // Copied under the lock, as SetWindowHooks may replace it from another thread while this
        // one is calling it.
        created = sys.created;
    }
    // By now the records are complete and the lock is free, so the hook may inspect or change the
    // new windows.
    if (created)
        for (auto const& [window, rect] : made)
            created(window, rect.right - rect.left, rect.bottom - rect.top);
    if (detail::Screen* shown = sys.screen.load(); shown && !parentWindow)
        shown->DialogMade(handle);
    return handle;
}
} // namespace

namespace detail
{
HWND CreateDialogWindow(DialogTemplate const& dialog, CWnd* object)
{
    return MakeDialogWindow(dialog, object, nullptr);
}

HWND CreateChildDialogWindow(DialogTemplate const& dialog, CWnd* object, HWND parent)
{
    return MakeDialogWindow(dialog, object, parent);
}

// Cuts the links from a dialog's windows, nested child dialogs included, to their bound objects.
// DestroyDialogWindow writes to `m_hWnd` of bound objects, so objects that die before the window
// must be forgotten first.
void ForgetBoundControls(HWND dialog)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    if (!sys.Find(dialog))
        return;
    std::vector<HWND> family{dialog};
    // A single pass finds all generations, because a parent has a lower handle than its children
    // and is in `family` before they are met.
    for (auto const& [handle, r] : sys.windows)
        if (std::find(family.begin(), family.end(), r.parent) != family.end())
            family.push_back(handle);
    for (HWND handle : family)
        sys.windows[handle].bound = nullptr;
}

// Removes a window with everything inside it. Under the lock the records leave the map, objects
// lose their handles and pending messages are answered; hooks, screen and the destruction of the
// records follow after its release. An unknown handle, as on a second call, does nothing.
void DestroyDialogWindow(HWND dialog)
{
    System& sys = Sys();
    std::vector<HWND> gone;
    std::vector<WindowRecord> records; // destroyed with the lock released
    std::function<void(HWND)> destroyed;
    {
        std::lock_guard lock(sys.mutex);
        if (!sys.Find(dialog))
            return;
        // The dialog, its controls and child dialogs with theirs; children are made after their parents.
        gone.push_back(dialog);
        for (auto const& [handle, r] : sys.windows)
            if (std::find(gone.begin(), gone.end(), r.parent) != gone.end())
                gone.push_back(handle);
        for (HWND handle : gone)
        {
            // Extracting and not erasing keeps the record alive beyond the lock: `records` is
            // declared outside the locked block and frees the owned objects when the function
            // returns.
            auto node = sys.windows.extract(handle);
            WindowRecord& r = node.mapped();
            // The bound object goes on living without a window, so it must not keep a dead handle.
            if (r.bound)
                r.bound->m_hWnd = nullptr;
            // A child dialog's object outlives its parent's window.
            if (r.object && r.object->m_hWnd == handle)
                r.object->m_hWnd = nullptr;
            if (r.menu)
                sys.menus.erase(r.menu);
            // The focus is dropped silently; the dialog gets no message about losing it.
            if (sys.threads[r.owner].focus == handle)
                sys.threads[r.owner].focus = nullptr;
            records.push_back(std::move(r));
        }
        // Every thread's queue is searched, because child windows may belong to other threads than
        // the dialog.
        for (auto& [id, thread] : sys.threads)
            AnswerDropped(thread.queue, gone);
        // Removes nothing for a child dialog or a frame, which are not in the list.
        std::erase(sys.dialogs, dialog);
        destroyed = sys.destroyed;
    }
    // The windows are already gone from the map here, so a hook that asks for one of these handles
    // finds nothing.
    if (destroyed)
        for (HWND handle : gone)
            destroyed(handle);
    // After the hooks: a GL surface's X window goes before the shown window it lies in.
    if (detail::Screen* shown = sys.screen.load())
        shown->DialogGone(dialog);
}

// Ties an object to the dialog's control with the given id, in both directions: the record points
// to the object and the object gets the handle. Direct children are searched, and of several with
// the same id the first made is taken.
void BindControl(HWND dialog, int id, CWnd& control)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    for (auto& [handle, r] : sys.windows)
    {
        if (r.parent != dialog || r.id != id)
            continue;
        // An object that names no kind may be bound to any control.
        const auto kind = control.BindableKind();
        if (kind && *kind != r.kind)
            throw std::runtime_error("control " + std::to_string(id) + " is of another kind than its object");
        // Binding the same object again is accepted; a second object would leave the first with a
        // handle it no longer represents.
        if (r.bound && r.bound != &control)
            throw std::runtime_error("control " + std::to_string(id) + " is bound to another object");
        r.bound = &control;
        control.m_hWnd = handle;
        return;
    }
    throw std::runtime_error("the dialog has no control " + std::to_string(id));
}

// The object for a handle: a dialog's own, else the bound one, else a plain CWnd made here. The
// window owns that last one, so callers must not delete it or keep it beyond the window.
CWnd* ObjectOf(HWND window)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    WindowRecord* r = sys.Find(window);
    if (!r)
        return nullptr;
    if (r->object)
        return r->object;
    if (r->bound)
        return r->bound;
    // Made once and then reused, so repeated calls return the same pointer.
    if (!r->wrapper)
    {
        r->wrapper = std::make_unique<CWnd>();
        r->wrapper->m_hWnd = window;
    }
    return r->wrapper.get();
}

// Like ObjectOf, makes the wrapper on first request and keeps it in the record; null for a window
// without a system menu.
CMenu* SystemMenuObjectOf(HWND window)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    WindowRecord* r = sys.Find(window);
    if (!r || !r->menu)
        return nullptr;
    if (!r->menuObject)
    {
        r->menuObject = std::make_unique<CMenu>();
        r->menuObject->m_hMenu = r->menu;
    }
    return r->menuObject.get();
}

// What happens to a message that an object's WindowProc passes on. It goes to the built-in
// handling directly and not through HandlerOf, which would call the same WindowProc again.
LRESULT DefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    System& sys = Sys();
    HWND parent = nullptr;
    {
        std::lock_guard lock(sys.mutex);
        WindowRecord* r = sys.Find(window);
        if (!r)
            return 0;
        // The low four bits of a WM_SYSCOMMAND are reserved for the system and must be masked
        // before comparing: 0xF063 still means SC_CLOSE, 0xF060. Other system commands have no
        // effect.
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) != SC_CLOSE)
            return 0;
        if (message != WM_SYSCOMMAND && !GoesToParent(message))
            return BuiltIn(*r, message, wParam, lParam);
        parent = r->parent;
    }
    // Closing becomes a WM_CLOSE to the same window, sent after the lock is released so that its
    // object can handle it.
    if (message == WM_SYSCOMMAND)
        return SendMessageW(window, WM_CLOSE, 0, 0);
    return parent ? SendMessageW(parent, message, wParam, lParam) : 0;
}

void SetButtonFace(HWND button, COLORREF colour)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    if (WindowRecord* r = sys.Find(button))
        r->faceColour = colour;
}

void SetButtonImage(HWND button, UINT bitmap)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    if (WindowRecord* r = sys.Find(button))
        r->image = bitmap;
}

void SetToolTipText(HWND control, std::wstring const& text)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    if (WindowRecord* r = sys.Find(control))
        r->toolTip = text;
}

// Changes the state a click on the button would change; no message is sent from here. A check box
// flips, and a radio button is checked while the rest of its group is cleared.
void ToggleCheckByUser(HWND button)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    WindowRecord* r = sys.Find(button);
    if (r && r->checkBox)
        r->checked = r->checked == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    if (!r || !r->radio)
        return;
    // The group: its first button and the radio buttons that follow it among the siblings, in order.
    std::vector<WindowRecord*> group;
    bool found = false;
    for (auto& [handle, sibling] : sys.windows)
    {
        if (sibling.parent != r->parent)
            continue;
        // A sibling that does not continue a group ends the current one. If the button was already
        // seen, the group is complete; otherwise collecting starts afresh. For radio values 1, 2,
        // 2, 1, 2 and a click on the third, the first three are kept and the fourth stops the
        // search.
        if (sibling.radio != 2)
        {
            if (found)
                break;
            group.clear();
        }
        if (sibling.radio != 0)
            group.push_back(&sibling);
        found = found || &sibling == r;
    }
    for (WindowRecord* member : group)
        member->checked = member == r ? BST_CHECKED : BST_UNCHECKED;
}

// The handles of a group starting at `first`, in template order. `first` is taken without a look
// at its own radio value; the group ends before the next sibling whose value is not 2.
std::vector<HWND> RadioGroup(HWND first)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    std::vector<HWND> group;
    WindowRecord* r = sys.Find(first);
    if (!r)
        return group;
    bool inside = false;
    for (auto const& [handle, sibling] : sys.windows)
    {
        if (sibling.parent != r->parent)
            continue;
        if (handle == first)
            inside = true;
        else if (inside && sibling.radio != 2)
            break;
        if (inside)
            group.push_back(handle);
    }
    return group;
}

// An unknown window gets the standard face colour, which needs no lock, so asking for it here
// cannot block.
COLORREF BackgroundOf(HWND window)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    WindowRecord* r = sys.Find(window);
    return r ? r->background : GetSysColor(COLOR_BTNFACE);
}

// True for parents at any distance; a window is not a child of itself.
bool IsChildOf(HWND window, HWND ancestor)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    for (WindowRecord* r = sys.Find(window); r && r->parent; r = sys.Find(r->parent))
        if (r->parent == ancestor)
            return true;
    return false;
}

// Finds a control by id in a dialog and the child dialogs shown in it, nearest level first. The
// controls of a hidden page are passed over, so equal ids on several pages resolve to the visible
// one. The outer dialog's own visibility is not looked at.
HWND FindVisibleControl(HWND dialog, int id)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    std::vector<HWND> shown{dialog};
    // Walks by index because the list grows inside the loop, which would invalidate iterators.
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (auto const& [handle, r] : sys.windows)
        {
            if (r.parent != shown[i] || !r.visible)
                continue;
            if (r.id == id && r.kind != WindowKind::Dialog)
                return handle;
            if (r.kind == WindowKind::Dialog)
                shown.push_back(handle);
        }
    return nullptr;
}

// Goes past TBM_SETPOS on purpose of the counters: a move by the user must not show up among the
// redrawn and quiet sets. Returns the position after limiting it to the range.
int MoveSliderByUser(HWND slider, int position)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    WindowRecord* r = sys.Find(slider);
    if (!r || r->kind != WindowKind::Slider)
        return 0;
    r->position = Clamp(position, r->rangeMin, r->rangeMax);
    return r->position;
}

// An unknown window is reported as a dialog, so callers that care must check that it exists.
WindowKind KindOf(HWND window)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    WindowRecord* r = sys.Find(window);
    return r ? r->kind : WindowKind::Dialog;
}

// Separators are skipped, since an id they carry names no command.
bool HasSystemMenuItem(HWND window, UINT_PTR id)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    WindowRecord* r = sys.Find(window);
    return r &&
           std::any_of(r->menuItems.begin(), r->menuItems.end(),
                       [id](MenuItem const& item) { return item.id == id && !(item.flags & MF_SEPARATOR); });
}

// Runs messages, timers and scripted steps until `ended` is true. Handlers are expected to bring
// that about; the loop itself calls `end` only when the script has no step left.
void RunModalLoop(HWND dialog, std::function<bool()> const& ended, std::function<void(int)> const& end)
{
    tLoops.push_back(LoopContext{dialog, &ended});
    // A destructor, so that the entry also goes when a handler throws out of the loop.
    struct Pop
    {
        ~Pop() { tLoops.pop_back(); }
    } pop;
    while (!ended())
    {
        // One item at a time, so `ended` is asked again after each and nothing more is delivered
        // to a dialog that just closed.
        if (ProcessOne())
            continue;
        if (ScriptActive())
        {
            // A step of the script runs only once messages and due timers are exhausted, so it
            // meets the dialog at rest, with the effects of the step before it complete.
            std::function<void(HWND)> step;
            if (TakeStep(step))
                step(dialog);
            else
            {
                // With no steps left nobody would ever close the dialog; it is ended with IDABORT,
                // and the dry run is noted, instead of waiting for ever.
                MarkRanDry();
                end(IDABORT);
            }
            continue;
        }
        IdleWait(std::chrono::milliseconds(1000));
    }
}

// Handles messages and timers until the clock has advanced by the given time, or until the
// innermost modal loop ends. Scripted steps are not taken here.
void PumpFor(std::uint64_t milliseconds)
{
    const std::uint64_t target = winstub::ClockNow() + milliseconds;
    for (;;)
    {
        while (!LoopEnded() && ProcessOne())
        {
        }
        const std::uint64_t now = winstub::ClockNow();
        if (LoopEnded() || now >= target)
            return;
        if (winstub::ManualClock())
        {
            // Straight to the next timer (or the end), so every period in between ticks once.
            const auto next = NextDue();
            // With the clock at 0, a target of 250 and a 100 ms timer first due at 100, the clock
            // stops at 100, 200 and 250. An overdue timer makes no step, and the next round fires
            // it.
            const std::uint64_t step = next && *next < target ? std::max(*next, now) : target;
            if (step > now)
                winstub::AdvanceClock(step - now);
        }
        else
            IdleWait(std::chrono::milliseconds(target - now));
    }
}

// Pumps until the condition holds. The limit is real time from the steady clock, so it also
// expires while a manual clock stands still. False means the time ran out or the modal loop ended
// first.
bool PumpUntil(std::function<bool()> const& condition, std::uint64_t realMilliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMilliseconds);
    for (;;)
    {
        while (!LoopEnded() && ProcessOne())
        {
        }
        // Asked before the limit is looked at, so a condition that is already true succeeds even
        // with a limit of 0.
        if (condition())
            return true;
        if (LoopEnded() || std::chrono::steady_clock::now() >= deadline)
            return false;
        // Short, because the condition may become true on another thread without a message to wake
        // this one.
        IdleWait(std::chrono::milliseconds(5));
    }
}
} // namespace detail

// Makes a main window without controls or system menu. Unlike the dialog functions it sets the
// object's handle itself, before the hook runs; it does not join the open dialogs.
HWND CreateFrameWindow(RECT rect, std::wstring const& caption, CWnd* object)
{
    System& sys = Sys();
    std::function<void(HWND, int, int)> created;
    HWND handle = nullptr;
    {
        std::lock_guard lock(sys.mutex);
        handle = reinterpret_cast<HWND>(sys.NewHandle());
        WindowRecord& r = sys.windows[handle];
        r.kind = WindowKind::Frame;
        r.owner = std::this_thread::get_id();
        r.rect = rect;
        r.text = caption;
        r.object = object;
        created = sys.created;
    }
    if (object)
        object->m_hWnd = handle;
    if (created)
        created(handle, rect.right - rect.left, rect.bottom - rect.top);
    return handle;
}

// Frames and dialogs are taken down alike, dialogs parented to the frame included.
void DestroyFrameWindow(HWND frame)
{
    detail::DestroyDialogWindow(frame);
}

// Made on first request and owned by the window; it carries the window's own handle, not one of
// its own.
CScrollBar* ScrollBarOf(HWND window)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    WindowRecord* r = sys.Find(window);
    if (!r)
        return nullptr;
    if (!r->scrollBar)
    {
        r->scrollBar = std::make_unique<CScrollBar>();
        r->scrollBar->m_hWnd = window;
    }
    return r->scrollBar.get();
}

// Returns a copy, so the caller can read it while other threads add boxes.
std::vector<MessageBoxRecord> MessageBoxLog()
{
    std::lock_guard lock(Sys().mutex);
    return Sys().boxes;
}

void ClearMessageBoxLog()
{
    std::lock_guard lock(Sys().mutex);
    Sys().boxes.clear();
}

// Copies a window's state in one go under the lock, so the values belong together. For an unknown
// handle the untouched default comes back, without `exists` being set.
WindowState InspectWindow(HWND window)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    WindowState state;
    const WindowRecord* r = sys.Find(window);
    if (!r)
        return state;
    state.exists = true;
    state.kind = r->kind;
    state.id = r->id;
    state.parent = r->parent;
    state.rect = r->rect;
    state.text = r->text;
    state.enabled = r->enabled;
    // The focus of the owner thread, which may differ from the thread that is asking.
    state.focused = sys.threads[r->owner].focus == window;
    state.rangeMin = r->rangeMin;
    state.rangeMax = r->rangeMax;
    state.position = r->position;
    state.redrawnSets = r->redrawnSets;
    state.quietSets = r->quietSets;
    state.lastRedraw = r->lastRedraw;
    state.faceColour = r->faceColour;
    state.toolTip = r->toolTip;
    state.image = r->image;
    state.checkBox = r->checkBox;
    state.checked = r->checked;
    state.bigIcon = r->bigIcon;
    state.smallIcon = r->smallIcon;
    state.hasSystemMenu = r->menu != nullptr;
    state.systemMenu = r->menuItems;
    for (TimerRecord const& t : r->timers)
        state.timers.push_back(TimerState{t.id, t.elapse});
    state.topmost = r->topmost;
    state.positionFlags = r->positionFlags;
    state.visible = r->visible;
    state.radio = r->radio;
    state.background = r->background;
    // Texts and data words go into two lists in step: the same index in both means the same row.
    for (ComboItem const& item : r->items)
    {
        state.items.push_back(item.text);
        state.itemData.push_back(item.data);
    }
    state.selection = r->selection;
    return state;
}

// Controls the user can see, those of visible child dialogs included. Child dialogs are searched
// and not listed themselves; their controls follow those of the outer level.
std::vector<HWND> VisibleControls(HWND dialog)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    std::vector<HWND> shown{dialog};
    std::vector<HWND> controls;
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (auto const& [handle, r] : sys.windows)
        {
            if (r.parent != shown[i] || !r.visible)
                continue;
            (r.kind == WindowKind::Dialog ? shown : controls).push_back(handle);
        }
    return controls;
}

// The parentless dialog opened last, or null when none is open.
HWND ActiveDialog()
{
    std::lock_guard lock(Sys().mutex);
    return Sys().dialogs.empty() ? nullptr : Sys().dialogs.back();
}

// Replaces both hooks; an empty function switches one off. Windows made earlier are not reported
// afterwards.
void SetWindowHooks(std::function<void(HWND, int, int)> created, std::function<void(HWND)> destroyed)
{
    std::lock_guard lock(Sys().mutex);
    Sys().created = std::move(created);
    Sys().destroyed = std::move(destroyed);
}

void RefuseDpiAwareness(bool refuse)
{
    std::lock_guard lock(Sys().mutex);
    Sys().refuseDpi = refuse;
}

void RefuseWindowMessages(bool refuse)
{
    std::lock_guard lock(Sys().mutex);
    Sys().refuseMessages = refuse;
}
} // namespace uistub

using uistub::Sys;
using uistub::WindowRecord;

// Returns the handler's answer, running it here when this thread owns the window. Otherwise the
// message is queued at the owner and this call blocks until the owner's loop serves it, so the
// owner must be pumping. An unknown window answers 0.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& sys = Sys();
    std::future<LRESULT> answer;
    {
        std::unique_lock lock(sys.mutex);
        WindowRecord* r = sys.Find(window);
        if (!r)
            return 0;
        // Built-in controls answer on any thread; a dialog's own thread handles its messages.
        if ((!uistub::HandlerOf(*r) && !uistub::GoesToParent(message)) || r->owner == std::this_thread::get_id())
        {
            // Released first, as SendOnThisThread takes the same lock.
            lock.unlock();
            return uistub::SendOnThisThread(window, message, wParam, lParam);
        }
        // Shared, because the queue item holds the promise while this function keeps only the
        // future. The item may also be answered by AnswerDropped when the window is destroyed
        // first.
        auto reply = std::make_shared<std::promise<LRESULT>>();
        answer = reply->get_future();
        sys.threads[r->owner].queue.push_back(
            uistub::QueuedMessage{MSG{window, message, wParam, lParam, 0, POINT{0, 0}}, reply});
    }
    sys.Notify();
    // Waits without the lock, which the owner needs to take the message. An exception of the
    // handler is thrown again here.
    return answer.get();
}

// Queues the message and returns at once, also for the caller's own windows. Pointers in the
// parameters must therefore stay valid until delivery.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& sys = Sys();
    {
        std::lock_guard lock(sys.mutex);
        WindowRecord* r = sys.Find(window);
        if (!r)
            return FALSE;
        POINT cursor{0, 0};
        GetCursorPos(&cursor);
        sys.threads[r->owner].queue.push_back(uistub::QueuedMessage{
            MSG{window, message, wParam, lParam, static_cast<DWORD>(winstub::ClockNow()), cursor}, nullptr});
    }
    sys.Notify();
    return TRUE;
}

// The same name gives the same number in the whole process, whatever its case. 0 reports failure:
// no name, or a refusal asked for by RefuseWindowMessages.
UINT RegisterWindowMessageW(const wchar_t* name)
{
    auto& sys = Sys();
    std::lock_guard lock(sys.mutex);
    if (sys.refuseMessages || !name || !*name)
        return 0;
    std::wstring key(name);
    for (wchar_t& c : key)
        c = static_cast<wchar_t>(std::towlower(c));
    auto [it, fresh] = sys.registeredMessages.try_emplace(key, 0);
    // The new entry is already counted, hence the minus one: the first name gets 0xC000, the
    // second 0xC001. Entries are never removed, so numbers do not repeat.
    if (fresh)
        it->second = 0xC000 + static_cast<UINT>(sys.registeredMessages.size()) - 1;
    return it->second;
}

BOOL IsWindow(HWND window)
{
    std::lock_guard lock(Sys().mutex);
    return Sys().Find(window) != nullptr;
}

// Looks at direct children only; with equal ids the control made first is returned.
HWND GetDlgItem(HWND dialog, int id)
{
    std::lock_guard lock(Sys().mutex);
    if (!Sys().Find(dialog))
        return nullptr;
    for (auto const& [handle, r] : Sys().windows)
        if (r.parent == dialog && r.id == id)
            return handle;
    return nullptr;
}

// A window without a parent has no control id and answers 0, even though a dialog's record stores
// its template id.
int GetDlgCtrlID(HWND window)
{
    std::lock_guard lock(Sys().mutex);
    const WindowRecord* r = Sys().Find(window);
    return r && r->parent ? r->id : 0;
}

HWND GetParent(HWND window)
{
    std::lock_guard lock(Sys().mutex);
    const WindowRecord* r = Sys().Find(window);
    return r ? r->parent : nullptr;
}

// The windows have no border or caption here, so the client area is the whole window, moved to (0,
// 0).
BOOL GetClientRect(HWND window, LPRECT rect)
{
    std::lock_guard lock(Sys().mutex);
    const WindowRecord* r = Sys().Find(window);
    if (!r || !rect)
        return FALSE;
    *rect = RECT{0, 0, r->rect.right - r->rect.left, r->rect.bottom - r->rect.top};
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    std::lock_guard lock(Sys().mutex);
    const WindowRecord* r = Sys().Find(window);
    if (!r || !rect)
        return FALSE;
    // The record's corner is relative to the parent, so the screen position has to be summed up;
    // width and height carry over unchanged.
    const POINT origin = Sys().ScreenOrigin(window);
    *rect = RECT{origin.x, origin.y, origin.x + r->rect.right - r->rect.left,
                 origin.y + r->rect.bottom - r->rect.top};
    return TRUE;
}

// Stores the new place, lets the controls of a resized dialog follow, and then tells the window's
// object what changed. Coordinates are relative to the parent. A call that changes nothing sends
// nothing.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL)
{
    bool moved = false, sized = false;
    {
        std::lock_guard lock(Sys().mutex);
        WindowRecord* r = Sys().Find(window);
        if (!r)
            return FALSE;
        const RECT old = r->rect;
        r->rect = RECT{x, y, x + width, y + height};
        moved = old.left != x || old.top != y;
        sized = old.right - old.left != width || old.bottom - old.top != height;
        // Done before WM_SIZE goes out, so the handler already finds the controls at their new
        // places and can still move them.
        if (sized && r->kind == uistub::WindowKind::Dialog)
            Sys().FollowDialogSize(window, *r);
        if (!r->object)
            moved = sized = false; // controls have no handlers to tell
    }
    // Sent after the lock is released, because the handler usually calls window functions.
    // MAKELPARAM keeps 16 bits of each value, so x = -5 travels as 0xFFFB and has to be read as
    // signed.
    if (moved)
        SendMessageW(window, WM_MOVE, 0, MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y)));
    if (sized)
        SendMessageW(window, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(static_cast<unsigned>(width), static_cast<unsigned>(height)));
    return TRUE;
}

// Records flags and topmost state, then leaves placing and notifying to MoveWindow. Of the
// stacking order only topmost or not is kept.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    RECT old{};
    {
        std::lock_guard lock(Sys().mutex);
        WindowRecord* r = Sys().Find(window);
        if (!r)
            return FALSE;
        old = r->rect;
        r->positionFlags = flags;
        if (!(flags & SWP_NOZORDER))
        {
            if (insertAfter == HWND_TOPMOST)
                r->topmost = true;
            else if (insertAfter == HWND_NOTOPMOST)
                r->topmost = false;
        }
    }
    // Parts the flags exclude are filled from the old rectangle. With both SWP_NOMOVE and
    // SWP_NOSIZE, MoveWindow sees no change and sends no message.
    if (flags & SWP_NOMOVE)
    {
        x = old.left;
        y = old.top;
    }
    if (flags & SWP_NOSIZE)
    {
        width = old.right - old.left;
        height = old.bottom - old.top;
    }
    return MoveWindow(window, x, y, width, height, !(flags & SWP_NOREDRAW));
}

// The client area starts at the window's own corner, so converting is a plain shift by its screen
// origin; ClientToScreen reverses it.
BOOL ScreenToClient(HWND window, LPPOINT point)
{
    std::lock_guard lock(Sys().mutex);
    if (!Sys().Find(window) || !point)
        return FALSE;
    const POINT origin = Sys().ScreenOrigin(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point)
{
    std::lock_guard lock(Sys().mutex);
    if (!Sys().Find(window) || !point)
        return FALSE;
    const POINT origin = Sys().ScreenOrigin(window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL SetWindowTextW(HWND window, const wchar_t* text)
{
    return IsWindow(window) && SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

int GetWindowTextW(HWND window, wchar_t* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // Leaves the caller an empty string when the window does not exist and nothing gets copied.
    buffer[0] = L'\0';
    return static_cast<int>(
        SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

// Returns whether the window was disabled before, as on Windows, and not whether the call worked.
BOOL EnableWindow(HWND window, BOOL enable)
{
    std::lock_guard lock(Sys().mutex);
    WindowRecord* r = Sys().Find(window);
    if (!r)
        return FALSE;
    const bool wasDisabled = !r->enabled;
    r->enabled = enable != FALSE;
    return wasDisabled;
}

// Looks at the window's own flag; a disabled parent does not count.
BOOL IsWindowEnabled(HWND window)
{
    std::lock_guard lock(Sys().mutex);
    const WindowRecord* r = Sys().Find(window);
    return r && r->enabled;
}

// Moves the focus within the owner thread of the window and returns the window that had it. Null
// takes the focus away from the calling thread's window; an unknown handle changes nothing.
HWND SetFocus(HWND window)
{
    HWND previous = nullptr;
    HWND notify = nullptr;
    int leftId = 0;
    UINT leftCode = 0;
    HWND gained = nullptr;
    int gainedId = 0;
    UINT gainedCode = 0;
    {
        std::lock_guard lock(Sys().mutex);
        const WindowRecord* r = Sys().Find(window);
        if (window && !r)
            return nullptr;
        auto& thread = Sys().threads[r ? r->owner : std::this_thread::get_id()];
        previous = thread.focus;
        thread.focus = window;
        // Edit boxes and buttons tell their dialog of losing and gaining the focus, once the lock is released.
        auto const code = [](const WindowRecord* w, UINT editCode, UINT buttonCode) -> UINT
        {
            // Code 0 means no notification: the window is gone, has no parent to tell, or is
            // neither an edit box nor a button.
            if (!w || !w->parent)
                return 0;
            return w->kind == uistub::WindowKind::Edit ? editCode
                   : w->kind == uistub::WindowKind::Button ? buttonCode
                                                           : 0;
        };
        // Setting the focus where it already is sends nothing, so handlers that set it again do
        // not start an endless exchange.
        if (previous != window)
        {
            const WindowRecord* left = Sys().Find(previous);
            leftCode = code(left, EN_KILLFOCUS, BN_KILLFOCUS);
            if (leftCode)
            {
                notify = left->parent;
                leftId = left->id;
            }
            gainedCode = code(r, EN_SETFOCUS, BN_SETFOCUS);
            if (gainedCode)
            {
                gained = r->parent;
                gainedId = r->id;
            }
        }
    }
    // The loss is told before the gain. Handles, ids and codes were copied under the lock, since a
    // handler may destroy either window.
    if (notify)
        SendMessageW(notify, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(leftId), leftCode),
                     reinterpret_cast<LPARAM>(previous));
    if (gained)
        SendMessageW(gained, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(gainedId), gainedCode),
                     reinterpret_cast<LPARAM>(window));
    return previous;
}

HWND GetFocus()
{
    std::lock_guard lock(Sys().mutex);
    return Sys().threads[std::this_thread::get_id()].focus;
}

// Sets a timer on an existing window. Using an id again replaces that timer and restarts its
// period instead of adding a second one.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    auto& sys = Sys();
    {
        std::lock_guard lock(sys.mutex);
        WindowRecord* r = sys.Find(window);
        if (!r)
            return 0;
        // Windows raises shorter periods to 10 ms.
        const UINT period = std::max(elapse, 10u);
        // At clock 1000 an elapse of 3 is raised to 10, and the first tick is due at 1010.
        const uistub::TimerRecord timer{id, period, winstub::ClockNow() + period, procedure};
        auto it =
            std::find_if(r->timers.begin(), r->timers.end(), [id](auto const& t) { return t.id == id; });
        if (it != r->timers.end())
            *it = timer;
        else
            r->timers.push_back(timer);
    }
    sys.Notify();
    // 0 would read as failure, so a timer set with id 0 reports 1.
    return id ? id : 1;
}

// Ticks are made when a loop finds a timer due and do not wait in the queue, so none arrives after
// this call. False when no such timer was set.
BOOL KillTimer(HWND window, UINT_PTR id)
{
    std::lock_guard lock(Sys().mutex);
    WindowRecord* r = Sys().Find(window);
    return r && std::erase_if(r->timers, [id](auto const& t) { return t.id == id; }) > 0;
}

HMENU GetSystemMenu(HWND window, BOOL revert)
{
    std::lock_guard lock(Sys().mutex);
    WindowRecord* r = Sys().Find(window);
    if (!r || !r->menu)
        return nullptr;
    // Reverting drops the appended items and answers null; the menu keeps its handle, so the next
    // call without it returns the same one.
    if (revert)
    {
        r->menuItems.clear();
        return nullptr;
    }
    return r->menu;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, const wchar_t* text)
{
    std::lock_guard lock(Sys().mutex);
    auto it = Sys().menus.find(menu);
    if (it == Sys().menus.end())
        return FALSE;
    // No null check is needed: a menu is in the map exactly as long as its window has a record,
    // and the lock is held.
    Sys().Find(it->second)->menuItems.push_back(uistub::MenuItem{flags, id, text ? text : L""});
    return TRUE;
}

// Answers from the script if it has an answer ready, else from a screen if one is shown, else with
// the default button. The box is written to the error stream and then logged with its final
// answer. A scripted answer that names no button of the box throws before anything is logged.
int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
    const std::vector<UINT> buttons = uistub::ButtonsOf(type);
    int answer = 0;
    bool const scripted = uistub::detail::TakeMessageBoxAnswer(answer);
    if (!scripted)
    {
        // Bits 8 to 11 give the default button: MB_YESNO with MB_DEFBUTTON2 has 1 there, which
        // picks IDNO. A number beyond the buttons falls back to the first.
        const std::size_t choice = (type >> 8) & 0xF;
        answer = static_cast<int>(buttons[choice < buttons.size() ? choice : 0]);
    }
    else if (std::find(buttons.begin(), buttons.end(), static_cast<UINT>(answer)) == buttons.end())
        throw std::logic_error("scripted user: the message box has no button " + std::to_string(answer));
    uistub::MessageBoxRecord record{owner, text ? text : L"", caption ? caption : L"Error", type, answer};
    std::cerr << "[message box] " << winstub::WideToUtf8(record.caption) << ": "
              << winstub::WideToUtf8(record.text) << '\n';
    // A box nobody scripted is the person's to answer, where a screen shows it.
    if (!scripted)
        if (uistub::detail::Screen* shown = Sys().screen.load())
            if (shown->AskUser(record.text, record.caption, type, buttons, answer))
                record.answer = answer;
    // Locked only now, so windows stay usable on other threads while the screen waits for the
    // person.
    std::lock_guard lock(Sys().mutex);
    Sys().boxes.push_back(std::move(record));
    return answer;
}

// Reads the narrow texts as UTF-8. The wide copies live until the box is answered.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type)
{
    const std::wstring wideText = winstub::Utf8ToWide(text ? text : "");
    const std::wstring wideCaption = winstub::Utf8ToWide(caption ? caption : "Error");
    return MessageBoxW(owner, wideText.c_str(), wideCaption.c_str(), type);
}

BOOL SetProcessDPIAware()
{
    std::lock_guard lock(Sys().mutex);
    return Sys().refuseDpi ? FALSE : TRUE;
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls)
{
    // Checks nothing but the structure's size; there are no control classes to register.
    return controls && controls->dwSize == sizeof(INITCOMMONCONTROLSEX);
}

// Any command but SW_HIDE shows the window. Returns whether its own flag was set before, without
// regard to its parents, and sends no message.
BOOL ShowWindow(HWND window, int command)
{
    std::lock_guard lock(Sys().mutex);
    WindowRecord* r = Sys().Find(window);
    if (!r)
        return FALSE;
    const bool was = r->visible;
    r->visible = command != SW_HIDE;
    return was;
}

BOOL IsWindowVisible(HWND window)
{
    // As on the desktop: a window shows only while every window it lies in shows too.
    std::lock_guard lock(Sys().mutex);
    const WindowRecord* r = Sys().Find(window);
    if (!r)
        return FALSE;
    for (; r; r = r->parent ? Sys().Find(r->parent) : nullptr)
        if (!r->visible)
            return FALSE;
    return TRUE;
}

// Must not take the lock: the default background of a WindowRecord calls it while a window is
// being added under the lock.
COLORREF GetSysColor(int index)
{
    return index == COLOR_BTNFACE ? RGB(240, 240, 240) : RGB(255, 255, 255);
}

namespace uistub::detail
{
// Fetches the next message for a loop that delivers itself, through DeliverPosted. Messages sent
// from other threads are answered in here and not returned. False comes back only when an active
// script has no step left; without a script the call waits.
bool NextPostedMessage(MSG& message)
{
    for (;;)
    {
        System& sys = Sys();
        QueuedMessage item;
        bool taken = false;
        {
            std::lock_guard lock(sys.mutex);
            auto& queue = sys.threads[std::this_thread::get_id()].queue;
            if (!queue.empty())
            {
                item = std::move(queue.front());
                queue.pop_front();
                taken = true;
            }
        }
        if (taken && !item.reply)
        {
            message = item.msg;
            return true;
        }
        if (taken)
        {
            // The sender is waiting for the answer, so it is given at once, and an exception
            // reaches both the sender and the caller's loop.
            try
            {
                item.reply->set_value(
                    SendOnThisThread(item.msg.hwnd, item.msg.message, item.msg.wParam, item.msg.lParam));
            }
            catch (...)
            {
                item.reply->set_exception(std::current_exception());
                throw;
            }
            continue;
        }
        // A timer or a scripted step stands for a message of its own: the caller's loop looks at its state
        // after each, as it would after a WM_TIMER or the user's input.
        if (FireDueTimer())
        {
            // The timer has already run; WM_NULL without a window merely hands control back, and
            // delivering it has no effect.
            message = MSG{nullptr, WM_NULL, 0, 0, 0, POINT{0, 0}};
            return true;
        }
        if (ScriptActive())
        {
            std::function<void(HWND)> step;
            if (!TakeStep(step))
            {
                MarkRanDry();
                return false;
            }
            // The step gets the innermost open dialog, or null when none is open.
            step(uistub::ActiveDialog());
            message = MSG{nullptr, WM_NULL, 0, 0, 0, POINT{0, 0}};
            return true;
        }
        IdleWait(std::chrono::milliseconds(1000));
    }
}

// The second half of the pair with NextPostedMessage; the caller may look at the message in
// between.
void DeliverPosted(MSG const& message)
{
    DeliverQueued(message);
}
} // namespace uistub::detail

namespace uistub::detail
{
// The caller keeps ownership and has to set null before the screen goes away, because later calls
// use the pointer.
void SetScreen(Screen* screen)
{
    Sys().screen = screen;
}

// Direct children in the order they were made, hidden ones and child dialogs included.
std::vector<HWND> ChildrenOf(HWND dialog)
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    std::vector<HWND> children;
    for (auto const& [handle, r] : sys.windows)
        if (r.parent == dialog)
            children.push_back(handle);
    return children;
}

// Queues a message for a thread without checking its window. The thread needs no windows and no
// queue yet; the entry is made here.
void PostToThread(std::thread::id thread, MSG const& message)
{
    auto& sys = Sys();
    {
        std::lock_guard lock(sys.mutex);
        sys.threads[thread].queue.push_back(uistub::QueuedMessage{message, nullptr});
    }
    sys.Notify();
}

// Counts posted messages and those sent from other threads, but not due timers. Uses find, so
// asking makes no entry for the thread.
bool HasQueuedMessage()
{
    System& sys = Sys();
    std::lock_guard lock(sys.mutex);
    auto const found = sys.threads.find(std::this_thread::get_id());
    return found != sys.threads.end() && !found->second.queue.empty();
}
} // namespace uistub::detail
