// Broken meshes as real files carry them (tests/data/broken, made by bench/broken-models.py), on both roads:
// the direct road's `camhost MODEL.stl` and the add-in road's script (the large-format add-in loaded, the
// mesh imported and selected, a planar-slice operation made and regenerated). Each is held against the clean
// model it should slice as; what the slicing could not close is named, and a run that makes nothing says why.
#include "platform/host/app/CamHost.h"
#include "platform/host/app/tests/CamHostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::wstring BrokenModel(std::string const& name)
{
    return (camhosttest::DataFolder() / "broken" / (name + ".stl")).wstring();
}

// What a run printed, and the counts of its summary (-1: none).
struct BrokenRun
{
    int status = -1;
    std::string out, err;
    long layers = -1;
    double beadLength = -1.0;
};

double SummaryNumber(std::string const& text, std::string const& key)
{
    std::size_t const at = text.find(key);
    return at == std::string::npos ? -1.0 : std::strtod(text.c_str() + at + key.size(), nullptr);
}

bool Says(std::string const& text, std::string const& part)
{
    return text.find(part) != std::string::npos;
}

// Beads of 2.5 in layers of 2.5, with a fill: a 40 mm block and the 31 mm sphere take toolpaths on every
// layer (the large-format defaults lay 21 mm beads, wider than their sections allow), and z = 26.25 is a
// slicing plane.
std::string BeadsOfTwoAndAHalf()
{
    return camhosttest::BeadsOfOneSizeParams(2.5);
}

class BrokenMeshRoad : public camhosttest::ScratchTest
{
protected:
    // The direct road on the model, with the parameter file when given; each run in a data folder of its own.
    BrokenRun Direct(std::wstring const& model, std::wstring const& params = {})
    {
        std::vector<std::wstring> args{L"--data-folder", WPath("direct" + std::to_string(++m_runs))};
        if (!params.empty())
            args.insert(args.end(), {L"--params", params});
        args.push_back(model);
        return Run(args);
    }

    // The add-in road: the operation made on the sheet's defaults, the parameter file stored over them when
    // given, and regenerated.
    BrokenRun AddIn(std::wstring const& model, std::wstring const& params = {})
    {
        return Run(camhosttest::PlanarSliceAddInArgs(
            L"" CAMHOST_ADDINS, WPath("addin" + std::to_string(++m_runs)), model, params));
    }

    std::filesystem::path AddInReport() const
    {
        return Path("addin" + std::to_string(m_runs)) / "Orvex" / "ToolpathReport.txt";
    }

    int m_runs = 0;

private:
    static BrokenRun Run(std::vector<std::wstring> const& args)
    {
        std::ostringstream out, err;
        BrokenRun run;
        run.status = RunCamHost(args, out, err);
        run.out = out.str();
        run.err = err.str();
        run.layers = static_cast<long>(SummaryNumber(run.out, "Layers: "));
        run.beadLength = SummaryNumber(run.out, "Bead length: ");
        return run;
    }
};
} // namespace

// Left to the contouring's own steps, every slice through a node where more than two segments meet stays
// open: the blocks sharing an edge, the checkerboard and the blocks sharing a face end in "the engine found
// no area to lay beads in", the blocks of other heights lay 9 of their 20 layers and exit 0 without a word,
// and the unwelded sphere (its cracks a few micrometres wide, past the contouring's 0.0005) loses layers too,
// where the same bodies apart, or welded, print whole (and desktop slicers print these). Mended, each gives
// its clean model's layers and bead length.
TEST_F(BrokenMeshRoad, TouchingAndUnweldedMeshesGiveTheirCleanModelsToolpath)
{
    std::wstring const fine = Write("fine.xml", BeadsOfTwoAndAHalf());
    struct Case
    {
        char const* what;
        char const* broken;
        char const* clean;
        bool fineSettings;
        // Where the bead length may differ: a mended crack is not the welded corner.
        double tolerance;
    } const cases[] = {
        {"two blocks sharing a vertical edge", "edge", "edge-apart", false, 1e-9},
        {"blocks of other heights sharing an edge", "edge-heights", "edge-heights-apart", false, 1e-9},
        {"a block on a block touching at a corner on a slicing plane", "corner", "corner-apart", true, 1e-9},
        {"two blocks sharing a face split alike", "face", "face-fused", false, 1e-9},
        {"two blocks sharing a face split by crossing diagonals", "face-crossed", "face-fused", false, 1e-9},
        {"a checkerboard of blocks touching at their edges", "checker", "checker-apart", false, 1e-9},
        {"a sphere whose corners were never welded", "sphere-unwelded", "sphere", true, 0.02},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::wstring const params = c.fineSettings ? fine : std::wstring();
        BrokenRun const clean = Direct(BrokenModel(c.clean), params);
        ASSERT_EQ(clean.status, CamHostExit::done) << clean.err;
        ASSERT_GT(clean.layers, 0) << clean.out;
        for (bool addIn : {false, true})
        {
            BrokenRun const broken =
                addIn ? AddIn(BrokenModel(c.broken), params) : Direct(BrokenModel(c.broken), params);
            char const* road = addIn ? "the add-in road" : "the direct road";
            EXPECT_EQ(broken.status, CamHostExit::done) << road << ": " << broken.err << broken.out;
            EXPECT_EQ(broken.layers, clean.layers) << road << ": " << broken.out;
            EXPECT_NEAR(broken.beadLength, clean.beadLength, c.tolerance * clean.beadLength + 0.05)
                << road << ": " << broken.out;
            // Nothing was lost or taken from a neighbour.
            EXPECT_FALSE(Says(broken.out, "did not close")) << road << ": " << broken.out;
            EXPECT_FALSE(Says(broken.out, "lost")) << road << ": " << broken.out;
        }
    }
    // The cracks the unwelded sphere's slices closed are told on both roads.
    BrokenRun const direct = Direct(BrokenModel("sphere-unwelded"), fine);
    EXPECT_TRUE(Says(direct.out, " closed in the contours, where the mesh's facets do not meet\n"))
        << direct.out;
    BrokenRun const addIn = AddIn(BrokenModel("sphere-unwelded"), fine);
    EXPECT_TRUE(Says(addIn.out, "status: Slicing: ")) << addIn.out;
    EXPECT_TRUE(Says(camhosttest::ReadAll(AddInReport()),
                     " closed in the contours, where the mesh's facets do not "
                     "meet\n"));
}

// A whole mesh with a flat face in a slicing plane (a ledge's face, an overhang's underside at z = 26.25, a
// plane at layers of 2.5): the slice there meets the face's outline from both of its sides and does not
// close, and the layer is cut just beside the plane, as the same part with its face off the plane slices.
// It was told as a layer that "did not close", as if the mesh were broken. Each road now says what happened.
TEST_F(BrokenMeshRoad, AFaceInASlicingPlaneIsToldAsTheLayerCutBesideIt)
{
    std::wstring const fine = Write("fine.xml", BeadsOfTwoAndAHalf());
    std::string const note =
        "Slicing: 1 of 21 layers were cut just beside their plane, where a face of the part "
        "lies in it: z = 26.2500 mm";
    struct Case
    {
        char const* what;
        char const* inPlane;
        char const* offPlane;
    } const cases[] = {
        {"a ledge's face", "ledge", "ledge-off"},
        {"an overhang's underside", "overhang", "overhang-off"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        BrokenRun const clean = Direct(BrokenModel(c.offPlane), fine);
        ASSERT_EQ(clean.status, CamHostExit::done) << clean.err;
        EXPECT_FALSE(Says(clean.out, "Slicing: ")) << clean.out;

        BrokenRun const direct = Direct(BrokenModel(c.inPlane), fine);
        EXPECT_EQ(direct.status, CamHostExit::done) << direct.err;
        EXPECT_EQ(direct.layers, clean.layers) << direct.out;
        EXPECT_NEAR(direct.beadLength, clean.beadLength, 1e-9 * clean.beadLength + 0.05) << direct.out;
        EXPECT_TRUE(Says(direct.out, "Sliced into 21 layers of 2.5000 mm\n" + note + "\n")) << direct.out;
        EXPECT_TRUE(Says(direct.out, "\nSlicing: 1 layer cut just beside a face of the part\nOutput: "))
            << direct.out;

        BrokenRun const addIn = AddIn(BrokenModel(c.inPlane), fine);
        EXPECT_EQ(addIn.status, CamHostExit::done) << addIn.err;
        EXPECT_EQ(addIn.layers, clean.layers) << addIn.out;
        EXPECT_TRUE(Says(addIn.out, "status: " + note + "\n")) << addIn.out;
        EXPECT_TRUE(Says(camhosttest::ReadAll(AddInReport()), "\n" + note + "\n"));
        for (BrokenRun const* run : {&direct, &addIn})
            EXPECT_FALSE(Says(run->out, "did not close")) << run->out;
    }
}

// A wall standing 0.2 mm off from z = 50 up leaves cracks wider than the slicer closes. Left to the repair's
// own steps the slices above z = 50 keep nothing, and the run lays 11 of 20 layers and exits 0 with no word
// of the 9 it lost: a part printed short without notice. Each road now names them, with their heights, in its
// output and its summary or its status texts and report; a crack over the whole height loses every layer, and
// the run fails saying so.
TEST_F(BrokenMeshRoad, LayersThatCouldNotBeClosedAreNamedOnBothRoads)
{
    std::string const lost =
        "Slicing: 9 of 20 layers lost: their slices did not close, nor did a slice near them: "
        "z = 58.4200, 63.5000, 68.5800, 73.6600, 78.7400, 83.8200, 88.9000, 93.9800, 99.0600 mm";
    std::string const taken =
        "Slicing: 1 of 20 layers did not close and were taken from a slice less than a layer "
        "above or below: z = 53.3400 mm";
    BrokenRun const direct = Direct(BrokenModel("crack-half"));
    ASSERT_EQ(direct.status, CamHostExit::done) << direct.err;
    EXPECT_EQ(direct.layers, 11) << direct.out;
    EXPECT_TRUE(Says(direct.out, "Sliced into 20 layers of 5.0800 mm\n" + taken + "\n" + lost + "\n"))
        << direct.out;
    EXPECT_TRUE(
        Says(direct.out, "\nSlicing: 9 of 20 layers lost, 1 layer taken from a slice near them\nOutput: "))
        << direct.out;

    BrokenRun const addIn = AddIn(BrokenModel("crack-half"));
    ASSERT_EQ(addIn.status, CamHostExit::done) << addIn.err;
    EXPECT_EQ(addIn.layers, 11) << addIn.out;
    EXPECT_TRUE(Says(addIn.out, "status: " + taken + "\nstatus: " + lost + "\n")) << addIn.out;
    std::string const report = camhosttest::ReadAll(AddInReport());
    EXPECT_TRUE(Says(report, " seconds  \n\n" + taken + "\n" + lost + "\n\n")) << report;

    BrokenRun const whole = Direct(BrokenModel("crack"));
    EXPECT_EQ(whole.status, CamHostExit::failed);
    EXPECT_TRUE(Says(whole.err,
                     "camhost: the model gives no layer at layer height 5.0800 mm: none of its 20 slices "
                     "closed (an open model, or one whose facets do not meet)\n"))
        << whole.err;
    BrokenRun const wholeAddIn = AddIn(BrokenModel("crack"));
    EXPECT_EQ(wholeAddIn.status, CamHostExit::failed);
    EXPECT_TRUE(Says(wholeAddIn.out, "status: Slicing: 20 of 20 layers lost")) << wholeAddIn.out;
    EXPECT_TRUE(Says(wholeAddIn.err,
                     "made no toolpath: the engine found no area to lay beads in: no layer of the part "
                     "holds a closed contour"))
        << wholeAddIn.err;
}

// The messages of a run that makes nothing say their cause, and agree with what the slicing told before them.
// A part thinner than half a layer (the nut and the recycling symbol at the default 5.08 mm), or any part at
// a layer height of 1e9, gives no slice at all: the message names the part's height against where the first
// layer would be cut, in place of guessing at an empty or open model. The 25 mm box at the default 21 mm bead
// leaves the boundary pass nothing: the message names the part's width against the bead's. On the add-in road
// the regeneration keeps its status texts, and camhost's line carries the add-in's reason, where it said only
// "made no toolpath" and read as the cancel its status texts end with.
TEST_F(BrokenMeshRoad, RunsThatMakeNothingSayWhy)
{
    QUORPlanarSliceEngineParams defaults(true);
    std::wstring const tall = Write(
        "tall.xml", camhosttest::WithAttribute(camhosttest::ExportedParams(defaults), "layerHeight", "1e9"));
    // The desktop slicers' layers of 0.2 and beads of 0.45: a tenth of the bead squared is 0.0203.
    std::wstring const desktop =
        Write("desktop.xml",
              camhosttest::WithAttribute(camhosttest::BeadsOfOneSizeParams(0.45), "layerHeight", "0.2"));
    std::string const tooSmall =
        "the engine found no area to lay beads in: the part's closed contours enclose at most ";
    std::wstring const data = camhosttest::DataFolder().wstring();
    struct Case
    {
        char const* what;
        std::wstring model;
        std::wstring params;
        std::string reason;
        bool sliced;
        // What the slicing tells first, if anything.
        std::string note;
    } const cases[] = {
        {"a nut 1.8 mm tall", data + L"/M3_hex_nut.stl", L"",
         "the model gives no layer at layer height 5.0800 mm: the model is 1.8000 mm tall, and its first "
         "layer "
         "would be cut 2.5400 mm above its base",
         false, ""},
        {"a symbol 0.4 mm tall", data + L"/PLA_recycling_symbol.stl", L"",
         "the model is 0.4000 mm tall, and its first layer would be cut 2.5400 mm above its base", false, ""},
        {"a layer height of 1e9", camhosttest::BoxStl(), tall,
         "the model gives no layer at layer height 1000000000.0000 mm: the model is 25.0000 mm tall", false,
         ""},
        {"a box narrower than the boundary pass of its bead", camhosttest::BoxStl(), L"",
         "the engine found no area to lay beads in: the part's layers are at most 25.00 mm across, and a "
         "boundary pass of beads 21.00 mm wide needs 31.50 mm",
         true, ""},
        // Each slice closes, and its contour is left out as too small for the bead: it was told as "no layer
        // of the part holds a closed contour".
        {"a block 5 mm across at the 21 mm bead", BrokenModel("block-small"), L"",
         tooSmall + "25.0000 square mm, and a layer keeps only those enclosing more than 44.1000 square mm",
         true, ""},
        {"a fragment 0.6 x 0.3 x 0.2 at beads of 0.45", BrokenModel("fragment-whole"), desktop,
         tooSmall + "0.0180 square mm, and a layer keeps only those enclosing more than 0.0203 square mm",
         true, ""},
        // Its one slice does not close, and is taken from one beside it that does: the two texts agree.
        {"the fragment holed across its one slice", BrokenModel("fragment"), desktop, tooSmall, true,
         "Slicing: 1 of 1 layer did not close and were taken from a slice less than a layer above or below: "
         "z = 0.1000 mm\n"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        BrokenRun const direct = Direct(c.model, c.params);
        EXPECT_EQ(direct.status, CamHostExit::failed);
        EXPECT_TRUE(Says(direct.err, c.reason)) << direct.err;
        EXPECT_EQ(Says(direct.out, "Slicing: "), !c.note.empty()) << direct.out;
        EXPECT_TRUE(Says(direct.out, c.note)) << direct.out;
        BrokenRun const addIn = AddIn(c.model, c.params);
        EXPECT_EQ(addIn.status, CamHostExit::failed);
        if (!c.note.empty())
        {
            EXPECT_TRUE(Says(addIn.out, "status: " + c.note)) << addIn.out;
        }
        for (BrokenRun const* run : {&direct, &addIn})
            EXPECT_FALSE(Says(run->err, "no layer of the part holds a closed contour")) << run->err;
        EXPECT_TRUE(Says(addIn.err, "camhost: the regeneration of operation 1 made no toolpath: "))
            << addIn.err;
        EXPECT_TRUE(Says(addIn.err, c.reason)) << addIn.err;
        // The regeneration's own texts stay.
        if (c.sliced)
        {
            EXPECT_TRUE(Says(addIn.out, "status: Warning: Regeneration failed. vq 91398\n")) << addIn.out;
        }
        EXPECT_TRUE(
            Says(addIn.out, "status: Regen canceled by user. Operation Manager Tree is out of date.\n"))
            << addIn.out;
    }
}

// An ASCII 20 mm box whose ninth facet's normal is written "+inf -inf weirdvalue" (as one desktop slicer's
// own test file has it): the reader refused it whole ("triangle not specified correctly in line 58"), where
// desktop slicers print the box. A normal takes no part in the slicing, so it slices as the clean box does,
// on both roads. The clean box with lines ended by CR alone was told "the model holds no facet"; it is
// refused for its line ends, as desktop slicers refuse it.
TEST_F(BrokenMeshRoad, AsciiBoxOfOddNormalWordsSlicesAsTheBoxAndLinesOfCrAloneAreNamed)
{
    auto const box = [](char const* name) { return (camhosttest::DataFolder() / "ascii" / name).wstring(); };
    std::wstring const params = Write("beads.xml", BeadsOfTwoAndAHalf());
    BrokenRun const clean = Direct(box("box-20mm.stl"), params);
    ASSERT_EQ(clean.status, CamHostExit::done) << clean.err;
    // 20 mm in layers of 2.5 mm.
    EXPECT_EQ(clean.layers, 8) << clean.out;
    ASSERT_GT(clean.beadLength, 0.0) << clean.out;
    for (bool addIn : {false, true})
    {
        char const* road = addIn ? "the add-in road" : "the direct road";
        std::wstring const odd = box("box-20mm-normal-words.stl");
        BrokenRun const run = addIn ? AddIn(odd, params) : Direct(odd, params);
        EXPECT_EQ(run.status, CamHostExit::done) << road << ": " << run.err;
        EXPECT_EQ(run.layers, clean.layers) << road << ": " << run.out;
        EXPECT_EQ(run.beadLength, clean.beadLength) << road << ": " << run.out;

        std::wstring const cr = box("box-20mm-cr.stl");
        BrokenRun const refused = addIn ? AddIn(cr, params) : Direct(cr, params);
        EXPECT_EQ(refused.status, CamHostExit::failed) << road << ": " << refused.out;
        EXPECT_TRUE(Says(refused.err,
                         "box-20mm-cr.stl: its lines end in CR alone (line 1); lines end in LF or CR LF"))
            << road << ": " << refused.err;
        EXPECT_FALSE(Says(refused.err, "holds no facet")) << road << ": " << refused.err;
    }
}
