#pragma once
// The clock that Sleep and the window system's timers run on. It is the steady clock, unless a test switches
// to the manual clock, which moves only when told to: then Sleep waits until the clock has been advanced past
// its end, and a test drives a thread's 50 ms cycles without waiting for real.

#include "platform/win/Handles.h"

#include <cstdint>

void Sleep(DWORD milliseconds);

namespace winstub
{
// Milliseconds since the clock started; the manual clock starts at the steady clock's reading.
std::uint64_t ClockNow();

// Switching either way wakes every sleeper, which then waits out the rest of its time on the new clock.
void UseManualClock(bool manual);
bool ManualClock();
// Moves the manual clock on and wakes the sleepers whose time has come; ignored on the steady clock.
void AdvanceClock(std::uint64_t milliseconds);

// Waits for a clock change (advance or switch) or for `realMilliseconds` of real time, whichever comes
// first. Lets a loop on the manual clock notice that time moved.
void WaitForClock(std::uint64_t realMilliseconds);
} // namespace winstub
