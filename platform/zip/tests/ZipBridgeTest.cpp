/*
 * Runs RunZipperFnc and RunUnzipperFnc over real files: a round trip, missing and junk input,
 * entry names that point outside the target folder, and nested names with backslashes. Each test
 * works below its own m_root, with "out" as the folder to unzip into. WriteArchive makes archives
 * straight with minizip, so they can carry names a test wants refused, and ReadAll fetches what
 * was unpacked for comparison.
 */
#include "platform/zip/ZipBridge.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
class ZipBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The random number keeps test processes that run at the same time out of each other's
        // folders.
        std::random_device seed;
        m_root = std::filesystem::temp_directory_path() / ("zipstub-" + std::to_string(seed()));
        std::filesystem::create_directories(m_root / "out");
    }
    void TearDown() override
    {
        // With an error code the removal reports a failure there and does not throw out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    std::filesystem::path m_root;
};

std::string ReadAll(std::filesystem::path const& path)
{
    // A file that cannot be opened reads as an empty string, so the comparison fails instead of
    // throwing.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An archive with the entries as named, written without the bridge's checks.
void WriteArchive(std::filesystem::path const& path, std::vector<std::string> const& names)
{
    zipFile zip = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
    // A failed ASSERT in a helper returns from the helper only; the test that called it carries
    // on.
    ASSERT_NE(zip, nullptr);
    for (std::string const& name : names)
    {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, "data", 4), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}
} // namespace

TEST_F(ZipBridgeTest, ADocumentZippedUnderItsEntryNameUnpacksAsItWas)
{
    std::string document = "<Params a=\"1\">";
    // The items are 17 bytes each, which makes a document of 8523 bytes, so the archive has to
    // stay below 2130 to pass the size check.
    for (int i = 0; i < 500; ++i)
        document += "<Item value=\"" + std::to_string(i % 7) + "\"/>";
    document += "</Params>";
    // The unnamed stream is closed at the end of the statement, so the document is on disk before
    // it is zipped.
    std::ofstream(m_root / "doc.xml", std::ios::binary) << document;
    auto const archive = m_root / "AMData.zip";
    ASSERT_TRUE(RunZipperFnc(archive.wstring(), (m_root / "doc.xml").wstring(), L"AMData.xml"));
    // Deflated at level 9: the repetitive document shrinks well.
    EXPECT_LT(std::filesystem::file_size(archive), document.size() / 4);

    auto const unpacked = m_root / "out" / "AMData.xml";
    ASSERT_TRUE(RunUnzipperFnc(archive.wstring(), (m_root / "out").wstring(), unpacked.wstring()));
    EXPECT_EQ(ReadAll(unpacked), document);

    // The document the caller looks for is not in the archive.
    EXPECT_FALSE(RunUnzipperFnc(archive.wstring(), (m_root / "out").wstring(), (m_root / "out" / "x.xml").wstring()));
}

TEST_F(ZipBridgeTest, MissingDocumentsAndArchivesAnswerFalse)
{
    EXPECT_FALSE(RunZipperFnc((m_root / "a.zip").wstring(), (m_root / "missing.xml").wstring(), L"e.xml"));
    // The failed call must not leave an archive behind.
    EXPECT_FALSE(std::filesystem::exists(m_root / "a.zip"));
    std::ofstream(m_root / "doc.xml") << "x";
    // The document exists by now, so this failure comes from the archive's missing folder.
    EXPECT_FALSE(RunZipperFnc((m_root / "no-folder" / "a.zip").wstring(), (m_root / "doc.xml").wstring(), L"e.xml"));

    EXPECT_FALSE(RunUnzipperFnc((m_root / "missing.zip").wstring(), (m_root / "out").wstring(), L""));
    std::ofstream(m_root / "junk.zip") << "not an archive";
    EXPECT_FALSE(RunUnzipperFnc((m_root / "junk.zip").wstring(), (m_root / "out").wstring(), L""));
}

TEST_F(ZipBridgeTest, EntryNamesThatLeaveTheFolderWriteNothing)
{
    struct Case
    {
        char const* name;
    };
    // Parent steps with either slash, a climb behind a subfolder, absolute paths and drive
    // prefixes. "sub/../../x.xml" goes down one level and up two, so it would land at
    // m_root/x.xml.
    for (Case const c : {Case{"..\\x.xml"}, Case{"../x.xml"}, Case{"sub/../../x.xml"}, Case{"/abs/x.xml"},
                         Case{"\\abs\\x.xml"}, Case{"C:x"}, Case{"C:\\x.xml"}})
    {
        SCOPED_TRACE(c.name);
        auto const archive = m_root / "evil.zip";
        // A harmless entry first: it must not be written either.
        WriteArchive(archive, {"first.xml", c.name});
        // The document asked for is first.xml, which the archive does hold, so only the second
        // name can be the cause of the refusal.
        EXPECT_FALSE(
            RunUnzipperFnc(archive.wstring(), (m_root / "out").wstring(), (m_root / "out" / "first.xml").wstring()));
        EXPECT_TRUE(std::filesystem::is_empty(m_root / "out"));
        EXPECT_FALSE(std::filesystem::exists(m_root / "x.xml"));
        EXPECT_FALSE(std::filesystem::exists("/abs/x.xml"));
    }
}

TEST_F(ZipBridgeTest, NestedEntriesWithBackslashesLandInTheirFolders)
{
    auto const archive = m_root / "nested.zip";
    // Both backslashes must act as folder separators, and the leading "./" must add no level of
    // its own.
    WriteArchive(archive, {"LaserPowder\\PlanarSlice\\a.xml", "./b.xml"});
    auto const a = m_root / "out" / "LaserPowder" / "PlanarSlice" / "a.xml";
    ASSERT_TRUE(RunUnzipperFnc(archive.wstring(), (m_root / "out").wstring(), a.wstring()));
    EXPECT_EQ(ReadAll(a), "data");
    EXPECT_EQ(ReadAll(m_root / "out" / "b.xml"), "data");
}
