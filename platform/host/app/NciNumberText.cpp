#include "platform/host/app/NciNumberText.h"

#include "Tivu/RoundedProduct.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr uint64_t Tens[] = {
    1ull,           10ull,           100ull,           1000ull,           10000ull,
    100000ull,      1000000ull,      10000000ull,      100000000ull,      1000000000ull,
    10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull, 100000000000000ull};

// The doubles nearest 10^-4 to 10^9, and the exact scales 10^13 down to 10^1 that bring a value of each
// decimal exponent to ten digits before the point.
constexpr double Powers[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr double Scales[] = {1e13, 1e12, 1e11, 1e10, 1e9, 1e8, 1e7, 1e6, 1e5, 1e4, 1e3, 1e2, 1e1};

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
    if (magnitude < 1e9 && value == static_cast<double>(static_cast<int64_t>(value)))
        return std::to_chars(to, to + 32, static_cast<int64_t>(value)).ptr;
    // Fixed notation covers decimal exponents -4 to 9; the ends are left to to_chars.
    if (!(magnitude >= 1e-4 && magnitude < 1e9))
        return GeneralByCharconv(to, value);
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    int const biased = static_cast<int>((bits >> 52) & 0x7ff);
    // The binary exponent's guess is the decimal one or one below it.
    int exponent = ((biased - 1023) * 78913) >> 18; // log10(2) times the binary exponent, rounded down
    exponent = exponent < -4 ? -4 : exponent > 8 ? 8 : exponent;
    if (magnitude >= Powers[exponent + 5])
        ++exponent;
    exponent = exponent > 8 ? 8 : exponent;
    // Ten digits from the product by an exact power of ten, when it lies clear of the range's ends.
    uint64_t digits = 0;
    double const scaled = magnitude * Scales[exponent + 4];
    bool const rounded =
        scaled >= 1000000001.0 && scaled < 9999999998.0 && tivu::NearestWholeOfProduct(scaled, digits);
    if (!rounded)
    {
        // Otherwise exactly: the value is m / 2^shift, so its ten digits at a decimal exponent are
        // m * 10^(9 - exponent) / 2^shift rounded half to even, in 128 bits (the magnitude lies in [1e-4,
        // 1e9), so the shift is 23 to 66 and the product below 2^100). The exponent is set by the unrounded
        // digits; a carry into an eleventh digit moves it (at most to 9, still fixed notation).
        uint64_t const m = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
        int const shift = 1075 - biased;
        for (;;)
        {
            using Wide = unsigned __int128;
            Wide const exact = static_cast<Wide>(m) * Tens[9 - exponent];
            Wide const whole = exact >> shift;
            if (whole < 1000000000u && exponent > -4)
            {
                --exponent;
                continue;
            }
            if (whole >= 10000000000ull && exponent < 8)
            {
                ++exponent;
                continue;
            }
            if (whole < 1000000000u || whole >= 10000000000ull)
                return GeneralByCharconv(to, value);
            Wide const rest = exact - (whole << shift);
            Wide const half = static_cast<Wide>(1) << (shift - 1);
            digits = static_cast<uint64_t>(whole);
            if (rest > half || (rest == half && (digits & 1) != 0))
                ++digits;
            break;
        }
    }
    if (digits == 10000000000ull)
    {
        digits = 1000000000ull;
        ++exponent;
    }
    // Two halves of five digits in 32 bits each, not a chain of five 64-bit divisions.
    char text[10];
    uint32_t const halves[2] = {static_cast<uint32_t>(digits / 100000),
                                static_cast<uint32_t>(digits % 100000)};
    for (int h = 0; h < 2; ++h)
    {
        uint32_t const half = halves[h];
        uint32_t const low = half % 10000;
        text[5 * h] = static_cast<char>('0' + half / 10000);
        std::memcpy(text + 5 * h + 1, DigitPairs + 2 * (low / 100), 2);
        std::memcpy(text + 5 * h + 3, DigitPairs + 2 * (low % 100), 2);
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
