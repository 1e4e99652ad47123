#pragma once
// Conversions between the wide texts held in memory and the UTF-8 and UTF-16 texts of files and records.
#include <cstddef>
#include <string>

namespace winstub
{
std::wstring Utf8ToWide(std::string const& text);
std::string WideToUtf8(std::wstring const& text);
std::u16string WideToUtf16(std::wstring const& text);
// One wide character as WideToUtf16 writes it (one that is no Unicode scalar as U+FFFD): its 1 or 2 units.
std::size_t ToUtf16Units(wchar_t w, char16_t (&units)[2]);
std::wstring Utf16ToWide(std::u16string const& text);
// Appends the UTF-8 bytes of c, which the caller has checked is a scalar value.
void AppendUtf8(std::string& out, char32_t c);
} // namespace winstub
