#pragma once
// Memory in tests: what a run holds while it works, and hostile inputs refused within a bound of memory. For
// the latter the peak is the whole process's, so the attempt runs in a process of its own: no earlier test's
// peak counts. That process runs the test from its start and ends without the test's tear-down, so it
// removes the scratch folder it made itself.
#include <gtest/gtest.h>

#if !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime counts what its allocator hands out (its header is not installed everywhere).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace peaktest
{
// The bytes the process's blocks hold now, on every thread's heap (a block freed into a thread's cache of
// freed blocks still counts): sampled while a run works, it shows what the run holds at that moment, which
// the resident peak mixes with what the allocator keeps.
inline std::size_t LiveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 const info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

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
