#pragma once
// The host's graphics: nothing is drawn; repaints are recorded as host calls ("RepaintGraphics", the flag as
// its value).

void RepaintGraphics(bool flag);

namespace hostsdk
{
void ResetDisplay();
} // namespace hostsdk
