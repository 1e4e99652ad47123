#pragma once
// The editor's third page, the base of the laser, large-format and wire-arc parameter pages: the feed of
// the selected feed moves, the parameter entry the page shows, keys, help and closing. Feed changes are
// written straight into the moves and are no part of the undo history.
#include "platform/ui/MCNumbers.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UILabel.h"

#include <vector>

class GCodeMovementEntry;
class ParameterEntry;
class WexaryController;
class WexaryPropSheet;

class ParameterEntryPropPage : public CMFCPropertyPage
{
public:
    static constexpr int FeedEditId = 18036;
    static constexpr int FeedUnitsId = 18038;

    ParameterEntryPropPage(WexaryPropSheet* sheet, WexaryController* controller, UINT templateId);
    ~ParameterEntryPropPage() override;

    // The subclass fills its controls from the entry, which may be empty.
    virtual void ShowParameterEntry(ParameterEntry* entry) = 0;
    // Hides the page while no feed move is chosen; otherwise shows the chosen feed.
    virtual void ShowFeed();
    virtual void EnableFeedEdit(bool enable);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL PreTranslateMessage(MSG* message) override;

    ParameterEntry* CurrentEntry() const { return m_parameterEntry; }
    std::vector<GCodeMovementEntry*> const& FeedMoves() const { return m_feedMoves; }
    bool HasFeed() const { return m_hasFeed; }
    double Feed() const { return m_feed; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override {}
    void OnCancel() override;
    // True when every feed move's feed is within 1e-8 of the chosen feed (and when there is none).
    bool AllFeedsEqual() const;
    // The selected moves, in selection order.
    std::vector<GCodeMovementEntry*> SelectedMoves() const;
    // Whether the page may show the current entry for the whole selection: at once when the entries agree
    // and the feeds equal the chosen one, else as the user answers; "no" brings the interaction page forward
    // instead and the activation is refused.
    bool ConfirmShownValues(bool entriesAgree);
    // While a refused activation hands over to another page, leaving this one applies nothing.
    bool m_refusingActivation = false;
    afx_msg void OnFeedKillFocus();
    afx_msg void OnHelp();

    WexaryPropSheet* m_sheet;
    WexaryController* m_controller;
    std::vector<GCodeMovementEntry*> m_feedMoves;
    UILabel m_feedUnits;
    MCReal m_feedEdit;
    ParameterEntry* m_parameterEntry = nullptr;
    double m_feed = 0.0;
    bool m_hasFeed = false;

    DECLARE_MESSAGE_MAP()
};
