/*
 * Checks a file stream behind the IStream interface: reading in pieces, refusals on creation, and
 * writing. Streams are created through SHCreateStreamOnFileW and given back with Release, while
 * plain file streams prepare and check the content on disk.
 */
#include "platform/win/ShellStream.h"

#include "platform/win/WideText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace
{
// The process id keeps runs apart; calling it again returns the same folder, as creating an
// existing one is no error.
std::filesystem::path TempDir()
{
    auto dir = std::filesystem::temp_directory_path() / ("winstub-stream-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

std::wstring Wide(std::filesystem::path const& path)
{
    return winstub::Utf8ToWide(path.string());
}
} // namespace

TEST(ShellStream, ReadsTheFileInPiecesUntilItsEnd)
{
    auto const path = TempDir() / "doc.xml";
    std::ofstream(path, std::ios::binary) << "<a b=\"1\"/>\r\n";
    IStream* stream = nullptr;
    ASSERT_EQ(SHCreateStreamOnFileW(Wide(path).c_str(), STGM_READ, &stream), S_OK);
    ASSERT_NE(stream, nullptr);
    char buffer[8];
    ULONG read = 0;
    // The file has 12 bytes, so the first read fills all 8 and gives S_OK.
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "<a b=\"1\"");
    // Only 4 bytes are left. S_FALSE marks a short read, not an empty one: the count must still be
    // used, or the end of the file is lost.
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_FALSE);
    EXPECT_EQ(std::string(buffer, read), "/>\r\n");
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_FALSE);
    EXPECT_EQ(read, 0u);
    // The stream starts with one reference held by its creator, so AddRef gives 2 and the second
    // Release, at 0, ends it.
    EXPECT_EQ(stream->AddRef(), 2u);
    EXPECT_EQ(stream->Release(), 1u);
    EXPECT_EQ(stream->Release(), 0u);
}

TEST(ShellStream, RefusesMissingFilesFoldersAndModesItDoesNotOffer)
{
    // A pointer that is not null shows that a failed call clears it, so callers never see a stale
    // one.
    IStream* stream = reinterpret_cast<IStream*>(1);
    EXPECT_TRUE(FAILED(SHCreateStreamOnFileW(Wide(TempDir() / "missing.xml").c_str(), STGM_READ, &stream)));
    EXPECT_EQ(stream, nullptr);
    EXPECT_TRUE(FAILED(SHCreateStreamOnFileW(Wide(TempDir()).c_str(), STGM_READ, &stream)));
    EXPECT_EQ(stream, nullptr);
    // Writing without STGM_CREATE is refused as a bad argument, before it matters that the file is
    // missing.
    EXPECT_EQ(SHCreateStreamOnFileW(Wide(TempDir() / "missing.xml").c_str(), STGM_WRITE, &stream), E_INVALIDARG);
    EXPECT_TRUE(FAILED(SHCreateStreamOnFileW(Wide(TempDir()).c_str(), STGM_CREATE | STGM_WRITE, &stream)));
    EXPECT_EQ(stream, nullptr);
}

TEST(ShellStream, WritingTruncatesTheFileAndAReadStreamRefusesWrites)
{
    auto const path = TempDir() / "written.xml";
    // Longer than the new text, so any bytes that were not truncated would show up after "<a/>".
    std::ofstream(path, std::ios::binary) << "an older and longer document";
    IStream* stream = nullptr;
    ASSERT_EQ(SHCreateStreamOnFileW(Wide(path).c_str(), STGM_CREATE | STGM_WRITE, &stream), S_OK);
    ULONG written = 0;
    EXPECT_EQ(stream->Write("<a/>", 4, &written), S_OK);
    EXPECT_EQ(written, 4u);
    char byte = 0;
    EXPECT_TRUE(FAILED(stream->Read(&byte, 1, nullptr)));
    // The stream is released before the file is read back, so that nothing written is still held
    // by it.
    stream->Release();
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<a/>");

    ASSERT_EQ(SHCreateStreamOnFileW(Wide(path).c_str(), STGM_READ, &stream), S_OK);
    EXPECT_TRUE(FAILED(stream->Write("x", 1, &written)));
    // The refused write sets the count to 0; it still held 4 from the write above.
    EXPECT_EQ(written, 0u);
    stream->Release();
}
