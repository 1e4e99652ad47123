#pragma once
// The five-axis child dialog of operations that keep separate inner and outer five-axis values: the outer set
// as the five-axis dialog edits it, and beside it the inner lead/lag, tilt, angle increment and
// variable-tilt passes. The six angle edits explain themselves in tooltips.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/toolaxis/FiveAxisDialog.h"
#include "platform/ui/ToolTipCtrl.h"

class DRAVINGENERIC_EXPORT FiveAxisPlanarSliceDialog : public FiveAxisDialog
{
    DECLARE_DYNAMIC(FiveAxisPlanarSliceDialog)

public:
    static constexpr unsigned kTemplate = 18564;
    static constexpr int kInnerLeadLag = 18556;
    static constexpr int kInnerTilt = 18557;
    static constexpr int kInnerIncrement = 18558;
    static constexpr int kInnerPasses = 18583;

    // Both outlive the dialog; the picture is the hosting page's.
    FiveAxisPlanarSliceDialog(FiveAxisParams& params, UIPNGImage& picture);

    void OnSetActive() override;
    // The inner values, then the outer ones.
    void MapToParam() override;
    // The outer values, then the inner ones.
    void MapToDlg() override;

    CToolTipCtrl const& ToolTips() const { return m_toolTips; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

    MCReal m_innerLeadLag;
    MCReal m_innerTilt;
    MCReal m_innerIncrement;
    MCInt m_innerPasses;
    CToolTipCtrl m_toolTips;
};
