#pragma once
// The planar-slice fill style dialog of the operation add-ins: it shows the fill parameters' help picture and
// a corner laser power field and changes nothing. Its OK does nothing; Cancel closes it.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/MCDialog.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/UIPNGImage.h"

class FillToolpathParams;

class DRAVINGENERIC_EXPORT PlanarSliceFillStyleDialog : public MCDialog
{
    DECLARE_DYNAMIC(PlanarSliceFillStyleDialog)

public:
    PlanarSliceFillStyleDialog(UINT templateId, FillToolpathParams const& fill, CWnd* parent);
    ~PlanarSliceFillStyleDialog() override;

    BOOL OnInitDialog() override;
    // The host dialog's handling: Escape cancels, Enter reaches the inert OK.
    BOOL PreTranslateMessage(MSG* message) override;
    void MapToParam() {}
    void MapToDialog() {}

    void OnEnSetfocusCornerPowerEd();
    void OnEnKillfocusCornerPowerEd() {}

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    // The field is not bound, so there is nothing to store.
    void OnOK() override {}

    FillToolpathParams const& m_fillParams;
    MCReal m_cornerPower;
    UIPNGImage m_picture;

    DECLARE_MESSAGE_MAP()
};
