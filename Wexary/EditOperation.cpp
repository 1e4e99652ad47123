/*
 * Carries out and takes back the edits on the toolpath entries the controller has selected. Do
 * saves what it is about to change in the operation itself, and Undo writes that back, so an Undo
 * relies on the state its own Do left. Several edits store no entry pointers but walk
 * controller.m_selection again in Undo, which works only while the selection has the same entries
 * in the same order. Layers own their entries through unique_ptr and the selection holds plain
 * pointers, so deletion moves the ownership into the operation to keep those pointers valid.
 */
#include "Wexary/EditOperation.h"

#include "Wexary/GCodeMovementEntry.h"
#include "Wexary/ParameterEntry.h"

#include <algorithm>

namespace
{
// Null for a null entry and for one that is not a move; callers use this to skip such entries in a
// mixed selection.
GCodeMovementEntry* AsMove(GCodeEntry* entry)
{
    return dynamic_cast<GCodeMovementEntry*>(entry);
}

// Exact equality with the constant: a feed that is merely high does not count as rapid.
bool IsRapidFeed(GCodeMovementEntry const& move)
{
    return move.GetFeed() == FiveAxisLinearEntry::RapidFeed;
}

// One vector of a move: how it is read, each of its components set, and how it is put back.
struct MoveVector
{
    // Member pointers let one set and restore routine serve both the position and the tool vector.
    // The setters stand in the order of UpdateComponents::c, so index k must mean the same
    // component in both.
    VectorEnt (GCodeMovementEntry::*get)() const;
    void (GCodeMovementEntry::*set[3])(double);
    void (GCodeMovementEntry::*restore)(VectorEnt const&);
};

MoveVector const kMovePosition{
    &GCodeMovementEntry::GetPosition,
    {&GCodeMovementEntry::SetX, &GCodeMovementEntry::SetY, &GCodeMovementEntry::SetZ},
    &GCodeMovementEntry::SetPosition};
MoveVector const kMoveToolVector{&GCodeMovementEntry::GetToolVector,
                                 {&GCodeMovementEntry::SetToolVectorI, &GCodeMovementEntry::SetToolVectorJ,
                                  &GCodeMovementEntry::SetToolVectorK},
                                 &GCodeMovementEntry::SetToolVector};

// The enabled components set in every selected move, the vectors they held kept in selection order.
void SetEnabledComponents(WexaryController& controller, UpdateComponents const& values,
                          MoveVector const& vector, std::vector<VectorEnt>& old)
{
    // A redo runs this again, so the vectors of the earlier run must go first.
    old.clear();
    for (GCodeEntry* entry : controller.m_selection)
    {
        GCodeMovementEntry* move = AsMove(entry);
        if (!move)
            continue;
        // The whole vector is read before any setter runs. With only X enabled at 5, a move at (1,
        // 2, 3) stores (1, 2, 3) and gets the single call SetX(5).
        old.push_back((move->*vector.get)());
        for (int k = 0; k < 3; ++k)
            if (values.c[k].enabled)
                (move->*vector.set[k])(values.c[k].value);
    }
}

// Pairs the n-th move of the selection with the n-th stored vector. Entries that are not moves
// take no slot here, just as they stored none, so the two walks stay in step. The bound on i
// leaves surplus moves unchanged.
void RestoreVectors(WexaryController& controller, MoveVector const& vector, std::vector<VectorEnt> const& old)
{
    std::size_t i = 0;
    for (GCodeEntry* entry : controller.m_selection)
        if (GCodeMovementEntry* move = AsMove(entry); move && i < old.size())
            (move->*vector.restore)(old[i++]);
}
} // namespace

void NCISelection::Do(WexaryController& controller)
{
    m_oldSelection = controller.m_selection;
    // Copied, not moved, so that a redo still has the new selection.
    controller.m_selection = m_newSelection;
}

void NCISelection::Undo(WexaryController& controller)
{
    controller.m_selection = m_oldSelection;
}

void NCISelectAll::Do(WexaryController& controller)
{
    m_oldSelection = controller.m_selection;
    controller.SelectAll();
}

void NCISelectAll::Undo(WexaryController& controller)
{
    controller.m_selection = m_oldSelection;
}

void NCIClearSelection::Do(WexaryController& controller)
{
    m_oldSelection = std::move(controller.m_selection);
    // A moved-from vector has an unspecified content; clear makes it surely empty.
    controller.m_selection.clear();
}

void NCIClearSelection::Undo(WexaryController& controller)
{
    controller.m_selection = m_oldSelection;
}

// Null when nothing is selected or the last selected entry is not a move; the MatchKind rules then
// leave the new move as it is.
GCodeMovementEntry* NCIInsert::LastSelectedMove(WexaryController& controller)
{
    return controller.m_selection.empty() ? nullptr : AsMove(controller.m_selection.back());
}

// Builds a move at m_point from the last selected entry and lets InsertNew of the derived class
// place it. Only a FiveAxisLinearEntry can serve as the model; otherwise nothing is inserted and
// m_found stays false, so Undo has nothing to remove.
void NCIInsert::Do(WexaryController& controller)
{
    m_anchor = controller.m_selection.empty() ? nullptr : controller.m_selection.back();
    auto* anchor = dynamic_cast<FiveAxisLinearEntry*>(m_anchor);
    if (!anchor)
        return;
    // A copy of the anchor's record, so whatever is not overwritten below carries over to the new
    // move.
    nci_bin record = anchor->Record();
    // Keeps the offset from tip to axis point, and with it the tool's direction. With the anchor's
    // tip at (0, 0, 0), its axis point at (0, 0, 10) and m_point (5, 0, 2), the new axis point is
    // (5, 0, 12).
    VectorEnt const axis = anchor->GetAxisPoint() - anchor->GetPosition() + m_point;
    record.u.move.tip = nci_point{m_point.x, m_point.y, m_point.z};
    record.u.move.axis = nci_point{axis.x, axis.y, axis.z};
    // Stays null when the anchor has no leading entry or one of another type.
    std::unique_ptr<GCodeEntry> leading;
    if (auto* parameters = dynamic_cast<ParameterEntry*>(anchor->GetLeadingEntry()))
        leading = parameters->Clone();
    // The new move follows its segment's comment: the comment stays with the segment's first move, so the
    // copy is not written on its own.
    if (auto* copy = dynamic_cast<ParameterEntry*>(leading.get()))
        copy->SetWrite(false);
    auto move = std::make_unique<FiveAxisLinearEntry>(record, std::move(leading));
    // Taken before ownership passes to InsertNew. If the anchor is not located, the move is
    // destroyed and this pointer dangles, so it may be used only when m_found is set.
    GCodeEntry* const inserted = move.get();
    InsertNew(controller, m_anchor, std::move(move));
    // An anchor that is in no layer takes nothing in: the move is gone and the selection stays as it was.
    if (m_found)
        controller.m_selection = {inserted};
}

// Removes the inserted move by its index, so the layer must be as Do left it. The move is
// destroyed here, and a redo builds a new one at another address.
void NCIInsert::Undo(WexaryController& controller)
{
    if (m_found && m_layer && m_index < m_layer->entries.size())
    {
        // Takes the entry out first, so erase drops an empty slot and the move itself dies at the
        // end of this block.
        std::unique_ptr<GCodeEntry> taken = std::move(m_layer->entries[m_index]);
        m_layer->entries.erase(m_layer->entries.begin() + static_cast<std::ptrdiff_t>(m_index));
    }
    if (m_found)
        controller.m_selection = {m_anchor};
    // Cleared so that a second Undo, or a Do that finds no anchor, removes nothing.
    m_found = false;
    m_anchor = nullptr;
}

void NCIInsertBefore::InsertNew(WexaryController& controller, GCodeEntry* anchor,
                                std::unique_ptr<GCodeMovementEntry> move)
{
    EntryLocation const at = controller.Locate(anchor);
    m_layer = at.layer;
    m_locatedEntry = at.entry;
    m_found = at.found;
    if (!at.found)
        return;
    // The new move takes the anchor's index and pushes the anchor back: with the anchor at 2, the
    // move lands at 2 and the anchor at 3.
    m_index = at.index;
    m_layer->entries.insert(m_layer->entries.begin() + static_cast<std::ptrdiff_t>(m_index), std::move(move));
}

void NCIInsertAfter::InsertNew(WexaryController& controller, GCodeEntry* anchor,
                               std::unique_ptr<GCodeMovementEntry> move)
{
    EntryLocation const at = controller.Locate(anchor);
    m_layer = at.layer;
    m_locatedEntry = at.entry;
    m_found = at.found;
    if (!at.found)
        return;
    // One past the anchor, which may equal the size of the layer and then appends. As in the other
    // class, m_index names the new move itself, which is what the shared Undo relies on.
    m_index = at.index + 1;
    m_layer->entries.insert(m_layer->entries.begin() + static_cast<std::ptrdiff_t>(m_index), std::move(move));
}

// Chooses the new move's kind from the last selected move. It has to run while the anchor is still
// last in the selection, since a successful Do selects the inserted move instead. Kinds not listed
// here, such as 20, leave the move unchanged.
void NCIInsertBefore::MatchKind(WexaryController& controller, GCodeMovementEntry& move)
{
    GCodeMovementEntry* last = LastSelectedMove(controller);
    if (!last)
        return;
    int const kind = last->GetKind();
    if (kind == 10)
        move.SetKind40();
    else if (kind == 40 && !IsRapidFeed(*last))
        move.SetKind40();
    else if (kind == 30)
        move.SetKind20();
    else if (kind == 40)
        move.SetKind40Rapid();
}

// Differs from the rule for inserting before: after a 10 the new move becomes a 20, a 50 gives a
// rapid 40, and after a 30 the move is left as it is.
void NCIInsertAfter::MatchKind(WexaryController& controller, GCodeMovementEntry& move)
{
    GCodeMovementEntry* last = LastSelectedMove(controller);
    if (!last)
        return;
    int const kind = last->GetKind();
    if (kind == 10)
        move.SetKind20();
    else if (kind == 40 && !IsRapidFeed(*last))
        move.SetKind40();
    else if (kind == 50 || kind == 40)
        move.SetKind40Rapid();
}

// Moves each selected move out of its layer into m_removed, and when a move of kind 30 goes, gives
// that kind to an earlier move of kind 20 that survives. Selected entries that are not moves, or
// are in no layer, stay where they are.
void NCIDeletion::Do(WexaryController& controller)
{
    m_oldSelection = std::move(controller.m_selection);
    controller.m_selection.clear();
    m_removed.clear();
    m_promoted.clear();
    for (GCodeEntry* entry : m_oldSelection)
    {
        EntryLocation const at = controller.Locate(entry);
        auto* move = AsMove(entry);
        if (!at.found || !move)
            continue;
        NCILayer* layer = at.layer;
        // Ownership leaves the layer before the slot is erased, so the object lives on and the
        // pointers in m_oldSelection stay valid.
        std::unique_ptr<GCodeEntry> owned = std::move(layer->entries[at.index]);
        layer->entries.erase(layer->entries.begin() + static_cast<std::ptrdiff_t>(at.index));
        // The index is the one at the moment of removal, with earlier removals already applied.
        // Deleting neighbours 2 and 3 in that order records 2 twice.
        m_removed.push_back(Removed{std::move(owned), layer, at.index});
        if (move->GetKind() != 30)
            continue;
        EntryLocation found = controller.PreviousMoveOfKind20(layer, at.index);
        // Passes over moves that are selected too, since they are about to go. For 20a, 20b, 30
        // with the 30 and then 20b selected, 20b is skipped and 20a becomes the 30.
        while (found.found && std::find(m_oldSelection.begin(), m_oldSelection.end(), found.entry) != m_oldSelection.end())
            found = controller.PreviousMoveOfKind20(found.layer, found.index);
        if (found.found)
        {
            auto* promoted = static_cast<GCodeMovementEntry*>(found.entry);
            promoted->SetKind30();
            m_promoted.push_back(promoted);
        }
    }
}

// Takes the kinds back and then puts the entries back, last removed first. Each recorded index
// fits the layer only as it was at that removal: for neighbours recorded as 2 and 2, the second
// returns to 2, then the first goes in at 2 and pushes it to 3.
void NCIDeletion::Undo(WexaryController& controller)
{
    for (GCodeMovementEntry* move : m_promoted)
        move->SetKind20();
    m_promoted.clear();
    for (auto it = m_removed.rbegin(); it != m_removed.rend(); ++it)
        it->layer->entries.insert(it->layer->entries.begin() + static_cast<std::ptrdiff_t>(it->index),
                                  std::move(it->entry));
    m_removed.clear();
    // Its pointers are good again because the very same objects went back into the layers.
    controller.m_selection = m_oldSelection;
}

// Gives every selected move a dwell of m_time: an existing dwell gets the new time, and a move
// without one gets a new trailing entry. One Previous is stored per selected entry.
void NCIDwellInsertion::Do(WexaryController& controller)
{
    m_previous.clear();
    for (GCodeEntry* entry : controller.m_selection)
    {
        GCodeMovementEntry* move = AsMove(entry);
        if (!move)
        {
            // An empty place for an entry that is not a move keeps m_previous index for index with
            // the selection, as Undo reads it.
            m_previous.push_back({});
            continue;
        }
        if (auto* dwell = dynamic_cast<DwellEntry*>(move->GetTrailingEntry()))
        {
            m_previous.push_back({dwell->GetTime(), true});
            dwell->SetTime(m_time);
            continue;
        }
        m_previous.push_back({0.0, false});
        // Zeroed first, so fields not set here are not left undefined; the operation id ties the
        // dwell to its move's operation.
        nci_bin record{};
        record.code = NciCode::Dwell;
        record.op_idn = move->OperationId();
        record.u.reals.dwell = m_time;
        move->SetTrailingEntry(std::make_unique<DwellEntry>(record));
    }
}

// A dwell that was there gets its old time back; one that Do created is removed.
void NCIDwellInsertion::Undo(WexaryController& controller)
{
    std::vector<GCodeEntry*> const& selection = controller.m_selection;
    for (std::size_t i = 0; i < selection.size() && i < m_previous.size(); ++i)
    {
        GCodeMovementEntry* move = AsMove(selection[i]);
        if (!move)
            continue;
        if (m_previous[i].hadDwell)
        {
            if (auto* dwell = dynamic_cast<DwellEntry*>(move->GetTrailingEntry()))
                dwell->SetTime(m_previous[i].time);
        }
        else
        {
            move->ResetTrailingEntry();
        }
    }
}

void NCIDwellDeletion::Do(WexaryController& controller)
{
    m_removed.clear();
    for (GCodeEntry* entry : controller.m_selection)
    {
        GCodeMovementEntry* move = AsMove(entry);
        // The operation takes over the trailing entry. Null stands for an entry that is not a move
        // or had nothing to release, and keeps the indices aligned.
        m_removed.push_back(move ? move->ReleaseTrailingEntry() : nullptr);
    }
}

void NCIDwellDeletion::Undo(WexaryController& controller)
{
    std::vector<GCodeEntry*> const& selection = controller.m_selection;
    // A null place is skipped, so a move that had no trailing entry is not touched.
    for (std::size_t i = 0; i < selection.size() && i < m_removed.size(); ++i)
        if (GCodeMovementEntry* move = AsMove(selection[i]); move && m_removed[i])
            move->SetTrailingEntry(std::move(m_removed[i]));
}

void NCITranslation::Do(WexaryController& controller)
{
    for (GCodeEntry* entry : controller.m_selection)
        if (GCodeMovementEntry* move = AsMove(entry))
            move->Translate(m_offset);
}

// Nothing is stored per move: the selected moves are shifted by the negated offset, so (1, 0, -2)
// goes back by (-1, 0, 2).
void NCITranslation::Undo(WexaryController& controller)
{
    VectorEnt const back = VectorEnt() - m_offset;
    for (GCodeEntry* entry : controller.m_selection)
        if (GCodeMovementEntry* move = AsMove(entry))
            move->Translate(back);
}

void NCIUpdatePosition::Do(WexaryController& controller)
{
    // The components are read from the controller when this runs, not when the operation was made.
    SetEnabledComponents(controller, controller.m_positionComponents, kMovePosition, m_oldPositions);
}

void NCIUpdatePosition::Undo(WexaryController& controller)
{
    RestoreVectors(controller, kMovePosition, m_oldPositions);
}

void NCIToolVectorEdit::Do(WexaryController& controller)
{
    SetEnabledComponents(controller, controller.m_toolVectorComponents, kMoveToolVector, m_oldVectors);
}

void NCIToolVectorEdit::Undo(WexaryController& controller)
{
    RestoreVectors(controller, kMoveToolVector, m_oldVectors);
}

// The inner operation runs first because it may change the selection: after an insert, the updates
// apply to the new move alone.
void NCIComboOperation::Do(WexaryController& controller)
{
    if (m_inner)
        m_inner->Do(controller);
    if (controller.m_positionComponents.AnyEnabled())
    {
        // Each run starts with a new update, so no vectors of an earlier run remain.
        m_positionUpdate.reset();
        m_positionUpdate.emplace();
        m_positionUpdate->Do(controller);
    }
    if (controller.m_toolVectorComponents.AnyEnabled())
    {
        m_toolVectorEdit.reset();
        m_toolVectorEdit.emplace();
        m_toolVectorEdit->Do(controller);
    }
}

// Strict reverse of Do. The updates find their moves through the selection the inner operation
// left, so they must be undone before it restores the former one or removes the move.
void NCIComboOperation::Undo(WexaryController& controller)
{
    if (m_toolVectorEdit)
        m_toolVectorEdit->Undo(controller);
    if (m_positionUpdate)
        m_positionUpdate->Undo(controller);
    if (m_inner)
        m_inner->Undo(controller);
}
