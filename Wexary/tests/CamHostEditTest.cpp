// The editor end to end: camhost loads the add-in, the script works the sheet (picks, deletes, translates,
// undoes, accepts) and the operation's NCI afterwards is the golden record list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace
{
// Binary mode keeps line ends as they are, so comparisons are byte for byte. A file that cannot be
// opened reads as an empty string.
std::string ReadText(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test a temporary folder of its own for the script, the data, the exports and the
// captured output, and runs camhost as a separate process on it. The random number in the name
// keeps runs at the same time apart.
class CamHostEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device seed;
        folder = std::filesystem::temp_directory_path() / ("wexary-camhost-" + std::to_string(seed()));
        std::filesystem::create_directories(folder / "data");
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a failed clean-up cannot fail the
        // test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // camhost's exit status; its output in out.txt and err.txt of the folder.
    int RunScript(std::string const& script)
    {
        // The stream is a temporary and closes at the end of the statement, so the script is
        // complete on disk before camhost starts.
        std::ofstream(folder / "edit.camhost") << script;
        std::string const command = std::string("'") + CAMHOST_PROGRAM + "' --addin-folder '" +
                                    WEXARY_ADDIN_FOLDER + "/' --data-folder '" + (folder / "data").string() +
                                    "' --script '" + (folder / "edit.camhost").string() + "' > '" +
                                    (folder / "out.txt").string() + "' 2> '" + (folder / "err.txt").string() +
                                    "'";
        int const status = std::system(command.c_str());
        // The raw status also encodes how the process ended: on Linux an exit code of 3 arrives as
        // 0x300 and is unpacked to 3, while an abnormal end becomes -1 and so differs from every
        // exit code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path folder;
};
} // namespace

TEST_F(CamHostEditTest, AScriptedEditLeavesTheGoldenRecords)
{
    std::string const nci = (folder / "edited.nci.txt").string();
    // The steps for the sheet stand before the run of m_main because that call does not return
    // until the editor ends. Each translation is given by two points, so (0, 0, 0) and (0, 5, 0)
    // mean 5 in y. The last move is translated and undone, so the golden list must show only the
    // deletion and the shift in y.
    std::string const script = "load WexaryFixture\n"
                               "run MakeFixture\n"
                               "load Wexary\n"
                               "page 1\n"
                               "# the move at (10, 10) picked and deleted\n"
                               "pick 3\npress 18054\npress 18049\n"
                               "# the move at (20, 10) moved 5 in y\n"
                               "pick 4\npress 18054\npoint 0 0 0\npoint 0 5 0\npress 18051\n"
                               "# the move at (30, 10) moved 1 in z, then undone\n"
                               "pick 5\npress 18054\npoint 0 0 0\npoint 0 0 1\npress 18051\npress 18046\n"
                               "press 1\n"
                               "run m_main\n"
                               "export-nci 1 " +
                               nci + "\n";
    ASSERT_EQ(RunScript(script), 0) << ReadText(folder / "err.txt") << ReadText(folder / "out.txt");
    std::string const out = ReadText(folder / "out.txt");
    // The fixture has to report 1 and the editor 0; the output is checked for both because the
    // exit status alone does not show them.
    EXPECT_NE(out.find("run MakeFixture: 1"), std::string::npos) << out;
    EXPECT_NE(out.find("run m_main: 0"), std::string::npos) << out;
    EXPECT_EQ(ReadText(nci), ReadText(std::filesystem::path(ORVEX_TEST_DATA) / "edited-operation.nci.txt"));
}

TEST_F(CamHostEditTest, CancelLeavesTheRecordsAsTheyWere)
{
    std::string const before = (folder / "before.nci.txt").string();
    std::string const after = (folder / "after.nci.txt").string();
    // Both exports come from one run, around an edit that deletes a move and then presses 2
    // instead of 1, so the editor ends without writing back.
    std::string const script =
        "load WexaryFixture\nrun MakeFixture\nexport-nci 1 " + before +
        "\nload Wexary\npage 1\npick 3\npress 18054\npress 18049\npress 2\nrun m_main\nexport-nci 1 " + after + "\n";
    ASSERT_EQ(RunScript(script), 0) << ReadText(folder / "err.txt");
    EXPECT_EQ(ReadText(after), ReadText(before));
    // Two missing exports would both read as empty and compare equal, so the first must have
    // content.
    EXPECT_FALSE(ReadText(before).empty());
}
