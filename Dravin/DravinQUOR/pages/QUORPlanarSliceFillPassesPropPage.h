#pragma once
// The large-format fill passes page: the fill passes page with the local constant-overlap style (key 5)
// added to the drop-down, the large-format fill style dialog behind the style button, and tool tips on the
// boundary overlaps.
#include "Dravin/DravinGeneric/pages/FillPassesPropPage.h"

class MCAMOp;
class QUORBoundaryToolpathParams;
class QUORFillToolpathParams;
class QUORSpiralToolpathParams;

class QUORPlanarSliceFillPassesPropPage : public FillPassesPropPage
{
    DECLARE_DYNAMIC(QUORPlanarSliceFillPassesPropPage)

public:
    // The template comes from the add-in's module.
    QUORPlanarSliceFillPassesPropPage(QUORFillToolpathParams& fill, QUORBoundaryToolpathParams& boundary,
                                      QUORSpiralToolpathParams& spiral, MCAMOp& op);
    ~QUORPlanarSliceFillPassesPropPage() override;

    BOOL OnInitDialog() override;
    // Esc never closes the sheet; Enter is the base's (apply, swallowed).
    BOOL PreTranslateMessage(MSG* message) override;
    void InitDropDown() override;
    void MapToDlg() override;
    void MapToParam() override;
    void MapFillStyleToParam() override;
    // The spiral entry carries item data 0.
    int SetFillStyle() override;

    bool ToolTipsCreated() const { return m_toolTipCreated; }
    CToolTipCtrl const& ToolTip() const { return m_toolTip; }

    void OnBnClickedFillSettingsButton();
    void OnBnClickedSpiralInsideOutCb();

protected:
    void DoDataExchange(CDataExchange* exchange) override;

    QUORFillToolpathParams& m_quorFill;
    QUORBoundaryToolpathParams& m_quorBoundary;
    QUORSpiralToolpathParams& m_quorSpiral;
    bool m_toolTipCreated = false;

    DECLARE_MESSAGE_MAP()
};
