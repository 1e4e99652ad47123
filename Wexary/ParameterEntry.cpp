/*
 * Turns the process comment at the head of a deposition segment into an entry with numeric fields,
 * and back into comment text. MakeParameterEntry picks the subclass by the text's first
 * characters, and that subclass's constructor splits and parses the text. The base class handles
 * the key, the layer and the choice of what to write. A field's token position is its address in
 * parsing, access, validation and output, so a change of layout has to be made in all four
 * together.
 */
#include "Wexary/ParameterEntry.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <sstream>

namespace
{
// Segment numbers of the comments read; the editor runs on the host's user-interface thread only.
uint64_t s_parameterSegments = 0;

// Runs of blanks count as one separator, so the original spacing of a comment cannot be rebuilt
// from its tokens.
std::vector<std::wstring> SplitParameterTokens(std::wstring const& text)
{
    std::wistringstream in(text);
    std::vector<std::wstring> tokens;
    std::wstring token;
    while (in >> token)
        tokens.push_back(token);
    return tokens;
}

// Integer conversion stops at the first non-digit ("7." is 7); nothing converted is a failure.
bool ParseParameterInt(std::wstring const& token, int& out)
{
    wchar_t const* begin = token.c_str();
    wchar_t* end = nullptr;
    long const value = std::wcstol(begin, &end, 10);
    if (end == begin)
        return false;
    out = static_cast<int>(value);
    return true;
}

bool ParseParameterReal(std::wstring const& token, double& out)
{
    wchar_t const* begin = token.c_str();
    wchar_t* end = nullptr;
    double const value = std::wcstod(begin, &end);
    if (end == begin)
        return false;
    out = value;
    return true;
}

// A field token read as a whole number (levels, counts) or as a real.
bool ParseParameterField(std::wstring const& token, bool whole, double& out)
{
    if (!whole)
        return ParseParameterReal(token, out);
    int value = 0;
    if (!ParseParameterInt(token, value))
        return false;
    out = value;
    return true;
}

// The tolerance is a tenth of the last decimal written (1e-7), so fields read from texts that
// differ in the seventh decimal still compare as different.
bool ParametersEqual(double a, double b)
{
    return std::fabs(a - b) <= 1e-8;
}

// Laser tokens 2 to 11: the rule each field's value must meet.
bool LaserFieldValid(int token, double value)
{
    switch (token)
    {
    case 3:
    case 6:
        return value > 0.0;
    case LaserParameterEntry::LevelToken:
        return value >= 1.0 && value <= 10.0 && value == std::floor(value);
    case LaserParameterEntry::CountToken:
        return value >= 0.0 && value <= 2147483647.0 && value == std::floor(value);
    default:
        return token >= 2 && token <= 10 && value >= 0.0;
    }
}

// Wire-arc tokens 3 to 7.
bool WAFieldValid(int token, double value)
{
    switch (token)
    {
    case 3:
    case 4:
        return value > 0.0;
    case 5:
    case 6:
        return value >= 0.0;
    case WAParameterEntry::CountToken:
        return value >= 0.0 && value <= 2147483647.0 && value == std::floor(value);
    default:
        return false;
    }
}
} // namespace

std::wstring FormatParameterReal(double value)
{
    char buffer[64];
    // 250.0 gives "250.0000000" and leaves as "250."; 0.05 leaves as "0.05". Without the test for
    // a point, a text such as "100" would lose its own zeros.
    std::snprintf(buffer, sizeof buffer, "%.7f", value);
    std::string text(buffer);
    if (text.find('.') != std::string::npos)
        while (!text.empty() && text.back() == '0')
            text.pop_back();
    return std::wstring(text.begin(), text.end());
}

// A segment number is drawn only here. The copy constructor used by Clone bypasses this one, which
// is how copies keep their source's number. The key is held as a view, so its characters must
// outlive the entry; the subclasses pass string literals.
ParameterEntry::ParameterEntry(nci_bin const& record, std::wstring_view key)
    : GCodeEntry(record), m_segment(++s_parameterSegments), m_key(key)
{
}

std::wstring ParameterEntry::ToString() const
{
    return std::wstring(m_key) + L" " + std::to_wstring(m_layer) + FieldsText();
}

bool ParameterEntry::FromString(std::wstring const& text)
{
    std::vector<std::wstring> const tokens = SplitParameterTokens(text);
    // Text with another key is refused, so an entry cannot change kind. Success marks the entry
    // changed, so even a kind that keeps its read text is written from its fields afterwards.
    if (tokens.empty() || tokens[0] != m_key || !ParseTokens(tokens))
        return false;
    MarkChanged();
    return true;
}

void ParameterEntry::Write()
{
    if (m_write)
        WriteText();
}

void ParameterEntry::WriteText()
{
    nci_bin record = HeaderFields();
    // A comment that did not parse keeps its own words until a page sets a value.
    // The large-format comment's doubled blank is a field of its own to the blank-delimited readers.
    bool const rewrite = m_changed || (m_parsed && !m_keepReadText);
    // An untouched LC or WA comment that parsed is therefore written in the normalised form, while
    // an untouched QUOR comment goes out with the words it was read with.
    std::wstring const text = rewrite ? ToString() : CommentText();
    SetText(record.u.text, text);
    AppendRecord(record);
}

// Reads the layer and leaves token 0 unchecked; FromString compares the key before it calls this.
// The overrides call this version first and then demand their exact token count.
bool ParameterEntry::ParseTokens(std::vector<std::wstring> const& tokens)
{
    if (tokens.size() < 2)
        return false;
    return ParseParameterInt(tokens[1], m_layer);
}

// ParseTokens is virtual, and during construction a call reaches the version of the class whose
// constructor is running. Called from the ParameterEntry constructor, this would read the layer
// and no other field.
void ParameterEntry::ParseRecord()
{
    m_parsed = ParseTokens(SplitParameterTokens(CommentText()));
}

LaserParameterEntry::LaserParameterEntry(nci_bin const& record) : ParameterEntry(record, L"LC")
{
    ParseRecord();
}

std::unique_ptr<ParameterEntry> LaserParameterEntry::Clone() const
{
    auto copy = std::make_unique<LaserParameterEntry>(*this);
    copy->m_copy = true;
    return copy;
}

bool LaserParameterEntry::ParseTokens(std::vector<std::wstring> const& tokens)
{
    if (!ParameterEntry::ParseTokens(tokens) || tokens.size() != TokenCount)
        return false;
    // Values gather in a local array first, so a bad token halfway leaves the earlier fields as
    // they were. Token 4, the level, lands at index 2.
    double fields[10];
    for (int token = 2; token <= 11; ++token)
    {
        if (!ParseParameterField(tokens[static_cast<std::size_t>(token)], token == LevelToken || token == CountToken,
                                 fields[token - 2]))
            return false;
    }
    std::memcpy(m_fields, fields, sizeof m_fields);
    m_strategy = tokens[12];
    return true;
}

double LaserParameterEntry::GetField(int token) const
{
    return token >= 2 && token <= 11 ? m_fields[token - 2] : 0.0;
}

bool LaserParameterEntry::SetField(int token, double value)
{
    if (!LaserFieldValid(token, value))
        return false;
    m_fields[token - 2] = value;
    // Without the mark, a comment that failed to parse would be written with its read words and
    // lose this value.
    MarkChanged();
    return true;
}

// Compares the ten numbers and ignores layer and strategy, so entries from different layers can be
// equal. The two whole-number fields are compared exactly.
bool LaserParameterEntry::operator==(LaserParameterEntry const& other) const
{
    for (int token = 2; token <= 11; ++token)
    {
        double const a = GetField(token), b = other.GetField(token);
        bool const same = token == LevelToken || token == CountToken ? a == b : ParametersEqual(a, b);
        if (!same)
            return false;
    }
    return true;
}

std::wstring LaserParameterEntry::FieldsText() const
{
    std::wstring text;
    for (int token = 2; token <= 11; ++token)
    {
        text += L' ';
        // The level is written as a plain integer such as "3". The count takes the real form, so
        // 12 becomes "12.", which ParseParameterInt reads back as 12.
        if (token == LevelToken)
            text += std::to_wstring(static_cast<int>(GetField(token)));
        else
            text += FormatParameterReal(GetField(token));
    }
    return text + L" " + m_strategy;
}

WAParameterEntry::WAParameterEntry(nci_bin const& record) : ParameterEntry(record, L"WA")
{
    ParseRecord();
}

std::unique_ptr<ParameterEntry> WAParameterEntry::Clone() const
{
    auto copy = std::make_unique<WAParameterEntry>(*this);
    copy->m_copy = true;
    return copy;
}

bool WAParameterEntry::ParseTokens(std::vector<std::wstring> const& tokens)
{
    if (!ParameterEntry::ParseTokens(tokens) || tokens.size() != TokenCount)
        return false;
    int switchValue = 0;
    if (!ParseParameterInt(tokens[SwitchToken], switchValue))
        return false;
    double fields[5];
    for (int token = 3; token <= 7; ++token)
    {
        if (!ParseParameterField(tokens[static_cast<std::size_t>(token)], token == CountToken, fields[token - 3]))
            return false;
    }
    // Any non-zero number switches this on, so a "2" read here is written back as "1".
    m_switch = switchValue != 0;
    std::memcpy(m_fields, fields, sizeof m_fields);
    m_strategy = tokens[8];
    return true;
}

double WAParameterEntry::GetField(int token) const
{
    return token >= 3 && token <= 7 ? m_fields[token - 3] : 0.0;
}

bool WAParameterEntry::SetField(int token, double value)
{
    if (!WAFieldValid(token, value))
        return false;
    m_fields[token - 3] = value;
    MarkChanged();
    return true;
}

bool WAParameterEntry::operator==(WAParameterEntry const& other) const
{
    for (int token = 3; token <= 7; ++token)
    {
        double const a = GetField(token), b = other.GetField(token);
        if (token == CountToken ? a != b : !ParametersEqual(a, b))
            return false;
    }
    return true;
}

std::wstring WAParameterEntry::FieldsText() const
{
    std::wstring text = m_switch ? L" 1" : L" 0";
    for (int token = 3; token <= 7; ++token)
        text += L" " + FormatParameterReal(GetField(token));
    return text + L" " + m_strategy;
}

QUORParameterEntry::QUORParameterEntry(nci_bin const& record) : ParameterEntry(record, L"QUOR")
{
    m_keepReadText = true;
    ParseRecord();
}

std::unique_ptr<ParameterEntry> QUORParameterEntry::Clone() const
{
    auto copy = std::make_unique<QUORParameterEntry>(*this);
    copy->m_copy = true;
    return copy;
}

bool QUORParameterEntry::ParseTokens(std::vector<std::wstring> const& tokens)
{
    if (!ParameterEntry::ParseTokens(tokens) || tokens.size() != TokenCount)
        return false;
    double value = 0.0;
    if (!ParseParameterReal(tokens[2], value))
        return false;
    m_value = value;
    m_strategy = tokens[3];
    return true;
}

std::wstring QUORParameterEntry::FieldsText() const
{
    return L" " + FormatParameterReal(m_value) + L" " + m_strategy;
}

std::unique_ptr<ParameterEntry> MakeParameterEntry(nci_bin const& record)
{
    if (record.code != NciCode::Comment)
        return nullptr;
    // Five characters cover the longest prefix, "QUOR " with its blank. LC and WA are recognised
    // by two letters, whatever follows. An entry is returned even when its tokens do not parse;
    // Parsed() tells the difference.
    std::u16string_view const text(record.u.text, 5);
    if (text.starts_with(u"LC"))
        return std::make_unique<LaserParameterEntry>(record);
    if (text.starts_with(u"QUOR "))
        return std::make_unique<QUORParameterEntry>(record);
    if (text.starts_with(u"WA"))
        return std::make_unique<WAParameterEntry>(record);
    return nullptr;
}
