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
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0, sideSum = 0.0;
    for (uint32_t i = 0; i < profiles.size(); ++i)
    {
        VectorEnt const low = profiles[i]->MinPt(), high = profiles[i]->MaxPt();
        Box const b{low.x, low.y, high.x, high.y};
        m_boxes.push_back(b);
        if (!BoxGridFinite(b.x0, b.y0, b.x1, b.y1) || b.x0 > b.x1 || b.y0 > b.y1)
        {
            m_unplaced.push_back(i);
            continue;
        }
        x0 = placed.empty() ? b.x0 : std::min(x0, b.x0);
        y0 = placed.empty() ? b.y0 : std::min(y0, b.y0);
        x1 = placed.empty() ? b.x1 : std::max(x1, b.x1);
        y1 = placed.empty() ? b.y1 : std::max(y1, b.y1);
        sideSum += std::max(b.x1 - b.x0, b.y1 - b.y0);
        placed.push_back(i);
    }
    m_stamp.assign(m_boxes.size(), 0);
    double const w = x1 - x0, h = y1 - y0;
    double const n = static_cast<double>(std::max<std::size_t>(placed.size(), 1));
    // Cells about as wide as a typical box, but not many more cells than boxes.
    double size = std::max({sideSum / n, w > 0.0 && h > 0.0 ? std::sqrt(w * h / (4.0 * n)) : 0.0,
                            w / (4.0 * n), h / (4.0 * n)});
    if (!(size > 0.0) || !std::isfinite(size))
        size = 1.0;
    m_x0 = x0;
    m_y0 = y0;
    m_size = size;
    m_nx = std::max<int64_t>(1, static_cast<int64_t>(std::floor(w / size)) + 1);
    m_ny = std::max<int64_t>(1, static_cast<int64_t>(std::floor(h / size)) + 1);
    std::size_t const cells = static_cast<std::size_t>(m_nx * m_ny);
    m_first.assign(cells + 1, 0);
    auto forCells = [&](Box const& b, auto const& visit)
    {
        for (int64_t j = Row(b.y0); j <= Row(b.y1); ++j)
            for (int64_t i = Column(b.x0); i <= Column(b.x1); ++i)
                visit(static_cast<std::size_t>(j * m_nx + i));
    };
    for (uint32_t const p : placed)
        forCells(m_boxes[p], [&](std::size_t c) { ++m_first[c + 1]; });
    for (std::size_t c = 0; c < cells; ++c)
        m_first[c + 1] += m_first[c];
    m_entries.assign(m_first.back(), 0);
    std::vector<uint32_t> fill(m_first.begin(), m_first.end() - 1);
    for (uint32_t const p : placed)
        forCells(m_boxes[p], [&](std::size_t c) { m_entries[fill[c]++] = p; });
}

int64_t ThinWallBoxGrid::Column(double x) const
{
    // Monotone in x, so a box that meets an interval shares a column with it.
    double const f = std::clamp(std::floor((x - m_x0) / m_size), 0.0, static_cast<double>(m_nx - 1));
    return static_cast<int64_t>(f);
}

int64_t ThinWallBoxGrid::Row(double y) const
{
    double const f = std::clamp(std::floor((y - m_y0) / m_size), 0.0, static_cast<double>(m_ny - 1));
    return static_cast<int64_t>(f);
}

bool ThinWallBoxGrid::IsNear(Box const& b, VectorEnt const& low, VectorEnt const& high, double clear) const
{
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
    for (int64_t j = Row(qy0); j <= Row(qy1); ++j)
        for (int64_t i = Column(qx0); i <= Column(qx1); ++i)
        {
            std::size_t const c = static_cast<std::size_t>(j * m_nx + i);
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
