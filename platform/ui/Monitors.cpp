/*
 * Answers which monitor holds or lies nearest a point, from a replaceable list of rectangles. The
 * search and the list functions share that list under one mutex.
 */
#include "platform/ui/Monitors.h"

#include <cstdint>
#include <limits>
#include <mutex>

namespace
{
std::vector<RECT> DefaultMonitors()
{
    return {RECT{0, 0, 1920, 1080}};
}

// Not recursive: a function holding it must not call another that locks it.
std::mutex g_monitorMutex;
std::vector<RECT>& MonitorList()
{
    static std::vector<RECT> monitors = DefaultMonitors();
    return monitors;
}

bool MonitorHolds(RECT const& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Handles are the monitor's position in the list, counted from 1.
HMONITOR MonitorHandle(std::size_t index)
{
    // Counting from 1 keeps null free to mean no monitor. Replacing the list can make an old
    // handle stand for another monitor.
    return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(index + 1));
}

long long MonitorDistanceSquared(RECT const& r, POINT p)
{
    // The high edge lies outside, hence the + 1: with high 1920, v = 1919 gives 0 and v = 1920
    // gives 1.
    auto axis = [](long long v, long long low, long long high)
    { return v < low ? low - v : (v >= high ? v - high + 1 : 0); };
    long long const dx = axis(p.x, r.left, r.right), dy = axis(p.y, r.top, r.bottom);
    return dx * dx + dy * dy;
}
} // namespace

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    std::lock_guard lock(g_monitorMutex);
    std::vector<RECT> const& monitors = MonitorList();
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (MonitorHolds(monitors[i], point))
            return MonitorHandle(i);
    if (monitors.empty() || flags == MONITOR_DEFAULTTONULL)
        return nullptr;
    if (flags == MONITOR_DEFAULTTOPRIMARY)
        return MonitorHandle(0);
    std::size_t nearest = 0;
    long long best = std::numeric_limits<long long>::max();
    // Strictly less, so the earlier monitor wins a tie.
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (long long d = MonitorDistanceSquared(monitors[i], point); d < best)
        {
            best = d;
            nearest = i;
        }
    return MonitorHandle(nearest);
}

namespace uistub
{
void SetMonitors(std::vector<RECT> monitors)
{
    std::lock_guard lock(g_monitorMutex);
    MonitorList() = std::move(monitors);
}

std::vector<RECT> Monitors()
{
    std::lock_guard lock(g_monitorMutex);
    return MonitorList();
}

void ResetMonitors()
{
    // Takes no lock itself, as SetMonitors does.
    SetMonitors(DefaultMonitors());
}
} // namespace uistub
