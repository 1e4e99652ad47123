#include "platform/host/app/NciNumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Powers of ten that a double holds exactly.
constexpr double ExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* GeneralByCharconv(char* to, double value)
{
    return std::to_chars(to, to + 32, value, std::chars_format::general, 10).ptr;
}
} // namespace

char* NciNumberText(char* to, double value)
{
    if (value == 0.0)
    {
        if (std::signbit(value))
            *to++ = '-';
        *to++ = '0';
        return to;
    }
    double const magnitude = std::fabs(value);
    // A whole number of up to nine digits is its digits, at any precision of ten.
    if (magnitude < 1e9 && value == std::trunc(value))
        return std::to_chars(to, to + 32, static_cast<int64_t>(value)).ptr;
    // Fixed notation covers decimal exponents -4 to 9; the ends are left to to_chars.
    if (!(magnitude >= 1e-4 && magnitude < 1e9))
        return GeneralByCharconv(to, value);
    // The decimal exponent, 10^exponent <= magnitude < 10^(exponent + 1), first guessed and then set by the
    // scaled value: the magnitude times 10^(9 - exponent), in [1e9, 1e10), is one rounding away from the
    // exact product (the power of ten is exact).
    int exponent = static_cast<int>(std::floor(std::ilogb(magnitude) * 0.30102999566398120));
    exponent = exponent < -4 ? -4 : exponent > 8 ? 8 : exponent;
    double scaled = magnitude * ExactTens[9 - exponent];
    if (scaled < 1e9)
    {
        if (--exponent < -4)
            return GeneralByCharconv(to, value);
        scaled = magnitude * ExactTens[9 - exponent];
    }
    else if (scaled >= 1e10)
    {
        if (++exponent > 8)
            return GeneralByCharconv(to, value);
        scaled = magnitude * ExactTens[9 - exponent];
    }
    // A product within a few of its last places of a half or of the range's ends could round either way:
    // to_chars decides those.
    double const whole = std::floor(scaled);
    double const fraction = scaled - whole;
    double const margin = scaled * 0x1p-49;
    if (std::fabs(fraction - 0.5) <= margin || scaled - 1e9 <= margin || 1e10 - scaled <= margin)
        return GeneralByCharconv(to, value);
    // Ten digits, rounded; a carry into an eleventh moves the exponent (at most to 9, still fixed notation).
    uint64_t digits = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    if (digits == 10000000000ull)
    {
        digits = 1000000000ull;
        ++exponent;
    }
    char text[10];
    for (int i = 8; i >= 0; i -= 2)
    {
        std::memcpy(text + i, DigitPairs + 2 * (digits % 100), 2);
        digits /= 100;
    }
    // Trailing zeros go, and the point with them when no fraction is left.
    int used = 10;
    while (used > 1 && text[used - 1] == '0')
        --used;
    if (value < 0.0)
        *to++ = '-';
    if (exponent < 0)
    {
        *to++ = '0';
        *to++ = '.';
        for (int i = -1; i > exponent; --i)
            *to++ = '0';
        for (int i = 0; i < used; ++i)
            *to++ = text[i];
        return to;
    }
    int const before = exponent + 1;
    for (int i = 0; i < before; ++i)
        *to++ = text[i];
    if (used > before)
    {
        *to++ = '.';
        for (int i = before; i < used; ++i)
            *to++ = text[i];
    }
    return to;
}
