#pragma once
// The large-format fill settings: the fill style dialog with the corner output reduction, the joining and
// turning of fill lines where there are no boundary passes, the step and angle tolerances and, with
// boundary passes, the largest end and side overlap distances.
#include "Dravin/DravinGeneric/pages/FillStyleDialog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ToolTipCtrl.h"

class QUORBoundaryToolpathParams;
class QUORFillToolpathParams;

class QUORFillStyleDialog : public FillStyleDialog
{
    DECLARE_DYNAMIC(QUORFillStyleDialog)

public:
    // The template comes from the add-in's module.
    QUORFillStyleDialog(QUORFillToolpathParams& fill, QUORBoundaryToolpathParams const& boundary, CWnd* parent);
    ~QUORFillStyleDialog() override;

    BOOL OnInitDialog() override;
    // Enter applies and Esc is taken: neither closes the dialog.
    BOOL PreTranslateMessage(MSG* message) override;

    void MapToDlg();
    void MapToParam();

    bool ToolTipsCreated() const { return m_toolTipCreated; }
    CToolTipCtrl const& ToolTip() const { return m_toolTip; }

    void OnEnKillFocusApply();
    void OnEnSetFocusDefaultPicture();
    void OnEnSetFocusEndOverlap();
    void OnEnSetFocusSideOverlap();
    void OnBnClickedTurnsOutsideBoundaryCb();
    void OnBnClickedCenterFillPassesCb();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    // A picture of the add-in's library.
    void SetPicture(UINT id);

    QUORFillToolpathParams& m_quorFill;
    QUORBoundaryToolpathParams const& m_boundary;
    MCReal m_cornerOutputReduction;
    MCReal m_extensionLength;
    MCReal m_matchingLimit;
    MCReal m_stepTolerance;
    MCReal m_angleTolerance;
    MCReal m_maxEndOverlap;
    MCReal m_maxSideOverlap;
    UILabel m_note;
    UILabel m_extensionUnits;
    UILabel m_matchingUnits;
    UILabel m_stepUnits;
    UILabel m_endOverlapUnits;
    UILabel m_sideOverlapUnits;
    UILabel m_angleUnits;
    CButton m_turnsOutsideBoundaryCheck;
    bool m_turnsOutsideBoundary = false;
    CButton m_centerFillPassesCheck;
    bool m_centerFillPasses = false;
    CToolTipCtrl m_toolTip;
    bool m_toolTipCreated = false;

    DECLARE_MESSAGE_MAP()
};
