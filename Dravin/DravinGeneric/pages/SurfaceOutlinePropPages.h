#pragma once
// The pages of the surface-outline operation: the surfaces to slice with their containment chains and Z
// limits, the outline passes with their direction, a process page without controls of its own (the add-in's
// page adds them), and the common toolpath page with the reversal of alternate layers.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/pages/OutlinePropPages.h"
#include "Dravin/DravinGeneric/pages/SliceGeometryPropPages.h"
#include "Dravin/DravinGeneric/pages/ToolpathPropPage.h"

class SurfaceOutlineEngineParams;
class OutlineToolpathParams;

// The planar-slice geometry page's sections and handlers without its selection keys; Escape is left to the
// sheet.
class DRAVINGENERIC_EXPORT SurfaceOutlineGeometryPropPage : public SliceGeometryPropPage
{
    DECLARE_DYNAMIC(SurfaceOutlineGeometryPropPage)

public:
    SurfaceOutlineGeometryPropPage(CWnd* parent, int templateId, MCAMOp& op, SurfaceOutlineEngineParams& params);
    ~SurfaceOutlineGeometryPropPage() override;

protected:
    void MapToDlg() override;
    // Kept virtual for the add-in's derived page.
    void OnEnKillFocusUpperZEd() override;
    void OnEnKillFocusLowerZEd() override;
    void OnSliceFullPart() override;
    void OnEnSetFocusUpperZEd() override;
    void OnEnSetFocusLowerZEd() override;
};

class DRAVINGENERIC_EXPORT SurfaceOutlinePassesPropPage : public OutlinePassesPropPage
{
    DECLARE_DYNAMIC(SurfaceOutlinePassesPropPage)

public:
    SurfaceOutlinePassesPropPage(int templateId, OutlineToolpathParams& params);
    ~SurfaceOutlinePassesPropPage() override;

    BOOL PreTranslateMessage(MSG* message) override;
    void MapToDlg() override;
    void MapToParam() override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;

    int m_direction = 0; // 1: counter-clockwise

    DECLARE_MESSAGE_MAP()
};

class DRAVINGENERIC_EXPORT SurfaceOutlineProcessPropPage : public CMFCPropertyPage
{
    DECLARE_DYNAMIC(SurfaceOutlineProcessPropPage)

public:
    SurfaceOutlineProcessPropPage(int templateId, SurfaceOutlineEngineParams& params);
    ~SurfaceOutlineProcessPropPage() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    virtual void MapToDlg();
    virtual void MapToParam();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    SurfaceOutlineEngineParams& m_params;
};

class DRAVINGENERIC_EXPORT SurfaceOutlineToolpathPropPage : public ToolpathPropPage
{
    DECLARE_DYNAMIC(SurfaceOutlineToolpathPropPage)

public:
    SurfaceOutlineToolpathPropPage(int templateId, MCAMOp& op, SurfaceOutlineEngineParams& params,
                                   PlanePPSection& plane);
    ~SurfaceOutlineToolpathPropPage() override;

    BOOL OnInitDialog() override;
    void MapToDlg() override;
    void MapToParam() override;

    void OnEnSetfocusExtraTopLayersEd();
    void BlankImage();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    afx_msg void OnBnClickedReverseCb();
    afx_msg void OnEnKillFocusExchangeEd();

    SurfaceOutlineEngineParams& m_surfaceParams;
    int m_reverse = 0;

    DECLARE_MESSAGE_MAP()
};
