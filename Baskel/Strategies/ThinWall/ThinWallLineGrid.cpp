/*
 * Finds the walls a path crosses by testing each path line against just the wall lines in nearby
 * grid cells. The constructor files the wall lines into a flat cell table once; Crossed walks the
 * cells around each path line and passes the candidates to Meet, which runs the real intersection
 * and records the wall. Marks are compared with running query numbers, so they need no clearing
 * between queries. Crossed is const but writes these marks and the path extents, so calls on one
 * grid must not overlap.
 */
#include "Baskel/Strategies/ThinWall/ThinWallLineGrid.h"

#include "Tivu/ProfileCrossing.h"

#include <algorithm>
#include <cmath>

namespace
{
// Wider than the line intersection's widest reach (1e-4), so that every pair it could meet shares a cell.
constexpr double LineGridReach = 2e-4;

struct LineGridBox
{
    double x0, y0, x1, y1;
    bool finite;
};

LineGridBox LineGridBoxOf(ProfileEnt const& e)
{
    VectorEnt const& s = e.StartPt();
    VectorEnt const& t = e.EndPt();
    LineGridBox b{std::min(s.x, t.x), std::min(s.y, t.y), std::max(s.x, t.x), std::max(s.y, t.y), false};
    b.finite = std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
    return b;
}
} // namespace

ThinWallLineGrid::ThinWallLineGrid(std::vector<std::shared_ptr<Profile>> const& walls)
{
    std::vector<LineGridBox> boxes;
    ThinWallCellsFit fit;
    for (uint32_t w = 0; w < walls.size(); ++w)
    {
        if (!walls[w])
            continue;
        // Profile::Intersect(Profile) meets the other profile's lines only.
        for (auto const& e : walls[w]->Entities())
        {
            if (!e || e->Type() != EntType::Line)
                continue;
            LineGridBox const b = LineGridBoxOf(*e);
            // The pointer does not own the entity, so the walls' entities must outlive the grid.
            // Lines that are not finite are stored too, which keeps m_lines and boxes on the same
            // index.
            m_lines.push_back({e.get(), w});
            boxes.push_back(b);
            if (b.finite)
                fit.Add(b.x0, b.y0, b.x1, b.y1);
        }
    }
    m_cells = fit.Cells(4.0 * LineGridReach);
    m_first.assign(m_cells.Count() + 1, 0);
    // Counting and filling both go through this walk, so they visit the same cells and the counts
    // match the entries written.
    auto forCells = [&](LineGridBox const& b, auto const& visit)
    {
        for (int64_t j = m_cells.Row(b.y0); j <= m_cells.Row(b.y1); ++j)
            for (int64_t i = m_cells.Column(b.x0); i <= m_cells.Column(b.x1); ++i)
                visit(m_cells.Index(i, j));
    };
    for (uint32_t l = 0; l < m_lines.size(); ++l)
    {
        if (boxes[l].finite)
            forCells(boxes[l], [&](std::size_t c) { ++m_first[c + 1]; });
        else
            m_unplaced.push_back(l);
    }
    // Counts sit one place up, so a running sum turns them into starts: counts 2, 0, 3 are held as
    // 0, 2, 0, 3 and become 0, 2, 2, 5, leaving cell 1 empty.
    for (std::size_t c = 0; c + 1 < m_first.size(); ++c)
        m_first[c + 1] += m_first[c];
    m_entries.assign(m_first.back(), 0);
    // A copy of the starts advances as cells fill, since m_first must keep its values for lookups.
    std::vector<uint32_t> fill(m_first.begin(), m_first.end() - 1);
    for (uint32_t l = 0; l < m_lines.size(); ++l)
    {
        if (boxes[l].finite)
            forCells(boxes[l], [&](std::size_t c) { m_entries[fill[c]++] = l; });
    }
    m_lineStamp.assign(m_lines.size(), 0);
    m_wallStamp.assign(walls.size(), 0);
}

// Relies on Crossed having set m_low, m_high and m_pathQuery for the current path. One accepted
// point settles a wall, and its stamp then skips the wall's other lines.
void ThinWallLineGrid::Meet(ProfileEnt const& mine, Line const& line, std::vector<uint32_t>& out) const
{
    if (m_wallStamp[line.wall] == m_pathQuery || !ProfileExtentsReach(m_low, m_high, *line.entity))
        return;
    Intersector intersector(1e-5);
    IntersectProfileEntity(intersector, mine, *line.entity);
    IntersectionPointList kept;
    for (IntersectionPoint const& point : intersector.m_points)
    {
        if (kept.Add(point, false))
        {
            m_wallStamp[line.wall] = m_pathQuery;
            out.push_back(line.wall);
            return;
        }
    }
}

void ThinWallLineGrid::Crossed(Profile const& path, std::vector<uint32_t>& out) const
{
    out.clear();
    if (m_lines.empty())
        return;
    // After 4294967295 the counter wraps to 0, where old stamps could match new query numbers, so
    // they are wiped and counting restarts at 1.
    if (++m_pathQuery == 0)
    {
        std::fill(m_wallStamp.begin(), m_wallStamp.end(), 0);
        m_pathQuery = 1;
    }
    m_low = path.MinPt();
    m_high = path.MaxPt();
    for (auto const& mine : path.Entities())
    {
        // Only a line of the path meets a wall line.
        if (!mine || mine->Type() != EntType::Line)
            continue;
        for (uint32_t const l : m_unplaced)
            Meet(*mine, m_lines[l], out);
        if (++m_lineQuery == 0)
        {
            std::fill(m_lineStamp.begin(), m_lineStamp.end(), 0);
            m_lineQuery = 1;
        }
        LineGridBox const b = LineGridBoxOf(*mine);
        if (!b.finite)
        {
            // This repeats the unplaced lines, but the wall stamp keeps a wall from being added
            // twice.
            for (Line const& line : m_lines)
                Meet(*mine, line, out);
            continue;
        }
        // With a cell border at 1.0, a path line ending at 0.9999 searches to 1.0001 and so
        // reaches wall lines filed beyond the border.
        for (int64_t j = m_cells.Row(b.y0 - LineGridReach); j <= m_cells.Row(b.y1 + LineGridReach); ++j)
            for (int64_t i = m_cells.Column(b.x0 - LineGridReach); i <= m_cells.Column(b.x1 + LineGridReach);
                 ++i)
            {
                std::size_t const c = m_cells.Index(i, j);
                for (uint32_t k = m_first[c]; k < m_first[c + 1]; ++k)
                {
                    uint32_t const l = m_entries[k];
                    // A wall line in several cells is met once by each path line.
                    if (m_lineStamp[l] == m_lineQuery)
                        continue;
                    m_lineStamp[l] = m_lineQuery;
                    Meet(*mine, m_lines[l], out);
                }
            }
    }
    std::sort(out.begin(), out.end());
}
