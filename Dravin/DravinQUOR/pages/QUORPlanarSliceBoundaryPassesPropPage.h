#pragma once
// The large-format boundary passes page: the planar-slice boundary page with a master switch for the
// inner and outer passes together, a minimum pass length, whether holes make passes and whether passes are
// closed. The spiral box follows the switch without the base's warning.
#include "Dravin/DravinGeneric/pages/SliceBoundaryPassesPropPages.h"
#include "platform/ui/MessageMap.h"

class QUORBoundaryToolpathParams;
class QUORSpiralToolpathParams;

class QUORPlanarSliceBoundaryPassesPropPage : public PlanarSliceBoundaryPassesPropPage
{
    DECLARE_DYNAMIC(QUORPlanarSliceBoundaryPassesPropPage)

public:
    // The template comes from the add-in's module.
    QUORPlanarSliceBoundaryPassesPropPage(QUORBoundaryToolpathParams& boundary, QUORSpiralToolpathParams& spiral);
    ~QUORPlanarSliceBoundaryPassesPropPage() override;

    BOOL OnInitDialog() override;
    void MapToDlg() override;
    void MapToParam() override;
    void EnableDisablePPSections(bool enable) override;
    void EnableSpiralCtrl(int enable) override;

    void OnBnClickedBoundarySwitchCb();
    void OnBnClickedQUORSpiralCb();
    void OnBnClickedQUORInsideOutCb();
    void OnBnClickedQUOROrderByDepthCb();
    void OnBnClickedHolesCreatePassesCb();
    void OnBnClickedClosePassesCb();
    void OnEnSetFocusMinPassLengthEd();
    void OnEnKillFocusMinPassLengthEd();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    // The pattern picture for the switch: blank with the switch off.
    void ShowSwitchPicture();
    void ShowPassesPattern();

    QUORBoundaryToolpathParams& m_quorBoundary;
    QUORSpiralToolpathParams& m_quorSpiral;
    int m_boundarySwitch = 1;
    MCReal m_minPassLength;
    UILabel m_minPassLengthUnits;
    CButton m_holesCreatePassesCheck;
    bool m_holesCreatePasses = true;
    CButton m_closePassesCheck;
    int m_closePasses = 0;

    DECLARE_MESSAGE_MAP()
};
