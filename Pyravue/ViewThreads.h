#pragma once
// The three worker threads of the view: the view thread polls the mouse, moves the camera and steps the
// playback; the render thread owns the OpenGL context and draws every 50 ms; the wait thread runs the heat
// replay in thermal mode once the job is loaded. They run until the process ends.
#include "Pyravue/BeadHeatModel.h"
#include "platform/win/Handles.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

class IMapMemoryUtility2;

// The dialog and its view area, time slider and speed slider, as the render thread found them.
extern std::atomic<HWND> g_dialogWindow;
extern std::atomic<HWND> g_timeSliderWindow;
extern std::atomic<HWND> g_speedSliderWindow;

// The temperature legend the view thread draws up for each new part.
extern std::array<std::array<float, 3>, LegendEntries> g_legendColours;
extern std::array<std::wstring, LegendEntries> g_legendLabels;

std::uint32_t ViewThreadProc(HWND dialog);
std::uint32_t RenderThreadProc(HWND dialog);
std::uint32_t HeatReplayThreadProc(HWND dialog);

// Called once by the render thread: finds the windows, sets up the sliders, creates the context and starts
// the dialog's 50 ms timer.
void InitView(HWND dialog);
// The view thread's two playback steps of a cycle.
void ResetPlaybackOnNewJob();
void AdvancePlayback();
// In thermal mode playback moves on only while the replay has written more rows than the position, or is done.
bool ThermalPlaybackMayMove(IMapMemoryUtility2 const* heatMap, bool replayFinished, std::int64_t position);

// Starts the view thread, then the render thread, then the wait thread, 100 ms apart.
void StartViewThreads(HWND dialog);
// Ends the threads and waits for them; the render thread releases its context. The program itself never
// does: closing the dialog ends the process.
void StopViewThreads();
// Frames the render thread has presented.
std::uint64_t RenderedFrames();
// The render thread's cycles an unchanged view waits before it is drawn again, which repaints a view that was
// covered: a second's worth, or ten times the last frame's drawing where that is longer, so that a frame of
// many seconds (a dense job on a software renderer) is not drawn over and over while nothing changes.
int CyclesBeforeRepaint(std::chrono::nanoseconds lastFrame);
