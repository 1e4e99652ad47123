/*
 * Drives modal dialogs with a scripted user. A test queues steps on `user`, then DoModal plays
 * them in order; code that needs live windows runs inside Do steps or the dialog's callbacks, and
 * what the dialog recorded in `calls` is checked afterwards. Close ends the innermost dialog with
 * IDCANCEL, and a script with no steps left ends it with IDABORT. Wait moves a manual clock, so
 * tick counts are exact and no real time has to pass.
 */
#include "platform/ui/tests/TestDialog.h"

#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WindowSystem.h"
#include "platform/win/Clock.h"
#include "platform/win/Cursor.h"
#include "platform/win/Help.h"
#include "platform/win/KeyState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <thread>

using testing::ElementsAre;
using uistub::InspectWindow;
using uistub::ScriptedUser;
using uistub::test::TestDialog;

namespace
{
// The members are constructed before SetUp runs, so the test resources are in place only from then
// on, in time for DoModal to find its template.
class DialogTest : public testing::Test
{
protected:
    void SetUp() override { uistub::test::UseTestResources(); }
    ScriptedUser user;
    TestDialog dialog;
};

TEST_F(DialogTest, ButtonsAndSlidersReachTheirHandlersInOrder)
{
    user.Press(1005);
    user.MoveSlider(1009, 30);
    user.Press(1004);
    user.MoveSlider(1009, 250); // beyond the default range 0 to 100
    user.Close();
    HWND kept = nullptr;
    // The handle is saved while the dialog is open, because the slider object no longer holds it
    // once DoModal has returned.
    dialog.onInit = [&] { kept = dialog.speedSlider.m_hWnd; };

    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    EXPECT_THAT(dialog.calls, ElementsAre("init", "play", "scroll 1009 code 4 at 30", "pause",
                                          "scroll 1009 code 4 at 100", "close"));
    EXPECT_FALSE(user.RanDry());
    // The windows are gone with the dialog, and the objects no longer name them.
    EXPECT_FALSE(IsWindow(kept));
    EXPECT_EQ(dialog.speedSlider.m_hWnd, nullptr);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(uistub::ActiveDialog(), nullptr);
}

TEST_F(DialogTest, SlidersKeepPositionsWithinTheirRangesAndCountRedraws)
{
    struct Case
    {
        const char* call;
        std::function<void(CSliderCtrl&)> act;
        int low, high, position;
        bool redraw;
    };
    // The cases run in order on one slider, each starting from the range and position the one
    // before it left. Position 60 stops at 50, the new maximum 9 pulls 20 down to 9, and the range
    // 5..25 lifts 0 to 5. Reordering them changes the expected values.
    const Case cases[] = {
        {"range 0..50 with redraw", [](CSliderCtrl& s) { s.SetRange(0, 50, TRUE); }, 0, 50, 0, true},
        {"position 45", [](CSliderCtrl& s) { s.SetPos(45); }, 0, 50, 45, true},
        {"position 60 stops at the maximum", [](CSliderCtrl& s) { s.SetPos(60); }, 0, 50, 50, true},
        {"quiet position 20", [](CSliderCtrl& s) { s.SendMessage(TBM_SETPOS, FALSE, 20); }, 0, 50, 20, false},
        {"maximum 9 takes the position along", [](CSliderCtrl& s) { s.SetRangeMax(9, TRUE); }, 0, 9, 9, true},
        {"position -3 stops at the minimum", [](CSliderCtrl& s) { s.SendMessage(TBM_SETPOS, FALSE, -3); }, 0,
         9, 0, false},
        {"packed range 5..25", [](CSliderCtrl& s) { s.SendMessage(TBM_SETRANGE, TRUE, MAKELPARAM(5, 25)); },
         5, 25, 5, true},
    };
    user.Do(
        [&](HWND)
        {
            // These count the cases so far by whether they ask for a redraw. SetRange makes two
            // sets while the packed range message makes one, so the slider's total stays one
            // ahead: 1 + 0 + 1 = 2 after the first case, and 5 + 2 + 1 = 8 after the seventh.
            int redrawn = 0, quiet = 0;
            for (Case const& c : cases)
            {
                SCOPED_TRACE(c.call);
                c.act(dialog.timeSlider);
                (c.redraw ? redrawn : quiet) += 1;
                const uistub::WindowState state = InspectWindow(dialog.timeSlider.m_hWnd);
                EXPECT_EQ(state.rangeMin, c.low);
                EXPECT_EQ(state.rangeMax, c.high);
                EXPECT_EQ(state.position, c.position);
                EXPECT_EQ(dialog.timeSlider.GetPos(), c.position);
                EXPECT_EQ(state.lastRedraw, c.redraw);
                // SetRange is a quiet minimum and then the maximum with the redraw asked for.
                EXPECT_EQ(state.redrawnSets + state.quietSets, redrawn + quiet + 1);
            }
        });
    user.Close();
    dialog.DoModal();
}

TEST_F(DialogTest, ProgressBarsAndTextsKeepTheirValues)
{
    user.Do(
        [&](HWND dlg)
        {
            dialog.progress.SetRange(0, 1000);
            // SetPos answers the position before the call, here 0, while the new one is held to
            // the range: 1200 becomes 1000.
            EXPECT_EQ(dialog.progress.SetPos(1200), 0);
            EXPECT_EQ(dialog.progress.GetPos(), 1000);
            int low = -1, high = -1;
            dialog.progress.GetRange(low, high);
            EXPECT_EQ(low, 0);
            EXPECT_EQ(high, 1000);

            EXPECT_EQ(dialog.timeText.GetWindowText(), L"0 s");
            dialog.timeText.SetWindowText(L"1 d 1 h 1 m 1 s");
            wchar_t text[8] = {};
            // A buffer of 8 takes 7 characters and the terminating null, so the copy ends after "1
            // d 1 h"; the window itself keeps the whole text.
            EXPECT_EQ(GetWindowTextW(GetDlgItem(dlg, 1077), text, 8), 7);
            EXPECT_STREQ(text, L"1 d 1 h");
            EXPECT_EQ(InspectWindow(dialog.timeText.m_hWnd).text, L"1 d 1 h 1 m 1 s");

            dialog.play.SetFaceColor(0xFFFFFF);
            EXPECT_EQ(InspectWindow(dialog.play.m_hWnd).faceColour, 0xFFFFFFu);
            EXPECT_FALSE(InspectWindow(dialog.pause.m_hWnd).faceColour.has_value());
            // GetDlgItem answers the bound object, or one of the window's own for an unbound control.
            EXPECT_EQ(dialog.GetDlgItem(1005), &dialog.play);
            // Here -1 is looked up like another control id and finds a control, whereas 4242 names
            // none and gives null.
            EXPECT_EQ(dialog.GetDlgItem(-1)->GetDlgCtrlID(), -1);
            EXPECT_EQ(dialog.GetDlgItem(4242), nullptr);
        });
    user.Close();
    dialog.DoModal();
}

TEST_F(DialogTest, TimersTickOnTheManualClockUntilKilled)
{
    dialog.onInit = [&] { dialog.SetTimer(1, 50); };
    bool manual = false;
    user.Wait(1000);
    user.Do(
        [&](HWND dlg)
        {
            manual = winstub::ManualClock();
            // A wait of 1000 ms holds 20 ticks of 50 ms.
            EXPECT_EQ(dialog.ticks, 20);
            ASSERT_EQ(InspectWindow(dlg).timers.size(), 1u);
            EXPECT_EQ(InspectWindow(dlg).timers[0].elapse, 50u);
            EXPECT_TRUE(dialog.KillTimer(1));
            // The timer is already gone, so killing it again reports failure.
            EXPECT_FALSE(dialog.KillTimer(1));
        });
    // A timer still alive would add 10 ticks in these 500 ms; the count checked after the dialog
    // must remain 20.
    user.Wait(500);
    user.Close();
    dialog.DoModal();
    EXPECT_EQ(dialog.ticks, 20);
    // The second and a half went by on the scripted user's clock, not in real time.
    EXPECT_TRUE(manual);
}

TEST_F(DialogTest, TimersSetFromAnotherThreadFireOnTheDialogsThread)
{
    std::thread::id tickThread;
    dialog.onTimer = [&] { tickThread = std::this_thread::get_id(); };
    // The thread is joined within the step, so the timer is set before the wait begins and 100 ms
    // give exactly two ticks.
    user.Do([&](HWND dlg) { std::thread([dlg] { SetTimer(dlg, 1, 50, nullptr); }).join(); });
    user.Wait(100);
    user.Close();
    dialog.DoModal();
    EXPECT_EQ(dialog.ticks, 2);
    EXPECT_EQ(tickThread, std::this_thread::get_id());
}

TEST_F(DialogTest, HeldKeysAreSeenByTheTimerAndKeyMessagesByPreTranslate)
{
    // While Right is held, each tick moves the speed one up, stopping at 50.
    dialog.onInit = [&]
    {
        dialog.speedSlider.SetRange(0, 50, TRUE);
        dialog.SetTimer(1, 50);
    };
    dialog.onTimer = [&]
    {
        // The top bit of the answer marks a held key, and in a signed short that bit makes the
        // value negative.
        if (GetAsyncKeyState(VK_RIGHT) < 0 && dialog.speedSlider.GetPos() < 50)
            dialog.speedSlider.SetPos(dialog.speedSlider.GetPos() + 1);
    };
    // With this set the dialog's PreTranslateMessage takes the key messages, which is how they
    // come to be recorded in `calls`.
    dialog.takeKeys = true;
    user.MoveSlider(1009, 45);
    user.KeyDown(VK_RIGHT);
    // 1000 ms are 20 ticks, but five are enough to go from 45 to 50; the condition in onTimer
    // stops the rest.
    user.Wait(1000);
    user.KeyUp(VK_RIGHT);
    int afterRelease = -1;
    user.Do([&](HWND) { dialog.speedSlider.SetPos(10); });
    user.Wait(500);
    // Ten more ticks have passed since the slider was put at 10, and with the key up none of them
    // may move it.
    user.Do([&](HWND) { afterRelease = dialog.speedSlider.GetPos(); });
    user.Key('B');
    user.Close();
    dialog.DoModal();

    EXPECT_EQ(afterRelease, 10);
    EXPECT_EQ(dialog.speedSlider.m_hWnd, nullptr);
    // 39 is VK_RIGHT and 66 is 'B'. The SetPos calls from the timer add no scroll entry; only the
    // user's own move does.
    EXPECT_THAT(dialog.calls, ElementsAre("init", "scroll 1009 code 4 at 45", "key down 39", "key up 39",
                                          "key down 66", "key up 66", "close"));
    EXPECT_GE(GetAsyncKeyState(VK_RIGHT), 0);
}

TEST_F(DialogTest, HoldingRightForASecondStopsTheSpeedAtItsMaximum)
{
    int speed = -1;
    dialog.onInit = [&]
    {
        dialog.speedSlider.SetRange(0, 50, TRUE);
        dialog.SetTimer(1, 50);
    };
    dialog.onTimer = [&]
    {
        if (GetAsyncKeyState(VK_RIGHT) < 0 && dialog.speedSlider.GetPos() < 50)
            dialog.speedSlider.SetPos(dialog.speedSlider.GetPos() + 1);
    };
    user.MoveSlider(1009, 45);
    user.KeyDown(VK_RIGHT);
    user.Wait(200);
    user.Do([&](HWND) { speed = dialog.speedSlider.GetPos(); });
    user.Wait(800);
    user.KeyUp(VK_RIGHT);
    user.Close();
    dialog.DoModal();
    // 200 ms hold four ticks, and 45 + 4 is 49, one short of the limit.
    EXPECT_EQ(speed, 49);
    EXPECT_EQ(dialog.calls.back(), "close");
}

TEST_F(DialogTest, EnterAndEscapeEndTheDialogUnlessPreTranslateTakesThem)
{
    struct Case
    {
        int key;
        bool taken;
        INT_PTR result;
    };
    for (Case c : {Case{VK_RETURN, false, IDOK}, Case{VK_ESCAPE, false, IDCANCEL},
                   Case{VK_RETURN, true, IDABORT}, Case{VK_ESCAPE, true, IDABORT}})
    {
        SCOPED_TRACE(c.key);
        TestDialog one;
        one.takeKeys = c.taken;
        // No Close follows, so an untaken key must end the dialog by itself: Enter with IDOK,
        // Escape with IDCANCEL. A taken key does nothing more, and the empty script then gives
        // IDABORT.
        user.KeyDown(c.key);
        EXPECT_EQ(one.DoModal(), c.result);
        // Only a taken key leaves the dialog open until the script runs dry.
        EXPECT_EQ(user.RanDry(), c.taken);
    }
}

TEST_F(DialogTest, OtherThreadsPostAndSendToTheDialog)
{
    std::thread worker;
    LRESULT sent = 0;
    int sliderSeen = -1;
    user.Do(
        [&](HWND dlg)
        {
            dialog.speedSlider.SetPos(33);
            // dlg is copied because it is a parameter of this step, which returns while the worker
            // is still running. The variables taken by reference belong to the test and outlast
            // the thread, which is joined in a later step.
            worker = std::thread(
                [&, dlg]
                {
                    HWND slider = GetDlgItem(dlg, 1009);
                    sliderSeen = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
                    for (WPARAM i = 0; i < 200; ++i)
                        PostMessageW(dlg, uistub::test::kWorkerMessage, i, 0);
                    // Unlike a post, this call waits until the dialog's thread has handled the
                    // message and hands back its result.
                    sent = SendMessageW(dlg, uistub::test::kWorkerMessage, 1000, 7);
                });
        });
    user.WaitUntil([&] { return dialog.workerMessages.size() == 201; });
    // Joining is left until all 201 messages have been seen. The worker's SendMessageW needs the
    // dialog's thread to answer it, so a join in the step that starts the worker would leave both
    // threads waiting for each other.
    user.Do([&](HWND) { worker.join(); });
    user.Close();
    dialog.DoModal();

    EXPECT_EQ(sliderSeen, 33);
    EXPECT_EQ(sent, 1007);
    ASSERT_EQ(dialog.workerMessages.size(), 201u);
    // The posted messages must fill the first 200 places in the order they were posted, which
    // leaves the last place to the sent one.
    for (WPARAM i = 0; i < 200; ++i)
        EXPECT_EQ(dialog.workerMessages[i], i);
    EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x1234), WM_NULL, 0, 0));
}

TEST_F(DialogTest, SystemMenuCommandsOpenANestedDialogThatTheUserClosesFirst)
{
    UINT command = 0;
    dialog.onCommand = [&](UINT id) { command = id; };
    // The command opens the about box from inside the outer dialog's handler, so the following
    // steps act on the box until it is closed.
    user.ChooseSystemCommand(uistub::test::kAboutCommand);
    user.Do([](HWND about) { EXPECT_EQ(InspectWindow(about).id, 201); });
    user.Close(); // the about box, the innermost dialog
    user.Do([&](HWND outer) { EXPECT_EQ(outer, dialog.m_hWnd); });
    user.Close();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(command, uistub::test::kAboutCommand);
    // The 2 is IDCANCEL, the result of closing the about box. It is recorded before the outer
    // dialog's own close.
    EXPECT_THAT(dialog.calls, ElementsAre("init", "about ended 2", "close"));
}

TEST_F(DialogTest, TheSystemMenuHoldsWhatInitialisationAppended)
{
    user.Do(
        [&](HWND dlg)
        {
            const auto menu = InspectWindow(dlg).systemMenu;
            ASSERT_EQ(menu.size(), 2u);
            EXPECT_EQ(menu[0].flags, MF_SEPARATOR);
            EXPECT_EQ(menu[1].id, uistub::test::kAboutCommand);
            EXPECT_EQ(menu[1].text, L"&About the test...");
        });
    // The menu has no entry 99. Choosing it throws a std::logic_error out of DoModal, so this
    // script needs no Close.
    user.ChooseSystemCommand(99);
    EXPECT_THROW(dialog.DoModal(), std::logic_error);
    EXPECT_EQ(uistub::ActiveDialog(), nullptr);
}

TEST_F(DialogTest, WheelHelpMovingAndSizingReachTheirHandlers)
{
    // The cursor is placed in screen coordinates and stays there when the dialog moves later,
    // which the conversion below depends on.
    user.MoveCursor(120, 80);
    user.Wheel(-WHEEL_DELTA);
    user.AskHelp(1005);
    user.MoveDialog(100, 50);
    user.ResizeDialog(200, 400); // OnSizing widens it to 300
    user.Do(
        [&](HWND dlg)
        {
            CRect client;
            dialog.GetClientRect(client);
            EXPECT_EQ(client, CRect(0, 0, 300, 400));
            EXPECT_EQ(CRect(InspectWindow(dialog.view.m_hWnd).rect), CRect(10, 10, 290, 310));
            // The cursor over the view, in the view's own coordinates.
            POINT cursor{0, 0};
            GetCursorPos(&cursor);
            ScreenToClient(dialog.view.m_hWnd, &cursor);
            // The screen position less the dialog's origin (100, 50) and the view's place in it
            // (10, 10) gives 10 across and 20 down.
            EXPECT_EQ(cursor.x, 120 - 100 - 10);
            EXPECT_EQ(cursor.y, 80 - 50 - 10);
            RECT screen{};
            GetWindowRect(GetDlgItem(dlg, 1005), &screen);
            // GetWindowRect answers in screen coordinates: with the dialog at (100, 50), the
            // button lies at (10, 240) inside it.
            EXPECT_EQ(screen.left, 110);
            EXPECT_EQ(screen.top, 290);
        });
    user.Close();
    dialog.DoModal();
    EXPECT_THAT(dialog.calls, ElementsAre("init", "wheel -120 at 120,80", "help 1005", "move 100,50",
                                          "size 300x400", "close"));
    const auto help = winstub::HelpCalls();
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].command, HELP_CONTEXTPOPUP);
    EXPECT_FALSE(help[0].html);
}

// Made larger, a dialog moves and grows the controls of its template's layout by their shares of the growth;
// made smaller than the template, it leaves them at the template's places.
TEST_F(DialogTest, ALargerDialogLaysOutItsControlsByTheirShareOfTheGrowth)
{
    // A plain CDialogEx with no handlers of the test's own, so the movement of the controls comes
    // from the template's layout alone.
    CDialogEx larger(203);
    auto const rectOf = [](HWND dlg, int id)
    {
        HWND control = GetDlgItem(dlg, id);
        // The id -1 does not tell one unnamed static from another, so the control is picked out by
        // its text.
        if (id == -1) // the unnamed static
            for (HWND child : uistub::detail::ChildrenOf(dlg))
                if (InspectWindow(child).text == L"Half")
                    control = child;
        return CRect(InspectWindow(control).rect);
    };
    user.ResizeDialog(500, 300);
    user.Do(
        [&](HWND dlg)
        {
            EXPECT_EQ(rectOf(dlg, 1001), CRect(10, 10, 290, 150)); // no layout of its own
            // The dialog is now 200 wider and 100 taller than its 300 by 200 template. This
            // control takes the whole growth: it moves down from 160 to 260, and its right edge
            // goes from 290 to 490.
            EXPECT_EQ(rectOf(dlg, 1008), CRect(10, 260, 490, 280));
            EXPECT_EQ(rectOf(dlg, 1), CRect(430, 270, 490, 294));
            // Half of the growth moves this control and half enlarges it. Across, left is 10 + 100
            // and right is 110 + 100 + 100; down, top is 180 + 50 and bottom is 200 + 50 + 50.
            EXPECT_EQ(rectOf(dlg, -1), CRect(110, 230, 310, 300));
        });
    // Two wider than the template and shorter: across by their shares of the two, down at the template's.
    user.ResizeDialog(302, 150);
    user.Do(
        [&](HWND dlg)
        {
            EXPECT_EQ(rectOf(dlg, 1008), CRect(10, 160, 292, 180));
            EXPECT_EQ(rectOf(dlg, 1), CRect(232, 170, 292, 194));
            // Half of the two extra units is 1, so left is 10 + 1 and right is 110 + 1 + 1. The
            // height of 150 is below the template's 200, so top and bottom stay at 180 and 200.
            EXPECT_EQ(rectOf(dlg, -1), CRect(11, 180, 112, 200));
        });
    user.Close();
    larger.DoModal();
}

TEST_F(DialogTest, IconsAndFocusStayWithTheDialog)
{
    user.Do(
        [&](HWND dlg)
        {
            // The first button or slider of the template has the focus after initialisation.
            EXPECT_EQ(GetFocus(), dialog.play.m_hWnd);
            dialog.speedSlider.SetFocus();
            EXPECT_TRUE(InspectWindow(dialog.speedSlider.m_hWnd).focused);
            HICON icon = LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(128));
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(uistub::IconResourceId(icon), 128u);
            // The big and the small icon are set separately; the checks read one back through
            // GetIcon and the other from the window's state.
            dialog.SetIcon(icon, TRUE);
            dialog.SetIcon(icon, FALSE);
            EXPECT_EQ(dialog.GetIcon(TRUE), icon);
            EXPECT_EQ(InspectWindow(dlg).smallIcon, icon);
            // An id the resources lack gives a null icon, not an exception.
            EXPECT_EQ(LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(129)), nullptr);
        });
    user.Close();
    dialog.DoModal();
}

TEST_F(DialogTest, ARunDryScriptEndsTheDialogWithAbort)
{
    // This is the whole script. With no Close after it, the dialog is ended with IDABORT rather
    // than left waiting for input.
    user.Press(1005);
    EXPECT_EQ(dialog.DoModal(), IDABORT);
    EXPECT_TRUE(user.RanDry());
    EXPECT_EQ(user.StepsLeft(), 0u);
}

TEST_F(DialogTest, ImpossibleStepsAndBindingsFailTheDialog)
{
    user.Press(1009); // a slider, not a button
    EXPECT_THROW(dialog.DoModal(), std::logic_error);

    TestDialog disabled;
    // The button is disabled in a step of its own, so the press that follows meets a disabled
    // control and throws.
    user.Do([&](HWND) { disabled.play.EnableWindow(FALSE); });
    user.Press(1005);
    EXPECT_THROW(disabled.DoModal(), std::logic_error);

    // A control object bound to a control of another kind, and to an id the template lacks.
    struct WrongKind : TestDialog
    {
        CSliderCtrl notASlider;
        // This override replaces the exchange of TestDialog, so the one mismatched binding is the
        // only one tried. The failure leaves DoModal as a std::runtime_error, where an impossible
        // user step gives a std::logic_error.
        void DoDataExchange(CDataExchange* exchange) override { DDX_Control(exchange, 1005, notASlider); }
    } wrong;
    EXPECT_THROW(wrong.DoModal(), std::runtime_error);
    struct Missing : TestDialog
    {
        CButton nowhere;
        void DoDataExchange(CDataExchange* exchange) override { DDX_Control(exchange, 4242, nowhere); }
    } missing;
    EXPECT_THROW(missing.DoModal(), std::runtime_error);
    // Leaving DoModal by an exception must still clear the active dialog.
    EXPECT_EQ(uistub::ActiveDialog(), nullptr);
}

TEST_F(DialogTest, WindowHooksFollowEveryWindow)
{
    std::map<HWND, std::pair<int, int>> live;
    int made = 0;
    uistub::SetWindowHooks(
        [&](HWND window, int width, int height)
        {
            live[window] = {width, height};
            ++made;
        },
        [&](HWND window) { live.erase(window); });
    dialog.onInit = [&]
    {
        // By the time onInit runs, the hook has already been told of the dialog and its view, with
        // their sizes. at() throws if a window was not reported.
        EXPECT_EQ(live.at(dialog.m_hWnd), std::make_pair(400, 300));
        EXPECT_EQ(live.at(dialog.view.m_hWnd), std::make_pair(380, 200));
    };
    user.Close();
    dialog.DoModal();
    // The hooks hold references to `live` and `made`, so they have to be removed before this test
    // returns and those variables end.
    uistub::SetWindowHooks(nullptr, nullptr);
    // Ten windows are made for this template, so adding a control to it changes the number.
    EXPECT_EQ(made, 10);
    EXPECT_TRUE(live.empty());
}

TEST_F(DialogTest, AMissingTemplateFailsDoModal)
{
    CDialogEx none(999);
    // A template that cannot be found is reported by the result -1, without an exception and
    // without a script step.
    EXPECT_EQ(none.DoModal(), -1);
}
} // namespace
