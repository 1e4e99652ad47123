// Every numeric attribute of the large-format planar-slice set at 1e-9, 1e9, 1e300 and a negative value, on
// both roads on the main job's bunny, each a camhost process of its own under a memory limit: a value either runs or is refused with
// a message naming it, and none takes the memory the README states for the slicing (one used to take more
// than 6 GB within 3 s). The attributes are split into shards, each a test of its own so that they run side
// by side.
#include "platform/host/app/CamHost.h"
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/host/app/tests/ProgramRunSupport.h"

#include <regex>
#include <sstream>

namespace parametersweep
{
constexpr int kShards = 16;
// The slicing's stated limit (4 GB) and what the program itself holds beside it.
constexpr char const* kAddressSpaceKilobytes = "5000000";

struct Attribute
{
    std::size_t at = 0;
    std::size_t length = 0;
    std::string name;
};

// The numeric attributes of the document, in order, with where their values stand.
std::vector<Attribute> NumericAttributes(std::string const& document)
{
    std::vector<Attribute> found;
    std::regex const attribute(R"re((\w+)="(-?[0-9][0-9.e+-]*)")re");
    for (auto it = std::sregex_iterator(document.begin(), document.end(), attribute); it != std::sregex_iterator();
         ++it)
        found.push_back(Attribute{std::size_t(it->position(2)), std::size_t(it->length(2)), (*it)[1].str()});
    return found;
}

class ParameterSweep : public camhosttest::ScratchTest, public ::testing::WithParamInterface<int>
{
protected:
    // camhost under the memory limit, its output in files of the folder.
    camhosttest::ProgramRun Limited(std::vector<std::string> const& args)
    {
        std::vector<std::string> shell{"-c", std::string("ulimit -v ") + kAddressSpaceKilobytes +
                                                 " && ulimit -t 120 && exec \"$0\" \"$@\"",
                                       CAMHOST_PROGRAM};
        shell.insert(shell.end(), args.begin(), args.end());
        return camhosttest::SpawnProgram(m_folder, "/bin/sh", shell);
    }
};

// A run that is sound: it made its toolpath, or refused the value with a message of its own. Not a crash, a
// signal, an allocation that failed or the generic error.
::testing::AssertionResult Sound(camhosttest::ProgramRun const& run)
{
    bool const refused = run.status == CamHostExit::failed && !run.err.empty();
    for (char const* bad : {"bad_alloc", "unexpected error", "terminate", "std::", "Cannot allocate"})
        if (run.err.find(bad) != std::string::npos || run.out.find(bad) != std::string::npos)
            return ::testing::AssertionFailure() << "status " << run.status << ", " << run.err << run.out;
    if (run.status == CamHostExit::done || refused)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "status " << run.status << ", " << run.err << run.out;
}
} // namespace parametersweep

using parametersweep::ParameterSweep;

TEST_P(ParameterSweep, EveryValueRunsOrIsRefusedWithinTheMemoryLimitOnBothRoads)
{
    std::string const document = camhosttest::ReadAll(camhosttest::DataFolder() / "large-format-metric.xml");
    std::vector<parametersweep::Attribute> const attributes = parametersweep::NumericAttributes(document);
    ASSERT_GT(attributes.size(), 150u);
    std::string const model = std::string(CAMHOST_MODELS) + "/bunny.stl";
    int count = 0;
    for (std::size_t i = std::size_t(GetParam()); i < attributes.size(); i += parametersweep::kShards)
    {
        parametersweep::Attribute const& attribute = attributes[i];
        for (char const* value : {"1e-9", "1e9", "1e300", "-1"})
        {
            std::string changed = document;
            changed.replace(attribute.at, attribute.length, value);
            std::string const file = Path("sweep.xml").string();
            Write("sweep.xml", changed);
            std::string const what = attribute.name + "=\"" + value + "\" (attribute " + std::to_string(i) + ")";

            camhosttest::ProgramRun const direct =
                Limited({"--params", file, "--data-folder", Path("direct").string(), model});
            EXPECT_TRUE(parametersweep::Sound(direct)) << "direct road, " << what;

            camhosttest::ProgramRun const addIn = Limited(
                {"--addin-folder", CAMHOST_ADDINS, "--data-folder", Path("addin").string(), "-c", "load DravinQUOR",
                 "-c", "import-stl " + model, "-c", "select all", "-c", "press 1", "-c", "run QUORPSliceCreate",
                 "-c", "params 1 " + file, "-c", "regen 1"});
            EXPECT_TRUE(parametersweep::Sound(addIn)) << "add-in road, " << what;
            ++count;
        }
    }
    EXPECT_GT(count, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, ParameterSweep, ::testing::Range(0, parametersweep::kShards));
