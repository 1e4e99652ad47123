#pragma once
// The editor's third page, the base of the laser, large-format and wire-arc parameter pages: the feed of
// the selected feed moves, the parameter entry the page shows, keys, help and closing. Feed changes are
// written straight into the moves and are no part of the undo history.
#include "platform/ui/MCNumbers.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UILabel.h"

#include <initializer_list>
#include <span>
#include <vector>

class GCodeMovementEntry;
class ParameterEntry;
class WexaryController;
class WexaryPropSheet;

// An editable real field of a parameter page: its control, its token and the range of its edit.
struct ParameterRealField
{
    int controlId;
    int token;
    double lower;
    double upper;
};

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

    // The editable pages' entries: whether an entry is of the page's kind, and one field of it set (the
    // entry's own rule refuses invalid values). Nothing is editable in the base.
    virtual bool IsOwnEntry(ParameterEntry const* entry) const;
    virtual void SetOwnField(ParameterEntry& entry, int token, double value);
    // Fields apply only while the page shows an entry of its kind: with none (only rapids selected) the
    // controls hold no values of the selection.
    bool CanApplyFields() const { return !m_refusingActivation && IsOwnEntry(m_parameterEntry); }
    // The field of the entry of the page's kind of every selected move; moves led by another kind are
    // skipped.
    void ApplyToOwnEntries(int token, double value);
    // Activation of an editable page: the current entry shown when the selection's entries agree with it (or
    // the user accepts it); false when the user refused.
    bool ActivateOwnEntry(bool (*agree)(ParameterEntry const& a, ParameterEntry const& b));
    // OK of an editable page: every selected move is written with its own comment, everything is applied and
    // the editor ends with the write-back.
    void AcceptOwnEntries();
    // The same with the agreement of two entries of one kind: their comparison.
    template <class Entry> BOOL ActivateOwnEntryOf()
    {
        return ActivateOwnEntry([](ParameterEntry const& a, ParameterEntry const& b)
                                { return static_cast<Entry const&>(a) == static_cast<Entry const&>(b); })
                   ? TRUE
                   : FALSE;
    }
    // The editable pages' controls: the real fields' and the others by id enabled or disabled, the feed edit
    // enabled only where the selection has a feed.
    void EnableOwnControls(std::span<ParameterRealField const> fields, std::initializer_list<int> others,
                           bool enable);
    // Hidden with its controls disabled while no move is selected (false); else shown with them enabled and
    // the chosen feed in its edit.
    bool ShowOwnControls(std::span<ParameterRealField const> fields, std::initializer_list<int> others);
    // A field's edit stored and its value set in every own entry of the selection, while fields apply.
    void ApplyOwnField(MCReal& edit, int token);
    void ApplyOwnField(MCInt& edit, int token);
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
