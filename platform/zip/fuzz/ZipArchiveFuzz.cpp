// The zip readers on arbitrary bytes: the update archive and the unzipping bridge may refuse an archive,
// never crash, hang or take more than the limits; what the archive reads writes back and reads again the
// same, and unzipping writes only below its folder.
#include "platform/zip/ZipBridge.h"
#include "platform/zip/ZipLimits.h"
#include "platform/zip/ZipUpdateArchive.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// In the scratch folder the fuzz script gives, never at a fixed name in the shared temporary folder.
std::filesystem::path const& Scratch()
{
    static std::filesystem::path const folder =
        std::filesystem::temp_directory_path() / ("orvex-zip-fuzz-" + std::to_string(::getpid()));
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::filesystem::path const archivePath = Scratch() / "a.zip";
    std::filesystem::path const out = Scratch() / "out" / "inner";
    std::error_code ignored;
    std::filesystem::remove_all(Scratch(), ignored);
    std::filesystem::create_directories(out);
    std::ofstream(archivePath, std::ios::binary).write(reinterpret_cast<char const*>(data),
                                                       static_cast<std::streamsize>(size));

    RunUnzipperFnc(archivePath.wstring(), out.wstring(), (out / "doc.xml").wstring());
    // Nothing lands beside the folder unzipped into.
    for (auto const& entry : std::filesystem::directory_iterator(Scratch() / "out"))
        Check(entry.path().filename() == "inner");

    zipstub::ZipUpdateArchive archive;
    if (!archive.Open(archivePath))
    {
        Check(!archive.Error().empty() && archive.EntryCount() == 0);
        return 0;
    }
    std::uint64_t total = 0;
    std::vector<std::string> names;
    std::vector<std::vector<char>> contents;
    for (std::size_t i = 0; i < archive.EntryCount(); ++i)
    {
        total += archive.EntryBytes(i).size();
        names.push_back(archive.EntryName(i));
        contents.push_back(archive.EntryBytes(i));
    }
    Check(total <= zipstub::MaxArchiveContentBytes);
    // A name minizip cannot write back (one with a NUL in it) is cut there: rewritten, the archive reads the
    // same bytes under the names it wrote.
    archive.AddStored("added.txt", {'x'});
    if (!archive.WriteBack())
        return 0;
    zipstub::ZipUpdateArchive again;
    Check(again.Open(archivePath));
    Check(again.EntryCount() == names.size() + 1);
    for (std::size_t i = 0; i < names.size(); ++i)
        Check(again.EntryBytes(i) == contents[i]);
    Check(again.EntryName(names.size()) == "added.txt");
    return 0;
}
