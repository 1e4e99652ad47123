#pragma once
// The state of one editor run: the operation's entries, the chosen layers, the selection, the edit history,
// the component values being edited, the limit box, the display switches and the preview.
#include "Wexary/LimitBox.h"
#include "Wexary/NCIDocument.h"
#include "Wexary/WexaryPreview.h"

#include <memory>
#include <optional>
#include <vector>

class EditOperation;
class GCodeMovementEntry;
class WexaryPropSheet;

struct UpdateComponent
{
    double value = 0.0;
    bool enabled = false;
};

// X, Y, Z (or I, J, K for the tool vector).
struct UpdateComponents
{
    UpdateComponent c[3];
    bool AnyEnabled() const { return c[0].enabled || c[1].enabled || c[2].enabled; }
};

struct EntryLocation
{
    NCILayer* layer = nullptr;
    std::size_t index = 0;
    GCodeEntry* entry = nullptr;
    bool found = false;
};

class WexaryController
{
public:
    // Warnings and prompts of the editor's resource module.
    static constexpr int DegenerateBoxWarning = 27;
    static constexpr int LeavesBoxWarning = 30;

    explicit WexaryController(operation* op);
    WexaryController(WexaryController const&) = delete;
    WexaryController& operator=(WexaryController const&) = delete;
    ~WexaryController();

    bool Load() { return m_document.Load(); }
    bool WriteBack() { return m_document.WriteBack(); }
    void Execute(std::unique_ptr<EditOperation> operation);
    void Undo();
    void Redo();
    void RefreshPreview() { m_preview.RefreshPreview(); }

    EntryLocation Locate(GCodeEntry const* entry) const;
    EntryLocation PreviousMove(NCILayer const* layer, std::size_t index) const;
    EntryLocation PreviousMoveOfKind20(NCILayer const* layer, std::size_t index) const;
    bool SelectionBlocksDeletion() const;
    void SelectAll();
    // The moves at the points the user picks, each once, in pick order.
    std::vector<GCodeMovementEntry*> PickMoves();
    bool DefineLimitBox();
    bool IsOutsideLimitBox(VectorEnt const& p) const;
    std::optional<VectorEnt> AskTranslationVector();
    bool TranslationStaysInsideLimitBox(VectorEnt const& offset) const;
    std::unique_ptr<EditOperation> MakeTranslation();
    // The same, run as the inner operation of a combination.
    std::unique_ptr<EditOperation> MakeComboTranslation();

    bool IsSelected(GCodeEntry const* move) const;
    void ClearSelection() { m_selection.clear(); }
    void AddToSelection(GCodeEntry* move) { m_selection.push_back(move); }
    std::vector<GCodeEntry*> GetSelection() const { return m_selection; }
    bool AnySelectedHasDwell() const;
    bool AnySelectedLacksDwell() const;
    EditOperation* LastUndo() const;
    void SetSheet(WexaryPropSheet* sheet) { m_sheet = sheet; }
    void ShowInteractionPage();
    int ProcessKind() const;

    void SetShowArrows(bool show) { m_showArrows = show; }
    void SetShowRapids(bool show) { m_showRapids = show; }
    void SetShowToolVectors(bool show) { m_showToolVectors = show; }
    bool GetShowToolVectors() const { return m_showToolVectors; }
    bool GetShowArrows() const { return m_showArrows; }
    bool GetShowRapids() const { return m_showRapids; }

    NCIDocument& Document() { return m_document; }
    WexaryPreview& Preview() { return m_preview; }
    LimitBox& GetLimitBox() { return m_limitBox; }
    std::size_t UndoCount() const { return m_undo.size(); }
    std::size_t RedoCount() const { return m_redo.size(); }

    std::vector<NCILayer*> m_selectedLayers;
    std::vector<GCodeEntry*> m_selection;
    std::vector<std::unique_ptr<EditOperation>> m_undo;
    std::vector<std::unique_ptr<EditOperation>> m_redo;
    UpdateComponents m_positionComponents;
    UpdateComponents m_toolVectorComponents;

private:
    NCIDocument m_document;
    WexaryPreview m_preview;
    WexaryPropSheet* m_sheet = nullptr;
    LimitBox m_limitBox;
    bool m_showArrows = true;
    bool m_showRapids = true;
    bool m_showToolVectors = false;
};
