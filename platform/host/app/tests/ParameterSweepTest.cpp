// Every numeric attribute of the large-format planar-slice set at 1e-9, 1e9, 1e300 and a negative value, on
// both roads on the main job's bunny, each a camhost process of its own under a memory limit: a value either runs or is refused with
// a message naming it, and none takes the memory docs/limits.md states for the slicing (one used to take more
// than 6 GB within 3 s). The attributes are split into shards, each a test of its own so that they run side
// by side.
#include "platform/host/app/CamHost.h"
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/host/app/tests/ProgramRunSupport.h"

#include <sched.h>

#include <cctype>
#include <cstring>
#include <sstream>

namespace parametersweep
{
// Shards small enough that each ends well within its time limit beside the others, in the sanitizer build too.
constexpr int kShards = 32;
// The slicing's stated limit (4 GB) and what the program itself holds beside it.
constexpr char const* kAddressSpaceKilobytes = "5000000";

struct Attribute
{
    std::size_t at = 0;
    std::size_t length = 0;
    std::string name;
};

// The numeric attributes of the document (name="-?digit..."), in order, with where their values stand. Scanned
// by hand: std::regex trips the compiler's uninitialised-use warning in the sanitizer build.
std::vector<Attribute> NumericAttributes(std::string const& document)
{
    auto const isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    auto const isValue = [](char c)
    { return std::isdigit(static_cast<unsigned char>(c)) || (c != 0 && std::strchr(".e+-", c)); };
    std::vector<Attribute> found;
    for (std::size_t eq = document.find("=\""); eq != std::string::npos; eq = document.find("=\"", eq + 1))
    {
        std::size_t begin = eq;
        while (begin > 0 && isName(document[begin - 1]))
            --begin;
        std::size_t const at = eq + 2;
        std::size_t digit = at + (at < document.size() && document[at] == '-' ? 1 : 0);
        if (begin == eq || digit >= document.size() || !std::isdigit(static_cast<unsigned char>(document[digit])))
            continue;
        std::size_t end = digit;
        while (end < document.size() && isValue(document[end]))
            ++end;
        if (end >= document.size() || document[end] != '"')
            continue;
        found.push_back(Attribute{at, end - at, document.substr(begin, eq - begin)});
    }
    return found;
}

class ParameterSweep : public camhosttest::ScratchTest, public ::testing::WithParamInterface<int>
{
protected:
    // camhost under the memory limit, its output in files of the folder.
    camhosttest::ProgramRun Limited(std::vector<std::string> const& args)
    {
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer reserves terabytes of address space for its shadow, so it is the sanitizer that holds
        // the limit, on the memory resident. Each run on one processor: the runs are many and their threads
        // would only contend with the other shards'.
        std::string const limit = std::string("ASAN_OPTIONS=\"$ASAN_OPTIONS:hard_rss_limit_mb=") +
                                  std::to_string(std::stol(kAddressSpaceKilobytes) / 1000) +
                                  "\" && export ASAN_OPTIONS && exec taskset -c " + std::to_string(sched_getcpu()) +
                                  " \"$0\" \"$@\"";
        std::vector<std::string> shell{"-c", "ulimit -t 120 && " + limit, CAMHOST_PROGRAM};
#else
        std::string const limit = std::string("ulimit -v ") + kAddressSpaceKilobytes;
        std::vector<std::string> shell{"-c", limit + " && ulimit -t 120 && exec \"$0\" \"$@\"", CAMHOST_PROGRAM};
#endif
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
// Whether attribute i is swept on road 0 (direct) or 1 (add-in). Both roads take every attribute; the
// sanitizer build, some twenty times slower a run, takes each attribute on one road, the roads in turn.
bool OnRoad(std::size_t i, std::size_t road)
{
#if defined(__SANITIZE_ADDRESS__)
    return i % 2 == road;
#else
    (void)i;
    (void)road;
    return true;
#endif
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

            if (parametersweep::OnRoad(i, 0))
            {
                camhosttest::ProgramRun const direct =
                    Limited({"--params", file, "--data-folder", Path("direct").string(), model});
                EXPECT_TRUE(parametersweep::Sound(direct)) << "direct road, " << what;
            }
            if (!parametersweep::OnRoad(i, 1))
            {
                ++count;
                continue;
            }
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
