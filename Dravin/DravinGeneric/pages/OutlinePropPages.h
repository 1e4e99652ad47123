#pragma once
// The pages of an outline operation, which deposits beads along chains the user selects: the outline chains
// and the number of layers; the passes along each chain; an empty process page; and the toolpath page with
// two per-layer direction switches. The large-format add-in and the surface-outline passes page derive from
// the first three.
#include "Baskel/Params/OutlineEngineParams.h"
#include "Baskel/Strategies/OutlineToolpathParams.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/binding/OverlapTextSetable.h"
#include "Dravin/DravinGeneric/pages/ToolpathPropPage.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UIButtons.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPNGImage.h"

class MCAMOp;
class PlanePPSection;

class DRAVINGENERIC_EXPORT OutlineGeometryPropPage : public CMFCPropertyPage
{
public:
    static constexpr int kPicture = 18316;
    static constexpr int kChainCount = 18319;
    static constexpr int kSelectButton = 18318;
    static constexpr int kLayersEdit = 18074;

    // All outlive the page; the sheet window is suspended while the user chains.
    OutlineGeometryPropPage(CWnd* sheet, UINT templateId, MCAMOp& op, OutlineEngineParams& params);

    // "(count)" of the operation's outline chains.
    void SetEntityCount();
    virtual void MapToDlg();
    virtual void MapToParam();
    virtual void OnBnClickedSelEntsBtn();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    afx_msg void OnSelectClicked();
    afx_msg void OnEnKillfocusLayers();
    DECLARE_MESSAGE_MAP()

    CWnd* m_sheet;
    UINT m_templateId;
    MCAMOp& m_op;
    OutlineEngineParams& m_params;
    UIPNGImage m_picture;
    UILabel m_chainCount;
    UIBitmapButton m_select;
    MCInt m_layers;
};

class DRAVINGENERIC_EXPORT OutlinePassesPropPage : public CMFCPropertyPage, public OverlapTextSetable
{
public:
    static constexpr int kPicture = 18316;
    static constexpr int kCompensationRadio = 18254; // then 18255: right
    static constexpr int kInitialOffsetEdit = 18628;
    static constexpr int kInitialOffsetUnits = 18629;
    static constexpr int kReferenceRadio = 18631; // then 18632: edge
    static constexpr int kReferencePicture = 18630;
    static constexpr int kPassesEdit = 18259;
    static constexpr int kOverlapEdit = 18260;
    static constexpr int kStartStopEdit = 18275;
    static constexpr int kOverlapText = 18373;
    static constexpr int kAlternateCheck = 18462;
    static constexpr int kLinkCheck = 18463;

    // The parameters outlive the page.
    OutlinePassesPropPage(UINT templateId, OutlineToolpathParams& params);

    virtual void MapToDlg();
    virtual void MapToParam();
    // Run after every click on the alternate and link boxes; nothing here, derived pages add controls.
    virtual void EnableLinkingControls();
    void SetOffsetRefImage();
    void ChangePassesImage();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    void ShowPicture(UINT id);
    // The help picture of the initial offset, by the compensation side and the offset reference.
    void ShowInitialOffsetPicture();

    afx_msg void OnEnSetfocusPasses();
    afx_msg void OnEnSetfocusOverlap();
    afx_msg void OnEnKillfocusOverlap();
    afx_msg void OnEnSetfocusStartStop();
    afx_msg void OnEnSetfocusLeadIn();
    afx_msg void OnEnSetfocusLeadOut();
    afx_msg void OnEnSetfocusInitialOffset();
    afx_msg void OnEnKillfocusEdit();
    afx_msg void OnBnClickedOffsetRadio();
    afx_msg void OnBnClickedAlternate();
    afx_msg void OnBnClickedLink();
    DECLARE_MESSAGE_MAP()

    OutlineToolpathParams& m_params;
    UINT m_templateId;
    int m_alternate = 0;
    CButton m_alternateButton;
    int m_link = 0;
    CButton m_linkButton;
    MCInt m_passes;
    MCReal m_overlap;
    UILabel m_overlapText;
    MCReal m_startStop;
    int m_compensation = 0; // 1: right
    MCReal m_initialOffset;
    UILabel m_initialOffsetUnits;
    int m_reference = 0; // 1: edge
    UIPNGImage m_referencePicture;
    UIPNGImage m_picture;
};

class DRAVINGENERIC_EXPORT OutlineProcessPropPage : public CMFCPropertyPage
{
public:
    OutlineProcessPropPage(UINT templateId, OutlineEngineParams& params);

    virtual void MapToDlg();
    virtual void MapToParam();

protected:
    BOOL PreTranslateMessage(MSG* message) override;

    OutlineEngineParams& m_params;
};

class DRAVINGENERIC_EXPORT OutlineToolpathPropPage : public ToolpathPropPage
{
public:
    static constexpr int kReverseAlternatingCheck = 18286;
    static constexpr int kReverseChainOrderCheck = 18483;

    OutlineToolpathPropPage(int templateId, MCAMOp& op, OutlineEngineParams& params,
                            PlanePPSection& planeSection);

    BOOL OnInitDialog() override;
    void MapToDlg() override;
    // The two flags from their boxes as last stored, then the retract rule and the common values.
    void MapToParam() override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    afx_msg void OnBnClickedReverseAlternating();
    afx_msg void OnBnClickedReverseChainOrder();
    DECLARE_MESSAGE_MAP()

    OutlineEngineParams& m_outline;
    int m_reverseAlternating = 0;
    int m_reverseChainOrder = 0;
};
