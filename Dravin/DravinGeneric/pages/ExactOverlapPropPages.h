/*
 * Declares pages that edit parameters they do not own: each holds references, or sections built
 * from them, and changes the caller's objects directly. MapToDlg and MapToParam are the public
 * pair that loads and stores a page; the protected overrides call them at initialisation and on
 * OK, so a derived page that overrides the pair is served without further wiring. The geometry
 * page leaves nearly all its work to sections, the passes page mixes its own fields with a lead
 * section, and the toolpath page extends a general toolpath page.
 */
#pragma once
// The pages of an exact-overlap operation, which lays passes at a fixed overlap along drive chains or drive
// surfaces: the geometry (sliced part, drive geometry, containment chains, Z limits), the passes of each
// layer, an empty process page and the toolpath page with the per-layer offsets, top layers and alternations.
#include "Baskel/Params/ExactOverlapEngineParams.h"
#include "Baskel/Strategies/ExactOverlapToolpathParams.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/binding/OverlapTextSetable.h"
#include "Dravin/DravinGeneric/pages/ToolpathPropPage.h"
#include "Dravin/DravinGeneric/sections/BeadSections.h"
#include "Dravin/DravinGeneric/sections/SelectionSections.h"
#include "Dravin/DravinGeneric/sections/ZLimitsPPSection.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPNGImage.h"

// Both types appear here only as references, so declaring them is enough and their headers stay
// out of this one.
class MCAMOp;
class PlanePPSection;

// Owns four sections and forwards each button or edit notification to the one concerned. The
// sections keep the values and the page supplies the window, the data exchange and the shared
// picture.
class DRAVINGENERIC_EXPORT ExactOverlapGeometryPropPage : public CMFCPropertyPage
{
public:
    // The passes page uses the same number for its picture. Control ids need to be unique only
    // within one dialog template, so pages may repeat each other's numbers.
    static constexpr int kPicture = 18316;
    static constexpr int kSelectPartButton = 18318;
    static constexpr int kDeletePartButton = 18321;
    static constexpr int kShowPartButton = 18320;
    static constexpr int kTessellationEdit = 18415;
    static constexpr int kSliceFullPartCheck = 18420;
    static constexpr int kUpperZEdit = 18343;
    static constexpr int kLowerZEdit = 18344;
    static constexpr int kDriveChainRadio = 18721;
    static constexpr int kDriveSurfaceRadio = 18722;
    static constexpr int kDriveCount = 18710;
    static constexpr int kSelectDriveButton = 18711;
    static constexpr int kDeleteDriveButton = 18712;
    static constexpr int kShowDriveButton = 18723;
    static constexpr int kSelectContainmentButton = 18417;
    static constexpr int kDeleteContainmentButton = 18418;

    // All outlive the page; the sheet window is suspended while the user selects in the host.
    ExactOverlapGeometryPropPage(CWnd* sheet, UINT templateId, MCAMOp& op, ExactOverlapEngineParams& params);

    // Loads all four sections from the parameters and then the controls from the sections. It
    // needs the page's window, so call it only once the dialog exists.
    virtual void MapToDlg();
    virtual void MapToParam();

    // Ask this before using ToolTip(): the reference is always valid, but the control behind it
    // has a window only when creation succeeded during OnInitDialog.
    bool ToolTipsCreated() const { return m_toolTipCreated; }
    CToolTipCtrl const& ToolTip() const { return m_toolTip; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    // Hooks for derived pages: the message handlers OnEnKillFocusUpperZ and OnEnKillFocusLowerZ
    // only forward to these, so an override takes effect through the existing message map.
    virtual void OnEnKillFocusUpperZEd();
    virtual void OnEnKillFocusLowerZEd();

    afx_msg void OnBnClickedSelectEntsBtn();
    afx_msg void OnBnClickedDeleteEntsBtn();
    afx_msg void OnBnClickedShowEntsBtn();
    afx_msg void OnEnSetFocusTessellationEd();
    afx_msg void OnEnKillFocusTessellationEd();
    afx_msg void OnBnClickedSliceFullPartCb();
    afx_msg void OnEnSetFocusUpperZ();
    afx_msg void OnEnSetFocusLowerZ();
    afx_msg void OnEnKillFocusUpperZ();
    afx_msg void OnEnKillFocusLowerZ();
    afx_msg void OnBnClickedDriveChainRb();
    afx_msg void OnBnClickedDriveSurfaceRb();
    afx_msg void OnBnClickedSelectDriveBtn();
    afx_msg void OnBnClickedDeleteDriveBtn();
    afx_msg void OnBnClickedShowDriveBtn();
    afx_msg void OnBnClickedSelectChainsBtn();
    afx_msg void OnBnClickedDeleteChainsBtn();
    DECLARE_MESSAGE_MAP()

    PlanarSlicePPSection m_planarSection;
    DriveChainPPSection m_driveSection;
    ContainmentChainPPSection m_containmentSection;
    ZLimitsPPSection m_zLimitsSection;
    UIPNGImage m_picture;
    CToolTipCtrl m_toolTip;
    // Set once in OnInitDialog and not reset afterwards; PreTranslateMessage, which can run before
    // that, relays to the tooltip only when it is true.
    bool m_toolTipCreated = false;
};

// The second base supplies MakeOverlapText, which turns the bead width and the overlap fraction
// into the text beside the edit. It is given the unit system once, when the page is built.
class DRAVINGENERIC_EXPORT ExactOverlapPassesPropPage : public CMFCPropertyPage, public OverlapTextSetable
{
public:
    static constexpr int kPicture = 18316;
    static constexpr int kOverlapEdit = 18260;
    static constexpr int kOverlapText = 18373;
    static constexpr int kStartStopEdit = 18275;
    static constexpr int kLeadInEdit = 18276;
    static constexpr int kLeadOutEdit = 18277;
    // First button of the direction group. The data exchange names only this one and counts from
    // it, so the second button must follow it in the template.
    static constexpr int kLeftToRightRadio = 18708;
    static constexpr int kRightToLeftRadio = 18709;
    static constexpr int kAlternateCheck = 18462;

    // The parameters outlive the page.
    ExactOverlapPassesPropPage(UINT templateId, ExactOverlapToolpathParams& params);

    virtual void MapToDlg();
    virtual void MapToParam();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    // Reloads the page on every activation, so edits made on other pages of the sheet show up
    // here.
    BOOL OnSetActive() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    void ShowPicture(UINT id);

    afx_msg void OnEnSetFocusOverlap();
    afx_msg void OnEnKillFocusOverlap();
    afx_msg void OnEnSetFocusStartStop();
    afx_msg void OnEnSetFocusLeadIn();
    afx_msg void OnEnSetFocusLeadOut();
    afx_msg void OnEnKillFocusEdit();
    afx_msg void OnBnClickedLeftToRight();
    afx_msg void OnBnClickedRightToLeft();
    afx_msg void OnBnClickedAlternate();
    DECLARE_MESSAGE_MAP()

    LeadablePPSection m_leadSection;
    ExactOverlapToolpathParams& m_params;
    // Position of the checked button in the radio group, as DDX_Radio delivers it; -1 is possible
    // when none is checked and is stored as 0.
    int m_direction = 0; // 1: right to left
    // Holds a BST_ state, not a bool, because DDX_Check exchanges an int. The same goes for the
    // check members of the toolpath page.
    int m_alternate = 0;
    CButton m_alternateButton;
    MCReal m_overlap;
    UILabel m_overlapText;
    UIPNGImage m_picture;
    MCReal m_startStop;
};

// Kept for the process settings; it has no controls and stores nothing.
class DRAVINGENERIC_EXPORT ExactOverlapProcessPropPage : public CMFCPropertyPage
{
public:
    ExactOverlapProcessPropPage(UINT templateId, ExactOverlapEngineParams& params);

    virtual void MapToDlg();
    virtual void MapToParam();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    ExactOverlapEngineParams& m_params;
};

// Adds its own fields to those of ToolpathPropPage. The overrides call the base version as well,
// so one MapToDlg or MapToParam call handles the whole page.
class DRAVINGENERIC_EXPORT ExactOverlapToolpathPropPage : public ToolpathPropPage
{
public:
    static constexpr int kReverseAlternatingCheck = 18286;
    // The same number as the alternate box of the passes page; the two sit in different templates
    // and cannot meet.
    static constexpr int kReverseOrderCheck = 18462;
    static constexpr int kOffsetBeadsCheck = 18463;
    static constexpr int kTopLayersEdit = 18282;
    static constexpr int kOuterOffsetEdit = 18429;
    static constexpr int kOuterOffsetUnits = 18430;
    static constexpr int kInnerOffsetEdit = 18317;
    static constexpr int kInnerOffsetUnits = 18412;

    ExactOverlapToolpathPropPage(int templateId, MCAMOp& op, ExactOverlapEngineParams& params,
                                 PlanePPSection& planeSection);

    BOOL OnInitDialog() override;
    void MapToDlg() override;
    void MapToParam() override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    afx_msg void OnEnSetFocusTopLayers();
    afx_msg void OnEnSetFocusInnerOffset();
    afx_msg void OnEnSetFocusOuterOffset();
    // One handler for both offset edits, since leaving either one stores the whole page.
    afx_msg void OnEnKillFocusOffset();
    afx_msg void OnBnClickedReverseAlternating();
    afx_msg void OnBnClickedReverseOrder();
    afx_msg void OnBnClickedOffsetBeads();
    DECLARE_MESSAGE_MAP()

    // A click stores the controls and shows the picture for the box's new state.
    void ShowCheckPicture(int state, UINT checkedPicture, UINT clearedPicture);

    // Refers to the same object that is passed to the base class, so the base page and this one
    // write into one set of parameters.
    ExactOverlapEngineParams& m_exactOverlap;
    int m_reverseAlternating = 0;
    int m_reverseOrder = 0;
    int m_offsetBeads = 0;
    // Bounds are set together with the value in MapToDlg; before the first mapping the number
    // fields of this page hold nothing from the parameters.
    MCInt m_topLayers;
    MCReal m_outerOffset;
    UILabel m_outerOffsetUnits;
    MCReal m_innerOffset;
    UILabel m_innerOffsetUnits;
};
