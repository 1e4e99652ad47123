#pragma once
// Morphology of two-valued images on grids: the hit-and-miss transform with 3 by 3 structuring elements
// turned in quarter turns, set subtraction, and thinning down to a skeleton one cell wide.
#include "Tivu/TivuExport.h"
#include "Tivu/TivuGrid.h"

#include <array>
#include <vector>

class TIVU_EXPORT StructuringElement
{
public:
    using Pattern = std::array<std::array<int, 3>, 3>;

    // pattern[a][b]: a the column offset (0, 1, 2 for -1, 0, +1), b the row offset; 1 set, 0 clear, negative
    // not looked at. Entries missing from a smaller array are not looked at.
    explicit StructuringElement(std::vector<std::vector<int>> const& pattern);
    StructuringElement(StructuringElement const&) = default;
    StructuringElement& operator=(StructuringElement const&) = default;
    ~StructuringElement() = default;

    void Rotate() { m_rotation = (m_rotation + 1) % 4; }
    int Rotation() const { return m_rotation; }
    bool GetValues(std::vector<std::vector<int>>& out) const;
    bool Hit(std::vector<std::vector<int>> const& window) const;
    Pattern const& Current() const { return m_patterns[static_cast<size_t>(m_rotation)]; }

protected:
    static bool ArrayIsProperSize(std::vector<std::vector<int>> const& array);

private:
    static void Rotate2DVector(std::vector<std::vector<int>>& array);

    int m_rotation = 0;
    std::array<Pattern, 4> m_patterns{};
};

class TIVU_EXPORT Morphology
{
public:
    static void Thin(TivuGrid<bool> const& in, TivuGrid<bool>& out);
    static bool HitAndMiss(StructuringElement& element, TivuGrid<bool> const& in, TivuGrid<bool>& out);
    static void Subtract(TivuGrid<bool> const& a, TivuGrid<bool>& b, TivuGrid<bool>& out);

protected:
    static bool ConvertBoolsToInts(std::vector<std::vector<bool>> const& bools,
                                   std::vector<std::vector<int>>& ints);
};
