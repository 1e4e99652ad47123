/*
 * Tests of the string class: printf-style formatting in which %s takes wide text and %S or %hs
 * narrow text, results of thousands of characters, and ordinal or case-blind comparison, with a
 * null pointer read as empty text.
 */
#include "platform/ui/CString.h"

#include <gtest/gtest.h>

TEST(CString, FormatReadsPercentSAsWide)
{
    struct Case
    {
        wchar_t const* expected;
        CString actual;
    };
    auto format = [](auto... args)
    {
        CString s;
        s.Format(args...);
        return s;
    };
    Case cases[] = {
        {L"tool T1 at 2.50 mm", format(L"tool %s at %.2f mm", L"T1", 2.5)},
        {L"[  ab]", format(L"[%4s]", L"ab")},
        {L"narrow x", format(L"narrow %S", "x")},
        {L"narrow y", format(L"narrow %hs", "y")},
        {L"char Z!", format(L"char %c%c", L'Z', L'!')},
        {L"100% -7 12345678901", format(L"100%% %d %I64d", -7, 12345678901LL)},
        {L"wide %ls w", format(L"wide %%ls %ls", L"w")},
    };
    for (auto const& c : cases)
        EXPECT_STREQ(c.actual.GetString(), c.expected);
}

TEST(CString, FormatGrowsForLongTexts)
{
    std::wstring longText(5000, L'q');
    CString s;
    // The 5000 letters and the two angle brackets make 5002, so a result cut to a smaller buffer
    // fails here.
    s.Format(L"<%s>", longText.c_str());
    EXPECT_EQ(s.GetLength(), 5002);
}

TEST(CString, ComparesOrdinallyAndConcatenates)
{
    CString a(L"Abc");
    // Ordinal order puts 'A' (65) before 'a' (97), hence the negative result.
    EXPECT_LT(a.Compare(L"abc"), 0);
    EXPECT_EQ(a.CompareNoCase(L"aBC"), 0);
    EXPECT_GT(a.Compare(nullptr), 0);
    CString b = a + L"d" + CString(L"e");
    EXPECT_TRUE(b == L"Abcde");
    EXPECT_TRUE(CString() == CString(static_cast<wchar_t const*>(nullptr)));
    EXPECT_TRUE(CString(L"a") < CString(L"b"));
}
