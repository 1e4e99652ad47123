#include "PyravueLauncher/LauncherDlg.h"
#include "PyravueLauncher/tests/LauncherFixture.h"

#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Solids.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WindowSystem.h"
#include "platform/win/KeyState.h"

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
        return uistub::detail::ObjectOf(dialog)->GetDlgItem(PyravueLauncher::LauncherDlg::IDC_SUBSTRATE_COUNT)->GetWindowText();
    }

    HINSTANCE previous = nullptr;
};
} // namespace

TEST_F(LauncherDialogTest, PicksKeepDistinctEntitiesAndShowThemUntilCleared)
{
    int32_t const a = hostsdk::AddMesh({P3D{0, 0, 0}, P3D{1, 0, 0}, P3D{0, 1, 0}});
    int32_t const b = hostsdk::AddMesh({P3D{0, 0, 1}, P3D{1, 0, 1}, P3D{0, 1, 1}});
    int32_t const line = hostsdk::AddLine(P3D{}, P3D{1, 1, 1});
    PyravueLauncher::GUIParams params;
    std::vector<std::int32_t> ids;
    uistub::ScriptedUser user;
    using Dlg = PyravueLauncher::LauncherDlg;
    user.Press(Dlg::IDC_SHOW_SUBSTRATE);
    user.Do([&](HWND) { EXPECT_EQ(Count(uistub::ActiveDialog()), L"0"); });
    hostsdk::Select({b, a, line});
    user.Press(Dlg::IDC_SELECT_SUBSTRATE);
    hostsdk::Select({a});
    user.Press(Dlg::IDC_SELECT_SUBSTRATE);
    user.Do([&](HWND dialog) { EXPECT_EQ(Count(dialog), L"2") << "a picked twice counts once, the line not"; });
    user.Press(Dlg::IDC_SHOW_SUBSTRATE);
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
    EXPECT_EQ(hostsdk::HostCalls(L"wait_for_space").size(), 1u);
    for (ent const& e : hostsdk::LiveEntities())
        EXPECT_FALSE(sel_bit_is_on(e, SelBit::Selected)) << "the selection is cleared after picking and showing";
}

TEST_F(LauncherDialogTest, EnterCommitsEscapeDoesNothingAndOkLaunchesOnlyWithOperations)
{
    hostsdk::SetActiveGroup(0);
    int32_t const substrate = hostsdk::AddMesh({P3D{0, 0, 0}, P3D{1, 0, 0}, P3D{0, 1, 0}});
    PyravueLauncher::GUIParams params;
    std::vector<std::int32_t> ids;
    uistub::ScriptedUser user;
    using Dlg = PyravueLauncher::LauncherDlg;
    user.Type(Dlg::IDC_FIRST_VALUE, L"42.5");
    user.Key(VK_RETURN);
    user.Key(VK_ESCAPE);
    user.Type(Dlg::IDC_SECOND_VALUE, L"7");
    hostsdk::Select({substrate});
    user.Press(Dlg::IDC_SELECT_SUBSTRATE);
    user.Press(Dlg::IDC_CLEAR_SUBSTRATE);
    user.Press(IDOK);
    user.Do(
        [&](HWND dialog)
        {
            EXPECT_EQ(hostsdk::HostCalls(L"post_warning").size(), 1u) << "nothing to simulate: the dialog stays";
            EXPECT_NE(dialog, nullptr);
            AddOp(L"DravinLaser", {NciMove(P3D{0, 0, 0})});
        });
    user.Press(IDOK);
    Dlg dialog(params, ids, nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.Done());
    EXPECT_EQ(params.firstValue, 42.5);
    EXPECT_EQ(params.secondValue, 7.0);
    ::SimulationJob const read = ReadSimulationFile(PyravueLauncher::SimulationFolder() / "Thermic.bin");
    EXPECT_EQ(read.launcherValue1, 42.5);
    EXPECT_EQ(read.launcherValue2, 7.0);
    EXPECT_EQ(read.substrateStlPath, L"") << "cleared before OK";
}
