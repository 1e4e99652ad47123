/*
 * Filters a name character by character, keeping the order of what remains.
 */
#include "platform/win/FileNameCleanup.h"

namespace winstub
{
std::wstring CleanFileName(std::wstring const& name)
{
    std::wstring cleaned;
    cleaned.reserve(name.size());
    for (wchar_t const c : name)
    {
        if (c < 0x20 || c == 0x7f || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos)
            continue;
        cleaned += c;
    }
    // Tested after the filter, because ".:." becomes ".." only once the colon is gone.
    if (cleaned == L"." || cleaned == L"..")
        cleaned.clear();
    return cleaned;
}
} // namespace winstub
