#pragma once
// Where a library's load-time initialiser (the stand-in for its DllMain) records that its start-up failed, so
// that the loader can report the library as not loaded. A loader notes the count before it loads a library
// and reads the failures recorded after it.
#include <string>
#include <vector>

namespace winstub
{
struct StartupFailure
{
    std::wstring library;
    std::wstring reason;
};

void RecordStartupFailure(std::wstring library, std::wstring reason);
// Every failure recorded in this process, oldest first.
std::vector<StartupFailure> StartupFailures();
} // namespace winstub
