#pragma once
// The guard of add-in entries: a processor fault inside guarded work becomes a C++ exception (through the
// calling thread's structured-exception translator), and any exception that leaves the work ends in one
// error box instead of taking the host down. The entries use it as
//
//     ExceptionHandler::ActivateExceptionHandler();
//     try { work(); } catch (...) { ExceptionHandler::HandleException(); }
//
// No fault ever reaches the translator on this platform (there is no portable way to turn one into an
// exception), so only exceptions thrown by the work are caught here.
#include "MCTivu/MCTivuExport.h"
#include "platform/win/Handles.h"
#include "platform/win/StructuredExceptions.h"

#include <stdexcept>

// A failure whose text says all a person needs to act on ("the data folder ... is in use by another build"):
// the guard tells it as a host warning, not as an unexpected error.
class MCTIVU_EXPORT EntryRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class MCTIVU_EXPORT ExceptionHandler
{
public:
    ExceptionHandler();
    virtual ~ExceptionHandler() = 0;

    // Installs TranslateStructuredException on the calling thread, for good; arming again changes nothing.
    static void ActivateExceptionHandler();
    // Shows the error box (texts 13 and 14 of this library's resources), owned by the host's main frame when
    // there is one; the box does not look at the exception, but its text (when it is a std::exception) is
    // noted with the host as the entry's failure (hostsdk::NoteEntryFailure). An EntryRefused is a host
    // warning of its text instead of the box.
    static void HandleException();
};

// Throws a std::exception "!SE Exception: Access Violation", or "!SE Exception: 0x" and the code in eight
// upper-case hexadecimal digits.
[[noreturn]] MCTIVU_EXPORT void TranslateStructuredException(unsigned int code, EXCEPTION_POINTERS* pointers);

// This library's own resource module; null until the library has started.
MCTIVU_EXPORT extern HINSTANCE g_resourceModule;

// The host's version query: versions 2500 to 2599 are answered as they are, any other with 2500.
extern "C" MCTIVU_EXPORT int m_version(int version);
