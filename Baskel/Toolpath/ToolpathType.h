#pragma once
// The numbering of strategies, shared by engines, writers and add-ins.
#include <cstdint>

enum class ToolpathType : int32_t
{
    undefined = 0,
    thinWall = 1,
    boundary = 2,
    fill = 3,
    voidFill = 4,
    outline = 5,
    offsetRaft = 6,
    hatchRaft = 7,
    rotary = 8,
    multiAxis = 9,
    exactOverlap = 10,
};
