#pragma once
// The geometry page of the large-format planar slice: the operation library's planar-slice geometry page
// with the toolpath start (start lines, start points, seam guide) and the exclusion geometry, whose slices
// cut the boundary passes open. The Z limits may be taken relative to the part's origin.
#include "Dravin/DravinGeneric/pages/SliceGeometryPropPages.h"
#include "Dravin/DravinQUOR/sections/StartSections.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/UIButtons.h"
#include "platform/ui/UILabel.h"

class QUORPlanarSliceEngineParams;

class QUORPlanarSliceGeometryPropPage : public PlanarSliceGeometryPropPage
{
    DECLARE_DYNAMIC(QUORPlanarSliceGeometryPropPage)

public:
    QUORPlanarSliceGeometryPropPage(CWnd* parentSheet, MCAMOp& op, QUORPlanarSliceEngineParams& params);

    // What the sheet checks before it takes OK: false (and the warning shown) while the upper Z limit lies
    // below the lower one.
    bool ValidateZLimits() { return m_zLimitsSection.ValidateZLimits(); }
    ZLimitsPPSection& ZLimitsSection() { return m_zLimitsSection; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void MapToDlg() override;
    void MapToParam() override;

    // The window hidden while the user works in the host: the sheet given, else the page's parent.
    CWnd* Sheet();
    void ShowExclusionCount();
    afx_msg void OnBnClickedSelectExclusionBtn();
    afx_msg void OnBnClickedClearExclusionBtn();
    afx_msg void OnBnClickedShowExclusionBtn();
    afx_msg void OnBnClickedSelectStartLinesBtn();
    afx_msg void OnBnClickedClearStartLinesBtn();
    afx_msg void OnBnClickedSelectStartPointsBtn();
    afx_msg void OnBnClickedClearStartPointsBtn();
    afx_msg void OnBnClickedLeaderSeekLimitCb();
    afx_msg void OnEnKillFocusStartEd();
    afx_msg void OnEnSetFocusSeamOffsetEd();
    afx_msg void OnEnSetFocusLeaderSeekLimitEd();
    afx_msg void OnBnClickedStlSettingsBtn();
    afx_msg void OnBnClickedSliceRelativeToPartOriginCb();

    QUORPlanarSliceEngineParams& m_engineParams;
    QUORToolpathStartPPSection m_startSection;
    UILabel m_exclusionCount;
    UILabel m_exclusionUnits;
    UIBitmapButton m_exclusionSelect;
    UIBitmapButton m_exclusionClear;
    CButton m_exclusionShow;

    DECLARE_MESSAGE_MAP()
};
