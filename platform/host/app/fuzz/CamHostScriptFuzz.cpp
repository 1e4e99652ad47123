// Feeds arbitrary bytes to camhost's script reader, as they stand and twice with a line of about the limit's
// length between: nothing may crash, a script is read exactly when every line and the whole are within their
// limits, its lines are the text's lines, and the file reader (which gets the bytes in pieces) reads what the
// text reader reads.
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
// The lines as plainly cut as can be; false when one is over the limit.
bool PlainLines(std::string_view text, std::vector<std::wstring>& lines)
{
    while (!text.empty())
    {
        std::size_t const end = std::min(text.find('\n'), text.size());
        std::string line(text.substr(0, end));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > CamHostScriptMaxLineBytes)
            return false;
        lines.push_back(winstub::Utf8ToWide(line));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return true;
}

void CheckScript(std::string const& text)
{
    std::vector<std::wstring> lines;
    std::wstring error;
    bool const read = ReadCamHostScriptText(text, lines, error);
    std::vector<std::wstring> expected;
    bool const within = PlainLines(text, expected) && text.size() <= CamHostScriptMaxBytes;
    FuzzCheck(read == within, "a script is read exactly when it is within the limits");
    FuzzCheck(read ? error.empty() && lines == expected : error.find(L" bytes") != std::wstring::npos,
          "a read script holds the text's lines; a refusal states the limit");

    std::filesystem::path const file = FuzzFolder() / "input.camhost";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
    std::vector<std::wstring> fileLines;
    std::wstring fileError;
    bool const fileRead = ReadCamHostScriptFile(winstub::FromPath(file), fileLines, fileError);
    FuzzCheck(fileRead == read && fileLines == lines, "the file reader reads what the text reader reads");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string const bytes(reinterpret_cast<char const*>(data), size);
    CheckScript(bytes);
    // Repeated past the line limit and across the file reader's pieces.
    // Twice, joined by a run of bytes that brings the line across the join to about the limit (a few bytes
    // either side, as the first byte says): the limit's edge, and the file reader's pieces ending anywhere.
    if (!bytes.empty())
    {
        std::size_t const pad = CamHostScriptMaxLineBytes - 8 + static_cast<unsigned char>(bytes[0]) % 16;
        CheckScript(bytes + std::string(pad, 'x') + bytes);
    }
    return 0;
}
