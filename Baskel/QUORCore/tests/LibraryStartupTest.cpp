#include "Baskel/BaskelGlobals.h"
#include "Baskel/QUORCore/QUORCoreGlobals.h"
#include "Tivu/TivuLogger.h"

#include "platform/win/NamedMutex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Starts the library in a process of its own (QUORStartupProbe) with the temporary folder of the test, where
// the mutex's lock file and the log lie, and answers what the probe reports.
class Startup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("quor-startup-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        char const* old = std::getenv("TMPDIR");
        m_hadTmp = old != nullptr;
        m_oldTmp = old ? old : "";
        ::setenv("TMPDIR", m_dir.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadTmp)
            ::setenv("TMPDIR", m_oldTmp.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        fs::remove_all(m_dir);
    }

    static std::string Probe()
    {
        FILE* pipe = ::popen(STARTUP_PROBE, "r");
        if (!pipe)
            return "not started";
        std::string out;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        int const status = ::pclose(pipe);
        return status == 0 ? out : "failed: " + out;
    }

    fs::path m_dir;
    std::string m_oldTmp;
    bool m_hadTmp = false;
};
} // namespace

TEST(QUORLibraryStartup, HoldsItsOwnNamedMutexAndLogInstance)
{
    EXPECT_TRUE(QUORCoreHoldsNamedMutex());
    winstub::Handle probe = winstub::CreateMutexW(nullptr, false, L"OrvexQUORMutex");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(winstub::GetLastError(), winstub::ErrorAlreadyExists);
    winstub::CloseHandle(probe);
    // Each library logs through an instance of its own.
    EXPECT_NE(&QUORCoreLogger(), &BaskelLogger());
}

TEST_F(Startup, SucceedsWithTheMutexAlreadyPresent)
{
    EXPECT_EQ(Probe(), "mutex=1 existed=0 logIt=1 failures=0\n");
    winstub::Handle present = winstub::CreateMutexW(nullptr, false, L"OrvexQUORMutex");
    ASSERT_NE(present, nullptr);
    EXPECT_EQ(winstub::GetLastError(), 0u) << "the first probe's mutex ended with it";
    EXPECT_EQ(Probe(), "mutex=1 existed=1 logIt=1 failures=0\n");
    winstub::CloseHandle(present);
}

TEST_F(Startup, SucceedsWhenTheLogCannotBeOpened)
{
    std::ofstream(m_dir / "Brenvik") << "a file where the log folder should be";
    EXPECT_EQ(Probe(), "mutex=1 existed=0 logIt=0 failures=0\n");
}
