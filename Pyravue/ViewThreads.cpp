/*
 * Runs the build view on three threads: one follows the window, mouse, keys and playback, one
 * draws, and one replays the heat. The time slider holds the playback position; the view thread
 * moves it and reads it back into g_currentPosition, from which the render thread takes one copy
 * per cycle for its frame. The render thread also sets up the window handles and the OpenGL
 * context before its loop. All three loops poll one stop flag, which StopViewThreads raises before
 * it joins them.
 */
#include "Pyravue/ViewThreads.h"

#include "Pyravue/BuildViewRenderer.h"
#include "Pyravue/GlContext.h"
#include "Pyravue/GraphicPart3D.h"
#include "Pyravue/ResultMaps.h"
#include "Pyravue/SimulatorState.h"
#include "Pyravue/ViewCamera.h"
#include "Pyravue/ViewState.h"
#include "platform/ui/WinUser.h"
#include "platform/win/Clock.h"
#include "platform/win/Cursor.h"
#include "platform/win/KeyState.h"
#include "platform/win/ThreadStart.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <stdio.h>
#include <thread>
#include <vector>

// Null until InitView has run on the render thread. The view thread starts earlier and may poll
// them before that.
std::atomic<HWND> g_dialogWindow{nullptr};
std::atomic<HWND> g_timeSliderWindow{nullptr};
std::atomic<HWND> g_speedSliderWindow{nullptr};
std::array<std::array<float, 3>, LegendEntries> g_legendColours{};
std::array<std::wstring, LegendEntries> g_legendLabels;

namespace
{
std::atomic<bool> g_stopThreads{false};
std::atomic<std::uint64_t> g_frames{0};
// Guards g_threads and is held through a whole start or stop, so the two cannot overlap.
std::mutex g_threadsMutex;
std::vector<std::thread> g_threads;

// The threads write to the standard output directly: the console of the interface thread is not theirs.
bool StandardOutputMissing()
{
    return ::fileno(stdout) < 0;
}

void ThreadLine()
{
    std::cout << "thread function\n" << std::flush;
}

int SliderPosition(HWND slider)
{
    // A slider not yet known counts as position 0, which as a speed means the longest delay, 51
    // ms.
    return slider ? static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0)) : 0;
}

void PollViewRectangle()
{
    RECT rect{0, 0, 0, 0};
    if (HWND const view = g_viewWindow.load())
        GetClientRect(view, &rect);
    g_camera.viewLeft = rect.left;
    g_camera.viewTop = rect.top;
    // With no view window the rectangle stays empty and the size becomes 1 x 1, so a width to
    // height ratio never divides by zero.
    g_camera.viewWidth = std::max<std::int32_t>(rect.right - rect.left, 1);
    g_camera.viewHeight = std::max<std::int32_t>(rect.bottom - rect.top, 1);
}

POINT CursorInView()
{
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    if (HWND const view = g_viewWindow.load())
        ScreenToClient(view, &cursor);
    return cursor;
}
} // namespace

namespace
{
// What a frame is drawn from, besides the job, which changes only with the part.
struct FrameInputs
{
    std::array<float, 16> camera{};
    std::int32_t position = -1;
    // Starts with a width of 0 while the polled width is at least 1, so the first comparison in
    // RenderThreadProc differs and the first frame is drawn.
    std::array<std::int32_t, 4> viewport{};
    // Compared as an address only; it does not keep the part alive.
    GraphicPart3D const* part = nullptr;
    std::int32_t floats = 0;
    bool startupFinished = false;
    bool jobLoaded = false;
    bool wireFrame = false;
    bool toolHidden = false;
    bool holderHidden = false;
    // Compares member by member, so a field added here takes part in the redraw decision as soon
    // as CurrentFrameInputs fills it.
    bool operator==(FrameInputs const&) const = default;
};

// 20 cycles of 50 ms make the one second between repaints of an unchanged view.
constexpr int FramesBetweenRepaints = 20;
constexpr std::chrono::milliseconds RenderCycle{50};

FrameInputs CurrentFrameInputs(GraphicPart3D const* part)
{
    FrameInputs inputs;
    static_assert(sizeof(Matrix4) == sizeof(inputs.camera));
    std::memcpy(inputs.camera.data(), &g_camera.cameraMatrix, sizeof inputs.camera);
    // The render thread's own copy, not g_currentPosition, which the view thread may have moved
    // since; the comparison must describe the position that is drawn.
    inputs.position = g_beadResultArrays.currentPosition;
    inputs.viewport = {g_camera.viewLeft.load(), g_camera.viewTop.load(), g_camera.viewWidth.load(),
                       g_camera.viewHeight.load()};
    inputs.part = part;
    inputs.floats = g_resultFloatCount.load();
    inputs.startupFinished = g_startupFinished.load();
    inputs.jobLoaded = g_jobLoaded.load();
    inputs.wireFrame = g_wireFrame.load();
    inputs.toolHidden = g_toolHidden.load();
    inputs.holderHidden = g_holderHidden.load();
    return inputs;
}
} // namespace

void InitView(HWND dialog)
{
    g_dialogWindow = dialog;
    HWND const view = GetDlgItem(dialog, 1001);
    HWND const timeSlider = GetDlgItem(dialog, 1008);
    HWND const speedSlider = GetDlgItem(dialog, 1009);
    g_timeSliderWindow = timeSlider;
    g_speedSliderWindow = speedSlider;
    // Positions count from 0, so 200 records give a maximum of 199. The cast to a signed type
    // comes before the subtraction, or an empty list would wrap round instead of giving -1.
    if (LoadedPart())
        SendMessageW(timeSlider, TBM_SETRANGEMAX, TRUE,
                     LPARAM(std::int64_t(g_viewLists.m_entityList.size()) - 1));
    SendMessageW(speedSlider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 50));
    // Full speed: 51 - 50 leaves a delay of 1 ms, the start value of g_viewDelay.
    SendMessageW(speedSlider, TBM_SETPOS, FALSE, 50);
    if (view)
    {
        HDC dc = nullptr;
        HGLRC context = nullptr;
        CreateGlContext(view, dc, context);
        LoadGlExtensions();
        g_viewDc = dc;
        g_viewContext = context;
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    }
    // Set after the device and context handles, so a thread that sees the window finds those
    // already stored.
    g_viewWindow = view;
    SetTimer(dialog, 1, 50, nullptr);
}

void ResetPlaybackOnNewJob()
{
    std::shared_ptr<GraphicPart3D> const part = LoadedPart();
    // The exchange reads and clears the flag in one step, so a part published later raises it
    // again. Without a part the flag is left untouched.
    if (!part || !g_newPart.exchange(false))
        return;
    g_playing = false;
    HWND const timeSlider = g_timeSliderWindow.load();
    HWND const speedSlider = g_speedSliderWindow.load();
    SendMessageW(timeSlider, TBM_SETPOS, TRUE, 0);
    SendMessageW(speedSlider, TBM_SETPOS, TRUE, 25);
    g_currentPosition = SliderPosition(timeSlider);
    BuildTemperatureLegend(*part, g_legendColours, g_legendLabels);
}

bool ThermalPlaybackMayMove(IMapMemoryUtility2 const* heatMap, bool replayFinished, std::int64_t position)
{
    // The view waits for the replay: it may show only rows the replay has written. Pauses add steps to a
    // bead's row, so the step count runs ahead of the rows.
    std::uint64_t const rows = heatMap ? heatMap->rowsWritten.load(std::memory_order_acquire) : 0;
    // Showing position 4 needs at least 5 rows. Negative positions are handled before the cast,
    // which would turn them into huge numbers; a missing heat map counts as 0 rows.
    return replayFinished || (position < 0 ? true : rows > std::uint64_t(position));
}

void AdvancePlayback()
{
    std::shared_ptr<GraphicPart3D> const part = LoadedPart();
    if (!g_playing.load() || !part)
        return;
    HWND const timeSlider = g_timeSliderWindow.load();
    int const speed = SliderPosition(g_speedSliderWindow.load());
    // Speed sets both the stride and the pause: at 25 the slider goes from 100 to 126 and the
    // delay is 26 ms.
    int const step = speed + 1;
    int const p = SliderPosition(timeSlider);
    auto const n = std::int64_t(g_viewLists.m_entityList.size());
    if (p < n - 1)
    {
        bool move = true;
        if (g_thermalMode.load())
        {
            move = ThermalPlaybackMayMove(g_heatMap.get(), part->replayFinished, g_currentPosition.load());
        }
        // The slider keeps the position within its range, so playback stops at the last record.
        if (move)
            SendMessageW(timeSlider, TBM_SETPOS, TRUE, p + step);
    }
    // Read back from the slider even when playback did not move it, so its limits and a drag by
    // the user count.
    g_currentPosition = SliderPosition(timeSlider);
    g_viewDelay = 51 - speed;
}

std::uint32_t ViewThreadProc(HWND dialog)
{
    if (StandardOutputMissing())
        return 1;
    if (!dialog)
        return 0;
    while (!g_stopThreads.load())
    {
        Sleep(50);
        g_viewDelay = 51 - SliderPosition(g_speedSliderWindow.load());
        // Comes on top of the fixed 50 ms, so a cycle pauses for 51 ms at full speed and 101 ms at
        // the lowest.
        Sleep(DWORD(g_viewDelay.load()));
        ResetPlaybackOnNewJob();
        POINT cursor = CursorInView();
        PollViewRectangle();
        if (g_viewWindow.load())
        {
            cursor = CursorInView();
            ClampZoom();
            ApplyMouseCamera(cursor.x, cursor.y);
        }
        // Polled after the mouse step, so a press or release takes effect in the next cycle. The
        // high bit of the key state means the key is down now.
        g_camera.middleButtonHeld = (GetAsyncKeyState(VK_MBUTTON) & 0x8000) != 0;
        g_camera.shiftHeld = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
        AdvancePlayback();
    }
    return 0;
}

std::uint32_t RenderThreadProc(HWND dialog)
{
    if (StandardOutputMissing())
        return 1;
    if (!dialog)
        return 0;
    // An OpenGL context is current on one thread at a time, so it is created, drawn with and
    // released on this one.
    InitView(dialog);
    ThreadLine();
    FrameInputs drawn;
    int unchanged = 0;
    int repaintAfter = FramesBetweenRepaints;
    while (!g_stopThreads.load())
    {
        Sleep(50);
        // Must precede CurrentFrameInputs, which compares the camera matrix made here.
        UpdateCamera(0.1f, 100.0f);
        g_beadResultArrays.currentPosition = g_currentPosition.load();
        // Held to the end of the cycle, so the part outlives the frame even if another is
        // published meanwhile.
        std::shared_ptr<GraphicPart3D> const part = LoadedPart();
        if (part && g_startupFinished.load() && g_thermalMode.load())
            UpdateThermalStep(*part, g_beadResultArrays, g_beadResultArrays.currentPosition);
        // A paused view shows the same frame again and again: it is drawn once, and then once a second, which
        // repaints a view that was covered on the desktop.
        FrameInputs const now = CurrentFrameInputs(part.get());
        // The count rises only when nothing changed outside thermal mode: with a limit of 20,
        // nineteen cycles are skipped and the twentieth draws. Thermal mode draws every cycle.
        if (now == drawn && !g_thermalMode.load() && ++unchanged < repaintAfter)
            continue;
        unchanged = 0;
        drawn = now;
        auto const started = std::chrono::steady_clock::now();
        RenderFrame(g_beadResultArrays);
        // A slow frame lengthens the wait before the next repaint of an unchanged picture; a
        // changed one is still drawn in the next cycle.
        repaintAfter = CyclesBeforeRepaint(std::chrono::steady_clock::now() - started);
        ++g_frames;
    }
    // Only a stop asked for by a test gets here; the program ends with its process.
    if (HGLRC const context = g_viewContext.exchange(nullptr))
    {
        ReleaseGlContext(g_viewWindow.load(), g_viewDc.exchange(nullptr), context);
        ForgetViewGlObjects();
        ClearGlExtensions();
    }
    return 0;
}

std::uint32_t HeatReplayThreadProc(HWND dialog)
{
    if (StandardOutputMissing())
        return 1;
    if (!dialog)
        return 0;
    for (;;)
    {
        if (g_stopThreads.load())
            return 0;
        Sleep(50);
        std::shared_ptr<GraphicPart3D> const part = LoadedPart();
        // Tried again every 50 ms until ReplayHeat returns true; then the thread ends, so a part
        // published later is not replayed by it. The local pointer keeps the part alive during the
        // call.
        if (g_startupFinished.load() && part && ReplayHeat(*part))
            break;
    }
    ThreadLine();
    return 0;
}

namespace
{
// A view thread, `purpose` saying what it is for in the message when it cannot start, `doing` what it does
// in the message when the system refuses it memory: the program cannot go on without it, and ends at once.
std::thread ViewThread(char const* purpose, char const* doing, std::uint32_t (*proc)(HWND), HWND dialog)
{
    // Captures by copy, because this function returns while the thread may still be starting.
    return winstub::StartThread(purpose,
                                [=]
                                {
                                    try
                                    {
                                        proc(dialog);
                                    }
                                    catch (std::exception const& failure)
                                    {
                                        // An exception leaving a thread's function would call
                                        // std::terminate without this message.
                                        winstub::EndProgramFor(winstub::FailureTextWhile(failure, doing));
                                    }
                                });
}
} // namespace

void StartViewThreads(HWND dialog)
{
    std::lock_guard lock(g_threadsMutex);
    // Lowered before the first thread starts, or its loop would end at once. Calling this twice
    // without a stop between adds three more threads.
    g_stopThreads = false;
    // Real pauses: the dialog's thread starts them before its loop runs, so no clock of a test moves yet.
    g_threads.push_back(ViewThread("to follow the view", "following the view", ViewThreadProc, dialog));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    g_threads.push_back(ViewThread("to draw the view", "drawing the view", RenderThreadProc, dialog));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    g_threads.push_back(ViewThread("to replay the heat", "replaying the heat", HeatReplayThreadProc, dialog));
}

void StopViewThreads()
{
    // Not to be called from a view thread, which would then join itself.
    std::lock_guard lock(g_threadsMutex);
    g_stopThreads = true;
    // Sleepers on a test's manual clock wake when it is switched back.
    bool const manual = winstub::ManualClock();
    if (manual)
        winstub::UseManualClock(false);
    for (std::thread& thread : g_threads)
        thread.join();
    g_threads.clear();
    if (manual)
        winstub::UseManualClock(true);
    // Lowered only after the joins; earlier, a sleeping thread could miss the stop and run on.
    g_stopThreads = false;
}

int CyclesBeforeRepaint(std::chrono::nanoseconds lastFrame)
{
    auto const tenFrames = 10 * std::max(lastFrame, std::chrono::nanoseconds(0));
    // Rounds up to whole cycles, so repaints of an unchanged view take about a tenth of the time
    // at most. A 200 ms frame gives 2000 ms, or 40 cycles; a 3 ms frame gives 1, raised to 20.
    auto const cycles = (tenFrames + RenderCycle - std::chrono::nanoseconds(1)) / RenderCycle;
    return int(std::clamp<std::int64_t>(cycles, FramesBetweenRepaints, 1 << 20));
}

std::uint64_t RenderedFrames()
{
    // Counts frames drawn, not cycles skipped, and runs on across a stop and restart.
    return g_frames.load();
}
