#pragma once
// Test hooks of the window system: the scripted user who works the dialogs, the recorder of message boxes,
// what a window holds now, the window life hooks and injectable faults.
//
// While a ScriptedUser lives, a modal loop that has nothing to deliver takes the user's next step and runs it
// on its own thread, against the innermost dialog open; when the steps run out, that dialog is ended with
// IDABORT and RanDry() answers true, so a test never hangs. The user also switches the clock of Sleep and the
// timers to the manual clock (platform/win/Clock.h), which moves only in Wait steps.

#include "platform/ui/WindowKind.h"
#include "platform/win/Handles.h"
#include "platform/win/Rect.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace uistub
{
struct MessageBoxRecord
{
    HWND owner = nullptr;
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
    int answer = 0;
};

std::vector<MessageBoxRecord> MessageBoxLog();
void ClearMessageBoxLog();

struct MenuItem
{
    UINT flags = 0;
    UINT_PTR id = 0;
    std::wstring text;
};

struct TimerState
{
    UINT_PTR id = 0;
    UINT elapse = 0;
};

// A copy of what a window holds. `exists` is false for a handle that names no window (any more).
struct WindowState
{
    bool exists = false;
    WindowKind kind = WindowKind::Dialog;
    int id = 0;
    HWND parent = nullptr;
    RECT rect{}; // in the parent's client coordinates; a dialog's on the screen
    std::wstring text;
    bool enabled = true;
    bool focused = false;
    // Sliders and progress bars.
    int rangeMin = 0;
    int rangeMax = 0;
    int position = 0;
    // Sliders: the program's calls that set position or range, with and without redraw, and the last one's.
    int redrawnSets = 0;
    int quietSets = 0;
    bool lastRedraw = false;
    // Buttons: the face colour set, if any; check boxes and their check.
    std::optional<COLORREF> faceColour;
    // The text of a tooltip over the control (CToolTipCtrl::AddTool, CMFCButton::SetTooltip); empty without.
    std::wstring toolTip;
    // Buttons: the id of the bitmap resource they show (UIBitmapButton::SetBitmap); 0 without.
    UINT image = 0;
    bool checkBox = false;
    int checked = 0;
    // Dialogs.
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    bool hasSystemMenu = false;
    std::vector<MenuItem> systemMenu;
    std::vector<TimerState> timers;
    // Top-level windows: placed topmost, and the flags of the last SetWindowPos call (0 before one).
    bool topmost = false;
    UINT positionFlags = 0;
    bool visible = true;
    // Radio buttons: 1 starts a group, 2 follows in it.
    int radio = 0;
    // Dialogs: the background colour.
    COLORREF background = 0;
    // Combo boxes: the texts and data words, and the selected row (CB_ERR for none).
    std::vector<std::wstring> items;
    std::vector<LPARAM> itemData;
    int selection = -1;
};

WindowState InspectWindow(HWND window);

// A row of a list view: its column texts and whether it is selected.
struct ListRowState
{
    std::vector<std::wstring> texts;
    bool selected = false;
};
// The rows of the list view's bound list control, top to bottom; none without one. On the dialog's thread.
std::vector<ListRowState> InspectListRows(HWND list);
// The innermost dialog open on any thread, null when none is.
HWND ActiveDialog();
// The controls shown in the dialog and in the child dialogs (pages) it shows, the dialog's own first.
std::vector<HWND> VisibleControls(HWND dialog);

// Called for every window made (with its client size) and destroyed, on the thread that does so; the GL
// stand-in follows the windows this way (glstub::AttachWindow and DetachWindow).
void SetWindowHooks(std::function<void(HWND, int width, int height)> created,
                    std::function<void(HWND)> destroyed);

// Faults: SetProcessDPIAware refuses, RegisterWindowMessageW fails.
void RefuseDpiAwareness(bool refuse);
void RefuseWindowMessages(bool refuse);

class ScriptedUser
{
public:
    // Clears the message box log and help calls, releases keys, puts the cursor at (0, 0) and switches to the
    // manual clock. One at a time.
    ScriptedUser();
    // Drops the steps not taken, clears faults and answers, releases keys, returns to the steady clock.
    ~ScriptedUser();
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // Steps, run in order. A step that cannot be done (no such control, a disabled button) throws
    // std::logic_error out of the dialog's DoModal.
    // Clicks the button: a check box toggles its check first; the click takes the focus from an edit box.
    void Press(int buttonId);
    // Leaves the check box in the state asked for: clicks it as Press does unless it is in that state
    // already.
    void SetCheck(int buttonId, bool checked);
    // Puts the focus into the edit box (taking it from another edit box), replaces its text, then EN_CHANGE.
    void Type(int editId, std::wstring const& text);
    // Drags the slider to `position` (kept within its range), then WM_HSCROLL with TB_THUMBPOSITION.
    void MoveSlider(int sliderId, int position);
    // Holds or releases the key, then posts WM_KEYDOWN or WM_KEYUP to the focus window (else the dialog).
    void KeyDown(int virtualKey);
    void KeyUp(int virtualKey);
    void Key(int virtualKey); // down, then up
    // Posts WM_MOUSEWHEEL with the delta (negative: towards the user) at the cursor.
    void Wheel(short delta);
    void MoveCursor(int x, int y);
    // Picks the system menu command (WM_SYSCOMMAND); the menu must hold an item with that id, except
    // SC_CLOSE, which Close() picks.
    void ChooseSystemCommand(UINT command);
    void Close();
    // Asks for help on the control (WM_HELP with HELPINFO_WINDOW).
    void AskHelp(int controlId);
    void MoveDialog(int x, int y);
    // WM_SIZING with the new rectangle (the dialog may change it), then the dialog takes that size.
    void ResizeDialog(int width, int height);
    // Lets `milliseconds` of the clock pass, delivering timers and messages.
    void Wait(std::uint64_t milliseconds);
    // Delivers messages until the condition holds (checked on the dialog's thread); throws after
    // `realMilliseconds` of real time without it.
    void WaitUntil(std::function<bool()> condition, std::uint64_t realMilliseconds = 60000);
    // Runs code on the dialog's thread, given the active dialog.
    void Do(std::function<void(HWND dialog)> step);

    // Property sheets and the controls of their pages: a step finds a control in the dialog or in the page it
    // shows, and tells the control's own parent (the page).
    // Gives the focus to the control: an edit box that loses it sends EN_KILLFOCUS, one that gains it
    // EN_SETFOCUS.
    void Focus(int controlId);
    // Selects the combo box's row, then CBN_SELCHANGE.
    void Choose(int comboId, int row);
    // Chooses the sheet's page as a click on its item would: the page shown may refuse to be left.
    void ChoosePage(int index);
    // A left-button press and release on the sheet's navigation tree.
    void ClickTree();
    // Holds Ctrl around a press of the key.
    void CtrlKey(int virtualKey);

    // List views (a bound CListCtrl): a click on the row (-1: below the rows) with `keys` held (MK_CONTROL,
    // MK_SHIFT, also seen by GetKeyState while the click is handled) takes the focus to the list, changes the
    // selection as the control does and sends NM_CLICK; a double-click sends NM_DBLCLK after that; a click on
    // the column's header sends LVN_COLUMNCLICK.
    void ClickRow(int listId, int row, UINT keys = 0);
    void DoubleClickRow(int listId, int row, UINT keys = 0);
    void ClickColumn(int listId, int column);
    // Types into the edit field of an editable combo box ("editcombo"), then CBN_EDITCHANGE.
    void TypeInCombo(int comboId, std::wstring const& text);

    // The next message box is answered with `answer` (IDOK, IDYES, ...); answers are used in order.
    void AnswerMessageBox(int answer);

    bool RanDry() const;
    // Steps not taken yet.
    std::size_t StepsLeft() const;
    // Why the first step that could not be done failed (no such control, a disabled one...), in words; empty
    // while every step was done.
    std::string StepFailure() const;
};
} // namespace uistub
