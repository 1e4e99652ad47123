/*
 * Reads single fields out of a delimited line and builds such lines value by value. The text
 * overload of ParseCSVValue does the splitting, and the number overloads convert what it finds;
 * the append functions turn a value into text and pass it to AppendText. Reading and writing share
 * one delimiter, so a line must be read under the setting it was built with.
 */
#include "MCTivu/CSVFunctions.h"

#include <algorithm>
#include <climits>
#include <cwchar>

namespace
{
// Shared by every caller in the process; not guarded: all callers run on the host's user-interface thread.
CString g_csvDelimiter(L",");

// These two values mark "no number", so a field that really holds one of them is reported as a
// failure.
constexpr double kNoDouble = 1e30;
constexpr int kNoInt = 2147483647;

// A number read as 0 must come from a text of zeros, points and signs only.
bool PassesZeroTest(std::wstring const& field)
{
    // The conversions return 0 for text that is no number, so "0.00" passes here and "abc" does
    // not.
    return field.find_first_not_of(L"0.+-") == std::wstring::npos;
}

bool ReadIntField(CString const& line, int field, int& out)
{
    out = kNoInt;
    CString text;
    bool const read = ParseCSVValue(line, field, text);
    if (text.IsEmpty())
        return false;
    long const value = std::wcstol(text.GetString(), nullptr, 10);
    // The clamp matters where long is wider than int. "3000000000" becomes 2147483647 and is then
    // refused as the failure value, while "-3000000000" is accepted as the lowest int.
    out = static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
    if (out == 0 && !PassesZeroTest(text.GetString()))
        return false;
    return read && out != kNoInt;
}

CString FormatDouble(double value, int width, int precision)
{
    // The format is itself formatted: width 8 and precision 3 give "%8.3f".
    wchar_t format[32];
    std::swprintf(format, 32, L"%%%d.%df", width, precision);
    CString text;
    text.Format(format, value);
    return text;
}

void AppendText(CString& line, CString const& text)
{
    if (!line.IsEmpty())
        line += g_csvDelimiter;
    line += text;
}
} // namespace

void SetCSVDelimiter(CString const& delimiter)
{
    g_csvDelimiter = delimiter;
}

void ResetCSVDelimiter()
{
    g_csvDelimiter = L",";
}

CString GetCSVDelimiter()
{
    return g_csvDelimiter;
}

bool ParseCSVValue(CString const& line, int field, CString& out)
{
    // The output is emptied before the line is read, so the two must not be the same object.
    out.Empty();
    std::wstring const text = line.GetString();
    std::wstring const delimiter = g_csvDelimiter.GetString();
    std::size_t start = 0;
    for (int n = 1; n < field; ++n)
    {
        std::size_t const found = text.find(delimiter, start);
        if (found == std::wstring::npos)
            return false;
        start = found + 1;
    }
    // The last field has no delimiter behind it and ends with the text. In "a,,c" field 2 is empty
    // but exists, so the result is true; field 4 is false.
    std::size_t const end = std::min(text.find(delimiter, start), text.size());
    if (end > start)
        out = CString(std::wstring_view(text).substr(start, end - start));
    return true;
}

bool ParseCSVValue(CString const& line, int field, std::wstring& out)
{
    CString text;
    if (!ParseCSVValue(line, field, text))
        return false;
    // An empty field returns true yet leaves the caller's value, so a default set beforehand
    // survives.
    if (!text.IsEmpty())
        out = text.GetString();
    return true;
}

bool ParseCSVValue(CString const& line, int field, double& out)
{
    out = kNoDouble;
    CString text;
    bool const read = ParseCSVValue(line, field, text);
    if (!text.IsEmpty())
    {
        out = std::wcstod(text.GetString(), nullptr);
        if (out == 0.0 && !PassesZeroTest(text.GetString()))
            return false;
    }
    return out != kNoDouble && read;
}

bool ParseCSVValue(CString const& line, int field, int& out)
{
    return ReadIntField(line, field, out);
}

bool ParseCSVValue(CString const& line, int field, unsigned char& out)
{
    out = 255;
    int value = 0;
    if (!ReadIntField(line, field, value))
        return false;
    // 300 becomes 44, and -1 becomes 255 with a true result, so 255 alone does not mean failure.
    out = static_cast<unsigned char>(value & 0xFF);
    return true;
}

void CSVAppendValue(CString& line, CString const& value)
{
    AppendText(line, value);
}

void CSVAppendValue(CString& line, std::wstring const& value)
{
    AppendText(line, CString(value));
}

void CSVAppendValue(CString& line, int value)
{
    CString text;
    text.Format(L"%d", value);
    AppendText(line, text);
}

void CSVAppendValue(CString& line, unsigned char value)
{
    CString text;
    text.Format(L"%d", static_cast<int>(value));
    AppendText(line, text);
}

void CSVAppendValue(CString& line, double value, int width, int precision)
{
    AppendText(line, FormatDouble(value, width, precision));
}

CString DoubleToString(double value, int width, int precision)
{
    return FormatDouble(value, width, precision);
}

void CSVAppendNewline(CString& line)
{
    // The newline leaves the line non-empty, so a value appended after it would begin with the
    // delimiter.
    line += L"\n";
}
