#pragma once
// The child dialog that edits the outer value set of the five-axis settings: lead/lag, tilt, the fanning
// increment, the variable-tilt passes (a count or on/off, as the settings offer) and whether angle limits
// apply. The limits check box reaches the hosting page through AxisLimitsHost.
#include "Baskel/Params/FiveAxisParams.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/UIPNGImage.h"

class DRAVINGENERIC_EXPORT FiveAxisDialog : public CDialog
{
public:
    // Both outlive the dialog; the picture is the hosting page's. The first form takes a template of a
    // variant's own.
    FiveAxisDialog(int templateId, FiveAxisParams& params, UIPNGImage& picture);
    FiveAxisDialog(FiveAxisParams& params, UIPNGImage& picture);

    virtual void OnSetActive();
    virtual void MapToParam();
    virtual void MapToDlg();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override;

    afx_msg void OnEnKillfocusEdit();
    afx_msg void OnBnClickedVariableTilt();
    afx_msg void OnBnClickedLimits();
    afx_msg void OnEnSetfocusLeadLag();
    afx_msg void OnEnSetfocusTilt();
    afx_msg void OnEnSetfocusIncrement();

    DECLARE_MESSAGE_MAP()

    void ShowPicture(unsigned id);
    void ShowControl(int id, bool show);
    int32_t MaxPasses() const;

    int m_templateId;
    FiveAxisParams* m_params;
    MCReal m_leadLag;
    MCReal m_tilt;
    MCReal m_increment;
    MCInt m_passes;
    int m_variableTilt = 0;
    int m_limits = 0;
    UIPNGImage* m_picture;
};
