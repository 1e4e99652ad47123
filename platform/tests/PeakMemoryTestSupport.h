#pragma once
// Hostile inputs refused within a bound of memory. The peak is the whole process's, so the attempt runs in a
// process of its own: no earlier test's peak counts. That process runs the test from its start and ends
// without the test's tear-down, so it removes the scratch folder it made itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>

namespace peaktest
{
// `attempt` answers whether the input was refused; what it leaves in `detail` is reported with the peak.
// `scratch` is the test's own scratch folder (empty for none), as the measuring process names it.
inline void ExpectRefusedWithin(double megabytes, std::filesystem::path const& scratch,
                                std::function<bool(std::string& detail)> const& attempt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto const measure = [&]
    {
        std::string detail;
        bool const refused = attempt(detail);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        double const peak = static_cast<double>(usage.ru_maxrss) / 1024.0;
        std::fprintf(stderr, "refused %d, peak %.0f MB%s%s\n", refused ? 1 : 0, peak, detail.empty() ? "" : ": ",
                     detail.c_str());
        if (!scratch.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(scratch, ignored);
        }
        std::_Exit(refused && peak < megabytes ? 0 : 1);
    };
    EXPECT_EXIT(measure(), ::testing::ExitedWithCode(0), "refused 1, peak");
}
} // namespace peaktest
