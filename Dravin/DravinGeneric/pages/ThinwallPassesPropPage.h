#pragma once
// The thin-wall passes page of the slicing operations: the thin-wall section's settings with the passes'
// overlap and start/stop overlap, which only count while thin-wall passes are made.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/binding/OverlapTextSetable.h"
#include "Dravin/DravinGeneric/sections/ThinWallPPSection.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/UIPNGImage.h"

class ThinWallToolpathParams;

class DRAVINGENERIC_EXPORT ThinwallPassesPropPage : public CMFCPropertyPage, public OverlapTextSetable
{
    DECLARE_DYNAMIC(ThinwallPassesPropPage)

public:
    ThinwallPassesPropPage(int templateId, ThinWallToolpathParams& params);
    ~ThinwallPassesPropPage() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL PreTranslateMessage(MSG* message) override;

    // Ends with an exchange from the controls, so the page's values are those shown.
    virtual void MapToDlg();
    virtual void MapToParam();
    // The do-thin-wall box's click: the section's fields, then the page's, follow it; then stored.
    virtual void EnableDisableControls();
    virtual void EnableDisablePPSections(bool enable);

    bool ToolTipsCreated() const { return m_toolTipCreated; }
    ThinWallPPSection const& Section() const { return m_section; }

    afx_msg void OnEnKillfocusFilteringTolEd();
    afx_msg void OnEnKillfocusStitchAngleEd();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void ShowPicture(UINT pictureId);

    afx_msg void OnBnClickedDoThinWallCb();
    afx_msg void OnBnClickedAutocalcCb();
    afx_msg void OnBnClickedEqlToBwCb();
    afx_msg void OnBnClickedZigZagCb();
    afx_msg void OnEnSetFocusOverlapEd();
    afx_msg void OnEnKillFocusOverlapEd();
    afx_msg void OnEnSetFocusStartStopEd();
    afx_msg void OnEnSetFocusLeadInEd();
    afx_msg void OnEnSetFocusLeadOutEd();
    afx_msg void OnEnSetFocusWallThicknessEd();
    afx_msg void OnEnSetFocusSinglePassEd();
    afx_msg void OnEnSetFocusWallDeviationEd();
    afx_msg void OnEnSetFocusStitchDistanceEd();
    afx_msg void OnEnSetFocusIntersectionDistanceEd();
    afx_msg void OnEnSetFocusExtensionDistEd();
    afx_msg void OnEnKillFocusStoringEd();
    afx_msg void OnEnKillFocusSinglePassEd();

    int m_templateId;
    ThinWallPPSection m_section;
    MCReal m_overlap;
    MCReal m_startStopOverlap;
    UIPNGImage m_picture;
    CToolTipCtrl m_toolTip;
    bool m_toolTipCreated = false;

    DECLARE_MESSAGE_MAP()
};
