#pragma once
// camhost's script files: read only when they are regular files within the stated limits, each line held
// once it is cut, never more than one line beyond.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A script's limits: longer lines and larger scripts are refused before they are held.
inline constexpr std::size_t CamHostScriptMaxLineBytes = 64 * 1024;
inline constexpr std::size_t CamHostScriptMaxBytes = 16 * 1024 * 1024;

// Splits a script's bytes into lines (LF or CRLF, UTF-8, a byte-order mark before the first line passed
// over); false with the reason when a line or the whole is over its limit, or a line holds a NUL byte or
// bytes that are not UTF-8.
bool ReadCamHostScriptText(std::string_view text, std::vector<std::wstring>& lines, std::wstring& error);
// The lines of the script file, which must be a regular file (a folder, a device or a pipe is refused);
// false with the reason.
bool ReadCamHostScriptFile(std::wstring const& path, std::vector<std::wstring>& lines, std::wstring& error);

