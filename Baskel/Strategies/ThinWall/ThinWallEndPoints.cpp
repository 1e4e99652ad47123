#include "Baskel/Strategies/ThinWall/ThinWallEndPoints.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double CellSize = 1e-3;
// Wider than the distance, so that rounding never keeps a point out of a neighbour's cell.
constexpr double Reach = 2e-5;

int64_t CellOf(double v)
{
    // Far points share the outermost cells; the distance test keeps the answers exact.
    return static_cast<int64_t>(std::clamp(std::floor(v / CellSize), -1e9, 1e9));
}

uint64_t KeyOf(int64_t cx, int64_t cy)
{
    return (static_cast<uint64_t>(cx) << 32) ^ static_cast<uint64_t>(static_cast<uint32_t>(cy));
}

bool Finite(VectorEnt const& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}
} // namespace

ThinWallPointCells::ThinWallPointCells(std::vector<VectorEnt> points) : m_points(std::move(points))
{
    struct Entry
    {
        uint64_t key;
        uint32_t number;
    };
    std::vector<Entry> entries;
    entries.reserve(m_points.size() * 2);
    for (std::size_t i = 0; i < m_points.size(); ++i)
    {
        VectorEnt const& p = m_points[i];
        if (!Finite(p))
            continue;
        // The cells are monotone in the coordinate and the reach is far below their size: one or two of each.
        int64_t const x0 = CellOf(p.x - Reach), x1 = CellOf(p.x + Reach);
        int64_t const y0 = CellOf(p.y - Reach), y1 = CellOf(p.y + Reach);
        for (int64_t cx = x0; cx <= x1; ++cx)
            for (int64_t cy = y0; cy <= y1; ++cy)
                entries.push_back({KeyOf(cx, cy), static_cast<uint32_t>(i)});
    }
    std::sort(entries.begin(), entries.end(),
              [](Entry const& a, Entry const& b) { return a.key < b.key || (a.key == b.key && a.number < b.number); });
    m_key.resize(entries.size());
    m_x.resize(entries.size());
    m_y.resize(entries.size());
    m_number.resize(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k)
    {
        m_key[k] = entries[k].key;
        m_x[k] = m_points[entries[k].number].x;
        m_y[k] = m_points[entries[k].number].y;
        m_number[k] = entries[k].number;
    }
    MakeSlots();
}

ThinWallPointCells::ThinWallPointCells(ThinWallPointCells const& first, ThinWallPointCells const& second)
{
    m_points.reserve(first.m_points.size() + second.m_points.size());
    m_points = first.m_points;
    m_points.insert(m_points.end(), second.m_points.begin(), second.m_points.end());
    uint32_t const offset = static_cast<uint32_t>(first.m_points.size());
    std::size_t const n = first.m_key.size() + second.m_key.size();
    m_key.reserve(n);
    m_x.reserve(n);
    m_y.reserve(n);
    m_number.reserve(n);
    // Both lists are in order of cell, the first's numbers below the second's: merged, they are in order too.
    std::size_t i = 0, j = 0;
    while (i < first.m_key.size() || j < second.m_key.size())
    {
        bool const fromFirst = j == second.m_key.size() || (i < first.m_key.size() && first.m_key[i] <= second.m_key[j]);
        ThinWallPointCells const& from = fromFirst ? first : second;
        std::size_t& k = fromFirst ? i : j;
        m_key.push_back(from.m_key[k]);
        m_x.push_back(from.m_x[k]);
        m_y.push_back(from.m_y[k]);
        m_number.push_back(from.m_number[k] + (fromFirst ? 0 : offset));
        ++k;
    }
    MakeSlots();
}

void ThinWallPointCells::MakeSlots()
{
    std::size_t cells = 0;
    for (std::size_t k = 0; k < m_key.size(); ++k)
    {
        if (k == 0 || m_key[k] != m_key[k - 1])
            ++cells;
    }
    int bits = 1;
    while ((std::size_t{1} << bits) < 2 * cells)
        ++bits;
    m_shift = 64 - bits;
    m_mask = (uint64_t{1} << bits) - 1;
    m_slotKey.assign(std::size_t{1} << bits, 0);
    m_slotBegin.assign(std::size_t{1} << bits, 0);
    m_slotEnd.assign(std::size_t{1} << bits, 0);
    for (std::size_t k = 0; k < m_key.size();)
    {
        std::size_t end = k + 1;
        while (end < m_key.size() && m_key[end] == m_key[k])
            ++end;
        uint64_t const key = m_key[k];
        for (uint64_t slot = (key * 0x9E3779B97F4A7C15ull) >> m_shift;; slot = (slot + 1) & m_mask)
        {
            if (m_slotEnd[slot] == m_slotBegin[slot])
            {
                m_slotKey[slot] = key;
                m_slotBegin[slot] = static_cast<uint32_t>(k);
                m_slotEnd[slot] = static_cast<uint32_t>(end);
                break;
            }
        }
        k = end;
    }
}

bool ThinWallPointCells::Cell(VectorEnt const& p, std::size_t& first, std::size_t& last) const
{
    if (m_x.empty() || !Finite(p))
        return false;
    uint64_t const key = KeyOf(CellOf(p.x), CellOf(p.y));
    for (uint64_t slot = (key * 0x9E3779B97F4A7C15ull) >> m_shift;; slot = (slot + 1) & m_mask)
    {
        if (m_slotEnd[slot] == m_slotBegin[slot])
            return false;
        if (m_slotKey[slot] == key)
        {
            first = m_slotBegin[slot];
            last = m_slotEnd[slot];
            return true;
        }
    }
}

bool ThinWallPointCells::AnyNear(VectorEnt const& p) const
{
    std::size_t first = 0, last = 0;
    if (!Cell(p, first, last))
        return false;
    for (std::size_t k = first; k < last; ++k)
    {
        double const dx = m_x[k] - p.x, dy = m_y[k] - p.y;
        if (dx * dx + dy * dy < 1e-10)
            return true;
    }
    return false;
}

void ThinWallEndPoints::Add(std::vector<VectorEnt> points)
{
    if (points.empty())
        return;
    m_size += points.size();
    // Blocks of falling sizes, as the digits of a binary count: a block takes the one before it in when it
    // is as large, so that there are few blocks for any number of points and each point is copied into a
    // new block a few times over.
    auto block = std::make_shared<ThinWallPointCells const>(std::move(points));
    while (!m_blocks.empty() && m_blocks.back()->Points().size() <= block->Points().size())
    {
        block = std::make_shared<ThinWallPointCells const>(*m_blocks.back(), *block);
        m_blocks.pop_back();
    }
    m_blocks.push_back(std::move(block));
}

bool ThinWallEndPoints::AnyNearXY(VectorEnt const& p) const
{
    return std::any_of(m_blocks.begin(), m_blocks.end(), [&](auto const& block) { return block->AnyNear(p); });
}
