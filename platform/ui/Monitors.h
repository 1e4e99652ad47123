#pragma once
// The monitors of the screen, in screen pixels. There is no screen here: the list is a setting (one monitor
// of 1920 x 1080 at the origin until a test gives another), and the monitor search answers by it.
#include "platform/win/Rect.h"

#include <vector>

typedef struct HMONITOR__* HMONITOR;

inline constexpr DWORD MONITOR_DEFAULTTONULL = 0x0;
inline constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 0x1;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 0x2;

// The monitor holding the point (a rectangle's right and bottom lie outside it). For a point on no monitor:
// null with MONITOR_DEFAULTTONULL, the first monitor with MONITOR_DEFAULTTOPRIMARY, the nearest otherwise.
HMONITOR MonitorFromPoint(POINT point, DWORD flags);

namespace uistub
{
// An empty list leaves no monitor at all.
void SetMonitors(std::vector<RECT> monitors);
std::vector<RECT> Monitors();
// Back to the one monitor of 1920 x 1080.
void ResetMonitors();
} // namespace uistub
