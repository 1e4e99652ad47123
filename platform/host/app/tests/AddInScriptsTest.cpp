// The toolpath add-ins end to end, as a user drives them through camhost scripts on a real operation (the
// main job's bunny through the large-format add-in): the editor's unedited and edited OK, the Z-layer merge through its
// dialog, the simulator launch as the script's last line, and print information. Each run is a camhost process of
// its own.
#include "platform/host/app/tests/CamHostTestSupport.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The records of an exported run: one line each, "<index> <code> ...".
std::vector<std::string> RecordLines(std::string const& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The records without their positions in the file: a rewritten run stands elsewhere in it.
std::vector<std::string> WithoutPositions(std::string const& text)
{
    std::vector<std::string> records;
    for (std::string const& line : RecordLines(text))
        records.push_back(line.substr(std::min(line.find(' '), line.size())));
    return records;
}

int CountCode(std::string const& text, int code)
{
    int count = 0;
    for (std::string const& line : RecordLines(text))
    {
        std::istringstream fields(line);
        long index = 0, found = 0;
        if (fields >> index >> found && found == code)
            ++count;
    }
    return count;
}

int CountText(std::string const& text, std::string const& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class AddInScripts : public camhosttest::ScratchTest
{
protected:
    // camhost's exit status on the script (-1 when it did not exit by itself, e.g. on a signal); its output in
    // out.txt and err.txt.
    int RunScript(std::string const& script, std::string const& addins = CAMHOST_ADDINS)
    {
        std::ofstream(Path("job.camhost")) << script;
        std::string const command = std::string("'") + CAMHOST_PROGRAM + "' --addin-folder '" + addins +
                                    "' --data-folder '" + Path("data").string() + "' --script '" +
                                    Path("job.camhost").string() + "' > '" + Path("out.txt").string() + "' 2> '" +
                                    Path("err.txt").string() + "'";
        int const status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Out() const { return camhosttest::ReadAll(Path("out.txt")); }
    std::string Err() const { return camhosttest::ReadAll(Path("err.txt")); }

    // The main job's bunny made into `count` large-format operations (ids 1 on), each regenerated.
    static std::string BunnyOperations(int count)
    {
        std::string script = "load DravinQUOR\nimport-stl " CAMHOST_MODELS "/bunny.stl\n";
        for (int i = 0; i < count; ++i)
            script += "select all\npress 1\nrun QUORPSliceCreate\n";
        for (int i = 1; i <= count; ++i)
            script += "regen " + std::to_string(i) + "\n";
        return script;
    }
};
} // namespace

// The editor opened on the operation and left with OK gives back every record; deleting the first move of
// the first layer (its approach, the first preview point) keeps every process comment.
TEST_F(AddInScripts, TheEditorsOkKeepsTheRunAndEveryProcessComment)
{
    std::string const before = Path("before.txt").string();
    std::string const after = Path("after.txt").string();
    ASSERT_EQ(RunScript(BunnyOperations(1) + "export-nci 1 " + before + "\nload Wexary\npage 1\npress 1\nrun m_main\n" +
                        "export-nci 1 " + after + "\n"),
              0)
        << Err() << Out();
    std::string const original = camhosttest::ReadAll(before);
    ASSERT_GT(CountCode(original, 11), 10);
    EXPECT_EQ(WithoutPositions(camhosttest::ReadAll(after)), WithoutPositions(original));

    // The first preview point is made when the editor opens, after its pick line is read.
    ASSERT_EQ(RunScript(BunnyOperations(1) + "load Wexary\npage 1\npick 2\npress 18054\npress 18049\npress 1\n" +
                        "run m_main\nexport-nci 1 " + after + "\n"),
              0)
        << Err() << Out();
    std::string const changed = camhosttest::ReadAll(after);
    EXPECT_EQ(CountCode(changed, 11), CountCode(original, 11) - 1) << "one move deleted";
    EXPECT_EQ(CountText(changed, " QUOR "), CountText(original, " QUOR ")) << changed.substr(0, 2000);

    // A pick of no entity the host holds when the pick comes: the editor went on with nothing picked and the
    // script failed on the next step, "button 18049 is disabled", the missed pick said only at the end of a
    // script that got that far. The pick itself is now the reason, at the line it came in, and no later line
    // runs.
    std::filesystem::remove(after);
    EXPECT_EQ(RunScript(BunnyOperations(1) + "load Wexary\npage 1\npick 999999\npress 18054\npress 18049\n" +
                        "press 1\nrun m_main\nexport-nci 1 " + after + "\n"),
              1)
        << Err() << Out();
    EXPECT_NE(Err().find("camhost: no entity 999999 to pick when the pick came\n  at " +
                         Path("job.camhost").string() + ":13: run m_main\n"),
              std::string::npos)
        << Err();
    EXPECT_EQ(Err().find("disabled"), std::string::npos) << Err();
    EXPECT_FALSE(std::filesystem::exists(after));
}

// Two operations merged through the merge dialog (both rows of the available list selected and added): the
// merged run has one start and one end record.
TEST_F(AddInScripts, AMergeThroughItsDialogHasOneStartAndOneEnd)
{
    std::string const merged = Path("merged.txt").string();
    std::string const script = BunnyOperations(2) +
                               "load Ulmarin\nrows 18007 0 1\npress 18021\npress 1\nrun UlmarinEntry\nregen 3\n"
                               "export-nci 3 " + merged + "\n";
    ASSERT_EQ(RunScript(script), 0) << Err() << Out();
    std::string const text = camhosttest::ReadAll(merged);
    ASSERT_GT(CountCode(text, 11), 20) << Out();
    EXPECT_EQ(CountCode(text, 1000), 1) << text.substr(0, 2000);
    EXPECT_EQ(CountCode(text, -3), 1);
}

// The launch as the script's last line: the host ends while the simulator runs, every time without a
// crash. The simulator is a stand-in beside the add-ins that waits a moment.
TEST_F(AddInScripts, ALaunchAsTheLastLineEndsTheHostCleanly)
{
    std::filesystem::path const addins = Path("add ins");
    std::filesystem::create_directories(addins / "Orvex");
    for (char const* name : {"DravinQUOR.so", "PyravueLauncher.so", "Resources"})
        std::filesystem::create_symlink(std::filesystem::path(CAMHOST_ADDINS) / name, addins / name);
    std::filesystem::path const simulator = addins / "Orvex" / "Pyravue";
    std::ofstream(simulator) << "#!/bin/sh\nsleep 0.05\n";
    std::filesystem::permissions(simulator, std::filesystem::perms::owner_all);
    std::string const script = BunnyOperations(1) + "load PyravueLauncher\nrun AMSarnithLauncherEntry\n";
    // The launcher starts a simulator only where a display is named; the stand-in needs none but the name.
    char const* const display = std::getenv("DISPLAY");
    std::string const kept = display ? display : "";
    if (kept.empty())
        ::setenv("DISPLAY", ":stand-in", 1);
    for (int run = 0; run < 6; ++run)
    {
        ASSERT_EQ(RunScript(script, addins.string() + "/"), 0) << "run " << run << ": " << Err() << Out();
        EXPECT_EQ(Err().find("terminate"), std::string::npos) << Err();
        EXPECT_NE(Out().find("run AMSarnithLauncherEntry: 0 unload\n"), std::string::npos) << Out();
        EXPECT_TRUE(std::filesystem::exists(Path("data") / "Orvex" / "Temp" / "Pyravue" / "Thermic.bin"));
    }
    if (kept.empty())
        ::unsetenv("DISPLAY");
}

namespace
{
// The number that follows the first occurrence of the label; NaN without one.
double ScriptNumberAfter(std::string const& text, std::string const& label)
{
    std::size_t const at = text.find(label);
    if (at == std::string::npos)
        return std::nan("");
    std::istringstream in(text.substr(at + label.size()));
    double value = std::nan("");
    in >> value;
    return value;
}

// The text of a control as `show` prints it ("  ID KIND \"TEXT\" ..."); empty without one.
std::string ShownControlText(std::string const& out, int id, std::string const& kind)
{
    std::string const head = "\n  " + std::to_string(id) + " " + kind + " \"";
    std::size_t const at = out.find(head);
    if (at == std::string::npos)
        return {};
    std::size_t const begin = at + head.size();
    return out.substr(begin, out.find('"', begin) - begin);
}
} // namespace

// Print information on the main job's operation, its row selected as the user clicks it: the mass is the
// deposited volume (bead length times the bead's section, plus a bead end at each deposition stop) at the
// material's density, and the lengths are the run's.
TEST_F(AddInScripts, PrintInformationWeighsTheMainJobsOperation)
{
    std::filesystem::create_directories(Path("data") / "Orvex" / "Temp");
    std::ofstream(Path("data") / "Orvex" / "QUORMaterialsInfo.prm", std::ios::binary) << "Test material\r\n1.24\r\n";
    // Grams in a metric host: the first row of the mass units.
    std::ofstream(Path("data") / "Orvex" / "Temp" / "QUORPrintInfo.prm", std::ios::binary) << "3\r\n0\r\n0\r\n";
    std::string const run = Path("run.txt").string();
    ASSERT_EQ(RunScript(BunnyOperations(1) + "export-nci 1 " + run +
                        "\nload QUORPrintInfo\nrows 18013 0\nshow\npress 1\nrun QUORPrintInfoEntry\n"),
              0)
        << Err() << Out();
    std::string const out = Out();
    ASSERT_NE(out.find("show: Print Information\n"), std::string::npos) << out;
    // The operation listed and selected by the row's click.
    EXPECT_NE(out.find("\n  18013 listview \"\"\n    row 0 \"1\" \""), std::string::npos) << out;
    EXPECT_NE(out.find("\" selected\n  -1 static \"Material:\""), std::string::npos) << out;
    EXPECT_EQ(ShownControlText(out, 18010, "combo"), "g") << out;
    EXPECT_EQ(ShownControlText(out, 1002, "combo"), "Test material") << out;
    EXPECT_EQ(ShownControlText(out, 1006, "static"), "1.24 g/cm^3") << out;

    // The bead as the run's toolpath-info comments give it: every type alike on the main job.
    std::string const records = camhosttest::ReadAll(run);
    double width = 0.0, height = 0.0;
    int beadTypes = 0, stops = 0;
    for (std::string const& line : RecordLines(records))
    {
        std::istringstream fields(line);
        std::string index, code, level, keyword, type, shape;
        fields >> index >> code >> level >> keyword;
        if (code == "1006" && keyword == "Glorin")
        {
            double w = 0.0, h = 0.0;
            ASSERT_TRUE(fields >> type >> shape >> w >> h) << line;
            ASSERT_EQ(shape, "Obround") << line;
            if (beadTypes++ > 0)
            {
                EXPECT_EQ(w, width) << line;
                EXPECT_EQ(h, height) << line;
            }
            width = w;
            height = h;
        }
        if (code == "11" && line.find(" flags 2 ") != std::string::npos)
            ++stops;
    }
    ASSERT_GT(beadTypes, 0) << records.substr(0, 2000);
    ASSERT_GT(stops, 0);

    double const beadLength = ScriptNumberAfter(out, "Bead length: ");
    ASSERT_GT(beadLength, 1000.0) << out;
    double const pi = 3.14159265358979323846;
    double const section = (width - height) * height + pi * (height / 2.0) * (height / 2.0);
    double const beadEnd = pi * (width / 2.0) * (width / 2.0) * height;
    double const density = 1.24;
    // cm^3 from mm^3 at g/cm^3.
    double const alongBeads = beadLength * section * density / 1000.0;
    double const expected = alongBeads + stops * beadEnd * density / 1000.0;
    std::string const massText = ShownControlText(out, 18008, "static");
    ASSERT_FALSE(massText.empty()) << out;
    double const mass = std::stod(massText);
    // The summary's length is rounded to 0.1 mm, the mass to 0.01 g.
    double const tolerance = 0.05 * section * density / 1000.0 + 0.005 + 1e-9;
    EXPECT_GT(mass, alongBeads) << out;
    EXPECT_NEAR(mass, expected, tolerance) << out;

    char printed[64];
    std::snprintf(printed, sizeof printed, "%.1f mm", beadLength);
    EXPECT_EQ(ShownControlText(out, 18015, "static"), printed) << out;
    double const total = ScriptNumberAfter(ShownControlText(out, 18009, "static"), "");
    double const moving = ScriptNumberAfter(ShownControlText(out, 18014, "static"), "");
    EXPECT_GT(moving, 0.0) << out;
    EXPECT_NEAR(total, beadLength + moving, 0.1 + 1e-9) << out;
}

// A density that is not a positive number a 32-bit float holds: the material is left out of the list with a
// warning naming it, its line and the file. Read by the leading number as it stood, nan gave a mass of "nan"
// and density "nan g/cm^3", inf, 1e308 and 1e400 gave "inf", and -1.24 a mass of -0.29 kg.
TEST_F(AddInScripts, PrintInformationLeavesOutADensityThatIsNoPositiveNumber)
{
    std::filesystem::create_directories(Path("data") / "Orvex" / "Temp");
    std::filesystem::path const list = Path("data") / "Orvex" / "QUORMaterialsInfo.prm";
    for (char const* density : {"nan", "inf", "1e308", "1e400", "-1.24", "0", "none"})
    {
        SCOPED_TRACE(density);
        std::ofstream(list, std::ios::binary) << "Bad material\r\n" << density << "\r\nSteel\r\n7.85\r\n";
        ASSERT_EQ(RunScript(BunnyOperations(1) + "load QUORPrintInfo\nrows 18013 0\nshow\npress 1\n"
                                                 "run QUORPrintInfoEntry\n"),
                  0)
            << Err() << Out();
        std::string const out = Out();
        EXPECT_NE(out.find(std::string("post_warning: The density \"") + density +
                           "\" of the material \"Bad material\" (line 2 of " + list.string() +
                           ") is not a positive number; the material is left out."),
                  std::string::npos)
            << out;
        EXPECT_EQ(ShownControlText(out, 1002, "combo"), "Steel") << out;
        EXPECT_EQ(ShownControlText(out, 1006, "static"), "7.85 g/cm^3") << out;
        std::string const mass = ShownControlText(out, 18008, "static");
        ASSERT_FALSE(mass.empty()) << out;
        EXPECT_GT(std::stod(mass), 0.0) << out;
    }
}

// A dialog step the dialog cannot take (a row of print information's list, empty and disabled without an
// operation) ends the script with its reason, not with the add-in's guard box and success.
TEST_F(AddInScripts, AStepTheDialogCannotTakeEndsTheScript)
{
    EXPECT_EQ(RunScript("load QUORPrintInfo\nshow\nrows 18013 0\npress 1\nrun QUORPrintInfoEntry\n"), 1) << Out();
    EXPECT_NE(Out().find("\n  18013 listview \"\" disabled\n  -1 static"), std::string::npos) << Out();
    EXPECT_NE(Err().find("camhost: a dialog step could not be done: list view 18013 is disabled"), std::string::npos)
        << Err();
}
