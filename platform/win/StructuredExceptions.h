#pragma once
// The per-thread translator of processor faults (structured exceptions) into C++ exceptions. Turning a fault
// into an exception has no portable form here, so no fault ever reaches the translator: the slot is kept per
// thread so that code arming it behaves as on Windows, and tests can see what is installed.
#include "platform/win/Handles.h"

inline constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005u;
inline constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094u;

// Not read by any translator of the system.
struct EXCEPTION_POINTERS
{
    void* ExceptionRecord;
    void* ContextRecord;
};

typedef void (*_se_translator_function)(unsigned int code, EXCEPTION_POINTERS* pointers);

// Installs the translator of the calling thread and answers the one it replaces.
_se_translator_function _set_se_translator(_se_translator_function translator);

namespace winstub
{
// The translator installed on the calling thread, null when none is.
_se_translator_function CurrentSeTranslator();
} // namespace winstub
