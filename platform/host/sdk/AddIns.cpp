#include "platform/host/sdk/AddIns.h"

#include "platform/ui/Resources.h"
#include "platform/win/FileSystem.h"
#include "platform/win/LibraryStartup.h"

#include <dlfcn.h>
#include <exception>
#include <map>
#include <mutex>

namespace hostsdk
{
std::filesystem::path ModuleFolder(void const* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    std::error_code ec;
    std::filesystem::path const file = std::filesystem::canonical(info.dli_fname, ec);
    return (ec ? std::filesystem::path(info.dli_fname) : file).parent_path();
}

HINSTANCE LoadOwnResourceModule(std::wstring const& library, void const* addressInLibrary)
{
    static std::mutex mutex;
    static std::map<std::filesystem::path, HINSTANCE> loaded;
    std::filesystem::path const file =
        ModuleFolder(addressInLibrary) / "Resources" / "Orvex" / winstub::ToPath(library + L".rsc");
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(file); it != loaded.end())
        return it->second;
    HINSTANCE module = uistub::LoadResourceFile(file);
    if (module)
        loaded[file] = module;
    return module;
}

LibraryMain::LibraryMain(std::wstring library, bool (*attach)(HINSTANCE module), void (*detach)())
    : m_detach(detach)
{
    try
    {
        HINSTANCE module = LoadOwnResourceModule(library, reinterpret_cast<void const*>(attach));
        if (!module)
            winstub::RecordStartupFailure(library, uistub::LastResourceError());
        else if (!attach || !attach(module))
            winstub::RecordStartupFailure(library, L"the library's start-up failed");
        else
            m_attached = true;
    }
    catch (std::exception const&)
    {
        winstub::RecordStartupFailure(library, L"the library's start-up failed");
    }
}

LibraryMain::~LibraryMain()
{
    if (m_attached && m_detach)
        m_detach();
}
} // namespace hostsdk
