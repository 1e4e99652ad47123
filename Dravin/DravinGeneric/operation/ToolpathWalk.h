#pragma once
// The walk over every segment of a toolpath in order, skipping empty entries, for the library's passes over
// the layer tree.
#include "Baskel/Toolpath/TpLayer.h"

#include <memory>
#include <vector>

template <typename Visit>
void VisitSegments(std::vector<std::shared_ptr<TpLayer>> const& layers, Visit&& visit)
{
    for (auto const& layer : layers)
        if (layer)
            for (auto const& section : layer->Sections())
                if (section)
                    for (auto const& segment : section->Segments())
                        if (segment)
                            visit(*segment);
}
