/*
 * Runs a table of names through CleanFileName and checks that separators, wildcards and control
 * characters are dropped, while a result of exactly "." or ".." becomes empty.
 */
#include "platform/win/FileNameCleanup.h"

#include <gtest/gtest.h>

TEST(FileNameCleanupTest, CharactersThatLeaveOrBreakAFileNameAreDropped)
{
    struct Case
    {
        std::wstring in;
        std::wstring out;
    };
    // "/.." loses its slash first and the ".." left over then becomes empty, while "../x" keeps
    // its dots as "..x".
    for (Case const& c : {Case{L"Thick walls", L"Thick walls"}, Case{L"../x", L"..x"}, Case{L"..", L""},
                          Case{L".", L""}, Case{L"a\\b/c:d*e?f\"g<h>i|j", L"abcdefghij"},
                          Case{std::wstring(L"t\x01\t\nx\x7f"), L"tx"}, Case{L"/..", L""}, Case{L"...", L"..."}})
    {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(winstub::CleanFileName(c.in), c.out);
    }
}
