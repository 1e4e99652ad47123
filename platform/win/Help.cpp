/*
 * Keeps one process-wide list of help requests: both viewer calls append to it through Record, and
 * readers and the clearing call take the same mutex.
 */
#include "platform/win/Help.h"

#include <mutex>

namespace
{
struct HelpLog
{
    std::mutex mutex;
    std::vector<winstub::HelpCall> calls;
};

HelpLog& Log()
{
    static HelpLog log;
    return log;
}

void Record(bool html, HWND caller, const wchar_t* file, UINT command, DWORD_PTR data)
{
    std::lock_guard lock(Log().mutex);
    // A null file is recorded as empty text, since a std::wstring must not be built from a null
    // pointer.
    Log().calls.push_back(winstub::HelpCall{html, caller, file ? file : L"", command, data});
}
} // namespace

HWND HtmlHelpW(HWND caller, const wchar_t* file, UINT command, DWORD_PTR data)
{
    Record(true, caller, file, command, data);
    return nullptr;
}

BOOL WinHelpW(HWND caller, const wchar_t* file, UINT command, DWORD_PTR data)
{
    Record(false, caller, file, command, data);
    return FALSE;
}

namespace winstub
{
std::vector<HelpCall> HelpCalls()
{
    std::lock_guard lock(Log().mutex);
    // The copy is made under the lock, so later calls do not change the caller's list.
    return Log().calls;
}

void ClearHelpCalls()
{
    std::lock_guard lock(Log().mutex);
    Log().calls.clear();
}
} // namespace winstub
