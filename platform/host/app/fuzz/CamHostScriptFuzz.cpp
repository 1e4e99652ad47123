// Feeds arbitrary bytes to camhost's script reader, as they stand and twice with a line of about the limit's
// length between: nothing may crash, a script is read exactly when every line and the whole are within their
// limits and every line is UTF-8 text without a NUL, its lines are the text's lines (a byte-order mark before
// the first passed over), a refusal names the first fault, and the file reader (which gets the bytes in
// pieces) reads and refuses what the text reader does.
#include "Tivu/fuzz/FuzzFolder.h"
#include "platform/host/app/CamHostScriptFile.h"
#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Whether the bytes are UTF-8 as it is defined: no overlong form, no surrogate, nothing past U+10FFFF.
bool IsUtf8(std::string_view bytes)
{
    auto const at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t i = 0; i < bytes.size();)
    {
        unsigned char const b = at(i);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (b < 0x80)
            length = 1;
        else if (b >= 0xC2 && b <= 0xDF)
            length = 2;
        else if (b >= 0xE0 && b <= 0xEF)
        {
            length = 3;
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        }
        else if (b >= 0xF0 && b <= 0xF4)
        {
            length = 4;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        }
        else
            return false;
        if (i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
        {
            unsigned char const c = at(i + k);
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

// What the reader promises, cut as plainly as can be: lines end at LF, a CR before it is no part of the line,
// nor is a UTF-8 byte-order mark before the first line; the whole is at most CamHostScriptMaxBytes, each line
// at most CamHostScriptMaxLineBytes, of UTF-8 text without a NUL. Empty when it is read, else the refusal the
// first fault is refused with.
std::wstring PromisedLines(std::string_view text, std::vector<std::wstring>& lines)
{
    if (text.size() > CamHostScriptMaxBytes)
        return L"is larger than " + std::to_wstring(CamHostScriptMaxBytes) + L" bytes";
    while (!text.empty())
    {
        std::size_t const end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (lines.empty() && line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3);
        std::wstring const number = L"line " + std::to_wstring(lines.size() + 1);
        if (line.size() > CamHostScriptMaxLineBytes)
            return number + L" is longer than " + std::to_wstring(CamHostScriptMaxLineBytes) + L" bytes";
        if (line.find('\0') != std::string_view::npos)
            return number + L" holds a NUL byte";
        if (!IsUtf8(line))
            return number + L" is not UTF-8 text";
        lines.push_back(winstub::Utf8ToWide(std::string(line)));
    }
    return {};
}

void CheckScript(std::string const& text)
{
    std::vector<std::wstring> lines;
    std::wstring error;
    bool const read = ReadCamHostScriptText(text, lines, error);
    std::vector<std::wstring> expected;
    std::wstring const refusal = PromisedLines(text, expected);
    FuzzCheck(read == refusal.empty(), "a script is read exactly when it is within the limits, UTF-8 and without a NUL");
    FuzzCheck(read ? error.empty() && lines == expected : error == L"the script " + refusal,
              "a read script holds the text's lines; a refusal names the first fault and its line");

    std::filesystem::path const file = FuzzFolder() / "input.camhost";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
    std::vector<std::wstring> fileLines;
    std::wstring fileError;
    std::wstring const path = winstub::FromPath(file);
    bool const fileRead = ReadCamHostScriptFile(path, fileLines, fileError);
    FuzzCheck(fileRead == read && fileLines == lines &&
                  (read ? fileError.empty() : fileError == L"the script " + path + L" " + refusal),
              "the file reader reads what the text reader reads, and refuses it for the same fault");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string const bytes(reinterpret_cast<char const*>(data), size);
    CheckScript(bytes);
    // Twice, joined by a run of bytes that brings the line across the join to about the limit (a few bytes
    // either side, as the first byte says): the limit's edge, and the file reader's pieces ending anywhere.
    // Where the first byte says so, after a byte-order mark, which is no part of the first line's length.
    if (!bytes.empty())
    {
        unsigned char const first = static_cast<unsigned char>(bytes[0]);
        std::size_t const pad = CamHostScriptMaxLineBytes - 8 + first % 16;
        std::string const mark = (first & 0x10) != 0 ? "\xEF\xBB\xBF" : "";
        CheckScript(mark + bytes + std::string(pad, 'x') + bytes);
    }
    return 0;
}
