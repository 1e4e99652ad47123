#pragma once
// The host's global state that fixtures set: units, tolerances, the current and selection colours, level and
// attributes, the main frame window, and the application object with its folders.
#include "platform/host/sdk/Entities.h"
#include "platform/win/Rect.h"

#include <cstdint>
#include <string>

class CWnd;

bool IsMetric();

// Points closer than this coincide.
extern double tol;
// The tolerance of chains and toolpath geometry.
extern double nc_tol;
// The chord deviation curves are drawn and sampled with.
extern double curve_chord_dev;
extern uint8_t main_color;
// The colour the host shows selected entities in.
extern uint8_t select_color;
extern int32_t main_level;
extern attributes main_attrib;

// The host's main frame window; null when there is none (as in camhost's batch runs).
CWnd* get_MainFrame();

// The host application object.
class CMastercamInterface
{
public:
    // The folder of the kind, ending in a separator: 3 the data folder (winstub's), 4 its "NC/" folder; empty
    // for other kinds.
    std::wstring GetDirectory(int kind) const;
    // The main frame window (get_MainFrame).
    CWnd* GetMainWnd() const;
};

CMastercamInterface* GetMastercamApp();

// The part file the host has open (its full path); empty while none is.
std::wstring GetPartFileName();

namespace hostsdk
{
void SetMetric(bool metric);
// Makes the main frame window at that place on the screen (replacing one made before); it is also the
// calling thread's main window. Answers it.
CWnd* CreateMainFrame(RECT const& rect);
void RemoveMainFrame();
// Metric; tol 1e-5, nc_tol 0.001, curve_chord_dev 0.01; level 1, colour 10, selection colour 12, attribute
// word 1; no main frame.
void ResetGlobals();
// The part file the host has open; ResetGlobals clears it.
void SetPartFileName(std::wstring const& path);
} // namespace hostsdk
