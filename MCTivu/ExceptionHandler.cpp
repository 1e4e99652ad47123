/*
 * Turns whatever leaves an entry's work into a note for the host and one message to the user.
 * HandleException is meant to run inside a catch block, since it reads the exception in flight:
 * the text goes to the host first, and the type then decides between a warning and the error box.
 * TranslateStructuredException gives a fault code the form of a std::runtime_error, so that it
 * takes the same route as a thrown exception.
 */
#include "MCTivu/ExceptionHandler.h"

#include "MCTivu/DialogHelpers.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/Wnd.h"
#include "platform/win/ResourceFailure.h"
#include "platform/win/WideText.h"

#include <cwchar>
#include <exception>
#include <stdexcept>
#include <string>

ExceptionHandler::ExceptionHandler() = default;
ExceptionHandler::~ExceptionHandler() = default;

void ExceptionHandler::ActivateExceptionHandler()
{
    _set_se_translator(&TranslateStructuredException);
}

void ExceptionHandler::HandleException()
{
    // The box's texts are this library's, whatever module the entry made current.
    class ResourceSwitch
    {
    public:
        ResourceSwitch() : m_previous(AfxGetResourceHandle())
        {
            // Switches only when the library has started and another module is current; the
            // destructor undoes only what was switched, on the early return as well.
            m_switched = g_resourceModule && g_resourceModule != m_previous;
            if (m_switched)
                AfxSetResourceHandle(g_resourceModule);
        }
        ~ResourceSwitch()
        {
            if (m_switched)
                AfxSetResourceHandle(m_previous);
        }
        ResourceSwitch(ResourceSwitch const&) = delete;
        ResourceSwitch& operator=(ResourceSwitch const&) = delete;

    private:
        HINSTANCE m_previous;
        bool m_switched = false;
    } const resources;

    // The box says nothing of the cause; the host keeps it, so that a script or caller can tell the entry failed.
    std::wstring reason = L"an exception of unknown type";
    // Outside a catch block there is no current exception: the default text is noted and the box
    // still appears.
    if (std::current_exception())
        reason = winstub::Utf8ToWide(winstub::CurrentFailureText());
    hostsdk::NoteEntryFailure(reason);
    try
    {
        // Rethrowing sorts the exception by type; the test is needed because rethrowing a null
        // pointer is undefined.
        if (std::current_exception())
            std::rethrow_exception(std::current_exception());
    }
    catch (EntryRefused const&)
    {
        post_warning(L"%s", reason.c_str(), nullptr, false);
        return;
    }
    catch (...)
    {
    }

    CString const text = LoadResourceString(13, nullptr);
    CString const caption = LoadResourceString(14, nullptr);
    CWnd* frame = get_MainFrame();
    MessageBoxW(frame ? frame->GetSafeHwnd() : nullptr, text.GetString(), caption.GetString(), MB_OK);
}

void TranslateStructuredException(unsigned int code, EXCEPTION_POINTERS*)
{
    std::wstring text = L"!SE Exception: ";
    if (code == EXCEPTION_ACCESS_VIOLATION)
    {
        text += L"Access Violation";
    }
    else
    {
        // "0x", eight digits and the terminator fill the 11 characters exactly.
        wchar_t hex[11];
        std::swprintf(hex, 11, L"0x%08X", code);
        text += hex;
    }
    throw std::runtime_error(winstub::WideToUtf8(text));
}

extern "C" int m_version(int version)
{
    // 2599 is answered with 2599, 2600 with 2500.
    return version >= 2500 && version < 2600 ? version : 2500;
}
