#pragma once
// The rules that every large-format toolpath parameter set applies to its generic part.
#include "Baskel/Strategies/ToolpathParams.h"

namespace quorparams
{
// The large-format bead (21 x 5 mm, 0.83 x 0.2 in), with the minimum width equal to the width.
inline void SetLargeFormatBead(BeadParams& bead, bool metric)
{
    bead.width = metric ? 21.0 : 0.83;
    bead.minWidth = bead.width;
    bead.height = metric ? 5.0 : 0.2;
}

// After the bead was read: a positive width is also the minimum width.
inline void ApplyWidthRule(BeadParams& bead)
{
    if (bead.width > 0.0)
        bead.minWidth = bead.width;
}
} // namespace quorparams
