/*
 * Declares the editor's reversible edits behind one interface, Do and Undo on the controller. An
 * operation holds its parameters from construction and fills its remaining state in Do, so Undo
 * makes sense only after Do, and Do may follow again as a redo. The edits fall into those that
 * replace the selection, those that add or remove entries, those that alter selected moves in
 * place, and those that swap the values to be applied. NCIComboOperation chains one of them with
 * the component updates.
 */
#pragma once
// The editor's edits, each able to take itself back; the controller keeps them in its undo and redo
// histories.
#include "Wexary/WexaryController.h"

#include <memory>
#include <optional>
#include <vector>

class DwellEntry;

// Not copyable, since operations may own entries removed from the toolpath; the virtual destructor
// lets them be destroyed through this base.
class EditOperation
{
public:
    EditOperation() = default;
    EditOperation(EditOperation const&) = delete;
    EditOperation& operator=(EditOperation const&) = delete;
    virtual ~EditOperation() = default;
    virtual void Do(WexaryController& controller) = 0;
    virtual void Undo(WexaryController& controller) = 0;
};

class NCISelection : public EditOperation
{
public:
    explicit NCISelection(std::vector<GCodeEntry*> selection) : m_newSelection(std::move(selection)) {}
    void Do(WexaryController& controller) override;
    void Undo(WexaryController& controller) override;

private:
    std::vector<GCodeEntry*> m_newSelection;
    // Plain pointers that own nothing: the entries must outlive the operation's use of them.
    std::vector<GCodeEntry*> m_oldSelection;
};

class NCISelectAll : public EditOperation
{
public:
    void Do(WexaryController& controller) override;
    void Undo(WexaryController& controller) override;

private:
    std::vector<GCodeEntry*> m_oldSelection;
};

class NCIClearSelection : public EditOperation
{
public:
    void Do(WexaryController& controller) override;
    void Undo(WexaryController& controller) override;

private:
    std::vector<GCodeEntry*> m_oldSelection;
};

// Do builds the move and Undo removes it; derived classes decide the place in InsertNew and the
// kind in MatchKind.
class NCIInsert : public EditOperation
{
public:
    explicit NCIInsert(VectorEnt const& point) : m_point(point) {}
    void Do(WexaryController& controller) override;
    void Undo(WexaryController& controller) override;
    // Takes ownership of the move. An implementation must set m_found, and on success m_layer and
    // m_index, because Undo removes whatever they name.
    virtual void InsertNew(WexaryController& controller, GCodeEntry* anchor,
                           std::unique_ptr<GCodeMovementEntry> move) = 0;
    virtual void MatchKind(WexaryController& controller, GCodeMovementEntry& move) = 0;

protected:
    // The rules of MatchKind for the last selected move's kind and feed.
    static GCodeMovementEntry* LastSelectedMove(WexaryController& controller);

    VectorEnt m_point;
    NCILayer* m_layer = nullptr;
    // Index of the inserted move in m_layer, not of the anchor.
    std::size_t m_index = 0;
    GCodeEntry* m_locatedEntry = nullptr;
    // True only between a successful insertion and its Undo; the index and layer mean nothing
    // otherwise.
    bool m_found = false;
    // The last selected entry at the time of Do, and the only one selected again by Undo.
    GCodeEntry* m_anchor = nullptr;
};

class NCIInsertBefore : public NCIInsert
{
public:
    using NCIInsert::NCIInsert;
    void InsertNew(WexaryController& controller, GCodeEntry* anchor, std::unique_ptr<GCodeMovementEntry> move) override;
    void MatchKind(WexaryController& controller, GCodeMovementEntry& move) override;
};

class NCIInsertAfter : public NCIInsert
{
public:
    using NCIInsert::NCIInsert;
    void InsertNew(WexaryController& controller, GCodeEntry* anchor, std::unique_ptr<GCodeMovementEntry> move) override;
    void MatchKind(WexaryController& controller, GCodeMovementEntry& move) override;
};

class NCIDeletion : public EditOperation
{
public:
    void Do(WexaryController& controller) override;
    void Undo(WexaryController& controller) override;

private:
    // One entry taken out, owned here until Undo returns it to its layer.
    struct Removed
    {
        std::unique_ptr<GCodeEntry> entry;
        NCILayer* layer = nullptr;
        // Valid only in the reverse order of removal, since each removal shifts the entries behind
        // it.
        std::size_t index = 0;
    };
    std::vector<GCodeEntry*> m_oldSelection;
    std::vector<Removed> m_removed;
    // Moves changed from kind 20 to 30 by Do. They are still owned by their layers.
    std::vector<GCodeMovementEntry*> m_promoted;
};

class NCIDwellInsertion : public EditOperation
{
public:
    explicit NCIDwellInsertion(double time) : m_time(time) {}
    void Do(WexaryController& controller) override;
    void Undo(WexaryController& controller) override;

private:
    // What one selected entry had before; time counts only when hadDwell is true.
    struct Previous
    {
        double time = 0.0;
        bool hadDwell = false;
    };
    std::vector<Previous> m_previous;
    double m_time;
};

class NCIDwellDeletion : public EditOperation
{
public:
    void Do(WexaryController& controller) override;
    void Undo(WexaryController& controller) override;

private:
    // One place per selected entry, null where nothing was taken. Undo moves the entries out
    // again, and a redo refills the list.
    std::vector<std::unique_ptr<GCodeEntry>> m_removed;
};

class NCITranslation : public EditOperation
{
public:
    explicit NCITranslation(VectorEnt const& offset) : m_offset(offset) {}
    void Do(WexaryController& controller) override;
    void Undo(WexaryController& controller) override;

private:
    VectorEnt m_offset;
};

// Has no values of its own: it applies the controller's m_positionComponents and keeps only the
// old positions.
class NCIUpdatePosition : public EditOperation
{
public:
    void Do(WexaryController& controller) override;
    void Undo(WexaryController& controller) override;

private:
    // One vector per selected move, in selection order, without places for other entries.
    std::vector<VectorEnt> m_oldPositions;
};

class NCIToolVectorEdit : public EditOperation
{
public:
    void Do(WexaryController& controller) override;
    void Undo(WexaryController& controller) override;

private:
    std::vector<VectorEnt> m_oldVectors;
};

// Swaps its values with the controller's position (or tool-vector) components; doing it twice restores.
template <UpdateComponents WexaryController::*Components> class GUIUpdateValueOperation : public EditOperation
{
public:
    explicit GUIUpdateValueOperation(UpdateComponents const& values) : m_values(values) {}
    void Do(WexaryController& controller) override { Swap(controller); }
    void Undo(WexaryController& controller) override { Swap(controller); }

private:
    // If the operation holds X = 5 and the controller X = 1, Do leaves 5 in the controller and 1
    // here, ready for Undo. No move is changed.
    void Swap(WexaryController& controller) { std::swap(m_values, controller.*Components); }
    UpdateComponents m_values;
};

using GUIUpdatePositionValues = GUIUpdateValueOperation<&WexaryController::m_positionComponents>;
using GUIUpdateToolVectorValues = GUIUpdateValueOperation<&WexaryController::m_toolVectorComponents>;

// Runs an inner operation, then applies the ticked components to whatever is selected afterwards.
class NCIComboOperation : public EditOperation
{
public:
    // The inner operation may be null; then only the component updates run.
    explicit NCIComboOperation(std::unique_ptr<EditOperation> inner) : m_inner(std::move(inner)) {}
    void Do(WexaryController& controller) override;
    void Undo(WexaryController& controller) override;

private:
    // Empty until a Do finds a tool vector component enabled. Operations cannot be copied, so it
    // is built in place.
    std::optional<NCIToolVectorEdit> m_toolVectorEdit;
    std::optional<NCIUpdatePosition> m_positionUpdate;
    std::unique_ptr<EditOperation> m_inner;
};
