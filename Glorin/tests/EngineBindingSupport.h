#pragma once
// Points the host program's path at a folder for one test, so that the engine binding looks there.
#include "platform/win/Module.h"

#include <string>

class HostProgramAt
{
public:
    explicit HostProgramAt(char const* program)
    {
        wchar_t buffer[4096];
        DWORD const length = GetModuleFileNameW(nullptr, buffer, 4096);
        m_previous.assign(buffer, length);
        std::string const narrow(program);
        winstub::SetModuleFileName(std::wstring(narrow.begin(), narrow.end()));
    }
    ~HostProgramAt() { winstub::SetModuleFileName(m_previous); }
    HostProgramAt(HostProgramAt const&) = delete;
    HostProgramAt& operator=(HostProgramAt const&) = delete;

private:
    std::wstring m_previous;
};
