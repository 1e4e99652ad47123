/*
 * Keeps a slice operation's sheet open while its parameters are invalid, by stopping the OK
 * command before the property sheet can act on it. The three sheets share the IsOkButton test and
 * behave alike.
 */
#include "Dravin/DravinGeneric/dialogs/SlicePropSheets.h"

namespace
{
bool IsOkButton(WPARAM wParam)
{
    // The low word is the control's id and the high word its notification, 0 for a click:
    // 0x00000001 passes, while 0x00010001, an accelerator with the same id, does not.
    return LOWORD(wParam) == IDOK && HIWORD(wParam) == 0;
}
} // namespace

IMPLEMENT_DYNAMIC(PlanarSlicePropSheet, DravinPropSheet)

PlanarSlicePropSheet::PlanarSlicePropSheet(UINT captionId, CWnd* parent, UINT selectPage)
    : DravinPropSheet(captionId, parent, selectPage)
{
}

BOOL PlanarSlicePropSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The check runs for OK alone, as the && stops at other commands. TRUE reports the command as
    // handled, so nothing further closes the sheet.
    if (IsOkButton(wParam) && !CheckValidityOfParameters())
        return TRUE;
    return CMFCPropertySheet::OnCommand(wParam, lParam);
}

BOOL PlanarSlicePropSheet::PreTranslateMessage(MSG* message)
{
    return DravinPropSheet::PreTranslateMessage(message);
}

IMPLEMENT_DYNAMIC(RadialSlicePropSheet, DravinPropSheet)

RadialSlicePropSheet::RadialSlicePropSheet(UINT captionId, CWnd* parent, UINT selectPage)
    : DravinPropSheet(captionId, parent, selectPage)
{
}

BOOL RadialSlicePropSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (IsOkButton(wParam) && !CheckValidityOfParameters())
        return TRUE;
    return CMFCPropertySheet::OnCommand(wParam, lParam);
}

BOOL RadialSlicePropSheet::PreTranslateMessage(MSG* message)
{
    return DravinPropSheet::PreTranslateMessage(message);
}

IMPLEMENT_DYNAMIC(SpineSlicePropSheet, DravinPropSheet)

SpineSlicePropSheet::SpineSlicePropSheet(UINT captionId, CWnd* parent, UINT selectPage)
    : DravinPropSheet(captionId, parent, selectPage)
{
}

BOOL SpineSlicePropSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (IsOkButton(wParam) && !CheckValidityOfParameters())
        return TRUE;
    return CMFCPropertySheet::OnCommand(wParam, lParam);
}

BOOL SpineSlicePropSheet::PreTranslateMessage(MSG* message)
{
    return DravinPropSheet::PreTranslateMessage(message);
}
