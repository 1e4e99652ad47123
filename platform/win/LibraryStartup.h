#pragma once
// Where a library's load-time initialiser (the stand-in for its DllMain) records that its start-up failed, so
// that the loader can report the library as not loaded. A loader notes the count before it loads a library
// and reads the failures recorded after it.
#include "platform/win/FileMapping.h"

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

// A library's load-time start-up: creates the named mutex that marks the library's presence (nothing waits on
// it; it is held until the library unloads), then runs the library's own start-up. A failure of either is
// recorded for the loader under the library's name.
class LibraryPresence
{
public:
    LibraryPresence(std::wstring const& mutexName, std::wstring const& library, void (*startUp)());
    ~LibraryPresence();
    LibraryPresence(LibraryPresence const&) = delete;
    LibraryPresence& operator=(LibraryPresence const&) = delete;

    bool HoldsMutex() const { return m_mutex != nullptr; }
    bool MutexExisted() const { return m_mutexExisted; }

private:
    Handle m_mutex = nullptr;
    bool m_mutexExisted = false;
};
} // namespace winstub
