#pragma once
// Small meshes built in the tests, and a scratch folder for the files they write.
#include "Slicer/Point2D.h"
#include "Slicer/STLFacet.h"
#include "platform/win/FileSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace meshutil
{
// Whether a message holds a part, as the error tests ask.
inline bool Contains(std::string const& text, std::string const& part)
{
    return text.find(part) != std::string::npos;
}

inline STLFacet Facet(Point3D const& a, Point3D const& b, Point3D const& c)
{
    double ux = b.getX() - a.getX(), uy = b.getY() - a.getY(), uz = b.getZ() - a.getZ();
    double vx = c.getX() - a.getX(), vy = c.getY() - a.getY(), vz = c.getZ() - a.getZ();
    Point3D n(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx);
    return STLFacet(n, a, b, c, 0);
}

// Two triangles of the quad a b c d, counter-clockwise seen from outside.
inline void Quad(std::vector<STLFacet>& out, Point3D const& a, Point3D const& b, Point3D const& c,
                 Point3D const& d)
{
    out.push_back(Facet(a, b, c));
    out.push_back(Facet(a, c, d));
}

// The closed axis-aligned box between two corners: 12 facets.
inline std::vector<STLFacet> Box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    std::vector<STLFacet> f;
    Point3D p000(x0, y0, z0), p100(x1, y0, z0), p110(x1, y1, z0), p010(x0, y1, z0);
    Point3D p001(x0, y0, z1), p101(x1, y0, z1), p111(x1, y1, z1), p011(x0, y1, z1);
    Quad(f, p000, p010, p110, p100); // bottom
    Quad(f, p001, p101, p111, p011); // top
    Quad(f, p000, p100, p101, p001); // front
    Quad(f, p100, p110, p111, p101); // right
    Quad(f, p110, p010, p011, p111); // back
    Quad(f, p010, p000, p001, p011); // left
    return f;
}

// A closed 10 x 10 block 10 tall whose half x > 5 is cut down to a ledge with its face at z = face, or, for
// an underside, cut away below an overhang whose underside lies at z = face: a whole mesh with one flat face
// inside its height.
inline std::vector<STLFacet> Ledge(double face, bool underside)
{
    // The block's profile in the x-z plane, counter-clockwise there, and its triangles.
    std::vector<Point2D> const profile =
        underside ? std::vector<Point2D>{{0, 0}, {5, 0}, {5, face}, {10, face}, {10, 10}, {5, 10}, {0, 10}}
                  : std::vector<Point2D>{{0, 0}, {5, 0}, {10, 0}, {10, face}, {5, face}, {5, 10}, {0, 10}};
    std::vector<std::array<std::size_t, 3>> const caps =
        underside
            ? std::vector<std::array<std::size_t, 3>>{{0, 1, 2}, {0, 2, 5}, {0, 5, 6}, {2, 3, 4}, {2, 4, 5}}
            : std::vector<std::array<std::size_t, 3>>{{1, 2, 3}, {1, 3, 4}, {0, 1, 4}, {0, 4, 5}, {0, 5, 6}};
    auto at = [&](std::size_t i, double y) { return Point3D(profile[i].getX(), y, profile[i].getY()); };
    std::vector<STLFacet> f;
    for (std::size_t i = 0; i < profile.size(); ++i)
    {
        std::size_t const j = (i + 1) % profile.size();
        Quad(f, at(i, 0), at(i, 10), at(j, 10), at(j, 0));
    }
    for (auto const& [a, b, c] : caps)
    {
        f.push_back(Facet(at(a, 0), at(b, 0), at(c, 0)));
        f.push_back(Facet(at(a, 10), at(c, 10), at(b, 10)));
    }
    return f;
}

// A closed tube about the Z axis: n sides, inner and outer radius, from z0 to z1.
inline std::vector<STLFacet> Tube(double rIn, double rOut, double z0, double z1, int n)
{
    std::vector<STLFacet> f;
    for (int i = 0; i < n; ++i)
    {
        double a0 = 2.0 * M_PI * i / n, a1 = 2.0 * M_PI * (i + 1) / n;
        auto at = [](double r, double a, double z) { return Point3D(r * std::cos(a), r * std::sin(a), z); };
        Quad(f, at(rOut, a0, z0), at(rOut, a1, z0), at(rOut, a1, z1), at(rOut, a0, z1));
        Quad(f, at(rIn, a1, z0), at(rIn, a0, z0), at(rIn, a0, z1), at(rIn, a1, z1));
        Quad(f, at(rIn, a0, z1), at(rOut, a0, z1), at(rOut, a1, z1), at(rIn, a1, z1));
        Quad(f, at(rIn, a1, z0), at(rOut, a1, z0), at(rOut, a0, z0), at(rIn, a0, z0));
    }
    return f;
}

// A closed sphere about the origin of rings by segments quads (2 x rings x segments facets).
inline std::vector<STLFacet> Sphere(double radius, int rings, int segments)
{
    std::vector<STLFacet> f;
    f.reserve(2 * static_cast<std::size_t>(rings) * static_cast<std::size_t>(segments));
    auto at = [&](int ring, int segment)
    {
        double const polar = M_PI * ring / rings, azimuth = 2.0 * M_PI * segment / segments;
        return Point3D(radius * std::sin(polar) * std::cos(azimuth),
                       radius * std::sin(polar) * std::sin(azimuth), radius * std::cos(polar));
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
            Quad(f, at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1));
    return f;
}

// Vertical walls through the XY points, from z 0 to 1.
inline std::vector<STLFacet> Walls(std::vector<Point2D> const& points)
{
    std::vector<STLFacet> f;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        Quad(f, Point3D(points[i], 0), Point3D(points[i + 1], 0), Point3D(points[i + 1], 1),
             Point3D(points[i], 1));
    return f;
}

// A 5 x 5 square ring of walls a quarter long, from (0, 0) round to (0, gap): its two ends dangle, and its
// slices fail as solids.
inline std::vector<STLFacet> OpenRing(double gap)
{
    std::vector<Point2D> points;
    for (double x = 0; x < 5; x += 0.25)
        points.emplace_back(x, 0);
    for (double y = 0; y < 5; y += 0.25)
        points.emplace_back(5, y);
    for (double x = 5; x > 0; x -= 0.25)
        points.emplace_back(x, 5);
    for (double y = 5; y > gap + 0.01; y -= 0.25)
        points.emplace_back(0, y);
    points.emplace_back(0, gap);
    return Walls(points);
}

// The bytes of a binary STL file: header, count and records as given.
inline std::string StlBytes(std::vector<STLFacet> const& facets, uint32_t count, std::string header = {})
{
    header.resize(80, '\0');
    std::string bytes = header;
    bytes.append(reinterpret_cast<char const*>(&count), 4);
    for (STLFacet const& f : facets)
    {
        for (Point3D const& p : {f.getNormal(), f.getV1(), f.getV2(), f.getV3()})
        {
            for (double v : {p.getX(), p.getY(), p.getZ()})
            {
                float x = static_cast<float>(v);
                bytes.append(reinterpret_cast<char const*>(&x), 4);
            }
        }
        uint16_t a = f.getAttribute();
        bytes.append(reinterpret_cast<char const*>(&a), 2);
    }
    return bytes;
}
} // namespace meshutil

class SlicerFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "slicer-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::wstring Path(std::string const& name) const { return winstub::FromPath(m_dir / name); }
    static void Put(std::wstring const& path, std::string const& bytes)
    {
        std::ofstream(winstub::ToPath(path), std::ios::binary) << bytes;
    }
    static std::string Get(std::wstring const& path)
    {
        std::ifstream in(winstub::ToPath(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path m_dir;
};

// Collects what the slicers write to their message stream while it lives.
class MessageCapture
{
public:
    MessageCapture() : m_old(std::cout.rdbuf(m_buffer.rdbuf())) {}
    ~MessageCapture() { std::cout.rdbuf(m_old); }
    MessageCapture(MessageCapture const&) = delete;
    MessageCapture& operator=(MessageCapture const&) = delete;
    std::string Text() const { return m_buffer.str(); }

private:
    std::ostringstream m_buffer;
    std::streambuf* m_old;
};

namespace meshutil
{
// The box 0..size in x, y and z whose front wall (y = 0) has a hole between the heights z0 and z1.
inline std::vector<STLFacet> BoxWithHole(double size, double z0, double z1)
{
    std::vector<STLFacet> f = Box(0, 0, 0, size, size, size);
    // Drop the front wall (facets 4 and 5) and rebuild it around the hole.
    f.erase(f.begin() + 4, f.begin() + 6);
    Quad(f, Point3D(0, 0, 0), Point3D(size, 0, 0), Point3D(size, 0, z0), Point3D(0, 0, z0));
    Quad(f, Point3D(0, 0, z1), Point3D(size, 0, z1), Point3D(size, 0, size), Point3D(0, 0, size));
    return f;
}

inline VectorEnt::Matrix3 Identity()
{
    return VectorEnt::Matrix3::Identity();
}

// A plane turned by `angle` radians from axis `from` towards axis `to` (0 x, 1 y, 2 z): a tilted part's
// plane.
inline VectorEnt::Matrix3 Turned(int from, int to, double angle)
{
    VectorEnt::Matrix3 m = Identity();
    double const c = std::cos(angle), s = std::sin(angle);
    m(from, from) = c;
    m(from, to) = -s;
    m(to, from) = s;
    m(to, to) = c;
    return m;
}
} // namespace meshutil
