#pragma once
// The benchmarks' finely tessellated part, made rather than stored: a torus about Z (major radius 40, minor
// 15, 30 high, standing on z 0) of 2 x around x tube facets.
#include "Slicer/STLFacet.h"

#include <cmath>
#include <vector>

inline std::vector<STLFacet> Torus(int around, int tube)
{
    std::vector<STLFacet> f;
    f.reserve(static_cast<std::size_t>(2 * around * tube));
    auto at = [](int i, int j, int around_, int tube_)
    {
        double u = 2 * M_PI * i / around_, v = 2 * M_PI * j / tube_;
        double r = 40 + 15 * std::cos(v);
        return Point3D(r * std::cos(u), r * std::sin(u), 15 + 15 * std::sin(v));
    };
    for (int i = 0; i < around; ++i)
    {
        for (int j = 0; j < tube; ++j)
        {
            Point3D a = at(i, j, around, tube), b = at(i + 1, j, around, tube),
                    c = at(i + 1, j + 1, around, tube), d = at(i, j + 1, around, tube);
            f.emplace_back(Point3D(0, 0, 1), a, b, c, 0);
            f.emplace_back(Point3D(0, 0, 1), a, c, d, 0);
        }
    }
    return f;
}
