#include "Baskel/QUORCore/QUORCoreGlobals.h"

#include "Tivu/LibraryLogger.h"
#include "platform/win/LibraryStartup.h"
#include "platform/win/NamedMutex.h"
#include "platform/win/WideText.h"

#include <exception>

// Defined before the start-up below, so that it is constructed first (one translation unit initialises in
// order) and destroyed after it.
TivuLogger g_logger;
bool g_logIt = false;

namespace
{
// The library's start-up when it is loaded and its end when it is unloaded. The mutex marks the library's
// presence; nothing waits on it, and it is held until the library unloads. The library has no resources of
// its own, so no resource module is set up.
class LibraryStartup
{
public:
    LibraryStartup()
    {
        try
        {
            m_mutex = winstub::CreateMutexW(nullptr, false, L"OrvexQUORMutex");
            m_mutexExisted = m_mutex != nullptr && winstub::GetLastError() == winstub::ErrorAlreadyExists;
            g_logIt = g_logger.Init();
        }
        catch (std::exception const& e)
        {
            winstub::RecordStartupFailure(L"QUORCore", winstub::Utf8ToWide(e.what()));
        }
    }
    ~LibraryStartup()
    {
        if (m_mutex)
            winstub::CloseHandle(m_mutex);
    }
    LibraryStartup(LibraryStartup const&) = delete;
    LibraryStartup& operator=(LibraryStartup const&) = delete;

    bool HoldsMutex() const { return m_mutex != nullptr; }
    bool MutexExisted() const { return m_mutexExisted; }

private:
    winstub::Handle m_mutex = nullptr;
    bool m_mutexExisted = false;
};

LibraryStartup const s_startup;
} // namespace

TivuLogger& QUORCoreLogger()
{
    return g_logger;
}

bool QUORCoreLogIt()
{
    return g_logIt;
}

bool QUORCoreHoldsNamedMutex()
{
    return s_startup.HoldsMutex();
}

bool QUORCoreNamedMutexExisted()
{
    return s_startup.MutexExisted();
}
