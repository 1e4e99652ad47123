#pragma once
// Small parts made in the test: upright prisms of any simple outline (slabs, a block with a rib) and a
// square pyramid, as facets and as ASCII STL files, for the walls of every width the roads must lay.
#include "Slicer/STLFacet.h"

#include <cmath>
#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace wallfixtures
{
using Outline = std::vector<std::pair<double, double>>;

inline STLFacet Facet(Point3D const& a, Point3D const& b, Point3D const& c)
{
    double const ux = b.getX() - a.getX(), uy = b.getY() - a.getY(), uz = b.getZ() - a.getZ();
    double const vx = c.getX() - a.getX(), vy = c.getY() - a.getY(), vz = c.getZ() - a.getZ();
    double const nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    double const length = std::sqrt(nx * nx + ny * ny + nz * nz);
    return STLFacet(Point3D(nx / length, ny / length, nz / length), a, b, c, 0);
}

// The outline (counter-clockwise, simple) from z = 0 up to the height; its caps cut into ears.
inline std::vector<STLFacet> Prism(Outline const& outline, double height)
{
    auto cross = [](auto const& o, auto const& a, auto const& b)
    { return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first); };
    std::vector<std::size_t> left;
    for (std::size_t i = 0; i < outline.size(); ++i)
        left.push_back(i);
    std::vector<STLFacet> facets;
    auto cap = [&](std::size_t i, std::size_t j, std::size_t k)
    {
        auto at = [&](std::size_t n, double z) { return Point3D(outline[n].first, outline[n].second, z); };
        facets.push_back(Facet(at(i, height), at(j, height), at(k, height)));
        facets.push_back(Facet(at(k, 0.0), at(j, 0.0), at(i, 0.0)));
    };
    while (left.size() > 3)
    {
        std::size_t const n = left.size();
        for (std::size_t e = 0; e < n; ++e)
        {
            std::size_t const i = left[(e + n - 1) % n], j = left[e], k = left[(e + 1) % n];
            if (cross(outline[i], outline[j], outline[k]) <= 0.0)
                continue;
            bool inside = false;
            for (std::size_t m : left)
                if (m != i && m != j && m != k && cross(outline[i], outline[j], outline[m]) >= 0.0 &&
                    cross(outline[j], outline[k], outline[m]) >= 0.0 &&
                    cross(outline[k], outline[i], outline[m]) >= 0.0)
                    inside = true;
            if (inside)
                continue;
            cap(i, j, k);
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(e));
            break;
        }
    }
    cap(left[0], left[1], left[2]);
    for (std::size_t i = 0; i < outline.size(); ++i)
    {
        auto const& a = outline[i];
        auto const& b = outline[(i + 1) % outline.size()];
        Point3D const a0(a.first, a.second, 0.0), b0(b.first, b.second, 0.0);
        Point3D const a1(a.first, a.second, height), b1(b.first, b.second, height);
        facets.push_back(Facet(a0, b0, b1));
        facets.push_back(Facet(a0, b1, a1));
    }
    return facets;
}

inline std::vector<STLFacet> Slab(double length, double width, double height)
{
    return Prism({{0.0, 0.0}, {length, 0.0}, {length, width}, {0.0, width}}, height);
}

// A square block with a rib standing out from the middle of its side at x = side.
inline std::vector<STLFacet> BlockWithRib(double side, double ribLength, double ribWidth, double height)
{
    double const y0 = 0.5 * (side - ribWidth), y1 = y0 + ribWidth;
    return Prism({{0.0, 0.0}, {side, 0.0}, {side, y0}, {side + ribLength, y0}, {side + ribLength, y1},
                  {side, y1}, {side, side}, {0.0, side}},
                 height);
}

// A square block with a rib of the first width standing out from the middle of its side at x = side and one
// of the second width from the middle of its side at x = 0.
inline std::vector<STLFacet> BlockWithTwoRibs(double side, double ribLength, double rightWidth,
                                              double leftWidth, double height)
{
    double const r0 = 0.5 * (side - rightWidth), r1 = r0 + rightWidth;
    double const l0 = 0.5 * (side - leftWidth), l1 = l0 + leftWidth;
    return Prism({{0.0, 0.0},
                  {side, 0.0},
                  {side, r0},
                  {side + ribLength, r0},
                  {side + ribLength, r1},
                  {side, r1},
                  {side, side},
                  {0.0, side},
                  {0.0, l1},
                  {-ribLength, l1},
                  {-ribLength, l0},
                  {0.0, l0}},
                 height);
}

// A square block with a rib standing out from the middle of its side at x = side: the first width over its
// first stretch, the second beyond it.
inline std::vector<STLFacet> BlockWithSteppedRib(double side, double stretch, double ribLength,
                                                 double firstWidth, double secondWidth, double height)
{
    double const a0 = 0.5 * (side - firstWidth), a1 = a0 + firstWidth;
    double const b0 = 0.5 * (side - secondWidth), b1 = b0 + secondWidth;
    double const step = side + stretch, end = side + ribLength;
    return Prism({{0.0, 0.0},
                  {side, 0.0},
                  {side, a0},
                  {step, a0},
                  {step, b0},
                  {end, b0},
                  {end, b1},
                  {step, b1},
                  {step, a1},
                  {side, a1},
                  {side, side},
                  {0.0, side}},
                 height);
}

// A square pyramid on its base, its tip over the base's middle.
inline std::vector<STLFacet> Pyramid(double side, double height)
{
    Point3D const q[4] = {Point3D(0, 0, 0), Point3D(side, 0, 0), Point3D(side, side, 0), Point3D(0, side, 0)};
    Point3D const tip(0.5 * side, 0.5 * side, height);
    std::vector<STLFacet> facets{Facet(q[0], q[2], q[1]), Facet(q[0], q[3], q[2])};
    for (int k = 0; k < 4; ++k)
        facets.push_back(Facet(q[k], q[(k + 1) % 4], tip));
    return facets;
}

inline std::string AsciiStlOf(std::vector<STLFacet> const& facets)
{
    std::ostringstream out;
    out.precision(12);
    out << "solid part\n";
    for (STLFacet const& f : facets)
    {
        Point3D const& n = f.getNormal();
        out << "facet normal " << n.getX() << ' ' << n.getY() << ' ' << n.getZ() << "\nouter loop\n";
        for (int i = 0; i < 3; ++i)
        {
            Point3D const v = f.getV(i);
            out << "vertex " << v.getX() << ' ' << v.getY() << ' ' << v.getZ() << '\n';
        }
        out << "endloop\nendfacet\n";
    }
    out << "endsolid part\n";
    return out.str();
}
} // namespace wallfixtures
