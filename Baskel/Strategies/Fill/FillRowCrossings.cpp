#include "Baskel/Strategies/Fill/FillRowCrossings.h"

#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include <algorithm>
#include <cmath>

namespace
{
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
                if (a.Y == b.Y)
                {
                    // A horizontal edge only marks its ends; a row along it takes the area on either side.
                    if (a.X != b.X)
                        m_edges.push_back({a.X, a.Y, b.X, b.Y, 0.0});
                    continue;
                }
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
    return edge.topX + RoundAsClipping(edge.dx * static_cast<double>(y - edge.topY));
}

void FillRowCrossings::Crossings(int64_t y, bool above)
{
    m_xs.clear();
    for (Edge const* edge : m_active)
    {
        if (edge->botY == edge->topY)
            continue;
        bool const counts = above ? edge->botY <= y && y < edge->topY : edge->botY < y && y <= edge->topY;
        if (counts)
            m_xs.push_back(CrossingX(*edge, y));
    }
    std::sort(m_xs.begin(), m_xs.end());
}

void FillRowCrossings::AppendPairs(double xFrom, double xTo, std::vector<std::pair<double, double>>& pieces) const
{
    for (std::size_t i = 0; i + 1 < m_xs.size(); i += 2)
    {
        if (m_xs[i] == m_xs[i + 1])
            continue;
        double const from = std::max(xFrom, static_cast<double>(m_xs[i]) * kRowGridUnit);
        double const to = std::min(xTo, static_cast<double>(m_xs[i + 1]) * kRowGridUnit);
        if (from < to)
            pieces.emplace_back(from, to);
    }
}

void FillRowCrossings::Pieces(double y, double xFrom, double xTo, std::vector<std::pair<double, double>>& pieces)
{
    pieces.clear();
    int64_t const row = ToIntPoint(VectorEnt(0.0, y, 0.0)).Y;
    if (!m_started || row < m_lastY)
    {
        m_next = 0;
        m_active.clear();
        m_started = true;
    }
    m_lastY = row;
    while (m_next < m_edges.size() && m_edges[m_next].botY <= row)
        m_active.push_back(&m_edges[m_next++]);
    m_active.erase(std::remove_if(m_active.begin(), m_active.end(),
                                  [row](Edge const* edge) { return edge->topY < row; }),
                   m_active.end());
    bool onVertex = false;
    for (Edge const* edge : m_active)
        onVertex = onVertex || edge->botY == row || edge->topY == row;
    Crossings(row, false);
    AppendPairs(xFrom, xTo, pieces);
    if (!onVertex)
        return;
    // Through a vertex or along an edge: the pieces just above join those just below.
    std::size_t const below = pieces.size();
    Crossings(row, true);
    AppendPairs(xFrom, xTo, pieces);
    std::inplace_merge(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(below), pieces.end());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        if (kept > 0 && pieces[i].first <= pieces[kept - 1].second)
            pieces[kept - 1].second = std::max(pieces[kept - 1].second, pieces[i].second);
        else
            pieces[kept++] = pieces[i];
    }
    pieces.resize(kept);
}
