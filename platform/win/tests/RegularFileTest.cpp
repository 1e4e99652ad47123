/*
 * Checks that only regular files are read or opened, that the size limit holds and that each
 * refusal gives its reason. One table of paths is run through both the reading and the opening
 * call. The risky entry is a named pipe without a writer, on which a plain open for reading would
 * block, so the table runs on a second thread while the main thread watches the time.
 */
#include "platform/win/RegularFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <fstream>
#include <random>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class RegularFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device seed;
        // A random number in the name keeps runs at the same time apart.
        m_root = std::filesystem::temp_directory_path() / ("regularfile-" + std::to_string(seed()));
        std::filesystem::create_directories(m_root / "folder");
        std::ofstream(m_root / "file", std::ios::binary) << "twelve bytes";
        ASSERT_EQ(::mkfifo((m_root / "fifo").c_str(), 0600), 0);
    }
    void TearDown() override
    {
        // The overload with an error code is used so that a failed cleanup does not throw out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    std::filesystem::path m_root;
};
} // namespace

TEST_F(RegularFileTest, OnlyRegularFilesAreOpenedAndNothingWaitsForAWriter)
{
    struct Case
    {
        std::filesystem::path path;
        std::uintmax_t limit;
        bool read;
        std::string why;
    };
    // The limit is inclusive: the 12-byte file passes at 12 and is refused at 11, with both
    // numbers in the reason. A successful read leaves the reason empty.
    Case const cases[] = {
        {m_root / "file", 12, true, ""},
        {m_root / "file", 11, false, "holds 12 bytes; at most 11 are read"},
        {m_root / "fifo", 100, false, "a pipe, not a regular file"},
        {m_root / "folder", 100, false, "a folder, not a file"},
        {"/dev/zero", 100, false, "a device, not a regular file"},
        {m_root / "missing", 100, false, "no such file"},
    };
    // On a thread of its own: an open that waited for a writer of the pipe would wait for ever.
    auto reads = std::async(std::launch::async,
                            [&]
                            {
                                for (Case const& c : cases)
                                {
                                    // Old content shows that a refused read clears the output
                                    // instead of leaving it as it was.
                                    std::string bytes = "old";
                                    std::string why;
                                    EXPECT_EQ(winstub::ReadRegularFile(c.path, c.limit, bytes, &why), c.read)
                                        << c.path;
                                    EXPECT_EQ(why, c.why) << c.path;
                                    EXPECT_EQ(bytes, c.read ? "twelve bytes" : "") << c.path;
                                    std::ifstream stream;
                                    // Opening takes no limit, so the file opens in both of its
                                    // rows, even where reading it was refused at 11.
                                    EXPECT_EQ(winstub::OpenRegularFile(c.path, stream), c.path.filename() == "file")
                                        << c.path;
                                    EXPECT_EQ(stream.is_open(), c.path.filename() == "file") << c.path;
                                }
                            });
    // A future from std::async waits for its thread when destroyed, so a stuck reader has to be
    // freed before the test can end. The loop below opens the pipe for writing without blocking,
    // which succeeds only while a reader is there, and repeats because more than one open may be
    // waiting.
    bool const ended = reads.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(ended) << "a read still waited for a writer of the pipe after a minute";
    // The waiting reader let go: a writer comes and goes.
    for (; !ended && reads.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready;)
        if (int const writer = ::open((m_root / "fifo").c_str(), O_WRONLY | O_NONBLOCK); writer >= 0)
            ::close(writer);
    // Passes on an exception thrown in the reading thread.
    reads.get();
}
