/*
 * Converts strings between wide text, UTF-8 and UTF-16, first checking lossless round trips and
 * then the U+FFFD replacements for malformed input.
 */
#include "platform/win/WideText.h"

#include <gtest/gtest.h>

TEST(WideText, RoundTripsThroughUtf8AndUtf16)
{
    std::wstring const texts[] = {L"", L"plain", L"Größe 5 µm", L"\u4e2d\u6587",
                                  L"\U0001F600 beyond the plane"};
    for (auto const& t : texts)
    {
        EXPECT_EQ(winstub::Utf8ToWide(winstub::WideToUtf8(t)), t);
        EXPECT_EQ(winstub::Utf16ToWide(winstub::WideToUtf16(t)), t);
    }
    // U+1F600 lies above U+FFFF, so UTF-16 needs the pair D83D DE00.
    EXPECT_EQ(winstub::WideToUtf16(L"\U0001F600").size(), 2u);
}

TEST(WideText, BrokenInputBecomesReplacementCharacters)
{
    EXPECT_EQ(winstub::Utf8ToWide(std::string("a\xC3")), L"a\uFFFD");
    // The literal is split because the b would otherwise be read as another hex digit.
    EXPECT_EQ(winstub::Utf8ToWide(std::string("\xFF"
                                              "b")),
              L"\uFFFDb");
    // E2 announces two more bytes, but 28 is a plain parenthesis: it survives, while E2 and the
    // stray A1 are replaced.
    EXPECT_EQ(winstub::Utf8ToWide(std::string("\xE2\x28\xA1")), L"\uFFFD(\uFFFD");
    // Overlong forms of a line feed, a slash and U+07FF are refused byte by byte.
    EXPECT_EQ(winstub::Utf8ToWide(std::string("\xE0\x80\x8A")), L"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(winstub::Utf8ToWide(std::string("\xC0\xAF")), L"\uFFFD\uFFFD");
    EXPECT_EQ(winstub::Utf8ToWide(std::string("\xF0\x80\x9F\xBF")), L"\uFFFD\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(winstub::Utf8ToWide(std::string("\xDF\xBF")), L"\u07FF");
    EXPECT_EQ(winstub::Utf16ToWide(std::u16string(1, char16_t(0xD800))), L"\uFFFD");
}
