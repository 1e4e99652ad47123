#pragma once
// The five-axis page: the outer set of tool angles (lead/lag, side tilt, fanning increment) and the
// variable-tilt setting, offered as a number of passes, an on/off box or not at all, as the parameters say.
#include "Baskel/Params/FiveAxisParams.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UIPNGImage.h"

class DRAVINGENERIC_EXPORT FiveAxisPropPage : public CMFCPropertyPage
{
public:
    static constexpr UINT kTemplate = 18008;
    static constexpr int kLeadLagEdit = 18619;
    static constexpr int kTiltEdit = 18627;
    static constexpr int kIncrementEdit = 18053;
    static constexpr int kPassesEdit = 18464;
    static constexpr int kVariableTiltCheck = 18228;
    static constexpr int kPassesLabel = 18551;
    static constexpr int kPicture = 18316;

    // The parameters outlive the page.
    FiveAxisPropPage(UINT templateId, FiveAxisParams& params);
    explicit FiveAxisPropPage(FiveAxisParams& params);
    ~FiveAxisPropPage() override = default;

    virtual void MapToDlg();
    virtual void MapToParam();

    afx_msg void OnBnClickedVariableTiltCb();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    afx_msg void OnEnKillfocusEdit();
    afx_msg void OnEnSetfocusLeadLag();
    afx_msg void OnEnSetfocusTilt();
    afx_msg void OnEnSetfocusIncrement();
    DECLARE_MESSAGE_MAP()

    void ShowPicture(UINT id);
    void ShowControl(int id, bool show);

    FiveAxisParams& m_params;
    MCReal m_leadLag;
    MCReal m_tilt;
    MCReal m_increment;
    UIPNGImage m_picture;
    MCInt m_passes;
    int m_variableTilt = 0;
};
