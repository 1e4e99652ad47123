/*
 * Formats numbers, vectors and flags as the text used in reports, and supplies base versions of
 * the writing calls that report false. Every fixed-point number goes through FixedChars, which
 * writes six decimals into a caller's buffer; the other helpers widen that result into a new or
 * existing string. Flag values without a text of their own add no name and raise no error.
 */
#include "Baskel/Toolpath/TpWritingEngine.h"

#include "Tivu/RoundedProduct.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr char FixedDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Below this every value's millionths fit 64 bits; larger ones, infinities and NaN go to to_chars.
constexpr double kExactFixedLimit = 1e12;
} // namespace

// The buffer must hold FixedCharsSize characters. No terminator is written: the text ends at the
// returned pointer.
char* FixedChars(char* digits, double value)
{
    double const magnitude = std::fabs(value);
    // The negated comparison also sends NaN this way, since it fails every ordering test.
    if (!(magnitude < kExactFixedLimit))
        return std::to_chars(digits, digits + FixedCharsSize, value, std::chars_format::fixed, 6).ptr;
    // to_chars's generic fixed form is a multi-precision conversion; here the value is exactly m / 2^shift,
    // so its millionths are m * 10^6 / 2^shift rounded half to even in 128 bits, the same digits.
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Splits the double into its fields. For 0.5 the biased exponent is 1022, m is 2^52 and the
    // shift is 53. A biased exponent of 0 marks zero or a subnormal, which has no implicit leading
    // bit and a fixed shift of 1074.
    int const biased = static_cast<int>((bits >> 52) & 0x7ff);
    uint64_t const fraction = bits & ((uint64_t(1) << 52) - 1);
    uint64_t const m = biased == 0 ? fraction : fraction | (uint64_t(1) << 52);
    int const shift = biased == 0 ? 1074 : 1075 - biased;
    uint64_t millionths = 0;
    // Below 4e9 the millionths are below 2^52.
    bool const rounded = magnitude < 4e9 && tivu::NearestWholeOfProduct(magnitude * 1e6, millionths);
    // Runs when the quick product was not tried or returned false. From a shift of 127 on, the
    // value is far below half a millionth, so zero is the right count and the wide shifts are not
    // needed.
    if (!rounded && shift < 127)
    {
        // The magnitude is below 2^40, so the shift is above 12 and the product below 2^73.
        using Wide = unsigned __int128;
        Wide const scaled = static_cast<Wide>(m) * 1000000u;
        Wide const whole = scaled >> shift;
        Wide const rest = scaled - (whole << shift);
        Wide const half = static_cast<Wide>(1) << (shift - 1);
        millionths = static_cast<uint64_t>(whole);
        // An exact tie goes to the even count: 0.0078125 is 7812.5 millionths and gives 0.007812,
        // while 0.0234375 is 23437.5 and gives 0.023438.
        if (rest > half || (rest == half && (millionths & 1) != 0))
            ++millionths;
    }
    char* to = digits;
    // Tests the sign bit rather than value < 0, so negative zero and tiny negative values print as
    // -0.000000, as to_chars would.
    if (std::signbit(value))
        *to++ = '-';
    to = std::to_chars(to, to + 24, millionths / 1000000).ptr;
    *to++ = '.';
    uint32_t part = static_cast<uint32_t>(millionths % 1000000);
    // Fills the six decimals from the right, two at a time, which keeps leading zeros. For 7812 it
    // writes 12, then 78, then 00.
    for (int i = 4; i >= 0; i -= 2)
    {
        std::memcpy(to + i, FixedDigitPairs + 2 * (part % 100), 2);
        part /= 100;
    }
    return to + 6;
}

std::wstring FixedText(double value)
{
    char digits[FixedCharsSize];
    char* const end = FixedChars(digits, value);
    return std::wstring(digits, end);
}

std::wstring IntegerText(long long value)
{
    // Large enough for the sign and 19 digits of the lowest 64-bit value.
    char digits[24];
    char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::wstring(digits, end);
}

void AppendFixedText(std::wstring& text, double value)
{
    char digits[FixedCharsSize];
    char const* const end = FixedChars(digits, value);
    // Widened in place: appending the narrow range itself would build a wide string of it first.
    std::size_t const at = text.size();
    // The old length must be read before this resize, as it marks where the new digits start.
    // Copying character by character is enough because the digits, sign and point are plain ASCII.
    text.resize(at + static_cast<std::size_t>(end - digits));
    std::copy(static_cast<char const*>(digits), end, text.begin() + static_cast<std::ptrdiff_t>(at));
}

TpWritingEngine::TpWritingEngine(int32_t id, TpLayerList const& layers_) : layers(layers_), operationId(id) {}

std::wstring TpWritingEngine::GetVectorEnt(VectorEnt const& v) const
{
    std::wstring text;
    text.reserve(48);
    text += L"( ";
    AppendFixedText(text, v.x);
    text += L", ";
    AppendFixedText(text, v.y);
    text += L", ";
    AppendFixedText(text, v.z);
    text += L")";
    return text;
}

std::wstring TpWritingEngine::GetPassTypeFlag(PassTypeFlag flag) const
{
    switch (flag)
    {
    case PassTypeFlag::boundaryPass:
        return L"Boundary Pass";
    case PassTypeFlag::fillPass:
        return L"Fill Pass";
    }
    return std::wstring();
}

std::wstring TpWritingEngine::GetContourFlags(ContourFlags flags) const
{
    // A space follows every entry, even one with no name, so flags 1 and 2 give "CornerFlag
    // SideOverlapFlag " with a trailing space; an empty list gives an empty text.
    std::wstring text;
    for (int32_t flag : flags.flags)
    {
        if (flag == 1)
            text += L"CornerFlag";
        else if (flag == 2)
            text += L"SideOverlapFlag";
        text += L' ';
    }
    return text;
}

std::wstring TpWritingEngine::GetControlFlags(ControlFlags flag) const
{
    switch (flag)
    {
    case ControlFlags::feedOn:
        return L"FeedON";
    case ControlFlags::laserOn:
        return L"LaserON";
    case ControlFlags::laserOff:
        return L"LaserOFF";
    case ControlFlags::feedOff:
        return L"FeedOFF";
    }
    return std::wstring();
}

// Takes a different enumeration from TpMovement::PathPosition: here each phase is split into
// boundary and fill.
std::wstring TpWritingEngine::GetPathPosition(PathPosition position) const
{
    switch (position)
    {
    case PathPosition::approachBdry:
        return L"Approach_Bdry";
    case PathPosition::approachFill:
        return L"Approach_Fill";
    case PathPosition::leadInBdry:
        return L"LeadIn_Bdry";
    case PathPosition::leadInFill:
        return L"LeadIn_Fill";
    case PathPosition::midContourBdry:
        return L"MidContour_Bdry";
    case PathPosition::midContourFill:
        return L"MidContour_Fill";
    case PathPosition::endOfContourBdry:
        return L"EndOfContour_Bdry";
    case PathPosition::endOfContourFill:
        return L"EndOfContour_Fill";
    case PathPosition::leadOutBdry:
        return L"LeadOut_Bdry";
    case PathPosition::leadOutFill:
        return L"LeadOut_Fill";
    }
    return std::wstring();
}

// The section comes by value, so passing an existing one deep-copies its segments.
bool TpWritingEngine::WriteOutSection(TpSection)
{
    return false;
}

bool TpWritingEngine::GenerateToolpath()
{
    return false;
}
