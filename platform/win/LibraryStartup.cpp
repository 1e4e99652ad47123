#include "platform/win/LibraryStartup.h"

#include <mutex>

namespace winstub
{
namespace
{
struct Record
{
    std::mutex mutex;
    std::vector<StartupFailure> failures;
};

// Constructed on first use: initialisers of other libraries may record before this library's statics run.
Record& Failures()
{
    static Record record;
    return record;
}
} // namespace

void RecordStartupFailure(std::wstring library, std::wstring reason)
{
    Record& record = Failures();
    std::lock_guard<std::mutex> lock(record.mutex);
    record.failures.push_back({std::move(library), std::move(reason)});
}

std::vector<StartupFailure> StartupFailures()
{
    Record& record = Failures();
    std::lock_guard<std::mutex> lock(record.mutex);
    return record.failures;
}
} // namespace winstub
