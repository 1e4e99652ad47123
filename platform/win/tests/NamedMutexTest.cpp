/*
 * Checks that a named mutex lives as long as some handle to it is open, in this process or
 * another. CreateMutexW returns a valid handle for a new and for an existing mutex alike, so the
 * tests read GetLastError straight after each call to tell the two apart. The fixture points
 * TMPDIR at a folder of its own, which keeps the names apart from those of other runs.
 */
#include "platform/win/NamedMutex.h"
#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Each test names its mutexes in a temporary folder of its own.
class NamedMutex : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep parallel runs and the tests of one run out of
        // each other's folders.
        m_dir = std::filesystem::temp_directory_path() /
                ("winstub-mutex-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        m_tmpdir.Set(m_dir.string());
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path m_dir;
    // Put back when the test object goes, whatever the test set it to.
    ScopedEnvironment m_tmpdir{"TMPDIR"};
};
} // namespace

TEST_F(NamedMutex, ExistsWhileAnyHandleIsOpen)
{
    winstub::Handle first = winstub::CreateMutexW(nullptr, false, L"TestMutex");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(winstub::GetLastError(), 0u);

    winstub::Handle second = winstub::CreateMutexW(nullptr, false, L"TestMutex");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(winstub::GetLastError(), winstub::ErrorAlreadyExists);

    // Another name is another mutex.
    winstub::Handle other = winstub::CreateMutexW(nullptr, false, L"Global\\OtherMutex");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(winstub::GetLastError(), 0u);

    // Closing the creator's handle does not end the mutex while the second handle is open:
    // ownership is shared, not tied to the first.
    EXPECT_TRUE(winstub::CloseHandle(first));
    winstub::Handle third = winstub::CreateMutexW(nullptr, false, L"TestMutex");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(winstub::GetLastError(), winstub::ErrorAlreadyExists) << "the second handle still holds it";

    EXPECT_TRUE(winstub::CloseHandle(second));
    EXPECT_TRUE(winstub::CloseHandle(third));
    winstub::Handle again = winstub::CreateMutexW(nullptr, false, L"TestMutex");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(winstub::GetLastError(), 0u) << "the last close ends the mutex";
    EXPECT_TRUE(winstub::CloseHandle(again));
    EXPECT_TRUE(winstub::CloseHandle(other));
}

TEST_F(NamedMutex, SeenFromAnotherProcess)
{
    // The child writes to "ready" once it holds the mutex, and the parent writes to "done" once it
    // has looked. Without both, the result would depend on which process runs first.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t const child = ::fork();
    ASSERT_GE(child, 0);
    // The child answers with one byte, since a failed expectation in its copy of the test would
    // not reach the parent. It leaves through _exit so that it runs none of the parent's remaining
    // tests or cleanup.
    if (child == 0)
    {
        winstub::Handle held = winstub::CreateMutexW(nullptr, false, L"SharedMutex");
        char c = held ? '1' : '0';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(done[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has made its mutex; '0' would mean that it got no handle.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    winstub::Handle mine = winstub::CreateMutexW(nullptr, false, L"SharedMutex");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(winstub::GetLastError(), winstub::ErrorAlreadyExists);
    (void)!::write(done[1], &c, 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(winstub::CloseHandle(mine));
}

TEST_F(NamedMutex, UnnamedAndUnreachable)
{
    winstub::Handle unnamed = winstub::CreateMutexW(nullptr, true, L"");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_TRUE(winstub::CloseHandle(unnamed));

    // The folder is deliberately not created, so a named mutex has no place for its file and the
    // call must fail with an error code set.
    m_tmpdir.Set((m_dir / "missing").string());
    EXPECT_EQ(winstub::CreateMutexW(nullptr, false, L"TestMutex"), nullptr);
    EXPECT_NE(winstub::GetLastError(), 0u);
}
