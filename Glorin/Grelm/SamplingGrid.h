#pragma once
// The regular grid on which the extractor samples the field: one spacing on all three axes.
#include <cstdint>

struct SamplingGrid
{
    std::int64_t nx = 0;     // samples per row
    std::int64_t ny = 0;     // rows per slice
    std::int64_t slices = 0; // slices along z
    float h = 0.0f;          // spacing on every axis
    float x0 = 0.0f;         // first sample
    float y0 = 0.0f;
    float z0 = 0.0f;

    std::int64_t cellCount() const
    {
        return nx < 2 || ny < 2 || slices < 2 ? 0 : (nx - 1) * (ny - 1) * (slices - 1);
    }

    // The spacing comes from the x extent (2 * ceil(hx / cellSize) intervals, so it never exceeds the cell
    // size); each axis then takes as many samples as it needs for the samples to span its whole extent.
    static SamplingGrid make(double centreX, double centreY, double centreZ, double halfX, double halfY,
                             double halfZ, double cellSize);
};
