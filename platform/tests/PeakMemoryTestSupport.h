#pragma once
// Memory in tests: what a run holds while it works, hostile inputs refused within a bound of memory, and the
// peak of some work. For the latter two the peak is the whole process's, so the attempt runs in a process of
// its own: no earlier test's peak counts. That process runs the test from its start and ends without the
// test's tear-down, so it removes the scratch folder it made itself.
#include "platform/tests/ResidentMemory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVEX_HEAP_OF_A_SANITIZER 1
#else
#include <malloc.h>
#endif

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>

#ifdef ORVEX_HEAP_OF_A_SANITIZER
// The sanitizer's runtime counts what its allocator hands out (its header is not installed everywhere); the C
// library's count (mallinfo2) is zero under ThreadSanitizer.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace peaktest
{
// The bytes the process's blocks hold now, on every thread's heap (a block freed into a thread's cache of
// freed blocks still counts): sampled while a run works, it shows what the run holds at that moment, which
// the resident peak mixes with what the allocator keeps.
inline std::size_t LiveHeapBytes()
{
#ifdef ORVEX_HEAP_OF_A_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 const info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// ThreadSanitizer keeps a shadow of the memory the program touches, several times its size, in the resident
// memory: a resident peak there measures the checker as much as the work, and a bound on it does not hold.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kResidentPeaksHold = false;
#else
inline constexpr bool kResidentPeaksHold = true;
#endif

inline double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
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
        double const peak = PeakMegabytes();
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

#if defined(__SANITIZE_ADDRESS__)
#define ORVEX_PEAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEX_PEAK_UNDER_ASAN 1
#endif
#endif

// AddressSanitizer holds freed blocks back for a while, and they count in the peak as if still in use: the
// measuring process is started without that hold, so that its peak is what the work keeps. The options are
// given back at the end.
#ifdef ORVEX_PEAK_UNDER_ASAN
class MeasuredWithoutQuarantine
{
public:
    MeasuredWithoutQuarantine()
    {
        char const* const old = std::getenv("ASAN_OPTIONS");
        m_had = old != nullptr;
        m_old = old ? old : "";
        std::string const options =
            m_old + (m_old.empty() ? "" : ":") + "quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
        setenv("ASAN_OPTIONS", options.c_str(), 1);
    }
    ~MeasuredWithoutQuarantine()
    {
        if (m_had)
            setenv("ASAN_OPTIONS", m_old.c_str(), 1);
        else
            unsetenv("ASAN_OPTIONS");
    }
    MeasuredWithoutQuarantine(MeasuredWithoutQuarantine const&) = delete;
    MeasuredWithoutQuarantine& operator=(MeasuredWithoutQuarantine const&) = delete;

private:
    bool m_had = false;
    std::string m_old;
};
#else
class MeasuredWithoutQuarantine
{
public:
    MeasuredWithoutQuarantine() {}
    ~MeasuredWithoutQuarantine() {}
    MeasuredWithoutQuarantine(MeasuredWithoutQuarantine const&) = delete;
    MeasuredWithoutQuarantine& operator=(MeasuredWithoutQuarantine const&) = delete;
};
#endif

// The peak of `work` in megabytes, negative (and the test failed) when the work failed. What the work leaves
// in `detail` is reported with the peak, and handed back in `reported` (its first line) when given; `scratch`
// as above.
// `fromWorkStart`: the peak counted from the work's start (the resident high-water mark set back first), so
// that what the process held before it, such as a sanitizer's own memory, does not hide it.
inline double PeakOfWorkAlone(std::filesystem::path const& scratch,
                              std::function<bool(std::string& detail)> const& work,
                              bool fromWorkStart = false, std::string* reported = nullptr)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto const measure = [&]
    {
        std::string detail;
        bool const setBack = fromWorkStart && SetBackResidentPeak();
        bool const done = work(detail) && (!fromWorkStart || setBack);
        std::fprintf(stderr, "done %d, peak %.2f MB%s%s\n", done ? 1 : 0,
                     fromWorkStart ? ResidentPeakMegabytes() : PeakMegabytes(), detail.empty() ? "" : ": ",
                     detail.c_str());
        if (!scratch.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(scratch, ignored);
        }
        std::_Exit(done ? 0 : 1);
    };
    double peak = -1.0;
    auto const told = [&peak, reported](std::string const& output)
    {
        std::string const mark = "done 1, peak ";
        std::size_t const at = output.rfind(mark);
        if (at == std::string::npos)
            return false;
        peak = std::strtod(output.c_str() + at + mark.size(), nullptr);
        std::size_t const detail = output.find(" MB: ", at);
        if (reported && detail != std::string::npos)
            *reported = output.substr(detail + 5, output.find('\n', detail) - detail - 5);
        return true;
    };
    MeasuredWithoutQuarantine const unheld;
    EXPECT_EXIT(measure(), ::testing::ExitedWithCode(0), ::testing::Truly(told));
    return peak;
}
} // namespace peaktest
