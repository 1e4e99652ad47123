#pragma once
// The geometry pages of the planar-slice and radial-slice operations: the geometry to slice and its
// tessellation tolerance, the containment chains and the extent of the slicing (Z limits, or on the radial
// page the inner and outer radius), each a section of its own, with one help picture. The planar page adds
// selection keys (Ctrl with the keypad's 0 to 3); the radial page chooses whether material goes on the
// inside or the outside of the part.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/sections/SelectionSections.h"
#include "Dravin/DravinGeneric/sections/ZLimitsPPSection.h"
#include "Slicer/Slice.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/UIPNGImage.h"

class MCAMOp;
class PlanarSliceEngineParams;
class RadialSliceEngineParams;
class SlicerParams;

// What both geometry pages share: the three sections, the picture and the handlers of their controls.
class DRAVINGENERIC_EXPORT SliceGeometryPropPage : public CMFCPropertyPage
{
    DECLARE_DYNAMIC(SliceGeometryPropPage)

public:
    SliceGeometryPropPage(CWnd* parent, UINT templateId, MCAMOp& op, SlicerParams& slicer);
    ~SliceGeometryPropPage() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;

    bool ToolTipsCreated() const { return m_toolTipCreated; }
    CToolTipCtrl const& ToolTip() const { return m_toolTip; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    // Each section's mapping, then the page's own.
    virtual void MapToDlg();
    virtual void MapToParam();
    virtual void OnEnKillFocusUpperZEd();
    virtual void OnEnKillFocusLowerZEd();
    // The steps the two pages take apart.
    virtual void AddToolTips() {}
    virtual bool TakeKey(MSG const&) { return false; }
    virtual void OnSliceFullPart() = 0;
    virtual void OnEnSetFocusUpperZEd() = 0;
    virtual void OnEnSetFocusLowerZEd() = 0;

    void ShowPicture(UINT pictureId);

    afx_msg void OnBnClickedSelectEntsBtn();
    afx_msg void OnBnClickedDeleteEntsBtn();
    afx_msg void OnBnClickedShowEntsBtn();
    afx_msg void OnEnSetFocusTessellationEd();
    afx_msg void OnEnKillFocusTessellationEd();
    afx_msg void OnBnClickedSliceFullPartCb();
    afx_msg void OnEnSetFocusUpperZ();
    afx_msg void OnEnKillFocusUpperZ();
    afx_msg void OnEnSetFocusLowerZ();
    afx_msg void OnEnKillFocusLowerZ();
    afx_msg void OnBnClickedSelectChainsBtn();
    afx_msg void OnBnClickedDeleteChainsBtn();

    CWnd* m_parent;
    MCAMOp& m_op;
    CToolTipCtrl m_toolTip;
    bool m_toolTipCreated = false;
    PlanarSlicePPSection m_planarSection;
    ContainmentChainPPSection m_containmentSection;
    ZLimitsPPSection m_zLimitsSection;
    UIPNGImage m_picture;

    DECLARE_MESSAGE_MAP()
};

class DRAVINGENERIC_EXPORT PlanarSliceGeometryPropPage : public SliceGeometryPropPage
{
    DECLARE_DYNAMIC(PlanarSliceGeometryPropPage)

public:
    PlanarSliceGeometryPropPage(CWnd* parent, UINT templateId, MCAMOp& op, PlanarSliceEngineParams& params);

    // The handlers of buttons 18318 and 18321; the part geometry is always meant.
    void OnBnClickedSelectEntsBtn(GeometryPurpose purpose);
    void OnBnClickedDeleteEntsBtn(GeometryPurpose purpose);

protected:
    void MapToDlg() override;
    void MapToParam() override;
    void OnEnKillFocusUpperZEd() override;
    void OnEnKillFocusLowerZEd() override;
    // Ctrl with the keypad's 0, 1, 2 or 3 selects the part, support, containment or further geometry.
    bool TakeKey(MSG const& message) override;
    void OnSliceFullPart() override;
    void OnEnSetFocusUpperZEd() override;
    void OnEnSetFocusLowerZEd() override;

    PlanarSliceEngineParams& m_params;
};

class DRAVINGENERIC_EXPORT RadialSliceGeometryPropPage : public SliceGeometryPropPage
{
    DECLARE_DYNAMIC(RadialSliceGeometryPropPage)

public:
    RadialSliceGeometryPropPage(CWnd* parent, UINT templateId, MCAMOp& op, RadialSliceEngineParams& params);

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    // The limits the Z-limits section edits become the inner and outer radius.
    void MapToDlg() override;
    void MapToParam() override;
    void AddToolTips() override;
    void OnSliceFullPart() override;
    void OnEnSetFocusUpperZEd() override;
    void OnEnSetFocusLowerZEd() override;

    afx_msg void OnBnClickedDepositionRb();

    RadialSliceEngineParams& m_params;
    int m_depositionLocation = 0; // 1: inside (ID deposition)

    DECLARE_MESSAGE_MAP()
};
