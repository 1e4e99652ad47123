/*
 * Checks a launch from the job's default values through the written Thermic.bin to the simulator
 * processes it starts and ends, plus the add-in's exported entry. The process cases share one
 * path: a shell script is put where the simulator belongs, LaunchJob runs, and the script's log
 * gives the pid and the arguments it received. That pid is then looked up in the process snapshot
 * to tell whether the simulator still runs. Logs stay in the program's folder after their process
 * ends, so the number waited for counts every start in the case so far, not the processes still
 * alive.
 */
#include "PyravueLauncher/LauncherJob.h"
#include "PyravueLauncher/tests/LauncherFixture.h"

#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Groups.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
using LaunchTest = LauncherFixture;

// A stand-in simulator: writes its pid and arguments to "<pid>.log" beside itself, then waits to be ended.
void WriteLaunchSimulator(std::filesystem::path const& program)
{
    // The folder has to exist first, because opening an ofstream does not create directories and
    // the script would silently not be written.
    std::filesystem::create_directories(program.parent_path());
    // The arguments go to a .tmp file that is renamed to .log once complete. LaunchLogs looks only
    // at .log files, so it cannot read a half-written list. $$ is the shell's own pid, which makes
    // the file name the key for finding the process later.
    std::ofstream(program) << "#!/bin/sh\n"
                              "dir=$(dirname \"$0\")\n"
                              "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$dir/$$.tmp\"\n"
                              "mv \"$dir/$$.tmp\" \"$dir/$$.log\"\n"
                              "while :; do sleep 0.2; done\n";
    // A file made by ofstream has no execute bit, and without one the script could not be started
    // as a program.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

// The logs of the stand-ins started so far, by pid, after waiting up to a minute for `count` of them.
std::map<int, std::vector<std::string>> LaunchLogs(std::filesystem::path const& folder, std::size_t count)
{
    std::map<int, std::vector<std::string>> logs;
    // The steady clock keeps the one-minute limit unaffected by changes to the system time.
    for (auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < end;)
    {
        // The folder is read afresh on every round, so the result is the state of the last scan
        // rather than a mixture of several.
        logs.clear();
        for (auto const& item : std::filesystem::directory_iterator(folder))
            if (item.path().extension() == ".log")
            {
                std::ifstream in(item.path());
                std::vector<std::string> lines;
                for (std::string line; std::getline(in, line);)
                    lines.push_back(line);
                // The stem is the pid the script used as its name: "4711.log" gives key 4711. A
                // .log file with a stem that is not a number would make stoi throw.
                logs[std::stoi(item.path().stem().string())] = lines;
            }
        if (logs.size() >= count)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Running out of time is not reported here; the map just holds fewer entries than asked for.
    // Callers therefore assert the size before they use the first entry.
    return logs;
}

bool LaunchListed(int pid)
{
    // Takes a new snapshot on each call, so polling callers see changes.
    for (winstub::ProcessEntry const& process : winstub::SnapshotProcesses())
        if (process.pid == pid)
            return true;
    return false;
}

// Waits up to a minute for the process to be gone.
bool LaunchEnded(int pid)
{
    for (auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         LaunchListed(pid) && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Asks once more instead of reusing the loop's answer, since the loop may have stopped on the
    // deadline with the process still listed.
    return !LaunchListed(pid);
}
} // namespace

// Covers both units with and without a machine group, then the lookup of the tool-change
// parameter. The parameters are added only after the table has run, because they would change the
// 10.0 that the table expects.
TEST_F(LaunchTest, TheJobTakesTheMachineAndTheDefaults)
{
    struct Case
    {
        bool machineGroup;
        bool metric;
        double rapid, toolChange;
    };
    // Without a machine group the rapid rate is 25000 in metric and 1000 otherwise, with a tool
    // change of 0. With group 1 the rates are the 4000 and 150 set just below, and the tool change
    // is 10 as long as no parameter overrides it.
    Case const cases[] = {{false, true, 25000.0, 0.0}, {false, false, 1000.0, 0.0}, {true, true, 4000.0, 10.0},
                          {true, false, 150.0, 10.0}};
    ASSERT_TRUE(hostsdk::SetMachineRapidFeeds(1, 4000.0, 150.0));
    for (Case const& c : cases)
    {
        hostsdk::SetActiveGroup(c.machineGroup ? 1 : 0);
        hostsdk::SetMetric(c.metric);
        // The group and the unit must be set before this line, as the job picks up its rates when
        // it is constructed.
        PyravueLauncher::SimulationJob const job(PyravueLauncher::GUIParams{}, {});
        EXPECT_EQ(job.rapidRate, c.rapid);
        EXPECT_EQ(job.toolChangeValue, c.toolChange);
        EXPECT_TRUE(job.folderReady);
        EXPECT_EQ(job.fixtureStlPath, L"");
        EXPECT_EQ(job.params.fixtureColour, 128);
        EXPECT_EQ(job.params.substrateColour, 0xC0C0C0);
    }

    // The machine definition's parameter of code 400 is the tool-change time; other codes are passed over.
    hostsdk::SetActiveGroup(1);
    ASSERT_NE(hostsdk::AddMachineParameter(401, 3.0), 0);
    // Code 401 alone leaves the value at 10.0.
    EXPECT_EQ(PyravueLauncher::ToolChangeValue(), 10.0);
    ASSERT_NE(hostsdk::AddMachineParameter(400, 4.5), 0);
    // A second parameter of code 400 shows which one wins: 4.5 was added first and is used, 6.0 is
    // ignored.
    ASSERT_NE(hostsdk::AddMachineParameter(400, 6.0), 0);
    EXPECT_EQ(PyravueLauncher::SimulationJob(PyravueLauncher::GUIParams{}, {}).toolChangeValue, 4.5)
        << "the first one in the database";
    // With no group active the parameters just added no longer count, and the value falls back to
    // 0.
    hostsdk::SetActiveGroup(0);
    EXPECT_EQ(PyravueLauncher::ToolChangeValue(), 0.0);
}

// Writes a job with two operations and reads it back with the simulator's own reader, so the
// writer and the reader are held to the same format.
TEST_F(LaunchTest, TheWrittenFileReadsBackInTheSimulator)
{
    hostsdk::SetActiveGroup(0);
    // The comment precedes the move because it sets the bead for the moves after it. The trailing
    // 1 of the move differs from the second operation's move and goes with the deposition command
    // checked below.
    AddOp(L"DravinLaser", {NciComment(L"LC 7 x 300 x 1500"), NciMove(P3D{0, 0, 0}, 600.0, 10, 1)});
    AddOp(L"DravinWA", {NciMove(P3D{5, 0, 0}, -1.0)});
    PyravueLauncher::SimulationJob job(PyravueLauncher::GUIParams{12.5, 3.0}, {});
    // Operations have to be collected before the file is written; the job's constructor takes only
    // the parameters and the substrate ids.
    ASSERT_TRUE(job.CollectOperations());
    job.WriteThermicFile(PyravueLauncher::SimulationFolder());
    ::SimulationJob const read = ReadSimulationFile(PyravueLauncher::SimulationFolder() / "Thermic.bin");
    EXPECT_EQ(read.launcherValue1, 12.5);
    EXPECT_EQ(read.launcherValue2, 3.0);
    EXPECT_EQ(read.rapidRate, 25000.0);
    EXPECT_EQ(read.beadMeshPath, (root / "data folder" / "Orvex" / "mesh.stl").wstring());
    ASSERT_EQ(read.operations.size(), 2u);
    ASSERT_EQ(read.operations[0]->commands.size(), 3u);
    auto const& move = dynamic_cast<AMFeedMove const&>(*read.operations[0]->commands[1]);
    // From "LC 7 x 300 x 1500" the first number arrives as the process number and the last as the
    // heat input.
    EXPECT_EQ(move.processNumber, 7);
    EXPECT_EQ(move.heatInput, 1500.0);
    EXPECT_EQ(read.operations[0]->commands[2]->type, DepositionOnType);
    // The second operation's move has a feed of -1, which comes out as a rapid move rather than a
    // feed move.
    EXPECT_EQ(read.operations[1]->commands[1]->type, RapidMoveType);
    EXPECT_EQ(read.operations[1]->toolChangeTime, 0.0);
}

TEST_F(LaunchTest, NothingSelectedWarnsWritesNothingAndLeavesTheSimulator)
{
    std::filesystem::path const program = PyravueLauncher::SimulatorProgram();
    WriteLaunchSimulator(program);
    // None of these owners is accepted, so the operations are selected in the host and still leave
    // the launcher with nothing to simulate.
    for (std::wstring owner : {L"Tolvane", L"Orvex5Ax", L"Skelbin", L"Morvenda"})
        AddOp(owner, {NciMove(P3D{0, 0, 0})});
    int const running = winstub::StartProcess(program, {program.wstring()});
    ASSERT_GT(running, 0);
    ASSERT_EQ(LaunchLogs(program.parent_path(), 1).size(), 1u);

    // The launch has to give up before it touches either the file or the processes; the checks
    // below look at both.
    EXPECT_FALSE(PyravueLauncher::LaunchJob(PyravueLauncher::GUIParams{}, {}));
    auto const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, L"No operations selected!");
    EXPECT_FALSE(std::filesystem::exists(PyravueLauncher::SimulationFolder() / "Thermic.bin"));
    EXPECT_TRUE(LaunchListed(running)) << "a running simulator is left alone";
    // The launcher did not end this process, so the test does, and then waits for it so that it is
    // gone before the fixture cleans up.
    winstub::EndProcess(running);
    winstub::WaitForProcess(running);
}

TEST_F(LaunchTest, ALaunchEndsTheRunningSimulatorAndPassesThePathWhole)
{
    std::filesystem::path const program = PyravueLauncher::SimulatorProgram();
    WriteLaunchSimulator(program);
    // Named as the simulator but for its case: survives every launch.
    std::filesystem::path const other = root / "add ins" / "other" / "pyravue";
    WriteLaunchSimulator(other);
    int const survivor = winstub::StartProcess(other, {other.wstring()});
    ASSERT_GT(survivor, 0);
    // The survivor logs into its own folder, so its log never adds to the counts taken from the
    // simulator's folder.
    ASSERT_EQ(LaunchLogs(other.parent_path(), 1).size(), 1u);

    AddOp(L"DravinQUOR", {NciMove(P3D{0, 0, 0})});
    ASSERT_TRUE(PyravueLauncher::LaunchJob(PyravueLauncher::GUIParams{}, {}));
    auto logs = LaunchLogs(program.parent_path(), 1);
    ASSERT_EQ(logs.size(), 1u);
    // Kept from the first launch, because after the second one the map is ordered by pid and its
    // first entry need not be the older process.
    int const first = logs.begin()->first;
    std::string const file = (PyravueLauncher::SimulationFolder() / "Thermic.bin").string();
    EXPECT_EQ(logs.begin()->second, (std::vector<std::string>{file})) << "one argument, blanks and all";

    ASSERT_TRUE(PyravueLauncher::LaunchJob(PyravueLauncher::GUIParams{}, {}));
    // Two logs are expected although only one simulator should still run: the first one's log
    // stays behind when its process is ended.
    logs = LaunchLogs(program.parent_path(), 2);
    ASSERT_EQ(logs.size(), 2u);
    // The process may take a moment to disappear, so this polls instead of looking once.
    EXPECT_TRUE(LaunchEnded(first)) << "the second launch ended the first simulator";
    EXPECT_TRUE(LaunchListed(survivor));
    winstub::EndProcess(survivor);
    winstub::WaitForProcess(survivor);
}

// Without a display the simulator would have nothing to show, and would run on unseen after the host: the
// file is written for a run by hand, the warning says so, and no simulator is started (nor a running one
// ended).
TEST_F(LaunchTest, WithoutADisplayTheFileIsWrittenAndNoSimulatorStarts)
{
    std::filesystem::path const program = PyravueLauncher::SimulatorProgram();
    WriteLaunchSimulator(program);
    AddOp(L"DravinQUOR", {NciMove(P3D{0, 0, 0})});
    ::unsetenv("DISPLAY");
    // The launch still counts as successful, since the file was written.
    EXPECT_TRUE(PyravueLauncher::LaunchJob(PyravueLauncher::GUIParams{}, {}));
    std::filesystem::path const file = PyravueLauncher::SimulationFolder() / "Thermic.bin";
    EXPECT_TRUE(std::filesystem::exists(file));
    auto const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text,
              L"No display to show the simulation on (DISPLAY is not set): the simulator was "
              L"not started. The simulation file is " +
                  file.wstring() + L".");
    // The simulator is started, when it is, before the launch returns: none is running now.
    EXPECT_TRUE(PyravueLauncher::WaitForSimulatorThreads(std::chrono::milliseconds(0)));
    for (winstub::ProcessEntry const& process : winstub::SnapshotProcesses())
        EXPECT_NE(process.imageName, L"Pyravue") << "a simulator was started";
}

// Only this user's processes of this installation's simulator are ended: a process of the very name that
// runs another program survives, and a process of another user is never taken for one.
TEST_F(LaunchTest, ALaunchEndsOnlyThisUsersRunsOfThisSimulator)
{
    std::filesystem::path const program = PyravueLauncher::SimulatorProgram();
    WriteLaunchSimulator(program);
    // The image name matches the simulator's exactly, so only the program's path can tell the two
    // apart.
    std::filesystem::path const namesake = root / "elsewhere" / "Pyravue";
    WriteLaunchSimulator(namesake);
    int const survivor = winstub::StartProcess(namesake, {namesake.wstring()});
    ASSERT_GT(survivor, 0);
    ASSERT_EQ(LaunchLogs(namesake.parent_path(), 1).size(), 1u);

    AddOp(L"DravinQUOR", {NciMove(P3D{0, 0, 0})});
    ASSERT_TRUE(PyravueLauncher::LaunchJob(PyravueLauncher::GUIParams{}, {}));
    auto const logs = LaunchLogs(program.parent_path(), 1);
    ASSERT_EQ(logs.size(), 1u);
    int const simulator = logs.begin()->first;
    EXPECT_TRUE(LaunchListed(survivor)) << "a namesake of another program is left alone";

    std::vector<winstub::ProcessEntry> const running = winstub::SnapshotProcesses();
    // The snapshot entry of the simulator just launched is used, so the check runs on what the
    // system reports and not on a hand-made record.
    auto const found = std::find_if(running.begin(), running.end(),
                                    [&](winstub::ProcessEntry const& p) { return p.pid == simulator; });
    ASSERT_NE(found, running.end());
    EXPECT_TRUE(winstub::IsOwnRunOf(*found, program));
    // A copy that differs only in the uid, so the refusal below can come from nothing else.
    winstub::ProcessEntry stranger = *found;
    stranger.uid = static_cast<int>(getuid()) + 1;
    EXPECT_FALSE(winstub::IsOwnRunOf(stranger, program)) << "another user's run of the same program";
    winstub::EndProcess(survivor);
    winstub::WaitForProcess(survivor);
}

TEST_F(LaunchTest, TheAddInAnswersTheHostAndGuardsItsEntries)
{
    // Points the host at the folder of the built add-in, replacing the empty one the fixture made,
    // so that Load can find it.
    hostsdk::SetAddInFolder(std::filesystem::path(LAUNCHER_ADDIN).parent_path().wstring() + L"/");
    hostsdk::AddIn addIn;
    std::wstring error;
    ASSERT_TRUE(addIn.Load(L"PyravueLauncher", error)) << std::string(error.begin(), error.end());
    int result = 0;
    ASSERT_TRUE(addIn.Run("AMSarnithLauncherEntry", result));
    // The entry hands back a signed int; the cast lets the bit pattern 0x80000000, which is
    // INT_MIN, be compared without a sign mismatch.
    EXPECT_EQ(static_cast<uint32_t>(result), 0x80000000u);
    auto const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, L"No operations selected!");
}
