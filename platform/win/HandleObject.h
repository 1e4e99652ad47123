#pragma once
// The object behind a winstub::Handle, shared by the stand-ins that issue handles (files, mappings, mutexes),
// so that one CloseHandle releases every kind. Not for callers: they hold handles only.
#include "platform/win/FileMapping.h"

#include <cstdint>

namespace winstub
{
struct HandleObject
{
    enum class Kind
    {
        File,
        Mapping,
        Mutex
    } kind;
    int fd = -1; // the file, the mutex's lock file, or -1 for a mapping over memory only
    std::uint64_t size = 0;
    bool writable = false;
    std::uint64_t pointer = 0; // files only
};
} // namespace winstub
