#pragma once
// The editor's window: a modeless sheet over one controller with the display page, the interaction page
// and the parameter page of the edited operation's process.
#include "platform/ui/PropertySheet.h"

#include <memory>

class LaserParameterEntryPropPage;
class ParameterEntryPropPage;
class QUORParameterEntryPropPage;
class ToolpathInteractionPropPage;
class WAParameterEntryPropPage;
class WexaryController;
class WexaryDisplayPropPage;

class WexaryPropSheet : public CMFCPropertySheet
{
public:
    static constexpr int InteractionPageIndex = 1;
    // The sheet's bottom edge lies this far below its first page's.
    static constexpr int BottomMargin = 21;

    WexaryPropSheet(WexaryController& controller, UINT captionId, UINT selectPage);
    ~WexaryPropSheet() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Members of the class that the message routing does not reach: the pages answer help and OK.
    void OnHelp();
    void OnOK() override {}

    WexaryDisplayPropPage* DisplayPage() const { return m_displayPage.get(); }
    ToolpathInteractionPropPage* InteractionPage() const { return m_interactionPage.get(); }
    // The one parameter page the sheet holds.
    ParameterEntryPropPage* ParameterPage() const;
    LaserParameterEntryPropPage* LaserPage() const { return m_laserPage.get(); }
    QUORParameterEntryPropPage* QUORPage() const { return m_quorPage.get(); }
    WAParameterEntryPropPage* WAPage() const { return m_waPage.get(); }

private:
    WexaryController& m_controller;
    std::unique_ptr<WexaryDisplayPropPage> m_displayPage;
    std::unique_ptr<ToolpathInteractionPropPage> m_interactionPage;
    std::unique_ptr<LaserParameterEntryPropPage> m_laserPage;
    std::unique_ptr<QUORParameterEntryPropPage> m_quorPage;
    std::unique_ptr<WAParameterEntryPropPage> m_waPage;
};
