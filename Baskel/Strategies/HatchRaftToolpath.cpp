/*
 * Covers the regions of a slice with a grid of square patches and turns their fill lines into bead
 * paths. MakeBeadPaths measures the regions, derives the number of cells and the grid's origin,
 * fills and places one patch per cell through MakePatch, brings all lines to the slice's height,
 * optionally clips them to the regions and converts what is left. A seed of another kind, a slice
 * without regions or a grid without cells adds nothing.
 */
#include "Baskel/Strategies/HatchRaftToolpath.h"

#include "Baskel/Engines/Slice2DSeedGeometry.h"
#include "Baskel/Strategies/TpLineEntity.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A grid dimension: the ceiling as an integer, none for a count that is not a usable number.
int CellCount(double cells)
{
    // A count of 2.1 gives 3 cells. NaN fails both comparisons, and the upper bound keeps the cast
    // to int within range.
    double const n = std::ceil(cells);
    return n >= 0.0 && n < 1e6 ? static_cast<int>(n) : 0;
}
} // namespace

// The settings are held by reference, not copied, so params must outlive this toolpath and any
// copy made of it.
HatchRaftToolpath::HatchRaftToolpath(HatchRaftToolpathParams const& params, bool swapAngles)
    : Toolpath(params, ToolpathType::hatchRaft), m_hatchParams(params), m_swapAngles(swapAngles)
{
}

HatchRaftToolpath::HatchRaftToolpath(HatchRaftToolpath const& other)
    : Toolpath(other), m_hatchParams(other.m_hatchParams), m_swapAngles(other.m_swapAngles)
{
}

HatchRaftToolpath::~HatchRaftToolpath() = default;

Patch HatchRaftToolpath::MakePatch(int row, int col, int flip, int rows, int cols) const
{
    double const start = m_hatchParams.StartingFillAngle();
    // With a starting angle of 0 and no flip, cell (0,0) gets 0 degrees, (0,1) and (1,0) get 90,
    // and (1,1) gets 0 again.
    double const angle = (row + col + flip) % 2 != 0 ? start + 90.0 : start;
    // The marks stand for the sides towards higher y, lower x, lower y and higher x. The first
    // cell of a 3 by 3 grid gets 1001, a lone cell 0000.
    std::wstring marks = L"1111";
    if (row == 0)
        marks[2] = L'0';
    if (row == rows - 1)
        marks[0] = L'0';
    if (col == 0)
        marks[1] = L'0';
    if (col == cols - 1)
        marks[3] = L'0';
    return Patch(angle, m_hatchParams.PatchSize(), m_hatchParams.BeadWidth(), m_hatchParams.MinOverlap(false),
                 marks);
}

void HatchRaftToolpath::MakeBeadPaths(SeedGeometry const& seed)
{
    if (m_toolpathGeometry->Size() > 0)
        return;
    auto const* slice = dynamic_cast<Slice2DSeedGeometry const*>(&seed);
    if (!slice || slice->GetSliceSurfaces().empty())
        return;
    std::vector<Surface> const& regions = slice->GetSliceSurfaces();
    double const p = m_hatchParams.PatchSize();
    // No grid can be counted in patches that are not positive.
    if (!(p > 0.0))
        return;

    // The limits start inverted so that the first profile with entities sets them all.
    double const big = std::numeric_limits<double>::max();
    VectorEnt lo(big, big, big), hi(-big, -big, -big);
    auto extend = [&](Profile const& profile)
    {
        if (profile.Size() == 0)
            return;
        VectorEnt const a = profile.MinPt(), b = profile.MaxPt();
        lo = VectorEnt(std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z));
        hi = VectorEnt(std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z));
    };
    for (Surface const& region : regions)
    {
        extend(region.m_outerProfile);
        for (Profile const& inner : region.m_innerProfiles)
            extend(inner);
    }

    int rows = 0, cols = 0;
    double x0 = 0.0, y0 = 0.0;
    if (!m_hatchParams.UserDefined())
    {
        // For regions 120 wide and patches of 50, 2.4 rounds up to 3 columns, or 4 with the extra
        // one.
        int const extra = m_hatchParams.MinimizePatches() ? 0 : 1;
        cols = CellCount((hi.x - lo.x) / p) + extra;
        rows = CellCount((hi.y - lo.y) / p) + extra;
        // Centres the grid: 3 columns of 50 over x from 0 to 120 start at -15 and end at 135.
        x0 = (hi.x + lo.x - cols * p) / 2.0;
        y0 = (hi.y + lo.y - rows * p) / 2.0;
    }
    else
    {
        cols = CellCount(m_hatchParams.MinWidth() / p);
        rows = CellCount(m_hatchParams.MinHeight() / p);
        x0 = m_hatchParams.StartingX();
        y0 = m_hatchParams.StartingY();
    }

    ProfileList collected;
    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < cols; ++c)
        {
            Patch patch = MakePatch(r, c, m_swapAngles ? 1 : 0, rows, cols);
            patch.fill();
            patch.moveTo(c * p + x0, r * p + y0, 0.0);
            collected.Append(patch.getProfileList());
        }
    }
    if (collected.Size() == 0)
        return;
    // The patches were placed at z 0, so the lines are moved to the lowest z of the regions.
    collected.SetZHeight(lo.z);

    if (m_hatchParams.DoTrim())
    {
        ProfileList clip;
        for (Surface const& region : regions)
        {
            clip.Add(region.m_outerProfile);
            for (Profile const& inner : region.m_innerProfiles)
                clip.Add(inner);
        }
        // Even-odd filling makes inner profiles act as holes whichever way round they are drawn.
        collected =
            collected.BooleanOp(ClipperLib::ctIntersection, clip, false, false, ClipperLib::pftEvenOdd);
    }
    for (auto const& line : collected)
    {
        if (line)
            m_toolpathGeometry->Add(ConvertToTpLineEntities(*line, 0));
    }
}
