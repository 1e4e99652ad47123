// Writes the bead mesh the simulator draws for every bead: a closed binary STL of one bead's shape, a
// flattened disc with a rounded rim. The view scales it by the bead's width across and its height
// downwards from the tool tip, so the shape spans -0.5 to 0.5 across and -1 to 0 in z.
//   MakeBeadMesh <output.stl>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace
{
using Point = std::array<float, 3>;

// Every bead of a job draws this shape, up to 2.5 million of them a frame: the view at the end of a dense job
// took 140 s a frame on the software renderer with 32 sectors and 8 rim steps (576 facets), 27 s with these
// 96, which look the same at the view's closest.
constexpr int kBeadSectors = 12; // around the bead's axis
constexpr int kBeadRimSteps = 3; // down the rounded rim

// The profile, top to bottom, as (radius, z): the flat top's edge, the rim, the flat bottom's edge.
std::vector<std::array<double, 2>> BeadProfile()
{
    std::vector<std::array<double, 2>> profile;
    for (int i = 0; i <= kBeadRimSteps; ++i)
    {
        double const t = M_PI * i / kBeadRimSteps;
        profile.push_back({0.25 + 0.25 * std::sin(t), -0.5 + 0.5 * std::cos(t)});
    }
    return profile;
}

void PutFloat(std::vector<char>& out, float value)
{
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

// One facet, its corners counter-clockwise seen from outside, with their normal.
void PutFacet(std::vector<char>& out, Point const& a, Point const& b, Point const& c)
{
    Point const u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    Point const v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    Point n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    float const length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& x : n)
        x /= length;
    for (Point const& p : {n, a, b, c})
        for (float x : p)
            PutFloat(out, x);
    out.push_back(0);
    out.push_back(0);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: MakeBeadMesh <output.stl>\n");
        return 2;
    }
    std::vector<std::array<double, 2>> const profile = BeadProfile();
    auto at = [&](std::size_t row, int sector)
    {
        double const a = 2 * M_PI * (sector % kBeadSectors) / kBeadSectors;
        return Point{float(profile[row][0] * std::cos(a)), float(profile[row][0] * std::sin(a)),
                     float(profile[row][1])};
    };
    Point const top{0, 0, 0};
    Point const bottom{0, 0, -1};
    std::vector<char> facets;
    std::uint32_t count = 0;
    for (int s = 0; s < kBeadSectors; ++s)
    {
        PutFacet(facets, top, at(0, s), at(0, s + 1));
        ++count;
        for (std::size_t row = 0; row + 1 < profile.size(); ++row)
        {
            PutFacet(facets, at(row, s), at(row + 1, s), at(row + 1, s + 1));
            PutFacet(facets, at(row, s), at(row + 1, s + 1), at(row, s + 1));
            count += 2;
        }
        PutFacet(facets, bottom, at(profile.size() - 1, s + 1), at(profile.size() - 1, s));
        ++count;
    }
    char header[80] = {};
    std::snprintf(header, sizeof(header), "Orvex bead mesh: a flattened disc, width 1, height 1, top at z 0");
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(header, sizeof(header));
    char countBytes[4];
    std::memcpy(countBytes, &count, 4);
    out.write(countBytes, 4);
    out.write(facets.data(), std::streamsize(facets.size()));
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "MakeBeadMesh: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
