/*
 * Checks the state the library sets up at startup: the named mutex, the log and the cancel flag.
 * The first test looks at its own process, while the fixture tests run a probe and compare the
 * whole line it prints.
 */
#include "Baskel/BaskelGlobals.h"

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
    void SetUp() override { StartIn("baskel-startup-"); }
    static std::string Probe() { return RunProbe(STARTUP_PROBE); }
};
} // namespace

TEST(LibraryStartup, HoldsTheNamedMutexAndStartsUncancelled)
{
    EXPECT_FALSE(g_endTivuToolpathProcessing.load());
    EXPECT_TRUE(BaskelHoldsNamedMutex());
    // Creating a mutex that exists still gives a valid handle, so only the last error tells the
    // two cases apart.
    winstub::Handle probe = winstub::CreateMutexW(nullptr, false, L"OrvexGenericMutex");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(winstub::GetLastError(), winstub::ErrorAlreadyExists);
    winstub::CloseHandle(probe);
}

TEST_F(Startup, SucceedsWithTheMutexAlreadyPresent)
{
    EXPECT_EQ(Probe(), "mutex=1 existed=0 logIt=1 failures=0 cancelled=0\n");
    // This handle stays open across the second probe, which therefore reports existed=1.
    winstub::Handle present = winstub::CreateMutexW(nullptr, false, L"OrvexGenericMutex");
    ASSERT_NE(present, nullptr);
    EXPECT_EQ(winstub::GetLastError(), 0u) << "the first probe's mutex ended with it";
    EXPECT_EQ(Probe(), "mutex=1 existed=1 logIt=1 failures=0 cancelled=0\n");
    winstub::CloseHandle(present);
}

TEST_F(Startup, SucceedsWhenTheLogCannotBeOpened)
{
    // The temporary stream closes at the end of the statement, so the file is in place before the
    // probe runs.
    std::ofstream(m_dir / "Brenvik") << "a file where the log folder should be";
    EXPECT_EQ(Probe(), "mutex=1 existed=0 logIt=0 failures=0 cancelled=0\n");
}
