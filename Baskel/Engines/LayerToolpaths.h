#pragma once
// The toolpaths an engine made for the regions of one layer, kept for derived engines that finish them.
#include <memory>
#include <vector>

class BoundaryToolpath;
class FillToolpath;
class SpiralToolpath;
class ThinWallToolpath;
class VoidFillToolpath;

template <typename Record> class LayerToolpaths
{
public:
    std::vector<Record> m_toolpaths;
};

// Every toolpath made for one region of a planar layer, by kind, in the order they were made.
struct PlanarSliceSurfaceToolpaths
{
    std::vector<std::shared_ptr<BoundaryToolpath>> m_boundaries;
    std::vector<std::shared_ptr<SpiralToolpath>> m_boundarySpirals;
    std::vector<std::shared_ptr<SpiralToolpath>> m_fillSpirals;
    std::vector<std::shared_ptr<FillToolpath>> m_fills;
    std::vector<std::shared_ptr<ThinWallToolpath>> m_thinWalls;
    std::vector<std::shared_ptr<VoidFillToolpath>> m_voids;
};

// Every toolpath made for one surface of a radial layer, by kind; only the boundaries are read afterwards.
struct RadialSliceSurfaceToolpaths
{
    std::vector<std::shared_ptr<ThinWallToolpath>> thinWalls;
    std::vector<std::shared_ptr<BoundaryToolpath>> boundaries;
    std::vector<std::shared_ptr<FillToolpath>> fills;
    std::vector<std::shared_ptr<SpiralToolpath>> boundarySpirals;
    std::vector<std::shared_ptr<SpiralToolpath>> fillSpirals;
};
