/*
 * Reads a delimited text file line by line into fields and writes rows back through the same
 * stream. ReadNextRow decodes a line, splits it with ParseString and keeps the fields in
 * m_currentRow, from which operator>> copies them. Both WriteToFile overloads build wide text that
 * Put encodes and flushes. ParseString undoes the escaping done by the overload that takes fields,
 * so the two must change together.
 */
#include "Tivu/CSVParserX.h"

#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"

namespace
{
// Append mode sends each write to the end of the file wherever reading stands; binary keeps line
// ends as they are in the file.
constexpr std::ios::openmode ReadAppend = std::ios::in | std::ios::out | std::ios::app | std::ios::binary;
constexpr std::ios::openmode ReadTruncate = std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary;

// Removes each backslash and keeps the character after it; a backslash at the very end is dropped.
std::wstring Unescaped(std::wstring const& field)
{
    std::wstring out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i)
    {
        if (field[i] == L'\\')
        {
            if (++i == field.size())
                break;
        }
        out += field[i];
    }
    return out;
}
} // namespace

CSVParserX::CSVParserX(std::wstring const& fileName, wchar_t delimiter)
    : m_fileName(fileName), m_delimiter(delimiter)
{
    OpenStream(ReadAppend);
}

CSVParserX::~CSVParserX()
{
    m_file.close();
}

void CSVParserX::Open(std::wstring const& fileName)
{
    m_fileName = fileName;
    OpenStream(ReadAppend);
}

void CSVParserX::OpenStream(std::ios::openmode mode)
{
    // Opening a stream that is already open fails, so the old file is closed first.
    if (m_file.is_open())
        m_file.close();
    m_file.open(winstub::ToPath(m_fileName), mode);
}

void CSVParserX::SetCSVDelimiter(wchar_t delimiter)
{
    m_delimiter = delimiter;
}

void CSVParserX::ResetCSVDelimiter()
{
    m_delimiter = L',';
}

int CSVParserX::ReadNextRow()
{
    // Cleared before reading, so a failed read leaves no fields of the row before.
    m_currentRow.clear();
    std::string bytes;
    if (!std::getline(m_file, bytes))
        return -1;
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    if (bytes.empty())
        return 0;
    m_currentRow = ParseString(winstub::Utf8ToWide(bytes), m_delimiter);
    return static_cast<int>(m_currentRow.size());
}

std::vector<std::wstring>& CSVParserX::getCurrentRow()
{
    return m_currentRow;
}

// Finds the field borders on the escaped text and unescapes only at the end, so an escaped
// delimiter or quote does not split a field. With a comma as delimiter, a\,b, c gives the fields
// a,b and c.
std::vector<std::wstring> CSVParserX::ParseString(std::wstring const& line, wchar_t delimiter)
{
    std::vector<std::wstring> fields;
    std::size_t const n = line.size();
    std::size_t pos = 0;
    while (pos < n)
    {
        while (pos < n && line[pos] == L' ')
            ++pos;
        // Spaces after the last delimiter make one more, empty field; a delimiter that ends the
        // line adds none.
        if (pos == n)
        {
            fields.emplace_back();
            break;
        }
        if (line[pos] == L'"')
        {
            std::size_t i = pos + 1;
            while (i < n && line[i] != L'"')
                i += line[i] == L'\\' ? 2 : 1;
            if (i >= n) // no closing quote, or an escape running past the end
                break;
            // Whatever stands between the closing quote and the next delimiter is skipped.
            fields.push_back(line.substr(pos + 1, i - pos - 1));
            std::size_t next = line.find(delimiter, i);
            if (next == std::wstring::npos)
                break;
            pos = next + 1;
        }
        else
        {
            std::size_t i = pos;
            while (i < n && line[i] != delimiter)
                i += line[i] == L'\\' ? 2 : 1;
            // A backslash as the last character carries i one past the end.
            std::size_t end = i < n ? i : n;
            std::size_t last = end;
            while (last > pos && line[last - 1] == L' ')
                --last;
            fields.push_back(line.substr(pos, last - pos));
            if (i >= n)
                break;
            pos = i + 1;
        }
    }
    for (std::wstring& field : fields)
        field = Unescaped(field);
    return fields;
}

std::wstring CSVParserX::WriteToString(std::vector<std::wstring> const& fields, wchar_t delimiter)
{
    std::wstring out;
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        if (i > 0)
            out += delimiter;
        out += L'"';
        out += fields[i];
        out += L'"';
    }
    return out;
}

void CSVParserX::Put(std::wstring const& text)
{
    // A read that ran into the end of the file must not swallow the rows written after it.
    if (m_file.is_open())
        m_file.clear();
    m_file << winstub::WideToUtf8(text);
    m_file.flush();
}

void CSVParserX::WriteToFile(std::wstring const& line)
{
    Put(line + L"\n");
}

void CSVParserX::WriteToFile(std::vector<std::wstring> const& fields, bool noQuotes)
{
    // No fields write nothing, not even a line end.
    if (fields.empty())
        return;
    std::wstring row;
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        if (!noQuotes)
            row += L'"';
        for (wchar_t c : fields[i])
        {
            if (c == L'"' || c == L'\\')
                row += L'\\';
            row += c;
        }
        if (!noQuotes)
            row += L'"';
        row += i + 1 < fields.size() ? m_delimiter : L'\n';
    }
    Put(row);
}

void CSVParserX::clearFile()
{
    // The stream stays open without append mode until Open is called.
    OpenStream(ReadTruncate);
}

std::wstring CSVParserX::DoubleToString(double x, int, int)
{
    return std::to_wstring(x);
}

// False for an empty line as well as at the end of the file; ReadNextRow tells them apart by 0 and
// -1.
bool operator>>(CSVParserX& parser, std::vector<std::wstring>& row)
{
    parser.ReadNextRow();
    row = parser.getCurrentRow();
    return !row.empty();
}

CSVParserX& operator<<(CSVParserX& parser, std::wstring const& line)
{
    parser.WriteToFile(line);
    return parser;
}

CSVParserX& operator<<(CSVParserX& parser, std::vector<std::wstring> const& fields)
{
    parser.WriteToFile(fields, false);
    return parser;
}
