#pragma once
// The pages of the spine-slice operation, built by the add-ins' sheets: the boundary passes (along the
// inner and the outer boundary of each slice, chosen apart), the geometry to slice with the spine-guide
// chains the slices follow, and the toolpath page of the planar slice without a build-plane section.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/pages/SliceBoundaryPassesPropPages.h"
#include "Dravin/DravinGeneric/pages/SliceToolpathPropPages.h"
#include "Dravin/DravinGeneric/sections/SelectionSections.h"
#include "Slicer/Slice.h"
#include "platform/ui/UIButtons.h"

class SpineSliceEngineParams;
class ThinWallToolpathParams;

// Abstract: the add-in's page decides what choosing both boundaries switches on besides the spiral.
class DRAVINGENERIC_EXPORT SpineSliceBoundaryPassesPropPage : public SliceBoundaryPassesPropPage
{
    DECLARE_DYNAMIC(SpineSliceBoundaryPassesPropPage)

public:
    // The thin-wall parameters are accepted for the add-ins' sake and not kept.
    SpineSliceBoundaryPassesPropPage(int templateId, BoundaryToolpathParams& boundary, SpiralToolpathParams& spiral,
                                     ThinWallToolpathParams& thinWall);
    ~SpineSliceBoundaryPassesPropPage() override;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

    void MapToDlg() override;
    void MapToParam() override;
    // A spiral lies between the two boundaries: without both it is warned about and switched off.
    virtual void EnableSpiralCtrl(bool allow);
    virtual void EnableBothBoundaryCtrls(bool both) = 0;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    bool AnyBoundary() const { return m_inner || m_outer; }

    // Either boundary box: the controls follow the choice, the spiral needs both.
    void OnBoundaryChosen();

    afx_msg void OnBnClickedOuterCb();
    afx_msg void OnBnClickedInnerCb();
    afx_msg void OnBnClickedSpineSpiralCb();
    afx_msg void OnBnClickedSpineInsideOutCb();

    CButton m_outerCheck;
    bool m_outer = false;
    CButton m_innerCheck;
    bool m_inner = false;

    DECLARE_MESSAGE_MAP()
};

class DRAVINGENERIC_EXPORT SpineSliceGeometryPropPage : public CMFCPropertyPage
{
    DECLARE_DYNAMIC(SpineSliceGeometryPropPage)

public:
    SpineSliceGeometryPropPage(CWnd* parent, int templateId, MCAMOp& op, SpineSliceEngineParams& params);
    ~SpineSliceGeometryPropPage() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;

    virtual void MapToDlg();
    virtual void MapToParam();

    // Both show the number of spine-guide chains.
    void SetSpineGuideCount();
    void SetEntityCount();
    // The button handlers without their refreshes; the part geometry is always meant.
    void OnBnClickedSelectEntsBtn(GeometryPurpose purpose);
    void OnBnClickedDeleteEntsBtn(GeometryPurpose purpose);

    bool ToolTipsCreated() const { return m_toolTipCreated; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void ShowPicture(UINT pictureId);

    afx_msg void OnBnClickedSelectEntsBtn();
    afx_msg void OnBnClickedDeleteEntsBtn();
    afx_msg void OnBnClickedShowEntsBtn();
    afx_msg void OnBnClickedSelectSpineBtn();
    afx_msg void OnBnClickedDeleteSpineBtn();
    afx_msg void OnEnSetFocusTessellationEd();
    afx_msg void OnEnKillFocusTessellationEd();

    CWnd* m_parent;
    MCAMOp& m_op;
    SpineSliceEngineParams& m_params;
    CToolTipCtrl m_toolTip;
    bool m_toolTipCreated = false;
    PlanarSlicePPSection m_section;
    UILabel m_spineCount;
    UIBitmapButton m_selectSpine;
    UIBitmapButton m_deleteSpine;
    UIPNGImage m_picture;

    DECLARE_MESSAGE_MAP()
};

// The planar-slice toolpath page on the spine-slice parameters; the build plane follows the spine, so the
// section handed in is left alone.
class DRAVINGENERIC_EXPORT SpineSliceToolpathPropPage : public PlanarSliceToolpathPropPage
{
    DECLARE_DYNAMIC(SpineSliceToolpathPropPage)

public:
    SpineSliceToolpathPropPage(int templateId, MCAMOp& op, SpineSliceEngineParams& params, PlanePPSection& plane);
    ~SpineSliceToolpathPropPage() override;

protected:
    void OnOK() override;

    afx_msg void OnEnSetFocusSpineLayerHeightEd();

    DECLARE_MESSAGE_MAP()
};
