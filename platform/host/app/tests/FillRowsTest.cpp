// The fill's rows by their crossings with the placement area against the same rows clipped by the clipping
// library, on the placement areas of real layers (the bunny, the hex nut with its bore and flats, the
// recycling symbol's arrows with their holes), at fill angles that keep edges horizontal and that turn them.
// Rows at ordinary heights and rows through the areas' vertices and along their horizontal edges give the
// same pieces, their ends within the library's rounding.
#include "Baskel/Strategies/Fill/FillLineMaker.h"
#include "Baskel/Strategies/Fill/FillRowCrossings.h"
#include "platform/host/app/MeshImport.h"
#include "platform/host/app/PlanarSliceJob.h"
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/win/WideText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace
{
using RowPieces = std::vector<std::pair<double, double>>;

constexpr double kGrid = 1.0 / 4294967296.0;
// Ends may differ by the rounding of a crossing on the grid.
constexpr double kEndTolerance = 4.0 * kGrid;

// Pieces in increasing x with those that touch joined: the library may split a row at a vertex on it.
RowPieces Joined(RowPieces pieces)
{
    std::sort(pieces.begin(), pieces.end());
    RowPieces joined;
    for (auto const& piece : pieces)
    {
        if (!joined.empty() && piece.first <= joined.back().second + kEndTolerance)
            joined.back().second = std::max(joined.back().second, piece.second);
        else
            joined.push_back(piece);
    }
    return joined;
}

RowPieces ClippedRow(ProfileList const& area, double y, double from, double to)
{
    ProfileList subject;
    Profile row;
    row.Add(LineEnt(VectorEnt(from, y, 0.0), VectorEnt(to, y, 0.0), 6, 1111));
    subject.Add(row);
    ProfileList const clipped =
        subject.BooleanOp(ClipperLib::ctIntersection, area, false, false, ClipperLib::pftEvenOdd);
    RowPieces pieces;
    for (auto const& profile : clipped)
    {
        for (auto const& ent : profile->Entities())
        {
            double const a = std::min(ent->StartPt().x, ent->EndPt().x);
            double const b = std::max(ent->StartPt().x, ent->EndPt().x);
            if (a < b)
                pieces.emplace_back(a, b);
        }
    }
    return Joined(pieces);
}

// The x stretches of the area's horizontal edges on the grid row of y.
RowPieces HorizontalEdgesAt(ProfileList const& area, double y)
{
    int64_t const row = ToIntPoint(VectorEnt(0.0, y, 0.0)).Y;
    RowPieces edges;
    for (ClipperLib::Path const& path : area.ToClipperPaths())
    {
        for (std::size_t i = 0; i < path.size(); ++i)
        {
            ClipperLib::IntPoint const& a = path[i];
            ClipperLib::IntPoint const& b = path[(i + 1) % path.size()];
            if (a.Y == row && b.Y == row && a.X != b.X)
                edges.emplace_back(std::min(a.X, b.X) * kGrid, std::max(a.X, b.X) * kGrid);
        }
    }
    return Joined(edges);
}

// The parts of `of` not covered by `by` (both joined), longer than the tolerance.
RowPieces Uncovered(RowPieces const& of, RowPieces const& by)
{
    RowPieces left;
    for (auto piece : of)
    {
        for (auto const& cover : by)
        {
            if (cover.second <= piece.first || cover.first >= piece.second)
                continue;
            if (cover.first - piece.first > kEndTolerance)
                left.emplace_back(piece.first, cover.first);
            piece.first = std::max(piece.first, cover.second);
        }
        if (piece.second - piece.first > kEndTolerance)
            left.push_back(piece);
    }
    return left;
}

std::string Text(RowPieces const& pieces)
{
    std::string text;
    for (auto const& [a, b] : pieces)
    {
        // Appended piece by piece: GCC 12 at -O3 misreads "[" + std::string&& as an overlapping copy.
        text += '[';
        text += std::to_string(a);
        text += ", ";
        text += std::to_string(b);
        text += "] ";
    }
    return text;
}

struct Tally
{
    std::size_t rows = 0, vertexRows = 0, alongEdges = 0;
};

// Every layer's placement area (bead 0.45, turned by `angle` degrees) at ordinary rows and at rows through
// its vertices.
void CompareLayers(std::wstring const& model, double layer, double angle, Tally& tally)
{
    std::vector<STLFacet> facets;
    std::wstring error;
    ASSERT_TRUE(ImportStlMesh(model, facets, error)) << winstub::WideToUtf8(error);
    QUORPlanarSliceEngineParams params(true);
    params.SetLayerHeight(layer);
    std::vector<Slice> const slices = SlicePart(facets, params);
    ASSERT_FALSE(slices.empty());
    double const w = 0.45;
    for (Slice const& slice : slices)
    {
        ProfileList boundary(*slice.m_profiles.AllocateCopy());
        boundary.RotateXY(angle * std::acos(-1.0) / 180.0, VectorEnt(0.0, 0.0, 0.0));
        ConstantOverlapFillLineMaker const maker(false, boundary, ProfileList(), 0.0, 0.5 * w, 0.4 * w, w, w,
                                                 0.02, false);
        ProfileList const& area = maker.GetFillLinePlacementArea();
        if (area.Size() == 0)
            continue;
        double const from = area.XMin() - w, to = area.XMax() + w;
        std::set<double> heights;
        for (double y = area.YMin() - 0.1; y < area.YMax() + 0.1; y += 0.37 * w)
            heights.insert(y);
        std::set<double> vertexHeights;
        for (ClipperLib::Path const& path : area.ToClipperPaths())
        {
            for (std::size_t i = 0; i < path.size(); i += 1 + path.size() / 40)
                vertexHeights.insert(static_cast<double>(path[i].Y) * kGrid);
        }
        FillRowCrossings rows(area);
        RowPieces pieces;
        std::string const where = winstub::WideToUtf8(model) + " at z " + std::to_string(slice.m_z) +
                                  ", angle " + std::to_string(angle);
        for (double y : heights)
        {
            rows.Pieces(y, from, to, pieces);
            RowPieces const clipped = ClippedRow(area, y, from, to);
            RowPieces const crossed = Joined(pieces);
            ++tally.rows;
            ASSERT_EQ(clipped.size(), crossed.size())
                << where << ", row " << y << ": " << Text(clipped) << "| " << Text(crossed);
            for (std::size_t i = 0; i < clipped.size(); ++i)
            {
                EXPECT_NEAR(clipped[i].first, crossed[i].first, kEndTolerance) << where << ", row " << y;
                EXPECT_NEAR(clipped[i].second, crossed[i].second, kEndTolerance) << where << ", row " << y;
            }
        }
        for (double y : vertexHeights)
        {
            rows.Pieces(y, from, to, pieces);
            RowPieces const clipped = ClippedRow(area, y, from, to);
            RowPieces const crossed = Joined(pieces);
            RowPieces const edges = HorizontalEdgesAt(area, y);
            ++tally.vertexRows;
            tally.alongEdges += edges.empty() ? 0 : 1;
            std::string const what = where + ", row through a vertex at " + std::to_string(y) + ": clipped " +
                                     Text(clipped) + "| crossed " + Text(crossed) + "| edges " + Text(edges);
            EXPECT_TRUE(Uncovered(crossed, clipped).empty()) << what;
            EXPECT_TRUE(Uncovered(clipped, crossed).empty()) << what;
        }
    }
}

std::wstring Model(char const* name)
{
    return (camhosttest::DataFolder() / name).wstring();
}
} // namespace

TEST(FillRows, CrossingsGiveTheClippedRowsOnRealLayers)
{
    struct Case
    {
        std::wstring model;
        double layer;
        double angle;
    };
    Case const cases[] = {
        {std::filesystem::path(CAMHOST_MODELS "/bunny.stl").wstring(), 2.0, 0.0},
        {std::filesystem::path(CAMHOST_MODELS "/bunny.stl").wstring(), 2.0, 37.0},
        {Model("M3_hex_nut.stl"), 0.5, 0.0},
        {Model("M3_hex_nut.stl"), 0.5, 90.0},
        {Model("PLA_recycling_symbol.stl"), 0.5, 0.0},
        {Model("PLA_recycling_symbol.stl"), 0.5, 45.0},
        {Model("box.stl"), 5.0, 0.0},
    };
    Tally tally;
    for (Case const& c : cases)
        CompareLayers(c.model, c.layer, c.angle, tally);
    EXPECT_GT(tally.rows, 1000u);
    EXPECT_GT(tally.vertexRows, 1000u);
    // The flats of the nut and the box give rows along edges.
    EXPECT_GE(tally.alongEdges, 10u);
    std::printf("%zu ordinary rows, %zu rows through vertices, %zu of them along horizontal edges\n",
                tally.rows, tally.vertexRows, tally.alongEdges);
}
