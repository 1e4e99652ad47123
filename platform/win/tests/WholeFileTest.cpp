/*
 * Writes files through winstub::WholeFileWriter and winstub::WriteWholeFile and judges them by
 * what is left on disk. Each test works in a fresh folder of its own, so a count of the entries
 * there shows whether a temporary stayed behind. The limit on disk space is set outside the
 * writer, which is why TearDown puts it back for the next test.
 */
#include "platform/win/WholeFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{
class WholeFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "winstub-whole-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the string must be writable and afterwards names
        // the folder.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        winstub::SetWholeFileSpaceForTest(-1);
        fs::remove_all(m_dir);
    }

    static std::string Get(fs::path const& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Put(fs::path const& path, std::string const& bytes)
    {
        // The stream is a temporary: it is flushed and closed at the semicolon, before a test
        // reads the file.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The folder's entries besides the ones named.
    std::size_t Entries() const
    {
        // Counts the target as well and does not descend into subfolders, so 1 means that the
        // target stands alone.
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }

    fs::path m_dir;
};

TEST_F(WholeFile, ThePreviousFileStandsUntilTheNewOneIsWholeAndRenamed)
{
    fs::path const target = m_dir / "out.txt";
    Put(target, "old");
    {
        // The inner scope ends the writer before the entries are counted.
        winstub::WholeFileWriter writer(target);
        ASSERT_TRUE(writer.Open()) << writer.Error();
        // Larger than the writer's buffer, so that part of it is on disk before the commit.
        std::string const big(3 << 20, 'x');
        ASSERT_TRUE(writer.Write("head "));
        ASSERT_TRUE(writer.Write(big));
        // Overwrites the first four bytes only; the blank after them and the big block stay as
        // written.
        ASSERT_TRUE(writer.WriteAt(0, "HEAD"));
        EXPECT_EQ(Get(target), "old");
        // A temporary beside its target can be renamed without crossing file systems.
        EXPECT_EQ(writer.TemporaryPath().parent_path(), m_dir);
        ASSERT_TRUE(writer.Commit(/*sync=*/false)) << writer.Error();
        EXPECT_EQ(Get(target), "HEAD " + big);
    }
    EXPECT_EQ(Entries(), 1u);
}

// A large file's data is synced behind its writes, on a thread of the writer's own, while the rest is
// written: every byte still lands in its place, committed or not. A small file is synced at its commit alone.
TEST_F(WholeFile, ALargeFileIsSyncedBehindItsWritesAndStaysWhole)
{
    std::string expected;
    auto const write = [&](fs::path const& target, std::size_t megabytes, bool commit)
    {
        winstub::WholeFileWriter writer(target);
        // EXPECT rather than ASSERT, because the fatal form needs a function returning void and
        // this lambda returns a count.
        EXPECT_TRUE(writer.Open()) << writer.Error();
        // Emptied on each call, so expected holds the text of the latest call alone.
        expected.clear();
        for (std::size_t i = 0; i < megabytes; ++i)
        {
            // With its line feed a piece is exactly 1 MiB. The letter changes with each piece (i =
            // 0 gives a, 25 gives z, 26 gives a again), so swapped neighbours would show.
            std::string const piece((1 << 20) - 1, static_cast<char>('a' + i % 26));
            EXPECT_TRUE(writer.Write(piece + "\n"));
            expected += piece + "\n";
        }
        if (commit)
            EXPECT_TRUE(writer.Commit()) << writer.Error();
        else
            writer.Abandon();
        return writer.SyncsBehind();
    };
    fs::path const large = m_dir / "large.txt";
    EXPECT_GE(write(large, 40, true), 1u);
    EXPECT_EQ(Get(large), expected);

    Put(large, "old");
    write(large, 40, false);
    EXPECT_EQ(Get(large), "old");
    // Counted before small.txt exists; afterwards the folder would hold two files.
    EXPECT_EQ(Entries(), 1u) << "no temporary is left";

    fs::path const small = m_dir / "small.txt";
    EXPECT_EQ(write(small, 2, true), 0u);
    EXPECT_EQ(Get(small), expected);
}

TEST_F(WholeFile, AFailedOrAbandonedWriteKeepsThePreviousFileAndLeavesNoTemporary)
{
    fs::path const target = m_dir / "out.txt";
    Put(target, "old");
    struct Case
    {
        char const* what;
        std::int64_t space;
        bool commit;
    };
    for (Case c : {Case{"a full disk before the end", 1000, true}, Case{"a full disk at once", 0, true},
                   Case{"not committed", -1, false}})
    {
        SCOPED_TRACE(c.what);
        winstub::SetWholeFileSpaceForTest(c.space);
        {
            winstub::WholeFileWriter writer(target);
            ASSERT_TRUE(writer.Open());
            // The result is left unchecked: with 5000 bytes against room for 1000 or none, the
            // test asks only that Commit reports the failure. Without a commit, leaving the scope
            // has to clean up.
            writer.Write(std::string(5000, 'n'));
            if (c.commit)
            {
                EXPECT_FALSE(writer.Commit());
                EXPECT_NE(writer.Error().find(target.string()), std::string::npos) << writer.Error();
                EXPECT_NE(writer.Error().find("No space left on device"), std::string::npos)
                    << writer.Error();
            }
        }
        EXPECT_EQ(Get(target), "old");
        EXPECT_EQ(Entries(), 1u);
    }
}

TEST_F(WholeFile, ATargetThatIsALinkIsReplacedNotWrittenThrough)
{
    fs::path const elsewhere = m_dir / "elsewhere.txt";
    Put(elsewhere, "keep");
    fs::path const target = m_dir / "out.txt";
    fs::create_symlink(elsewhere, target);
    std::string why;
    ASSERT_TRUE(winstub::WriteWholeFile(target, "new", &why)) << why;
    // Reading alone would not tell: Get follows a link and would find the new text either way.
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(Get(target), "new");
    EXPECT_EQ(Get(elsewhere), "keep");
}

TEST_F(WholeFile, AFolderThatCannotTakeTheFileIsNamedWithTheReason)
{
    // The parent folder is never created, so the message has to name that folder and the system's
    // reason.
    fs::path const target = m_dir / "missing" / "out.txt";
    std::string why;
    EXPECT_FALSE(winstub::WriteWholeFile(target, "new", &why));
    EXPECT_NE(why.find((m_dir / "missing").string()), std::string::npos) << why;
    EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;
}
} // namespace
