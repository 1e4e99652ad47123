/*
 * Hands one MSG along at a time for a caller's loop: fetch it, offer it to a dialog, then dispatch
 * what the dialog declined.
 */
#include "platform/ui/MessageLoop.h"

#include "platform/ui/WindowKind.h"
#include "platform/ui/WindowSystem.h"

BOOL GetMessageW(MSG* message, HWND, UINT, UINT)
{
    return uistub::detail::NextPostedMessage(*message) ? TRUE : FALSE;
}

BOOL IsDialogMessageW(HWND dialog, MSG* message)
{
    using uistub::WindowKind;
    // Checked first, because the kind lookups below need a live window and delivery needs a
    // message.
    if (!IsWindow(dialog) || !message ||
        (message->hwnd != dialog && !uistub::detail::IsChildOf(message->hwnd, dialog)))
        return FALSE;
    // A control's handle stands for its dialog, as the loops that pass the message's own window rely on.
    if (uistub::detail::KindOf(dialog) != WindowKind::Dialog &&
        !(GetParent(dialog) && uistub::detail::KindOf(GetParent(dialog)) == WindowKind::Dialog))
        return FALSE;
    uistub::detail::DeliverPosted(*message);
    return TRUE;
}

BOOL TranslateMessage(MSG const*)
{
    return FALSE;
}

LRESULT DispatchMessageW(MSG const* message)
{
    // The window's own answer goes back to the loop; a null message answers 0.
    return message ? SendMessageW(message->hwnd, message->message, message->wParam, message->lParam) : 0;
}
