#pragma once
// Add-in and library basics: the host interface version, and a library's start-up in place of DllMain with
// the library's own resource module, a resource file "Resources/Orvex/<library>.rsc" in the library's folder.
#include "platform/win/Handles.h"

#include <filesystem>
#include <string>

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
} // namespace hostsdk
