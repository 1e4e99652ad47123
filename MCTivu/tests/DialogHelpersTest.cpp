/*
 * Checks how the dialog helpers read strings, label units, move dialogs and list files, with
 * stubbed windows, monitors and resource modules standing in for the real desktop. A test builds
 * resource modules from text or frames from rectangles, calls one helper, then reads back what the
 * stub recorded. The current resource handle, the metric setting and the main frame are shared by
 * whatever runs in the process, so the order of the calls within a test matters and the fixture
 * clears up after each one.
 */
#include "MCTivu/DialogHelpers.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/tests/HostFixture.h"
#include "platform/ui/Monitors.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "platform/win/FileSystem.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
// A top-level window standing for a dialog, destroyed with the test.
class TestWindow
{
public:
    explicit TestWindow(RECT const& rect) { uistub::CreateFrameWindow(rect, L"dialog", &m_window); }
    ~TestWindow() { uistub::DestroyFrameWindow(m_window.m_hWnd); }
    CWnd& Window() { return m_window; }
    // Asks the stub again on each call, so a test can read the window before and after a helper
    // has run.
    uistub::WindowState State() const { return uistub::InspectWindow(m_window.m_hWnd); }

private:
    CWnd m_window;
};

class DialogHelpersTest : public HostTest
{
protected:
    void TearDown() override
    {
        uistub::ResetMonitors();
        // The current module is process-wide; left set, it would answer the null-module lookups of
        // a later test.
        AfxSetResourceHandle(nullptr);
        HostTest::TearDown();
    }
};
} // namespace

TEST_F(DialogHelpersTest, TextsComeFromTheGivenOrTheCurrentModule)
{
    HINSTANCE const units = uistub::LoadResourceText("[strings]\n74 = mm\n75 = in\n", L"units");
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(LoadResourceString(74, units), CString(L"mm"));
    // With neither a given nor a current module the answer is an empty string, not an error.
    EXPECT_TRUE(LoadResourceString(74, nullptr).IsEmpty());
    AfxSetResourceHandle(units);
    EXPECT_EQ(LoadResourceString(75, nullptr), CString(L"in"));
    EXPECT_TRUE(LoadResourceString(76, units).IsEmpty());
    // A text this long shows that the result is not cut to a short fixed buffer.
    std::string const longText(1000, 'x');
    HINSTANCE const big = uistub::LoadResourceText("[strings]\n1 = " + longText + "\n", L"big");
    EXPECT_EQ(LoadResourceString(1, big).GetLength(), 1000);
}

TEST_F(DialogHelpersTest, UnitLabelsTakeTheHostsUnitsFromTheModuleForTheCallOnly)
{
    HINSTANCE const units = uistub::LoadResourceText("[strings]\n74 = mm\n75 = in\n", L"units");
    // It gives 74 another text, so a label reading "other" tells that the current module was used
    // instead of the given one.
    HINSTANCE const other = uistub::LoadResourceText("[strings]\n74 = other\n", L"other");
    AfxSetResourceHandle(other);
    EXPECT_FALSE(SetUnitsText(nullptr, 74, 75, units));
    TestWindow label(RECT{0, 0, 40, 20});
    ASSERT_TRUE(SetUnitsText(&label.Window(), 74, 75, units));
    EXPECT_EQ(label.State().text, L"mm");
    // The helper may switch modules while it loads, but the caller's module must be current again
    // afterwards.
    EXPECT_EQ(AfxGetResourceHandle(), other);
    // Leaving metric makes the helper take the second id, 75, in place of 74.
    hostsdk::SetMetric(false);
    ASSERT_TRUE(SetUnitsText(&label.Window(), 74, 75, units));
    EXPECT_EQ(label.State().text, L"in");
    // Without a module the current one serves.
    hostsdk::SetMetric(true);
    ASSERT_TRUE(SetUnitsText(&label.Window(), 74, 75, nullptr));
    EXPECT_EQ(label.State().text, L"other");
}

TEST_F(DialogHelpersTest, DialogsOffTheScreenMoveToTheMainWindowsCentre)
{
    hostsdk::CreateMainFrame(RECT{0, 0, 1000, 800});
    {
        TestWindow dialog(RECT{1800, 900, 2200, 1200});
        EnsureDialogIsOnScreen(dialog.Window());
        uistub::WindowState const state = dialog.State();
        // The dialog's top left corner, not its middle, goes to the frame's centre: (0 + 1000) / 2
        // = 500 and (0 + 800) / 2 = 400. Its size of 400 by 300 is kept.
        EXPECT_EQ(state.rect.left, 500);
        EXPECT_EQ(state.rect.top, 400);
        EXPECT_EQ(state.rect.right - state.rect.left, 400);
        EXPECT_EQ(state.rect.bottom - state.rect.top, 300);
        EXPECT_TRUE(state.topmost);
        EXPECT_EQ(state.positionFlags, 8u);
    }
    {
        TestWindow dialog(RECT{100, 100, 500, 400});
        EnsureDialogIsOnScreen(dialog.Window());
        EXPECT_EQ(dialog.State().rect.left, 100);
        EXPECT_FALSE(dialog.State().topmost);
    }
    // A main window of 5 by 400 pixels is no place to go.
    hostsdk::CreateMainFrame(RECT{0, 0, 5, 400});
    {
        TestWindow dialog(RECT{-300, -300, 100, 100});
        EnsureDialogIsOnScreen(dialog.Window());
        EXPECT_EQ(dialog.State().rect.left, -300);
    }
    // Nor is one whose centre is on no monitor, nor none at all.
    hostsdk::CreateMainFrame(RECT{3000, 0, 4000, 800});
    {
        TestWindow dialog(RECT{-300, -300, 100, 100});
        EnsureDialogIsOnScreen(dialog.Window());
        EXPECT_EQ(dialog.State().rect.left, -300);
        hostsdk::RemoveMainFrame();
        EnsureDialogIsOnScreen(dialog.Window());
        EXPECT_EQ(dialog.State().rect.left, -300);
    }
}

TEST_F(DialogHelpersTest, FilesOfATypeAreListedWithTheirFolderAndFoldersLeftOut)
{
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable string and is
    // the folder's path afterwards.
    std::string pattern = (fs::temp_directory_path() / "mctivu-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path const dir = pattern;
    std::ofstream(dir / "a.mcam") << "a";
    std::ofstream(dir / "c.ecam") << "c";
    std::ofstream(dir / "d.mcam") << "d";
    // A folder whose name ends in the wanted extension, which a match by name alone would list.
    fs::create_directory(dir / "b.mcam");
    // The closing slash is needed because the expected paths are made by plain joining of folder
    // and file name.
    CString const folder((winstub::FromPath(dir) + L"/").c_str());

    std::vector<CString> files;
    GetFilesOfTypeInFolder(folder, CString(L".mcam"), files);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], folder + L"a.mcam");
    EXPECT_EQ(files[1], folder + L"d.mcam");

    // The vector still holds two names here; a size of 3 and not 5 shows that it is replaced, with
    // the .mcam files ahead of the .ecam one.
    GetAllMastercamFilesInFolder(folder, true, true, files);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[2], folder + L"c.ecam");
    GetAllMastercamFilesInFolder(folder, false, true, files);
    EXPECT_EQ(files.size(), 1u);
    // A folder that does not exist also empties the list, so no names from the call before are
    // left.
    GetFilesOfTypeInFolder(folder + L"missing/", CString(L".mcam"), files);
    EXPECT_TRUE(files.empty());
    fs::remove_all(dir);
}
