/*
 * Finds 3 by 3 patterns in a two-valued grid and uses them to peel shapes down to thin lines. A
 * StructuringElement works out its four quarter turns once, and Rotate only chooses among them.
 * HitAndMiss marks the cells whose surroundings match the current turn, and Subtract takes the
 * marked cells away. Thin repeats the two with a pair of elements until a whole pass removes
 * nothing.
 */
#include "Tivu/Morphology.h"

#include <bitset>

namespace
{

// Whether each of the 512 neighbourhoods (bit 3a + b set when cell (a, b) of the window is set) hits the
// pattern.
std::bitset<512> HitTable(StructuringElement::Pattern const& pattern)
{
    std::bitset<512> table;
    for (unsigned code = 0; code < 512; ++code)
    {
        bool hit = true;
        for (unsigned a = 0; a < 3 && hit; ++a)
            for (unsigned b = 0; b < 3 && hit; ++b)
            {
                // Thin's first edge element needs bits 2, 4, 5 and 8 set and 0, 3 and 6 clear,
                // with 1 and 7 free, so just the codes 308, 310, 436 and 438 hit.
                int const want = pattern[a][b];
                int const have = (code >> (3 * a + b)) & 1u;
                hit = want < 0 || want == have;
            }
        table[code] = hit;
    }
    return table;
}

} // namespace

StructuringElement::StructuringElement(std::vector<std::vector<int>> const& pattern)
{
    std::vector<std::vector<int>> current(3, std::vector<int>(3, -1));
    for (size_t a = 0; a < 3 && a < pattern.size(); ++a)
        for (size_t b = 0; b < 3 && b < pattern[a].size(); ++b)
            current[a][b] = pattern[a][b];
    for (size_t k = 0; k < 4; ++k)
    {
        if (k > 0)
            Rotate2DVector(current);
        for (size_t a = 0; a < 3; ++a)
            for (size_t b = 0; b < 3; ++b)
                m_patterns[k][a][b] = current[a][b];
    }
}

// Measures the first inner array only, which is why GetValues resizes each one and Hit checks each
// length itself.
bool StructuringElement::ArrayIsProperSize(std::vector<std::vector<int>> const& array)
{
    return array.size() == 3 && array[0].size() == 3;
}

// A transpose followed by a swap of the outer arrays makes a quarter turn:
// {{0,-1,1},{0,1,1},{0,-1,1}} becomes {{1,1,1},{-1,1,-1},{0,0,0}}. The array must be 3 by 3.
void StructuringElement::Rotate2DVector(std::vector<std::vector<int>>& array)
{
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = i + 1; j < 3; ++j)
            std::swap(array[i][j], array[j][i]);
    std::swap(array[0], array[2]);
}

bool StructuringElement::GetValues(std::vector<std::vector<int>>& out) const
{
    if (!ArrayIsProperSize(out))
        return false;
    for (size_t a = 0; a < 3; ++a)
    {
        out[a].resize(3);
        for (size_t b = 0; b < 3; ++b)
            out[a][b] = Current()[a][b];
    }
    return true;
}

bool StructuringElement::Hit(std::vector<std::vector<int>> const& window) const
{
    if (!ArrayIsProperSize(window))
        return false;
    for (size_t a = 0; a < 3; ++a)
        for (size_t b = 0; b < 3; ++b)
        {
            int const want = Current()[a][b];
            // A cell missing from the window fails an entry that wants 0 or 1, but not a negative
            // one.
            if (want >= 0 && (b >= window[a].size() || want != window[a][b]))
                return false;
        }
    return true;
}

// Grids of different sizes are refused. The outermost cells have no full window and are not
// written, so out keeps what it held there; a grid under 3 cells in either direction leaves out
// untouched and returns true.
bool Morphology::HitAndMiss(StructuringElement& element, TivuGrid<bool> const& in, TivuGrid<bool>& out)
{
    if (in.Width() != out.Width() || in.Height() != out.Height())
        return false;
    size_t const w = in.Width(), h = in.Height();
    if (w < 3 || h < 3)
        return true;
    // A table of the 512 neighbourhoods stands in for testing the element's window cell by cell.
    std::bitset<512> const table = HitTable(element.Current());
    for (size_t i = 1; i + 1 < w; ++i)
        for (size_t j = 1; j + 1 < h; ++j)
        {
            // The bit order must match HitTable: a window with only its centre set gives code 16,
            // bit 3 * 1 + 1.
            unsigned code = 0;
            for (unsigned a = 0; a < 3; ++a)
                for (unsigned b = 0; b < 3; ++b)
                    if (in(i - 1 + a, j - 1 + b))
                        code |= 1u << (3 * a + b);
            out(i, j) = table[code];
        }
    return true;
}

// Each cell depends only on the same cell of a and b, so out may be b itself, as in Thin. Both b
// and out must cover a's size.
void Morphology::Subtract(TivuGrid<bool> const& a, TivuGrid<bool>& b, TivuGrid<bool>& out)
{
    for (size_t i = 0; i < a.Width(); ++i)
        for (size_t j = 0; j < a.Height(); ++j)
            out(i, j) = a(i, j) && !b(i, j);
}

void Morphology::Thin(TivuGrid<bool> const& in, TivuGrid<bool>& out)
{
    StructuringElement edge({{0, -1, 1}, {0, 1, 1}, {0, -1, 1}});
    StructuringElement corner({{-1, 1, -1}, {0, 1, 1}, {0, 0, -1}});
    if (in.Width() != out.Width() || in.Height() != out.Height())
        return;
    TivuGrid<bool> cur = in;
    StructuringElement* const elements[2] = {&edge, &corner};
    int unchanged = 0;
    do
    {
        // Counted afresh for each pass: 4 turns of 2 elements make 8 steps, and the loop ends once
        // all 8 leave the grid as it was. Steps only clear cells, so that point is reached.
        unchanged = 0;
        for (int cycle = 0; cycle < 4; ++cycle)
            for (StructuringElement* element : elements)
            {
                HitAndMiss(*element, cur, out);
                // Here out holds the hits and is overwritten with what remains of cur, the input
                // of the next step.
                Subtract(cur, out, out);
                if (out.Equals(cur))
                    ++unchanged;
                cur = out;
                // Four turns a pass bring each element back to its first position, so every pass
                // runs the same sequence.
                element->Rotate();
            }
    } while (unchanged != 8);
}

bool Morphology::ConvertBoolsToInts(std::vector<std::vector<bool>> const& bools,
                                    std::vector<std::vector<int>>& ints)
{
    if (bools.empty())
        return true;
    // With bools not empty, equal outer sizes also make ints[0] valid to read. An empty bools
    // returned earlier with ints unchanged.
    if (ints.size() != bools.size() || ints[0].size() != bools[0].size())
        return false;
    for (size_t i = 0; i < bools.size(); ++i)
    {
        ints[i].resize(bools[i].size());
        for (size_t j = 0; j < bools[i].size(); ++j)
            ints[i][j] = bools[i][j] ? 1 : 0;
    }
    return true;
}
