#pragma once
// The 25 mm cube of the road tests (tests/data/box.stl, its corner at (1.75, 4.84, 0)): the settings both
// roads run it at, and how far the cross-section strays from the beads laid on it.
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Tivu/LineEnt.h"
#include "Tivu/VectorEnt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace camhosttest::cube
{
constexpr double Side = 25.0;
constexpr double Height = 25.0;
constexpr double CornerX = 1.75;
constexpr double CornerY = 4.84;
constexpr double LayerHeight = 2.5;
constexpr double Bead = 2.5;

// Beads of one width for boundary and fill, and passes no shorter than a bead (the large-format defaults are
// sized for their 21 mm bead).
inline void SetBead(QUORPlanarSliceEngineParams& params, double width)
{
    for (ToolpathParams* pass : {static_cast<ToolpathParams*>(&params.GetBoundaryParams()),
                                 static_cast<ToolpathParams*>(&params.GetFillParams())})
    {
        pass->Bead().width = width;
        pass->Bead().minWidth = width;
        pass->SetMinimumPassLength(width);
    }
    params.GetFillParams().SetDoToolpath(true);
}

// Beads side by side with no overlap, two boundary passes around a fill.
inline void CubeSettings(QUORPlanarSliceEngineParams& params)
{
    ASSERT_TRUE(params.SetLayerHeight(LayerHeight));
    SetBead(params, Bead);
    params.GetBoundaryParams().SetNumBeads(2);
    ASSERT_TRUE(params.GetBoundaryParams().SetOverlapPercent(0.0, true));
    ASSERT_TRUE(params.GetFillParams().SetOverlapPercent(0.0, true));
}

using Bead2D = std::pair<VectorEnt, VectorEnt>;

// The largest distance from a point of the square (inset by a quarter bead) to the nearest bead, in plan.
inline double WorstCoverage(std::vector<Bead2D> const& beads)
{
    std::vector<LineEnt> lines;
    lines.reserve(beads.size());
    for (auto const& [from, to] : beads)
        lines.emplace_back(VectorEnt(from.x, from.y, 0.0), VectorEnt(to.x, to.y, 0.0), 10, 1);
    double worst = 0.0;
    double const step = 0.5;
    for (double x = CornerX + Bead / 4; x <= CornerX + Side - Bead / 4; x += step)
        for (double y = CornerY + Bead / 4; y <= CornerY + Side - Bead / 4; y += step)
        {
            double nearest = 1e300;
            VectorEnt const p(x, y, 0.0);
            for (LineEnt const& line : lines)
                nearest = std::min(nearest, line.DistanceTo(p));
            worst = std::max(worst, nearest);
        }
    return worst;
}
} // namespace camhosttest::cube
