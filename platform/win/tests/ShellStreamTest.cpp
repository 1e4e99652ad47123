#include "platform/win/ShellStream.h"

#include "platform/win/WideText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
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
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "<a b=\"1\"");
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_FALSE);
    EXPECT_EQ(std::string(buffer, read), "/>\r\n");
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_FALSE);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(stream->AddRef(), 2u);
    EXPECT_EQ(stream->Release(), 1u);
    EXPECT_EQ(stream->Release(), 0u);
}

TEST(ShellStream, RefusesMissingFilesFoldersAndWriting)
{
    IStream* stream = reinterpret_cast<IStream*>(1);
    EXPECT_TRUE(FAILED(SHCreateStreamOnFileW(Wide(TempDir() / "missing.xml").c_str(), STGM_READ, &stream)));
    EXPECT_EQ(stream, nullptr);
    EXPECT_TRUE(FAILED(SHCreateStreamOnFileW(Wide(TempDir()).c_str(), STGM_READ, &stream)));
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(SHCreateStreamOnFileW(Wide(TempDir() / "missing.xml").c_str(), 1, &stream), E_INVALIDARG);
}
