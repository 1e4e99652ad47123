#pragma once
// The mesh-import settings of a slicing operation: the stitching gap and the circles-about-Z option, and for
// radial slicing the gap, the maximum facet edge length and the closing of radially symmetric contours. The
// settings are written on OK only; Enter commits the typed values to the dialog without closing it.
#include "Baskel/Params/SlicerParams.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/MCDialog.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/UILabel.h"

class DRAVINGENERIC_EXPORT STLSettingsDlg : public MCDialog
{
public:
    static constexpr UINT TemplateId = 18194;

    // Template 18194 with the check box.
    STLSettingsDlg(SlicerParams& params, CWnd* parent);
    // Another template, without the check box (the option keeps its value).
    STLSettingsDlg(SlicerParams& params, UINT templateId, CWnd* parent);
    ~STLSettingsDlg() override;

    INT_PTR DoModal() override;
    void MapToDialog();
    void MapToParam();
    void UpdateParams();
    CToolTipCtrl const& ToolTip() const { return m_toolTip; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override;

    afx_msg void OnKillFocusGap();
    DECLARE_MESSAGE_MAP()

private:
    SlicerParams& m_params;
    UILabel m_unitsLabel;
    MCReal m_gap;
    int m_expectCircles = 0;
    CToolTipCtrl m_toolTip;
    bool m_withoutCheckBox = false;
};

class DRAVINGENERIC_EXPORT STLSettingsRadialSliceDlg : public MCDialog
{
public:
    static constexpr UINT TemplateId = 18561;

    explicit STLSettingsRadialSliceDlg(SlicerParams& params);
    ~STLSettingsRadialSliceDlg() override;

    INT_PTR DoModal() override;
    void MapToDialog();
    void MapToParam();
    void UpdateParams();
    CToolTipCtrl const& ToolTip() const { return m_toolTip; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override;

    afx_msg void OnKillFocusGap();
    DECLARE_MESSAGE_MAP()

private:
    SlicerParams& m_params;
    MCReal m_gap;
    UILabel m_gapLabel;
    MCReal m_maxEdgeLength;
    UILabel m_maxEdgeLengthLabel;
    int m_closeRadialContours = 0;
    MCReal m_radialGap;
    UILabel m_radialGapLabel;
    CToolTipCtrl m_toolTip;
};
