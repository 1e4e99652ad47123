#pragma once
// The controller page of an operation sheet: the travel speed of the controller parameters. The large-format
// add-in derives its own controller page from it and reuses its exchange, mapping and key handling.
#include "Baskel/Params/BeadParams.h"
#include "Baskel/Params/ControllerParams.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPNGImage.h"

class DRAVINGENERIC_EXPORT ControlParamsPropPage : public CMFCPropertyPage
{
public:
    // Both parameter sets outlive the page; the bead parameters are kept for derived pages.
    ControlParamsPropPage(UINT templateId, ControllerParams& controller, BeadParams& bead);
    ~ControlParamsPropPage() override = default;

    // The units label, its background and the travel speed field from the parameters, then the controls.
    virtual void MapToDlg();
    // The controls, then the travel speed into the parameters.
    virtual void MapToParam();

    static constexpr int kTravelSpeedEdit = 18261;
    static constexpr int kUnitsLabel = 18368;
    static constexpr int kPicture = 18316;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    // Writes the travel speed: only OK does.
    void OnOK() override;
    // Keeps what was typed in the field without writing it to the parameters.
    BOOL OnKillActive() override;
    BOOL PreTranslateMessage(MSG* message) override;

    afx_msg void OnEnSetfocusTravelSpeed();
    afx_msg void OnEnKillfocusTravelSpeed();
    DECLARE_MESSAGE_MAP()

    void ShowPicture(UINT id);

    MCReal m_travelSpeed;
    UILabel m_unitsLabel;
    UIPNGImage m_picture;
    ControllerParams& m_controller;
    BeadParams& m_bead;
};
