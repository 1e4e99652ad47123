#include "platform/host/app/NciNumberText.h"
#include "platform/host/app/ToolpathSummary.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
std::string ByCharconv(double value)
{
    char text[32];
    return std::string(text,
                       std::to_chars(text, text + sizeof text, value, std::chars_format::general, 10).ptr);
}

std::string ByNciNumberText(double value)
{
    char text[32];
    return std::string(text, NciNumberText(text, value));
}

// The value and its nearest neighbours, each written as to_chars writes it.
int WrongAround(double value, int steps)
{
    int wrong = 0;
    double up = value, down = value;
    for (int i = 0; i <= steps; ++i)
    {
        wrong += ByNciNumberText(up) != ByCharconv(up);
        wrong += ByNciNumberText(down) != ByCharconv(down);
        up = std::nextafter(up, std::numeric_limits<double>::infinity());
        down = std::nextafter(down, -std::numeric_limits<double>::infinity());
    }
    return wrong;
}
} // namespace

TEST(NciNumberTextTest, HardValuesAreWrittenAsToCharsWritesThem)
{
    double const hard[] = {0.0,
                           -0.0,
                           1.0,
                           -2.0,
                           0.45,
                           750.0,
                           25000.0,
                           1e-4,
                           1e-5,
                           9.9999999995e-5,
                           0.1,
                           0.01,
                           0.001,
                           0.3,
                           2.0 / 3.0,
                           -54.77410787,
                           54.774107865,
                           29.8,
                           0.2 * 3,
                           999999999.5,
                           999999999.95,
                           999999999.9999999,
                           1e9,
                           1e10,
                           123456789.05,
                           12345.678905,
                           1.00000000005,
                           0.12345678905,
                           9.9999999995,
                           99999.999995,
                           1.5e-4,
                           5e-324,
                           2.2250738585072014e-308,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           1e22,
                           1e-300,
                           3.0000000005,
                           0.50000000005,
                           1234567890.5,
                           // Exact halves of the tenth digit: to even.
                           123456789.25,
                           123456789.75,
                           12345678.125,
                           1048576.0625,
                           0.0001220703125,
                           999999999.75};
    for (double value : hard)
    {
        EXPECT_EQ(ByNciNumberText(value), ByCharconv(value)) << ByCharconv(value);
        EXPECT_EQ(ByNciNumberText(-value), ByCharconv(-value)) << ByCharconv(-value);
        EXPECT_EQ(WrongAround(value, 4), 0) << ByCharconv(value);
    }
}

TEST(NciNumberTextTest, RandomValuesAreWrittenAsToCharsWritesThem)
{
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> logMagnitude(-6.0, 11.0);
    std::uniform_int_distribution<uint64_t> tenDigits(1000000000ull, 9999999999ull);
    std::uniform_int_distribution<int> exponent(-5, 10);
    std::uniform_int_distribution<uint64_t> bits;
    int wrong = 0;
    for (int i = 0; i < 200000; ++i)
    {
        // Any magnitude about the fixed range, either sign.
        double const value = std::pow(10.0, logMagnitude(random)) * (i % 2 ? -1.0 : 1.0);
        wrong += ByNciNumberText(value) != ByCharconv(value);
        // Coordinates of a few decimals, as a toolpath holds them.
        double const decimal =
            static_cast<double>(static_cast<int64_t>(bits(random) % 20000001) - 10000000) / 1e5;
        wrong += ByNciNumberText(decimal) != ByCharconv(decimal);
        // Halves between two ten-digit numbers and their neighbours: where the rounding is decided.
        double const tie =
            (static_cast<double>(tenDigits(random)) + 0.5) * std::pow(10.0, exponent(random) - 9);
        wrong += WrongAround(tie, 2);
        // Near halves, where a product rounded once could cross to the other side.
        for (double const off : {-1e-5, -1e-6, -1e-7, 1e-7, 1e-6, 1e-5})
        {
            double const near =
                (static_cast<double>(tenDigits(random)) + 0.5 + off) * std::pow(10.0, exponent(random) - 9);
            wrong += ByNciNumberText(near) != ByCharconv(near);
        }
        // Any bit pattern.
        uint64_t const pattern = bits(random);
        double any;
        std::memcpy(&any, &pattern, sizeof any);
        wrong += ByNciNumberText(any) != ByCharconv(any);
    }
    EXPECT_EQ(wrong, 0);
}

// Numbers said again come out as they did the first time, whichever numbers came between: the lines' own
// kind of repeats, both zeros, numbers that are not finite, the longest texts, and a few hundred numbers that
// share the kept texts' places among them, said again in an order of their own.
TEST(NciNumberTextTest, ANumberSaidAgainIsWrittenAsAtFirst)
{
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  22860.0,
                                  23.4132381,
                                  -0.9635700512,
                                  30.25388288,
                                  40.75388288,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::infinity(),
                                  -2.2250738585072014e-308,
                                  -std::numeric_limits<double>::max(),
                                  -1.2345678905e-5};
    std::mt19937_64 random(87);
    std::uniform_real_distribution<double> coordinate(-150.0, 150.0);
    for (int i = 0; i < 500; ++i)
        values.push_back(coordinate(random));
    std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
    std::vector<double> said;
    for (int i = 0; i < 20000; ++i)
    {
        // Runs of one number, neighbours in turn, and any number again.
        std::size_t const at = pick(random);
        said.push_back(values[at]);
        said.push_back(values[at]);
        said.push_back(values[(at + 1) % values.size()]);
        said.push_back(values[at]);
    }
    NciNumberTexts numbers;
    int wrong = 0;
    for (double const value : said)
    {
        // The room the writer is promised and no more.
        char room[32];
        wrong += std::string(room, numbers.Write(room, value)) != ByNciNumberText(value);
    }
    EXPECT_EQ(wrong, 0);
}

// The summary's and the messages' numbers: fixed digits where they fit, the exponent form where they do not
// (a layer height of 1e300 once overran the text and was read past its end).
TEST(SummaryNumberText, FixedDigitsOrTheExponentFormWhenTheyDoNotFit)
{
    struct Case
    {
        double value;
        int decimals;
        wchar_t const* text;
    } const cases[] = {
        {2033.94, 1, L"2033.9"}, {5.08, 4, L"5.0800"}, {-0.0, 1, L"-0.0"}, {1e300, 4, L"1e+300"},
        {-1e300, 4, L"-1e+300"}, {1e70, 1, L"1e+70"}, {123456789012.0, 4, L"123456789012.0000"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(FixedDecimals(c.value, c.decimals), c.text) << c.value;
}
