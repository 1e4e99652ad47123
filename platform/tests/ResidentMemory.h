#pragma once
// The process's resident memory as the system counts it, for the peak tests and the benchmarks alike.
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace peaktest
{
// The process's resident size now (`field` "VmRSS:") or its high-water mark since it was last set back
// ("VmHWM:", SetBackResidentPeak), in megabytes; negative when the system does not say.
inline double ResidentMegabytes(char const* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1.0;
    char line[256];
    double kilobytes = -1.0;
    std::size_t const length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0)
            kilobytes = std::strtod(line + length, nullptr);
    std::fclose(status);
    return kilobytes < 0.0 ? -1.0 : kilobytes / 1024.0;
}

inline double ResidentPeakMegabytes()
{
    return ResidentMegabytes("VmHWM:");
}

// Sets the process's resident high-water mark back to what it holds now.
inline bool SetBackResidentPeak()
{
    std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs)
        return false;
    bool const written = std::fputs("5", refs) >= 0;
    return std::fclose(refs) == 0 && written;
}
} // namespace peaktest
