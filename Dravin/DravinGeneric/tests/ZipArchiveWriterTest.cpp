/*
 * Writes archives into a temporary folder and reads them back with minizip to check entry names,
 * contents, their order and the writer's answers. The fixture builds a small tree for each test, T
 * with y.txt and a/x.xml, and removes it afterwards. An archive is read only once its writer is
 * closed, by Close or by the end of the writer's scope, because a zip file gets its central
 * directory last. An archive that cannot be opened reads as an empty list, so the tests compare
 * the number of entries or the whole list of names.
 */
#include "Dravin/DravinGeneric/library/ZipArchiveWriter.h"

#include <gtest/gtest.h>
#include <unzip.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
struct WrittenEntry
{
    std::string name;
    std::string bytes;
    tm_unz date{};
    bool deflated = false;
};

// The archive read back with minizip's reader.
std::vector<WrittenEntry> ReadWrittenArchive(std::filesystem::path const& path)
{
    std::vector<WrittenEntry> entries;
    unzFile unzip = unzOpen64(path.c_str());
    if (!unzip)
        return entries;
    // The end of the list and an error both leave this loop, so a damaged archive shows as missing
    // entries and not as a failure here.
    for (int status = unzGoToFirstFile(unzip); status == UNZ_OK; status = unzGoToNextFile(unzip))
    {
        unz_file_info64 info{};
        char name[512] = {};
        // One byte less than the buffer is offered. minizip adds no terminator when a name fills
        // the space it is given, so the last zero of the initialiser has to end a name of 511 or
        // more characters.
        unzGetCurrentFileInfo64(unzip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0);
        // The string gets its full uncompressed size in advance, so that a single read can fill
        // it.
        WrittenEntry entry{name, std::string(static_cast<std::size_t>(info.uncompressed_size), '\0'), info.tmu_date,
                           info.compression_method == Z_DEFLATED};
        unzOpenCurrentFile(unzip);
        if (!entry.bytes.empty())
            unzReadCurrentFile(unzip, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size()));
        // minizip compares the checksum when a fully read entry is closed, so this checks the
        // bytes as well as the call.
        EXPECT_EQ(unzCloseCurrentFile(unzip), UNZ_OK) << name;
        entries.push_back(entry);
    }
    unzClose(unzip);
    return entries;
}

std::vector<std::string> WrittenNames(std::filesystem::path const& path)
{
    std::vector<std::string> names;
    for (WrittenEntry const& entry : ReadWrittenArchive(path))
        names.push_back(entry.name);
    return names;
}

class ZipArchiveWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device seed;
        // The random number keeps the folders of runs at the same time apart.
        m_root = std::filesystem::temp_directory_path() / ("zipwriter-" + std::to_string(seed()));
        // Creates the root and T on the way to a. The folders must come first, as an ofstream
        // creates none.
        std::filesystem::create_directories(m_root / "T" / "a");
        std::ofstream(m_root / "T" / "y.txt") << "why";
        std::ofstream(m_root / "T" / "a" / "x.xml") << "<x/>";
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The overload with an error code reports instead of throwing, so a failed clean-up does
        // not fail a test that has passed.
        std::filesystem::remove_all(m_root, ignored);
    }
    // Lies beside T and not in it, so a walk over T does not meet the archive being written.
    std::string Archive() const { return (m_root / "out.zip").string(); }

    std::filesystem::path m_root;
};
} // namespace

TEST_F(ZipArchiveWriterTest, AFolderTreeIsNamedFromTheFolderWithBackslashesInNameOrder)
{
    // Trailing separators name the same folder.
    for (std::string const suffix : {"", "/", "//"})
    {
        SCOPED_TRACE(suffix);
        // A writer adds to an archive that is already there, so the one from the previous suffix
        // has to go, or the count of 2 would not hold.
        std::filesystem::remove(Archive());
        ZipArchiveWriter writer(Archive(), "");
        EXPECT_TRUE(writer.AddPath((m_root / "T").string() + suffix));
        writer.Close();
        EXPECT_FALSE(writer.IsOpen());
        // A second Close must be accepted without effect on the finished archive.
        writer.Close();
        auto const entries = ReadWrittenArchive(Archive());
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].name, "T\\a\\x.xml");
        EXPECT_EQ(entries[0].bytes, "<x/>");
        EXPECT_EQ(entries[1].name, "T\\y.txt");
        for (WrittenEntry const& entry : entries)
        {
            EXPECT_TRUE(entry.deflated);
            // No clock is read: every entry carries the same zero time of day and date fields.
            EXPECT_EQ(entry.date.tm_sec + entry.date.tm_min + entry.date.tm_hour + entry.date.tm_mday, 0u);
            EXPECT_EQ(entry.date.tm_mon, 0u);
            EXPECT_EQ(entry.date.tm_year, entries[0].date.tm_year);
        }
    }
}

TEST_F(ZipArchiveWriterTest, TheWalkFollowsNoLinkToAFolder)
{
    // A link to a folder above would walk without end; a link to a folder elsewhere would pull in its files.
    std::filesystem::create_directories(m_root / "outside");
    std::ofstream(m_root / "outside" / "secret.txt") << "secret";
    std::filesystem::create_directory_symlink(m_root / "T", m_root / "T" / "a" / "loop");
    std::filesystem::create_directory_symlink(m_root / "outside", m_root / "T" / "out");
    {
        ZipArchiveWriter writer(Archive(), "");
        EXPECT_TRUE(writer.AddPath((m_root / "T").string()));
    }
    // The two real files are still found, although the link loop stands in the same folder as
    // x.xml.
    EXPECT_EQ(WrittenNames(Archive()), (std::vector<std::string>{"T\\a\\x.xml", "T\\y.txt"}));
}

TEST_F(ZipArchiveWriterTest, ASubfolderNamedLikeTheFolderKeepsItsPlaceInTheEntryName)
{
    std::filesystem::create_directories(m_root / "T" / "T");
    std::ofstream(m_root / "T" / "T" / "y.txt") << "inner";
    ZipArchiveWriter writer(Archive(), "");
    EXPECT_TRUE(writer.AddPath((m_root / "T").string()));
    writer.Close();
    // Capital letters sort before small ones, so the inner T comes before a. Its entry keeps both
    // levels, T\T\y.txt, and stays distinct from T\y.txt.
    EXPECT_EQ(WrittenNames(Archive()), (std::vector<std::string>{"T\\T\\y.txt", "T\\a\\x.xml", "T\\y.txt"}));
}

TEST_F(ZipArchiveWriterTest, SingleAndEmptyFilesAreNamedByTheirFileName)
{
    // Opened and closed at once, which leaves a file of zero bytes.
    std::ofstream(m_root / "empty.txt").close();
    {
        ZipArchiveWriter writer(Archive(), "");
        EXPECT_TRUE(writer.AddPath((m_root / "T" / "y.txt").string()));
        EXPECT_TRUE(writer.AddPath((m_root / "empty.txt").string()));
    }
    auto const entries = ReadWrittenArchive(Archive());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "y.txt");
    EXPECT_EQ(entries[0].bytes, "why");
    EXPECT_EQ(entries[1].name, "empty.txt");
    EXPECT_TRUE(entries[1].bytes.empty());
}

TEST_F(ZipArchiveWriterTest, AnExistingArchiveIsAddedTo)
{
    {
        ZipArchiveWriter writer(Archive(), "");
        writer.AddPath((m_root / "T" / "y.txt").string());
    }
    {
        // A second writer on the same path must keep y.txt; the order checked below shows that new
        // entries go behind the old ones.
        ZipArchiveWriter writer(Archive(), "");
        writer.AddPath((m_root / "T" / "a" / "x.xml").string());
    }
    EXPECT_EQ(WrittenNames(Archive()), (std::vector<std::string>{"y.txt", "x.xml"}));
}

TEST_F(ZipArchiveWriterTest, FilesThatCannotBeReadMakeTheAnswerFalseAfterTheWholeWalk)
{
    // A link to nothing is listed but cannot be opened.
    std::filesystem::create_symlink(m_root / "nowhere.txt", m_root / "T" / "b-broken.txt");
    {
        ZipArchiveWriter writer(Archive(), "");
        // One unreadable file turns the answer to false but does not end the walk: y.txt sorts
        // after b-broken.txt and is still written.
        EXPECT_FALSE(writer.AddPath((m_root / "T").string()));
        EXPECT_FALSE(writer.AddPath((m_root / "missing.txt").string()));
    }
    EXPECT_EQ(WrittenNames(Archive()), (std::vector<std::string>{"T\\a\\x.xml", "T\\y.txt"}));
}

TEST_F(ZipArchiveWriterTest, StreamsAndOpeningFailuresAnswerAsTheyShould)
{
    EXPECT_THROW(
        {
            try
            {
                ZipArchiveWriter writer((m_root / "no-folder" / "a.zip").string(), "");
            }
            catch (std::runtime_error const& error)
            {
                EXPECT_STREQ(error.what(), "Error creating zip in file!");
                // Passes the same exception on once its text is checked, so that EXPECT_THROW can
                // check the type.
                throw;
            }
        },
        std::runtime_error);

    ZipArchiveWriter writer(Archive(), "");
    std::istringstream text("content");
    // An empty entry name is refused before the stream is used up: the next call still writes the
    // whole of "content" from it.
    EXPECT_FALSE(writer.AddStream(text, {}, "", ""));
    EXPECT_TRUE(writer.AddStream(text, {}, "s.txt", ""));
    writer.Close();
    std::istringstream again("more");
    // Adding after Close is answered with false and not with an exception, and the archive keeps
    // its one entry.
    EXPECT_FALSE(writer.AddStream(again, {}, "t.txt", ""));
    auto const entries = ReadWrittenArchive(Archive());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].bytes, "content");

    // 64-bit sizes from 4294967295 bytes on.
    EXPECT_FALSE(ZipArchiveWriter::NeedsZip64(0xfffffffeull));
    EXPECT_TRUE(ZipArchiveWriter::NeedsZip64(0xffffffffull));
}
