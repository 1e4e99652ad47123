#pragma once
// One operation's NCI as layers of entries: read from the host's NCI file and written back as the
// operation's new run.
#include "Wexary/GCodeEntry.h"
#include "platform/host/sdk/Operations.h"

#include <memory>
#include <vector>

class WexaryController;

struct NCILayer
{
    int number = 1;
    std::vector<std::unique_ptr<GCodeEntry>> entries;
};

class NCIDocument
{
public:
    NCIDocument(operation* op, WexaryController* controller);
    NCIDocument(NCIDocument const&) = delete;
    NCIDocument& operator=(NCIDocument const&) = delete;
    // Restores the host's toolpath repaint setting saved at construction.
    ~NCIDocument();

    // Fills the layers; true only when the reading came through the operation's end record (-3). What was
    // read stays in the layers either way.
    bool Load();
    // Rewrites the operation from the layers. False, nothing written, when the operation's record cannot be
    // retrieved or the load was incomplete: rewriting from a cut reading would cut the toolpath.
    bool WriteBack();
    // Large-format clean-up: adjacent code comments that both switch ("M3", "M5") or both carry G66 cancel.
    void RemoveRepeatedSwitchComments();

    operation* Operation() const { return m_operation; }
    std::vector<std::unique_ptr<NCILayer>>& Layers() { return m_layers; }
    std::vector<std::unique_ptr<NCILayer>> const& Layers() const { return m_layers; }
    bool SavedRepaint() const { return m_savedRepaint; }
    nci_bin const* Header() const { return m_header.get(); }
    bool LoadComplete() const { return m_loadComplete; }

private:
    operation* m_operation;
    WexaryController* m_controller;
    std::vector<std::unique_ptr<NCILayer>> m_layers;
    bool m_savedRepaint;
    std::unique_ptr<nci_bin> m_header;
    bool m_loadComplete = false;
    // Segments whose comment was kept as an entry of its own (followed by neither a move nor a start).
    std::vector<uint64_t> m_keptSegments;
};
