#pragma once
// The host's colour numbers as the dialogs paint them.
#include "platform/host/sdk/Display.h"
#include "platform/win/Handles.h"

namespace UIMastercamColors
{
inline COLORREF GetMastercamColor(int colour)
{
    return static_cast<COLORREF>(GetColorsManager().GetColorRGB(colour));
}
} // namespace UIMastercamColors
