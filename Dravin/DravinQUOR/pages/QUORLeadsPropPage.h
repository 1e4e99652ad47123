#pragma once
// The leads page: lead-in and lead-out lengths, the initial lead-out, the Z ramp and the lead-out direction
// of one strategy. Values reach the parameters as they are edited (a field left, a box clicked) and on
// Enter; OK adds nothing.
#include "Dravin/DravinGeneric/sections/BeadSections.h"
#include "Dravin/DravinQUOR/sections/LeadOutSections.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UIPNGImage.h"

class QUORLeadsPropPage : public CMFCPropertyPage
{
    DECLARE_DYNAMIC(QUORLeadsPropPage)

public:
    QUORLeadsPropPage(LeadableParams& leads, LeadOutZRampableParams& ramp, InitialLeadOutableParams& initial,
                      LeadOutDirectionableParams& direction);

    virtual void MapToDlg();
    virtual void MapToParam();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnFieldKillFocus();
    void OnLeadInSetFocus();
    void OnLeadOutSetFocus();
    void OnInitialLeadOutSetFocus();
    void OnZRampSetFocus();
    void OnDirectionSetFocus();
    void OnBnClickedInitialLeadOut();
    void OnBnClickedZRamp();
    void OnBnClickedTangential();

    void ShowPicture(UINT picture);
    // The sections in the order every operation takes them.
    PPSection* Sections(int index);

    LeadablePPSection m_leadable;
    InitialLeadOutablePPSection m_initialLeadOut;
    LeadOutZRampablePPSection m_zRamp;
    LeadOutDirectionablePPSection m_direction;
    UIPNGImage m_picture;

    DECLARE_MESSAGE_MAP()
};
