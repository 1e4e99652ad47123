#pragma once
// The bead page: the bead width and the bead height of one strategy. The height field opens with the
// operation's layer height each time the page is shown, and what is entered there becomes the bead height.
#include "Dravin/DravinGeneric/sections/BeadSections.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPNGImage.h"

class BeadParams;
class ToolpathEngineParams;

class QUORBeadPropPage : public CMFCPropertyPage
{
    DECLARE_DYNAMIC(QUORBeadPropPage)

public:
    // The page's template comes from the add-in's module.
    QUORBeadPropPage(ToolpathEngineParams& engine, BeadParams& bead);

    // The bound values into the controls.
    void RefreshFromParams();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    void OnEnSetFocusWidthEd();
    void OnEnKillFocusWidthEd();
    void OnEnSetFocusHeightEd();
    void OnEnKillFocusHeightEd();

    // The controls into the bound parameters: a height or width above 0 is stored.
    void Commit();

    ToolpathEngineParams* m_engine;
    BeadDimensionsPPSection m_beadSection;
    MCReal m_height;
    UILabel m_heightUnits;
    UIPNGImage m_picture;
    BeadParams& m_bead;

    DECLARE_MESSAGE_MAP()
};
