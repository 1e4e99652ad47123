#pragma once
// Starts a library in a process of its own (a start-up probe program) with the temporary folder of the test,
// where the named mutex's lock file and the log lie, and answers what the probe reports.
#include "platform/win/tests/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

class StartupProbeFixture : public ::testing::Test
{
protected:
    // prefix names the test's folder, so that the libraries' tests do not share one.
    void StartIn(std::string const& prefix)
    {
        m_dir = std::filesystem::temp_directory_path() /
                (prefix + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_tmp = std::make_unique<ScopedEnvironment>("TMPDIR", m_dir.string());
    }
    void TearDown() override
    {
        m_tmp.reset();
        std::filesystem::remove_all(m_dir);
    }

    static std::string RunProbe(char const* program)
    {
        FILE* pipe = ::popen(program, "r");
        if (!pipe)
            return "not started";
        std::string out;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        int const status = ::pclose(pipe);
        return status == 0 ? out : "failed: " + out;
    }

    std::filesystem::path m_dir;

private:
    std::unique_ptr<ScopedEnvironment> m_tmp;
};
