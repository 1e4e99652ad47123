#pragma once
// A text a test makes, held against the text stored in the test's data folder line by line: a failure
// names the first lines that differ, the expected and the made one beside each other, and where the two
// texts part in length. An intended change is stored by running the test with ORVEX_STORE_EXPECTED=1: the
// made texts replace the stored ones, and the difference is for the change's review to read.
#include "platform/win/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace expectedtext
{
inline std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty())
    {
        std::size_t const end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// At most `shown` differing lines, numbered from 1, then the count of the others.
inline std::string Differences(std::string_view expected, std::string_view made, std::size_t shown = 5)
{
    std::vector<std::string_view> const want = Lines(expected), got = Lines(made);
    std::ostringstream out;
    std::size_t differing = 0;
    std::size_t const common = std::min(want.size(), got.size());
    for (std::size_t i = 0; i < common; ++i)
    {
        if (want[i] == got[i])
            continue;
        if (++differing <= shown)
            out << "line " << i + 1 << "\n  expected: " << want[i] << "\n  made:     " << got[i] << '\n';
    }
    if (differing > shown)
        out << "and " << differing - shown << " more differing lines\n";
    if (want.size() != got.size())
        out << "expected " << want.size() << " lines, made " << got.size()
            << "; the first line beyond the other's: " << (want.size() > got.size() ? "expected " : "made ")
            << (want.size() > got.size() ? want[common] : got[common]) << '\n';
    if (differing == 0 && want.size() == got.size() && expected != made)
        out << "the texts differ only in their last line's end\n";
    return out.str();
}

inline bool Storing()
{
    char const* const store = std::getenv("ORVEX_STORE_EXPECTED");
    return store && *store && std::string_view(store) != "0";
}

// Success when `made` is the text of the file, or when storing and the file now holds it.
inline ::testing::AssertionResult MatchesStored(std::string const& made, std::filesystem::path const& file)
{
    if (Storing())
    {
        std::string why;
        std::filesystem::create_directories(file.parent_path());
        if (!winstub::WriteWholeFile(file, made, &why))
            return ::testing::AssertionFailure() << "cannot store " << file << ": " << why;
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return ::testing::AssertionFailure()
               << "no stored text " << file << " (ORVEX_STORE_EXPECTED=1 stores the made one)";
    std::string const expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (expected == made)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the made text differs from " << file << ":\n"
                                         << Differences(expected, made);
}
} // namespace expectedtext
