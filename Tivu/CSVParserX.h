#pragma once
// Delimited text files read and written row by row, with double-quoted fields and backslash escapes.
// Files are UTF-8; rows are wide text.
#include "Tivu/TivuExport.h"

#include <fstream>
#include <string>
#include <vector>

class TIVU_EXPORT CSVParserX
{
public:
    // Opens (creating when missing) the file for reading from its start and appending at its end.
    CSVParserX(std::wstring const& fileName, wchar_t delimiter);
    ~CSVParserX();
    CSVParserX(CSVParserX const&) = delete;
    CSVParserX& operator=(CSVParserX const&) = delete;

    void Open(std::wstring const& fileName);
    void SetCSVDelimiter(wchar_t delimiter);
    void ResetCSVDelimiter();

    // The number of fields of the next line, 0 for an empty line, -1 at the end of the file or on failure.
    int ReadNextRow();
    std::vector<std::wstring>& getCurrentRow();

    static std::vector<std::wstring> ParseString(std::wstring const& line, wchar_t delimiter);
    // Quotes every field without escaping it and joins them with the delimiter.
    static std::wstring WriteToString(std::vector<std::wstring> const& fields, wchar_t delimiter);

    void WriteToFile(std::wstring const& line);
    // Escapes quotes and backslashes, quotes each field unless noQuotes, and writes one row.
    void WriteToFile(std::vector<std::wstring> const& fields, bool noQuotes);
    void clearFile();

    // Fixed notation with six decimals; the two integers are kept for callers and change nothing.
    static std::wstring DoubleToString(double x, int, int);

private:
    void OpenStream(std::ios::openmode mode);
    void Put(std::wstring const& text);

    std::wstring m_fileName;
    wchar_t m_delimiter;
    std::fstream m_file;
    std::vector<std::wstring> m_currentRow;
};

TIVU_EXPORT bool operator>>(CSVParserX& parser, std::vector<std::wstring>& row);
TIVU_EXPORT CSVParserX& operator<<(CSVParserX& parser, std::wstring const& line);
TIVU_EXPORT CSVParserX& operator<<(CSVParserX& parser, std::vector<std::wstring> const& fields);
