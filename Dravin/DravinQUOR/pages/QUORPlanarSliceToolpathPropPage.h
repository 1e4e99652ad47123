#pragma once
// The toolpath page of the large-format planar slice: the large-format toolpath page with the slicing
// settings (inner and outer offset, boundary or fill first, inner contours ignored, union for stock, a
// delayed stock offset) and the initial Z height. Retracts are always made per rapid move: the page stores
// that rule on every apply and offers no choice.
#include "Dravin/DravinQUOR/pages/QUORToolpathPropPage.h"
#include "Dravin/DravinQUOR/sections/QUORPlanePPSection.h"
#include "platform/ui/Controls.h"

class QUORPlanarSliceEngineParams;

class QUORPlanarSliceToolpathPropPage : public QUORToolpathPropPage
{
    DECLARE_DYNAMIC(QUORPlanarSliceToolpathPropPage)

public:
    QUORPlanarSliceToolpathPropPage(MCAMOp& op, QUORPlanarSliceEngineParams& params);

    void MapToDlg() override;
    void MapClearanceControlsToDlg() override;
    void MapToParam() override;
    void SetRetractParam() override;
    void SetRetractControl() override;

    // The least clearance and initial Z height: 6.35 on a metric host, else 0.25.
    double MinimumHeight() const { return m_minimumHeight; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    afx_msg void OnEnKillFocusSliceEd();
    afx_msg void OnEnSetFocusOuterOffsetEd();
    afx_msg void OnEnSetFocusInnerOffsetEd();
    afx_msg void OnEnSetFocusInitialZHeightEd();
    afx_msg void OnBnClickedBoundaryFillOrderRb();
    afx_msg void OnBnClickedUnionForStockCb();
    afx_msg void OnBnClickedIgnoreInnerContoursCb();
    afx_msg void OnBnClickedInformationBtn();
    afx_msg void OnBnSetFocusDefaultPicture();

    QUORPlanarSliceEngineParams& m_engineParams;
    QUORPlanePPSection m_planarPlaneSection;
    double m_minimumHeight;
    MCReal m_outerOffset;
    UILabel m_outerOffsetUnits;
    MCReal m_innerOffset;
    UILabel m_innerOffsetUnits;
    int m_boundaryFillOrder = 0;
    bool m_unionForStock = false;
    CButton m_unionForStockCheck;
    bool m_ignoreInnerContours = false;
    CButton m_ignoreInnerContoursCheck;
    int m_delayStockOffset = 0;
    MCReal m_initialZHeight;
    UILabel m_initialZHeightUnits;
    CButton m_information;
    UILabel m_note;

    DECLARE_MESSAGE_MAP()
};
