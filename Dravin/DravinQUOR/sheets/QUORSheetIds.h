#pragma once
// The texts the large-format sheets show: their captions (the add-in's strings) and the tree's category
// captions and the Z-limits warning (the operation library's strings).
#include "platform/win/Handles.h"

namespace DravinQUOR
{
enum QUORSheetString : UINT
{
    IDS_PLANAR_SLICE_SHEET_CAPTION = 58,
    IDS_OUTLINE_SHEET_CAPTION = 197,
    IDS_SURFACE_OUTLINE_SHEET_CAPTION = 305,
};

enum QUORSheetSharedString : UINT
{
    IDS_CATEGORY_PASSES = 4,
    IDS_CATEGORY_FILL = 99,
    IDS_CATEGORY_BOUNDARY = 100,
    IDS_CATEGORY_TOOLPATH = 101,
    IDS_CATEGORY_THIN_WALL = 242,
    IDS_INVALID_Z_LIMITS = 212,
};
} // namespace DravinQUOR
