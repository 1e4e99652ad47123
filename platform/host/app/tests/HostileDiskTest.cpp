// Full disks, stop signals and links planted in the data folder, each through camhost as a user drives it:
// every file is whole or the previous one, a failed write fails the command with the path and the reason, and
// nothing is written or deleted through a link.
#include "platform/host/app/CamHost.h"
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/host/app/tests/ProgramRunSupport.h"
#include "platform/win/WholeFile.h"
#include "platform/win/WideText.h"

#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace hostiledisk
{
using camhosttest::ProgramRun;
using camhosttest::ReadAll;

bool Holds(std::string const& text, std::string const& part)
{
    return text.find(part) != std::string::npos;
}

// The hidden names in the folder: the whole-file writers' temporaries start with a dot.
std::vector<std::string> HiddenNames(std::filesystem::path const& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (auto const& entry : std::filesystem::directory_iterator(folder, ignored))
        if (std::string const name = entry.path().filename().string(); name.front() == '.')
            names.push_back(name);
    return names;
}

class HostileDisk : public camhosttest::ScratchTest
{
protected:
    void TearDown() override
    {
        winstub::SetWholeFileSpaceForTest(-1);
        if (!m_mounted.empty())
            ::umount2(m_mounted.c_str(), MNT_DETACH);
        camhosttest::ScratchTest::TearDown();
    }

    int Run(std::vector<std::wstring> args)
    {
        args.insert(args.begin(), {L"--addin-folder", CAMHOST_ADDINS_W, L"--data-folder", WPath("data")});
        m_out.str("");
        m_err.str("");
        return RunCamHost(args, m_out, m_err);
    }
    static constexpr wchar_t const* CAMHOST_ADDINS_W = L"" CAMHOST_ADDINS;

    // The main job's bunny made into a large-format operation, then the lines given.
    static std::vector<std::wstring> Bunny(std::vector<std::wstring> const& lines)
    {
        std::vector<std::wstring> args{L"-c", L"load DravinQUOR",
                                       L"-c", L"import-stl " + winstub::Utf8ToWide(CAMHOST_MODELS "/bunny.stl"),
                                       L"-c", L"select all",
                                       L"-c", L"press 1",
                                       L"-c", L"run QUORPSliceCreate"};
        for (std::wstring const& line : lines)
            args.insert(args.end(), {L"-c", line});
        return args;
    }

    // A tmpfs of that many KB at the name, for a disk that is really full; false when it cannot be mounted
    // (not root, or no mount allowed here).
    bool SmallDisk(std::string const& name, int kilobytes)
    {
        std::filesystem::path const at = Path(name);
        std::filesystem::create_directories(at);
        if (::geteuid() != 0)
            return false;
        std::string const options = "size=" + std::to_string(kilobytes) + "k";
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return false;
        m_mounted = at.string();
        return true;
    }
    // Fills the disk at the folder to its last byte.
    static void Fill(std::filesystem::path const& folder)
    {
        std::ofstream out(folder / "filler", std::ios::binary);
        std::string const block(4096, 'f');
        while (out.write(block.data(), std::streamsize(block.size())))
            out.flush();
        std::ofstream small(folder / "filler2", std::ios::binary);
        while (small.put('f'))
            small.flush();
    }

    std::ostringstream m_out;
    std::ostringstream m_err;
    std::string m_mounted;
};
} // namespace hostiledisk

using namespace hostiledisk;

// export-nci used to truncate its file at open: on a full disk the earlier export was gone and a cut one
// stood under its name. Now the earlier export stays and the command fails naming the file and the reason.
TEST_F(HostileDisk, ExportNciOnAFullDiskKeepsTheEarlierExport)
{
    std::wstring const file = WPath("op.nci.txt");
    ASSERT_EQ(Run(Bunny({L"regen 1", L"export-nci 1 " + file})), CamHostExit::done) << m_err.str();
    std::string const earlier = ReadAll(file);
    ASSERT_GT(earlier.size(), 20000u);

    // Every writer fails past 20 000 bytes: the small files of the run fit, the export does not.
    winstub::SetWholeFileSpaceForTest(20000);
    EXPECT_EQ(Run(Bunny({L"regen 1", L"export-nci 1 " + file})), CamHostExit::failed) << m_err.str();
    winstub::SetWholeFileSpaceForTest(-1);
    EXPECT_TRUE(Holds(m_err.str(), "camhost: cannot write \"" + winstub::WideToUtf8(file) +
                                         "\": No space left on device"))
        << m_err.str();
    EXPECT_EQ(ReadAll(file), earlier);
    EXPECT_EQ(HiddenNames(m_folder), std::vector<std::string>());
}

TEST_F(HostileDisk, ExportNciOnAFullTmpfsKeepsTheEarlierExport)
{
    if (!SmallDisk("disk", 512))
        GTEST_SKIP() << "a tmpfs needs root and a mount allowed here";
    std::wstring const file = WPath("disk/op.nci.txt");
    ASSERT_EQ(Run(Bunny({L"regen 1", L"export-nci 1 " + file})), CamHostExit::done) << m_err.str();
    std::string const earlier = ReadAll(Path("disk/op.nci.txt"));
    Fill(Path("disk"));
    EXPECT_EQ(Run(Bunny({L"regen 1", L"export-nci 1 " + file})), CamHostExit::failed) << m_err.str();
    EXPECT_TRUE(Holds(m_err.str(), "No space left on device")) << m_err.str();
    EXPECT_EQ(ReadAll(Path("disk/op.nci.txt")), earlier);
    EXPECT_EQ(HiddenNames(Path("disk")), std::vector<std::string>());
}

// The add-in road's report on a full disk: the regeneration used to answer success with a cut report. Now
// it fails, the box names the report and the reason, the previous report stays and the operation has no
// toolpath that the report does not describe.
TEST_F(HostileDisk, TheAddInRoadsReportOnAFullDiskFailsTheRegeneration)
{
    std::filesystem::path const report = Path("data") / "Orvex" / "ToolpathReport.txt";
    ASSERT_EQ(Run(Bunny({L"regen 1"})), CamHostExit::done) << m_err.str();
    std::string const earlier = ReadAll(report);
    ASSERT_GT(earlier.size(), 2000u);

    winstub::SetWholeFileSpaceForTest(std::int64_t(earlier.size() / 2));
    EXPECT_EQ(Run(Bunny({L"regen 1"})), CamHostExit::failed) << m_out.str() << m_err.str();
    winstub::SetWholeFileSpaceForTest(-1);
    EXPECT_TRUE(Holds(m_out.str(), "The toolpath report was not written: cannot write \"" + report.string() +
                                         "\": No space left on device"))
        << m_out.str();
    EXPECT_TRUE(Holds(m_err.str(), "made no toolpath")) << m_err.str();
    EXPECT_EQ(ReadAll(report), earlier);
    EXPECT_EQ(HiddenNames(report.parent_path()), std::vector<std::string>());
}

// A parameter document that cannot be stored (the data folder full) used to answer "params 1: ..." as if
// stored, and a regeneration then used the old values with status 0. Now the line fails and the script ends.
TEST_F(HostileDisk, ParamsThatCannotBeStoredFailTheLine)
{
    QUORPlanarSliceEngineParams settings(true);
    ASSERT_TRUE(settings.SetLayerHeight(2.0));
    std::wstring const document = Write("two.xml", camhosttest::ExportedParams(settings));
    winstub::SetWholeFileSpaceForTest(100);
    EXPECT_EQ(Run(Bunny({L"params 1 " + document, L"regen 1"})), CamHostExit::failed) << m_out.str();
    winstub::SetWholeFileSpaceForTest(-1);
    EXPECT_TRUE(Holds(m_err.str(), "camhost: the parameters of operation 1 from " +
                                         winstub::WideToUtf8(document) + " were not stored: cannot write \""))
        << m_err.str();
    EXPECT_TRUE(Holds(m_err.str(), "AMData.xml\": No space left on device")) << m_err.str();
    EXPECT_FALSE(Holds(m_out.str(), "params 1: ")) << m_out.str();
    EXPECT_FALSE(Holds(m_out.str(), "regen 1: ")) << m_out.str();
}

// Links planted in the data folder, each at a name the system fills or deletes: the link is replaced, and
// what it names is never written or emptied.
TEST_F(HostileDisk, LinksInTheDataFolderAreReplacedNotFollowed)
{
    std::filesystem::path const orvex = Path("data") / "Orvex";
    std::filesystem::create_directories(orvex / "Temp");
    std::filesystem::create_directories(Path("elsewhere"));
    std::ofstream(Path("elsewhere") / "AMData.xml") << "precious document";
    std::ofstream(Path("elsewhere") / "precious.txt") << "precious";
    std::filesystem::create_directory_symlink(Path("elsewhere"), orvex / "Temp" / "AMData");
    std::filesystem::create_symlink(Path("elsewhere") / "precious.txt", orvex / "ToolpathReport.txt");

    ASSERT_EQ(Run(Bunny({L"regen 1"})), CamHostExit::done) << m_out.str() << m_err.str();
    EXPECT_EQ(ReadAll(Path("elsewhere") / "AMData.xml"), "precious document");
    EXPECT_EQ(ReadAll(Path("elsewhere") / "precious.txt"), "precious");
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(orvex / "Temp" / "AMData")));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(orvex / "ToolpathReport.txt")));
    EXPECT_TRUE(Holds(ReadAll(orvex / "ToolpathReport.txt"), "Number of layers: "));
}

// The launcher's simulation folder a link to another folder: it used to empty that folder (remove_all
// through "Pyravue/"). Now only the link goes, and a folder of its own takes its place.
TEST_F(HostileDisk, TheLauncherRemovesALinkAtItsFolderNotWhatItNames)
{
    std::filesystem::path const addins = Path("add ins");
    std::filesystem::create_directories(addins / "Orvex");
    for (char const* name : {"DravinQUOR.so", "PyravueLauncher.so", "Resources"})
        std::filesystem::create_symlink(std::filesystem::path(CAMHOST_ADDINS) / name, addins / name);
    std::ofstream(addins / "Orvex" / "Pyravue") << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(addins / "Orvex" / "Pyravue", std::filesystem::perms::owner_all);
    std::filesystem::path const temp = Path("data") / "Orvex" / "Temp";
    std::filesystem::create_directories(temp);
    std::filesystem::create_directories(Path("elsewhere") / "inside");
    std::ofstream(Path("elsewhere") / "inside" / "precious.txt") << "precious";
    std::filesystem::create_directory_symlink(Path("elsewhere"), temp / "Pyravue");

    std::vector<std::wstring> args = Bunny({L"regen 1", L"load PyravueLauncher", L"run AMSarnithLauncherEntry"});
    args.insert(args.begin(), {L"--addin-folder", addins.wstring() + L"/", L"--data-folder", WPath("data")});
    ASSERT_EQ(RunCamHost(args, m_out, m_err), CamHostExit::done) << m_out.str() << m_err.str();
    EXPECT_EQ(ReadAll(Path("elsewhere") / "inside" / "precious.txt"), "precious");
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(temp / "Pyravue")));
    EXPECT_TRUE(std::filesystem::exists(temp / "Pyravue" / "Thermic.bin"));
    EXPECT_FALSE(std::filesystem::exists(Path("elsewhere") / "Thermic.bin"));

    // A simulation folder that cannot be made anew is named with the reason, not "No operations selected!".
    std::filesystem::remove_all(temp / "Pyravue");
    std::filesystem::create_directories(temp / "Pyravue" / "locked");
    std::ofstream(temp / "Pyravue" / "locked" / "file") << "x";
    std::filesystem::permissions(temp / "Pyravue" / "locked", std::filesystem::perms::owner_read |
                                                                  std::filesystem::perms::owner_exec);
    if (::geteuid() == 0)
        return; // root removes from a read-only folder all the same
    m_out.str("");
    EXPECT_EQ(RunCamHost(args, m_out, m_err), CamHostExit::done) << m_out.str() << m_err.str();
    std::filesystem::permissions(temp / "Pyravue" / "locked", std::filesystem::perms::owner_all);
    EXPECT_TRUE(Holds(m_out.str(), "The simulation folder " + (temp / "Pyravue").string() +
                                         " cannot be made anew: Permission denied"))
        << m_out.str();
    EXPECT_FALSE(Holds(m_out.str(), "No operations selected!")) << m_out.str();
}

namespace hostiledisk
{
class StopSignals : public camhosttest::ScratchTest
{
protected:
    ProgramRun Spawn(std::vector<std::string> const& args, std::function<void(pid_t)> const& meanwhile = {})
    {
        return camhosttest::SpawnCamHost(m_folder, args, meanwhile);
    }
    // Polls until the test holds for the running process; false when it ended or a minute went by.
    static bool Await(pid_t pid, std::function<bool()> const& test)
    {
        auto const start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
        {
            if (test())
                return true;
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
    static bool AnyHidden(std::filesystem::path const& folder, std::string const& start)
    {
        for (std::string const& name : HiddenNames(folder))
            if (name.rfind(start, 0) == 0)
                return true;
        return false;
    }
    // The bunny at thin layers: long enough a run to catch each stage.
    std::vector<std::string> DirectRun() const
    {
        std::string const document = ReadAll(camhosttest::DataFolder() / "large-format-metric.xml");
        Write("thin.xml", camhosttest::WithAttribute(document, "layerHeight", "0.05"));
        return {"--params", Path("thin.xml").string(), "--data-folder", Path("data").string(),
                CAMHOST_MODELS "/bunny.stl"};
    }
};
} // namespace hostiledisk

// SIGTERM and SIGHUP stop a run as Ctrl-C does, at each stage of the direct road: the engine's layers, and
// the output set's renames. The previous set stays whole, no temporary is left, the status is the cancel
// status. (Only SIGINT was handled: SIGTERM between the renames left a mixed set and five temporaries.)
TEST_F(StopSignals, TermAndHangUpStopTheDirectRoadAtEachStage)
{
    std::filesystem::path const output = Path("data") / "Orvex";
    ProgramRun const first = Spawn(DirectRun());
    ASSERT_EQ(first.status, CamHostExit::done) << first.err;
    std::string const previous = ReadAll(output / "Toolpath.txt");
    struct Stage
    {
        char const* what;
        int signal;
        std::function<bool()> reached;
        // The temporaries are seen in the run's last moments: under load the signal may come only after the
        // run has ended its work, and then ends it.
        bool mayComeAfter = false;
    };
    Stage const stages[] = {
        {"SIGTERM in the engine", SIGTERM,
         [&] { return Holds(ReadAll(Path("program-out.txt")), "Calculating Toolpath for"); }},
        {"SIGHUP in the engine", SIGHUP,
         [&] { return Holds(ReadAll(Path("program-out.txt")), "Calculating Toolpath for"); }},
        {"SIGTERM at the renames", SIGTERM, [&] { return AnyHidden(output, ".Toolpath"); }, true},
    };
    for (Stage const& stage : stages)
    {
        bool reached = false;
        ProgramRun const run = Spawn(DirectRun(),
                                     [&](pid_t pid)
                                     {
                                         reached = Await(pid, stage.reached);
                                         kill(pid, stage.signal);
                                     });
        if (!reached)
            continue; // the run ended before the stage could be caught
        EXPECT_TRUE(run.status == CamHostExit::cancelled || run.status == CamHostExit::done ||
                    (stage.mayComeAfter && run.status == 128 + stage.signal))
            << stage.what << ": " << run.status << run.err;
        // Stopped, or whole: never a mixed set.
        if (run.status == CamHostExit::cancelled)
        {
            EXPECT_EQ(ReadAll(output / "Toolpath.txt"), previous) << stage.what;
        }
        EXPECT_EQ(HiddenNames(output), std::vector<std::string>()) << stage.what;
    }
}

// A second stop signal ends the run at once, by that signal.
TEST_F(StopSignals, ASecondSignalEndsTheRunAtOnce)
{
    ProgramRun const run = Spawn(DirectRun(),
                                 [&](pid_t pid)
                                 {
                                     Await(pid, [&] {
                                         return Holds(ReadAll(Path("program-out.txt")), "Calculating Toolpath for");
                                     });
                                     kill(pid, SIGTERM);
                                     std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                     kill(pid, SIGHUP);
                                 });
    // Ended by a signal, or stopped before the second one came.
    EXPECT_TRUE(run.status == 128 + SIGHUP || run.status == 128 + SIGTERM || run.status == CamHostExit::cancelled)
        << run.status << run.err;
}

// SIGTERM while export-nci writes: the earlier export stays whole under its name and the temporary goes.
// (It used to leave 27 of 225 MB ending at a line end, which looked whole.)
TEST_F(StopSignals, TermDuringAnExportKeepsTheEarlierExport)
{
    std::string const file = Path("op.nci.txt").string();
    std::vector<std::string> const script{
        "--data-folder", Path("data").string(), "--addin-folder", CAMHOST_ADDINS, "-c", "load DravinQUOR",
        "-c", "import-stl " CAMHOST_MODELS "/bunny.stl", "-c", "select all", "-c", "press 1",
        "-c", "run QUORPSliceCreate", "-c", "regen 1", "-c", "export-nci 1 " + file};
    ASSERT_EQ(Spawn(script).status, CamHostExit::done);
    std::string const earlier = ReadAll(file);
    bool reached = false;
    ProgramRun const run = Spawn(script,
                                 [&](pid_t pid)
                                 {
                                     reached = Await(pid, [&] { return AnyHidden(m_folder, ".op.nci.txt."); });
                                     kill(pid, SIGTERM);
                                 });
    // Stopped, or done when the signal came as the export was committed; ended by the signal when it came only
    // after the export had ended (under load the temporary is seen late), which the checks below tell apart
    // from an export cut short.
    if (reached)
    {
        EXPECT_TRUE(run.status == CamHostExit::cancelled || run.status == CamHostExit::done ||
                    run.status == 128 + SIGTERM)
            << run.status << " " << run.err;
    }
    EXPECT_EQ(ReadAll(file), earlier);
    EXPECT_EQ(HiddenNames(m_folder), std::vector<std::string>());
}

// A run waiting for the output folder another run holds says what it waits for (it used to wait without a
// word), then writes its set once the folder is let go.
TEST_F(StopSignals, ARunWaitingForTheOutputFolderSaysWhatItWaitsFor)
{
    std::filesystem::path const output = Path("data") / "Orvex";
    std::filesystem::create_directories(output);
    std::filesystem::path const lock = output / ".camhost-output.lock";
    int const held = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    bool said = false;
    ProgramRun const run = Spawn(DirectRun(),
                                 [&](pid_t pid)
                                 {
                                     said = Await(pid, [&] {
                                         return Holds(ReadAll(Path("program-out.txt")), "waiting for the output");
                                     });
                                     ::unlink(lock.c_str());
                                     ::close(held);
                                 });
    EXPECT_TRUE(said) << run.out;
    EXPECT_EQ(run.status, CamHostExit::done) << run.err;
    EXPECT_TRUE(Holds(run.out, "waiting for the output folder " + output.string() + "/" +
                                     ": another run is writing its output there (it holds " + lock.string() + ")"))
        << run.out;
    EXPECT_TRUE(std::filesystem::exists(output / "Toolpath.txt"));
}

// An argument of bytes that are not UTF-8 used to be read with its odd bytes replaced, and the run wrote into
// a folder the user never named; it is refused now. A path too long to look up is not called missing.
TEST_F(StopSignals, ArgumentsThatAreNotUtf8AreRefusedAndLongPathsAreNotCalledMissing)
{
    std::string const odd = Path("data\xff\xfe").string();
    ProgramRun const run = Spawn({"--data-folder", odd, std::string(ORVEX_TEST_DATA) + "/box.stl"});
    EXPECT_EQ(run.status, CamHostExit::usage) << run.err;
    EXPECT_TRUE(Holds(run.err, "camhost: argument 2 is not UTF-8 text")) << run.err;
    for (auto const& entry : std::filesystem::directory_iterator(m_folder))
        EXPECT_EQ(entry.path().filename().string().rfind("data", 0), std::string::npos) << entry.path();

    std::string const longPath = m_folder.string() + "/" + std::string(5000, 'a') + ".stl";
    ProgramRun const tooLong = Spawn({"--data-folder", Path("data").string(), longPath});
    EXPECT_EQ(tooLong.status, CamHostExit::failed);
    EXPECT_TRUE(Holds(tooLong.err, "File name too long")) << tooLong.err;
    EXPECT_FALSE(Holds(tooLong.err, "no such file")) << tooLong.err;
}

// Both roads judge the work before they start it, in the same words: a fill bead of 1e-9 mm (through params
// and regen on the add-in road) used to take more than 6 GB there while the direct road refused it.
TEST_F(HostileDisk, TheAddInRoadRefusesTheWorkTheDirectRoadRefusesInItsWords)
{
    std::string const document = ReadAll(camhosttest::DataFolder() / "large-format-metric.xml");
    std::size_t const fill = document.find("<QUORFillToolpathParams");
    std::size_t const width = document.find("<BeadParams width=\"21\"", fill);
    ASSERT_NE(width, std::string::npos);
    std::string thin = document;
    thin.replace(width, std::string("<BeadParams width=\"21\"").size(), "<BeadParams width=\"1e-9\"");
    std::wstring const file = Write("thin-bead.xml", thin);

    std::ostringstream out, err;
    ASSERT_EQ(RunCamHost({L"--params", file, L"--data-folder", WPath("direct"),
                          winstub::Utf8ToWide(CAMHOST_MODELS "/bunny.stl")},
                         out, err),
              CamHostExit::failed);
    std::string const refusal = err.str().substr(0, err.str().find('\n'));
    ASSERT_EQ(refusal.rfind("camhost: too much work: a model ", 0), 0u) << err.str();
    EXPECT_TRUE(Holds(refusal, " beads side by side; at most 100000 are laid")) << refusal;

    EXPECT_EQ(Run(Bunny({L"params 1 " + file, L"regen 1"})), CamHostExit::failed) << m_out.str();
    EXPECT_TRUE(Holds(m_out.str(), refusal.substr(std::string("camhost: ").size()))) << m_out.str();
    EXPECT_TRUE(Holds(m_err.str(), "made no toolpath")) << m_err.str();
}
