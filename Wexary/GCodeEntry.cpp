/*
 * Keeps NCI records in compact form and gives comments, dwells and untouched records their text
 * form and their way back to the host. A record is split into an inline head and a trimmed tail
 * when an entry is made, and Full() joins the two again. The comment kinds share one text form,
 * and the writers here all end in AppendRecord.
 */
#include "Wexary/GCodeEntry.h"

#include <cstring>
#include <cwchar>
#include <sstream>

EntryRecord::EntryRecord(nci_bin const& record)
{
    std::memcpy(static_cast<EntryRecordHead*>(this), &record, EntryInlineBytes);
    unsigned char const* bytes = reinterpret_cast<unsigned char const*>(&record);
    std::size_t used = sizeof record;
    // Steps back over zero words without ever reading into the inline bytes; the byte loop below
    // does the rest. With the last nonzero byte at offset 170 this stops at 176 and the byte loop
    // at 171, so the tail gets 11 bytes.
    while (used >= EntryInlineBytes + 8)
    {
        uint64_t word;
        std::memcpy(&word, bytes + used - 8, 8);
        if (word != 0)
            break;
        used -= 8;
    }
    while (used > EntryInlineBytes && bytes[used - 1] == 0)
        --used;
    if (used > EntryInlineBytes)
        tail.assign(bytes + EntryInlineBytes, bytes + used);
}

nci_bin EntryRecord::Full() const
{
    // Zeroed first, because the constructor dropped the trailing zeros and they must come back.
    nci_bin record{};
    std::memcpy(&record, static_cast<EntryRecordHead const*>(this), EntryInlineBytes);
    if (!tail.empty())
        std::memcpy(reinterpret_cast<unsigned char*>(&record) + EntryInlineBytes, tail.data(), tail.size());
    return record;
}

nci_bin GCodeEntry::HeaderFields() const
{
    nci_bin record{};
    std::memcpy(&record, static_cast<EntryRecordHead const*>(&m_record), offsetof(nci_bin, u));
    return record;
}

void GCodeEntry::AppendRecord(nci_bin const& record)
{
    bool written = false;
    bnci_write_to_disk(Cnc::Globals::Database::NciBinFileClass(), record, written);
}

std::wstring GCodeEntry::CommentText() const
{
    nci_bin const record = m_record.Full();
    return ToWide(record.u.text, NciCommentRoom + 1);
}

bool GCodeEntry::TakeCode(std::wstring const& text, std::wstring& rest) const
{
    wchar_t const* begin = text.c_str();
    wchar_t* end = nullptr;
    long const code = std::wcstol(begin, &end, 10);
    // Refuses text without a number, with another code, or with the code run into other
    // characters. For code 1005, "1005 ab" puts "ab" in rest, while "1005x" fails and leaves rest
    // as it was.
    if (end == begin || code != m_record.code || (*end != L'\0' && *end != L' '))
        return false;
    rest = *end == L' ' ? std::wstring(end + 1) : std::wstring();
    return true;
}

std::wstring FormatEntryNumber(double value)
{
    std::wostringstream out;
    out << value;
    return out.str();
}

std::wstring GCodeEntry::CommentToString() const
{
    return std::to_wstring(m_record.code) + L" " + CommentText();
}

bool GCodeEntry::CommentFromString(std::wstring const& text)
{
    std::wstring rest;
    if (!TakeCode(text, rest))
        return false;
    // Text that is too long is cut, not refused.
    if (rest.size() > NciCommentRoom)
        rest.resize(NciCommentRoom);
    nci_bin record = m_record.Full();
    // Clears the old text so that a shorter new one leaves no remains behind it.
    std::memset(record.u.text, 0, sizeof record.u.text);
    SetText(record.u.text, rest);
    // Built anew from the full record, since the text can reach past the inline bytes and the tail
    // must match it.
    m_record = EntryRecord(record);
    return true;
}

void GCodeEntry::WriteComment() const
{
    // The header fields and the whole text: the rest of the record zero.
    nci_bin record = m_record.Full();
    std::memset(reinterpret_cast<unsigned char*>(&record) + offsetof(nci_bin, u) + sizeof record.u.text, 0,
                sizeof record - offsetof(nci_bin, u) - sizeof record.u.text);
    AppendRecord(record);
}

std::wstring CommentEntry::ToString() const
{
    return CommentToString();
}

bool CommentEntry::FromString(std::wstring const& text)
{
    return CommentFromString(text);
}

void CommentEntry::Write()
{
    WriteComment();
}

std::wstring CodeCommentEntry::ToString() const
{
    return CommentToString();
}

bool CodeCommentEntry::FromString(std::wstring const& text)
{
    return CommentFromString(text);
}

void CodeCommentEntry::Write()
{
    WriteComment();
}

std::wstring DwellEntry::ToString() const
{
    return FormatEntryNumber(GetTime());
}

bool DwellEntry::FromString(std::wstring const& text)
{
    // Like every entry a dwell takes only a text led by its own code; its text form carries nothing else.
    std::wstring rest;
    return TakeCode(text, rest);
}

void DwellEntry::Write()
{
    // Only the header and the reals go out; other payload bytes are written as zero.
    nci_bin record = HeaderFields();
    record.u.reals = m_record.u.reals;
    AppendRecord(record);
}

std::wstring StaticEntry::ToString() const
{
    return std::to_wstring(m_record.code);
}

void StaticEntry::Write()
{
    AppendRecord(m_record.Full());
}
