/*
 * Keeps one process-wide millisecond clock, either steady or set by hand, and the waits that run
 * on it. One mutex guards the mode, the manual reading and a generation counter; each switch or
 * advance bumps the counter under the lock and then notifies, and waiters compare it with the
 * value they saw before waiting. Sleep repeats that wait until its time is used up, while
 * WaitForClock returns after one.
 */
#include "platform/win/Clock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
using Steady = std::chrono::steady_clock;

struct ClockState
{
    std::mutex mutex;
    std::condition_variable changed;
    // Set on the first use of State, so readings count from there, not from process start.
    const Steady::time_point start = Steady::now();
    bool manual = false;
    std::uint64_t manualNow = 0;
    std::uint64_t generation = 0; // counts changes, so a waiter can tell one happened
};

ClockState& State()
{
    static ClockState state;
    return state;
}

std::uint64_t SteadyNow(ClockState const& state)
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - state.start).count());
}

// The caller must hold the mutex, since the mode and the manual reading change together under it.
std::uint64_t Now(ClockState const& state)
{
    return state.manual ? state.manualNow : SteadyNow(state);
}
} // namespace

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0)
    {
        std::this_thread::yield();
        return;
    }
    ClockState& state = State();
    std::unique_lock lock(state.mutex);
    std::uint64_t remaining = milliseconds;
    // On the manual clock, Sleep(50) after an advance of 20 has 30 left, and a further advance of
    // 40 brings it to 0.
    while (remaining > 0)
    {
        const bool manual = state.manual;
        const std::uint64_t begin = Now(state);
        // Taken under the lock that the wait releases, so a change made after this point cannot be
        // missed.
        const std::uint64_t generation = state.generation;
        if (manual)
            state.changed.wait(lock, [&] { return state.generation != generation; });
        else
            state.changed.wait_for(lock, std::chrono::milliseconds(remaining),
                                   [&] { return state.generation != generation; });
        // Time spent on a clock counts only while that clock stayed in force.
        if (state.manual == manual)
        {
            const std::uint64_t spent = Now(state) - begin;
            remaining = spent >= remaining ? 0 : remaining - spent;
        }
    }
}

namespace winstub
{
std::uint64_t ClockNow()
{
    std::lock_guard lock(State().mutex);
    return Now(State());
}

void UseManualClock(bool manual)
{
    ClockState& state = State();
    {
        std::lock_guard lock(state.mutex);
        // Choosing the clock already in force changes nothing and wakes nobody.
        if (state.manual == manual)
            return;
        // The manual clock starts where the steady one stands, so time never runs backwards on switching on.
        state.manualNow = SteadyNow(state);
        state.manual = manual;
        ++state.generation;
    }
    state.changed.notify_all();
}

bool ManualClock()
{
    std::lock_guard lock(State().mutex);
    return State().manual;
}

void AdvanceClock(std::uint64_t milliseconds)
{
    ClockState& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (!state.manual || milliseconds == 0)
            return;
        state.manualNow += milliseconds;
        ++state.generation;
    }
    state.changed.notify_all();
}

void WaitForClock(std::uint64_t realMilliseconds)
{
    ClockState& state = State();
    std::unique_lock lock(state.mutex);
    const std::uint64_t generation = state.generation;
    state.changed.wait_for(lock, std::chrono::milliseconds(realMilliseconds),
                           [&] { return state.generation != generation; });
}
} // namespace winstub
