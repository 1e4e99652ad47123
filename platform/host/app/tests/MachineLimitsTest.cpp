// camhost on both roads, with the add-ins it runs, under the machine's limits: an address-space limit
// (ulimit -v), few descriptors (ulimit -n) and a file-size limit (ulimit -f), each set in the child before
// camhost starts, as a person sets it in a shell. A run either does its work or ends with status 1 and the
// cause in its words ("not enough memory", "Too many open files", "File too large"): never by a signal (a
// write past the file-size limit raised SIGXFSZ, which ended runs with no word and left their temporaries),
// never with a bare "std::bad_alloc", "Resource temporarily unavailable" (a thread the system would not
// start) or "iostream error", and never naming a cause that is not one (a document that could not be unpacked
// read as "No such file or directory").
#include "platform/host/app/CamHost.h"
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/tests/LimitedRun.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace machinelimits
{
// The words a limit's failure is told by, and the words no run may end with.
char const* CauseOf(int resource)
{
    switch (resource)
    {
    case RLIMIT_AS:
        return "not enough memory";
    case RLIMIT_NOFILE:
        return "Too many open files";
    default:
        return "File too large";
    }
}
constexpr char const* kVagueWords[] = {"bad_alloc",      "Resource temporarily unavailable",
                                       "iostream error", "terminate called",
                                       "std::",          "No such file or directory"};

// The hidden files (a writer's temporaries) anywhere under the folder.
std::vector<std::string> HiddenFiles(std::filesystem::path const& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->path().filename().string().rfind('.', 0) == 0)
            found.push_back(it->path().string());
    return found;
}

// The sanitizers' shadow takes terabytes of address space, which no address-space limit holds, and their
// checks take descriptors of their own (the check of an object's type probes memory through a pipe, and at
// the descriptor limit reports every object as of no type): those limits are tried in builds without them.
bool SanitizerBuild()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}

class MachineLimits : public camhosttest::ScratchTest
{
protected:
    // A folder laid out as the repository, with the data folder the main job installs, as the README runs
    // the scripts from.
    void SetUp() override
    {
        ScratchTest::SetUp();
        std::filesystem::create_directories(Repository());
        std::filesystem::create_directory_symlink(std::filesystem::path(CAMHOST_SOURCE) / "data",
                                                  Repository() / "data");
        std::string const install = "bash '" CAMHOST_SOURCE "/scripts/install-data-folder.sh' '" CAMHOST_BUILD
                                    "' '" +
                                    Orvex().parent_path().string() + "' > /dev/null";
        ASSERT_EQ(std::system(install.c_str()), 0) << install;
    }

    std::filesystem::path Repository() const { return Path("repository"); }
    std::filesystem::path Orvex() const { return Repository() / "build" / "main-job" / "Orvex"; }

    // camhost from the repository's folder on the arguments, under the limits.
    limitedrun::Outcome Run(std::vector<std::string> const& arguments,
                            std::vector<limitedrun::Limit> const& limits,
                            std::vector<std::string> const& environment = {})
    {
        limitedrun::Run run;
        run.program = CAMHOST_PROGRAM;
        run.arguments = {"--data-folder", "build/main-job"};
        run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
        run.limits = limits;
        run.environment = environment;
        run.folder = Repository();
        run.seconds = 300;
        return limitedrun::RunLimited(run);
    }
};

// What a run under a limit must come to: its work, or status 1 with the limit's cause; no signal, no vague
// word, no temporary left.
::testing::AssertionResult EndedSoundly(limitedrun::Outcome const& outcome, int resource,
                                        std::filesystem::path const& folder)
{
    auto fail = [&](char const* why)
    {
        return ::testing::AssertionFailure()
               << why << " (status " << outcome.status << ", signal " << outcome.signal << ")\n"
               << outcome.output;
    };
    if (outcome.timedOut)
        return fail("it did not end in time");
    if (outcome.signal != 0)
        return fail("a signal ended it");
    if (outcome.status != CamHostExit::done && outcome.status != CamHostExit::failed)
        return fail("it ended with another status");
    if (outcome.status == CamHostExit::failed && outcome.output.find(CauseOf(resource)) == std::string::npos)
        return fail("it failed without naming the limit's cause");
    for (char const* vague : kVagueWords)
        if (outcome.output.find(vague) != std::string::npos)
            return fail(vague);
    if (std::vector<std::string> const hidden = HiddenFiles(folder); !hidden.empty())
        return fail(("a temporary was left: " + hidden.front()).c_str());
    return ::testing::AssertionSuccess();
}
} // namespace machinelimits

using machinelimits::MachineLimits;

// Each road under each limit at a few levels, from one where the first file or allocation already fails to
// one where the run goes through; the levels are where the runs used to end by a signal or a vague word.
TEST_F(MachineLimits, EveryRoadEndsWithItsWorkOrTheLimitsCause)
{
    struct Road
    {
        char const* what;
        std::vector<std::string> arguments;
    };
    Road const roads[] = {
        {"the direct road", {"data/models/bunny.stl"}},
        {"the main job", {"--script", "data/main-job.camhost"}},
        {"the part model", {"--script", "data/part-model.camhost"}},
        {"the NCI editor", {"--script", "data/nci-editor.camhost"}},
        {"the layer merge", {"--script", "data/z-layer-merge.camhost"}},
        {"print information", {"--script", "data/print-information.camhost"}},
        {"the surface outline", {"--script", "data/surface-outline.camhost"}},
    };
    struct Case
    {
        int resource;
        rlim_t value;
    };
    std::vector<Case> cases = {{RLIMIT_FSIZE, 0}, {RLIMIT_FSIZE, 10 << 10}, {RLIMIT_FSIZE, 100 << 10}};
    if (!machinelimits::SanitizerBuild())
        cases.insert(cases.end(), {{RLIMIT_NOFILE, 6},
                                   {RLIMIT_NOFILE, 8},
                                   {RLIMIT_NOFILE, 12},
                                   {RLIMIT_AS, rlim_t{14} << 20},
                                   {RLIMIT_AS, rlim_t{16} << 20},
                                   {RLIMIT_AS, rlim_t{20} << 20},
                                   {RLIMIT_AS, rlim_t{50} << 20},
                                   {RLIMIT_AS, rlim_t{300} << 20},
                                   {RLIMIT_AS, rlim_t{1} << 30}});
    for (Road const& road : roads)
        for (Case const& c : cases)
        {
            limitedrun::Outcome const outcome = Run(road.arguments, {{c.resource, c.value}});
            EXPECT_TRUE(machinelimits::EndedSoundly(outcome, c.resource, Repository() / "build"))
                << road.what << " under " << machinelimits::CauseOf(c.resource) << " at " << c.value;
        }
}

// The main job's export over an earlier file of the same name, under a file-size limit the NCI text passes:
// the write fails as a full disk does, with the path and the cause at the script's line, the earlier file is
// kept and no temporary is left beside it. SIGXFSZ used to end the run there with no word, leaving the
// export's hidden temporary behind.
TEST_F(MachineLimits, AnExportPastTheFileSizeLimitKeepsTheEarlierFile)
{
    std::filesystem::path const target = Path("exported") / "Toolpath.nci.txt";
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target) << "earlier\n";
    limitedrun::Outcome const outcome =
        Run({"--script", "data/main-job.camhost", "-c", "export-nci 1 " + target.string()},
            {{RLIMIT_FSIZE, 30 << 10}});
    EXPECT_EQ(outcome.signal, 0) << outcome.output;
    EXPECT_EQ(outcome.status, CamHostExit::failed) << outcome.output;
    EXPECT_NE(outcome.output.find("cannot write \"build/main-job/Orvex/Toolpath.nci.txt\": File too large\n"
                                  "  at data/main-job.camhost:9: export-nci 1"),
              std::string::npos)
        << outcome.output;
    EXPECT_EQ(camhosttest::ReadAll(target), "earlier\n");
    EXPECT_TRUE(machinelimits::HiddenFiles(Repository() / "build").empty());

    // The direct road's set of three: the earlier set stays whole.
    ASSERT_EQ(Run({"data/models/bunny.stl"}, {}).status, CamHostExit::done);
    std::string const toolpath = camhosttest::ReadAll(Orvex() / "Toolpath.txt");
    limitedrun::Outcome const direct = Run({"data/models/bunny.stl"}, {{RLIMIT_FSIZE, 10 << 10}});
    EXPECT_EQ(direct.status, CamHostExit::failed) << direct.output;
    EXPECT_NE(direct.output.find("Toolpath.txt: File too large"), std::string::npos) << direct.output;
    EXPECT_EQ(camhosttest::ReadAll(Orvex() / "Toolpath.txt"), toolpath);
    EXPECT_TRUE(machinelimits::HiddenFiles(Repository() / "build").empty());
}

// With few descriptors the regeneration reads its parameter document from what the operation's archive
// unpacks to: the unpacking is what ran out of descriptors, and the message says so. It used to say "cannot
// read the parameter file: iostream error", and once the reader named its reason, "No such file or
// directory".
TEST_F(MachineLimits, FewDescriptorsAreNamedAsTheParameterDocumentsCause)
{
    if (machinelimits::SanitizerBuild())
        GTEST_SKIP() << "the sanitizers' checks take descriptors of their own";
    limitedrun::Outcome const outcome = Run({"--script", "data/main-job.camhost"}, {{RLIMIT_NOFILE, 8}});
    EXPECT_EQ(outcome.status, CamHostExit::failed) << outcome.output;
    EXPECT_NE(outcome.output.find("camhost: the regeneration of operation 1 failed: the parameter document "),
              std::string::npos)
        << outcome.output;
    EXPECT_NE(outcome.output.find("AMData.xml: Too many open files\n  at data/main-job.camhost:8: regen 1"),
              std::string::npos)
        << outcome.output;
}

// Under an address-space limit each failure says "not enough memory" and what was being done: the main job at
// 50 MB used to fail its regeneration with "Resource temporarily unavailable" (the Escape listener's thread),
// the part model at 300 MB too (the allocator's thread heaps had taken the room), the direct road at 40 MB
// with "the engine failed: std::bad_alloc", a script at 20 MB with "camhost: std::bad_alloc", and at 12 to 14
// MB the system's loader could not map a library or a library's start-up aborted. The thread heaps now keep
// to a share of the limit and the heap grows in steps to match it: the main job and the direct road run at 50
// MB.
TEST_F(MachineLimits, NotEnoughMemorySaysWhatWasBeingDone)
{
    if (machinelimits::SanitizerBuild())
        GTEST_SKIP() << "the sanitizers' shadow takes terabytes of address space";
    struct Case
    {
        char const* what;
        std::vector<std::string> arguments;
        rlim_t megabytes;
        char const* said; // empty: the run goes through
    };
    Case const cases[] = {
        {"the main job", {"--script", "data/main-job.camhost"}, 50, ""},
        {"the direct road", {"data/models/bunny.stl"}, 40, ""},
        {"the main job's regeneration",
         {"--script", "data/main-job.camhost"},
         16,
         "camhost: the regeneration of operation 1 failed: not enough memory to start a thread to listen for "
         "the "
         "Escape key\n  at data/main-job.camhost:8: regen 1\n"},
        {"camhost's start",
         {"--script", "data/main-job.camhost"},
         12,
         "camhost: not enough memory to start: the address-space limit (ulimit -v) is 12288 kB, and the "
         "program "
         "and its libraries take 16384 kB\n"},
        {"the part model",
         {"--script", "data/part-model.camhost"},
         300,
         "camhost: the entry X3DEntry of Glorin failed: not enough memory\n  at "
         "data/part-model.camhost:18: "},
    };
    for (Case const& c : cases)
    {
        limitedrun::Outcome const outcome = Run(c.arguments, {{RLIMIT_AS, c.megabytes << 20}});
        if (*c.said == 0)
        {
            EXPECT_EQ(outcome.status, CamHostExit::done) << c.what << "\n" << outcome.output;
            continue;
        }
        EXPECT_EQ(outcome.status, CamHostExit::failed) << c.what << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find(c.said), std::string::npos) << c.what << "\n" << outcome.output;
    }
}

// Without a display the simulator has nothing to show: the launcher writes the simulation file, says that it
// starts no simulator, and starts none, so nothing of the run is left running unseen once camhost has ended
// (the simulator used to run on, invisible, until killed). With a display named that cannot be opened the
// launcher starts it, and it ends at once, saying why.
TEST_F(MachineLimits, NoSimulatorRunsOnUnseenAfterTheHost)
{
    ASSERT_TRUE(limitedrun::AdoptOrphans());
    // The add-ins as built, with a copy of the simulator of its own: the launcher ends only runs of its own
    // program, so the simulators of tests beside this one are not taken for its own.
    std::filesystem::path const addIns = Path("add ins");
    std::filesystem::create_directories(addIns / "Orvex");
    for (char const* name : {"DravinQUOR.so", "PyravueLauncher.so", "Resources"})
        std::filesystem::create_symlink(std::filesystem::path(CAMHOST_ADDINS) / name, addIns / name);
    for (char const* name : {"Pyravue", "PyravueRes.rsc"})
        std::filesystem::copy_file(std::filesystem::path(CAMHOST_ADDINS) / "Orvex" / name,
                                   addIns / "Orvex" / name);

    limitedrun::Outcome const headless =
        Run({"--addin-folder", addIns.string() + "/", "--script", "data/main-job-simulation.camhost"}, {},
            {"DISPLAY="});
    EXPECT_EQ(headless.status, CamHostExit::done) << headless.output;
    EXPECT_NE(
        headless.output.find("post_warning: No display to show the simulation on (DISPLAY is not set): the "
                             "simulator was not started. The simulation file is "),
        std::string::npos)
        << headless.output;
    EXPECT_NE(headless.output.find("run AMSarnithLauncherEntry: 0 unload\n"), std::string::npos)
        << headless.output;
    EXPECT_TRUE(std::filesystem::exists(Orvex() / "Temp" / "Pyravue" / "Thermic.bin"));
    EXPECT_EQ(limitedrun::OrphansLeft(60.0), std::vector<std::string>{});

    // The simulator writes to camhost's output: the run is read until it too has ended.
    limitedrun::Outcome const closed =
        Run({"--addin-folder", addIns.string() + "/", "--script", "data/main-job-simulation.camhost"}, {},
            {"DISPLAY=:65000"});
    EXPECT_EQ(closed.status, CamHostExit::done) << closed.output;
    EXPECT_NE(
        closed.output.find("Pyravue: no display to show the simulation on (the display :65000 cannot be "
                           "opened)\n"),
        std::string::npos)
        << closed.output;
    EXPECT_EQ(limitedrun::OrphansLeft(60.0), std::vector<std::string>{});
}
