// Hostile and broken input to the host application, each generated here: bounded work or a clear error with
// the failure status, the previous output left whole, and a prompt stop on Ctrl-C.
#include "platform/host/app/CamHost.h"
#include "platform/host/app/CancelSignal.h"
#include "platform/host/app/MeshImport.h"
#include "platform/host/app/PlanarSliceJob.h"
#include "platform/host/app/ToolpathOutput.h"
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/host/app/tests/ProgramRunSupport.h"

#include "Baskel/BaskelGlobals.h"
#include "platform/win/WideText.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

extern char** environ;

namespace
{
using camhosttest::ExportedParams;
using camhosttest::ProgramRun;
using camhosttest::ReadAll;
using camhosttest::WithAttribute;

// The bytes of a binary STL file of the facets, with the count field given.
std::string BinaryStl(std::vector<STLFacet> const& facets, uint32_t count)
{
    std::string bytes(80, '\0');
    bytes.append(reinterpret_cast<char const*>(&count), 4);
    for (STLFacet const& f : facets)
    {
        for (Point3D const& p : {f.getNormal(), f.getV1(), f.getV2(), f.getV3()})
            for (double v : {p.getX(), p.getY(), p.getZ()})
            {
                float const x = static_cast<float>(v);
                bytes.append(reinterpret_cast<char const*>(&x), 4);
            }
        bytes.append(2, '\0');
    }
    return bytes;
}

// Beads of 2.5 on the 25 mm box in layers of 2.5, with a fill: a toolpath on every layer.
std::string CubeParams()
{
    return camhosttest::BeadsOfOneSizeParams(2.5);
}

std::vector<STLFacet> BoxFacets()
{
    std::vector<STLFacet> facets;
    std::wstring error;
    EXPECT_TRUE(ImportStlMesh(camhosttest::BoxStl(), facets, error));
    return facets;
}

std::vector<STLFacet> Scaled(std::vector<STLFacet> facets, double factor)
{
    for (STLFacet& f : facets)
        for (Point3D* p : {&f.getV1(), &f.getV2(), &f.getV3()})
            *p = Point3D(p->getX() * factor, p->getY() * factor, p->getZ() * factor);
    return facets;
}

// A sphere of rings by segments quads about (0, 0, radius).
std::vector<STLFacet> Sphere(double radius, int rings, int segments)
{
    std::vector<STLFacet> facets;
    auto at = [&](int ring, int segment)
    {
        double const polar = M_PI * ring / rings, azimuth = 2.0 * M_PI * segment / segments;
        return Point3D(radius * std::sin(polar) * std::cos(azimuth),
                       radius * std::sin(polar) * std::sin(azimuth), radius + radius * std::cos(polar));
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            Point3D const a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            facets.emplace_back(Point3D(0, 0, 1), a, b, c, 0);
            facets.emplace_back(Point3D(0, 0, 1), a, c, d, 0);
        }
    return facets;
}

class HostileInput : public camhosttest::ScratchTest
{
protected:
    int Run(std::vector<std::wstring> args)
    {
        m_out.str("");
        m_err.str("");
        g_endTivuToolpathProcessing = false;
        int const status = RunCamHost(args, m_out, m_err);
        g_endTivuToolpathProcessing = false;
        return status;
    }

    // Starts camhost on the arguments; the caller may act on the running process (its id) before it is
    // waited for.
    ProgramRun Spawn(std::vector<std::string> const& args, std::function<void(pid_t)> const& meanwhile = {})
    {
        return camhosttest::SpawnCamHost(m_folder, args, meanwhile);
    }

    std::string Data() const { return Path("data").string(); }
    std::wstring WData() const { return WPath("data"); }

    std::ostringstream m_out;
    std::ostringstream m_err;
};

bool Has(std::string const& text, std::string const& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(HostileInput, BadModelsAndParametersAreClearErrorsBeforeAnyWork)
{
    std::vector<STLFacet> const box = BoxFacets();
    std::vector<STLFacet> poisoned = box;
    poisoned[3].getV2() = Point3D(1.0, std::numeric_limits<double>::quiet_NaN(), 2.0);
    std::vector<STLFacet> infinite = box;
    infinite[7].getV1() = Point3D(std::numeric_limits<double>::infinity(), 0.0, 0.0);
    QUORPlanarSliceEngineParams defaults(true);
    std::string const params = ExportedParams(defaults);
    QUORPlanarSliceEngineParams fineBeads(true);
    fineBeads.GetBoundaryParams().Bead().width = 1e-6;
    // Its 1-inch clearance was raised to the metric set's least height, 6.35, and taken as millimetres.
    QUORPlanarSliceEngineParams inch(false);
    inch.SetClearanceHeight(1.0);
    struct Case
    {
        char const* what;
        std::string model;  // empty: the bundled box
        std::string params; // empty: the defaults
        std::vector<std::string> messages;
    };
    Case const cases[] = {
        {"a box scaled to a billion millimetres",
         BinaryStl(Scaled(box, 4e7), 12),
         "",
         {"too much work: a model 1e+09 mm high at a layer height of 5.08 mm gives 196850394 layers",
          "at most 100000 layers are sliced"}},
        {"a layer height of a millionth",
         "",
         WithAttribute(params, "layerHeight", "1e-06"),
         {"a model 25 mm high at a layer height of 1e-06 mm gives 25000000 layers"}},
        {"beads a millionth wide",
         "",
         ExportedParams(fineBeads),
         {"too much work: a model 25 mm wide with beads 1e-06 mm wide lays 250000",
          " beads side by side; at most 100000 are laid"}},
        {"a corner that is not a number",
         BinaryStl(poisoned, 12),
         "",
         {"the model's facet 4 has a corner that is not a finite number"}},
        {"a corner at infinity", BinaryStl(infinite, 12), "", {"facet 8 has a corner that is not a finite"}},
        {"layer height zero",
         "",
         WithAttribute(params, "layerHeight", "0"),
         {"holds values that cannot be used:\n  ToolpathEngineParams layerHeight=\"0\" (line 1) is not a "
          "positive number"}},
        {"negative layer height",
         "",
         WithAttribute(params, "layerHeight", "-2"),
         {"layerHeight=\"-2\" (line 1) is not a positive number"}},
        {"layer height NaN", "", WithAttribute(params, "layerHeight", "NaN"), {"layerHeight=\"NaN\""}},
        {"layer height not a number",
         "",
         WithAttribute(params, "layerHeight", "thick"),
         {"layerHeight=\"thick\" (line 1) is not a number"}},
        {"a flag that is neither true nor false",
         "",
         WithAttribute(params, "metric", "yes"),
         {"ToolpathEngineParams metric=\"yes\" (line 1) is none of true or false"}},
        {"an inch document for the metric set",
         "",
         ExportedParams(inch),
         {"ToolpathEngineParams metric=\"false\" (line 1) gives inch values to a metric set, which does not "
          "convert them"}},
        {"two refusals",
         "",
         WithAttribute(WithAttribute(params, "layerHeight", "0"), "overlapRatio", "1.5"),
         {"layerHeight=\"0\"", "\n  ", "overlapRatio=\"1.5\" (line 1) is not an overlap ratio"}},
        {"a word flag that is neither",
         "",
         WithAttribute(params, "ignoreInners", "maybe"),
         {"ignoreInners=\"maybe\" (line 1) is neither true nor false"}},
        {"zero chord tolerance",
         "",
         WithAttribute(params, "chordTol", "0"),
         {"the chord tolerance (ToolpathEngineParams chordTol) must be a positive number, not 0"}},
        {"a broken document",
         "",
         "<QUORPlanarSliceEngineParams\n  layerHeight=\"2\"\n  chordTol=0.1/>",
         {"not well-formed XML at line 3, column 12: malformed markup"}},
        {"a document cut short",
         "",
         "<QUORPlanarSliceEngineParams layerHeight=\"2\">\n  <ToolpathEngineParams>",
         {"not well-formed XML at line 2, column 25: the document ends inside markup"}},
    };
    for (Case const& c : cases)
    {
        std::vector<std::wstring> args = {L"--data-folder", WData()};
        if (!c.params.empty())
        {
            args.push_back(L"--params");
            args.push_back(Write("case.xml", c.params));
        }
        args.push_back(c.model.empty() ? camhosttest::BoxStl() : Write("case.stl", c.model));
        EXPECT_EQ(Run(args), CamHostExit::failed) << c.what << ": " << m_err.str();
        for (std::string const& message : c.messages)
            EXPECT_TRUE(Has(m_err.str(), message)) << c.what << ": " << m_err.str();
        // Refused before slicing: nothing was sliced and nothing written.
        EXPECT_FALSE(Has(m_out.str(), "Sliced into")) << c.what;
        EXPECT_FALSE(std::filesystem::exists(OutputFolder() / "Toolpath.txt")) << c.what;
    }
}

// The giant cube and the millionth layer height, as the program: refused before slicing, in a little memory
// (the unbounded slicing took more than 12 GB in a minute).
TEST_F(HostileInput, HugeSlicingsAreRefusedQuicklyAndInLittleMemory)
{
    std::string const giant = Path("giant.stl").string();
    Write("giant.stl", BinaryStl(Scaled(BoxFacets(), 4e7), 12));
    QUORPlanarSliceEngineParams params(true);
    ASSERT_TRUE(params.SetLayerHeight(1e-6));
    Write("thin.xml", ExportedParams(params));
    std::string const box = winstub::WideToUtf8(camhosttest::BoxStl());
    struct Case
    {
        char const* what;
        std::vector<std::string> args;
        char const* message;
    } const cases[] = {
        {"giant model", {"--data-folder", Data(), giant}, "196850394 layers"},
        {"thin layers",
         {"--data-folder", Data(), "--params", Path("thin.xml").string(), box},
         "25000000 layers"},
    };
    for (Case const& c : cases)
    {
        ProgramRun const run = Spawn(c.args);
        EXPECT_EQ(run.status, CamHostExit::failed) << c.what << ": " << run.err;
        EXPECT_TRUE(Has(run.err, c.message)) << c.what << ": " << run.err;
        EXPECT_LT(run.peakMegabytes, 400.0) << c.what;
        RecordProperty(std::string(c.what) + " peak MB", std::to_string(run.peakMegabytes));
    }
}

TEST_F(HostileInput, ACountBelowTheRecordsIsReadAsCountedWithTheReadersWarning)
{
    // The closed box and a stray facet after it that the count leaves out.
    std::vector<STLFacet> box = BoxFacets();
    box.push_back(Scaled({box.front()}, 3.0).front());
    std::wstring const model = Write("stale.stl", BinaryStl(box, 12));
    std::wstring const params = Write("cube.xml", CubeParams());
    EXPECT_EQ(Run({L"--data-folder", WData(), L"--params", params, model}), CamHostExit::done) << m_err.str();
    EXPECT_TRUE(Has(m_err.str(), "camhost: warning: number of facets does not correspond to file size : " +
                                     winstub::WideToUtf8(model)))
        << m_err.str();
    EXPECT_TRUE(Has(m_out.str(), ": 12 facets")) << m_out.str();
}

// A run that cannot write its output leaves the previous set as it was, with no partial file beside it.
TEST_F(HostileInput, OutputIsWrittenWholeOrNotAtAll)
{
    auto const previous = [&]
    {
        std::filesystem::remove_all(OutputFolder());
        std::filesystem::create_directories(OutputFolder());
        for (char const* name : {"Toolpath.txt", "ToolpathReport.txt", "APTNC.txt"})
            std::ofstream(OutputFolder() / name) << "previous " << name;
    };
    auto const untouched = [&](char const* what)
    {
        std::vector<std::string> names;
        for (auto const& entry : std::filesystem::directory_iterator(OutputFolder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"APTNC.txt", "Toolpath.txt", "ToolpathReport.txt"}))
            << what;
        for (char const* name : {"Toolpath.txt", "ToolpathReport.txt", "APTNC.txt"})
            EXPECT_EQ(ReadAll(OutputFolder() / name), std::string("previous ") + name)
                << what << ": " << name;
    };

    // A full disk: the program may write no file larger than 256 bytes.
    previous();
    std::string const box = winstub::WideToUtf8(camhosttest::BoxStl());
    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    Write("cube.xml", CubeParams());
    ProgramRun const full = Spawn({"--data-folder", Data(), "--params", Path("cube.xml").string(), box},
                                  [](pid_t pid)
                                  {
                                      rlimit const small{256, 256};
                                      prlimit(pid, RLIMIT_FSIZE, &small, nullptr);
                                  });
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_EQ(full.status, CamHostExit::failed) << full.err;
    EXPECT_TRUE(Has(full.err, "camhost: cannot write ")) << full.err;
    EXPECT_TRUE(Has(full.err, "File too large")) << full.err;
    untouched("full disk");

    // The cancel flag set while the set is written: nothing is replaced.
    previous();
    std::atomic<bool> cancel{true};
    std::wstring error = L"unchanged";
    EXPECT_FALSE(
        WriteOutputSet(OutputFolder(), {{L"Toolpath.txt", "new"}, {L"APTNC.txt", "new"}}, cancel, error));
    EXPECT_TRUE(error.empty());
    untouched("cancelled");

    // A file handed over in pieces: cancelled between two of them, nothing is replaced; whole, its pieces
    // follow its first bytes.
    int handed = 0;
    auto const pieces = [&](std::string& piece)
    {
        if (handed == 3)
            return false;
        piece = " piece " + std::to_string(++handed);
        return true;
    };
    cancel = false;
    EXPECT_FALSE(WriteOutputSet(OutputFolder(),
                                {{L"APTNC.txt", "new", {}},
                                 {L"Toolpath.txt", "new",
                                  [&](std::string& piece)
                                  {
                                      cancel = handed == 1;
                                      return pieces(piece);
                                  }}},
                                cancel, error));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(2, handed);
    untouched("cancelled between pieces");
    handed = 0;
    cancel = false;
    EXPECT_TRUE(WriteOutputSet(OutputFolder(), {{L"Toolpath.txt", "new", pieces}}, cancel, error))
        << winstub::WideToUtf8(error);
    EXPECT_EQ(ReadAll(OutputFolder() / "Toolpath.txt"), "new piece 1 piece 2 piece 3");
    previous();

    // A whole set replaces the previous one.
    cancel = false;
    EXPECT_TRUE(WriteOutputSet(OutputFolder(), {{L"Toolpath.txt", "new text"}, {L"APTNC.txt", "new header"}},
                               cancel, error))
        << winstub::WideToUtf8(error);
    EXPECT_EQ(ReadAll(OutputFolder() / "Toolpath.txt"), "new text");
    EXPECT_EQ(ReadAll(OutputFolder() / "APTNC.txt"), "new header");
    EXPECT_EQ(ReadAll(OutputFolder() / "ToolpathReport.txt"), "previous ToolpathReport.txt");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(OutputFolder()), {}), 3);

    // A folder that cannot take the output is found before the model is even read.
    std::filesystem::remove_all(OutputFolder());
    std::ofstream(OutputFolder()) << "a file where the output folder should be";
    EXPECT_EQ(Run({L"--data-folder", WData(), camhosttest::BoxStl()}), CamHostExit::failed);
    EXPECT_TRUE(Has(m_err.str(), "cannot create the output folder")) << m_err.str();
    EXPECT_FALSE(Has(m_out.str(), "Model ")) << m_out.str();
}

TEST_F(HostileInput, ImportStopsAtOnceWhenTheCancelFlagIsSet)
{
    for (std::wstring const& model :
         {camhosttest::BoxStl(), Write("ascii.stl", "solid a\nfacet normal 0 0 1\n"
                                                    "outer loop\nvertex 0 0 0\nvertex 1 "
                                                    "0 0\nvertex 0 1 0\nendloop\n"
                                                    "endfacet\nendsolid a\n")})
    {
        g_endTivuToolpathProcessing = true;
        std::vector<STLFacet> facets;
        std::wstring error = L"unchanged";
        EXPECT_FALSE(ImportStlMesh(model, facets, error)) << winstub::WideToUtf8(model);
        EXPECT_TRUE(error.empty()) << winstub::WideToUtf8(error);
        EXPECT_TRUE(facets.empty());
        g_endTivuToolpathProcessing = false;
    }
}

// Ctrl-C while a large part is being sliced: the program ends with the cancel status before the slicing is
// done (it used to run on for seconds, or for ever), and writes nothing.
TEST_F(HostileInput, InterruptDuringSlicingStopsTheProgramPromptly)
{
    std::string const model = Path("sphere.stl").string();
    std::vector<STLFacet> const sphere = Sphere(50.0, 200, 400);
    Write("sphere.stl", BinaryStl(sphere, static_cast<uint32_t>(sphere.size())));
    QUORPlanarSliceEngineParams params(true);
    ASSERT_TRUE(params.SetLayerHeight(0.02));
    Write("thin.xml", ExportedParams(params));
    bool slicing = false;
    ProgramRun const run =
        Spawn({"--data-folder", Data(), "--params", Path("thin.xml").string(), model},
              [&](pid_t pid)
              {
                  auto const start = std::chrono::steady_clock::now();
                  while (!slicing && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
                  {
                      std::this_thread::sleep_for(std::chrono::milliseconds(10));
                      slicing = Has(ReadAll(Path("program-out.txt")), " facets\n");
                      if (waitpid(pid, nullptr, WNOHANG) == pid)
                          return;
                  }
                  // Into the slicing of its 5000 layers, which takes far longer than this even in an
                  // optimised build.
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
                  kill(pid, SIGINT);
              });
    ASSERT_TRUE(slicing) << run.out << run.err;
    EXPECT_FALSE(Has(run.out, "Sliced into")) << run.out;
    EXPECT_EQ(run.status, CamHostExit::cancelled) << run.err;
    EXPECT_TRUE(Has(run.err, "stopped by Ctrl-C")) << run.err;
    EXPECT_FALSE(std::filesystem::exists(OutputFolder() / "Toolpath.txt"));
}

TEST(CancelSignal, InterruptsWhileTheOutputIsWrittenOnlySetTheFlag)
{
    g_endTivuToolpathProcessing = false;
    {
        // Without the handler installed (as in these tests) holding changes nothing.
        InterruptsHeldForOutput held;
        struct sigaction now = {};
        sigaction(SIGINT, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
    ASSERT_TRUE(InstallCancelOnInterrupt());
    {
        InterruptsHeldForOutput held;
        raise(SIGINT);
        raise(SIGINT); // a second Ctrl-C does not end the program while it writes
        EXPECT_TRUE(g_endTivuToolpathProcessing.load());
    }
    // Afterwards the first stop signal (of the three) sets the flag and puts the default handling back for
    // all of them, so that the second ends the program again.
    for (int const stop : {SIGINT, SIGTERM, SIGHUP})
    {
        struct sigaction now = {};
        sigaction(stop, nullptr, &now);
        EXPECT_NE(now.sa_handler, SIG_DFL) << stop;
    }
    g_endTivuToolpathProcessing = false;
    raise(SIGTERM);
    EXPECT_TRUE(g_endTivuToolpathProcessing.load());
    EXPECT_TRUE(InterruptArrived());
    for (int const stop : {SIGINT, SIGTERM, SIGHUP})
    {
        struct sigaction now = {};
        sigaction(stop, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << stop;
    }
    RemoveCancelOnInterrupt();
    g_endTivuToolpathProcessing = false;
    ForgetInterrupt();
}
} // namespace
