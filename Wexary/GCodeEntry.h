#pragma once
// The editor's entries: one object per NCI record, each holding a complete copy of the record so that what
// the editor does not understand is written back unchanged. Moves are in GCodeMovementEntry.h, parameter
// comments in ParameterEntry.h.
#include "Tivu/VectorEnt.h"
#include "platform/host/sdk/Nci.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the preview draws for an entry: tip to axis point, the colour in bits 16 to 23 and the point style
// (5 with a dwell, 1 without) in the low bits.
struct DisplaySegment
{
    VectorEnt from;
    VectorEnt to;
    uint32_t style = 0;
    bool valid = false;
};

// An entry's copy of its host record, complete but compact: the header and the first payload bytes (all of
// a move, a dwell or a start record) in the record's own layout, and the bytes after them up to the record's
// last nonzero byte (a comment's text) apart. A move costs a few hundred bytes rather than the record's
// 6368, so that an editor over millions of records fits in memory.
inline constexpr std::size_t EntryInlineBytes = 160;
union EntryInlinePayload
{
    uint8_t bytes[EntryInlineBytes - offsetof(nci_bin, u)];
    nci_five_axis move;
    nci_reals reals;
    nci_start start;
    nci_layer_count layers;
};
using EntryRecordHead = nci_record<EntryInlinePayload>;
static_assert(sizeof(EntryRecordHead) == EntryInlineBytes);
static_assert(offsetof(EntryRecordHead, u) == offsetof(nci_bin, u));

struct EntryRecord : EntryRecordHead
{
    explicit EntryRecord(nci_bin const& record);
    // The whole record again.
    nci_bin Full() const;

    // Bytes from EntryInlineBytes on, to the last nonzero one.
    std::vector<uint8_t> tail;
};

class GCodeEntry
{
public:
    explicit GCodeEntry(nci_bin const& record) : m_record(record) {}
    GCodeEntry(GCodeEntry const&) = default;
    GCodeEntry& operator=(GCodeEntry const&) = delete;
    virtual ~GCodeEntry() = default;

    virtual std::wstring ToString() const = 0;
    virtual bool FromString(std::wstring const& text) = 0;
    virtual DisplaySegment GetDisplaySegment() const { return {}; }
    // Appends the entry's record or records to the host's NCI file.
    virtual void Write() = 0;
    virtual void WriteOwnRecord() {}

    int16_t Code() const { return m_record.code; }
    int32_t OperationId() const { return m_record.op_idn; }
    // A copy of the whole record.
    nci_bin Record() const { return m_record.Full(); }
    // The payload as comment text.
    std::wstring Text() const { return CommentText(); }
    // A zeroed record carrying only this record's code and header fields.
    nci_bin HeaderFields() const;

protected:
    static void AppendRecord(nci_bin const& record);
    // The comment text of the record as a wide string.
    std::wstring CommentText() const;
    // Checks that the text's first field is this entry's code; `rest` gets what follows it and one blank.
    bool TakeCode(std::wstring const& text, std::wstring& rest) const;
    // The comment kinds' text form, parsing and writing.
    std::wstring CommentToString() const;
    bool CommentFromString(std::wstring const& text);
    void WriteComment() const;

    EntryRecord m_record;
};

// A code 1005 text comment.
class CommentEntry : public GCodeEntry
{
public:
    using GCodeEntry::GCodeEntry;
    std::wstring ToString() const override;
    bool FromString(std::wstring const& text) override;
    void Write() override;
};

// A code 1006 record that is no parameter comment: controller code passed through as text.
class CodeCommentEntry : public GCodeEntry
{
public:
    using GCodeEntry::GCodeEntry;
    std::wstring ToString() const override;
    bool FromString(std::wstring const& text) override;
    void Write() override;
};

// A code 4 record: the dwell time and two further reals.
class DwellEntry : public GCodeEntry
{
public:
    using GCodeEntry::GCodeEntry;
    std::wstring ToString() const override;
    bool FromString(std::wstring const& text) override;
    void Write() override;
    double GetTime() const { return m_record.u.reals.dwell; }
    void SetTime(double seconds) { m_record.u.reals.dwell = seconds; }
};

// Any other record, written back verbatim.
class StaticEntry : public GCodeEntry
{
public:
    using GCodeEntry::GCodeEntry;
    std::wstring ToString() const override;
    bool FromString(std::wstring const&) override { return true; }
    void Write() override;
};

// Numbers in an entry's text form: the stream's default formatting, six significant digits.
std::wstring FormatEntryNumber(double value);
