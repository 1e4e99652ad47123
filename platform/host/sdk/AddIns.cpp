/*
 * Loads add-ins as shared libraries, runs their named entries, and starts libraries that bring a
 * resource file of their own. AddIn finds exports by name: Load accepts a module by its m_version
 * answer, Run calls an entry once NotAnEntry has let it through, and the destructor closes and
 * unloads. LibraryMain ties a library's attach and detach to the life of one object. The add-in
 * folder is shared state and has to be set before Load builds a path from it.
 */
#include "platform/host/sdk/AddIns.h"

#include "platform/host/sdk/Messages.h"

#include "platform/ui/Resources.h"
#include "platform/win/DynamicLibrary.h"
#include "platform/win/FileSystem.h"
#include "platform/win/LibraryStartup.h"

#include <atomic>
#include <cwchar>
#include <dlfcn.h>
#include <exception>
#include <iterator>
#include <link.h>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

wchar_t chook_prefix[4096] = {};

namespace hostsdk
{
// An address that belongs to no loaded module gives an empty path. Symbolic links are resolved, so
// the folder is where the file really lies; if that fails, the loader's own path is used as it is.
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
    // The lock stays held through the load, so two threads asking for the same file cannot both
    // load it. A failed load is not remembered, and the next call tries the file again.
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

namespace
{
std::wstring& AddInFolderSetting()
{
    static std::wstring folder;
    return folder;
}
} // namespace

void SetAddInFolder(std::wstring const& folder)
{
    AddInFolderSetting() = folder.empty() || folder.back() == L'/' ? folder : folder + L"/";
    std::wstring const& prefix = AddInFolderSetting();
    // The text needs room for its terminator: 4095 characters fit, while 4096 or more leave the
    // exported text empty. AddInFolder still returns the full folder then.
    std::size_t const length = prefix.size() < std::size(::chook_prefix) ? prefix.size() : 0;
    std::wmemcpy(::chook_prefix, prefix.data(), length);
    ::chook_prefix[length] = L'\0';
}

std::wstring AddInFolder()
{
    return AddInFolderSetting();
}

AddIn::~AddIn()
{
    if (!m_module)
        return;
    // m_close is code of the module, so it has to run before the module is unloaded.
    if (auto close = reinterpret_cast<void (*)()>(GetProcAddress(m_module, "m_close")))
        close();
    FreeLibrary(m_module);
}

bool AddIn::Load(std::wstring const& name, std::wstring& error)
{
    // The name is joined to the add-in folder: a separator or ".." would load a library from elsewhere.
    if (name.empty() || name.find_first_of(L"/\\") != std::wstring::npos || name.find(L"..") != std::wstring::npos ||
        name.find(L'\0') != std::wstring::npos)
    {
        error = L"the add-in name \"" + name + L"\" is not a file name of the add-in folder";
        return false;
    }
    std::wstring const path = AddInFolder() + name + L".so";
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module)
    {
        error = L"the add-in " + name + L" was not loaded: " + winstub::LastLibraryError();
        return false;
    }
    // The add-in is given 2500 and may answer 2500 to 2599; an answer of 2499 or 2600 unloads it
    // before m_open is tried.
    auto version = reinterpret_cast<int (*)(int)>(GetProcAddress(module, "m_version"));
    int const answer = version ? version(HostInterfaceVersion) : 0;
    if (!version || answer < 2500 || answer > 2599)
    {
        error = version ? L"the add-in " + name + L" answers version " + std::to_wstring(answer) +
                              L", outside 2500 to 2599"
                        : L"the add-in " + name + L" has no m_version";
        FreeLibrary(module);
        return false;
    }
    // Set only after acceptance, so the destructor does not call m_close for an add-in that was
    // refused.
    m_module = module;
    m_name = name;
    if (auto open = reinterpret_cast<int (*)()>(GetProcAddress(module, "m_open")))
        open();
    return true;
}

namespace
{
// Why an export of the add-in is not one of its entries; empty for an entry. The host calls m_version,
// m_open, m_close and m_notify itself, at load, unload and on events, with arguments of their own; a C++
// name takes parameters no entry has; data is no code to run.
std::wstring NotAnEntry(std::string const& name, void* symbol)
{
    for (char const* own : {"m_version", "m_open", "m_close", "m_notify"})
        if (name == own)
            return L"that is the host's own call to the add-in";
    if (name.starts_with("_Z"))
        return L"that is a C++ function";
    // The dynamic symbol entry tells code from data, which the bare address does not.
    Dl_info info{};
    void* found = nullptr;
    if (!dladdr1(symbol, &info, &found, RTLD_DL_SYMENT) || !found)
        return L"that is no function";
    unsigned const type = ELF64_ST_TYPE(static_cast<ElfW(Sym) const*>(found)->st_info);
    if (type != STT_FUNC && type != STT_GNU_IFUNC)
        return L"that is data, not a function";
    return {};
}
} // namespace

// result is written only when the entry ran. A name that is not exported returns false with why
// untouched; why is filled for an export that NotAnEntry turns down.
bool AddIn::Run(std::string const& entry, int& result, std::wstring* why)
{
    FARPROC const symbol = m_module ? GetProcAddress(m_module, entry.c_str()) : nullptr;
    if (!symbol)
        return false;
    if (std::wstring const reason = NotAnEntry(entry, reinterpret_cast<void*>(symbol)); !reason.empty())
    {
        if (why)
            *why = reason;
        return false;
    }
    result = reinterpret_cast<int (*)(void*)>(symbol)(nullptr);
    return true;
}

LibraryMain::~LibraryMain()
{
    if (m_attached && m_detach)
        m_detach();
}
} // namespace hostsdk

namespace
{
std::atomic<bool> g_ribbonAccepted{true};

std::mutex g_entryFailuresMutex;
std::vector<std::wstring> g_entryFailures;
} // namespace

namespace hostsdk
{
void NoteEntryFailure(std::wstring const& reason)
{
    std::lock_guard lock(g_entryFailuresMutex);
    g_entryFailures.push_back(reason);
}

std::vector<std::wstring> TakeEntryFailures()
{
    std::lock_guard lock(g_entryFailuresMutex);
    // Handing over and emptying share one lock, so a reason noted meanwhile lands in this batch or
    // the next.
    return std::exchange(g_entryFailures, {});
}
} // namespace hostsdk

namespace hostsdk
{
void SetRibbonInsertionAnswer(bool accepted)
{
    g_ribbonAccepted.store(accepted);
}

void ResetAddIns()
{
    g_ribbonAccepted.store(true);
    TakeEntryFailures();
}
} // namespace hostsdk

bool InsertThirdPartyRibbonTabs(std::wstring const& ribbon)
{
    // Read once, so the recorded and the returned answer agree even if another thread changes it
    // in between.
    bool const accepted = g_ribbonAccepted.load();
    hostsdk::RecordHostCall({L"InsertThirdPartyRibbonTabs", ribbon, {accepted ? 1.0 : 0.0}, nullptr});
    return accepted;
}
