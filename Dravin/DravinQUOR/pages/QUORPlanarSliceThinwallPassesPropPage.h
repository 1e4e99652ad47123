#pragma once
// The large-format thin-wall passes page: the thin-wall passes page with a minimum pass length.
#include "Dravin/DravinGeneric/pages/ThinwallPassesPropPage.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/UILabel.h"

class QUORThinWallToolpathParams;

class QUORPlanarSliceThinwallPassesPropPage : public ThinwallPassesPropPage
{
    DECLARE_DYNAMIC(QUORPlanarSliceThinwallPassesPropPage)

public:
    // The template comes from the add-in's module.
    explicit QUORPlanarSliceThinwallPassesPropPage(QUORThinWallToolpathParams& params);
    ~QUORPlanarSliceThinwallPassesPropPage() override;

    BOOL OnInitDialog() override;
    void MapToDlg() override;
    void MapToParam() override;
    void EnableDisablePPSections(bool enable) override;

    void OnEnSetFocusMinPassLengthEd();
    void OnEnKillFocusMinPassLengthEd();
    void OnBnClickedClosePassesCb();

protected:
    void DoDataExchange(CDataExchange* exchange) override;

    QUORThinWallToolpathParams& m_quorThinWall;
    MCReal m_minPassLength;
    UILabel m_minPassLengthUnits;

    DECLARE_MESSAGE_MAP()
};
