/*
 * Carries out the editor's commands on the document's layers: finding moves, selecting them,
 * asking the user for points, and running edits with undo and redo. Edits are EditOperation
 * objects; the Make functions build them, Execute runs them, and Undo and Redo pass them between
 * two stacks, refreshing the preview after each step. A cancelled prompt comes back as an empty
 * optional, which the Make functions turn into a null operation that Execute ignores. The
 * selection holds plain pointers to entries that the layers own, so it must not outlive those
 * entries. The limit box narrows SelectAll and can veto a translation.
 */
#include "Wexary/WexaryController.h"

#include "MCTivu/HostDatabase.h"
#include "Wexary/EditOperation.h"
#include "Wexary/GCodeMovementEntry.h"
#include "Wexary/WexaryPropSheet.h"
#include "Wexary/WexaryResources.h"
#include "platform/host/sdk/Display.h"
#include "platform/host/sdk/Events.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Picking.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace
{
// Prompts of the editor's resource module (the texts here stand in while none is loaded).
constexpr int kFirstCornerPromptId = 11;
constexpr int kSecondCornerPromptId = 12;
constexpr int kPickMovesPromptId = 16;
constexpr int kTranslateFromPromptId = 28;
constexpr int kTranslateToPromptId = 29;

// An empty result from the resource lookup selects the fallback text, so a prompt is shown either
// way.
std::wstring PromptText(int id, wchar_t const* otherwise)
{
    std::wstring const text = Wexary::LoadWexaryString(id);
    return text.empty() ? std::wstring(otherwise) : text;
}

std::optional<VectorEnt> AskPoint(wchar_t const* prompt)
{
    MCEvent event;
    // Both checks are needed: the call has to succeed and the event has to be a point before its
    // coordinates mean anything. Callers treat the empty result as a cancel.
    if (get_event(prompt, event, MCEventKind::Point, 0) != 0 || event.kind != MCEventKind::Point)
        return std::nullopt;
    return VectorEnt(event.point.x, event.point.y, event.point.z);
}
} // namespace

// The document receives this pointer while the controller is still being built. Members declared
// after m_document, such as m_preview and m_limitBox, do not exist yet at that moment, so its
// constructor must not reach them.
WexaryController::WexaryController(operation* op) : m_document(op, this), m_preview(this)
{
    repaint_toolpath = false;
    RebuildGraphics(true);
}

WexaryController::~WexaryController()
{
    // The preview's graphics and points go before the document brings the host's toolpath back.
    m_preview.Clear();
    // Both stacks are declared before m_document and would otherwise be destroyed after it.
    // Clearing them here lets the operations go while the document still exists.
    m_undo.clear();
    m_redo.clear();
}

// A new edit discards the redo stack, since those operations were undone from a state that no
// longer applies. The operation joins m_undo after Do and the refresh, so LastUndo still gives the
// previous edit while Do runs.
void WexaryController::Execute(std::unique_ptr<EditOperation> operation)
{
    if (!operation)
        return;
    m_redo.clear();
    operation->Do(*this);
    RefreshPreview();
    m_undo.push_back(std::move(operation));
}

// The operation stays on top of m_undo until its Undo and the refresh are done, and only then
// moves to m_redo.
void WexaryController::Undo()
{
    if (m_undo.empty())
        return;
    m_undo.back()->Undo(*this);
    RefreshPreview();
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
}

// The last edit undone is the first redone: after edits A and B are both undone, m_redo holds B
// then A, and A is taken first. Unlike Execute, this keeps the rest of the redo stack.
void WexaryController::Redo()
{
    if (m_redo.empty())
        return;
    std::unique_ptr<EditOperation> operation = std::move(m_redo.back());
    m_redo.pop_back();
    operation->Do(*this);
    RefreshPreview();
    m_undo.push_back(std::move(operation));
}

// Compares addresses across all layers, so the cost grows with the whole document. The index in
// the result holds only until entries are inserted into or removed from that layer.
EntryLocation WexaryController::Locate(GCodeEntry const* entry) const
{
    for (auto const& layer : m_document.Layers())
        for (std::size_t i = 0; i < layer->entries.size(); ++i)
            if (layer->entries[i].get() == entry)
                return EntryLocation{layer.get(), i, layer->entries[i].get(), true};
    return {};
}

// Looks strictly before the index, then goes on from the end of each earlier layer. With index 3
// it tries entries 2, 1 and 0 before stepping back a layer. An index past the end is cut to the
// entry count, and a layer that is not in the document gives a result with found false.
EntryLocation WexaryController::PreviousMove(NCILayer const* layer, std::size_t index) const
{
    auto const& layers = m_document.Layers();
    auto it = std::find_if(layers.begin(), layers.end(), [&](auto const& l) { return l.get() == layer; });
    if (it == layers.end())
        return {};
    std::size_t position = std::min(index, (*it)->entries.size());
    while (true)
    {
        NCILayer* current = it->get();
        // Testing before decrementing keeps the unsigned index from wrapping below zero, also when
        // the layer is empty.
        for (std::size_t i = position; i-- > 0;)
            if (dynamic_cast<GCodeMovementEntry*>(current->entries[i].get()))
                return EntryLocation{current, i, current->entries[i].get(), true};
        if (it == layers.begin())
            return {};
        --it;
        position = (*it)->entries.size();
    }
}

EntryLocation WexaryController::PreviousMoveOfKind20(NCILayer const* layer, std::size_t index) const
{
    EntryLocation location = PreviousMove(layer, index);
    // The unchecked cast relies on PreviousMove returning nothing but GCodeMovementEntry objects
    // when found is true.
    while (location.found && static_cast<GCodeMovementEntry*>(location.entry)->GetKind() != 20)
        location = PreviousMove(location.layer, location.index);
    return location;
}

// Kinds 10 and 50 block at once. A kind 30 move blocks when the walk back from it meets a kind 10
// move before an unselected kind 20 move. Take the sequence 10, 20, 30: selecting just the 30 is
// allowed, because the unselected 20 ends the walk, but selecting the 20 and the 30 blocks,
// because the walk passes the selected 20 and reaches the 10.
bool WexaryController::SelectionBlocksDeletion() const
{
    for (GCodeEntry* entry : m_selection)
    {
        auto* move = dynamic_cast<GCodeMovementEntry*>(entry);
        if (!move)
            continue;
        int const kind = move->GetKind();
        if (kind == 10 || kind == 50)
            return true;
        if (kind != 30)
            continue;
        EntryLocation const at = Locate(move);
        if (!at.found)
            continue;
        EntryLocation walk = PreviousMove(at.layer, at.index);
        while (walk.found)
        {
            auto* earlier = static_cast<GCodeMovementEntry*>(walk.entry);
            if (earlier->GetKind() == 10)
                return true;
            // This move is safe to delete; the others of the selection are still examined, so that the
            // answer does not depend on the order the moves were picked in.
            if (earlier->GetKind() == 20 && !IsSelected(earlier))
                break;
            walk = PreviousMove(walk.layer, walk.index);
        }
    }
    return false;
}

// Replaces the selection with the moves of the chosen layers; an active limit box leaves out those
// positioned outside it.
void WexaryController::SelectAll()
{
    m_selection.clear();
    for (NCILayer* layer : m_selectedLayers)
        for (auto const& entry : layer->entries)
            if (auto* move = dynamic_cast<GCodeMovementEntry*>(entry.get()))
                if (!m_limitBox.IsActive() || m_limitBox.Contains(move->GetPosition()))
                    m_selection.push_back(move);
}

std::vector<GCodeMovementEntry*> WexaryController::PickMoves()
{
    std::deque<int32_t> ids;
    SelectEntsOrdered(ids, PromptText(kPickMovesPromptId, L"Pick moves").c_str(), 1, false, true, true);
    std::vector<GCodeMovementEntry*> result;
    for (int32_t id : ids)
    {
        ent e;
        if (!GetEntFromId(id, e, -1))
            continue;
        VectorEnt const point(e.u.pt.x, e.u.pt.y, e.u.pt.z);
        bool matched = false;
        for (NCILayer* layer : m_selectedLayers)
            for (auto const& entry : layer->entries)
                if (auto* move = dynamic_cast<GCodeMovementEntry*>(entry.get()))
                    if (move->GetPosition().DistanceSquared(point) < 1e-24)
                    {
                        matched = true;
                        // A move picked twice (or sharing its tip with a picked point) is answered once, so
                        // that edits of the picks reach it once.
                        if (std::find(result.begin(), result.end(), move) == result.end())
                            result.push_back(move);
                    }
        if (!matched)
        {
            // A pick that matches no move in the chosen layers is unmarked, so the display does
            // not show it as selected.
            sel_bit_turn_off(e, SelBit::Selected);
            rewrite_ent_sel(e);
        }
    }
    return result;
}

// Asks again until the corners are usable or the user cancels; a cancel leaves the present box as
// it was.
bool WexaryController::DefineLimitBox()
{
    while (true)
    {
        std::optional<VectorEnt> const first =
            AskPoint(PromptText(kFirstCornerPromptId, L"Limit box: first corner").c_str());
        if (!first)
            return false;
        std::optional<VectorEnt> const second =
            AskPoint(PromptText(kSecondCornerPromptId, L"Limit box: second corner").c_str());
        if (!second)
            return false;
        // Each comparison adds 0 or 1, and two differing axes are enough, so a flat box is
        // accepted. Corners (0,0,0) and (10,5,0) count 2 and pass; (0,0,0) and (10,0,0) count 1,
        // which warns and starts over.
        int differing = 0;
        differing += std::fabs(first->x - second->x) >= 1e-8;
        differing += std::fabs(first->y - second->y) >= 1e-8;
        differing += std::fabs(first->z - second->z) >= 1e-8;
        if (differing >= 2)
        {
            m_limitBox.Set(*first, *second);
            return true;
        }
        Wexary::PostWexaryWarning(DegenerateBoxWarning);
    }
}

bool WexaryController::IsOutsideLimitBox(VectorEnt const& p) const
{
    return m_limitBox.IsActive() && !m_limitBox.Contains(p);
}

// The result is the second point minus the first: from (1,2,0) to (4,2,5) gives (3,0,5).
std::optional<VectorEnt> WexaryController::AskTranslationVector()
{
    std::wstring const fromPrompt = PromptText(kTranslateFromPromptId, L"Translation: from point");
    std::optional<VectorEnt> const from = AskPoint(fromPrompt.c_str());
    if (!from)
        return std::nullopt;
    std::wstring const toPrompt = PromptText(kTranslateToPromptId, L"Translation: to point");
    std::optional<VectorEnt> const to = AskPoint(toPrompt.c_str());
    if (!to)
        return std::nullopt;
    return *to - *from;
}

// Tests where each selected move would land without moving anything. The first one outside warns
// and ends the check, so the user gets one warning however many would leave.
bool WexaryController::TranslationStaysInsideLimitBox(VectorEnt const& offset) const
{
    if (!m_limitBox.IsActive())
        return true;
    for (GCodeEntry* entry : m_selection)
        if (auto* move = dynamic_cast<GCodeMovementEntry*>(entry))
            if (!m_limitBox.Contains(move->GetPosition() + offset))
            {
                Wexary::PostWexaryWarning(LeavesBoxWarning);
                return false;
            }
    return true;
}

// Only builds the operation; nothing moves until it is run. Null means that the user cancelled or
// that the limit box refused the offset.
std::unique_ptr<EditOperation> WexaryController::MakeTranslation()
{
    std::optional<VectorEnt> const offset = AskTranslationVector();
    if (!offset || !TranslationStaysInsideLimitBox(*offset))
        return nullptr;
    return std::make_unique<NCITranslation>(*offset);
}

std::unique_ptr<EditOperation> WexaryController::MakeComboTranslation()
{
    std::unique_ptr<EditOperation> inner = MakeTranslation();
    if (!inner)
        return nullptr;
    return std::make_unique<NCIComboOperation>(std::move(inner));
}

bool WexaryController::IsSelected(GCodeEntry const* move) const
{
    return std::find(m_selection.begin(), m_selection.end(), move) != m_selection.end();
}

// This and AnySelectedLacksDwell are not opposites: a mixed selection makes both true, and a
// selection without moves makes both false.
bool WexaryController::AnySelectedHasDwell() const
{
    return std::any_of(m_selection.begin(), m_selection.end(), [](GCodeEntry* entry) {
        auto* move = dynamic_cast<GCodeMovementEntry*>(entry);
        return move && move->GetTrailingEntry();
    });
}

bool WexaryController::AnySelectedLacksDwell() const
{
    return std::any_of(m_selection.begin(), m_selection.end(), [](GCodeEntry* entry) {
        auto* move = dynamic_cast<GCodeMovementEntry*>(entry);
        return move && !move->GetTrailingEntry();
    });
}

// The pointer is borrowed, as m_undo keeps ownership, and it is null when there is nothing to
// undo.
EditOperation* WexaryController::LastUndo() const
{
    return m_undo.empty() ? nullptr : m_undo.back().get();
}

void WexaryController::ShowInteractionPage()
{
    if (m_sheet)
        m_sheet->SetActivePage(WexaryPropSheet::InteractionPageIndex);
}

// The owner name must match exactly. A missing operation and an unknown owner both give 0.
int WexaryController::ProcessKind() const
{
    operation const* op = m_document.Operation();
    if (!op)
        return 0;
    std::wstring const owner = ToWide(op->ownerName);
    if (owner == L"DravinQUOR")
        return 2;
    if (owner == L"DravinWA" || owner == L"DravinMultiAxisWA")
        return 1;
    return 0;
}
