/*
 * Collects start-up failures in one list behind a mutex, and ties a named mutex to the lifetime of
 * a LibraryPresence object. Its constructor creates the mutex, runs the start-up function and
 * turns a standard exception from either into a record.
 */
#include "platform/win/LibraryStartup.h"

#include "platform/win/FileMapping.h"
#include "platform/win/NamedMutex.h"
#include "platform/win/WideText.h"

#include <exception>
#include <mutex>

namespace winstub
{
namespace
{
struct FailureRecord
{
    std::mutex mutex;
    std::vector<StartupFailure> failures;
};

// Constructed on first use: initialisers of other libraries may record before this library's statics run.
FailureRecord& Failures()
{
    static FailureRecord record;
    return record;
}
} // namespace

void RecordStartupFailure(std::wstring library, std::wstring reason)
{
    FailureRecord& record = Failures();
    std::lock_guard<std::mutex> lock(record.mutex);
    record.failures.push_back({std::move(library), std::move(reason)});
}

std::vector<StartupFailure> StartupFailures()
{
    FailureRecord& record = Failures();
    std::lock_guard<std::mutex> lock(record.mutex);
    return record.failures;
}

LibraryPresence::LibraryPresence(std::wstring const& mutexName, std::wstring const& library,
                                 void (*startUp)())
{
    try
    {
        m_mutex = CreateMutexW(nullptr, false, mutexName);
        // The error code is read straight after the creation, before another call can replace it.
        m_mutexExisted = m_mutex != nullptr && GetLastError() == ErrorAlreadyExists;
        if (startUp)
            startUp();
    }
    catch (std::exception const& e)
    {
        // The exception stops here because one that leaves a static initialiser ends the process.
        // The constructor then completes, so the destructor still closes a mutex already made.
        RecordStartupFailure(library, Utf8ToWide(e.what()));
    }
}

LibraryPresence::~LibraryPresence()
{
    if (m_mutex)
        CloseHandle(m_mutex);
}
} // namespace winstub
