// The add-ins' scripts in data/, run as the README tells a user to run them after the main job: camhost from a
// folder laid out as the repository (its data/ is the repository's), with the build's add-ins and the data
// folder build/main-job installed by scripts/install-data-folder.sh. Each script's outputs are measured on
// their own terms (closed meshes by their edges, heights against the toolpath's tips, counts and lengths from
// the records), not by the code that made them.
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/tests/ExpectedText.h"

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;

struct NciMove
{
    double x = 0, y = 0, z = 0;
    int kind = 0;
    int flags = 0;
};

struct NciRun
{
    std::vector<NciMove> moves;
    int starts = 0;    // code 1000
    int ends = 0;      // code -3
    std::vector<std::string> comments;
    // Tips of the moves that lay material: from a move that switches it on (flag 1) up to the one that
    // switches it off (flag 2 without 1).
    std::vector<NciMove> deposits;
};

NciRun ReadNciRun(std::string const& text)
{
    NciRun run;
    std::istringstream lines(text);
    bool open = false;
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream fields(line);
        long index = 0, code = 0, op = 0;
        if (!(fields >> index >> code >> op))
            continue;
        if (code == 1000)
            ++run.starts;
        if (code == -3)
            ++run.ends;
        if (code == 1005 || code == 1006)
            run.comments.push_back(line.substr(std::min(line.size(), line.find(' ', line.find(' ', line.find(' ') + 1) + 1) + 1)));
        if (code != 11)
            continue;
        NciMove move;
        std::string word;
        while (fields >> word)
        {
            if (word == "tip")
                fields >> move.x >> move.y >> move.z;
            else if (word == "kind")
                fields >> move.kind;
            else if (word == "flags")
                fields >> move.flags;
        }
        run.moves.push_back(move);
        open = open || (move.flags & 1) != 0;
        if (open)
            run.deposits.push_back(move);
        if (!(move.flags & 1) && (move.flags & 2))
            open = false;
    }
    return run;
}

// The bead's width and height as the part model's comment of the first toolpath gives them.
bool GlorinBead(NciRun const& run, double& width, double& height)
{
    for (std::string const& comment : run.comments)
    {
        std::istringstream fields(comment);
        std::string keyword, kind, shape;
        if (fields >> keyword >> kind >> shape >> width >> height && keyword == "Glorin")
            return true;
    }
    return false;
}

std::vector<double> DistinctHeights(std::vector<NciMove> const& moves)
{
    std::vector<double> heights;
    for (NciMove const& m : moves)
        heights.push_back(m.z);
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end(), [](double a, double b) { return std::abs(a - b) < 1e-3; }),
                  heights.end());
    return heights;
}

struct StlMesh
{
    std::vector<std::array<float, 9>> facets;
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
};

bool ReadBinaryStl(std::filesystem::path const& path, StlMesh& mesh)
{
    std::string const bytes = camhosttest::ReadAll(path);
    if (bytes.size() < 84)
        return false;
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    if (bytes.size() != 84 + 50ull * count)
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::array<float, 9> corners;
        std::memcpy(corners.data(), bytes.data() + 84 + 50ull * i + 12, sizeof corners);
        for (int k = 0; k < 3; ++k)
        {
            mesh.low = std::min(mesh.low, static_cast<double>(corners[3 * k + 2]));
            mesh.high = std::max(mesh.high, static_cast<double>(corners[3 * k + 2]));
        }
        mesh.facets.push_back(corners);
    }
    return true;
}

// Edges, by their two corners' exact coordinates, used other than once in each direction: none in a closed,
// consistently oriented mesh. Facets of no area are left out.
std::size_t OpenOrTwistedEdges(StlMesh const& mesh)
{
    using Corner = std::array<float, 3>;
    std::map<std::pair<Corner, Corner>, int> uses;
    for (auto const& f : mesh.facets)
    {
        Corner const c[3] = {{f[0], f[1], f[2]}, {f[3], f[4], f[5]}, {f[6], f[7], f[8]}};
        if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0])
            continue;
        for (int k = 0; k < 3; ++k)
        {
            Corner const& a = c[k];
            Corner const& b = c[(k + 1) % 3];
            // +1 for a to b, -1 for b to a: a closed oriented mesh uses every edge once each way.
            if (a < b)
                ++uses[{a, b}];
            else
                --uses[{b, a}];
        }
    }
    std::size_t bad = 0;
    for (auto const& [edge, balance] : uses)
        bad += balance != 0 ? 1 : 0;
    return bad;
}

double NumberAfter(std::string const& text, std::string const& label)
{
    std::size_t const at = text.find(label);
    if (at == std::string::npos)
        return std::nan("");
    std::istringstream in(text.substr(at + label.size()));
    double value = std::nan("");
    in >> value;
    return value;
}

int CountOf(std::string const& text, std::string const& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class DataScripts : public camhosttest::ScratchTest
{
protected:
    void SetUp() override
    {
        ScratchTest::SetUp();
        std::filesystem::create_directories(Repository());
        std::filesystem::create_directory_symlink(std::filesystem::path(CAMHOST_SOURCE) / "data", Repository() / "data");
        std::string const install = "bash '" CAMHOST_SOURCE "/scripts/install-data-folder.sh' '" CAMHOST_BUILD "' '" +
                                    (Repository() / "build" / "main-job").string() + "'";
        ASSERT_EQ(std::system(install.c_str()), 0) << install;
    }

    std::filesystem::path Repository() const { return Path("repository"); }
    std::filesystem::path Output(std::string const& name) const
    {
        return Repository() / "build" / "main-job" / "Orvex" / name;
    }

    // camhost's exit status on the script, run from the repository's folder as the README gives it.
    int RunDataScript(std::string const& name)
    {
        std::string const command = "cd '" + Repository().string() + "' && '" CAMHOST_PROGRAM
                                    "' --data-folder build/main-job --script data/" + name + " > '" +
                                    Path("out.txt").string() + "' 2> '" + Path("err.txt").string() + "'";
        int const status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Out() const { return camhosttest::ReadAll(Path("out.txt")); }
    std::string Err() const { return camhosttest::ReadAll(Path("err.txt")); }
    NciRun Nci(std::string const& name) const { return ReadNciRun(camhosttest::ReadAll(Output(name))); }
};
} // namespace

// The sweep's layers each a mesh on a level of its own, as the layer viewer lists them; the engine's model of
// the main job's toolpath a closed mesh from the first layer's tips to the top layer's beads' tops.
TEST_F(DataScripts, PartModelBuildsClosedModelsOverTheToolpath)
{
    ASSERT_EQ(RunDataScript("part-model.camhost"), 0) << Err() << Out();
    EXPECT_EQ(CountOf(Out(), "run X3DEntry: 0\n"), 2) << Out();
    EXPECT_NE(Out().find("show: Layer Viewer\n"), std::string::npos) << Out();
    EXPECT_NE(Out().find("run GlorinViewerEntry: 0\n"), std::string::npos) << Out();
    NciRun const run = Nci("PartModel.nci.txt");
    double width = 0, height = 0;
    ASSERT_TRUE(GlorinBead(run, width, height));
    ASSERT_FALSE(run.deposits.empty());
    double low = run.deposits.front().z, high = low;
    for (NciMove const& m : run.deposits)
    {
        low = std::min(low, m.z);
        high = std::max(high, m.z);
    }
    std::filesystem::path const folder = Repository() / "build" / "main-job" / "Orvex" / "Temp" / "Stock_stl";
    StlMesh full;
    // The engine's model, built last.
    ASSERT_TRUE(ReadBinaryStl(folder / "Stock_full.stl", full));
    ASSERT_GT(full.facets.size(), 100u);
    EXPECT_EQ(OpenOrTwistedEdges(full), 0u);
    EXPECT_NEAR(full.low, low, 0.1 * height);
    EXPECT_NEAR(full.high, high + height, 0.1 * height);
    // A viewer row for each height the beads are laid at, layer k on level k.
    std::size_t const layers = DistinctHeights(run.deposits).size();
    EXPECT_GE(layers, 10u);
    for (std::size_t k = 1; k <= layers; ++k)
        EXPECT_NE(Out().find("\"Layer " + std::to_string(k) + " (on level " + std::to_string(k) + ")\""),
                  std::string::npos)
            << k << Out();
    EXPECT_EQ(Out().find("\"Layer " + std::to_string(layers + 1) + " "), std::string::npos) << Out();
}

// The options dialog keeps its check boxes in the data folder; the script sets them, so a second run in the
// same folder builds what the first built.
TEST_F(DataScripts, PartModelRunsAgain)
{
    std::filesystem::path const full = Output("Temp/Stock_stl/Stock_full.stl");
    // The progress lines follow the clock; the viewer's page, which lists the layer meshes, does not.
    auto const viewer = [this]
    {
        std::string const out = Out();
        std::size_t const at = out.find("show: Layer Viewer\n");
        return at == std::string::npos ? std::string() : out.substr(at);
    };
    ASSERT_EQ(RunDataScript("part-model.camhost"), 0) << Err() << Out();
    std::string const firstViewer = viewer();
    std::string const firstModel = camhosttest::ReadAll(full);
    ASSERT_FALSE(firstViewer.empty()) << Out();
    std::filesystem::remove(full);
    ASSERT_EQ(RunDataScript("part-model.camhost"), 0) << Err() << Out();
    EXPECT_EQ(CountOf(Out(), "run X3DEntry: 0\n"), 2) << Out();
    EXPECT_EQ(viewer(), firstViewer);
    EXPECT_EQ(camhosttest::ReadAll(full), firstModel);
}

// The editor's deletion, undone and done again, written back: one move fewer, every other record kept.
TEST_F(DataScripts, NciEditorWritesItsEditBack)
{
    ASSERT_EQ(RunDataScript("nci-editor.camhost"), 0) << Err() << Out();
    std::string const before = camhosttest::ReadAll(Output("EditorBefore.nci.txt"));
    std::string const after = camhosttest::ReadAll(Output("EditorAfter.nci.txt"));
    NciRun const was = ReadNciRun(before), is = ReadNciRun(after);
    // The page's bitmap buttons named by their tooltips.
    EXPECT_NE(Out().find("18049 button \"Delete the selected moves\" tooltip"), std::string::npos) << Out();
    EXPECT_NE(Out().find("18046 button \"Undo\" tooltip"), std::string::npos) << Out();
    ASSERT_GT(was.moves.size(), 100u);
    EXPECT_EQ(is.moves.size() + 1, was.moves.size());
    EXPECT_EQ(is.comments, was.comments);
    EXPECT_EQ(is.starts, was.starts);
}

// Two operations merged by Z layer: one start and one end, every move of both, their heights in order.
TEST_F(DataScripts, ZLayerMergeInterleavesTwoOperations)
{
    ASSERT_EQ(RunDataScript("z-layer-merge.camhost"), 0) << Err() << Out();
    EXPECT_NE(Out().find("18021 button \"Add selected operations to merge list\" tooltip"), std::string::npos)
        << Out();
    NciRun const bunny = Nci("MergeBunny.nci.txt"), block = Nci("MergeBlock.nci.txt"), merged = Nci("Merged.nci.txt");
    ASSERT_GT(bunny.deposits.size(), 10u);
    ASSERT_GT(block.deposits.size(), 10u);
    EXPECT_EQ(merged.starts, 1);
    EXPECT_EQ(merged.ends, 1);
    EXPECT_EQ(merged.deposits.size(), bunny.deposits.size() + block.deposits.size());
    std::vector<double> heights = DistinctHeights(bunny.deposits);
    for (double z : DistinctHeights(block.deposits))
        heights.push_back(z);
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end(), [](double a, double b) { return std::abs(a - b) < 1e-3; }),
                  heights.end());
    EXPECT_EQ(DistinctHeights(merged.deposits), heights);
    // Both parts on every shared layer, lowest layers first: the layers' heights never fall along the run.
    double previous = -std::numeric_limits<double>::infinity();
    std::size_t falls = 0;
    for (NciMove const& m : merged.deposits)
    {
        falls += m.z < previous - 1e-3 ? 1 : 0;
        previous = m.z;
    }
    EXPECT_EQ(falls, 0u);
}

// Print information: the material from the installed list, the lengths those of the run's summary.
TEST_F(DataScripts, PrintInformationShowsTheRunsLengthsAndMass)
{
    ASSERT_EQ(RunDataScript("print-information.camhost"), 0) << Err() << Out();
    std::string const out = Out();
    ASSERT_NE(out.find("show: Print Information\n"), std::string::npos) << out;
    EXPECT_NE(out.find("1002 combo \"Polylactide\""), std::string::npos) << out;
    EXPECT_NE(out.find("1006 static \"1.24 g/cm^3\""), std::string::npos) << out;
    double const beadLength = NumberAfter(out, "Bead length: ");
    double const printing = NumberAfter(out, "18015 static \"");
    double const total = NumberAfter(out, "18009 static \"");
    double const moving = NumberAfter(out, "18014 static \"");
    ASSERT_GT(beadLength, 1000.0) << out;
    EXPECT_NEAR(printing, beadLength, 0.05 + 1e-9) << out;
    EXPECT_NEAR(total, printing + moving, 0.1 + 1e-9) << out;
    double width = 0, height = 0;
    ASSERT_TRUE(GlorinBead(Nci("PrintInformation.nci.txt"), width, height));
    // At least the beads' section along their length at the material's density (g from mm^3 at g/cm^3), and
    // not a tenth more (the bead ends at the stops add a little).
    double const section = (width - height) * height + kPi * height * height / 4.0;
    double const grams = beadLength * section * 1.24 / 1000.0;
    std::size_t const unitAt = out.find("18010 combo \"");
    ASSERT_NE(unitAt, std::string::npos) << out;
    std::string const unit = out.substr(unitAt + 13, out.find('"', unitAt + 13) - unitAt - 13);
    ASSERT_TRUE(unit == "g" || unit == "kg") << unit;
    double const mass = NumberAfter(out, "18008 static \"") * (unit == "kg" ? 1000.0 : 1.0);
    EXPECT_GT(mass, grams) << out;
    EXPECT_LT(mass, 1.2 * grams) << out;
}

// The outline on the chained square with its rounded side: every bead along the curves, a layer height apart.
TEST_F(DataScripts, OutlineFollowsTheChainedCurves)
{
    ASSERT_EQ(RunDataScript("outline.camhost"), 0) << Err() << Out();
    NciRun const run = Nci("Outline.nci.txt");
    double width = 0, height = 0;
    ASSERT_TRUE(GlorinBead(run, width, height));
    ASSERT_GT(run.deposits.size(), 4u);
    // Distance from the outline: the square's three straight sides and the half circle about (100, 50).
    auto const off = [](NciMove const& m)
    {
        double d = std::numeric_limits<double>::infinity();
        if (m.x <= 100.0)
        {
            d = std::min(d, std::abs(m.y));
            d = std::min(d, std::abs(m.y - 100.0));
        }
        if (m.y >= 0.0 && m.y <= 100.0)
            d = std::min(d, std::abs(m.x));
        if (m.x >= 100.0)
            d = std::min(d, std::abs(std::hypot(m.x - 100.0, m.y - 50.0) - 50.0));
        return d;
    };
    for (NciMove const& m : run.deposits)
        EXPECT_LE(off(m), width / 2 + 0.01) << m.x << " " << m.y << " " << m.z;
    std::vector<double> const heights = DistinctHeights(run.deposits);
    for (std::size_t k = 1; k < heights.size(); ++k)
        EXPECT_NEAR(heights[k] - heights[k - 1], height, 1e-3);
    double const layers = NumberAfter(Out(), "Layers: ");
    EXPECT_EQ(layers, static_cast<double>(heights.size())) << Out();
    // The length laid, move by move: the closed loop's length less the half bead its seam leaves, each layer.
    double laid = 0.0;
    for (std::size_t k = 1; k < run.deposits.size(); ++k)
        if (std::abs(run.deposits[k].z - run.deposits[k - 1].z) < 1e-6)
            laid += std::hypot(run.deposits[k].x - run.deposits[k - 1].x, run.deposits[k].y - run.deposits[k - 1].y);
    EXPECT_NEAR(laid, layers * (300.0 + 50.0 * kPi - width / 2), 0.01 * layers * (300.0 + 50.0 * kPi)) << Out();
}

// The surface outline of the bunny: one layer for each height the toolpath visits, every bead within the
// part's box widened by a bead.
TEST_F(DataScripts, SurfaceOutlineStaysOnTheBunny)
{
    ASSERT_EQ(RunDataScript("surface-outline.camhost"), 0) << Err() << Out();
    NciRun const run = Nci("SurfaceOutline.nci.txt");
    double width = 0, height = 0;
    ASSERT_TRUE(GlorinBead(run, width, height));
    ASSERT_GT(run.deposits.size(), 10u);
    // The bunny's box (data/models/README.md).
    for (NciMove const& m : run.deposits)
    {
        EXPECT_GE(m.x, -23.89 - width);
        EXPECT_LE(m.x, 84.24 + width);
        EXPECT_GE(m.y, -41.43 - width);
        EXPECT_LE(m.y, 45.20 + width);
        EXPECT_GE(m.z, 5.25 - 1e-3);
        EXPECT_LE(m.z, 112.52);
    }
    EXPECT_NEAR(NumberAfter(Out(), "Layers: "), static_cast<double>(DistinctHeights(run.deposits).size()), 0.0)
        << Out();
}

// The checker on the posted square: its dialog answered by the script's file line, the three places where
// tangential following or material output is still on named by their lines (counted from 0).
TEST_F(DataScripts, PostedProgramCheckerNamesEachFinding)
{
    ASSERT_EQ(RunDataScript("posted-program-check.camhost"), 0) << Err() << Out();
    std::string const out = Out();
    EXPECT_NE(out.find("Tangential Following on during G0 rapid move command, line: 3"), std::string::npos) << out;
    EXPECT_NE(out.find("Tangential Following on during OPRMSG command, line: 4"), std::string::npos) << out;
    EXPECT_NE(out.find("Material output on during G0 rapid move command, line: 9"), std::string::npos) << out;
    EXPECT_EQ(CountOf(out, " command, line: "), 3) << out;
}

namespace
{
// data/planar-slice-defaults.xml, an element or an attribute a line, in the writer's form once its line
// breaks and indents are taken out (a line of an attribute joins the line before it after a blank); lines
// holding more than one element or attribute are listed in `badLines`.
std::string InWritersForm(std::string const& document, std::string& badLines)
{
    std::istringstream lines(document);
    std::string flat;
    int number = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ++number;
        std::size_t const start = line.find_first_not_of(' ');
        std::string const text = start == std::string::npos ? std::string() : line.substr(start);
        // An element's start or end, its name alone, or one attribute.
        bool const element = !text.empty() && text[0] == '<' && text.find(' ') == std::string::npos;
        bool const attribute = !text.empty() && text[0] != '<' && text.find("=\"") != std::string::npos &&
                               text.find("\" ") == std::string::npos;
        if (!element && !attribute)
            badLines += std::to_string(number) + ": " + line + "\n";
        flat += (attribute ? " " : "") + text;
    }
    return flat;
}
} // namespace

// The parameter document to start from is what the planar-slice sheet's OK stores on its defaults (the
// main job's operation), line breaks aside; stored by the `params` line it regenerates the main job, and a
// value of it that cannot be used is refused at its own line.
TEST_F(DataScripts, PlanarSliceDefaultsAreWhatTheSheetStoresOnItsDefaults)
{
    std::filesystem::path const file =
        std::filesystem::path(CAMHOST_SOURCE) / "data" / "planar-slice-defaults.xml";
    std::string const document = camhosttest::ReadAll(file);
    std::string badLines;
    std::string const flat = InWritersForm(document, badLines);
    EXPECT_EQ(badLines, "") << "lines holding more than an element or an attribute";

    std::filesystem::path const stored = Output("Temp/AMData/AMData.xml");
    auto const run = [this](std::vector<std::string> const& lines)
    {
        std::string command =
            "cd '" + Repository().string() + "' && '" CAMHOST_PROGRAM "' --data-folder build/main-job";
        for (std::string const& line : lines)
            command += " -c '" + line + "'";
        command += " > '" + Path("out.txt").string() + "' 2> '" + Path("err.txt").string() + "'";
        int const status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::vector<std::string> const create = {"load DravinQUOR", "import-stl data/models/bunny.stl",
                                             "select all", "press 1", "run QUORPSliceCreate"};
    ASSERT_EQ(run(create), 0) << Err() << Out();
    std::string const sheets = camhosttest::ReadAll(stored);
    std::size_t const differ =
        std::mismatch(sheets.begin(), sheets.end(), flat.begin(), flat.end()).first - sheets.begin();
    EXPECT_TRUE(sheets == flat) << "the sheet's OK on the defaults stores another document; from byte "
                                << differ << " the sheet stores\n  " << sheets.substr(differ, 120)
                                << "\nand the file holds\n  "
                                << flat.substr(std::min(differ, flat.size()), 120);

    // Stored over the operation by `params`, the file regenerates the main job's NCI byte for byte.
    std::vector<std::string> mainJob = create;
    mainJob.insert(mainJob.end(), {"regen 1", "export-nci 1 build/main-job/Orvex/MainJob.nci.txt"});
    std::vector<std::string> fromFile = create;
    fromFile.insert(fromFile.end(), {"params 1 data/planar-slice-defaults.xml", "regen 1",
                                     "export-nci 1 build/main-job/Orvex/FromFile.nci.txt"});
    ASSERT_EQ(run(mainJob), 0) << Err() << Out();
    ASSERT_EQ(run(fromFile), 0) << Err() << Out();
    std::string const nci = camhosttest::ReadAll(Output("MainJob.nci.txt"));
    EXPECT_GT(ReadNciRun(nci).deposits.size(), 100u);
    EXPECT_TRUE(nci == camhosttest::ReadAll(Output("FromFile.nci.txt")))
        << "the file stored by params regenerates another NCI than the sheet's defaults";

    // The layer height's attribute on a line of its own: its refusal names that line.
    std::size_t const at = document.find("layerHeight=\"");
    ASSERT_NE(at, std::string::npos);
    int const line = 1 + static_cast<int>(std::count(document.begin(), document.begin() + at, '\n'));
    std::string bad = document;
    bad.replace(at, document.find('"', at + 13) + 1 - at, "layerHeight=\"-1\"");
    std::ofstream(Path("bad.xml"), std::ios::binary) << bad;
    std::string const direct = "cd '" + Repository().string() + "' && '" CAMHOST_PROGRAM "' --params '" +
                               Path("bad.xml").string() +
                               "' --data-folder build/direct data/models/bunny.stl 2> '" +
                               Path("err.txt").string() + "' > /dev/null";
    int const status = std::system(direct.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(Err().find("layerHeight=\"-1\" (line " + std::to_string(line) + ")"), std::string::npos)
        << Err();
}

namespace
{
// A run's output without its progress lines, whose estimated times vary from run to run.
std::string WithoutProgress(std::string const& text)
{
    std::istringstream lines(text);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  Calculating ", 0) != 0)
            kept += line + "\n";
    return kept;
}
} // namespace

// What the documents show of the roads' outputs is stored here, and scripts/check-docs.sh holds every block
// and estimated time they show to these texts: the main job, the posted-program checker, the direct road on
// the bunny (the same at the built-in defaults and at data/planar-slice-defaults.xml), and the torus of the
// benchmarks on both roads at the comparison set.
TEST_F(DataScripts, TheRoadsPrintWhatTheDocumentsShow)
{
    std::filesystem::create_directory_symlink(std::filesystem::path(CAMHOST_SOURCE) / "bench", Repository() / "bench");
    std::filesystem::path const shown = camhosttest::DataFolder() / "shown";
    auto const run = [this](std::string const& arguments)
    {
        std::string const command = "cd '" + Repository().string() + "' && '" CAMHOST_PROGRAM "' " + arguments +
                                    " > '" + Path("out.txt").string() + "' 2> '" + Path("err.txt").string() + "'";
        int const status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    for (char const* script : {"main-job", "posted-program-check"})
    {
        SCOPED_TRACE(script);
        ASSERT_EQ(RunDataScript(std::string(script) + ".camhost"), 0) << Err() << Out();
        EXPECT_TRUE(expectedtext::MatchesStored(WithoutProgress(Out()), shown / (std::string(script) + ".txt")));
    }
    ASSERT_EQ(run("--data-folder build/direct data/models/bunny.stl"), 0) << Err();
    std::string const bunny = WithoutProgress(Out());
    EXPECT_TRUE(expectedtext::MatchesStored(bunny, shown / "direct-road-bunny.txt"));
    ASSERT_EQ(run("--params data/planar-slice-defaults.xml --data-folder build/direct data/models/bunny.stl"), 0)
        << Err();
    EXPECT_EQ(WithoutProgress(Out()), bunny);

    ASSERT_EQ(run("--params bench/peers-params.xml --data-folder build/direct bench/data/torus.stl"), 0) << Err();
    EXPECT_TRUE(expectedtext::MatchesStored(WithoutProgress(Out()), shown / "torus-direct-road.txt"));
    ASSERT_EQ(run("--data-folder build/main-job -c 'load DravinQUOR' -c 'import-stl bench/data/torus.stl' -c "
                  "'select all' -c 'press 1' -c 'run QUORPSliceCreate' -c 'params 1 bench/peers-params.xml' -c "
                  "'regen 1'"),
              0)
        << Err();
    EXPECT_TRUE(expectedtext::MatchesStored(WithoutProgress(Out()), shown / "torus-add-in-road.txt"));
}
