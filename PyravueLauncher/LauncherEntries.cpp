// The add-in's exports. The working entries answer 0x80000000 and keep every error inside the add-in: an
// exception escaping into the host would end it.
#include "PyravueLauncher/LauncherJob.h"

#include "platform/host/sdk/Messages.h"
#include "platform/win/WideText.h"

#include <climits>
#include <exception>

namespace
{
constexpr int LauncherEntryResult = INT_MIN; // 0x80000000

int GuardedLaunch(bool withDialog)
{
    try
    {
        PyravueLauncher::RunSimulatorLauncher(withDialog);
    }
    catch (std::exception const& error)
    {
        post_warning(L"%s", winstub::Utf8ToWide(error.what()).c_str(), nullptr, false);
    }
    catch (...)
    {
        post_warning(L"%s", L"The simulation could not be launched.", nullptr, false);
    }
    return LauncherEntryResult;
}
} // namespace

extern "C" __attribute__((visibility("default"))) int m_version(int version)
{
    return version >= 2500 && version < 2600 ? version : 2500;
}

extern "C" __attribute__((visibility("default"))) int m_open()
{
    return 0;
}

extern "C" __attribute__((visibility("default"))) int m_close()
{
    return 0;
}

extern "C" __attribute__((visibility("default"))) int m_notify()
{
    return 0;
}

extern "C" __attribute__((visibility("default"))) int m_main(void*)
{
    return GuardedLaunch(true);
}

extern "C" __attribute__((visibility("default"))) int ThermicLauncherEntry(void*)
{
    return GuardedLaunch(true);
}

extern "C" __attribute__((visibility("default"))) int AMSarnithLauncherEntry(void*)
{
    return GuardedLaunch(false);
}
