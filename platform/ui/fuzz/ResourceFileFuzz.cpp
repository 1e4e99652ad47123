// Feeds arbitrary bytes to the resource file reader, as they stand and twice with a line of about the limit's
// length between: nothing may crash, no line over the limit is taken, and the file reader refuses what the
// text reader refuses, for the same reason. Texts that read are not loaded (modules stay for the life of the
// process).
#include "Tivu/fuzz/FuzzFolder.h"
#include "platform/ui/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace
{
bool HasLongLine(std::string_view text)
{
    while (!text.empty())
    {
        std::size_t const end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > uistub::ResourceFileMaxLineBytes)
            return true;
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return false;
}

void CheckResources(std::string const& text)
{
    std::wstring error;
    bool const read = uistub::CheckResourceText(text, error);
    FuzzCheck(!read || !HasLongLine(text), "no line over the limit is taken");
    if (read)
        return;
    std::filesystem::path const file = FuzzFolder() / "input.rsc";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
    FuzzCheck(uistub::LoadResourceFile(file) == nullptr, "the file reader refuses what the text reader refuses");
    std::wstring const fileError = uistub::LastResourceError();
    FuzzCheck(fileError.size() >= error.size() && fileError.compare(fileError.size() - error.size(), error.size(), error) == 0,
          "for the same reason");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string const bytes(reinterpret_cast<char const*>(data), size);
    CheckResources(bytes);
    // Twice, joined by a run of bytes that brings the line across the join to about the limit (a few bytes
    // either side, as the first byte says): the limit's edge, and the file reader's pieces ending anywhere.
    if (!bytes.empty())
    {
        std::size_t const pad = uistub::ResourceFileMaxLineBytes - 8 + static_cast<unsigned char>(bytes[0]) % 16;
        CheckResources(bytes + std::string(pad, 'x') + bytes);
    }
    return 0;
}
