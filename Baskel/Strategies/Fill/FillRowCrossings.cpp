/*
 * Turns the closed outlines of an area into sloping edges sorted by their lower end, then answers
 * row queries by sweeping that list upwards. Pieces moves the sweep to the row, Crossings collects
 * the sorted x values of the edges there, and AppendPairs joins them two by two into inside
 * pieces. The sweep position and the buffers are members, so calls on one object build on each
 * other and must not run at the same time.
 */
#include "Baskel/Strategies/Fill/FillRowCrossings.h"

#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include <algorithm>
#include <cmath>

namespace
{
// A power of two, so multiplying by it adds no rounding.
constexpr double kRowGridUnit = 1.0 / 4294967296.0;

// Half away from zero, the clipping library's rounding of a crossing.
int64_t RoundAsClipping(double value)
{
    return value < 0.0 ? static_cast<int64_t>(value - 0.5) : static_cast<int64_t>(value + 0.5);
}
} // namespace

FillRowCrossings::FillRowCrossings(ProfileList const& area)
{
    for (auto const& profile : area)
    {
        profile->ConnectEntityEnds();
        if (!profile->IsClosed(1e-5))
            continue;
        for (ClipperLib::Path const& path : profile->ToClipperPaths())
        {
            std::size_t const n = path.size();
            for (std::size_t i = 0; i < n; ++i)
            {
                ClipperLib::IntPoint const& a = path[i];
                ClipperLib::IntPoint const& b = path[(i + 1) % n];
                // A horizontal edge is never crossed: the rows beside it see its ends' edges.
                if (a.Y == b.Y)
                    continue;
                ClipperLib::IntPoint const& bot = a.Y < b.Y ? a : b;
                ClipperLib::IntPoint const& top = a.Y < b.Y ? b : a;
                double const dx = static_cast<double>(bot.X - top.X) / static_cast<double>(bot.Y - top.Y);
                m_edges.push_back({bot.X, bot.Y, top.X, top.Y, dx});
            }
        }
    }
    std::sort(m_edges.begin(), m_edges.end(), [](Edge const& p, Edge const& q) { return p.botY < q.botY; });
}

int64_t FillRowCrossings::CrossingX(Edge const& edge, int64_t y)
{
    // Measured from the upper end, as the clipping library (which sweeps downwards) measures it.
    if (y == edge.botY)
        return edge.botX;
    // For an edge from (0, 0) to (10, 4), dx is 2.5 and y = 1 gives 10 + round(-7.5) = 2; measured
    // from the lower end it would be 3.
    return edge.topX + RoundAsClipping(edge.dx * static_cast<double>(y - edge.topY));
}

void FillRowCrossings::Crossings(int64_t y, bool above)
{
    m_xs.clear();
    for (Edge const* edge : m_active)
    {
        // The half-open spans count a vertex once where the outline passes through it, and twice
        // or not at all at a peak or valley, so the crossings stay even in number and can be
        // paired.
        if (above ? edge->botY <= y && y < edge->topY : edge->botY < y && y <= edge->topY)
            m_xs.push_back(CrossingX(*edge, y));
    }
    std::sort(m_xs.begin(), m_xs.end());
}

void FillRowCrossings::AppendPairs(double xFrom, double xTo, std::vector<std::pair<double, double>>& pieces) const
{
    for (std::size_t i = 0; i + 1 < m_xs.size(); i += 2)
    {
        // Crossings 0, 5, 5, 9 give the single piece 0 to 9.
        int64_t const start = m_xs[i];
        // A piece ending where the next one starts runs on into it.
        while (i + 3 < m_xs.size() && m_xs[i + 1] == m_xs[i + 2])
            i += 2;
        double const from = std::max(xFrom, static_cast<double>(start) * kRowGridUnit);
        double const to = std::min(xTo, static_cast<double>(m_xs[i + 1]) * kRowGridUnit);
        if (from < to)
            pieces.emplace_back(from, to);
    }
}

void FillRowCrossings::Pieces(double y, double xFrom, double xTo, std::vector<std::pair<double, double>>& pieces)
{
    pieces.clear();
    int64_t const row = ToIntPoint(VectorEnt(0.0, y, 0.0)).Y;
    // Edges that were dropped or not yet reached cannot be recovered by going down, so a lower row
    // starts from an empty active set.
    if (!m_started || row < m_lastY)
    {
        m_next = 0;
        m_active.clear();
        m_started = true;
    }
    m_lastY = row;
    // m_active points into m_edges, which must not grow or be reordered once a sweep has begun.
    while (m_next < m_edges.size() && m_edges[m_next].botY <= row)
        m_active.push_back(&m_edges[m_next++]);
    // Edges ending exactly on the row stay, because the reading just below still counts them.
    m_active.erase(std::remove_if(m_active.begin(), m_active.end(),
                                  [row](Edge const* edge) { return edge->topY < row; }),
                   m_active.end());
    bool onVertex = false;
    for (Edge const* edge : m_active)
        onVertex = onVertex || edge->botY == row || edge->topY == row;
    Crossings(row, false);
    if (!onVertex)
    {
        AppendPairs(xFrom, xTo, pieces);
        return;
    }
    // Through a vertex: what the rows just below and just above have in common.
    m_below.clear();
    AppendPairs(xFrom, xTo, m_below);
    Crossings(row, true);
    std::vector<std::pair<double, double>> above;
    AppendPairs(xFrom, xTo, above);
    for (std::size_t i = 0, j = 0; i < m_below.size() && j < above.size();)
    {
        double const from = std::max(m_below[i].first, above[j].first);
        double const to = std::min(m_below[i].second, above[j].second);
        if (from < to)
            pieces.emplace_back(from, to);
        // The piece that ends first is finished, while the other may still meet the next one: (0,
        // 4), (6, 10) against (2, 8) gives (2, 4) and (6, 8).
        if (m_below[i].second < above[j].second)
            ++i;
        else
            ++j;
    }
}
