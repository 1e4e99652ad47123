#pragma once
// The folder search of Windows: the entries of one folder whose names match a pattern of * and ?, compared
// without regard to case as Windows does. The pattern's last path part is the name pattern, the rest the
// folder ('/' and '\' both separate). Entries come in name order, as NTFS enumerates them.
#include "platform/win/Handles.h"

#include <string_view>

inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD MAX_PATH = 260;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

struct WIN32_FIND_DATAW
{
    DWORD dwFileAttributes;
    // The entry's name without its folder, cut to MAX_PATH - 1 characters.
    wchar_t cFileName[MAX_PATH];
};

// INVALID_HANDLE_VALUE when the folder does not exist or nothing matches; otherwise the first entry is in
// `data` and the search handle gives the others.
HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data);
// FALSE once every entry has been given.
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE search);

namespace winstub
{
// The name test of the search: * any run of characters, ? one character, case ignored.
bool MatchesFilePattern(std::wstring_view name, std::wstring_view pattern);
} // namespace winstub
