/*
 * Lets the user view and change the feed and the leading parameter entry of the selected moves, as
 * the common part of pages that each handle one kind of entry. OnSetActive chooses the move whose
 * values are shown and lists the moves with a feed; later calls rely on both, and edits go to the
 * whole selection rather than to the chosen move alone. The pointers kept are not owned and fit
 * the selection they were taken from, so every activation replaces them.
 */
#include "Wexary/ParameterEntryPropPage.h"

#include "Wexary/GCodeMovementEntry.h"
#include "Wexary/ParameterEntry.h"
#include "Wexary/WexaryController.h"
#include "Wexary/WexaryPropSheet.h"
#include "Wexary/WexaryResources.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/DeviceContext.h"
#include "platform/win/KeyState.h"

#include <cmath>

BEGIN_MESSAGE_MAP(ParameterEntryPropPage, CMFCPropertyPage)
ON_EN_KILLFOCUS(ParameterEntryPropPage::FeedEditId, &ParameterEntryPropPage::OnFeedKillFocus)
ON_COMMAND(9, &ParameterEntryPropPage::OnHelp)
ON_COMMAND(ID_HELP, &ParameterEntryPropPage::OnHelp)
END_MESSAGE_MAP()

ParameterEntryPropPage::ParameterEntryPropPage(WexaryPropSheet* sheet, WexaryController* controller,
                                               UINT templateId)
    : CMFCPropertyPage(templateId), m_sheet(sheet), m_controller(controller)
{
}

ParameterEntryPropPage::~ParameterEntryPropPage() = default;

// UpdateData(TRUE) runs this to move the typed feed into m_feedEdit, so the handlers call it
// before GetValue.
void ParameterEntryPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    DDX_ProcessEditReal(exchange, FeedEditId, m_feedEdit);
    DDX_Control(exchange, FeedUnitsId, m_feedUnits);
}

std::vector<GCodeMovementEntry*> ParameterEntryPropPage::SelectedMoves() const
{
    std::vector<GCodeMovementEntry*> moves;
    for (GCodeEntry* entry : m_controller->GetSelection())
        if (auto* move = dynamic_cast<GCodeMovementEntry*>(entry))
            moves.push_back(move);
    return moves;
}

BOOL ParameterEntryPropPage::OnInitDialog()
{
    CMFCPropertyPage::OnInitDialog();
    Wexary::SetWexaryUnitsText(&m_feedUnits, Wexary::IDS_FEED_UNITS_METRIC, Wexary::IDS_FEED_UNITS_INCH);
    if (CWnd* parent = GetParent())
    {
        CDC* context = parent->GetDC();
        m_feedUnits.SetBackgroundColor(context->GetBkColor());
        parent->ReleaseDC(context);
    }
    std::vector<GCodeMovementEntry*> const moves = SelectedMoves();
    if (m_parameterEntry && !moves.empty())
        m_feedEdit.Init(moves.back()->GetFeed(), 0.0, 1e38, 0);
    else
    {
        m_feedEdit.Init(0.0, 0.0, 1e38, 0);
        EnableFeedEdit(false);
    }
    UpdateData(FALSE);
    // FALSE tells the dialog manager not to set the default focus itself.
    return FALSE;
}

BOOL ParameterEntryPropPage::OnSetActive()
{
    CMFCPropertyPage::OnSetActive();
    m_feedMoves.clear();
    std::vector<GCodeMovementEntry*> const moves = SelectedMoves();
    // With nothing selected the choice is cleared too: an earlier choice may belong to a move an undo has
    // destroyed since.
    m_parameterEntry = nullptr;
    m_hasFeed = false;
    if (!moves.empty())
    {
        // The last move with a feed supplies the shown values. With feeds 300, 500, 0 the loop
        // starts at index 1 and takes 500; a lone move without a feed leaves nothing chosen.
        GCodeMovementEntry* chosen = nullptr;
        if (moves.back()->GetFeed() > 0.0)
            chosen = moves.back();
        else
            for (std::size_t i = moves.size() - 1; i-- > 0 && !chosen;)
                if (moves[i]->GetFeed() > 0.0)
                    chosen = moves[i];
        if (chosen)
        {
            // The move's own entry, which the page may change (not one its segment's moves share).
            m_parameterEntry = dynamic_cast<ParameterEntry*>(chosen->EditLeadingEntry());
            m_feed = chosen->GetFeed();
            m_hasFeed = true;
        }
    }
    ShowParameterEntry(m_parameterEntry);
    // Moves without a positive feed stay off the list, so a feed edit does not give them one.
    if (moves.empty())
        EnableFeedEdit(false);
    else
        for (GCodeMovementEntry* move : moves)
            if (move->GetFeed() > 0.0)
                m_feedMoves.push_back(move);
    return TRUE;
}

void ParameterEntryPropPage::ShowFeed()
{
    if (m_feedMoves.empty())
    {
        ShowWindow(SW_HIDE);
        return;
    }
    if (m_hasFeed)
        m_feedEdit.SetValue(m_feed);
    UpdateData(FALSE);
}

void ParameterEntryPropPage::EnableFeedEdit(bool enable)
{
    if (CWnd* edit = GetDlgItem(FeedEditId))
        edit->EnableWindow(enable ? TRUE : FALSE);
}

bool ParameterEntryPropPage::ConfirmShownValues(bool entriesAgree)
{
    if (entriesAgree && AllFeedsEqual())
        return true;
    std::wstring const text = Wexary::LoadWexaryString(Wexary::IDS_PARAMETERS_DIFFER);
    std::wstring const caption = Wexary::LoadWexaryString(Wexary::IDS_PARAMETERS_DIFFER_CAPTION);
    if (message_box_yes_no(text.c_str(), caption.c_str(), 36, nullptr))
        return true;
    // Switching pages can call OnKillActive on this page, which would write the feed box into the
    // moves the user has just refused to unify. The flag makes that call return without storing,
    // so it has to be set before the switch and cleared after it.
    m_refusingActivation = true;
    m_sheet->SetActivePage(1);
    m_refusingActivation = false;
    return false;
}

// The base owns no kind of entry, so the loops that ask this skip every entry until a page
// supplies its own answer. Null must be accepted, as ActivateOwnEntry may pass it.
bool ParameterEntryPropPage::IsOwnEntry(ParameterEntry const*) const
{
    return false;
}

void ParameterEntryPropPage::SetOwnField(ParameterEntry&, int, double) {}

// In a mixed selection, entries of another kind keep their values, since the same token position
// names a different field there.
void ParameterEntryPropPage::ApplyToOwnEntries(int token, double value)
{
    for (GCodeMovementEntry* move : SelectedMoves())
        if (auto* entry = dynamic_cast<ParameterEntry*>(move->EditLeadingEntry()); entry && IsOwnEntry(entry))
            SetOwnField(*entry, token, value);
}

void ParameterEntryPropPage::EnableOwnControls(std::span<ParameterRealField const> fields,
                                               std::initializer_list<int> others, bool enable)
{
    for (ParameterRealField const& field : fields)
        if (CWnd* control = GetDlgItem(field.controlId))
            control->EnableWindow(enable ? TRUE : FALSE);
    for (int id : others)
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(enable ? TRUE : FALSE);
    EnableFeedEdit(enable && m_hasFeed);
}

bool ParameterEntryPropPage::ShowOwnControls(std::span<ParameterRealField const> fields,
                                             std::initializer_list<int> others)
{
    if (SelectedMoves().empty())
    {
        EnableOwnControls(fields, others, false);
        ShowWindow(SW_HIDE);
        return false;
    }
    ShowWindow(SW_SHOW);
    EnableOwnControls(fields, others, true);
    if (m_hasFeed)
        m_feedEdit.SetValue(m_feed);
    return true;
}

void ParameterEntryPropPage::ApplyOwnField(MCReal& edit, int token)
{
    if (!CanApplyFields())
        return;
    edit.Store();
    ApplyToOwnEntries(token, edit.GetValue());
}

void ParameterEntryPropPage::ApplyOwnField(MCInt& edit, int token)
{
    if (!CanApplyFields())
        return;
    edit.Store();
    ApplyToOwnEntries(token, edit.GetValue());
}

// Each entry is compared with the one on show, not with its neighbour. False means the user
// declined and the sheet was sent to page 1; true also covers a selection with nothing to compare.
// OnSetActive must have run first, as it sets the shown entry and the feeds that
// ConfirmShownValues checks.
bool ParameterEntryPropPage::ActivateOwnEntry(bool (*agree)(ParameterEntry const& a, ParameterEntry const& b))
{
    std::vector<GCodeMovementEntry*> const moves = SelectedMoves();
    if (moves.empty() || !IsOwnEntry(m_parameterEntry))
        return true;
    bool agreeing = true;
    for (GCodeMovementEntry const* move : moves)
        if (auto const* entry = dynamic_cast<ParameterEntry const*>(move->GetLeadingEntry());
            entry && IsOwnEntry(entry) && !agree(*entry, *m_parameterEntry))
            agreeing = false;
    if (!ConfirmShownValues(agreeing))
        return false;
    ShowParameterEntry(m_parameterEntry);
    return true;
}

void ParameterEntryPropPage::AcceptOwnEntries()
{
    for (GCodeMovementEntry* move : SelectedMoves())
        if (auto* entry = dynamic_cast<ParameterEntry*>(move->EditLeadingEntry()); entry && IsOwnEntry(entry))
            entry->SetWrite(true);
    // Taking over the feed comes before the end is posted, so that the write-back finds it in the
    // moves.
    OnKillActive();
    Wexary::PostEditorEnd(Wexary::kEndWriteBack);
}

BOOL ParameterEntryPropPage::OnKillActive()
{
    if (m_refusingActivation)
        return TRUE;
    UpdateData(TRUE);
    // All listed moves receive the one shown value: feeds 300 and 500 with 500 in the box both
    // become 500.
    for (GCodeMovementEntry* move : m_feedMoves)
        move->SetFeed(m_feedEdit.GetValue());
    return TRUE;
}

void ParameterEntryPropPage::OnFeedKillFocus()
{
    UpdateData(TRUE);
    for (GCodeMovementEntry* move : m_feedMoves)
        move->SetFeed(m_feedEdit.GetValue());
}

// Moves without a feed are not on the list and cannot cause a difference; an empty list counts as
// equal.
bool ParameterEntryPropPage::AllFeedsEqual() const
{
    for (GCodeMovementEntry const* move : m_feedMoves)
        if (std::fabs(move->GetFeed() - m_feed) > 1e-8)
            return false;
    return true;
}

BOOL ParameterEntryPropPage::PreTranslateMessage(MSG* message)
{
    // Enter stores the values and is consumed, which keeps it from reaching the sheet's default
    // button; Escape is consumed below so that it does not close the sheet.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        OnKillActive();
        UpdateData(TRUE);
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

// Nothing is rolled back here: moves and entries already changed stay so, and only the end code
// marks this as a cancel.
void ParameterEntryPropPage::OnCancel()
{
    Wexary::PostEditorEnd(Wexary::kEndCancel);
}

void ParameterEntryPropPage::OnHelp()
{
    Wexary::OpenEditorHelp();
}
