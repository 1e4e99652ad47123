/*
 * Turns a test's calls into a queue of simulated user actions that the dialog's message loop plays
 * back. The action methods touch no window when called: each appends closures to one process-wide
 * script, and a closure gets its dialog as an argument once the loop has taken it through
 * detail::TakeStep. A closure finds its control, checks that a user could act on it, changes it,
 * then notifies the parent with the matching window message. Fail records why a step could not be
 * done and throws out of it. Message box answers wait in a queue of their own. A mutex guards the
 * script and is not recursive, so a step must run without it held.
 */
#include "platform/ui/ScriptedUser.h"

#include "platform/ui/ListCtrl.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/WindowSystem.h"
#include "platform/win/Clock.h"
#include "platform/win/Cursor.h"
#include "platform/win/Help.h"
#include "platform/win/KeyState.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>

namespace uistub
{
namespace
{
// The state shared by the test that writes the script and the loop that plays it. The members
// other than the mutex are read and written with the mutex held.
struct Script
{
    std::mutex mutex;
    bool active = false;
    bool ranDry = false;
    // The first step that could not be done: its exception ends the dialog inside the program's own guard.
    std::string failure;
    std::deque<std::function<void(HWND)>> steps;
    // Filled directly by AnswerMessageBox and not through a step, so an answer can be waiting
    // before the Press that opens its box runs.
    std::deque<int> answers;
};

// The static is built on first use, and the language makes that thread-safe, so no start-up order
// between source files matters.
Script& TheScript()
{
    static Script script;
    return script;
}

void AddStep(std::function<void(HWND)> step)
{
    std::lock_guard lock(TheScript().mutex);
    TheScript().steps.push_back(std::move(step));
}

// Only the first failure is kept for StepFailure, since later ones often follow from it. The kept
// text lacks the prefix the exception carries: "button 7 is disabled" is stored, "scripted user:
// button 7 is disabled" is thrown.
[[noreturn]] void Fail(std::string const& what)
{
    {
        std::lock_guard lock(TheScript().mutex);
        if (TheScript().failure.empty())
            TheScript().failure = what;
    }
    throw std::logic_error("scripted user: " + what);
}

// A hidden control, a missing one and one of another kind all fail with the same message, so the
// caller gets a window it can treat as the kind it named.
HWND Control(HWND dialog, int id, WindowKind kind, const char* kindName)
{
    HWND control = detail::FindVisibleControl(dialog, id);
    if (!control || detail::KindOf(control) != kind)
        Fail("the dialog has no " + std::string(kindName) + " " + std::to_string(id));
    return control;
}

// A click as the user makes it: a check box toggles first, and the focus leaves an edit box for the button.
void ClickButton(HWND button, int buttonId)
{
    // Tested before anything changes, so a refused click leaves focus and check mark as they were.
    if (!::IsWindowEnabled(button))
        Fail("button " + std::to_string(buttonId) + " is disabled");
    HWND focus = ::GetFocus();
    if (focus && detail::KindOf(focus) == WindowKind::Edit)
        ::SetFocus(button);
    // Toggled before WM_COMMAND is sent, so the handler already reads the new check. The message
    // goes to the button's own parent, which on a property sheet is the page and not the sheet.
    detail::ToggleCheckByUser(button);
    ::SendMessageW(::GetParent(button), WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(buttonId), BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
}

// Key messages carry a repeat count of 1; a release also has the previous-state and transition bits.
void PostKey(HWND dialog, int virtualKey, bool down)
{
    // The key state changes now, while the message is only posted and handled later by the loop.
    winstub::SetKeyState(virtualKey, down);
    HWND focus = ::GetFocus();
    // The focus counts only when it lies in this dialog; a focus elsewhere, or none, sends the key
    // to the dialog itself.
    HWND target = focus && (focus == dialog || detail::IsChildOf(focus, dialog)) ? focus : dialog;
    const LPARAM flags = down ? 1 : static_cast<LPARAM>(0xC0000001u);
    ::PostMessageW(target, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(virtualKey), flags);
}
} // namespace

namespace detail
{
bool ScriptActive()
{
    std::lock_guard lock(TheScript().mutex);
    return TheScript().active;
}

// Moves the step out and removes it under the lock, so the caller can run it after the lock is
// released; a step that calls Fail locks the same mutex again. When the queue is empty, `step` is
// left untouched.
bool TakeStep(std::function<void(HWND)>& step)
{
    std::lock_guard lock(TheScript().mutex);
    if (TheScript().steps.empty())
        return false;
    step = std::move(TheScript().steps.front());
    TheScript().steps.pop_front();
    return true;
}

// The mark outlives the script's steps and is reset only when the next ScriptedUser is made.
void MarkRanDry()
{
    std::lock_guard lock(TheScript().mutex);
    TheScript().ranDry = true;
}

// Answers leave in the order they were queued. False means none is waiting, and `answer` then
// keeps its value.
bool TakeMessageBoxAnswer(int& answer)
{
    std::lock_guard lock(TheScript().mutex);
    if (TheScript().answers.empty())
        return false;
    answer = TheScript().answers.front();
    TheScript().answers.pop_front();
    return true;
}
} // namespace detail

ScriptedUser::ScriptedUser()
{
    {
        std::lock_guard lock(TheScript().mutex);
        // Test and set happen under one lock, so two threads cannot both become the user. A
        // constructor that throws runs no destructor, so the user already living keeps its steps
        // and clock.
        if (TheScript().active)
            throw std::logic_error("scripted user: one at a time");
        TheScript().active = true;
        TheScript().ranDry = false;
        TheScript().failure.clear();
    }
    ClearMessageBoxLog();
    winstub::ClearHelpCalls();
    winstub::ReleaseAllKeys();
    winstub::ResetCursor();
    winstub::UseManualClock(true);
}

ScriptedUser::~ScriptedUser()
{
    {
        std::lock_guard lock(TheScript().mutex);
        // Switched off and emptied under one lock, so no step can be taken once the script is
        // inactive. The failure text and the dry mark stay until the next user starts.
        TheScript().active = false;
        TheScript().steps.clear();
        TheScript().answers.clear();
    }
    // Injected faults are global, so they are lifted here to keep them from reaching the next
    // test.
    RefuseDpiAwareness(false);
    RefuseWindowMessages(false);
    FailToolTips(false);
    winstub::ReleaseAllKeys();
    winstub::UseManualClock(false);
}

void ScriptedUser::Press(int buttonId)
{
    // Captures are by value here and in the other steps, because the closure runs after this
    // method has returned.
    AddStep(
        [buttonId](HWND dialog)
        {
            HWND button = Control(dialog, buttonId, WindowKind::Button, "button");
            ClickButton(button, buttonId);
        });
}

void ScriptedUser::SetCheck(int buttonId, bool checked)
{
    AddStep(
        [buttonId, checked](HWND dialog)
        {
            HWND button = Control(dialog, buttonId, WindowKind::Button, "button");
            WindowState const state = InspectWindow(button);
            if (!state.checkBox)
                Fail("button " + std::to_string(buttonId) + " is not a check box");
            // Any state other than BST_CHECKED counts as unchecked. A box already in the wanted
            // state returns before ClickButton, so it sends no WM_COMMAND and passes even when
            // disabled.
            if ((state.checked == BST_CHECKED) == checked)
                return;
            ClickButton(button, buttonId);
        });
}

// The whole text is replaced at once and this step sends a single EN_CHANGE: typing "125" notifies
// once, not three times.
void ScriptedUser::Type(int editId, std::wstring const& text)
{
    AddStep(
        [editId, text](HWND dialog)
        {
            HWND edit = Control(dialog, editId, WindowKind::Edit, "edit box");
            if (!::IsWindowEnabled(edit))
                Fail("edit box " + std::to_string(editId) + " is disabled");
            ::SetFocus(edit);
            ::SetWindowTextW(edit, text.c_str());
            ::SendMessageW(::GetParent(edit), WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(editId), EN_CHANGE),
                           reinterpret_cast<LPARAM>(edit));
        });
}

void ScriptedUser::MoveSlider(int sliderId, int position)
{
    AddStep(
        [sliderId, position](HWND dialog)
        {
            HWND slider = Control(dialog, sliderId, WindowKind::Slider, "slider");
            // The message carries the position the slider actually took, not the one asked for.
            // MAKEWPARAM keeps 16 bits of it, so -5 travels as 0xFFFB.
            const int at = detail::MoveSliderByUser(slider, position);
            ::SendMessageW(::GetParent(slider), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, static_cast<unsigned>(at)),
                           reinterpret_cast<LPARAM>(slider));
        });
}

void ScriptedUser::KeyDown(int virtualKey)
{
    AddStep([virtualKey](HWND dialog) { PostKey(dialog, virtualKey, true); });
}

void ScriptedUser::KeyUp(int virtualKey)
{
    AddStep([virtualKey](HWND dialog) { PostKey(dialog, virtualKey, false); });
}

// Two steps, not one, so StepsLeft counts both and the loop can deliver the press before the
// release changes the key state.
void ScriptedUser::Key(int virtualKey)
{
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

void ScriptedUser::Wheel(short delta)
{
    AddStep(
        [delta](HWND dialog)
        {
            // Read when the step runs, so a MoveCursor queued earlier counts. The delta sits in
            // the high word, where -120 becomes 0xFF88; the low word, which holds key flags, is 0.
            POINT cursor{0, 0};
            GetCursorPos(&cursor);
            ::PostMessageW(dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<unsigned short>(delta)),
                           MAKELPARAM(static_cast<unsigned>(cursor.x), static_cast<unsigned>(cursor.y)));
        });
}

void ScriptedUser::MoveCursor(int x, int y)
{
    AddStep([x, y](HWND) { SetCursorPos(x, y); });
}

void ScriptedUser::ChooseSystemCommand(UINT command)
{
    AddStep(
        [command](HWND dialog)
        {
            // SC_CLOSE skips the menu check, so Close works on a dialog without a system menu.
            if (command != SC_CLOSE && !detail::HasSystemMenuItem(dialog, command))
                Fail("the system menu has no command " + std::to_string(command));
            ::SendMessageW(dialog, WM_SYSCOMMAND, command, 0);
        });
}

void ScriptedUser::Close()
{
    ChooseSystemCommand(SC_CLOSE);
}

void ScriptedUser::AskHelp(int controlId)
{
    AddStep(
        [controlId](HWND dialog)
        {
            // Any kind of control will do, and this step does not ask whether it is visible or
            // enabled.
            HWND control = ::GetDlgItem(dialog, controlId);
            if (!control)
                Fail("the dialog has no control " + std::to_string(controlId));
            // A local is enough because SendMessageW returns only after the handler is done with
            // the pointer.
            HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, controlId, control, 0, POINT{0, 0}};
            GetCursorPos(&help.MousePos);
            ::SendMessageW(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
        });
}

void ScriptedUser::MoveDialog(int x, int y)
{
    AddStep(
        [x, y](HWND dialog)
        {
            RECT rect{};
            ::GetWindowRect(dialog, &rect);
            ::MoveWindow(dialog, x, y, rect.right - rect.left, rect.bottom - rect.top, TRUE);
        });
}

void ScriptedUser::ResizeDialog(int width, int height)
{
    AddStep(
        [width, height](HWND dialog)
        {
            RECT rect{};
            ::GetWindowRect(dialog, &rect);
            // The top left corner stays put: with left at 100 and a width of 300, right becomes
            // 400. A WM_SIZING handler may edit this rectangle through the pointer, so the size is
            // computed again from it for MoveWindow; if right was set to 450, the dialog becomes
            // 350 wide.
            rect.right = rect.left + width;
            rect.bottom = rect.top + height;
            ::SendMessageW(dialog, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&rect));
            ::MoveWindow(dialog, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
        });
}

void ScriptedUser::Wait(std::uint64_t milliseconds)
{
    AddStep([milliseconds](HWND) { detail::PumpFor(milliseconds); });
}

// The condition is stored and called later, so whatever it refers to must live until the step has
// run.
void ScriptedUser::WaitUntil(std::function<bool()> condition, std::uint64_t realMilliseconds)
{
    AddStep(
        [condition = std::move(condition), realMilliseconds](HWND)
        {
            if (!detail::PumpUntil(condition, realMilliseconds))
                Fail("waited " + std::to_string(realMilliseconds) + " ms for a condition that did not come");
        });
}

// The code runs unwrapped: an exception of its own does not appear in StepFailure, which only Fail
// fills.
void ScriptedUser::Do(std::function<void(HWND)> step)
{
    AddStep(std::move(step));
}

void ScriptedUser::AnswerMessageBox(int answer)
{
    std::lock_guard lock(TheScript().mutex);
    TheScript().answers.push_back(answer);
}

void ScriptedUser::Focus(int controlId)
{
    AddStep(
        [controlId](HWND dialog)
        {
            HWND control = detail::FindVisibleControl(dialog, controlId);
            if (!control)
                Fail("the dialog shows no control " + std::to_string(controlId));
            if (!::IsWindowEnabled(control))
                Fail("control " + std::to_string(controlId) + " is disabled");
            ::SetFocus(control);
        });
}

void ScriptedUser::Choose(int comboId, int row)
{
    AddStep(
        [comboId, row](HWND dialog)
        {
            HWND combo = Control(dialog, comboId, WindowKind::ComboBox, "combo box");
            if (!::IsWindowEnabled(combo))
                Fail("combo box " + std::to_string(comboId) + " is disabled");
            // CB_SETCURSEL does not notify the parent by itself, so CBN_SELCHANGE is sent
            // separately, and only once the row is known to exist.
            if (::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0) == CB_ERR)
                Fail("combo box " + std::to_string(comboId) + " has no row " + std::to_string(row));
            ::SendMessageW(::GetParent(combo), WM_COMMAND,
                           MAKEWPARAM(static_cast<unsigned>(comboId), CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(combo));
        });
}

void ScriptedUser::ChoosePage(int index)
{
    AddStep(
        [index](HWND dialog)
        {
            // Null both for a window without an object and for an object of another class.
            auto* sheet = dynamic_cast<CPropertySheet*>(detail::ObjectOf(dialog));
            if (!sheet)
                Fail("the dialog is no property sheet");
            // Indexes count from 0: a sheet of three pages takes 0 to 2.
            if (index < 0 || index >= sheet->GetPageCount())
                Fail("the sheet has no page " + std::to_string(index));
            sheet->ChoosePageByUser(index);
        });
}

// Both messages are posted, so the tree handles them after this step has returned.
void ScriptedUser::ClickTree()
{
    AddStep(
        [](HWND dialog)
        {
            HWND tree = ::GetDlgItem(dialog, CPropertySheet::kNavigationTreeId);
            if (!tree || !::IsWindowVisible(tree))
                Fail("the dialog shows no navigation tree");
            ::PostMessageW(tree, WM_LBUTTONDOWN, 0, 0);
            ::PostMessageW(tree, WM_LBUTTONUP, 0, 0);
        });
}

// Queues four steps: Ctrl down, key down, key up, Ctrl up. Ctrl stays held between them, so the
// key's handlers see it down.
void ScriptedUser::CtrlKey(int virtualKey)
{
    KeyDown(VK_CONTROL);
    Key(virtualKey);
    KeyUp(VK_CONTROL);
}

namespace
{
// Row and column steps need the program's CListCtrl object as well as the window, since the click
// is carried out by its methods.
CListCtrl& ListOf(HWND dialog, int listId)
{
    HWND list = Control(dialog, listId, WindowKind::ListView, "list view");
    if (!::IsWindowEnabled(list))
        Fail("list view " + std::to_string(listId) + " is disabled");
    auto* object = dynamic_cast<CListCtrl*>(detail::ObjectOf(list));
    if (!object)
        Fail("list view " + std::to_string(listId) + " has no list control bound");
    return *object;
}

// Holds the click's keys while it is handled, then gives them back as they were.
void ClickWithKeys(UINT keys, std::function<void()> const& click)
{
    bool const ctrl = winstub::IsKeyDown(VK_CONTROL);
    bool const shift = winstub::IsKeyDown(VK_SHIFT);
    // A key already held by an earlier KeyDown step stays down even when `keys` does not name it.
    winstub::SetKeyState(VK_CONTROL, ctrl || (keys & MK_CONTROL) != 0);
    winstub::SetKeyState(VK_SHIFT, shift || (keys & MK_SHIFT) != 0);
    // Restoring in a destructor puts the keys back even when a handler run by the click throws.
    struct Restore
    {
        bool ctrl, shift;
        ~Restore()
        {
            winstub::SetKeyState(VK_CONTROL, ctrl);
            winstub::SetKeyState(VK_SHIFT, shift);
        }
    } restore{ctrl, shift};
    click();
}
} // namespace

void ScriptedUser::ClickRow(int listId, int row, UINT keys)
{
    AddStep(
        [listId, row, keys](HWND dialog)
        {
            CListCtrl& list = ListOf(dialog, listId);
            ::SetFocus(list.GetSafeHwnd());
            ClickWithKeys(keys, [&] { list.ClickByUser(row, keys); });
        });
}

void ScriptedUser::DoubleClickRow(int listId, int row, UINT keys)
{
    AddStep(
        [listId, row, keys](HWND dialog)
        {
            CListCtrl& list = ListOf(dialog, listId);
            ::SetFocus(list.GetSafeHwnd());
            ClickWithKeys(keys, [&] { list.DoubleClickByUser(row, keys); });
        });
}

void ScriptedUser::ClickColumn(int listId, int column)
{
    AddStep(
        [listId, column](HWND dialog)
        {
            // Unlike a click on a row, a click on a header leaves the focus where it was.
            if (!ListOf(dialog, listId).ClickColumnByUser(column))
                Fail("list view " + std::to_string(listId) + " has no column " + std::to_string(column));
        });
}

bool ScriptedUser::RanDry() const
{
    std::lock_guard lock(TheScript().mutex);
    return TheScript().ranDry;
}

// TakeStep removes a step before it runs, so the step in progress is not counted.
std::size_t ScriptedUser::StepsLeft() const
{
    std::lock_guard lock(TheScript().mutex);
    return TheScript().steps.size();
}

std::vector<ListRowState> InspectListRows(HWND list)
{
    std::vector<ListRowState> rows;
    auto const* object = dynamic_cast<CListCtrl const*>(detail::ObjectOf(list));
    if (!object)
        return rows;
    for (int row = 0; row < object->GetItemCount(); ++row)
    {
        ListRowState& state = rows.emplace_back();
        // A list without columns still gives one text per row, read from column 0: three rows and
        // no columns yield three states of one text each.
        for (int column = 0; column < std::max(object->GetColumnCount(), 1); ++column)
            state.texts.emplace_back(object->GetItemText(row, column).GetString());
        state.selected = (object->GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    }
    return rows;
}

std::string ScriptedUser::StepFailure() const
{
    std::lock_guard lock(TheScript().mutex);
    return TheScript().failure;
}
} // namespace uistub

namespace uistub
{
// Unlike Type, this leaves the focus where it is; the text is set on the combo box window itself.
void ScriptedUser::TypeInCombo(int comboId, std::wstring const& text)
{
    AddStep(
        [comboId, text](HWND dialog)
        {
            HWND combo = Control(dialog, comboId, WindowKind::ComboBox, "combo box");
            if (!::IsWindowEnabled(combo))
                Fail("combo box " + std::to_string(comboId) + " is disabled");
            ::SetWindowTextW(combo, text.c_str());
            ::SendMessageW(::GetParent(combo), WM_COMMAND,
                           MAKEWPARAM(static_cast<unsigned>(comboId), CBN_EDITCHANGE),
                           reinterpret_cast<LPARAM>(combo));
        });
}
} // namespace uistub
