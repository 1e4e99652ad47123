#pragma once
// The large-format surface-outline pages: the generic geometry page with the toolpath start; the generic
// passes page with the bridges between linked passes, the minimum pass length and closed passes; a process
// page of the add-in's own (top and raft layers, melt reduction, pull-back and corner starts); and the
// large-format toolpath page with the alternate-layer reversal, the initial height and the build plane.
// Every page edits the operation's parameters by reference and holds none of its own.
#include "Dravin/DravinGeneric/binding/MCChains.h"
#include "Dravin/DravinGeneric/pages/SurfaceOutlinePropPages.h"
#include "Dravin/DravinGeneric/sections/BeadSections.h"
#include "Dravin/DravinQUOR/MeltReductionSelector.h"
#include "Dravin/DravinQUOR/pages/QUORToolpathPropPage.h"
#include "Dravin/DravinQUOR/sections/QUORBridgePPSection.h"
#include "Dravin/DravinQUOR/sections/QUORPlanePPSection.h"
#include "Dravin/DravinQUOR/sections/QUORPullBackPPSection.h"
#include "Dravin/DravinQUOR/sections/StartSections.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/UILabel.h"

class MCAMOp;
class QUOROutlineToolpathParams;
class QUORSurfaceOutlineEngineParams;

class QUORSurfaceOutlineGeometryPropPage : public SurfaceOutlineGeometryPropPage
{
    DECLARE_DYNAMIC(QUORSurfaceOutlineGeometryPropPage)

public:
    // The sheet is suspended while the user chains start lines and points.
    QUORSurfaceOutlineGeometryPropPage(CWnd* parentSheet, MCAMOp& op, QUORSurfaceOutlineEngineParams& params);
    ~QUORSurfaceOutlineGeometryPropPage() override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void MapToDlg() override;
    void MapToParam() override;

    void ShowAddInPicture(UINT picture);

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

    QUORToolpathStartPPSection m_toolpathStart;
    SlicerParams& m_slicer;

    DECLARE_MESSAGE_MAP()
};

class QUORSurfaceOutlinePassesPropPage : public SurfaceOutlinePassesPropPage
{
    DECLARE_DYNAMIC(QUORSurfaceOutlinePassesPropPage)

public:
    explicit QUORSurfaceOutlinePassesPropPage(QUOROutlineToolpathParams& params);
    ~QUORSurfaceOutlinePassesPropPage() override;

    BOOL PreTranslateMessage(MSG* message) override;
    void MapToDlg() override;
    void MapToParam() override;
    // The bridge controls take part only while passes alternate and are linked; the bridge speed also
    // needs its own speed, not the passes'.
    void EnableLinkingControls() override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void ShowAddInPicture(UINT picture);

    afx_msg void OnEnSetFocusBridgeEd();
    afx_msg void OnEnSetFocusMinPassLengthEd();
    afx_msg void OnEnKillFocusPassesEd();
    afx_msg void OnEnKillFocusBridgeSpeedEd();
    afx_msg void OnBnClickedBridgeSpeedEqualCb();
    afx_msg void OnBnClickedClosePassesCb();

    QUOROutlineToolpathParams& m_quorParams;
    QUORBridgePPSection m_bridges;
    UILabel m_bridgeSpeedUnits;

    DECLARE_MESSAGE_MAP()
};

class QUORSurfaceOutlineProcessPropPage : public SurfaceOutlineProcessPropPage
{
    DECLARE_DYNAMIC(QUORSurfaceOutlineProcessPropPage)

public:
    QUORSurfaceOutlineProcessPropPage(MCAMOp& op, QUORSurfaceOutlineEngineParams& params);
    ~QUORSurfaceOutlineProcessPropPage() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void MapToDlg() override;
    // Also stores extra top layers without expanding the layers, whatever was stored before.
    void MapToParam() override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    afx_msg void OnEnKillFocusProcessEd();
    afx_msg void OnBnClickedPullBackSwitchCb();
    afx_msg void OnBnClickedPullBackOtherCb();
    afx_msg void OnBnClickedSelectSuppressionBtn();
    afx_msg void OnBnClickedClearSuppressionBtn();
    afx_msg void OnBnClickedAvoidCornerStartCb();

    QUORSurfaceOutlineEngineParams& m_quorParams;
    QUORPullBackPPSection m_pullBack;
    CornerStartPPSection m_cornerStart;
    CComboBox m_meltPasses;
    MCReal m_meltPercentage;
    CToolTipCtrl m_meltToolTip;
    MeltReductionSelector m_meltReduction;
    MCInt m_topLayers;
    MCInt m_uncompressedRaftLayers;

    DECLARE_MESSAGE_MAP()
};

class QUORSurfaceOutlineToolpathPropPage : public QUORToolpathPropPage
{
    DECLARE_DYNAMIC(QUORSurfaceOutlineToolpathPropPage)

public:
    QUORSurfaceOutlineToolpathPropPage(MCAMOp& op, QUORSurfaceOutlineEngineParams& params);
    ~QUORSurfaceOutlineToolpathPropPage() override;

    void MapToDlg() override;
    // The clearance and initial heights start at the large-format minimum; the approach is not offered.
    void MapClearanceControlsToDlg() override;
    void MapToParam() override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    afx_msg void OnEnSetFocusInitialZEd();
    afx_msg void OnEnKillFocusInitialZEd();

    QUORSurfaceOutlineEngineParams& m_quorParams;
    int m_reverseAlternating = 0;
    QUORPlanePPSection m_plane;
    MCReal m_initialZ;
    UILabel m_initialZUnits;
    double m_minimumHeight;

    DECLARE_MESSAGE_MAP()
};
