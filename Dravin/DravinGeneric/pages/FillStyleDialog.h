#pragma once
// The fill style dialog: the fillet radius of the fill (percent of the bead width) and the travel speed of
// its bridges, which may follow the passes' travel speed. The large-format dialog derives from it, replacing
// the data exchange, the key handling, OnInitDialog and OnOK and reusing the mapping and the handlers.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/MCDialog.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPNGImage.h"

#include <cstdint>

class FillToolpathParams;

class DRAVINGENERIC_EXPORT FillStyleDialog : public MCDialog
{
    DECLARE_DYNAMIC(FillStyleDialog)

public:
    FillStyleDialog(UINT templateId, FillToolpathParams& fill, CWnd* parent);
    ~FillStyleDialog() override;

    void MapToDlg();
    void MapToParam();
    // The bridge speed field from the bridge controller, or from the passes' controller while the bridges
    // take the passes' speed: then the bridge controller takes it at once.
    void InitCornerTravelSpeed();
    // The fillet edit is off for the sparse style, the speed edit while the bridges take the passes' speed.
    void EnableDisableControls();

    BOOL OnInitDialog() override;
    // Enter stores the values and keeps the dialog open; Escape is taken.
    BOOL PreTranslateMessage(MSG* message) override;

    void OnBnClickedBridgeSpeedEqualCb();
    void OnEnSetfocusTravelSpeedEd();
    void OnEnKillfocusTravelSpeedEd();
    void OnEnSetfocusFilletRadiusEd();
    void OnEnKillfocusFilletRadiusEd();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void SetHelpPicture(UINT id);
    double PassesTravelSpeed() const;

    FillToolpathParams& m_fillParams;
    MCReal m_filletRadius;
    int32_t m_bridgeSpeedEqualToPasses = 0;
    MCReal m_travelSpeed;
    UILabel m_speedUnits;
    double m_rememberedSpeed = 0.0;
    UIPNGImage m_picture;

    DECLARE_MESSAGE_MAP()
};
