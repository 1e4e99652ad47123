/*
 * Reads one operation's NCI run into layers of editable entries and writes the edited run back.
 * Load normally gives a parameter comment to the first move after it and lets the later moves
 * share an unmarked copy; WriteBack goes by the segment a comment names to decide where it is
 * written. WriteBack also needs the header and the completeness flag that Load leaves behind, and
 * refuses to work unless the load reached the end record. The host's repaint setting is saved at
 * construction and restored at destruction.
 */
#include "Wexary/NCIDocument.h"

#include "Wexary/GCodeMovementEntry.h"
#include "Wexary/ParameterEntry.h"
#include "MCTivu/NciRecordCheck.h"
#include "platform/host/sdk/Display.h"
#include "platform/host/sdk/Tessellation.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace
{
using EntryList = std::vector<std::unique_ptr<GCodeEntry>>;

void AppendEntries(EntryList& to, EntryList& from)
{
    for (auto& entry : from)
        to.push_back(std::move(entry));
    // Moving the pointers left nulls behind; clearing lets the caller fill the list again.
    from.clear();
}

bool ReadNciRecord(nci_bin& record)
{
    bool ok = false;
    bnci_read_from_disk(Cnc::Globals::Database::NciBinFileClass(), record, ok);
    return ok;
}


bool TextContains(std::wstring const& text, wchar_t const* part)
{
    return text.find(part) != std::wstring::npos;
}
} // namespace

NCIDocument::NCIDocument(operation* op, WexaryController* controller)
    : m_operation(op), m_controller(controller), m_savedRepaint(repaint_toolpath), m_header(std::make_unique<nci_bin>())
{
}

NCIDocument::~NCIDocument()
{
    // Restored before the graphics are rebuilt, so that the rebuild runs under the host's own
    // setting.
    repaint_toolpath = m_savedRepaint;
    RebuildGraphics(true);
}

// Gives true only when the run's end record was read. After a failed read the layers hold what
// came before it, but WriteBack will not use them.
bool NCIDocument::Load()
{
    m_layers.clear();
    m_keptSegments.clear();
    m_loadComplete = false;
    auto current = std::make_unique<NCILayer>();
    EntryList pending;
    // Shared by the moves that follow it until the next comment: an unmarked copy for each of them would
    // cost a record's size a move.
    std::shared_ptr<ParameterEntry> parameters;
    *m_header = nci_bin{};

    // Closes the current layer with the pending entries in it and starts another; a layer without
    // entries is dropped.
    auto flushLayer = [&]() {
        AppendEntries(current->entries, pending);
        if (!current->entries.empty())
            m_layers.push_back(std::move(current));
        current = std::make_unique<NCILayer>();
    };

    bool started = false;
    // Without an operation the run never counts as started, so the loop and its use of m_operation
    // are not reached.
    if (m_operation)
        bnci_read_sos(m_operation->op_idn, false, *m_header, started);
    // One record buffer for the whole reading: each entry copies what it keeps.
    auto record = std::make_unique<nci_bin>();
    // A move that is not finite ends the reading as a failed read does: the editor does not open on a run
    // it could only write back without that move.
    int64_t index = 0;
    auto readRecord = [&]() {
        // The index is raised only after a successful read, so the first record of the run is
        // checked as number 1.
        return ReadNciRecord(*record) && !RefuseNonFiniteNci(*record, m_operation->op_idn, ++index);
    };
    bool ended = false;
    while (started && !ended && readRecord())
    {
        // Copied because the branches below may read further records into the same buffer.
        int16_t const code = record->code;
        if (code == NciCode::Comment)
        {
            std::unique_ptr<ParameterEntry> found = MakeParameterEntry(*record);
            if (!found)
            {
                pending.push_back(std::make_unique<CodeCommentEntry>(*record));
                continue;
            }
            // The comment as read goes to the next move. This clone, marked as not to be written,
            // is for the moves after that one.
            parameters = found->Clone();
            parameters->SetWrite(false);
            if (!readRecord())
                break;
            if (record->code == NciCode::FiveAxisMove)
            {
                pending.push_back(std::make_unique<FiveAxisLinearEntry>(*record, std::move(found)));
            }
            else if (record->code == NciCode::StartOfOperation)
            {
                // Only a segment start can open a new layer. Entries still pending were read
                // before this comment, so flushLayer leaves them in the old layer.
                if (found->GetLayer() != current->number)
                {
                    int const number = found->GetLayer();
                    flushLayer();
                    current->number = number;
                }
                pending.push_back(std::make_unique<StaticEntry>(*record));
                bool moved = false;
                // Keeps the records between the segment start and its first move verbatim,
                // whatever their code, and then gives the comment to that move.
                while (!moved && readRecord())
                {
                    if (record->code == NciCode::FiveAxisMove)
                    {
                        pending.push_back(std::make_unique<FiveAxisLinearEntry>(*record, std::move(found)));
                        moved = true;
                    }
                    else
                    {
                        pending.push_back(std::make_unique<StaticEntry>(*record));
                        if (record->code == NciCode::RunEnd)
                            break;
                    }
                }
                // Here the reading failed before a move or the run's end, so the load stays
                // incomplete.
                if (!moved && record->code != NciCode::RunEnd)
                    break;
            }
            else
            {
                // Neither a move nor a segment start follows: keep the comment as it was read (a code comment)
                // and the record verbatim, so that nothing is lost on write-back.
                AppendEntries(current->entries, pending);
                // This comment is written back as a plain entry. Noting its segment keeps
                // WriteBack from writing it a second time before a later move.
                m_keptSegments.push_back(found->GetSegment());
                pending.push_back(std::make_unique<CodeCommentEntry>(found->Record()));
                pending.push_back(std::make_unique<StaticEntry>(*record));
            }
        }
        else if (code == NciCode::TextComment)
        {
            pending.push_back(std::make_unique<CommentEntry>(*record));
        }
        else if (code == NciCode::FiveAxisMove)
        {
            // The shared copy is null for moves that come before the first parameter comment.
            pending.push_back(std::make_unique<FiveAxisLinearEntry>(*record, parameters));
        }
        else if (code == NciCode::Dwell)
        {
            // Only a dwell right after a move is that move's trailing entry: one after other records (the
            // family writer's laser power, comments, then the dwell) keeps its place, so that no code-4 record
            // replaces another and none moves ahead of the records before it.
            auto dwell = std::make_unique<DwellEntry>(*record);
            // Finds the entry read last. Of two dwells after one move, the first joins the move
            // and the second becomes an entry of its own.
            EntryList const& before = !pending.empty() ? pending : current->entries;
            auto* move = before.empty() ? nullptr : dynamic_cast<GCodeMovementEntry*>(before.back().get());
            if (move && !move->GetTrailingEntry())
                move->SetTrailingEntry(std::move(dwell));
            else
                pending.push_back(std::move(dwell));
        }
        else
        {
            pending.push_back(std::make_unique<StaticEntry>(*record));
        }
        // Tests the record read last, not the saved code, because the search for a segment's first
        // move may have read the end record itself.
        ended = record->code == NciCode::RunEnd;
    }
    AppendEntries(current->entries, pending);
    if (!current->entries.empty())
        m_layers.push_back(std::move(current));
    m_loadComplete = ended;
    return m_loadComplete;
}

// The three early returns come before the first write to the file. The run is written anew, and
// the operation is pointed at it only once the last entry is out.
bool NCIDocument::WriteBack()
{
    if (!m_operation || !m_loadComplete)
        return false;
    auto entity = std::make_unique<op_db_entity>();
    *entity = op_db_entity{};
    Cnc::Tool::TpPartOpList& list = Cnc::Globals::Database::MainOpMgr().GetMainOpList();
    if (!list.DatabaseRetrieve(m_operation->op_idn, *entity, false, true))
        return false;
    // Changes the loaded layers themselves, so the removed comments are gone from the document
    // too.
    if (ToWide(entity->op.name).find(L"QUOR") != std::wstring::npos)
        RemoveRepeatedSwitchComments();

    auto scratch = std::make_unique<nci_bin>();
    *scratch = nci_bin{};
    nci_manager(m_operation->op_idn, 11, *scratch, 0, false);

    BnciFile& file = Cnc::Globals::Database::NciBinFileClass();
    file.Seek(0, 2);
    // Taken before the header is written, because the header is the first record of the run.
    int64_t const start = SysFile::GetFilePosition(file);
    int64_t end = -1;
    bool written = false;
    bnci_write_to_disk(file, *m_header, written);
    // Segments whose comment is out: each gets it once, before its first remaining move, whichever moves
    // were deleted or inserted; a copy marked by an edit is written again before its own move.
    std::unordered_set<uint64_t> segmentsWritten(m_keptSegments.begin(), m_keptSegments.end());
    auto writeLeading = [&](GCodeMovementEntry& move) {
        GCodeEntry* leading = move.GetLeadingEntry();
        auto* parameters = dynamic_cast<ParameterEntry*>(leading);
        // A leading entry that is not a parameter comment has no segment to go by and is written
        // each time.
        if (!parameters)
        {
            if (leading)
                leading->Write();
        }
        else if (segmentsWritten.insert(parameters->GetSegment()).second)
            parameters->WriteText();
        else if (parameters->IsCopy())
            parameters->Write();
    };
    // Leaves out the leading entry, which writeLeading handles; the move's own Write() would put
    // the comment out again.
    auto writeMove = [&](GCodeMovementEntry& move) {
        move.WriteOwnRecord();
        if (GCodeEntry* trailing = move.GetTrailingEntry())
            trailing->Write();
    };
    for (auto const& layer : m_layers)
    {
        EntryList& entries = layer->entries;
        // Index of the move whose comment is already out; the list's size stands for none.
        std::size_t remembered = entries.size();
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            GCodeEntry* entry = entries[i].get();
            if (entry->Code() == NciCode::RunEnd)
            {
                // Taken before the end record itself is written further down, so the position is
                // that of its start.
                end = SysFile::GetFilePosition(file);
            }
            else if (entry->Code() == NciCode::StartOfOperation)
            {
                // The segment's parameter comment goes before its start record, where the reader found it.
                for (std::size_t j = i; j < entries.size(); ++j)
                {
                    // Looks ahead for the move that holds the comment. With a start at 0, another
                    // record at 1 and moves at 2 and 3, the comment is written first and 2 is
                    // remembered; move 2 then goes out without it, and move 3 adds one only if its
                    // copy is marked.
                    auto* move = dynamic_cast<GCodeMovementEntry*>(entries[j].get());
                    if (move && move->Code() == NciCode::FiveAxisMove && move->GetLeadingEntry())
                    {
                        writeLeading(*move);
                        remembered = j;
                        break;
                    }
                }
            }
            auto* move = dynamic_cast<GCodeMovementEntry*>(entry);
            if (move && i == remembered)
            {
                writeMove(*move);
                remembered = entries.size();
            }
            else if (move)
            {
                writeLeading(*move);
                writeMove(*move);
            }
            else
            {
                entry->Write();
            }
        }
    }

    operation& op = entity->op;
    // If no end record was among the entries, the end stored with the operation is kept. The
    // positions must be set before the list and the database are updated from this entity.
    hostsdk::SetOpNciPositions(op, start, end >= 0 ? end : hostsdk::OpNciEnd(op));
    hostsdk::SetOpDirty(op, false);
    hostsdk::SetOpNciRewritten(op);
    list.UpdateListAndDB(*entity, true, true, nullptr);
    free_opengl_lists_chook();
    RepaintGraphics(false);
    return true;
}

// Drops both comments of a directly adjacent pair when each holds M3 or M5, or each holds G66. The
// marks start afresh for each layer, so a pair split by a layer boundary stays.
void NCIDocument::RemoveRepeatedSwitchComments()
{
    for (auto const& layer : m_layers)
    {
        EntryList& entries = layer->entries;
        bool switchMark = false;
        bool g66Mark = false;
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            auto* comment = dynamic_cast<CodeCommentEntry*>(entries[i].get());
            if (!comment)
            {
                // An entry of another kind between two comments means they are no pair.
                switchMark = g66Mark = false;
                continue;
            }
            std::wstring const text = comment->Text();
            auto removePair = [&]() {
                // A mark is set only by the comment just before, so i is at least 1 here. Removing
                // at i = 5 takes out 4 and 5 and goes on at 3, so the comment before the gap is
                // compared with the one that has moved up behind it.
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i - 1),
                              entries.begin() + static_cast<std::ptrdiff_t>(i + 1));
                // The loop's step makes this max(i - 3, 0) + 1.
                i = i >= 3 ? i - 3 : 0;
                switchMark = g66Mark = false;
            };
            if (TextContains(text, L"M3") || TextContains(text, L"M5"))
            {
                if (switchMark)
                {
                    removePair();
                    // The comment at i is gone, so the tests below must not run for it.
                    continue;
                }
                switchMark = true;
            }
            else
            {
                switchMark = false;
            }
            if (TextContains(text, L"G0 G66A") || TextContains(text, L"G66"))
            {
                if (g66Mark)
                {
                    removePair();
                    continue;
                }
                g66Mark = true;
            }
            else
            {
                g66Mark = false;
            }
        }
    }
}
