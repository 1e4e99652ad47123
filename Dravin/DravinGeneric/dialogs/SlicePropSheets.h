#pragma once
// The property sheets of the planar-slice, radial-slice and spine-slice operations: a DravinPropSheet whose OK
// closes the sheet only when its parameter check agrees. The operation's RunGUI (or the add-in) adds the pages;
// the three differ only in their names.
#include "Dravin/DravinGeneric/dialogs/DravinPropSheet.h"

class DRAVINGENERIC_EXPORT PlanarSlicePropSheet : public DravinPropSheet
{
    DECLARE_DYNAMIC(PlanarSlicePropSheet)

public:
    // The caller has made the library's resource module current for the caption.
    PlanarSlicePropSheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);

    // OK (id 1, notification 0) is consumed while CheckValidityOfParameters answers false, so the sheet
    // stays open with its pages as they are; everything else goes to the sheet.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* message) override;
};

class DRAVINGENERIC_EXPORT RadialSlicePropSheet : public DravinPropSheet
{
    DECLARE_DYNAMIC(RadialSlicePropSheet)

public:
    RadialSlicePropSheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* message) override;
};

class DRAVINGENERIC_EXPORT SpineSlicePropSheet : public DravinPropSheet
{
    DECLARE_DYNAMIC(SpineSlicePropSheet)

public:
    SpineSlicePropSheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* message) override;
};
