#pragma once
// The toolpath pages of the planar-slice and radial-slice operations: the common toolpath page with the
// slices' inner and outer offset, whether the boundary passes or the fill of a layer come first, and a
// fourth retract rule (after each section). The radial page also edits the extra top layers, the seam
// avoidance offset and the radial taper.
#include "Dravin/DravinGeneric/pages/ToolpathPropPage.h"

class PlanarSliceEngineParams;
class RadialSliceEngineParams;

// What both pages share.
class DRAVINGENERIC_EXPORT SliceToolpathPropPage : public ToolpathPropPage
{
    DECLARE_DYNAMIC(SliceToolpathPropPage)

public:
    SliceToolpathPropPage(int templateId, MCAMOp& op, ToolpathEngineParams& params, PlanePPSection& plane);

    BOOL OnInitDialog() override;
    void MapToDlg() override;
    void MapToParam() override;
    // Rules 0 to 3.
    void LoadRetractRules() override;
    void SetRetractControl() override;
    void SetRetractParam() override;
    virtual void SetBoundaryFillOrderParam() = 0;
    virtual void SetBoundaryFillOrderControl() = 0;

    // Picture 18024, then the controls loaded; the controls stored.
    void BlankImage();
    void OnEnKillFocusUpdateEditControls();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    // The offsets of the page's parameters.
    virtual double OuterOffset() const = 0;
    virtual double InnerOffset() const = 0;
    virtual void SetOffsets(double outer, double inner) = 0;
    // The radial page's own controls, at their places in the exchange and the mappings: the top layers
    // before the offsets, the seam offset and the taper after them.
    virtual void ExchangeTopLayers(CDataExchange*) {}
    virtual void ExchangeSeamAndTaper(CDataExchange*) {}
    virtual void LoadTopLayers() {}
    virtual void LoadSeamAndTaper() {}
    virtual void StoreTopLayers() {}
    virtual void StoreSeamAndTaper() {}

    afx_msg void OnEnKillFocusSliceEd();
    afx_msg void OnEnSetFocusOuterOffsetEd();
    afx_msg void OnEnSetFocusInnerOffsetEd();
    afx_msg void OnEnSetFocusInitialLayerEd();

    MCReal m_outerOffset;
    UILabel m_outerOffsetUnits;
    MCReal m_innerOffset;
    UILabel m_innerOffsetUnits;
    MCInt m_topLayers;
    int m_boundaryFillOrder = 0;

    DECLARE_MESSAGE_MAP()
};

class DRAVINGENERIC_EXPORT PlanarSliceToolpathPropPage : public SliceToolpathPropPage
{
    DECLARE_DYNAMIC(PlanarSliceToolpathPropPage)

public:
    PlanarSliceToolpathPropPage(int templateId, MCAMOp& op, PlanarSliceEngineParams& params, PlanePPSection& plane);

    void SetBoundaryFillOrderParam() override;
    void SetBoundaryFillOrderControl() override;
    // Picture 18211, then the controls loaded.
    void OnEnSetfocusExtraTopLayersEd();

protected:
    double OuterOffset() const override;
    double InnerOffset() const override;
    void SetOffsets(double outer, double inner) override;

    PlanarSliceEngineParams& m_sliceParams;
};

class DRAVINGENERIC_EXPORT RadialSliceToolpathPropPage : public SliceToolpathPropPage
{
    DECLARE_DYNAMIC(RadialSliceToolpathPropPage)

public:
    RadialSliceToolpathPropPage(int templateId, MCAMOp& op, RadialSliceEngineParams& params, PlanePPSection& plane);

    BOOL OnInitDialog() override;
    void SetBoundaryFillOrderParam() override;
    void SetBoundaryFillOrderControl() override;

protected:
    void ExchangeTopLayers(CDataExchange* exchange) override;
    void ExchangeSeamAndTaper(CDataExchange* exchange) override;
    void LoadTopLayers() override;
    void LoadSeamAndTaper() override;
    void StoreTopLayers() override;
    void StoreSeamAndTaper() override;
    double OuterOffset() const override;
    double InnerOffset() const override;
    // Negative offsets are kept out by the radial parameters.
    void SetOffsets(double outer, double inner) override;

    afx_msg void OnEnSetFocusTopLayersEd();
    afx_msg void OnEnSetFocusTaperEd();
    afx_msg void OnEnSetFocusSeamOffsetEd();

    RadialSliceEngineParams& m_sliceParams;
    MCReal m_seamOffset;
    UILabel m_seamOffsetUnits;
    MCReal m_taper;

    DECLARE_MESSAGE_MAP()
};
