/*
 * Drives the main dialog with a scripted user and checks what its controls, globals and files
 * show. A test first queues steps on user (presses, keys, waits, checks in Do) and then calls
 * DoModal or InitInstance, during which they run in order on the live dialog; the last Close lets
 * that call return. Timer, view thread and dialog share globals such as g_currentPosition and
 * g_camera, so the fixture resets them before and after a test. The last test stands apart and
 * checks the repaint wait alone.
 */
#include "PyravueTestSupport.h"

#include "Pyravue/GlContext.h"
#include "Pyravue/PyravueApp.h"
#include "Pyravue/ThermicDlg.h"
#include "Pyravue/ViewCamera.h"
#include "Pyravue/ViewState.h"
#include "Pyravue/ViewThreads.h"
#include "platform/gl/GlStub.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/win/Clock.h"
#include "platform/win/Help.h"
#include "platform/win/KeyState.h"
#include "platform/win/Module.h"

using namespace pyravuetest;
#include <chrono>
#include <thread>

using uistub::InspectWindow;

namespace
{
std::filesystem::path SourceFolder()
{
    // Two levels above the test data. The macro must not end in a slash, since the first
    // parent_path would then take off only the slash.
    return std::filesystem::path(ORVEX_TEST_DATA).parent_path().parent_path();
}

// A rapid bead, then feed moves down 4 mm and along x for 30 mm: 35 beads of 3 mm width, 1 mm apart, laid
// at 1200 mm/min.
SimulationJob LineJob()
{
    // The rapid gives 1 bead, the way down from z 5 to z 1 gives 4, and the three feeds of 10 mm
    // give 10 each. Positions thus run from 0 to 34, the end the tests below count on.
    SimulationJob job =
        JobOf({std::make_shared<ToolChangeCommand>(10.0), Rapid(VectorEnt(0, 0, 5)),
               std::make_shared<DepositionOnCommand>(), Feed(VectorEnt(0, 0, 1), 1200.0),
               Feed(VectorEnt(10, 0, 1), 1200.0), Feed(VectorEnt(20, 0, 1), 1200.0),
               Feed(VectorEnt(30, 0, 1), 1200.0), std::make_shared<DepositionOffCommand>(0.0)});
    job.beadMeshPath = Data("bead.stl").wstring();
    job.substrateStlPath = Data("plate.stl").wstring();
    job.operations[0]->toolStlPath = Data("nozzle.stl").wstring();
    job.operations[0]->holderStlPath = Data("holder.stl").wstring();
    return job;
}

// The main dialog run by a scripted user on a job in the scratch folder; its close ends the dialog only.
class ThermicDlgTest : public SimulatorTest
{
protected:
    // The base goes first, as the scratch folder is needed for the job file. Module name and
    // resources must be in place before a dialog is made: the help file is looked for beside the
    // module, and the dialog templates come from the resource file.
    void SetUp() override
    {
        SimulatorTest::SetUp();
        FollowWindowsForGl();
        winstub::SetModuleFileName((SourceFolder() / "Pyravue").wstring());
        HINSTANCE const resources = uistub::LoadResourceFile(SourceFolder() / "PyravueRes.rsc");
        ASSERT_NE(resources, nullptr) << winstub::WideToUtf8(uistub::LastResourceError());
        AfxSetResourceHandle(resources);
        // Exit codes are collected here instead of ending the test process. The lambda holds this
        // fixture, so TearDown has to take it out again.
        SetSimulatorExit([this](int code) { exitCodes.push_back(code); });
        ResetViewState();
        jobPath = folder / "my jobs" / "Thermic.bin";
        std::filesystem::create_directories(jobPath.parent_path());
        WriteSimulationFile(jobPath, LineJob());
        g_simulationFilePath = jobPath.wstring();
        user = std::make_unique<uistub::ScriptedUser>();
    }

    // The view threads are stopped before the globals are reset, since they read and write the
    // same state. Refusals set by a test are lifted here too, so a test that leaves one on does
    // not spoil the next.
    void TearDown() override
    {
        user.reset();
        StopViewThreads();
        SetSimulatorExit(nullptr);
        FollowWindowsForGl(false);
        uistub::RefuseDpiAwareness(false);
        uistub::RefuseWindowMessages(false);
        winstub::ClearHelpCalls();
        g_thermalMode = false;
        ResetViewState();
        SimulatorTest::TearDown();
    }

    // These globals outlive a test, so a position, a held key or a part left behind would show up
    // in the next one. Called from both SetUp and TearDown.
    static void ResetViewState()
    {
        PublishPart(nullptr);
        g_newPart = false;
        g_startupFinished = false;
        g_currentPosition = 0;
        g_playing = false;
        g_viewDelay = 1;
        g_toolHidden = false;
        g_holderHidden = false;
        g_wireFrame = false;
        for (auto* flag : {&g_shiftKeyHeld, &g_leftKeyHeld, &g_rightKeyHeld, &g_bKeyHeld, &g_sKeyHeld})
            *flag = false;
        g_resultFloatCount = 0;
        // The heap arrays are released before the assignment overwrites the object that holds
        // them.
        g_beadResultArrays.ReleaseHeapArrays();
        g_beadResultArrays = BeadResultArrays();
        ResetCamera();
        // Differs from the slider's 50, so the start-up test can tell that the timer has really
        // read the slider.
        g_camera.cameraSpeed = 1.0f;
        winstub::ReleaseAllKeys();
    }

    // Only queues the wait: the condition is called later, while the dialog runs. Whatever it
    // captures by reference must live until DoModal returns.
    void RunClockUntil(std::function<bool()> condition)
    {
        pyravuetest::RunClockUntil(*user, std::move(condition));
    }
    // The first view cycles have run: the new part's playback reset is done and frames are drawn.
    void WaitForStart()
    {
        // Counted when the step is queued and captured by value, because this local is gone when
        // the condition runs. More than two further frames must be drawn. g_newPart alone would
        // not do, as it is already false before the job is loaded.
        std::uint64_t const frames = RenderedFrames() + 2;
        RunClockUntil([frames]
                      { return g_startupFinished.load() && !g_newPart.load() && RenderedFrames() > frames; });
    }

    static int Entries() { return int(g_viewLists.m_entityList.size()); }
    static uistub::WindowState Control(HWND dialog, int id) { return InspectWindow(GetDlgItem(dialog, id)); }

    std::filesystem::path jobPath;
    std::unique_ptr<uistub::ScriptedUser> user;
    std::vector<int> exitCodes;
    PyravueApp app;
};
} // namespace

TEST_F(ThermicDlgTest, StartUpLoadsTheJobAndSetsUpTheControls)
{
    WaitForStart();
    user->Do(
        [&](HWND dialog)
        {
            // A failed ASSERT leaves only this lambda; the queued steps after it, Close among
            // them, still run and the dialog still ends.
            ASSERT_EQ(Entries(), 35);
            EXPECT_EQ(LoadedPart()->beads.size(), 0u); // given up once the tool was drawn
            auto const time = Control(dialog, IdTimeSlider);
            // The last valid index, 35 entries less one.
            EXPECT_EQ(time.rangeMax, 34);
            EXPECT_EQ(time.position, 0);
            auto const speed = Control(dialog, IdSpeedSlider);
            EXPECT_EQ(speed.rangeMin, 0);
            EXPECT_EQ(speed.rangeMax, 50);
            EXPECT_EQ(speed.position, 25); // the new part's reset
            auto const cameraSpeed = Control(dialog, IdCameraSpeedSlider);
            EXPECT_EQ(cameraSpeed.rangeMax, 100);
            EXPECT_EQ(cameraSpeed.position, 50);
            EXPECT_EQ(g_camera.cameraSpeed.load(), 50.0f);  // the timer has read it
            EXPECT_EQ(g_camera.zoomDistance.load(), 45.0f); // 500 from the loader, clamped by the view
            for (int id : {IdStepBack, IdRewind, IdPause, IdPlay, IdGoToEnd, IdStepForward, IdHelp})
                EXPECT_EQ(Control(dialog, id).faceColour, std::optional<COLORREF>(0xFFFFFF)) << id;
            EXPECT_FALSE(Control(dialog, IdResetView).faceColour.has_value());
            EXPECT_FALSE(CMFCButton::IsWindowsThemingEnabled());

            auto const state = InspectWindow(dialog);
            ASSERT_EQ(state.systemMenu.size(), 2u);
            EXPECT_EQ(state.systemMenu[0].flags, MF_SEPARATOR);
            EXPECT_EQ(state.systemMenu[1].id, AboutCommand);
            EXPECT_EQ(state.systemMenu[1].text, L"&About Pyravue...");
            EXPECT_EQ(uistub::IconResourceId(state.bigIcon), 128u);
            EXPECT_EQ(uistub::IconResourceId(state.smallIcon), 128u);
            ASSERT_EQ(state.timers.size(), 1u);
            EXPECT_EQ(state.timers[0].id, 1u);
            EXPECT_EQ(state.timers[0].elapse, 50u);
        });
    // Queued before DoModal, which would otherwise have nothing to end it.
    user->Close();
    EXPECT_EQ(CThermicDlg().DoModal(), IDCANCEL);
    EXPECT_FALSE(user->RanDry());
    EXPECT_EQ(exitCodes, std::vector<int>{0});

    std::string const text = ConsoleText();
    std::size_t const first = text.find("# of Beads loaded : 35\n");
    ASSERT_NE(first, std::string::npos) << text;
    // The search starts one past the first hit, so the line must have been printed twice.
    EXPECT_NE(text.find("# of Beads loaded : 35\n", first + 1), std::string::npos);
    // The result files stay beside the job, in a folder with a blank in its name.
    EXPECT_EQ(std::filesystem::file_size(jobPath.parent_path() / "positionMapData.bin"), 35u * 12);
}

TEST_F(ThermicDlgTest, PlaybackButtonsStepWithinTheEntriesAndUpdateTheTimeText)
{
    // The steps run from 0 to the end and back, with a step back at 0 and a step forward at 34 to
    // show that both ends hold.
    WaitForStart();
    struct Case
    {
        int button;
        int position;
    };
    // A bead takes 1 mm at 20 mm/s: 0.05 s; the text needs whole seconds, so only the position shows here.
    for (Case const c :
         {Case{IdStepBack, 0}, Case{IdStepForward, 1}, Case{IdStepForward, 2}, Case{IdGoToEnd, 34},
          Case{IdStepForward, 34}, Case{IdStepBack, 33}, Case{IdRewind, 0}})
    {
        user->Press(c.button);
        user->Do(
            [c](HWND dialog)
            {
                EXPECT_EQ(g_currentPosition.load(), c.position) << c.button;
                EXPECT_EQ(Control(dialog, IdTimeSlider).position, c.position) << c.button;
            });
    }
    // Quiet moves for the steps, redrawn ones for the ends.
    user->Do(
        [](HWND dialog)
        {
            auto const time = Control(dialog, IdTimeSlider);
            EXPECT_TRUE(time.lastRedraw);
            // Three steps really move the slider: 0 to 1, 1 to 2 and 34 to 33. The rewind comes
            // last, hence the redraw above.
            EXPECT_GE(time.quietSets, 3);
        });
    // Entries of a whole second each: the text follows the position.
    user->Do(
        [](HWND)
        {
            // With 61 s an entry, minutes and seconds both equal the position: 34 entries before
            // the last make 2074 s, or 34 m 34 s, and 33 make 2013 s, or 33 m 33 s.
            for (ViewRecord& record : g_viewLists.m_entityList)
                record.timeStep = 61.0;
        });
    user->Press(IdGoToEnd);
    user->Do([](HWND dialog) { EXPECT_EQ(Control(dialog, IdTimeText).text, L"34 m 34 s"); });
    user->Press(IdStepBack);
    user->Do([](HWND dialog) { EXPECT_EQ(Control(dialog, IdTimeText).text, L"33 m 33 s"); });
    user->MoveSlider(IdTimeSlider, 1);
    user->Do(
        [](HWND dialog)
        {
            EXPECT_EQ(g_currentPosition.load(), 1);
            EXPECT_EQ(Control(dialog, IdTimeText).text, L"1 m 1 s");
        });
    // Under a second the text keeps what it showed.
    user->Press(IdRewind);
    // At position 0 no time has passed, so the text of position 1 stays.
    user->Do([](HWND dialog) { EXPECT_EQ(Control(dialog, IdTimeText).text, L"1 m 1 s"); });
    user->Close();
    CThermicDlg().DoModal();
    EXPECT_FALSE(user->RanDry());
}

TEST_F(ThermicDlgTest, PlaybackStridesBySpeedAndStaysAtTheLastRecord)
{
    WaitForStart();
    user->MoveSlider(IdSpeedSlider, 0);
    user->Press(IdPlay);
    // The view thread sleeps while the clock stands still: its playback step is taken here by hand.
    user->Do(
        [](HWND dialog)
        {
            // The delay is 51 less the slider's value, and a step goes one entry more than that
            // value: at 0 the delay is 51 and the stride 1.
            EXPECT_EQ(g_viewDelay.load(), 51);
            AdvancePlayback();
            EXPECT_EQ(g_currentPosition.load(), 1);
            // TBM_SETPOS sends the dialog no scroll message, so AdvancePlayback has to read the
            // slider itself. At 10 the stride is 11 and the delay 41: the position goes 1, 12, 23,
            // 34.
            SendMessageW(GetDlgItem(dialog, IdSpeedSlider), TBM_SETPOS, TRUE, 10);
            AdvancePlayback();
            EXPECT_EQ(g_currentPosition.load(), 12);
            EXPECT_EQ(g_viewDelay.load(), 41);
            AdvancePlayback();
            AdvancePlayback();
            EXPECT_EQ(g_currentPosition.load(), 34); // the slider stops at its maximum
            AdvancePlayback();
            EXPECT_EQ(g_currentPosition.load(), 34);
            EXPECT_TRUE(g_playing.load()); // playback just stops moving
        });
    user->Press(IdPause);
    user->Press(IdRewind);
    user->Do(
        [](HWND)
        {
            EXPECT_FALSE(g_playing.load());
            // A step taken by hand while paused must leave the position where the rewind put it.
            AdvancePlayback();
            EXPECT_EQ(g_currentPosition.load(), 0);
        });
    // With the clock running, the view thread plays the whole job through at full speed.
    user->MoveSlider(IdSpeedSlider, 50);
    user->Press(IdPlay);
    // No step is taken by hand here: only the view thread can bring the position to 34, and a
    // playback that stalls never meets the condition.
    RunClockUntil([] { return g_currentPosition.load() == 34; });
    user->Close();
    CThermicDlg().DoModal();
    EXPECT_FALSE(user->RanDry());
}

TEST_F(ThermicDlgTest, KeysAndTheWheelDriveViewAndPlayback)
{
    WaitForStart();
    user->Key(VK_TAB);
    user->Do([](HWND) { EXPECT_TRUE(g_toolHidden.load()); });
    user->KeyDown(VK_SHIFT);
    // With Shift held, Tab switches the holder and leaves the tool as it was. The plain Tab
    // further down then brings the tool back, while the holder is not touched.
    user->Key(VK_TAB);
    user->KeyUp(VK_SHIFT);
    user->Do(
        [](HWND)
        {
            EXPECT_TRUE(g_holderHidden.load());
            EXPECT_TRUE(g_toolHidden.load());
            EXPECT_FALSE(g_shiftKeyHeld.load());
        });
    user->Key(VK_TAB);
    user->Key(VK_CONTROL);
    user->Key(VK_NUMPAD3);
    user->Do(
        [](HWND)
        {
            EXPECT_FALSE(g_toolHidden.load());
            EXPECT_TRUE(g_wireFrame.load());
            EXPECT_EQ(g_camera.zoomDistance.load(), 3.0f);
        });
    // One notch back adds 0.5 to the distance, 3 to 3.5, and the field width follows it: 2.857143
    // * 3.5 is about 10. The two notches forward then take off 1.0, leaving 2.5.
    user->Wheel(-WHEEL_DELTA);
    user->Do(
        [](HWND)
        {
            EXPECT_EQ(g_camera.zoomDistance.load(), 3.5f);
            EXPECT_FLOAT_EQ(g_camera.fieldWidth.load(), 2.857143f * 3.5f);
        });
    user->Wheel(WHEEL_DELTA);
    user->Wheel(WHEEL_DELTA);
    user->Do([](HWND) { EXPECT_EQ(g_camera.zoomDistance.load(), 2.5f); });
    // Enter and Escape do not end the dialog.
    user->Key(VK_RETURN);
    user->Key(VK_ESCAPE);
    user->Do([](HWND dialog) { EXPECT_TRUE(IsWindow(dialog)); });

    // Right held for a second at speed 45 stops at 50.
    user->MoveSlider(IdSpeedSlider, 45);
    user->KeyDown(VK_RIGHT);
    // A second holds about 20 ticks of the 50 ms timer, far more than the 5 steps left to the
    // slider's maximum.
    user->Wait(1000);
    user->KeyUp(VK_RIGHT);
    user->Do([](HWND dialog) { EXPECT_EQ(Control(dialog, IdSpeedSlider).position, 50); });
    // S steps on every tick while it is held, B steps back.
    user->KeyDown('S');
    // About four ticks fit into 200 ms. The check asks for three at least, since key and timer
    // need not fall together.
    user->Wait(200);
    user->KeyUp('S');
    // Filled in when the step runs and captured by reference, so it has to live in the test's own
    // scope.
    int reached = 0;
    user->Do(
        [&](HWND dialog)
        {
            reached = g_currentPosition.load();
            EXPECT_GE(reached, 3);
            EXPECT_EQ(Control(dialog, IdTimeSlider).position, reached);
            EXPECT_TRUE(Control(dialog, IdTimeSlider).focused);
        });
    user->KeyDown('B');
    // Some 40 ticks, more than S took forward, so the position has to stop at 0 rather than go
    // below it.
    user->Wait(2000);
    user->KeyUp('B');
    user->Do([](HWND) { EXPECT_EQ(g_currentPosition.load(), 0); });
    user->Press(IdResetView);
    // The reset brings back the distance seen after start-up, from the 2.5 the wheel left.
    user->Do([](HWND) { EXPECT_EQ(g_camera.zoomDistance.load(), 45.0f); });
    user->Close();
    CThermicDlg().DoModal();
    EXPECT_FALSE(user->RanDry());
}

TEST_F(ThermicDlgTest, HelpAboutAndTheViewAreaFollowingTheDialogSize)
{
    WaitForStart();
    user->Press(IdHelp);
    user->AskHelp(IdPlay);
    user->Do(
        [](HWND)
        {
            auto const calls = winstub::HelpCalls();
            // The two kinds of help in the order they were asked for: the button opens the HTML
            // help file beside the module, and help on a control opens a context popup.
            ASSERT_EQ(calls.size(), 2u);
            EXPECT_TRUE(calls[0].html);
            EXPECT_EQ(calls[0].caller, nullptr);
            EXPECT_EQ(calls[0].command, HH_DISPLAY_TOPIC);
            EXPECT_EQ(std::filesystem::path(calls[0].file), SourceFolder() / "Orvex_AM_Sarnith.chm");
            EXPECT_FALSE(calls[1].html);
            EXPECT_EQ(calls[1].command, HELP_CONTEXTPOPUP);
        });
    user->ChooseSystemCommand(AboutCommand);
    // The about box is modal, so this step gets its window and not the main dialog's. The Close
    // that follows ends the box only; the main dialog needs one of its own at the end.
    user->Do([](HWND about) { EXPECT_EQ(InspectWindow(about).text, L"About Pyravue"); });
    user->Close(); // the about box
    RECT before{};
    user->Do([&](HWND dialog) { before = Control(dialog, IdViewArea).rect; });
    user->ResizeDialog(1124, 800);
    user->Do(
        [&](HWND dialog)
        {
            EXPECT_EQ(InspectWindow(dialog).text, L"Pyravue");
            RECT const after = Control(dialog, IdViewArea).rect;
            EXPECT_EQ(after.left, before.left);
            EXPECT_EQ(after.top, before.top);
            // The view area keeps its upper left corner and takes up the whole growth of the
            // dialog, 100 each way.
            EXPECT_EQ(after.right - before.right, 100);
            EXPECT_EQ(after.bottom - before.bottom, 100);
        });
    user->Close();
    CThermicDlg().DoModal();
    EXPECT_FALSE(user->RanDry());
    EXPECT_EQ(exitCodes, std::vector<int>{0});
}

TEST_F(ThermicDlgTest, ThermalModeShowsTheLegendAndTheReplayProgress)
{
    // Set before the dialog starts, so that the job is already loaded in thermal mode.
    g_thermalMode = true;
    WaitForStart();
    // The part may not be published yet when the condition is first tried, hence the null test.
    RunClockUntil([] { return LoadedPart() && LoadedPart()->replayFinished; });
    // Two ticks of the 50 ms timer, so that the controls catch up with the finished replay before
    // they are read.
    user->Wait(100);
    user->Do(
        [](HWND dialog)
        {
            struct Entry
            {
                int button, label;
                COLORREF face;
                wchar_t const* text;
            };
            // Table colours lightened to 0.7 c + 0.3 of full.
            for (Entry const e : {Entry{1075, 1051, RGB(82, 82, 82), L"25 \u00B0C"},
                                  Entry{1071, 1047, RGB(194, 76, 76), L"425 \u00B0C"},
                                  Entry{1076, 1041, RGB(255, 182, 76), L"1025 \u00B0C"},
                                  Entry{1057, 1032, RGB(255, 255, 255), L"1925 \u00B0C"}})
            {
                EXPECT_EQ(Control(dialog, e.button).faceColour, std::optional<COLORREF>(e.face)) << e.button;
                EXPECT_EQ(Control(dialog, e.label).text, e.text) << e.label;
            }
            auto const progress = Control(dialog, IdProgress);
            EXPECT_EQ(progress.rangeMax, 1000);
            EXPECT_GT(progress.position, 1);                // one step per bead and per second of a pause
            EXPECT_EQ(LoadedPart()->colourReference, 1925); // the legend of the new part
            EXPECT_EQ(g_legendLabels[0], L"1925");
        });
    user->Close();
    CThermicDlg().DoModal();
    EXPECT_FALSE(user->RanDry());
    EXPECT_TRUE(std::filesystem::exists(jobPath.parent_path() / "heatMapData.bin"));
}

TEST_F(ThermicDlgTest, ProgramTakesItsFirstArgumentAsTheWholePath)
{
    struct Case
    {
        wchar_t const* commandLine;
        wchar_t const* path;
    };
    // With two words or more the second is the path and the rest is ignored; a word standing alone
    // is taken as the path itself. Quotes keep a blank inside a word.
    for (Case const c : {Case{L"Pyravue \"/tmp/my jobs/Thermic.bin\"", L"/tmp/my jobs/Thermic.bin"},
                         Case{L"\"/opt/my tools/Pyravue\" /tmp/Thermic.bin extra", L"/tmp/Thermic.bin"},
                         Case{L"\"/tmp/my jobs/Thermic.bin\"", L"/tmp/my jobs/Thermic.bin"},
                         Case{L"/tmp/Thermic.bin", L"/tmp/Thermic.bin"}})
        EXPECT_EQ(SimulationFileArgument(c.commandLine), c.path) << winstub::WideToUtf8(c.commandLine);

    // The launcher's way: the path as one argument, here with a blank in a folder name.
    std::string const program = (SourceFolder() / "Pyravue").string();
    std::string const job = jobPath.string();
    char const* const argv[] = {program.c_str(), job.c_str()};
    winstub::SetCommandLine(2, argv);
    // SetUp has already filled in the path; it is cleared so that only the command line can supply
    // it.
    g_simulationFilePath.clear();
    WaitForStart();
    user->Close();
    // InitInstance runs the whole dialog and returns FALSE even when all went well, which in MFC
    // ends the program without a message loop.
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(g_simulationFilePath, jobPath.wstring());
    EXPECT_EQ(Entries(), 35);
    EXPECT_TRUE(dialogs.empty()); // no file dialog asked for it
    EXPECT_FALSE(user->RanDry());
    EXPECT_EQ(std::wstring(app.m_pszRegistryKey), L"Brenvik Solutions,Inc.");
}

TEST_F(ThermicDlgTest, StartUpFailuresAreReported)
{
    uistub::RefuseDpiAwareness(true);
    // FALSE is also what a good run returns, so the message box and the part that was never
    // published are what show the failure.
    EXPECT_FALSE(app.InitInstance());
    uistub::RefuseDpiAwareness(false);
    // The refusal is met in the dialog's constructor, so no DoModal and no scripted steps are
    // needed.
    uistub::RefuseWindowMessages(true);
    {
        CThermicDlg dialog; // goes on without the wheel message
    }
    auto const boxes = uistub::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, L"Error Setting DPI awareness");
    EXPECT_EQ(boxes[1].text, L"Error Setting Mouse Wheel Message");
    for (auto const& box : boxes)
    {
        EXPECT_EQ(box.caption, L"System Manager");
        EXPECT_EQ(box.owner, nullptr);
    }
    EXPECT_EQ(LoadedPart(), nullptr); // no dialog, no job
}

// An unchanged view is drawn again after a second, or after ten times its last frame where that is longer: a
// frame of many seconds is not drawn again as soon as it is done.
TEST(RenderThreadRepaint, AnUnchangedViewWaitsTenFramesOrASecond)
{
    using std::chrono::milliseconds;
    struct Case
    {
        std::chrono::nanoseconds frame;
        int cycles;
    };
    // A cycle is 50 ms: 100 ms times ten is 1 s, or 20 cycles, while 101 ms needs 1010 ms and is
    // rounded up to 21. Shorter frames, and even a negative time, keep the floor of 20; 27 s wait
    // 270 s, or 5400 cycles.
    for (Case const c : {Case{milliseconds(0), 20}, Case{milliseconds(5), 20}, Case{milliseconds(100), 20},
                         Case{milliseconds(101), 21}, Case{milliseconds(1000), 200},
                         Case{std::chrono::seconds(27), 5400}, Case{milliseconds(-3), 20}})
        EXPECT_EQ(CyclesBeforeRepaint(c.frame), c.cycles) << c.frame.count();
}
