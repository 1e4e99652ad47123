#pragma once
// Bead cross-sections and heights in a bead's build plane, from the toolpath-info comment's values.
#include "Glorin/Grelm/PathBatch.h"

#include <array>
#include <cstdint>
#include <vector>

using SectionPoint = std::array<double, 4>;

// n + 1 points (x, y, z, 1) from (0, 0, -b) round the +x side to (0, 0, b).
std::vector<SectionPoint> MakeHalfEllipse(double a, double b, std::int64_t n);
// The half profile of a bead of the shape and size, bottom to top round the +x side.
std::vector<SectionPoint> MakeBeadSection(BeadShape shape, double width, double height, std::int64_t n);
// The tip's height above the context's build plane origin, along the plane's normal (the matrix's third row).
double PlaneHeight(PathVector const& tip, BeadContext const& context);
