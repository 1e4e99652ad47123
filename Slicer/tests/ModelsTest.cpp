/*
 * Slices STL models from the test data folder in layers of 0.2 and compares the contours with what
 * the solids' geometry demands. One test counts the closed contours of a slice, the other holds
 * their areas against closed formulas. Each model gets its own Slicer, whose slices and facets are
 * read only after sliceModel has succeeded.
 */
#include "MeshUtil.h"
#include "Slicer/Slicer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using meshutil::Identity;

namespace
{
std::wstring Model(std::string const& name)
{
    return winstub::FromPath(std::filesystem::path(ORVEX_TEST_DATA) / name);
}

// Shoelace formula: half the absolute sum of cross products, so either winding gives the same
// area. Only neighbouring points are summed, so the path must repeat its first point at the end.
// The unit square (0,0), (1,0), (1,1), (0,1), (0,0) adds 0 + 1 + 1 + 0 = 2, giving 1.
double PathArea(TivuPath const& p)
{
    double a = 0.0;
    for (std::size_t i = 1; i < p.size(); ++i)
        a += p[i - 1].getX() * p[i].getY() - p[i].getX() * p[i - 1].getY();
    return std::fabs(a) / 2.0;
}

struct ModelCase
{
    char const* file;
    // Paths expected in every slice strictly inside [zLow, zHigh].
    std::size_t paths;
    double zLow, zHigh;
};
} // namespace

TEST(ModelsTest, EveryIslandGivesOneClosedContour)
{
    ModelCase const cases[] = {
        {"sphere.stl", 1, 0.0, 31.0},
        {"cylinder.stl", 1, 0.0, 25.0},
        {"torus.stl", 2, 0.5, 5.1},
        {"M3_hex_nut.stl", 1, 0.0, 1.8},
    };
    MessageCapture quiet;
    for (ModelCase const& c : cases)
    {
        Slicer s(0.01, 0.4, false, nullptr, true, false);
        ASSERT_TRUE(
            s.sliceModel(Model(c.file), 0.2, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, nullptr))
            << c.file;
        ASSERT_FALSE(s.getGoodSlices().empty()) << c.file;
        for (auto const& [slice, z] : s.getGoodSlices())
        {
            EXPECT_TRUE(slice->allPathsAreCycles()) << c.file << " z=" << z;
            // Slices at or beyond the limits are checked for closure only.
            if (z > c.zLow && z < c.zHigh)
            {
                EXPECT_EQ(slice->getPaths().size(), c.paths) << c.file << " z=" << z;
            }
        }
    }
}

TEST(ModelsTest, SectionAreasMatchTheClosedForms)
{
    MessageCapture quiet;
    {
        // Sphere of radius 15.5 about (20, 20, 15.5). The facets lie between it and the sphere through their
        // centroids, the deepest points of the mesh: every section lies between the two sections.
        Slicer s(0.01, 0.4, false, nullptr, true, false);
        ASSERT_TRUE(s.sliceModel(Model("sphere.stl"), 0.2, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth,
                                 nullptr));
        double const r = 15.5;
        double inner = r;
        for (STLFacet const& f : s.getFacets())
        {
            double cx = (f.getV1().getX() + f.getV2().getX() + f.getV3().getX()) / 3 - 20;
            double cy = (f.getV1().getY() + f.getV2().getY() + f.getV3().getY()) / 3 - 20;
            double cz = (f.getV1().getZ() + f.getV2().getZ() + f.getV3().getZ()) / 3 - 15.5;
            inner = std::min(inner, std::sqrt(cx * cx + cy * cy + cz * cz));
        }
        ASSERT_GT(inner, 0.95 * r);
        int checked = 0;
        for (auto const& [slice, z] : s.getGoodSlices())
        {
            double const dz2 = (z - 15.5) * (z - 15.5);
            // Near the poles the lower bound shrinks to nothing: with inner = 15.4, a slice 15.4
            // from the centre leaves 0 and is skipped.
            if (inner * inner - dz2 < 1.0)
                continue;
            ASSERT_EQ(slice->getPaths().size(), 1u) << z;
            double const area = PathArea(slice->getPaths()[0]);
            EXPECT_LE(area, M_PI * (r * r - dz2) + 1e-9) << z;
            EXPECT_GE(area, M_PI * (inner * inner - dz2) - 1e-9) << z;
            ++checked;
        }
        // Layers of 0.2 over a height of 31 make about 155 slices; this fails if the skip above
        // drops too many.
        EXPECT_GT(checked, 100);
    }
    {
        // Cylinder of radius 14.1: every section the same polygon.
        Slicer s(0.01, 0.4, false, nullptr, true, false);
        ASSERT_TRUE(s.sliceModel(Model("cylinder.stl"), 0.2, Identity(), VectorEnt(), true, 0, 0,
                                 MergeFromBoth, nullptr));
        // A height of 25 in layers of 0.2.
        EXPECT_EQ(s.getGoodSlices().size(), 125u);
        double const exact = M_PI * 14.1 * 14.1;
        for (auto const& [slice, z] : s.getGoodSlices())
        {
            ASSERT_EQ(slice->getPaths().size(), 1u) << z;
            // A regular polygon inscribed in the circle comes within 1% of its area from 26 sides
            // on.
            EXPECT_NEAR(PathArea(slice->getPaths()[0]), exact, 0.01 * exact) << z;
        }
    }
}
