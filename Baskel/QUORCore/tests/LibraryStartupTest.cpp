/*
 * Checks what the library sets up when it is loaded: a named mutex and a logger of its own. The
 * first test looks at the current process, while the others run a separate probe program and
 * compare the line it prints.
 */
#include "Baskel/BaskelGlobals.h"
#include "Baskel/QUORCore/QUORCoreGlobals.h"
#include "Tivu/TivuLogger.h"

#include "platform/win/NamedMutex.h"
#include "platform/win/tests/StartupProbeFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
class Startup : public StartupProbeFixture
{
protected:
    void SetUp() override { StartIn("quor-startup-"); }
    static std::string Probe() { return RunProbe(STARTUP_PROBE); }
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

// A named mutex lasts only while a handle to it is open. The test therefore keeps its own handle
// open across the second probe, which then reports existed=1 and still starts without failures.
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
    // A regular file already holds the folder's name, so the folder cannot be created there. The
    // probe then reports logIt=0 but no failure.
    std::ofstream(m_dir / "Brenvik") << "a file where the log folder should be";
    EXPECT_EQ(Probe(), "mutex=1 existed=0 logIt=0 failures=0\n");
}
