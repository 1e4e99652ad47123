#pragma once
// The host's graphics: nothing is drawn; repaints and rebuilds are recorded as host calls ("RepaintGraphics",
// "RebuildGraphics", the flag as their value). Temporary graphics are kept as a list that tests read.
#include "platform/host/sdk/HostTypes.h"

#include <cstdint>
#include <vector>

void RepaintGraphics(bool flag);
void RebuildGraphics(bool flag);

// Whether the host draws operations' toolpaths (true after ResetHost).
extern bool repaint_toolpath;
// Releases the display lists of add-in operations; recorded ("free_opengl_lists_chook").
void free_opengl_lists_chook();

// Temporary graphics: lines and arrows drawn over the part until removed. Each add answers the item's id.
void GrTempRemoveAll();
int GrTempAddLine(P3D const& from, P3D const& to);
void GrTempSetColor(int id, int colour);
void GrTempSetLineStyle(int id, int style);
int GrTempAddArrow(P3D const& position, P3D const& direction, bool flag, double size, int colour, bool flag2,
                   bool flag3, wchar_t character);

namespace hostsdk
{
struct TempGraphic
{
    enum Kind
    {
        line,
        arrow,
    };
    Kind kind = line;
    // A line's ends, or an arrow's position and direction.
    P3D a;
    P3D b;
    int colour = 0;
    int style = 0;
    double size = 0.0;
};

// The temporary graphics shown now, in the order added.
std::vector<TempGraphic> const& TempGraphics();
// How often GrTempRemoveAll was called since the reset.
int TempGraphicsRemovals();
void ResetDisplay();
} // namespace hostsdk

namespace Mastercam::CHookAPI::IO
{
// The host's graphics manager; a refresh is recorded ("GraphicsManager::Refresh").
class GraphicsManager
{
public:
    void Refresh();
};
GraphicsManager& GetGraphicsManager();
} // namespace Mastercam::CHookAPI::IO
