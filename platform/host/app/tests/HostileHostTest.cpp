// Hostile input to the host's second form and its output sets, each generated here: scripts and resource
// files refused in little memory, a regeneration's real outcome as the script's status, and output sets
// that stay whole when runs share a folder, a rename fails or a run was killed.
#include "platform/host/app/CamHost.h"
#include "platform/host/app/ToolpathOutput.h"
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/host/app/tests/ProgramRunSupport.h"

#include "platform/win/WideText.h"

#include <signal.h>
#include <sys/file.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

namespace
{
using camhosttest::ProgramRun;
using camhosttest::ReadAll;

class HostileHost : public camhosttest::ScratchTest
{
protected:
    ProgramRun Spawn(std::vector<std::string> const& args, std::function<void(pid_t)> const& meanwhile = {})
    {
        return camhosttest::SpawnCamHost(m_folder, args, meanwhile);
    }
    std::string Data() const { return Path("data").string(); }

    // A file of the size whose bytes are all zero: one line without an end, costing no disk.
    std::string Zeros(std::string const& name, std::uintmax_t size) const
    {
        Write(name, "");
        std::filesystem::resize_file(Path(name), size);
        return Path(name).string();
    }

    // An add-in folder of its own with a copy of the large-format add-in and the resource file given.
    std::string AddInFolderWithResources(std::string const& name, std::string const& rscFile) const
    {
        std::filesystem::path const folder = Path(name);
        std::filesystem::create_directories(folder / "Resources" / "Orvex");
        std::filesystem::copy_file(std::filesystem::path(CAMHOST_ADDINS) / "DravinQUOR.so", folder / "DravinQUOR.so");
        std::filesystem::rename(rscFile, folder / "Resources" / "Orvex" / "DravinQUORRes.rsc");
        return folder.string() + "/";
    }
};

bool TextHas(std::string const& text, std::string const& part)
{
    return text.find(part) != std::string::npos;
}
} // namespace

// Each used to cost gigabytes or run nothing and answer success (a 150 MB line 2.3 GB, /dev/zero 6 GB, a
// resource file of one huge line 3.4 GB): each is now refused at once, in the memory of a program that reads
// nothing.
TEST_F(HostileHost, ScriptsAndResourceFilesOverTheirLimitsAreRefusedQuicklyInLittleMemory)
{
    std::string const hugeLine = Zeros("huge-line.camhost", 150u << 20);
    std::string const longLine = Zeros("long-line.camhost", 8u << 20);
    std::string const hugeRsc = AddInFolderWithResources("huge", Zeros("huge.rsc", std::uintmax_t(3) << 30));
    std::string const lineRsc = AddInFolderWithResources("line", Zeros("line.rsc", 15u << 20));
    std::string const emptyRsc = AddInFolderWithResources("empty", Zeros("empty.rsc", 0));
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    struct Case
    {
        char const* what;
        std::vector<std::string> args;
        char const* message;
    } const cases[] = {
        {"/dev/zero", {"--script", "/dev/zero"}, "the script /dev/zero is not a regular file"},
        {"a folder", {"--script", m_folder.string()}, "is not a regular file"},
        {"a pipe without a writer", {"--script", Path("pipe").string()}, "pipe is not a regular file"},
        {"one 150 MB line", {"--script", hugeLine}, "huge-line.camhost is larger than 16777216 bytes"},
        {"one 8 MB line", {"--script", longLine}, "long-line.camhost line 1 is longer than 65536 bytes"},
        {"a 3 GB resource file", {"--addin-folder", hugeRsc, "-c", "load DravinQUOR"},
         "DravinQUORRes.rsc: larger than 16777216 bytes"},
        {"a resource file of one 15 MB line", {"--addin-folder", lineRsc, "-c", "load DravinQUOR"},
         "DravinQUORRes.rsc: line 1: longer than 65536 bytes"},
        {"an empty resource file", {"--addin-folder", emptyRsc, "-c", "load DravinQUOR"},
         "DravinQUORRes.rsc: holds no resources"},
    };
    // The program's own peak, reading nothing (the sanitizers' share is most of it).
    double const baseline = Spawn({"--data-folder", Data(), "-c", "frobnicate"}).peakMegabytes;
    RecordProperty("baseline peak MB", std::to_string(baseline));
    for (Case const& c : cases)
    {
        std::vector<std::string> args = {"--data-folder", Data()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProgramRun const run = Spawn(args);
        EXPECT_EQ(run.status, CamHostExit::failed) << c.what << ": " << run.err;
        EXPECT_TRUE(TextHas(run.err, c.message)) << c.what << ": " << run.err;
        EXPECT_LT(run.peakMegabytes, baseline + 64.0) << c.what;
        RecordProperty(std::string(c.what) + " peak MB", std::to_string(run.peakMegabytes));
    }
}

// The posted-program checker on what is not a posted program: on a pipe it waited for ever, printing nothing;
// on a 1 GB sparse file (one line of zeros) or on /dev/zero it passed 4 GB; a missing file or a folder was
// checked as a program without findings (exit 0). Each is now refused at once, in little memory, with the
// path and why as the host's warning and the entry's failure; a program at the limits is still checked.
// A file of any size is read, a line at a time: one over 1 GiB was refused for its size unread, where its
// first lines are checked and its one long line is what refuses it.
TEST_F(HostileHost, APostedProgramThatIsNoRegularFileOrOverTheLimitsIsRefusedQuickly)
{
    ASSERT_EQ(::mkfifo(Path("pipe.nc").c_str(), 0600), 0);
    std::filesystem::create_directories(Path("folder.nc"));
    std::string const oneLine = Zeros("sparse.nc", 1u << 30);
    std::string const overGiB = Zeros("large.nc", (std::uintmax_t(1) << 30) + 1);
    {
        std::fstream large(overGiB, std::ios::in | std::ios::out | std::ios::binary);
        large << "M3\nG0 X1\n";
    }
    Write("long.nc", "M3\nG1 X1\n" + std::string(64 * 1024 + 1, 'X') + "\nG0 X5\n");
    std::string const longLine = Path("long.nc").string();
    // Lines of the longest length, CR LF ended, and a rapid with material on in the last: one finding.
    Write("limits.nc",
          "M3\r\n" + std::string(64 * 1024, 'X') + "\r\n" + std::string(64 * 1024, 'Y') + "\nG0 X5");
    std::string const atLimits = Path("limits.nc").string();
    struct Case
    {
        char const* what;
        std::string program;
        char const* why; // null: checked
    } const cases[] = {
        {"a pipe without a writer", Path("pipe.nc").string(), "a pipe, not a regular file"},
        {"/dev/zero", "/dev/zero", "a device, not a regular file"},
        {"a folder", Path("folder.nc").string(), "a folder, not a file"},
        {"a missing file", Path("missing.nc").string(), "no such file"},
        {"a 1 GB sparse file of one line", oneLine, "line 0 is longer than 65536 bytes"},
        {"a file over 1 GiB, read up to its long line", overGiB, "line 2 is longer than 65536 bytes"},
        {"a line over 64 KiB", longLine, "line 2 is longer than 65536 bytes"},
        {"lines at the limit", atLimits, nullptr},
    };
    double const baseline = Spawn({"--data-folder", Data(), "-c", "frobnicate"}).peakMegabytes;
    for (Case const& c : cases)
    {
        ProgramRun const run =
            Spawn({"--data-folder", Data(), "--addin-folder", CAMHOST_ADDINS, "-c", "load DravinQUOR", "-c",
                   "file " + c.program, "-c", "run QUORTpChecker"});
        EXPECT_LT(run.peakMegabytes, baseline + 64.0) << c.what;
        if (!c.why)
        {
            EXPECT_EQ(run.status, CamHostExit::done) << c.what << ": " << run.err;
            EXPECT_TRUE(
                TextHas(run.out, "post_warning: Material output on during G0 rapid move command, line: 3\n"))
                << c.what << ": " << run.out;
            continue;
        }
        std::string const reason = "The posted program " + c.program + " was not checked: " + c.why;
        EXPECT_EQ(run.status, CamHostExit::failed) << c.what << ": " << run.err;
        EXPECT_TRUE(TextHas(run.out, "post_warning: " + reason + "\n")) << c.what << ": " << run.out;
        EXPECT_TRUE(TextHas(run.err, "camhost: the entry QUORTpChecker of DravinQUOR failed: " + reason +
                                         "\n  at -c 3: run QUORTpChecker\n"))
            << c.what << ": " << run.err;
    }
}

// Files of gigabytes where a model, a parameter document or a post processor file is named: a sparse 3 GB
// model was held whole as the first word of a text file (more than 30 s and 3 GB), a 3 GB parameter document
// was read whole until std::bad_alloc, and a post processor file of any size was taken for its readers to
// hold a line of. Each is refused at once, in the memory of a program that reads nothing.
TEST_F(HostileHost, ModelsParameterDocumentsAndPostFilesOfGigabytesAreRefusedQuickly)
{
    std::string const huge = Zeros("huge", std::uintmax_t(3) << 30);
    std::string const post = Zeros("post.pst", (16u << 20) + 1);
    std::string const bunny = std::string(CAMHOST_MODELS) + "/bunny.stl";
    struct Case
    {
        char const* what;
        std::vector<std::string> args;
        std::string message;
    } const cases[] = {
        {"a model", {huge}, "camhost: cannot read the model " + huge + ": Binary stl file " + huge},
        {"an imported model", {"-c", "import-stl " + huge}, "camhost: cannot read the model " + huge},
        {"a parameter document",
         {"--params", huge, bunny},
         "camhost: cannot read the parameter file " + huge +
             ": holds 3221225472 bytes; at most 16777216 are read"},
        {"a parameter document of a params line",
         {"-c", "load DravinQUOR", "-c", "import-stl " + bunny, "-c", "select all", "-c", "press 1", "-c",
          "run QUORPSliceCreate", "-c", "params 1 " + huge},
         "camhost: cannot read the parameter file " + huge + ": holds 3221225472 bytes"},
        {"a post processor file",
         {"--post", post, bunny},
         "camhost: cannot read the post processor file " + post +
             ": holds 16777217 bytes; at most 16777216 are read"},
    };
    double const baseline = Spawn({"--data-folder", Data(), "-c", "frobnicate"}).peakMegabytes;
    for (Case const& c : cases)
    {
        std::vector<std::string> args = {"--data-folder", Data(), "--addin-folder", CAMHOST_ADDINS};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProgramRun const run = Spawn(args);
        EXPECT_EQ(run.status, CamHostExit::failed) << c.what << ": " << run.err;
        EXPECT_TRUE(TextHas(run.err, c.message)) << c.what << ": " << run.err;
        EXPECT_LT(run.peakMegabytes, baseline + 64.0) << c.what;
    }
}

// Ctrl-C while the add-in regenerates: the regeneration stops, and the script ends there with the cancel
// status (it used to print "regen 1: 0", run on and answer success).
TEST_F(HostileHost, InterruptDuringAnAddInsRegenerationEndsTheScriptWithTheCancelStatus)
{
    std::string const model = std::filesystem::path(CAMHOST_MODELS "/bunny.stl").string();
    std::string const nci = Path("op.nci.txt").string();
    bool regenerating = false;
    ProgramRun const run = Spawn(
        {"--data-folder", Data(), "--addin-folder", CAMHOST_ADDINS, "-c", "load DravinQUOR", "-c",
         "import-stl " + model, "-c", "select all", "-c", "press 1", "-c", "run QUORPSliceCreate", "-c", "regen 1",
         "-c", "export-nci 1 " + nci},
        [&](pid_t pid)
        {
            auto const start = std::chrono::steady_clock::now();
            while (!regenerating && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                regenerating = TextHas(ReadAll(Path("program-out.txt")), "Preparing to generate tool path");
                if (waitpid(pid, nullptr, WNOHANG) == pid)
                    return;
            }
            kill(pid, SIGINT);
        });
    ASSERT_TRUE(regenerating) << run.out << run.err;
    EXPECT_EQ(run.status, CamHostExit::cancelled) << run.out << run.err;
    EXPECT_TRUE(TextHas(run.err, "camhost: the regeneration of operation 1 was stopped by Ctrl-C")) << run.err;
    EXPECT_FALSE(TextHas(run.out, "regen 1:")) << run.out;
    EXPECT_FALSE(std::filesystem::exists(nci)) << "the script ended at the stopped regeneration";
}

// Ctrl-C while the engine lays the layers of a regeneration: the engine stops without its geometry, and the
// regeneration is told as the cancel it is. It was told as a failure, with the engine's "found no area to lay
// beads in" for the layers it never reached. What the regeneration before it left stays as it was.
TEST_F(HostileHost, InterruptWhileTheEngineLaysItsLayersIsToldAsTheCancel)
{
    std::string const model = std::filesystem::path(CAMHOST_MODELS "/bunny.stl").string();
    std::string const nci = Path("op.nci.txt").string(), after = Path("after.nci.txt").string();
    std::filesystem::path const report = Path("data") / "Orvex" / "ToolpathReport.txt";
    // Layers of half a millimetre: some two hundred, each of them work for the engine.
    Write("fine.xml", camhosttest::BeadsOfOneSizeParams(0.5));
    std::string nciBefore, reportBefore;
    bool laying = false;
    ProgramRun const run = Spawn(
        {"--data-folder", Data(), "--addin-folder", CAMHOST_ADDINS, "-c", "load DravinQUOR", "-c",
         "import-stl " + model, "-c", "select all", "-c", "press 1", "-c", "run QUORPSliceCreate", "-c", "regen 1",
         "-c", "export-nci 1 " + nci, "-c", "params 1 " + Path("fine.xml").string(), "-c", "regen 1", "-c",
         "export-nci 1 " + after},
        [&](pid_t pid)
        {
            auto const start = std::chrono::steady_clock::now();
            while (!laying && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                // The second regeneration has laid its first layer, and has the others to come.
                std::string const out = ReadAll(Path("program-out.txt"));
                std::size_t const first = out.find("regen 1: 0");
                laying = first != std::string::npos && out.find("Calculating Toolpath for 1 of ", first) !=
                                                             std::string::npos;
                if (waitpid(pid, nullptr, WNOHANG) == pid)
                    return;
            }
            nciBefore = ReadAll(nci);
            reportBefore = ReadAll(report);
            kill(pid, SIGINT);
        });
    ASSERT_TRUE(laying) << run.out << run.err;
    EXPECT_EQ(run.status, CamHostExit::cancelled) << run.out << run.err;
    std::string const second = run.out.substr(run.out.find("regen 1: 0"));
    EXPECT_TRUE(TextHas(second, "status: Warning: Regeneration cancelled. vq 91399\n"
                                "status: Regen canceled by user. Operation Manager Tree is out of date.\n"))
        << second;
    for (char const* wrong : {"Regeneration failed", "no area to lay beads"})
    {
        EXPECT_FALSE(TextHas(run.out, wrong)) << run.out;
        EXPECT_FALSE(TextHas(run.err, wrong)) << run.err;
    }
    EXPECT_TRUE(TextHas(run.err, "camhost: the regeneration of operation 1 was stopped by Ctrl-C")) << run.err;
    EXPECT_FALSE(nciBefore.empty());
    EXPECT_EQ(ReadAll(nci), nciBefore);
    EXPECT_FALSE(reportBefore.empty());
    EXPECT_EQ(ReadAll(report), reportBefore);
    EXPECT_FALSE(std::filesystem::exists(after)) << "the script ended at the stopped regeneration";
}

namespace
{
std::vector<std::string> FolderNames(std::filesystem::path const& folder)
{
    std::vector<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<OutputFile> NewOutputSet()
{
    return {{L"Toolpath.txt", "new text"}, {L"ToolpathReport.txt", "new report"}, {L"APTNC.txt", "new header"}};
}
} // namespace

TEST_F(HostileHost, AFailedRenamePutsThePreviousSetBackAndAKilledRunsTemporariesGo)
{
    std::filesystem::path const folder = OutputFolder();
    std::filesystem::create_directories(folder);
    for (char const* name : {"Toolpath.txt", "ToolpathReport.txt"})
        std::ofstream(folder / name) << "previous " << name;
    // A folder in the place of the last file: the third rename fails after the first two replaced theirs.
    std::filesystem::create_directories(folder / "APTNC.txt" / "inside");
    std::atomic<bool> cancel{false};
    std::wstring error;
    EXPECT_FALSE(WriteOutputSet(folder, NewOutputSet(), cancel, error));
    EXPECT_TRUE(TextHas(winstub::WideToUtf8(error), "cannot replace ")) << winstub::WideToUtf8(error);
    EXPECT_TRUE(TextHas(winstub::WideToUtf8(error), "the previous output was put back")) << winstub::WideToUtf8(error);
    EXPECT_EQ(ReadAll(folder / "Toolpath.txt"), "previous Toolpath.txt");
    EXPECT_EQ(ReadAll(folder / "ToolpathReport.txt"), "previous ToolpathReport.txt");
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"APTNC.txt", "Toolpath.txt", "ToolpathReport.txt"}));

    // The temporary files a run killed while writing left: the next run removes those of the set's names,
    // and nothing else.
    std::filesystem::remove_all(folder / "APTNC.txt");
    for (char const* name : {".Toolpath.txt.a1B2c3", ".APTNC.txt.zzzzzz", ".camhost-probe.Q9q9Q9", ".Toolpath.txt.long-name",
                             ".Other.txt.a1B2c3", "notes.txt"})
        std::ofstream(folder / name) << "left";
    EXPECT_TRUE(WriteOutputSet(folder, NewOutputSet(), cancel, error)) << winstub::WideToUtf8(error);
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{".Other.txt.a1B2c3", ".Toolpath.txt.long-name", "APTNC.txt",
                                                       "Toolpath.txt", "ToolpathReport.txt", "notes.txt"}));
    EXPECT_EQ(ReadAll(folder / "APTNC.txt"), "new header");
}

// Two runs into one data folder: the second waits while the first holds the folder, then writes its whole
// set (they used to mix their files).
TEST_F(HostileHost, ARunWaitsForTheFolderAnotherRunHolds)
{
    std::filesystem::path const folder = OutputFolder();
    std::filesystem::create_directories(folder);
    int const held = ::open((folder / ".camhost-output.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::wstring error;
    bool written = false;
    std::thread second(
        [&]
        {
            written = WriteOutputSet(folder, NewOutputSet(), cancel, error);
            done = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done.load());
    EXPECT_FALSE(std::filesystem::exists(folder / "Toolpath.txt"));
    // The first run ends as every run does: its lock file goes as it lets go.
    ::unlink((folder / ".camhost-output.lock").c_str());
    ::close(held);
    second.join();
    EXPECT_TRUE(written) << winstub::WideToUtf8(error);
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"APTNC.txt", "Toolpath.txt", "ToolpathReport.txt"}));

    // A run that waits is stopped by the cancel flag, and writes nothing.
    int const again = ::open((folder / ".camhost-output.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(::flock(again, LOCK_EX), 0);
    std::thread stopped([&] { written = WriteOutputSet(folder, {{L"Toolpath.txt", "later"}}, cancel, error); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cancel = true;
    stopped.join();
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.empty()) << winstub::WideToUtf8(error);
    EXPECT_EQ(ReadAll(folder / "Toolpath.txt"), "new text");
    ::close(again);
}

// Two builds at once in one data folder share its operations' parameter document (Orvex/Temp/AMData): one
// removed and rewrote it while the other read it, and the other ended with "An unexpected error has occurred"
// (its regeneration could not read the document). The build that finds the folder held by another process
// (here the test, holding it as a build does) is told plainly that the folder is in use, its entry fails and
// the script ends with 1, and the other's document is left as it was; once the folder is free, the same
// script runs through.
TEST_F(HostileHost, ABuildInADataFolderAnotherBuildHoldsSaysTheFolderIsInUse)
{
    std::filesystem::path const temp = Path("data") / "Orvex" / "Temp";
    std::filesystem::create_directories(temp / "AMData");
    Write("data/Orvex/Temp/AMData/AMData.xml", "the other build's document");
    std::string const lock = (temp / "AMData.lock").string();
    int const held = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::vector<std::string> const build = {"--data-folder",
                                            Data(),
                                            "--addin-folder",
                                            CAMHOST_ADDINS,
                                            "-c",
                                            "load DravinQUOR",
                                            "-c",
                                            "import-stl " CAMHOST_MODELS "/bunny.stl",
                                            "-c",
                                            "select all",
                                            "-c",
                                            "press 1",
                                            "-c",
                                            "run QUORPSliceCreate",
                                            "-c",
                                            "regen 1"};
    ProgramRun const refused = Spawn(build);
    std::string const reason = "The data folder " + Data() + " is in use by another build (it holds " + lock +
                               "); run this again once that build is done";
    EXPECT_EQ(refused.status, CamHostExit::failed) << refused.err;
    EXPECT_TRUE(TextHas(refused.out, "post_warning: " + reason + "\n")) << refused.out;
    EXPECT_TRUE(TextHas(refused.err, "camhost: the entry QUORPSliceCreate of DravinQUOR failed: " + reason +
                                         "\n  at -c 5: run QUORPSliceCreate\n"))
        << refused.err;
    EXPECT_FALSE(TextHas(refused.out + refused.err, "unexpected error")) << refused.out << refused.err;
    EXPECT_EQ(ReadAll(temp / "AMData" / "AMData.xml"), "the other build's document");

    // The other build ends as every build does: its lock file goes as it lets go.
    ::unlink(lock.c_str());
    ::close(held);
    ProgramRun const free = Spawn(build);
    EXPECT_EQ(free.status, CamHostExit::done) << free.err;
    EXPECT_TRUE(TextHas(free.out, "regen 1: 0\n")) << free.out;
    EXPECT_FALSE(std::filesystem::exists(lock));
}
