// Nearest-start ordering of bead paths. Each step takes, of the paths not yet taken, the one whose start is
// nearest the end of the path taken last, the first of equals in list order, as a pass over the remaining
// paths would; the starts are kept in a grid of XY cells so that a step looks at the cells around the end
// only, rings of cells outwards until no unseen start can be as near as the best seen.
#include "Baskel/Strategies/ThinWall/ThinWallBoxGrid.h"
#include "Baskel/Strategies/ThinWall/ThinWallGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
bool PathOrderFinite(VectorEnt const& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The starts not yet taken, by cell: the cells hold list positions, ascending, and skip the taken ones. The
// grid is made again over the remaining starts whenever they thin out to an eighth of the cells, so that a
// step costs about the starts near the end, and never much more than the remaining starts.
class PathOrderStartGrid
{
public:
    PathOrderStartGrid(std::vector<VectorEnt> const& starts, std::vector<char> const& taken)
        : m_starts(starts), m_taken(taken)
    {
        std::vector<uint32_t> all;
        all.reserve(starts.size());
        for (uint32_t i = 0; i < starts.size(); ++i)
        {
            if (!taken[i] && PathOrderFinite(starts[i]))
                all.push_back(i);
        }
        Build(all);
    }

    // Of the starts in the grid not taken, the one nearest to p (finite) by (distance, position); NoStart
    // when there is none.
    uint32_t Nearest(VectorEnt const& p, double& bestDistance) const
    {
        uint32_t best = NoStart;
        bestDistance = std::numeric_limits<double>::infinity();
        if (m_live == 0)
            return best;
        auto visit = [&](int64_t i, int64_t j)
        {
            std::size_t const c = m_cells.Index(i, j);
            for (uint32_t k = m_first[c]; k < m_first[c + 1]; ++k)
            {
                uint32_t const s = m_entries[k].position;
                if (m_taken[s])
                    continue;
                double const d = (m_entries[k].point - p).Length();
                if (best == NoStart || d < bestDistance || (d == bestDistance && s < best))
                {
                    best = s;
                    bestDistance = d;
                }
            }
        };
        double const fx = (p.x - m_cells.x0) / m_cells.size, fy = (p.y - m_cells.y0) / m_cells.size;
        if (!(std::fabs(fx) < 1e12 && std::fabs(fy) < 1e12))
        {
            for (int64_t j = 0; j < m_cells.ny; ++j)
                for (int64_t i = 0; i < m_cells.nx; ++i)
                    visit(i, j);
            return best;
        }
        int64_t const cx = static_cast<int64_t>(std::floor(fx)), cy = static_cast<int64_t>(std::floor(fy));
        // Rings nearer than the grid hold none of its cells.
        int64_t const ring0 =
            std::max<int64_t>({int64_t{0}, -cx, cx - (m_cells.nx - 1), -cy, cy - (m_cells.ny - 1)});
        int64_t const lastRing = std::max<int64_t>({cx, m_cells.nx - 1 - cx, cy, m_cells.ny - 1 - cy});
        // Rounding in the cell of a start and in the distances is far below this.
        double const slack = 1e-9 * (m_cells.size + std::fabs(p.x) + std::fabs(p.y) + std::fabs(m_cells.x0) +
                                     std::fabs(m_cells.y0));
        for (int64_t r = ring0; r <= lastRing; ++r)
        {
            int64_t const i0 = std::max<int64_t>(cx - r, 0), i1 = std::min<int64_t>(cx + r, m_cells.nx - 1);
            for (int64_t const j : {cy - r, cy + r})
            {
                if (j >= 0 && j < m_cells.ny)
                    for (int64_t i = i0; i <= i1; ++i)
                        visit(i, j);
                if (r == 0)
                    break;
            }
            int64_t const j0 = std::max<int64_t>(cy - r + 1, 0),
                          j1 = std::min<int64_t>(cy + r - 1, m_cells.ny - 1);
            for (int64_t const i : {cx - r, cx + r})
            {
                if (r > 0 && i >= 0 && i < m_cells.nx)
                    for (int64_t j = j0; j <= j1; ++j)
                        visit(i, j);
            }
            // Every start outside the rings so far lies at least this far from p in XY.
            double const gap = std::min({p.x - (m_cells.x0 + static_cast<double>(cx - r) * m_cells.size),
                                         m_cells.x0 + static_cast<double>(cx + r + 1) * m_cells.size - p.x,
                                         p.y - (m_cells.y0 + static_cast<double>(cy - r) * m_cells.size),
                                         m_cells.y0 + static_cast<double>(cy + r + 1) * m_cells.size - p.y});
            if (best != NoStart && bestDistance + slack < gap)
                break;
        }
        return best;
    }

    // One start of the grid has just been marked taken.
    void Taken()
    {
        --m_live;
        if (m_live > 0 && m_live * 8 + 16 < m_first.size())
        {
            std::vector<uint32_t> rest;
            rest.reserve(m_live);
            for (Entry const& e : m_entries)
            {
                if (!m_taken[e.position])
                    rest.push_back(e.position);
            }
            std::sort(rest.begin(), rest.end());
            Build(rest);
        }
    }

    static constexpr uint32_t NoStart = std::numeric_limits<uint32_t>::max();

private:
    void Build(std::vector<uint32_t> const& positions)
    {
        m_live = positions.size();
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        for (std::size_t k = 0; k < positions.size(); ++k)
        {
            VectorEnt const& q = m_starts[positions[k]];
            x0 = k ? std::min(x0, q.x) : q.x;
            y0 = k ? std::min(y0, q.y) : q.y;
            x1 = k ? std::max(x1, q.x) : q.x;
            y1 = k ? std::max(y1, q.y) : q.y;
        }
        double const w = x1 - x0, h = y1 - y0;
        double const n = static_cast<double>(std::max<std::size_t>(positions.size(), 1));
        // About one start a cell, and at most about three cells a start however thin the extents are.
        m_cells = ThinWallCells::Over(
            x0, y0, x1, y1,
            std::max({w > 0.0 && h > 0.0 ? std::sqrt(w * h / n) : 0.0, w / (2.0 * n), h / (2.0 * n)}));
        std::size_t const cells = m_cells.Count();
        m_first.assign(cells + 1, 0);
        for (uint32_t const s : positions)
            ++m_first[CellOf(m_starts[s]) + 1];
        for (std::size_t c = 0; c < cells; ++c)
            m_first[c + 1] += m_first[c];
        m_entries.resize(positions.size());
        std::vector<uint32_t> fill(m_first.begin(), m_first.end() - 1);
        for (uint32_t const s : positions) // ascending, so each cell is too
            m_entries[fill[CellOf(m_starts[s])]++] = Entry{m_starts[s], s};
    }

    std::size_t CellOf(VectorEnt const& q) const
    {
        return m_cells.Index(m_cells.Column(q.x), m_cells.Row(q.y));
    }

    std::vector<VectorEnt> const& m_starts;
    std::vector<char> const& m_taken;
    std::vector<uint32_t> m_first;
    // The starts themselves beside their positions, so that a cell is read in one sweep.
    struct Entry
    {
        VectorEnt point;
        uint32_t position;
    };
    std::vector<Entry> m_entries;
    std::size_t m_live = 0;
    ThinWallCells m_cells;
};
} // namespace

std::shared_ptr<ThinWallGraph::Profiles> OrderPathsByNearestStart(ThinWallGraph::Profiles const& paths)
{
    auto result = std::make_shared<ThinWallGraph::Profiles>();
    if (paths.size() < 2)
    {
        *result = paths;
        return result;
    }
    result->reserve(paths.size());
    // Position 0 is the first path, taken from the start.
    std::vector<VectorEnt> starts, ends;
    starts.reserve(paths.size());
    ends.reserve(paths.size());
    for (auto const& path : paths)
    {
        starts.push_back(path->StartPt());
        ends.push_back(path->EndPt());
    }
    std::vector<char> taken(paths.size(), 0);
    taken[0] = 1;
    // Starts with a coordinate that is not finite stay out of the grid; they are seldom, if ever, there.
    std::vector<uint32_t> odd;
    for (uint32_t i = 1; i < starts.size(); ++i)
    {
        if (!PathOrderFinite(starts[i]))
            odd.push_back(i);
    }
    PathOrderStartGrid grid(starts, taken);
    std::size_t lowest = 1;
    uint32_t last = 0;
    result->push_back(paths.front());
    for (std::size_t step = 1; step < paths.size(); ++step)
    {
        while (taken[lowest])
            ++lowest;
        VectorEnt const end = ends[last];
        // A pass keeps the first remaining path unless a later one is strictly nearer, so a distance that
        // is not a number keeps the first and never wins otherwise.
        uint32_t best = static_cast<uint32_t>(lowest);
        double const firstDistance = (starts[lowest] - end).Length();
        if (!std::isnan(firstDistance))
        {
            double bestDistance = firstDistance;
            auto consider = [&](uint32_t s, double d)
            {
                if (d < bestDistance || (d == bestDistance && s < best))
                {
                    best = s;
                    bestDistance = d;
                }
            };
            if (PathOrderFinite(end))
            {
                double d = 0.0;
                uint32_t const s = grid.Nearest(end, d);
                if (s != PathOrderStartGrid::NoStart)
                    consider(s, d);
                for (uint32_t const o : odd)
                {
                    if (!taken[o])
                        consider(o, (starts[o] - end).Length());
                }
            }
            else
            {
                for (std::size_t s = lowest + 1; s < starts.size(); ++s)
                {
                    if (!taken[s])
                        consider(static_cast<uint32_t>(s), (starts[s] - end).Length());
                }
            }
        }
        taken[best] = 1;
        if (PathOrderFinite(starts[best]))
            grid.Taken();
        result->push_back(paths[best]);
        last = best;
    }
    return result;
}
