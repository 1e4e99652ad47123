// The comparison's timer: the peak it reports is the measured program's own, not that of whoever started it.
#include "Tivu/tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{
struct Timing
{
    int status = -1;
    double wall = -1;
    long peakKb = -1;
    std::string output;
};

class TimedRunTest : public ScratchFolder
{
protected:
    // The timer run on the program from this (sanitizer-sized) test process, as the comparison runs it.
    Timing Run(std::vector<std::string> program)
    {
        std::string const result = (m_dir / "result").string();
        std::string const output = (m_dir / "output").string();
        std::filesystem::remove(result);
        std::vector<std::string> args{TIMED_RUN_PATH, result, output};
        args.insert(args.end(), program.begin(), program.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        Timing timing;
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return timing;
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return timing;
        timing.status = WEXITSTATUS(status);
        std::ifstream(result) >> timing.wall >> timing.peakKb;
        timing.output = Get(Path("output"));
        return timing;
    }
};

TEST_F(TimedRunTest, APeakIsTheMeasuredProgramsOwn)
{
    // This process holds tens of megabytes; a starter that handed its own peak on (a Python one gave every
    // run at least 13 MB) would report as much for a program that holds next to nothing.
    Timing const small = Run({"/bin/true"});
    ASSERT_EQ(small.status, 0);
    EXPECT_GT(small.peakKb, 0);
    EXPECT_LT(small.peakKb, 4 * 1024);
    EXPECT_GE(small.wall, 0.0);

    // dd touches its whole 32 MB buffer: the peak follows what the program itself holds.
    Timing const large = Run({"dd", "if=/dev/zero", "of=/dev/null", "bs=32M", "count=1"});
    ASSERT_EQ(large.status, 0) << large.output;
    EXPECT_GE(large.peakKb, 32 * 1024);
    EXPECT_LT(large.peakKb, 40 * 1024);
}

TEST_F(TimedRunTest, AFailedProgramIsReportedAsFailedWithItsOutput)
{
    Timing const failed = Run({"sh", "-c", "echo to-out; echo to-err >&2; exit 3"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.output, "to-out\nto-err\n");
    EXPECT_GT(failed.peakKb, 0);

    Timing const missing = Run({"/nonexistent/program"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_LT(missing.peakKb, 0);
}
} // namespace
