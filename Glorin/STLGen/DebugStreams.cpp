/*
 * Sends a stream's text to the debugger as the object dies, with separate locks for narrow and
 * wide lines.
 */
#include "Glorin/STLGen/DebugStreams.h"

#include "platform/win/DebugOutput.h"

#include <mutex>

namespace
{
std::mutex& NarrowDebugMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::mutex& WideDebugMutex()
{
    static std::mutex mutex;
    return mutex;
}
} // namespace

dbgview_stream::~dbgview_stream()
{
    // The line is built before locking, so other threads wait only for the output call.
    std::string const line = str() + "\n";
    std::lock_guard lock(NarrowDebugMutex());
    OutputDebugStringA(line.c_str());
}

wdbgview_stream::~wdbgview_stream()
{
    std::wstring const line = str() + L"\n";
    std::lock_guard lock(WideDebugMutex());
    OutputDebugStringW(line.c_str());
}
