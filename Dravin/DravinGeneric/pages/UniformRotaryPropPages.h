#pragma once
// The pages of the uniform-rotary operation, built by the add-ins' sheets: the geometry with the axial
// limits and the radii between which beads are laid (leaving the page is refused while they disagree), the
// surface and fill passes, and the common toolpath page with the rotary axis, the contour offset, the tool
// tilt limits, the work offset and the layer dwell time.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/pages/ToolpathPropPage.h"
#include "Dravin/DravinGeneric/sections/PlaneSections.h"
#include "Dravin/DravinGeneric/sections/RotaryGeometryPPSection.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPNGImage.h"

class MCAMOp;
class UniformRotaryEngineParams;

class DRAVINGENERIC_EXPORT UniformRotaryGeometryPropPage : public CMFCPropertyPage
{
    DECLARE_DYNAMIC(UniformRotaryGeometryPropPage)

public:
    UniformRotaryGeometryPropPage(CWnd* parent, int templateId, MCAMOp& op, UniformRotaryEngineParams& params);
    ~UniformRotaryGeometryPropPage() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    // Refused (warning 212) while the radii or the axial limits disagree.
    BOOL OnKillActive() override;

    virtual void MapToDlg();
    // The radii are stored only when they are valid; the warning picture says whether they are.
    virtual void MapToParam();
    virtual void OnEnKillFocusUpperZEd();
    virtual void OnEnKillFocusLowerZEd();

    // Radii valid (outer not below inner, inner above 0, or the part's outer radius used) and the upper axial
    // limit not below the lower; marks the limits unless the upper is above the lower.
    bool Validate();
    // The radius half of Validate, without marking anything.
    bool ValidateRadii() const;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void ShowPicture(UINT pictureId);

    afx_msg void OnBnClickedUsePartOuterRadiusCb();
    afx_msg void OnEnSetFocusOuterRadiusEd();
    afx_msg void OnEnKillFocusOuterRadiusEd();
    afx_msg void OnEnSetFocusInnerRadiusEd();
    afx_msg void OnEnKillFocusInnerRadiusEd();
    afx_msg void OnEnSetFocusUpperLimitEd();
    afx_msg void OnEnSetFocusLowerLimitEd();
    afx_msg void OnEnKillFocusUpperLimitEd();
    afx_msg void OnEnKillFocusLowerLimitEd();
    afx_msg void OnBnClickedUsePartAxialLimitsCb();
    afx_msg void OnEnFocusTessellationEd();
    afx_msg void OnBnClickedSelectEntsBtn();
    afx_msg void OnBnClickedDeleteEntsBtn();
    afx_msg void OnBnClickedShowEntsBtn();

    UniformRotaryEngineParams& m_params;
    CToolTipCtrl m_toolTip;
    RotaryGeometryPPSection m_section;
    MCReal m_outerRadius;
    UILabel m_outerRadiusUnits;
    MCReal m_innerRadius;
    UILabel m_innerRadiusUnits;
    int m_usePartOuterRadius;
    UIPNGImage m_radiusWarning;
    UIPNGImage m_picture;

    DECLARE_MESSAGE_MAP()
};

class DRAVINGENERIC_EXPORT UniformRotaryPassesPropPage : public CMFCPropertyPage
{
    DECLARE_DYNAMIC(UniformRotaryPassesPropPage)

public:
    UniformRotaryPassesPropPage(int templateId, UniformRotaryEngineParams& params);
    ~UniformRotaryPassesPropPage() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;

    virtual void MapToDlg();
    virtual void MapToParam();

    void EnableSurfaceStrategyRbs(int enable);

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void ShowPicture(UINT pictureId);

    afx_msg void OnBnClickedPassKindCb();
    afx_msg void OnBnClickedDepositionSideRb();
    afx_msg void OnBnClickedReverseDirectionCb();
    afx_msg void OnBnClickedConcentricPassesCb();
    afx_msg void OnBnClickedSurfaceStrategyRb();
    afx_msg void OnEnSetFocusSurfacePassesEd();
    afx_msg void OnEnKillFocusSurfacePassesEd();
    afx_msg void OnEnSetFocusOverlapEd();
    afx_msg void OnEnKillFocusSurfaceOverlapEd();
    afx_msg void OnEnKillFocusFillOverlapEd();
    afx_msg void OnEnSetFocusLeadInEd();
    afx_msg void OnEnSetFocusLeadOutEd();
    afx_msg void OnEnKillFocusLeadEd();

    int m_fillOn = 0;
    MCReal m_fillOverlap;
    MCReal m_fillMaxOverlap;
    UIPNGImage m_secondPicture;
    int m_surfaceOn = 0;
    MCInt m_surfacePasses;
    int m_surfaceStrategy = 0;
    MCReal m_surfaceOverlap;
    MCReal m_leadOut;
    MCReal m_leadIn;
    UILabel m_leadInUnits;
    UILabel m_leadOutUnits;
    int m_concentric = 0;
    int m_reverse = 0;
    int m_depositionSide = 0; // 1: on the inside diameter
    UIPNGImage m_picture;
    UniformRotaryEngineParams& m_params;

    DECLARE_MESSAGE_MAP()
};

namespace DravinGeneric
{
// Holds the toolpath page's own build-plane section, so that it exists before the page's base is given it.
struct UniformRotaryAxisSection
{
    UniformRotaryAxisSection(MCAMOp& op, UniformRotaryEngineParams& params) : m_axisSection(op, params) {}
    AxisPlanePPSection m_axisSection;
};

// The picture of a rotary axis: 18288 to 18293 for axes 0 to 5, blank for anything else.
DRAVINGENERIC_EXPORT UINT RotaryAxisPicture(int axis);
// The contour offset's picture: inward, none or outward.
DRAVINGENERIC_EXPORT UINT ContourOffsetPicture(double offset);
} // namespace DravinGeneric

class DRAVINGENERIC_EXPORT UniformRotaryToolpathPropPage : private DravinGeneric::UniformRotaryAxisSection,
                                                           public ToolpathPropPage
{
    DECLARE_DYNAMIC(UniformRotaryToolpathPropPage)

public:
    UniformRotaryToolpathPropPage(int templateId, MCAMOp& op, UniformRotaryEngineParams& params);
    ~UniformRotaryToolpathPropPage() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;

    void MapToDlg() override;
    void MapToParam() override;

    AxisPlanePPSection& AxisSection() { return m_axisSection; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    afx_msg void OnEnSetFocusContourOffsetEd();
    afx_msg void OnEnKillFocusContourOffsetEd();
    afx_msg void OnCbnSelchangeAxisOfRotationDd();
    afx_msg void OnEnSetFocusRotaryLayerHeightEd();
    afx_msg void OnEnSetFocusTiltEd();
    afx_msg void OnEnKillFocusRotaryEd();

    UniformRotaryEngineParams& m_rotaryParams;
    UILabel m_contourOffsetUnits;
    MCReal m_contourOffset;
    MCReal m_minToolTilt;
    MCReal m_maxToolTilt;
    MCInt m_workOffset;
    MCReal m_layerDwellTime;

    DECLARE_MESSAGE_MAP()
};
