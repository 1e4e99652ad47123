#pragma once
// Numbered fields of one line of delimited text, and the building of such lines. The delimiter is one
// process-wide setting ("," until someone changes it) that every caller shares; it is used as one character.
// Fields count from 1 (0 or less means 1). None of these throws on bad input.
#include "MCTivu/MCTivuExport.h"
#include "platform/ui/CString.h"

#include <string>

MCTIVU_EXPORT void SetCSVDelimiter(CString const& delimiter);
MCTIVU_EXPORT void ResetCSVDelimiter();
MCTIVU_EXPORT CString GetCSVDelimiter();

// The field as it stands (nothing trimmed); false when the line has too few delimiters for it.
MCTIVU_EXPORT bool ParseCSVValue(CString const& line, int field, CString& out);
// Replaces the output only by a field that exists and is not empty.
MCTIVU_EXPORT bool ParseCSVValue(CString const& line, int field, std::wstring& out);
// 1e30 on failure. A number read as 0 counts only when the field is made of the characters "0.+-".
MCTIVU_EXPORT bool ParseCSVValue(CString const& line, int field, double& out);
// 2147483647 on failure (it is no value either); the conversion saturates at the 32-bit limits.
MCTIVU_EXPORT bool ParseCSVValue(CString const& line, int field, int& out);
// The low eight bits of the field read as an integer; 255 on failure.
MCTIVU_EXPORT bool ParseCSVValue(CString const& line, int field, unsigned char& out);

// Appends the delimiter and the value to a line that is not empty; an empty line becomes the value.
MCTIVU_EXPORT void CSVAppendValue(CString& line, CString const& value);
MCTIVU_EXPORT void CSVAppendValue(CString& line, std::wstring const& value);
MCTIVU_EXPORT void CSVAppendValue(CString& line, int value);
MCTIVU_EXPORT void CSVAppendValue(CString& line, unsigned char value);
// The value as "%<width>.<precision>f".
MCTIVU_EXPORT void CSVAppendValue(CString& line, double value, int width, int precision);
MCTIVU_EXPORT CString DoubleToString(double value, int width, int precision);
MCTIVU_EXPORT void CSVAppendNewline(CString& line);
