#pragma once
// The host's graphics: nothing is drawn; repaints and rebuilds are recorded as host calls ("RepaintGraphics",
// "RebuildGraphics", the flag as their value).

void RepaintGraphics(bool flag);
void RebuildGraphics(bool flag);

namespace hostsdk
{
void ResetDisplay();
} // namespace hostsdk
