#pragma once
// Inside the window system: what the dialog classes and the scripted user need of it beyond the Windows
// calls. Not for the code the stand-in serves.

#include "platform/ui/Resources.h"
#include "platform/ui/WinUser.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

class CMenu;
class CScrollBar;
class CWnd;

namespace uistub::detail
{
// Makes a dialog and its controls on the calling thread; messages for it go to `object`.
HWND CreateDialogWindow(DialogTemplate const& dialog, CWnd* object);
// A dialog made inside another (a property page); it is no dialog of the modal loops.
HWND CreateChildDialogWindow(DialogTemplate const& dialog, CWnd* object, HWND parent);
// Unbinds the objects of the dialog's controls and of its child dialogs' controls without touching them: a
// dialog object that goes before its window calls it, its control members being gone already.
void ForgetBoundControls(HWND dialog);
// Destroys a dialog with its controls, child dialogs and timers; bound objects lose their handles, messages still queued
// for them are dropped and senders waiting on them get 0.
void DestroyDialogWindow(HWND dialog);
// Binds the control `id` of the dialog to `control`; throws std::runtime_error when the dialog has no such
// control or it is of another kind than the object can stand for.
void BindControl(HWND dialog, int id, CWnd& control);
CWnd* ObjectOf(HWND window);
CMenu* SystemMenuObjectOf(HWND window);
// The handling of windows no object handles, and the default of those that do.
LRESULT DefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SetButtonFace(HWND button, COLORREF colour);
// The bitmap resource a button shows, kept with its window.
void SetButtonImage(HWND button, UINT bitmap);
// The text a tooltip shows over the control, kept with its window.
void SetToolTipText(HWND control, std::wstring const& text);
// A click on a check box toggles its check before the dialog hears of it; other windows are left alone.
void ToggleCheckByUser(HWND button);
// Puts a slider where the user dragged it, without counting a program's set-position call.
int MoveSliderByUser(HWND slider, int position);
WindowKind KindOf(HWND window);
// The buttons of the radio group that `first` starts, in order.
std::vector<HWND> RadioGroup(HWND first);
COLORREF BackgroundOf(HWND window);
// Whether `ancestor` is the window's parent, or its parent's, and so on.
bool IsChildOf(HWND window, HWND ancestor);
// The control `id` of the dialog or of a child dialog shown in it, unless it or its page is hidden.
HWND FindVisibleControl(HWND dialog, int id);
bool HasSystemMenuItem(HWND window, UINT_PTR id);

// The modal loop of `dialog` on the calling thread: delivers posted and sent messages and timers, runs the
// scripted user's steps while a script is active, and returns once `ended` answers true. When the script
// runs dry, `end` is called with IDABORT.
void RunModalLoop(HWND dialog, std::function<bool()> const& ended, std::function<void(int)> const& end);
// Delivers messages and timers for `milliseconds` of the clock; on the manual clock, by moving it from one
// timer to the next. Returns early when the dialog ends.
void PumpFor(std::uint64_t milliseconds);
// Delivers messages and timers until `condition` holds; false after `realMilliseconds` without it.
bool PumpUntil(std::function<bool()> const& condition, std::uint64_t realMilliseconds);
} // namespace uistub::detail

namespace uistub::detail
{
// The scripted user's side (ScriptedUser.cpp).
bool ScriptActive();
// Takes the next step; false when none is left.
bool TakeStep(std::function<void(HWND dialog)>& step);
void MarkRanDry();
// The answer waiting for the next message box, if any.
bool TakeMessageBoxAnswer(int& answer);
} // namespace uistub::detail

namespace uistub::detail
{
// For a message loop of the caller's own (MessageLoop.cpp): the next posted message of the calling thread,
// handling sent messages and timers and running scripted steps on the active dialog meanwhile; false once
// the script has run dry.
bool NextPostedMessage(MSG& message);
// Whether a message waits in the calling thread's queue.
bool HasQueuedMessage();
// A posted message delivered as the modal loop delivers it.
void DeliverPosted(MSG const& message);
} // namespace uistub::detail

namespace uistub::detail
{
// A message of no window for the thread's queue (PostThreadMessageW); the thread's own loop takes it.
void PostToThread(std::thread::id thread, MSG const& message);
} // namespace uistub::detail

namespace uistub::detail
{
// What shows the top-level dialogs on a desktop and brings the user's input in as messages
// (platform/ui/Desktop.h). Without one, windows live in memory only.
class Screen
{
public:
    virtual ~Screen() = default;
    // On the dialog's thread, once the dialog and its controls are made.
    virtual void DialogMade(HWND dialog) = 0;
    // On the dialog's thread, before its records go.
    virtual void DialogGone(HWND dialog) = 0;
    // On the dialog's thread: the shown windows take what the code has set since.
    virtual void Refresh() = 0;
    // On the dialog's thread: waits up to `cap` for the user's input and turns what came into messages;
    // returns early once Wake is called.
    virtual void WaitForInput(std::chrono::milliseconds cap) = 0;
    // From any thread: something was posted, sent or timed for a loop that may be waiting.
    virtual void Wake() = 0;
    // A message box the user answers, from any thread: true with the button pressed where the screen shows it
    // and waits for it; false where it cannot (the box then takes its default answer).
    virtual bool AskUser(std::wstring const& text, std::wstring const& caption, UINT type,
                         std::vector<UINT> const& buttons, int& answer)
    {
        (void)text, (void)caption, (void)type, (void)buttons, (void)answer;
        return false;
    }
};
// Puts the screen in force (null: none); it must outlive every dialog made while it is.
void SetScreen(Screen* screen);
// The controls and child dialogs made inside `dialog`, in the order they were made.
std::vector<HWND> ChildrenOf(HWND dialog);
} // namespace uistub::detail
