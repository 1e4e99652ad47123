/*
 * Wraps dlopen, dlsym and dlclose, adding two checks: a load counts as failed if start-up failures
 * were recorded during it, and a symbol counts only if it lies in the module itself. LoadLibraryW
 * clears the thread's error text first and fills it on each failing path, so the text belongs to
 * the latest load on that thread. GetProcAddress and FreeLibrary leave that text alone.
 */
#include "platform/win/DynamicLibrary.h"

#include "platform/win/FileSystem.h"
#include "platform/win/LibraryStartup.h"
#include "platform/win/WideText.h"

#include <dlfcn.h>
#include <link.h>

namespace
{
thread_local std::wstring t_lastLibraryError;
} // namespace

HMODULE LoadLibraryW(wchar_t const* path)
{
    t_lastLibraryError.clear();
    if (!path || !*path)
    {
        t_lastLibraryError = L"no library named";
        return nullptr;
    }
    std::size_t const failuresBefore = winstub::StartupFailures().size();
    // RTLD_NOW makes an unresolved function fail here rather than at its first call.
    void* handle = ::dlopen(winstub::ToPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        char const* reason = ::dlerror();
        t_lastLibraryError = reason ? winstub::Utf8ToWide(reason) : L"the library cannot be loaded";
        return nullptr;
    }
    std::vector<winstub::StartupFailure> const failures = winstub::StartupFailures();
    // With 2 failures before and 4 after, entry 2 is the first one added since the count was
    // taken.
    if (failures.size() > failuresBefore)
    {
        winstub::StartupFailure const& first = failures[failuresBefore];
        t_lastLibraryError = L"the start-up of " + first.library + L" failed: " + first.reason;
        ::dlclose(handle);
        return nullptr;
    }
    return static_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, char const* name)
{
    if (!module || !name)
        return nullptr;
    // dlsym also answers from the libraries the module pulled in (abort, puts, exit of the C library): as
    // on Windows, only a symbol the module itself defines is its export.
    void* const symbol = ::dlsym(module, name);
    link_map* own = nullptr;
    link_map* holder = nullptr;
    Dl_info info{};
    // The two link maps differ when the address found belongs to a dependency.
    if (!symbol || ::dlinfo(module, RTLD_DI_LINKMAP, &own) != 0 ||
        !::dladdr1(symbol, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) || holder != own)
        return nullptr;
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module)
{
    return module && ::dlclose(module) == 0 ? TRUE : FALSE;
}

namespace winstub
{
std::wstring LastLibraryError()
{
    return t_lastLibraryError;
}

void ClearLastLibraryError()
{
    t_lastLibraryError.clear();
}
} // namespace winstub
