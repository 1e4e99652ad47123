#pragma once
// The strategy a layer engine reports; it chooses the family of approach and retract builders that link the
// engine's layers. Values 2, 6 and 8 are reported by no engine and link like a planar slice.
#include <cstdint>

enum class ToolpathStrategy : int32_t
{
    base = 0,
    planarSlice = 1,
    outline = 3, // also the surface outline
    uniformRotary = 4,
    radialSlice = 5,
    spineSlice = 7,
    exactOverlap = 9,
};
