// What a user meets first at the command line and in scripts: file options that name the path and the reason,
// the help's script lines and the version, errors that point at the script line, an entry's result in the
// host's terms, a file dialog answered by the script, and entries whose guard caught a failure ending the
// script with the add-in's reason.
#include "platform/host/app/CamHost.h"
#include "platform/host/app/CamHostOptions.h"
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "Tivu/AllocatorCache.h"
#include "Tivu/tests/ProcessorLimit.h"
#include "platform/win/WideText.h"

#include <elf.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class UserFacingFaults : public camhosttest::ScratchTest
{
protected:
    int Run(std::vector<std::wstring> args)
    {
        args.insert(args.begin(), {L"--addin-folder", L"" CAMHOST_ADDINS, L"--data-folder", WPath("data")});
        m_out.str("");
        m_err.str("");
        return RunCamHost(args, m_out, m_err);
    }

    std::ostringstream m_out;
    std::ostringstream m_err;
};
} // namespace

TEST_F(UserFacingFaults, FileOptionsNameThePathAndWhyItCannotBeRead)
{
    std::filesystem::create_directories(Path("folder"));
    std::wstring const model = L"" CAMHOST_MODELS "/bunny.stl";
    std::wstring const missing = WPath("missing.pst");
    std::wstring const folder = WPath("folder");
    struct Case
    {
        std::vector<std::wstring> args;
        std::wstring message;
    };
    Case const cases[] = {
        {{L"--post", missing, model}, L"cannot read the post processor file " + missing + L": No such file or directory"},
        {{L"--post", folder, model}, L"cannot read the post processor file " + folder + L": Is a directory"},
        {{L"--post", missing, L"-c", L"load TestAddIn"},
         L"cannot read the post processor file " + missing + L": No such file or directory"},
        {{L"--params", folder, model}, L"cannot open the parameter file " + folder + L": Is a directory"},
        {{L"--params", missing, model}, L"cannot open the parameter file " + missing + L": No such file or directory"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(winstub::WideToUtf8(c.args[0] + L" " + c.args[1]));
        EXPECT_EQ(Run(c.args), CamHostExit::failed) << m_out.str();
        EXPECT_NE(m_err.str().find("camhost: " + winstub::WideToUtf8(c.message)), std::string::npos) << m_err.str();
        EXPECT_EQ(m_err.str().find("basic_filebuf"), std::string::npos) << m_err.str();
    }
}

TEST_F(UserFacingFaults, HelpListsEveryScriptLineAndVersionAnswers)
{
    EXPECT_EQ(Run({L"--help"}), CamHostExit::done);
    std::string const help = m_out.str();
    for (char const* line : {"load NAME", "answer yes|no", "press ID", "run [ADDIN:]ENTRY [OP]", "export-nci OP FILE",
                             "import-stl FILE [level N]", "line X1 Y1 Z1 X2 Y2 Z2", "arc CX CY CZ R START END", "show",
                             "regen OP|dirty", "select all|none|ID...", "chain none|", "point X Y Z", "end-point",
                             "pick ID...", "page N", "rows LIST ROW...", "params OP FILE", "file PATH", "--version"})
        EXPECT_NE(help.find(line), std::string::npos) << line << "\n" << help;
    EXPECT_EQ(Run({L"--version"}), CamHostExit::done);
    EXPECT_EQ(m_out.str().rfind("camhost ", 0), 0u) << m_out.str();
    EXPECT_NE(m_out.str().find("host interface 2500"), std::string::npos) << m_out.str();
}

// The failing line's place: the script file and its line number (blank and comment lines counted), or the
// command line's -c and its number.
TEST_F(UserFacingFaults, ScriptErrorsNameTheFileAndLine)
{
    std::wstring const script = Write("job.camhost", "# a comment\n\nload TestAddIn\npres 1\n");
    EXPECT_EQ(Run({L"--script", script}), CamHostExit::failed);
    EXPECT_NE(m_err.str().find("camhost: bad script line: pres 1\n  at " + winstub::WideToUtf8(script) + ":4: pres 1\n"),
              std::string::npos)
        << m_err.str();

    EXPECT_EQ(Run({L"--script", script, L"-c", L"x"}), CamHostExit::failed);
    EXPECT_NE(m_err.str().find(":4: pres 1"), std::string::npos) << m_err.str();

    EXPECT_EQ(Run({L"-c", L"load TestAddIn", L"-c", L"run NoSuchEntry"}), CamHostExit::failed);
    EXPECT_NE(m_err.str().find("the add-in TestAddIn has no entry NoSuchEntry\n  at -c 2: run NoSuchEntry\n"),
              std::string::npos)
        << m_err.str();

    // A question that found no answer is reported at the line that asked it, after the lines that followed.
    EXPECT_EQ(Run({L"-c", L"load TestAddIn", L"-c", L"run TestAsk", L"-c", L"# later"}), CamHostExit::failed);
    EXPECT_NE(m_err.str().find("ran dry"), std::string::npos) << m_err.str();
    EXPECT_NE(m_err.str().find("  at -c 2: run TestAsk\n"), std::string::npos) << m_err.str();
}

TEST_F(UserFacingFaults, AnEntrysResultShowsTheHostsUnloadFlagByName)
{
    ASSERT_EQ(Run({L"-c", L"load TestAddIn", L"-c", L"run TestUnload", L"-c", L"run TestDrawSquare"}),
              CamHostExit::done)
        << m_err.str();
    EXPECT_NE(m_out.str().find("run TestUnload: 3 unload\n"), std::string::npos) << m_out.str();
    EXPECT_NE(m_out.str().find("run TestDrawSquare: 1\n"), std::string::npos) << m_out.str();
}

TEST_F(UserFacingFaults, AFileLineAnswersTheNextFileDialog)
{
    ASSERT_EQ(Run({L"-c", L"load TestAddIn", L"-c", L"file  /posted/a b.nc ", L"-c", L"run TestOpenFile"}),
              CamHostExit::done)
        << m_err.str();
    EXPECT_NE(m_out.str().find("post_warning: /posted/a b.nc\n"), std::string::npos) << m_out.str();
    EXPECT_NE(m_out.str().find("run TestOpenFile: 0\n"), std::string::npos) << m_out.str();
    // Without the line the dialog finds no answer.
    EXPECT_EQ(Run({L"-c", L"load TestAddIn", L"-c", L"run TestOpenFile"}), CamHostExit::failed);
}

// An entry whose guard caught a failure answers 0 like a good one: the script still ends with status 1 and
// the failure's own text.
TEST_F(UserFacingFaults, AnEntryWhoseGuardCaughtAFailureEndsTheScript)
{
    EXPECT_EQ(Run({L"-c", L"load TestAddIn", L"-c", L"run TestGuardedThrow", L"-c", L"run TestDrawSquare"}),
              CamHostExit::failed);
    EXPECT_NE(m_err.str().find("camhost: the entry TestGuardedThrow of TestAddIn failed: the test entry's own failure\n"
                               "  at -c 2: run TestGuardedThrow"),
              std::string::npos)
        << m_err.str();
    EXPECT_EQ(m_out.str().find("run TestGuardedThrow: 0"), std::string::npos) << m_out.str();
    EXPECT_EQ(m_out.str().find("run TestDrawSquare"), std::string::npos) << m_out.str();
}

// The launcher without the program beside it says so and fails, rather than running nothing and answering 0.
TEST_F(UserFacingFaults, TheLauncherWithoutTheProgramBesideItSaysSo)
{
    std::filesystem::create_directories(Path("alone"));
    std::filesystem::copy_file(CAMHOST_PROGRAM, Path("alone") / "camhost");
    std::filesystem::permissions(Path("alone") / "camhost", std::filesystem::perms::owner_all);
    // Appended a piece at a time: GCC 12 at -O3 takes "'" + a temporary string for an overlapping copy
    // (-Wrestrict) in a clone at some paths.
    std::string command = "'";
    command += (Path("alone") / "camhost").string();
    command += "' --help > '" + Path("out.txt").string() + "' 2> '" + Path("err.txt").string() + "'";
    int const status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 127);
    std::string const err = camhosttest::ReadAll(Path("err.txt"));
    EXPECT_NE(err.find("camhost: cannot start "), std::string::npos) << err;
    EXPECT_NE(err.find("/alone/camhost-main"), std::string::npos) << err;
}

// The launcher is a program of its own, asking for no dynamic loader: every run of camhost starts it, and
// loading the C++ runtime for it took 3-4 ms a run on top of camhost-main's own libraries.
TEST_F(UserFacingFaults, TheLauncherStartsWithoutTheDynamicLoader)
{
    std::ifstream program(CAMHOST_PROGRAM, std::ios::binary);
    Elf64_Ehdr header{};
    ASSERT_TRUE(program.read(reinterpret_cast<char*>(&header), sizeof header));
    ASSERT_EQ(std::memcmp(header.e_ident, ELFMAG, SELFMAG), 0);
    int interpreters = 0;
    for (int i = 0; i < header.e_phnum; ++i)
    {
        Elf64_Phdr segment{};
        program.seekg(static_cast<std::streamoff>(header.e_phoff + std::size_t(i) * header.e_phentsize));
        ASSERT_TRUE(program.read(reinterpret_cast<char*>(&segment), sizeof segment));
        interpreters += segment.p_type == PT_INTERP ? 1 : 0;
    }
    EXPECT_EQ(interpreters, 0);
    // And it still starts the program beside it.
    std::string const command = "'" CAMHOST_PROGRAM "' --version > '" + Path("out.txt").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_NE(camhosttest::ReadAll(Path("out.txt")).find("camhost"), std::string::npos);
}

// The launcher hands the program the allocator's cache for the processors the run may use: the whole cache on
// one, shared out among the threads on more (the program beside it here only reports what it was given).
TEST_F(UserFacingFaults, TheLauncherGivesTheAllocatorCacheOfTheRunsProcessors)
{
    std::filesystem::create_directories(Path("reporting"));
    std::filesystem::copy_file(CAMHOST_PROGRAM, Path("reporting") / "camhost");
    std::filesystem::permissions(Path("reporting") / "camhost", std::filesystem::perms::owner_all);
    Write("reporting/camhost-main", "#!/bin/sh\necho \"$GLIBC_TUNABLES\"\n");
    std::filesystem::permissions(Path("reporting") / "camhost-main", std::filesystem::perms::owner_all);
    auto const given = [&]
    {
        std::string const command = "env -u GLIBC_TUNABLES '" + (Path("reporting") / "camhost").string() +
                                    "' > '" + Path("out.txt").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return camhosttest::ReadAll(Path("out.txt"));
    };
    {
        ProcessorLimit const one(1);
        EXPECT_EQ(given(), "glibc.malloc.tcache_count=1000\n");
    }
    if (tivu::AffinityProcessors() < 2)
        GTEST_SKIP() << "one processor";
    ProcessorLimit const two(2);
    EXPECT_EQ(given(), "glibc.malloc.tcache_count=500\n");
}

// The part model run by a host program with no engine builds beside it: the build ends the script with the
// engine the add-in could not load, not with the error box and status 0.
TEST_F(UserFacingFaults, APartModelWithoutItsEnginesEndsTheScriptNamingTheEngine)
{
    std::filesystem::create_directories(Path("host"));
    // The launcher starts the program beside it.
    std::filesystem::copy_file(CAMHOST_PROGRAM, Path("host") / "camhost");
    std::filesystem::copy_file(CAMHOST_MAIN_PROGRAM, Path("host") / "camhost-main");
    std::filesystem::permissions(Path("host") / "camhost", std::filesystem::perms::owner_all);
    std::filesystem::permissions(Path("host") / "camhost-main", std::filesystem::perms::owner_all);
    std::string const script = "load DravinQUOR\nimport-stl " CAMHOST_MODELS
                               "/bunny.stl\nselect all\npress 1\nrun QUORPSliceCreate\nregen 1\n"
                               "load Glorin\npress 1\npress 1\nrun Glorin:X3DEntry\n";
    Write("job.camhost", script);
    std::string const command = "'" + (Path("host") / "camhost").string() + "' --addin-folder '" CAMHOST_ADDINS
                                "' --data-folder '" + Path("data").string() + "' --script '" +
                                Path("job.camhost").string() + "' > '" + Path("out.txt").string() + "' 2> '" +
                                Path("err.txt").string() + "'";
    int const status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string const err = camhosttest::ReadAll(Path("err.txt"));
    EXPECT_NE(err.find("camhost: the entry X3DEntry of Glorin failed: Could not load Grelm ("), std::string::npos)
        << err;
    EXPECT_NE(err.find("CHooks/Orvex/Grelm/Grelm-"), std::string::npos) << err;
    EXPECT_NE(err.find(":10: run Glorin:X3DEntry"), std::string::npos) << err;
    EXPECT_EQ(camhosttest::ReadAll(Path("out.txt")).find("run X3DEntry: 0"), std::string::npos);
}

// The direct road's bead comments carry the layer height as the bead height, as the add-in road's
// regeneration gives them, not the parameter set's default bead height.
TEST_F(UserFacingFaults, TheDirectRoadsBeadCommentsCarryTheLayerHeight)
{
    ASSERT_EQ(RunCamHost({L"--data-folder", WPath("data"), L"" CAMHOST_MODELS "/bunny.stl"}, m_out, m_err),
              CamHostExit::done)
        << m_err.str();
    std::string const text = camhosttest::ReadAll(OutputFolder() / "Toolpath.txt");
    int comments = 0;
    for (std::size_t at = text.find("Glorin "); at != std::string::npos; at = text.find("Glorin ", at + 1))
    {
        std::istringstream fields(text.substr(at, 200));
        std::string keyword, kind, shape;
        double width = 0, height = 0;
        ASSERT_TRUE(fields >> keyword >> kind >> shape >> width >> height) << text.substr(at, 200);
        EXPECT_EQ(shape, "Obround");
        EXPECT_DOUBLE_EQ(height, 5.08) << text.substr(at, 200);
        ++comments;
    }
    EXPECT_GT(comments, 0) << text.substr(0, 2000);
}

// A data folder whose Orvex/ cannot be made (a file stands there) or written (read-only, for a user the mode
// binds): the create entry fails in the add-in's guard, and the script ends there naming the folder and why.
TEST_F(UserFacingFaults, AnUnwritableDataFolderEndsTheAddInRoadNamingTheFolder)
{
    std::vector<std::wstring> const lines{L"load DravinQUOR", L"import-stl " CAMHOST_MODELS "/bunny.stl",
                                          L"select all", L"press 1", L"run QUORPSliceCreate", L"regen 1"};
    std::vector<std::wstring> args;
    for (std::wstring const& line : lines)
        args.insert(args.end(), {L"-c", line});
    std::filesystem::create_directories(Path("data"));
    std::ofstream(Path("data") / "Orvex") << "not a folder";
    EXPECT_EQ(Run(args), CamHostExit::failed) << m_out.str();
    EXPECT_NE(m_err.str().find("camhost: the entry QUORPSliceCreate of DravinQUOR failed: "), std::string::npos)
        << m_err.str();
    EXPECT_NE(m_err.str().find("cannot create the output folder " + Path("data").string() + "/Orvex/: Not a directory"),
              std::string::npos)
        << m_err.str();
    EXPECT_NE(m_err.str().find("  at -c 5: run QUORPSliceCreate"), std::string::npos) << m_err.str();
    EXPECT_EQ(m_out.str().find("run QUORPSliceCreate: 0"), std::string::npos) << m_out.str();

    if (::geteuid() == 0)
        return;
    std::filesystem::remove(Path("data") / "Orvex");
    std::filesystem::create_directories(Path("data") / "Orvex");
    std::filesystem::permissions(Path("data") / "Orvex", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(Run(args), CamHostExit::failed) << m_out.str();
    EXPECT_NE(m_err.str().find("cannot write into the output folder " + Path("data").string() + "/Orvex/"),
              std::string::npos)
        << m_err.str();
    std::filesystem::permissions(Path("data") / "Orvex", std::filesystem::perms::owner_all);
}
