#pragma once
// The cut points of the spirals of the last layers, which the layer engines carry to the spirals of the next
// layer so that those place their cuts away from them.
#include "Baskel/BaskelExport.h"
#include "Tivu/VectorEnt.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace SpiralData
{
// The cut points of the last three layers, kept by the layer engines for the spirals of the next layer.
struct BASKEL_EXPORT SeamAvoidanceLayerData
{
    // Appends one layer's data; data at the height of the last stored layer joins that layer.
    void AddLayer(std::vector<std::pair<VectorEnt, VectorEnt>> const& pairs,
                  std::vector<VectorEnt> const& points);

    std::vector<int64_t> m_pairCounts;
    std::vector<int64_t> m_pointCounts;
    std::vector<std::pair<VectorEnt, VectorEnt>> m_pairs;
    std::vector<VectorEnt> m_points;
};
} // namespace SpiralData
