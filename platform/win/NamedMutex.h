#pragma once
// Named mutexes in the shape of the Windows call: CreateMutexW creates the mutex of a name or opens it when
// it exists, and tells the two apart through GetLastError. A named mutex exists while any handle to it is
// open, in this process or another; CloseHandle (platform/win/FileMapping.h) releases a handle.
//
// Each handle holds a shared advisory lock on a lock file named after the mutex in the temporary folder; a
// creator that can briefly take the lock exclusively knows that no other handle is open. Ownership is not
// modelled: the system creates these mutexes to mark its presence and nothing waits on them.
#include "platform/win/FileMapping.h"

#include <string>

namespace winstub
{
inline constexpr std::uint32_t ErrorAlreadyExists = 183;

// A handle to the mutex of the name, or null on failure (GetLastError says why). GetLastError answers
// ErrorAlreadyExists when the mutex existed before the call, 0 when this call created it. An empty name
// makes an unnamed mutex of its own. initialOwner is accepted and ignored (see above).
Handle CreateMutexW(void* attributes, bool initialOwner, std::wstring const& name);
} // namespace winstub
