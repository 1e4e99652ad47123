#include "Glorin/Grelm/SamplingGrid.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
// Samples spaced h apart from the lower end that reach the upper end of an extent of 2 * half; a ratio a hair
// above a whole number (from the spacing's rounding to float) does not cost an extra sample.
std::int64_t samplesSpanning(double half, double h)
{
    double intervals = std::ceil((2.0 * half) / h * (1.0 - 1e-6));
    return static_cast<std::int64_t>(std::max(intervals, 1.0)) + 1;
}
} // namespace

SamplingGrid SamplingGrid::make(double centreX, double centreY, double centreZ, double halfX, double halfY,
                                double halfZ, double cellSize)
{
    if (!(cellSize > 0.0) || !std::isfinite(cellSize))
        throw std::invalid_argument("Grelm: the cell size must be positive");
    if (!(halfX > 0.0 && halfY > 0.0 && halfZ > 0.0) || !std::isfinite(halfX + halfY + halfZ))
        throw std::invalid_argument("Grelm: the half extents must be positive");
    double k = 1.0 / cellSize;
    double intervalsX = 2.0 * std::ceil(halfX * k);
    if (intervalsX > 1e9)
        throw std::invalid_argument("Grelm: the cell size is too small for the box");
    SamplingGrid grid;
    grid.h = static_cast<float>((2.0 * halfX) / intervalsX);
    double h = grid.h;
    grid.nx = samplesSpanning(halfX, h);
    grid.ny = samplesSpanning(halfY, h);
    grid.slices = samplesSpanning(halfZ, h);
    if (static_cast<double>(grid.nx) * static_cast<double>(grid.ny) > 4e9 || grid.slices > 1e9)
        throw std::invalid_argument("Grelm: the cell size is too small for the box");
    grid.x0 = static_cast<float>(centreX - halfX);
    grid.y0 = static_cast<float>(centreY - halfY);
    grid.z0 = static_cast<float>(centreZ - halfZ);
    return grid;
}
