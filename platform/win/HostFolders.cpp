/*
 * Answers with the data folder that was set or, while none is, with a default worked out from the
 * environment on each call; g_mutex guards the set text.
 */
#include "platform/win/HostFolders.h"

#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"

#include <cstdlib>
#include <mutex>

namespace winstub
{
namespace
{
std::mutex g_mutex;
std::wstring g_dataFolder;

std::wstring WithSeparator(std::wstring text)
{
    if (text.empty() || text.back() != L'/')
        text += L'/';
    return text;
}

std::wstring DefaultDataFolder()
{
    char const* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as missing.
    if (xdg && *xdg)
        return WithSeparator(Utf8ToWide(xdg)) + L"camhost/";
    char const* home = std::getenv("HOME");
    if (home && *home)
        return WithSeparator(Utf8ToWide(home)) + L".local/share/camhost/";
    // Without a temporary folder of the user's own: the working folder.
    return GetTempPath() + L"camhost/";
}
} // namespace

std::wstring GetHostDataFolder()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_dataFolder.empty() ? DefaultDataFolder() : g_dataFolder;
}

void SetHostDataFolder(std::wstring const& folder)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Empty text must stay empty to mean "use the default"; WithSeparator would turn it into "/".
    g_dataFolder = folder.empty() ? std::wstring() : WithSeparator(folder);
}
} // namespace winstub
