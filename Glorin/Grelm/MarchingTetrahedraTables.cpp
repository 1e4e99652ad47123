#include "Glorin/Grelm/MarchingTetrahedraTables.h"

#include <array>
#include <cstring>
#include <memory>

namespace
{
// Position of each corner in the order of its sample index (0, 1, 3, 2, 4, 5, 7, 6).
constexpr int sampleRank[8] = {0, 1, 3, 2, 4, 5, 7, 6};

// Every edge of the split, in the order in which a cell creates their vertices.
constexpr int edgeOrder[19][2] = {{0, 4}, {3, 7}, {4, 7}, {0, 3}, {0, 7}, {4, 5}, {1, 5},
                                  {0, 1}, {1, 4}, {2, 6}, {7, 6}, {3, 2}, {2, 7}, {1, 2},
                                  {0, 2}, {5, 6}, {4, 6}, {1, 6}, {0, 6}};

constexpr int tetrahedra[6][4] = {{0, 2, 3, 7}, {0, 6, 2, 7}, {0, 6, 7, 4},
                                  {0, 2, 6, 1}, {0, 1, 6, 4}, {5, 4, 6, 1}};

// Local edges of a tetrahedron a, b, c, d as pairs of local corners.
enum LocalEdge
{
    AB,
    AC,
    AD,
    BC,
    BD,
    CD,
};
constexpr int localEdgeCorners[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};

struct LocalCase
{
    int count;
    LocalEdge triangles[2][3];
};

// Triangles by the set of local corners below 0 (bit 0 a, 1 b, 2 c, 3 d), wound counter-clockwise seen from
// outside the material.
constexpr LocalCase localCases[16] = {
    {0, {}},                           // none
    {1, {{AD, AB, AC}}},               // a
    {1, {{BD, BC, AB}}},               // b
    {2, {{AD, BD, AC}, {BD, BC, AC}}}, // a b
    {1, {{AC, BC, CD}}},               // c
    {2, {{AB, CD, AD}, {CD, AB, BC}}}, // a c
    {2, {{BD, AC, AB}, {AC, BD, CD}}}, // b c
    {1, {{AD, BD, CD}}},               // a b c
    {1, {{AD, CD, BD}}},               // d
    {2, {{AB, AC, BD}, {AC, CD, BD}}}, // a d
    {2, {{AB, AD, CD}, {CD, BC, AB}}}, // b d
    {1, {{CD, BC, AC}}},               // a b d
    {2, {{AD, AC, BD}, {BD, AC, BC}}}, // c d
    {1, {{AB, BC, BD}}},               // a c d
    {1, {{AD, AC, AB}}},               // b c d
    {0, {}},                           // all
};

bool inFace(int a, int b, std::array<int, 4> const& face)
{
    auto has = [&](int c) { return c == face[0] || c == face[1] || c == face[2] || c == face[3]; };
    return has(a) && has(b);
}

void setEdge(std::int64_t (&edge)[2], int a, int b)
{
    if (sampleRank[a] > sampleRank[b])
        std::swap(a, b);
    edge[0] = a;
    edge[1] = b;
}
} // namespace

void MarchingTetrahedraTables::build(MarchingTetrahedraTables& t)
{
    std::memset(&t, 0, sizeof(t));
    constexpr std::array<int, 4> lowerX{0, 3, 4, 7};
    constexpr std::array<int, 4> lowerY{0, 1, 4, 5};
    constexpr std::array<int, 4> lowerZ{0, 1, 2, 3};
    for (int c = 0; c < 256; ++c)
    {
        auto below = [c](int corner) { return (c >> corner & 1) != 0; };

        int n = 0;
        for (auto const& tet : tetrahedra)
        {
            int local = 0;
            for (int k = 0; k < 4; ++k)
                local |= below(tet[k]) ? 1 << k : 0;
            LocalCase const& lc = localCases[local];
            for (int tri = 0; tri < lc.count; ++tri, ++n)
            {
                for (int v = 0; v < 3; ++v)
                {
                    int const* corners = localEdgeCorners[lc.triangles[tri][v]];
                    setEdge(t.triangles[c][n][v], tet[corners[0]], tet[corners[1]]);
                }
            }
        }
        t.triangleCounts[c] = n;

        for (int variant = 0; variant < variants; ++variant)
        {
            int m = 0;
            for (auto const& e : edgeOrder)
            {
                if (below(e[0]) == below(e[1]))
                    continue;
                if (((variant & 1) && inFace(e[0], e[1], lowerX)) ||
                    ((variant & 2) && inFace(e[0], e[1], lowerY)) ||
                    ((variant & 4) && inFace(e[0], e[1], lowerZ)))
                    continue;
                setEdge(t.edges[c][variant][m++], e[0], e[1]);
            }
            t.edgeCounts[c][variant] = m;
        }
    }
}

MarchingTetrahedraTables const& MarchingTetrahedraTables::instance()
{
    static std::unique_ptr<MarchingTetrahedraTables> const tables = []
    {
        auto t = std::make_unique<MarchingTetrahedraTables>();
        build(*t);
        return t;
    }();
    return *tables;
}
