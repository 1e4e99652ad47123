#pragma once
// String ids of the add-in's resource module.
#include "platform/win/Handles.h"

namespace DravinQUOR
{
enum QUORString : UINT
{
    IDS_PLANE_TOP = 1,
    IDS_PLANE_RIGHT = 2,
    IDS_PLANE_LEFT = 3,
    // Also the tilted plane's name in the host.
    IDS_PLANE_TILTED = 4,
    IDS_M3_PREVIEW_CAPTION = 5,
    IDS_M5_PREVIEW_CAPTION = 6,
};
} // namespace DravinQUOR
