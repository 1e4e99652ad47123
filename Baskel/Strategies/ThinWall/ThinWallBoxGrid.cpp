/*
 * Sorts box numbers into grid cells and answers box queries from the cells a query covers. The
 * constructor copies the extents, fits the cells to the usable ones and fills one flat entry array
 * addressed by cell starts. Near takes candidates from those cells, tests each against its exact
 * box and sorts the hits. Queries write the stamps and the query counter although Near is const,
 * so two threads must not query one grid at once.
 */
#include "Baskel/Strategies/ThinWall/ThinWallBoxGrid.h"

#include <algorithm>
#include <cmath>

namespace
{
bool BoxGridFinite(double a, double b, double c, double d)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}
} // namespace

ThinWallBoxGrid::ThinWallBoxGrid(std::vector<std::shared_ptr<Profile>> const& profiles)
{
    m_boxes.reserve(profiles.size());
    std::vector<uint32_t> placed;
    ThinWallCellsFit fit;
    for (uint32_t i = 0; i < profiles.size(); ++i)
    {
        VectorEnt const low = profiles[i]->MinPt(), high = profiles[i]->MaxPt();
        Box const b{low.x, low.y, high.x, high.y};
        m_boxes.push_back(b);
        // An inverted box is set aside too: its cell loops could run over no cell at all, and it
        // would then never be found.
        if (!BoxGridFinite(b.x0, b.y0, b.x1, b.y1) || b.x0 > b.x1 || b.y0 > b.y1)
        {
            m_unplaced.push_back(i);
            continue;
        }
        fit.Add(b.x0, b.y0, b.x1, b.y1);
        placed.push_back(i);
    }
    m_stamp.assign(m_boxes.size(), 0);
    m_cells = fit.Cells();
    std::size_t const cells = m_cells.Count();
    // Counts go in one place up, so that the running sum turns them into starts: counts 2, 0, 3
    // are held as 0, 2, 0, 3 and become 0, 2, 2, 5.
    m_first.assign(cells + 1, 0);
    auto forCells = [&](Box const& b, auto const& visit)
    {
        for (int64_t j = m_cells.Row(b.y0); j <= m_cells.Row(b.y1); ++j)
            for (int64_t i = m_cells.Column(b.x0); i <= m_cells.Column(b.x1); ++i)
                visit(m_cells.Index(i, j));
    };
    for (uint32_t const p : placed)
        forCells(m_boxes[p], [&](std::size_t c) { ++m_first[c + 1]; });
    for (std::size_t c = 0; c < cells; ++c)
        m_first[c + 1] += m_first[c];
    m_entries.assign(m_first.back(), 0);
    // A separate write position for each cell, so that m_first keeps the starts.
    std::vector<uint32_t> fill(m_first.begin(), m_first.end() - 1);
    for (uint32_t const p : placed)
        forCells(m_boxes[p], [&](std::size_t c) { m_entries[fill[c]++] = p; });
}

void ThinWallCellsFit::Add(double bx0, double by0, double bx1, double by1)
{
    // The first box sets the bounds; the initial zeros would otherwise stretch them to the origin.
    x0 = count ? std::min(x0, bx0) : bx0;
    y0 = count ? std::min(y0, by0) : by0;
    x1 = count ? std::max(x1, bx1) : bx1;
    y1 = count ? std::max(y1, by1) : by1;
    sideSum += std::max(bx1 - bx0, by1 - by0);
    ++count;
}

ThinWallCells ThinWallCellsFit::Cells(double minSize) const
{
    double const w = x1 - x0, h = y1 - y0;
    double const n = static_cast<double>(std::max<std::size_t>(count, 1));
    // Four 1 x 1 boxes spread over 100 x 100 give max(1, 25, 6.25, 6.25) = 25, hence 5 x 5 cells.
    // The w and h terms limit the count when the extent is flat and the area term is 0.
    double const size = std::max({sideSum / n, w > 0.0 && h > 0.0 ? std::sqrt(w * h / (4.0 * n)) : 0.0,
                                  w / (4.0 * n), h / (4.0 * n), minSize});
    return ThinWallCells::Over(x0, y0, x1, y1, size);
}

ThinWallCells ThinWallCells::Over(double x0, double y0, double x1, double y1, double size)
{
    ThinWallCells cells;
    cells.x0 = x0;
    cells.y0 = y0;
    cells.size = size > 0.0 && std::isfinite(size) ? size : 1.0;
    cells.nx = std::max<int64_t>(1, static_cast<int64_t>(std::floor((x1 - x0) / cells.size)) + 1);
    cells.ny = std::max<int64_t>(1, static_cast<int64_t>(std::floor((y1 - y0) / cells.size)) + 1);
    return cells;
}

int64_t ThinWallCells::Column(double x) const
{
    // Clamped before the cast, which is undefined for a double outside the int64_t range. NaN
    // passes through the clamp, so callers must rule it out first.
    return static_cast<int64_t>(std::clamp(std::floor((x - x0) / size), 0.0, static_cast<double>(nx - 1)));
}

int64_t ThinWallCells::Row(double y) const
{
    return static_cast<int64_t>(std::clamp(std::floor((y - y0) / size), 0.0, static_cast<double>(ny - 1)));
}

bool ThinWallBoxGrid::IsNear(Box const& b, VectorEnt const& low, VectorEnt const& high, double clear) const
{
    // Phrased as "not clear" because comparisons with NaN are false, which makes a NaN bound count
    // as near.
    return !(b.x0 > high.x + clear || b.x1 < low.x - clear || b.y0 > high.y + clear || b.y1 < low.y - clear);
}

void ThinWallBoxGrid::Near(VectorEnt const& low, VectorEnt const& high, double clear,
                           std::vector<uint32_t>& out) const
{
    out.clear();
    double const qx0 = low.x - clear, qy0 = low.y - clear, qx1 = high.x + clear, qy1 = high.y + clear;
    if (!BoxGridFinite(qx0, qy0, qx1, qy1) || m_entries.empty())
    {
        for (uint32_t i = 0; i < m_boxes.size(); ++i)
        {
            if (IsNear(m_boxes[i], low, high, clear))
                out.push_back(i);
        }
        return;
    }
    // A stamp equal to the query number marks a box already met in another cell. When the counter
    // wraps to 0, old stamps could match again, so they are all reset.
    if (++m_query == 0)
    {
        std::fill(m_stamp.begin(), m_stamp.end(), 0);
        m_query = 1;
    }
    for (uint32_t const i : m_unplaced)
    {
        if (IsNear(m_boxes[i], low, high, clear))
            out.push_back(i);
    }
    for (int64_t j = m_cells.Row(qy0); j <= m_cells.Row(qy1); ++j)
        for (int64_t i = m_cells.Column(qx0); i <= m_cells.Column(qx1); ++i)
        {
            std::size_t const c = m_cells.Index(i, j);
            for (uint32_t k = m_first[c]; k < m_first[c + 1]; ++k)
            {
                uint32_t const p = m_entries[k];
                if (m_stamp[p] == m_query)
                    continue;
                m_stamp[p] = m_query;
                if (IsNear(m_boxes[p], low, high, clear))
                    out.push_back(p);
            }
        }
    std::sort(out.begin(), out.end());
}
