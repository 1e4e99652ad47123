/*
 * Takes ZipUpdateArchive through its cycle of Open, edit, WriteBack and Open again, and checks
 * what the second reading finds. The tests cover missing, empty and junk files, the order of
 * entries and their deletion, deflated entries surviving a rebuild, and the forced refusal. Each
 * test has its own folder, but the refusal flag is shared by the process, so TearDown resets it.
 */
#include "platform/zip/ZipUpdateArchive.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
class ZipUpdateArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device seed;
        m_root = std::filesystem::temp_directory_path() / ("zipupdate-" + std::to_string(seed()));
        std::filesystem::create_directories(m_root);
    }
    void TearDown() override
    {
        // Done here and not only in the test: a failed ASSERT leaves the test early, and with the
        // flag still set every later Open would be refused.
        zipstub::RefuseArchiveOpen(false);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    std::filesystem::path m_root;
};

// The bytes carry no terminating NUL, so they compare equal to what EntryBytes returns.
std::vector<char> UpdateBytes(std::string const& text)
{
    return {text.begin(), text.end()};
}

// Names in archive order, so one comparison checks both the names and their order.
std::vector<std::string> UpdateNames(zipstub::ZipUpdateArchive const& archive)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < archive.EntryCount(); ++i)
        names.push_back(archive.EntryName(i));
    return names;
}
} // namespace

TEST_F(ZipUpdateArchiveTest, MissingAndEmptyFilesAreEmptyArchivesAndJunkIsRefused)
{
    zipstub::ZipUpdateArchive archive;
    auto const missing = m_root / "new.zip";
    ASSERT_TRUE(archive.Open(missing));
    EXPECT_EQ(archive.EntryCount(), 0u);
    // Opened for update: the file is made.
    EXPECT_TRUE(std::filesystem::exists(missing));
    // This time the file exists with 0 bytes, left by the first Open, and must count as an empty
    // archive too.
    ASSERT_TRUE(archive.Open(missing));
    EXPECT_EQ(archive.EntryCount(), 0u);

    std::ofstream(m_root / "junk.zip") << "not an archive";
    EXPECT_FALSE(archive.Open(m_root / "junk.zip"));
    // The object was open on new.zip before; a refused Open must not leave it open on the old
    // file.
    EXPECT_FALSE(archive.IsOpen());
    // Opening creates a missing file but not a missing folder.
    EXPECT_FALSE(archive.Open(m_root / "no-folder" / "a.zip"));
}

TEST_F(ZipUpdateArchiveTest, EntriesKeepTheirOrderAndDeletingRebuildsTheArchive)
{
    auto const path = m_root / "a.zip";
    {
        zipstub::ZipUpdateArchive archive;
        ASSERT_TRUE(archive.Open(path));
        archive.AddStored("b.xml", UpdateBytes("bee"));
        archive.AddStored("a.xml", UpdateBytes("ay"));
        archive.AddStored("A.xml", UpdateBytes("big ay"));
        // Not written back: the file stays empty.
        archive.Close();
        EXPECT_EQ(std::filesystem::file_size(path), 0u);
        ASSERT_TRUE(archive.Open(path));
        // Close dropped the entries added above, so they are added once more, this time to be
        // written.
        archive.AddStored("b.xml", UpdateBytes("bee"));
        archive.AddStored("a.xml", UpdateBytes("ay"));
        archive.AddStored("A.xml", UpdateBytes("big ay"));
        ASSERT_TRUE(archive.WriteBack());
    }
    zipstub::ZipUpdateArchive archive;
    ASSERT_TRUE(archive.Open(path));
    EXPECT_EQ(UpdateNames(archive), (std::vector<std::string>{"b.xml", "a.xml", "A.xml"}));
    EXPECT_EQ(archive.Find("A.xml"), 2);
    // Lookup is by exact case: "a.xml" and "A.xml" are two entries, and "a.XML" is neither.
    EXPECT_EQ(archive.Find("a.XML"), -1);
    EXPECT_FALSE(archive.IsDeflated(0));
    archive.Delete(static_cast<std::size_t>(archive.Find("a.xml")));
    ASSERT_TRUE(archive.WriteBack());
    // The temporary file was moved over the archive, so nothing is left under its name.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".rebuild"));

    ASSERT_TRUE(archive.Open(path));
    EXPECT_EQ(UpdateNames(archive), (std::vector<std::string>{"b.xml", "A.xml"}));
    EXPECT_EQ(archive.EntryBytes(1), UpdateBytes("big ay"));
    // Deleting the last entry leaves a readable empty archive.
    archive.Delete(0);
    // The first call moved A.xml from index 1 to 0, so the same index removes it as well.
    archive.Delete(0);
    // With no entries left the file is cut to 0 bytes, which the next Open takes as an empty
    // archive.
    ASSERT_TRUE(archive.WriteBack());
    ASSERT_TRUE(archive.Open(path));
    EXPECT_EQ(archive.EntryCount(), 0u);
}

TEST_F(ZipUpdateArchiveTest, DeflatedEntriesStayDeflatedWhenTheArchiveIsRebuilt)
{
    auto const path = m_root / "d.zip";
    std::string const text(5000, 'x');
    // Built with minizip directly, because AddStored can add only stored entries.
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(zip, "Info.txt", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);

    zipstub::ZipUpdateArchive archive;
    ASSERT_TRUE(archive.Open(path));
    archive.AddStored("t.xml", UpdateBytes("<a/>"));
    ASSERT_TRUE(archive.WriteBack());
    ASSERT_TRUE(archive.Open(path));
    ASSERT_EQ(archive.EntryCount(), 2u);
    EXPECT_TRUE(archive.IsDeflated(0));
    EXPECT_EQ(archive.EntryBytes(0), UpdateBytes(text));
    // Stored, the 5000 bytes of Info.txt alone would already fill the limit, so this holds only if
    // the entry was really deflated again.
    EXPECT_LT(std::filesystem::file_size(path), text.size());
}

TEST_F(ZipUpdateArchiveTest, ARefusedOpenReadsNothing)
{
    auto const path = m_root / "r.zip";
    zipstub::ZipUpdateArchive archive;
    ASSERT_TRUE(archive.Open(path));
    archive.AddStored("x.xml", UpdateBytes("x"));
    // With an entry on disk and in memory, the count of 0 below can only come from the refusal,
    // not from an empty file.
    ASSERT_TRUE(archive.WriteBack());
    zipstub::RefuseArchiveOpen(true);
    EXPECT_FALSE(archive.Open(path));
    EXPECT_EQ(archive.EntryCount(), 0u);
    zipstub::RefuseArchiveOpen(false);
    // Opens again once the flag is cleared: the refusal is not remembered by the object.
    EXPECT_TRUE(archive.Open(path));
}
