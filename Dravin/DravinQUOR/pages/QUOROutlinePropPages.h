/*
 * Declares four dialog pages that put large-format controls on top of inherited page classes:
 * three extend the generic outline pages, the fourth extends the large-format toolpath page. Each
 * page follows the same cycle: the controls are bound in DoDataExchange, MapToDlg loads them from
 * the parameters, and MapToParam carries the edits back. Groups of related controls live in
 * section objects held by value, so a section exists exactly as long as its page. The parameters
 * are reached through a raw pointer that every page keeps beside its base class's own state.
 */
#pragma once
// The large-format outline operation's own pages: geometry (outline chains, layers and the toolpath start),
// passes (with bridges, corner output reduction and closed passes), process (pull-back, corner starts, melt
// reduction, uncompressed raft layers) and toolpath (build plane, direction switches, initial Z height). Each
// edits the operation's parameters in place; the sheet owns the pages.
#include "Dravin/DravinGeneric/binding/MCChains.h"
#include "Dravin/DravinGeneric/pages/OutlinePropPages.h"
#include "Dravin/DravinGeneric/sections/BeadSections.h"
#include "Dravin/DravinQUOR/pages/QUORToolpathPropPage.h"
#include "Dravin/DravinQUOR/sections/QUORBridgePPSection.h"
#include "Dravin/DravinQUOR/sections/QUORPlanePPSection.h"
#include "Dravin/DravinQUOR/sections/QUORPullBackPPSection.h"
#include "Dravin/DravinQUOR/sections/StartSections.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ToolTipCtrl.h"

#include <memory>

class MCAMOp;
class MeltReductionSelector;
class QUOROutlineEngineParams;
class QUOROutlineToolpathParams;

// Of the four pages this is the one that takes the sheet, because picking start lines and points
// happens outside the dialog.
class QUOROutlineGeometryPropPage : public OutlineGeometryPropPage
{
    DECLARE_DYNAMIC(QUOROutlineGeometryPropPage)

public:
    // All outlive the page; the sheet is hidden while the user chains.
    QUOROutlineGeometryPropPage(CWnd* sheet, MCAMOp& op, QUOROutlineEngineParams& params);

    void MapToDlg() override;
    void MapToParam() override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // MFC calls this before the dialog sees a message, so a key handled here with a TRUE return
    // never reaches the default button or the cancel handling.
    BOOL PreTranslateMessage(MSG* message) override;

    void ShowPicture(UINT picture);

    afx_msg void OnEnSetFocusSeamOffsetEd();
    afx_msg void OnEnKillFocusSeamOffsetEd();
    afx_msg void OnEnSetFocusLeaderSeekLimitEd();
    afx_msg void OnEnKillFocusLeaderSeekLimitEd();
    afx_msg void OnBnClickedLeaderSeekLimitCb();
    afx_msg void OnBnClickedStartLineSelect();
    afx_msg void OnBnClickedStartLineClear();
    afx_msg void OnBnClickedStartPointsSelect();
    afx_msg void OnBnClickedStartPointsClear();
    DECLARE_MESSAGE_MAP()

    QUOROutlineEngineParams* m_quorParams;
    QUORToolpathStartPPSection m_toolpathStart;
};

// Built from the toolpath parameters alone, with neither the sheet nor the operation, so nothing
// on this page's own side can reach the operation's geometry.
class QUOROutlinePassesPropPage : public OutlinePassesPropPage
{
    DECLARE_DYNAMIC(QUOROutlinePassesPropPage)

public:
    // The outline toolpath parameters of the operation (GetOutlineParams), which outlive the page.
    explicit QUOROutlinePassesPropPage(QUOROutlineToolpathParams& params);

    void MapToDlg() override;
    void MapToParam() override;
    // The bridge controls are live only while the passes alternate and are linked.
    void EnableLinkingControls() override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    bool Linking() const;

    afx_msg void OnEnSetFocusBridgeEd();
    afx_msg void OnEnSetFocusMinimumPassLengthEd();
    afx_msg void OnEnSetFocusQuiet();
    afx_msg void OnEnKillFocusField();
    afx_msg void OnEnKillFocusTravelSpeedEd();
    afx_msg void OnBnClickedBridgeSpeedCb();
    afx_msg void OnBnClickedClosePassesCb();
    DECLARE_MESSAGE_MAP()

    QUOROutlineToolpathParams* m_quorParams;
    QUORBridgePPSection m_bridges;
    UILabel m_cornerReductionLabel;
    CButton m_closePassesButton;
};

class QUOROutlineProcessPropPage : public OutlineProcessPropPage
{
    DECLARE_DYNAMIC(QUOROutlineProcessPropPage)

public:
    QUOROutlineProcessPropPage(MCAMOp& op, QUOROutlineEngineParams& params);
    // Has no body here because MeltReductionSelector is only forward-declared in this header, and
    // destroying the unique_ptr needs the complete type. Defaulting it inline would break any
    // source that includes this header without that type's definition.
    ~QUOROutlineProcessPropPage() override;

    void MapToDlg() override;
    void MapToParam() override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    afx_msg void OnBnClickedSuppressionSelect();
    afx_msg void OnBnClickedSuppressionClear();
    afx_msg void OnBnClickedPullBackSwitch();
    afx_msg void OnEnKillFocusField();
    afx_msg void OnBnClickedReadOnly();
    afx_msg void OnBnClickedAvoidCornerStartCb();
    DECLARE_MESSAGE_MAP()

    QUORPullBackPPSection m_pullBack;
    CornerStartPPSection m_cornerStart;
    // Members are destroyed in reverse order of declaration, so the selector outlives the combo
    // box, the percentage and the tool tip declared after it. Keep that order if the selector ever
    // refers to them.
    std::unique_ptr<MeltReductionSelector> m_meltReduction;
    CComboBox m_meltReductionPasses;
    MCReal m_meltReductionPercent;
    CToolTipCtrl m_toolTip;
    MCInt m_uncompressedRaftLayers;
    // Does not own the parameters. The constructor takes a reference, so the caller has to supply
    // an existing object.
    QUOROutlineEngineParams* m_quorParams;
};

class QUOROutlineToolpathPropPage : public QUORToolpathPropPage
{
    DECLARE_DYNAMIC(QUOROutlineToolpathPropPage)

public:
    QUOROutlineToolpathPropPage(MCAMOp& op, QUOROutlineEngineParams& params);

    void MapToDlg() override;
    // The clearance field starts at the minimum clearance.
    void MapClearanceControlsToDlg() override;
    void MapToParam() override;

    // Returns the stored value without computing it, and the member has no default in this class,
    // so it must be assigned before the first call.
    double MinimumClearance() const { return m_minimumClearance; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    afx_msg void OnBnClickedReverseAlternatingCb();
    afx_msg void OnBnClickedReverseChainOrderCb();
    afx_msg void OnEnSetFocusInitialZHeightEd();
    afx_msg void OnEnKillFocusInitialZHeightEd();
    DECLARE_MESSAGE_MAP()

    QUOROutlineEngineParams* m_quorParams;
    QUORPlanePPSection m_plane;
    // These are ints because MFC's check box exchange works on int; 0 is the unchecked state.
    int m_reverseAlternating = 0;
    int m_reverseChainOrder = 0;
    MCReal m_initialZHeight;
    UILabel m_initialZHeightUnits;
    double m_minimumClearance;
};
