#pragma once
// Points found by their neighbours within 1e-5 in the XY plane, as the thin-wall walk asks of the path ends:
// whether a graph node lies on a recorded end. ThinWallPointCells holds a fixed set of numbered points in
// hashed cells; ThinWallEndPoints a growing set made of such blocks, merged as they multiply, that copies
// share, so that a list of path ends can be handed to each layer made ahead without copying it.
#include "Baskel/BaskelExport.h"
#include "Tivu/VectorEnt.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class BASKEL_EXPORT ThinWallPointCells
{
public:
    ThinWallPointCells() = default;
    // Point i gets the number i; points with a coordinate that is not finite lie near nothing.
    explicit ThinWallPointCells(std::vector<VectorEnt> points);
    // The points of the first, then those of the second numbered on after them.
    ThinWallPointCells(ThinWallPointCells const& first, ThinWallPointCells const& second);

    // Calls visit(i) for every point i with (x_i - p.x)^2 + (y_i - p.y)^2 < 1e-10, in no set order; a point
    // may come more than once.
    template <typename Visit> void ForEachNear(VectorEnt const& p, Visit const& visit) const
    {
        std::size_t first = 0, last = 0;
        if (!Cell(p, first, last))
            return;
        for (std::size_t k = first; k < last; ++k)
        {
            double const dx = m_x[k] - p.x, dy = m_y[k] - p.y;
            if (dx * dx + dy * dy < 1e-10)
                visit(m_number[k]);
        }
    }
    bool AnyNear(VectorEnt const& p) const;
    std::vector<VectorEnt> const& Points() const { return m_points; }

private:
    // The entries of p's cell, [first, last); false when there are none.
    bool Cell(VectorEnt const& p, std::size_t& first, std::size_t& last) const;
    // The table of the cells from the entries, which are in order of cell.
    void MakeSlots();

    std::vector<VectorEnt> m_points;
    // The entries, by cell: each point is entered in every cell that a disc a little wider than the distance
    // around it reaches, so that a query reads its own cell only.
    std::vector<uint64_t> m_key;
    std::vector<double> m_x, m_y;
    std::vector<uint32_t> m_number;
    // Open addressing over the cells that hold entries: the cell's key and its entries [begin, end).
    std::vector<uint64_t> m_slotKey;
    std::vector<uint32_t> m_slotBegin, m_slotEnd;
    uint64_t m_mask = 0;
    int m_shift = 64;
};

class BASKEL_EXPORT ThinWallEndPoints
{
public:
    // Adds the points; the blocks already there are shared with the copies made before.
    void Add(std::vector<VectorEnt> points);
    // Whether a point lies within 1e-5 of p in the XY plane.
    bool AnyNearXY(VectorEnt const& p) const;
    std::size_t Size() const { return m_size; }

private:
    std::vector<std::shared_ptr<ThinWallPointCells const>> m_blocks;
    std::size_t m_size = 0;
};
