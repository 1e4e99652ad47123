#pragma once
// The benchmarks' finely tessellated part, made rather than stored: a torus about Z (major radius 40, minor
// 15, 30 high, standing on z 0) of 2 x around x tube facets.
#include "Slicer/FacetSource.h"
#include "Slicer/STLFacet.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

inline Point3D TorusPoint(int i, int j, int around, int tube)
{
    double u = 2 * M_PI * i / around, v = 2 * M_PI * j / tube;
    double r = 40 + 15 * std::cos(v);
    return Point3D(r * std::cos(u), r * std::sin(u), 15 + 15 * std::sin(v));
}

// Facet k's corners: the quads around the axis, then around the tube, two facets a quad.
inline void TorusFacetCorners(std::size_t k, int around, int tube, Point3D* corners)
{
    int const i = static_cast<int>(k / (2 * static_cast<std::size_t>(tube)));
    int const j = static_cast<int>(k / 2 % static_cast<std::size_t>(tube));
    corners[0] = TorusPoint(i, j, around, tube);
    if (k % 2 == 0)
    {
        corners[1] = TorusPoint(i + 1, j, around, tube);
        corners[2] = TorusPoint(i + 1, j + 1, around, tube);
    }
    else
    {
        corners[1] = TorusPoint(i + 1, j + 1, around, tube);
        corners[2] = TorusPoint(i, j + 1, around, tube);
    }
}

inline std::vector<STLFacet> Torus(int around, int tube)
{
    std::vector<STLFacet> f;
    std::size_t const count = static_cast<std::size_t>(2 * around * tube);
    f.reserve(count);
    for (std::size_t k = 0; k < count; ++k)
    {
        Point3D c[3];
        TorusFacetCorners(k, around, tube, c);
        f.emplace_back(Point3D(0, 0, 1), c[0], c[1], c[2], 0);
    }
    return f;
}

// The same torus made facet by facet as a slicer reads it: no facet is held, so the memory a slicing takes
// is its own.
class TorusFacets : public FacetSource
{
public:
    TorusFacets(int around, int tube) : m_around(around), m_tube(tube) {}

    std::size_t Size() const override { return static_cast<std::size_t>(2 * m_around * m_tube); }
    bool ReadCorners(std::size_t first, std::size_t count, Point3D* corners) const override
    {
        if (first > Size() || count > Size() - first)
            return false;
        for (std::size_t k = 0; k < count; ++k)
            TorusFacetCorners(first + k, m_around, m_tube, corners + 3 * k);
        return true;
    }
    bool ReadFacets(std::size_t first, std::size_t count, STLFacet* facets) const override
    {
        if (first > Size() || count > Size() - first)
            return false;
        for (std::size_t k = 0; k < count; ++k)
        {
            Point3D c[3];
            TorusFacetCorners(first + k, m_around, m_tube, c);
            facets[k] = STLFacet(Point3D(0, 0, 1), c[0], c[1], c[2], 0);
        }
        return true;
    }
    // Every facet's normal is the one given above, so its slope is that normal's.
    bool ReadAngles(std::size_t first, std::size_t count, double* angles) const override
    {
        if (first > Size() || count > Size() - first)
            return false;
        std::fill_n(angles, count, STLFacet::AngleOfNormal(Point3D(0, 0, 1)));
        return true;
    }

private:
    int m_around;
    int m_tube;
};
