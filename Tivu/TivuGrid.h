#pragma once
// A two-dimensional raster of cells, stored column by column: column i runs along X, row j along Y. Copies
// are deep; TivuGrid<bool> keeps its cells as packed bits.
#include <cstddef>
#include <vector>

template <typename T> class TivuGrid
{
public:
    using reference = typename std::vector<T>::reference;
    using const_reference = typename std::vector<T>::const_reference;

    TivuGrid() = default;
    TivuGrid(size_t width, size_t height, T value = T{})
        : m_width(width), m_height(width == 0 ? 0 : height), m_cells(m_width * m_height, value)
    {
    }

    size_t Width() const { return m_width; }
    size_t Height() const { return m_height; }
    bool Empty() const { return m_cells.empty(); }

    reference operator()(size_t column, size_t row) { return m_cells[column * m_height + row]; }
    const_reference operator()(size_t column, size_t row) const { return m_cells[column * m_height + row]; }

    void Fill(T value) { m_cells.assign(m_cells.size(), value); }

    bool Equals(TivuGrid const& other) const
    {
        return m_width == other.m_width && m_height == other.m_height && m_cells == other.m_cells;
    }

    // The 3 by 3 cells whose lowest corner is (column, row).
    bool GetWindow(size_t column, size_t row, TivuGrid<bool>& out) const
    {
        if (column + 3 > m_width || row + 3 > m_height || out.Width() != 3 || out.Height() != 3)
            return false;
        for (size_t a = 0; a < 3; ++a)
            for (size_t b = 0; b < 3; ++b)
                out(a, b) = static_cast<bool>((*this)(column + a, row + b));
        return true;
    }

private:
    size_t m_width = 0;
    size_t m_height = 0;
    std::vector<T> m_cells;
};
