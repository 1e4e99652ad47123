/*
 * Drives the launcher dialog with scripted input and checks what it leaves in the caller's
 * parameters, the substrate ids, the host's warnings and the written file. The steps are queued on
 * a ScriptedUser first and run once DoModal or ShowLauncherDialog starts its message loop, so
 * checks inside Do see the dialog as it stands between two inputs. The caller's params and ids are
 * handed to the dialog and read back after it closes. The dialog's template and bitmaps come from
 * a resource module that the fixture installs for the length of a case.
 */
#include "PyravueLauncher/LauncherDlg.h"
#include "PyravueLauncher/tests/LauncherFixture.h"

#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Solids.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/UIButtons.h"
#include "platform/ui/WindowSystem.h"
#include "platform/win/Help.h"
#include "platform/win/KeyState.h"

#include <functional>

namespace
{
class LauncherDialogTest : public LauncherFixture
{
protected:
    void SetUp() override
    {
        LauncherFixture::SetUp();
        HINSTANCE const module = uistub::LoadResourceFile(LAUNCHER_RESOURCES);
        ASSERT_NE(module, nullptr);
        // The resource handle is global to the process, so the old one is kept and put back in
        // TearDown; otherwise later tests would look up their resources in this module.
        previous = AfxGetResourceHandle();
        AfxSetResourceHandle(module);
    }
    void TearDown() override
    {
        AfxSetResourceHandle(previous);
        LauncherFixture::TearDown();
    }

    static std::wstring Count(HWND dialog)
    {
        // Goes through the window object behind the handle and reads the label's text, so the
        // tests compare what the user would see and not an internal counter.
        return uistub::detail::ObjectOf(dialog)->GetDlgItem(PyravueLauncher::LauncherDlg::IDC_SUBSTRATE_COUNT)->GetWindowText();
    }

    HINSTANCE previous = nullptr;
};
} // namespace

// Three things are followed through one session: which picks count, what the show button does with
// and without a pick, and what clearing leaves behind.
TEST_F(LauncherDialogTest, PicksKeepDistinctEntitiesAndShowThemUntilCleared)
{
    int32_t const a = hostsdk::AddMesh({P3D{0, 0, 0}, P3D{1, 0, 0}, P3D{0, 1, 0}});
    int32_t const b = hostsdk::AddMesh({P3D{0, 0, 1}, P3D{1, 0, 1}, P3D{0, 1, 1}});
    // A line is not a mesh, so picking it together with a and b must not raise the count to 3.
    int32_t const line = hostsdk::AddLine(P3D{}, P3D{1, 1, 1});
    PyravueLauncher::GUIParams params;
    std::vector<std::int32_t> ids;
    uistub::ScriptedUser user;
    using Dlg = PyravueLauncher::LauncherDlg;
    // Pressed before anything is picked, this gives the one warning counted at the end.
    user.Press(Dlg::IDC_SHOW_SUBSTRATE);
    user.Do([&](HWND) { EXPECT_EQ(Count(uistub::ActiveDialog()), L"0"); });
    hostsdk::Select({b, a, line});
    user.Press(Dlg::IDC_SELECT_SUBSTRATE);
    hostsdk::Select({a});
    user.Press(Dlg::IDC_SELECT_SUBSTRATE);
    user.Do([&](HWND dialog) { EXPECT_EQ(Count(dialog), L"2") << "a picked twice counts once, the line not"; });
    user.Press(Dlg::IDC_SHOW_SUBSTRATE);
    // The picks came as b, a and then a again, yet the list reads a, b. The caller's vector
    // already holds them while the dialog is still open.
    user.Do([&](HWND) { EXPECT_EQ(ids, (std::vector<std::int32_t>{a, b})) << "in database order"; });
    user.Press(Dlg::IDC_CLEAR_SUBSTRATE);
    user.Do([&](HWND dialog) { EXPECT_EQ(Count(dialog), L"0"); });
    user.Press(IDCANCEL);
    Dlg dialog(params, ids, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(ids.empty());

    auto const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 1u) << "showing an empty pick";
    EXPECT_EQ(warnings[0].text, L"No substrate entities are selected.");
    // Two presses of the show button but one wait: the first had nothing to show and stopped at
    // the warning.
    EXPECT_EQ(hostsdk::HostCalls(L"wait_for_space").size(), 1u);
    for (ent const& e : hostsdk::LiveEntities())
        EXPECT_FALSE(sel_bit_is_on(e, SelBit::Selected)) << "the selection is cleared after picking and showing";
}

// One session runs through two presses of OK. The first finds no operations and must leave the
// dialog open; the second follows once an operation exists and must close it.
TEST_F(LauncherDialogTest, EnterCommitsEscapeDoesNothingAndOkLaunchesOnlyWithOperations)
{
    hostsdk::SetActiveGroup(0);
    int32_t const substrate = hostsdk::AddMesh({P3D{0, 0, 0}, P3D{1, 0, 0}, P3D{0, 1, 0}});
    PyravueLauncher::GUIParams params;
    std::vector<std::int32_t> ids;
    uistub::ScriptedUser user;
    using Dlg = PyravueLauncher::LauncherDlg;
    user.Type(Dlg::IDC_FIRST_VALUE, L"42.5");
    // Typing into the second field after Enter and Escape works only if neither key has closed the
    // dialog.
    user.Key(VK_RETURN);
    user.Key(VK_ESCAPE);
    user.Type(Dlg::IDC_SECOND_VALUE, L"7");
    hostsdk::Select({substrate});
    // Picked and cleared again before OK, so the empty substrate path in the file shows that
    // clearing reaches the job and not just the label.
    user.Press(Dlg::IDC_SELECT_SUBSTRATE);
    user.Press(Dlg::IDC_CLEAR_SUBSTRATE);
    user.Press(IDOK);
    user.Do(
        [&](HWND dialog)
        {
            EXPECT_EQ(hostsdk::HostCalls(L"post_warning").size(), 1u) << "nothing to simulate: the dialog stays";
            EXPECT_NE(dialog, nullptr);
            // Added from within the script, between the two presses of OK, so the same open dialog
            // meets both situations.
            AddOp(L"DravinLaser", {NciMove(P3D{0, 0, 0})});
        });
    user.Press(IDOK);
    Dlg dialog(params, ids, nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.Done());
    EXPECT_EQ(params.firstValue, 42.5);
    EXPECT_EQ(params.secondValue, 7.0);
    ::SimulationJob const read = ReadSimulationFile(PyravueLauncher::SimulationFolder() / "Thermic.bin");
    // The typed values are checked twice, in the caller's parameters above and here in the file,
    // because the launch takes place before DoModal returns.
    EXPECT_EQ(read.launcherValue1, 42.5);
    EXPECT_EQ(read.launcherValue2, 7.0);
    EXPECT_EQ(read.substrateStlPath, L"") << "cleared before OK";
}

TEST_F(LauncherDialogTest, ControlsAreSetUpAndHelpAndTheEndCommandAnswer)
{
    using Dlg = PyravueLauncher::LauncherDlg;
    PyravueLauncher::GUIParams params;
    std::vector<std::int32_t> ids;
    // Help calls are recorded outside the dialog, so the list is emptied here and at the end to
    // keep the counts apart from other cases.
    winstub::ClearHelpCalls();
    uistub::ScriptedUser user;
    user.Do(
        [&](HWND window)
        {
            CWnd& dialog = *uistub::detail::ObjectOf(window);
            // Casting to a reference throws when the control is of another class, so the cast also
            // checks that the dialog bound this id to a combo box.
            auto& material = dynamic_cast<CComboBox&>(*dialog.GetDlgItem(Dlg::IDC_MATERIAL));
            ASSERT_EQ(material.GetCount(), 1);
            EXPECT_EQ(material.GetLBText(0), L"316L");
            struct Button
            {
                int control;
                UINT bitmap;
            };
            for (Button const b : {Button{Dlg::IDC_SELECT_SUBSTRATE, 6}, Button{Dlg::IDC_CLEAR_SUBSTRATE, 7}})
            {
                auto& button = dynamic_cast<UIBitmapButton&>(*dialog.GetDlgItem(b.control));
                EXPECT_EQ(button.BitmapId(), b.bitmap);
                EXPECT_TRUE(button.Misses().empty()) << "the module lists bitmap " << b.bitmap;
                EXPECT_EQ(button.TransparentKey(), std::optional<COLORREF>(0xC0C0C0));
            }
        });
    user.Press(Dlg::ID_HELP_COMMAND);
    user.Do([&](HWND) { EXPECT_EQ(winstub::HelpCalls().size(), 1u) << "help leaves the dialog open"; });
    // Sent as a plain WM_COMMAND, since this command is tested by its id and not through a button
    // press.
    user.Do([](HWND window) { ::SendMessageW(window, WM_COMMAND, Dlg::ID_END_COMMAND, 0); });
    Dlg dialog(params, ids, nullptr);
    // The result is the same as for Cancel; Done is what the next line uses to show that the
    // dialog finished.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(dialog.Done()) << "the end command closes the dialog as done";
    ASSERT_EQ(winstub::HelpCalls().size(), 1u);
    EXPECT_EQ(winstub::HelpCalls()[0].command, HELP_CONTEXT);
    // 0x20000 is the base MFC adds to a dialog's template id to form its help context.
    EXPECT_EQ(winstub::HelpCalls()[0].data, 0x20000u + Dlg::TemplateId);
    EXPECT_TRUE(hostsdk::HostCalls(L"post_warning").empty()) << "nothing was launched";
    winstub::ClearHelpCalls();
}

// The modeless dialog runs the launcher's own loop: every way of closing it ends the loop with no window
// left behind; only OK with an operation writes the file.
TEST_F(LauncherDialogTest, TheModelessDialogEndsItsLoopHoweverItIsClosed)
{
    using Dlg = PyravueLauncher::LauncherDlg;
    hostsdk::SetActiveGroup(0);
    struct Case
    {
        char const* name;
        std::function<void(uistub::ScriptedUser&)> close;
        bool launched;
    };
    // Only the OK row expects a file. Escape is paired with the close box because Escape alone
    // does not close the dialog.
    Case const cases[] = {
        {"OK", [](uistub::ScriptedUser& user) { user.Press(IDOK); }, true},
        {"Cancel", [](uistub::ScriptedUser& user) { user.Press(IDCANCEL); }, false},
        {"Escape then the close box", [](uistub::ScriptedUser& user) { user.Key(VK_ESCAPE); user.Close(); },
         false},
        {"command 8",
         [](uistub::ScriptedUser& user)
         { user.Do([](HWND window) { ::SendMessageW(window, WM_COMMAND, Dlg::ID_END_COMMAND, 0); }); },
         false},
        {"window destroyed", [](uistub::ScriptedUser& user) { user.Do([](HWND window) { ::DestroyWindow(window); }); },
         false},
    };
    // The operation exists for all rows, so a file that is not written is due to the way of
    // closing and not to an empty job.
    AddOp(L"DravinLaser", {NciMove(P3D{0, 0, 0})});
    // Over the host's main window, as the host shows it.
    ASSERT_NE(hostsdk::CreateMainFrame(RECT{0, 0, 1280, 1024}), nullptr);
    std::filesystem::path const file = PyravueLauncher::SimulationFolder() / "Thermic.bin";
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes the file of an earlier round, so that its existence below speaks for this round
        // alone.
        std::filesystem::remove(file);
        bool shown = false;
        {
            // The inner block ends the scripted user, with its left-over step, before the next
            // round creates another.
            uistub::ScriptedUser user;
            user.Type(Dlg::IDC_FIRST_VALUE, L"33");
            user.Do(
                [&](HWND window)
                {
                    shown = ::IsWindowVisible(window) != FALSE;
                    EXPECT_EQ(uistub::detail::ObjectOf(window)->GetDlgItem(Dlg::IDC_SUBSTRATE_COUNT)->GetWindowText(),
                              L"0");
                });
            c.close(user);
            // A step past the close: still there when the loop ended on the dialog's own account.
            user.Do([](HWND) { ADD_FAILURE() << "the loop went on after the dialog closed"; });
            PyravueLauncher::ShowLauncherDialog();
            // The step queued after the close must remain unused; running dry would mean that the
            // loop had gone on asking for input.
            EXPECT_FALSE(user.RanDry());
        }
        EXPECT_TRUE(shown) << "a dialog was shown";
        EXPECT_EQ(uistub::ActiveDialog(), nullptr) << "no window is left behind";
        // An assertion rather than an expectation, because the next step reads the file and needs
        // it to be there.
        ASSERT_EQ(std::filesystem::exists(file), c.launched);
        if (c.launched)
        {
            EXPECT_EQ(ReadSimulationFile(file).launcherValue1, 33.0);
        }
        // The OK round may still have a simulator thread at work, and it has to finish before the
        // next round begins.
        ASSERT_TRUE(PyravueLauncher::WaitForSimulatorThreads(std::chrono::seconds(60)));
    }
    hostsdk::RemoveMainFrame();
}
