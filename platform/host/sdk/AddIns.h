#pragma once
// Add-in and library basics: the host interface version, and a library's start-up in place of DllMain with
// the library's own resource module, a resource file "Resources/Orvex/<library>.rsc" in the library's folder.
#include "platform/win/Handles.h"

#include <filesystem>
#include <string>
#include <vector>

namespace hostsdk
{
// The version the host asks add-ins about (m_version).
inline constexpr int HostInterfaceVersion = 2500;

// The folder of the library or program that holds the code at the address.
std::filesystem::path ModuleFolder(void const* address);
// The library's own resource module, loaded once from its folder; null (with the reason in
// uistub::LastResourceError) when the file is missing or malformed.
HINSTANCE LoadOwnResourceModule(std::wstring const& library, void const* addressInLibrary);

// A library's attach and detach: at load (as a static object of the library) it loads the library's own
// resource module and hands it to `attach`; a missing module or a false attach is recorded as the library's
// start-up failure (winstub::StartupFailures), so the loader reports it as not loaded. `detach` runs at unload
// after a successful attach.
class LibraryMain
{
public:
    LibraryMain(std::wstring library, bool (*attach)(HINSTANCE module), void (*detach)());
    ~LibraryMain();
    LibraryMain(LibraryMain const&) = delete;
    LibraryMain& operator=(LibraryMain const&) = delete;

    bool Attached() const { return m_attached; }

private:
    void (*m_detach)() = nullptr;
    bool m_attached = false;
};

// The folder add-ins are loaded from (chook_prefix), ending in a separator.
void SetAddInFolder(std::wstring const& folder);
std::wstring AddInFolder();

// An add-in loaded as a plug-in "<add-in folder><name>.so", the name a plain file name (no separator, no
// ".."): refused when the module or its start-up fails,
// or when m_version(2500) is missing or answers outside 2500 to 2599; m_open runs once it is accepted,
// m_close before it is unloaded.
class AddIn
{
public:
    AddIn() = default;
    ~AddIn();
    AddIn(AddIn const&) = delete;
    AddIn& operator=(AddIn const&) = delete;

    // False with the reason in error.
    bool Load(std::wstring const& name, std::wstring& error);
    bool Loaded() const { return m_module != nullptr; }
    std::wstring const& Name() const { return m_name; }
    // Runs the entry `extern "C" int Name(void*)`; false when the add-in itself defines no such entry, with
    // why in `why` when the name is an export of the add-in that is no entry: the host's own calls to the
    // add-in (m_version, m_open, m_close, m_notify), a C++ function, data.
    bool Run(std::string const& entry, int& result, std::wstring* why = nullptr);

private:
    HMODULE m_module = nullptr;
    std::wstring m_name;
};
// An entry's guard caught what ended its work and told the user; the reason (the exception's text) is kept
// for the host, which the entry's result alone does not tell. Any thread.
void NoteEntryFailure(std::wstring const& reason);
// The reasons noted since the last call, oldest first; the list is left empty.
std::vector<std::wstring> TakeEntryFailures();
// The top bit of an entry's result: the add-in asks the host to unload it once the entry is done. The rest of
// the result is the entry's own number.
inline constexpr unsigned EntryResultUnload = 0x80000000u;

// The answer of InsertThirdPartyRibbonTabs from now on (true after ResetHost).
void SetRibbonInsertionAnswer(bool accepted);
// The add-ins' ribbon state as after start-up: insertion accepted.
void ResetAddIns();
} // namespace hostsdk

// The host inserts an add-in's ribbon tabs from their description, passed as it stands; recorded as
// "InsertThirdPartyRibbonTabs" with the text and the answer (1 accepted). Answers what the host was told to.
bool InsertThirdPartyRibbonTabs(std::wstring const& ribbon);

// The add-in folder as the host exports it to add-ins: a terminated text, empty until the folder is set; a
// folder too long for it is left out.
extern wchar_t chook_prefix[4096];
