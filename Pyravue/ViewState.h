#pragma once
// Process-wide state of the main dialog and the view threads: single values written by one side and polled
// by the other every 50 ms, and the simulated part as start-up publishes it.
#include "Pyravue/ViewRecord.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class GraphicPart3D;

// Index of the entry the view shows.
extern std::atomic<std::int32_t> g_currentPosition;
// Playback runs while set; the view thread then advances the position.
extern std::atomic<bool> g_playing;
// 51 minus the speed slider's position, in ms.
extern std::atomic<std::int32_t> g_viewDelay;
// Keys held, as the dialog saw them.
extern std::atomic<bool> g_shiftKeyHeld;
extern std::atomic<bool> g_leftKeyHeld;
extern std::atomic<bool> g_rightKeyHeld;
extern std::atomic<bool> g_bKeyHeld;
extern std::atomic<bool> g_sKeyHeld;
// Tab and Shift+Tab hide the tool and the holder.
extern std::atomic<bool> g_toolHidden;
extern std::atomic<bool> g_holderHidden;
// Ctrl switches the beads and the tool between filled and wire-frame drawing; the render thread applies it.
extern std::atomic<bool> g_wireFrame;
// Temperature colours of the beads in thermal mode; nothing switches it on.
extern std::atomic<bool> g_colourByTemperature;
// The last step of start-up: the result maps are filled.
extern std::atomic<bool> g_startupFinished;
// Set when a new part is published; the view thread resets playback for it and clears it.
extern std::atomic<bool> g_newPart;

// The simulated part, null until start-up has built one.
std::shared_ptr<GraphicPart3D> LoadedPart();
// Publishes the part, replacing any earlier one, and marks it new.
void PublishPart(std::shared_ptr<GraphicPart3D> part);

// Seconds of the entries before position, truncated to whole seconds.
std::int64_t ElapsedSeconds(ViewRecordList const& entities, std::int32_t position);
// ElapsedSeconds kept from one call to the next: moving on adds only the entries passed, so that a view
// standing at the end of millions of entries does not sum them all again on every timer tick. Another list,
// the lists cleared since (their generation) or a position moved back start again from the first entry; the
// sum is the one ElapsedSeconds makes, in the same order.
class ElapsedTime
{
public:
    std::int64_t Seconds(ViewRecordList const& entities, std::uint64_t generation, std::int32_t position);

private:
    ViewRecordList const* m_list = nullptr;
    std::uint64_t m_generation = 0;
    std::size_t m_end = 0;
    double m_seconds = 0.0;
};
// "%d d %d h %d m %d s" down to "%d s" for the largest unit present; nothing under one second.
std::optional<std::wstring> ElapsedTimeText(std::int64_t seconds);
