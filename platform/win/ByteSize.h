#pragma once
// The shell's byte-size text: "532 bytes", "1.45 KB", "12.3 MB", "129 GB": three significant digits,
// truncated, in units of 1024.
#include "platform/win/Handles.h"

#include <cstdint>

// Writes the text into `buffer` (cut to `size` characters with its terminator) and answers `buffer`; null
// for a null buffer or no room.
wchar_t* StrFormatByteSizeW(std::int64_t bytes, wchar_t* buffer, UINT size);
