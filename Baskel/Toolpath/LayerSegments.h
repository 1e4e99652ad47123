#pragma once
// The walk over a layer's segments in order, passing over empty entries: for the steps that go a layer at a
// time.
#include "Baskel/Toolpath/TpLayer.h"

namespace tpwalk
{
template <typename Visit> inline void ForEachSegment(TpLayer& layer, Visit const& visit)
{
    for (auto const& section : layer.Sections())
    {
        if (!section)
            continue;
        for (auto const& segment : section->Segments())
        {
            if (segment)
                visit(*segment);
        }
    }
}
} // namespace tpwalk
