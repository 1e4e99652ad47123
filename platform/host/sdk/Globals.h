#pragma once
// The host's global state that fixtures set: units, tolerances, the current colour, level and attributes,
// and the main frame window.
#include "platform/host/sdk/Entities.h"
#include "platform/win/Rect.h"

#include <cstdint>

class CWnd;

bool IsMetric();

// Points closer than this coincide.
extern double tol;
// The tolerance of chains and toolpath geometry.
extern double nc_tol;
// The chord deviation curves are drawn and sampled with.
extern double curve_chord_dev;
extern uint8_t main_color;
extern int32_t main_level;
extern attributes main_attrib;

// The host's main frame window; null when there is none (as in camhost's batch runs).
CWnd* get_MainFrame();

namespace hostsdk
{
void SetMetric(bool metric);
// Makes the main frame window at that place on the screen (replacing one made before); it is also the
// calling thread's main window. Answers it.
CWnd* CreateMainFrame(RECT const& rect);
void RemoveMainFrame();
// Metric; tol 1e-5, nc_tol 0.001, curve_chord_dev 0.01; level 1, colour 10, attribute word 1; no main frame.
void ResetGlobals();
} // namespace hostsdk
