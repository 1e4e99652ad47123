#pragma once
// The XY extents of a list of profiles by the cells of a grid they cover, so that the profiles whose extents
// come near a box are found from the cells the box covers instead of a pass over the whole list: the walk
// asks it which walls may cross each path it makes.
#include "Baskel/BaskelExport.h"
#include "Tivu/Profile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Square cells over the rectangle [x0, x1] x [y0, y1]: as many columns and rows of the side as cover it, at
// least one of each; points outside it fall in the border cells.
struct BASKEL_EXPORT ThinWallCells
{
    double x0 = 0.0, y0 = 0.0, size = 1.0;
    int64_t nx = 1, ny = 1;

    // A side that is not a positive number becomes 1.
    static ThinWallCells Over(double x0, double y0, double x1, double y1, double size);
    // Monotone in the coordinate, so that a box meeting an interval shares a column (row) with it.
    int64_t Column(double x) const;
    int64_t Row(double y) const;
    std::size_t Count() const { return static_cast<std::size_t>(nx * ny); }
    std::size_t Index(int64_t column, int64_t row) const
    {
        return static_cast<std::size_t>(row * nx + column);
    }
};

// The cells for a set of boxes: about as wide as a typical box, but not many more cells than boxes.
struct BASKEL_EXPORT ThinWallCellsFit
{
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0, sideSum = 0.0;
    std::size_t count = 0;

    // A box with finite coordinates.
    void Add(double bx0, double by0, double bx1, double by1);
    // Cells of at least minSize.
    ThinWallCells Cells(double minSize = 0.0) const;
};

class BASKEL_EXPORT ThinWallBoxGrid
{
public:
    // Takes the extents (MinPt, MaxPt) the profiles have now.
    explicit ThinWallBoxGrid(std::vector<std::shared_ptr<Profile>> const& profiles);

    // The list positions, ascending, of the profiles whose extents are not clear of [low, high] by more than
    // `clear` in x or y; out is cleared first. Extents that are not numbers are never clear of anything.
    void Near(VectorEnt const& low, VectorEnt const& high, double clear, std::vector<uint32_t>& out) const;

private:
    struct Box
    {
        double x0, y0, x1, y1;
    };
    bool IsNear(Box const& b, VectorEnt const& low, VectorEnt const& high, double clear) const;

    std::vector<Box> m_boxes;
    // Boxes with a coordinate that is not finite, asked every time.
    std::vector<uint32_t> m_unplaced;
    std::vector<uint32_t> m_first; // cell c holds m_entries[m_first[c], m_first[c + 1])
    std::vector<uint32_t> m_entries;
    mutable std::vector<uint32_t> m_stamp;
    mutable uint32_t m_query = 0;
    ThinWallCells m_cells;
};
