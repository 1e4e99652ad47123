/*
 * Does the vector arithmetic of the host's points, copies matrices between their two layouts and
 * moves text in and out of fixed 16-bit fields.
 */
#include "platform/host/sdk/HostTypes.h"

#include "platform/win/WideText.h"

#include <algorithm>
#include <cmath>

namespace hostsdk
{
double Length(P3D const& v)
{
    double const m = std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z)));
    // Catches the zero vector before the division below; the negated test also sends a NaN maximum
    // here.
    if (!(m > 0.0))
        return 0.0;
    // For (3e200, 4e200, 0) m is 4e200 and the ratios are 0.75, 1 and 0, giving 1.25 * 4e200 =
    // 5e200; squaring the raw values would overflow.
    double const a = v.x / m, b = v.y / m, c = v.z / m;
    return m * std::sqrt(a * a + b * b + c * c);
}

double Distance(P3D const& a, P3D const& b)
{
    return Length(a - b);
}

P3D Normalized(P3D const& v)
{
    double const length = Length(v);
    return length > 0.0 ? P3D{v.x / length, v.y / length, v.z / length} : P3D{};
}
} // namespace hostsdk

matrix_33 ToMatrix33Array(Matrix33 const& m)
{
    matrix_33 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = m[r][c];
    return out;
}

Matrix33 FromMatrix33Array(matrix_33 const& m)
{
    Matrix33 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r][c] = m.m[r][c];
    return out;
}

std::wstring ToWide(char16_t const* text, std::size_t capacity)
{
    std::size_t n = 0;
    // A field filled to its end has no terminator, so the capacity bounds the scan.
    while (n < capacity && text[n] != u'\0')
        ++n;
    return winstub::Utf16ToWide(std::u16string(text, n));
}

std::size_t PutText(char16_t* field, std::size_t capacity, std::wstring_view text, bool& cut)
{
    cut = false;
    if (capacity == 0)
    {
        cut = !text.empty();
        return 0;
    }
    std::size_t n = 0;
    for (wchar_t w : text)
    {
        char16_t units[2];
        // One unit is kept free for the terminator: "abcd" into capacity 4 stores "abc", answers 3
        // and sets cut.
        std::size_t const count = winstub::ToUtf16Units(w, units);
        // A surrogate pair is not split.
        if (n + count > capacity - 1)
        {
            cut = true;
            break;
        }
        for (std::size_t u = 0; u < count; ++u)
            field[n++] = units[u];
    }
    field[n] = u'\0';
    return n;
}

bool SetText(char16_t* field, std::size_t capacity, std::wstring const& text)
{
    bool cut = false;
    std::size_t const n = PutText(field, capacity, text, cut);
    // Clears the old text's tail, so equal texts leave equal bytes in the record.
    if (capacity > 0)
        std::fill(field + n, field + capacity, u'\0');
    return cut;
}
