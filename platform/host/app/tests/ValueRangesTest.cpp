// Values a parameter document may hold that no machine or part has, on both roads: the command line's
// --params and the add-in's `params` line read the document through the same import, refuse the value with
// its element, attribute, text and line, and make no toolpath of it. The outline and the surface outline are
// held to the planar slice's work limits in its words.
#include "platform/host/app/CamHost.h"
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/host/app/tests/ProgramRunSupport.h"

#include "Baskel/BaskelGlobals.h"
#include "platform/win/WideText.h"

#include <sched.h>

#include <cstdint>
#include <cstring>
#include <sstream>

namespace valueranges
{
using camhosttest::ProgramRun;
using camhosttest::ReadAll;
using camhosttest::WithAttribute;

bool Holds(std::string const& text, std::string const& part)
{
    return text.find(part) != std::string::npos;
}

// The large-format set of the main job with its fill on, so that the fill's values are used.
std::string FillOnDocument()
{
    std::string document = ReadAll(camhosttest::DataFolder() / "large-format-metric.xml");
    std::size_t const fill = document.find("<FillToolpathParams");
    std::size_t const on = document.find("doToolpath=\"false\"", fill);
    EXPECT_NE(on, std::string::npos);
    document.replace(on, std::string("doToolpath=\"false\"").size(), "doToolpath=\"true\"");
    return document;
}

class ValueRanges : public camhosttest::ScratchTest
{
protected:
    int Run(std::vector<std::wstring> args)
    {
        args.insert(args.begin(), {L"--addin-folder", CAMHOST_ADDINS_W, L"--data-folder", WPath("data")});
        m_out.str("");
        m_err.str("");
        g_endTivuToolpathProcessing = false;
        int const status = RunCamHost(args, m_out, m_err);
        g_endTivuToolpathProcessing = false;
        return status;
    }
    static constexpr wchar_t const* CAMHOST_ADDINS_W = L"" CAMHOST_ADDINS;

    // The lines as -c arguments after the large-format add-in is loaded.
    static std::vector<std::wstring> Lines(std::vector<std::wstring> const& lines)
    {
        std::vector<std::wstring> args{L"-c", L"load DravinQUOR"};
        for (std::wstring const& line : lines)
            args.insert(args.end(), {L"-c", line});
        return args;
    }

    // The main job's bunny made into a large-format operation, then the lines given.
    static std::vector<std::wstring> Bunny(std::vector<std::wstring> const& lines)
    {
        std::vector<std::wstring> all{L"import-stl " + winstub::Utf8ToWide(CAMHOST_MODELS "/bunny.stl"),
                                      L"select all", L"press 1", L"run QUORPSliceCreate"};
        all.insert(all.end(), lines.begin(), lines.end());
        return Lines(all);
    }

    // camhost as a process under an address-space limit of about 2 GB (the sanitizer's resident limit in
    // the sanitizer build, which reserves terabytes of address space for itself).
    ProgramRun Limited(std::vector<std::string> const& args)
    {
#if defined(__SANITIZE_ADDRESS__)
        std::string const limit =
            "ASAN_OPTIONS=\"$ASAN_OPTIONS:hard_rss_limit_mb=2000\" && export ASAN_OPTIONS";
#else
        std::string const limit = "ulimit -v 2000000";
#endif
        std::vector<std::string> shell{"-c", limit + " && ulimit -t 60 && exec \"$0\" \"$@\"",
                                       CAMHOST_PROGRAM};
        shell.insert(shell.end(), args.begin(), args.end());
        return camhosttest::SpawnProgram(m_folder, "/bin/sh", shell);
    }

    std::ostringstream m_out;
    std::ostringstream m_err;
};
} // namespace valueranges

using valueranges::ValueRanges;

// Each value refused on both roads with the same words, before any layer is made. Read as the documents'
// values were read (stored without a check), each made a toolpath and reported it as made.
TEST_F(ValueRanges, ValuesNoMachineOrPartHasAreRefusedOnBothRoads)
{
    std::string const document = valueranges::FillOnDocument();
    struct Case
    {
        char const* attribute; // its first element in the document
        char const* value;
        char const* refusal;
    } const cases[] = {
        // Taken, every boundary move carried feed 0 (or -1) into the NCI, the direct road timed the toolpath
        // at 0:00:00 and the two roads' bead lengths stopped agreeing (the readers drop a move of feed -1).
        {"travelSpeed", "0",
         "ControllerParams travelSpeed=\"0\" (line 1) is not a speed above 0 and at most 1e38"},
        {"travelSpeed", "-1",
         "ControllerParams travelSpeed=\"-1\" (line 1) is not a speed above 0 and at most 1e38"},
        // Past single precision, which the NCI keeps: every move of the bead was left out by its readers.
        {"travelSpeed", "1e300",
         "ControllerParams travelSpeed=\"1e300\" (line 1) is not a speed above 0 and at most 1e38"},
        {"MinTravelSpeed", "0", "ControllerParams MinTravelSpeed=\"0\" (line 1) is not a speed above 0"},
        {"MaxTravelSpeed", "1e39",
         "ControllerParams MaxTravelSpeed=\"1e39\" (line 1) is not a speed above 0"},
        // NaN is no value at all: taken, the bead's moves were timed as if it were 1e300.
        {"travelSpeed", "nan", "ControllerParams travelSpeed=\"nan\" (line 1) is not a finite number"},
        // The prime and reverse times and rates are the F and S values of the extruder codes.
        {"primeTime", "-1",
         "QUORControllerParams primeTime=\"-1\" (line 1) is not a time from 0 to 1e38 seconds"},
        {"reverseTime", "inf", "QUORControllerParams reverseTime=\"inf\" (line 1) is not a finite number"},
        {"primeRPM", "-5",
         "QUORControllerParams primeRPM=\"-5\" (line 1) is not a rate from 0 to 1e38 revolutions a minute"},
        {"reverseRPM", "1e39",
         "QUORControllerParams reverseRPM=\"1e39\" (line 1) is not a rate from 0 to 1e38 revolutions a "
         "minute"},
        // Taken, a negative dwell added none; 1e38 seconds timed the add-in road's toolpath at
        // -2562047788015215:-30:-8.
        {"layerDwellTime", "-1",
         "ToolpathEngineParams layerDwellTime=\"-1\" (line 1) is not a time from 0 to 1e38 seconds"},
        {"layerDwellTime", "1e300",
         "ToolpathEngineParams layerDwellTime=\"1e300\" (line 1) is not a time from 0 to 1e38 seconds"},
        // Past the 1e38 of the pages' number fields. With the fill on, the fill's rows began 1.5e300 above the
        // region and stepped by 5.25, which 1.5e300 does not feel: more than 4 GB and std::bad_alloc.
        {"chordTol", "1e300",
         "ToolpathEngineParams chordTol=\"1e300\" (line 1) lies beyond 1e38, past what the number fields take"},
        {"surfaceTolerance", "1e39", "SlicerParams surfaceTolerance=\"1e39\" (line 1) lies beyond 1e38"},
        {"thinWallFilterTol", "1e39", "ThinWallToolpathParams thinWallFilterTol=\"1e39\" (line 1) lies beyond"},
        // Past the setter's 45 every step was taken as one and the fill laid as though there were none.
        {"fillStepTolerance", "1e9",
         "FillToolpathParams fillStepTolerance=\"1e9\" (line 1) is not a tolerance above 0 and at most 45"},
        {"fillAngleTolerance", "0",
         "FillToolpathParams fillAngleTolerance=\"0\" (line 1) is not an angle above 0 and at most 1e38 "
         "degrees"},
        {"deltaAngle", "1e300",
         "FillToolpathParams deltaAngle=\"1e300\" (line 1) lies beyond 1e38 degrees, past what the number "
         "fields take"},
        // Lengths past what the pages' number fields take: a CTW distance of 1e300 made the add-in road's
        // summary 0 layers and 0.0 mm of bead.
        {"leadInLength", "1e39", "LeadableParams leadInLength=\"1e39\" (line 1) lies beyond 1e38"},
        {"toolClearanceHeight", "1e39",
         "RetractableParams toolClearanceHeight=\"1e39\" (line 1) lies beyond"},
        {"toolInitialHeight", "-1e39",
         "ToolpathEngineParams toolInitialHeight=\"-1e39\" (line 1) lies beyond"},
        {"ctwDist", "1e300", "ToolpathEngineParams ctwDist=\"1e300\" (line 1) lies beyond 1e38"},
        {"maxEndOvlpDist", "inf",
         "QUORFillToolpathParams maxEndOvlpDist=\"inf\" (line 1) is not a finite number"},
        // A count with text after its number: read by its leading digits, "12abc" was 12.
        {"numTopLayers", "12abc", "TopLayerableParams numTopLayers=\"12abc\" (line 1) is not a whole number"},
        // A decimal comma: read as 5 by its leading digits.
        {"layerHeight", "5,08", "ToolpathEngineParams layerHeight=\"5,08\" (line 1) is not a number"},
        // A plane of rows that are not of unit length scaled the part: 1e300 made the bunny 1e302 mm wide.
        {"buildPlane", "2,0,0,0,1,0,0,0,1",
         "ToolpathEngineParams buildPlane=\"2,0,0,0,1,0,0,0,1\" (line 1) is not a plane of three unit rows"},
        {"origin", "nan,0,0",
         "ToolpathEngineParams origin=\"nan,0,0\" (line 1) does not hold three finite numbers"},
        // Past the whole pass the setter keeps the overlap to.
        {"startStopOverlapRatio", "1e300",
         "StartStopOverlapAdjustableParams startStopOverlapRatio=\"1e300\" (line 1) is not an overlap ratio"},
    };
    // Each a process of its own under a memory limit: a value taken as read may take all there is.
    std::string const model = CAMHOST_MODELS "/bunny.stl";
    std::string const file = Path("case.xml").string();
    std::vector<std::string> const direct{"--params", file, "--data-folder", Path("direct").string(), model};
    std::vector<std::string> const addIn{"--addin-folder", CAMHOST_ADDINS, "--data-folder", Path("addin").string(),
                                         "-c", "load DravinQUOR", "-c", "import-stl " + model, "-c", "select all",
                                         "-c", "press 1", "-c", "run QUORPSliceCreate", "-c", "params 1 " + file,
                                         "-c", "regen 1"};
    for (auto const& c : cases)
    {
        SCOPED_TRACE(std::string(c.attribute) + "=\"" + c.value + "\"");
        Write("case.xml", camhosttest::WithAttribute(document, c.attribute, c.value));

        camhosttest::ProgramRun const commandLine = Limited(direct);
        EXPECT_EQ(commandLine.status, CamHostExit::failed);
        EXPECT_TRUE(valueranges::Holds(commandLine.err, "holds values that cannot be used:\n  ")) << commandLine.err;
        EXPECT_TRUE(valueranges::Holds(commandLine.err, c.refusal)) << commandLine.err;
        EXPECT_FALSE(valueranges::Holds(commandLine.out, "Sliced into")) << commandLine.out;

        camhosttest::ProgramRun const addInRoad = Limited(addIn);
        EXPECT_EQ(addInRoad.status, CamHostExit::failed);
        EXPECT_TRUE(valueranges::Holds(addInRoad.err, c.refusal)) << addInRoad.err;
        EXPECT_TRUE(valueranges::Holds(addInRoad.err, "params 1 ")) << addInRoad.err;
        EXPECT_FALSE(valueranges::Holds(addInRoad.out, "regen 1:")) << addInRoad.out;
    }

    // The edges of the ranges are values: a speed of 1e38, no dwell, a clearance of 1e38.
    std::string edges = camhosttest::WithAttribute(document, "travelSpeed", "1e38");
    edges = camhosttest::WithAttribute(edges, "layerDwellTime", "0");
    edges = camhosttest::WithAttribute(edges, "toolClearanceHeight", "1e38");
    Write("case.xml", edges);
    camhosttest::ProgramRun const commandLine = Limited(direct);
    EXPECT_EQ(commandLine.status, CamHostExit::done) << commandLine.err;
    camhosttest::ProgramRun const addInRoad = Limited(addIn);
    EXPECT_EQ(addInRoad.status, CamHostExit::done) << addInRoad.err;
}

// Three lines 1e30 mm long made into an outline: sampled every 1e6 mm before the engine was made, they asked
// for more than 4 GB and ended in std::bad_alloc. Refused as the planar slice refuses a part so wide, within
// a second and a little memory.
TEST_F(ValueRanges, AnOutlineBeyondTheBeadsAcrossLimitIsRefusedInThePlanarSlicesWords)
{
    std::vector<std::string> const args{"--addin-folder",
                                        CAMHOST_ADDINS,
                                        "--data-folder",
                                        Path("data").string(),
                                        "-c",
                                        "load DravinQUOR",
                                        "-c",
                                        "line 0 0 0 1e30 0 0",
                                        "-c",
                                        "line 1e30 0 0 0 1e30 0",
                                        "-c",
                                        "line 0 1e30 0 0 0 0",
                                        "-c",
                                        "chain 1,2,3",
                                        "-c",
                                        "press 1",
                                        "-c",
                                        "run QUOROutlineCreate",
                                        "-c",
                                        "regen 1"};
    camhosttest::ProgramRun const run = Limited(args);
    EXPECT_EQ(run.status, CamHostExit::failed) << run.err << run.out;
    EXPECT_TRUE(valueranges::Holds(
        run.out, "too much work: a model 1e+30 mm wide with beads 21 mm wide lays 4.7619e+28 beads "
                 "side by side; at most 100000 are laid"))
        << run.out;
    EXPECT_TRUE(valueranges::Holds(run.err, "the regeneration of operation 1 made no toolpath")) << run.err;
    EXPECT_FALSE(valueranges::Holds(run.err, "not enough memory")) << run.err;
    EXPECT_LT(run.peakMegabytes, 400.0);

    // The outline of the data folder's script still runs.
    EXPECT_EQ(Run(Lines({L"line 0 0 0 100 0 0", L"arc 100 50 0 50 270 450", L"line 100 100 0 0 100 0",
                         L"line 0 100 0 0 0 0", L"chain 1,2,3,4", L"press 1", L"run QUOROutlineCreate",
                         L"regen 1"})),
              CamHostExit::done)
        << m_err.str();
}

namespace valueranges
{
// A binary STL of the bunny's facets, each corner through `corner`.
template <class Corner> std::string BunnyWith(Corner corner)
{
    std::string const bunny = ReadAll(std::filesystem::path(CAMHOST_MODELS) / "bunny.stl");
    std::string bytes = bunny.substr(0, 84);
    uint32_t count = 0;
    std::memcpy(&count, bunny.data() + 80, 4);
    for (uint32_t f = 0; f < count; ++f)
    {
        std::string record = bunny.substr(84 + 50 * std::size_t(f), 50);
        float v[3][3];
        std::memcpy(v, record.data() + 12, sizeof v);
        corner(v);
        std::memcpy(record.data() + 12, v, sizeof v);
        bytes += record;
    }
    return bytes;
}
} // namespace valueranges

// Surfaces the planar slice refuses are refused by the surface outline the same way.
TEST_F(ValueRanges, TheSurfaceOutlineRefusesWhatThePlanarSliceRefuses)
{
    // Every facet of the bunny with its third corner halfway between the other two: no facet spans an area.
    // Sliced, their crossing points lay within the stitching gap of each other and were joined into passes:
    // 21 layers and 2879.5 mm of bead from a mesh of no surface, where the planar slice found no geometry.
    Write("flat.stl", valueranges::BunnyWith(
                          [](float(&v)[3][3])
                          {
                              for (int a = 0; a < 3; ++a)
                                  v[2][a] = (v[0][a] + v[1][a]) / 2.0f;
                          }));
    // The bunny a million times its size: refused by the slicing's layer limit.
    Write("huge.stl", valueranges::BunnyWith(
                          [](float(&v)[3][3])
                          {
                              for (auto& corner : v)
                                  for (float& x : corner)
                                      x *= 1e6f;
                          }));
    struct Case
    {
        std::string model;
        char const* said; // on standard output (a warning or a message box)
    } const cases[] = {
        {Path("flat.stl").string(), "The toolpath engine found no geometry to work on."},
        {Path("huge.stl").string(), "too much work: a model 1.0726e+08 mm high at a layer height of 5.08 mm "
                                    "gives 21114125 layers; at most "
                                    "100000 layers are sliced"},
    };
    for (auto const& c : cases)
        for (char const* entry : {"run QUORPSliceCreate", "run QUORSurfOutCreate"})
        {
            SCOPED_TRACE(c.model + " " + entry);
            camhosttest::ProgramRun const run =
                Limited({"--addin-folder", CAMHOST_ADDINS, "--data-folder", Path("data").string(), "-c",
                         "load DravinQUOR", "-c", "import-stl " + c.model, "-c", "select all", "-c", "press 1", "-c",
                         entry, "-c", "regen 1"});
            EXPECT_EQ(run.status, CamHostExit::failed);
            EXPECT_TRUE(valueranges::Holds(run.out, c.said)) << run.out;
            EXPECT_TRUE(valueranges::Holds(run.err, "made no toolpath")) << run.err;
        }
}

namespace valueranges
{
// The bunny's runs of a document, each its own case.
class PageValues : public ValueRanges
{
};
} // namespace valueranges

using valueranges::PageValues;

// Values the pages, setters and converters store are read on both roads and run within the machine's
// memory; where such a value makes more work than a run may take, the run is refused in the slicing limits'
// words before it starts. The old ranges refused each document below as a whole.
TEST_F(PageValues, AreReadOnBothRoadsAndTheWorkTheyMakeIsBounded)
{
    std::string const document = valueranges::FillOnDocument();
    struct Case
    {
        char const* attribute; // its first element in the document
        char const* value;
        char const* said;      // nullptr: the run is done; else what the failed run says
    } const cases[] = {
        // The setter stores rows that are not square, and keeps a third row within 1e-5 of the normal.
        {"buildPlane", "1,0,0,0.707106781186547462,0.707106781186547462,0,0,0,1", nullptr},
        {"buildPlane", "1,0,0,0,1,0,0.000001,0,1", nullptr},
        // The running fill angle is never brought back into a turn.
        {"deltaAngle", "270", nullptr},
        {"deltaAngle", "-270", nullptr},
        {"deltaAngle", "360", nullptr},
        // The setter takes negative ratios, and any angle tolerance above 0.
        {"startStopOverlapRatio", "-15", nullptr},
        {"fillAngleTolerance", "200", nullptr},
        // The planar page holds the count unbound; a count written as a decimal number is its whole part.
        {"numTopLayers", "1500", nullptr},
        {"numTopLayers", "2.0", nullptr},
        // The host's number fields take up to 1e38, which stands for no limit.
        {"maxSideOvlpDist", "1e38", nullptr},
        {"maxSideOvlpDist", "99999", nullptr},
        {"leadInLength", "1e38", nullptr},
        // The page's own limit: the fill's rows start 1.5e38 away, where a step of 5.25 does not move them.
        // They stood still and took all the memory there was; one row is all such a range holds, and the
        // layers have no area left to fill.
        {"chordTol", "1e38", "found no area to lay beads in"},
        // A billion top layers ended in std::bad_alloc before any layer was written.
        {"numTopLayers", "1000000000",
         "too much work: 21 layers with 1000000000 top layers and 0 raft layers make 1000000021 layers; at "
         "most 100000 layers are laid (lower the number of top or raft layers)"},
        {"numTopLayers", "1e9", "make 1000000021 layers; at most 100000 layers are laid"},
        // An outer offset widens every layer: 1e8 mm took all the memory there was, 1e38 put the outline
        // past the polygon clipping's coordinates ("Coordinate outside allowed range").
        {"outerOffset", "1e8", "wide with beads 21 mm wide lays 9523815 beads side by side; at most 100000"},
        {"outerOffset", "1e38",
         "too much work: the outer offset (PlanarSliceEngineParams outerOffset) of 1e+38 mm reaches past the"},
        {"extension", "-1e38", "too much work: the thin wall's extension (ThinWallToolpathParams extension)"},
    };
    std::string const model = CAMHOST_MODELS "/bunny.stl";
    std::string const file = Path("case.xml").string();
    std::vector<std::string> const direct{"--params", file, "--data-folder", Path("direct").string(), model};
    std::vector<std::string> const addIn{"--addin-folder", CAMHOST_ADDINS, "--data-folder", Path("addin").string(),
                                         "-c", "load DravinQUOR", "-c", "import-stl " + model, "-c", "select all",
                                         "-c", "press 1", "-c", "run QUORPSliceCreate", "-c", "params 1 " + file,
                                         "-c", "regen 1"};
    for (auto const& c : cases)
    {
        SCOPED_TRACE(std::string(c.attribute) + "=\"" + c.value + "\"");
        Write("case.xml", camhosttest::WithAttribute(document, c.attribute, c.value));
        for (auto const* road : {&direct, &addIn})
        {
            camhosttest::ProgramRun const run = Limited(*road);
            std::string const said = run.out + run.err;
            EXPECT_FALSE(valueranges::Holds(said, "cannot be used")) << said;
            EXPECT_FALSE(valueranges::Holds(said, "not enough memory")) << said;
            EXPECT_FALSE(valueranges::Holds(said, "is read by no parameter set")) << said;
            if (!c.said)
            {
                EXPECT_EQ(run.status, CamHostExit::done) << said;
                continue;
            }
            EXPECT_EQ(run.status, CamHostExit::failed) << said;
            EXPECT_TRUE(valueranges::Holds(said, c.said)) << said;
        }
    }
}

// A name no reader takes is said with the file and its line on both roads, and the run goes on as before:
// a misspelt travel speed was passed over without a word and the run made its toolpath at the set's own.
TEST_F(PageValues, ANameNoReaderTakesIsSaidWithItsFileAndLine)
{
    std::string document = valueranges::FillOnDocument();
    std::size_t const speed = document.find(" travelSpeed=");
    ASSERT_NE(speed, std::string::npos);
    document.replace(speed, std::string(" travelSpeed=").size(), "\n travelSped=");
    std::size_t const fill = document.find("<QUORFillToolpathParams");
    ASSERT_NE(fill, std::string::npos);
    document.insert(fill, "<QUORFillParams/>");
    Write("case.xml", document);
    std::string const file = Path("case.xml").string();
    std::string const model = CAMHOST_MODELS "/bunny.stl";
    camhosttest::ProgramRun const direct =
        Limited({"--params", file, "--data-folder", Path("direct").string(), model});
    camhosttest::ProgramRun const addIn =
        Limited({"--addin-folder", CAMHOST_ADDINS, "--data-folder", Path("addin").string(), "-c", "load DravinQUOR",
                 "-c", "import-stl " + model, "-c", "select all", "-c", "press 1", "-c", "run QUORPSliceCreate",
                 "-c", "params 1 " + file, "-c", "regen 1"});
    for (camhosttest::ProgramRun const* run : {&direct, &addIn})
    {
        EXPECT_EQ(run->status, CamHostExit::done) << run->err;
        EXPECT_TRUE(valueranges::Holds(run->err, "camhost: warning: the parameter file " + file +
                                                     ": ControllerParams travelSped=\"750\" (line 2) is read by "
                                                     "no parameter set; its value is not used"))
            << run->err;
        EXPECT_TRUE(valueranges::Holds(run->err, "camhost: warning: the parameter file " + file +
                                                     ": element QUORFillParams in QUORPlanarSliceEngineParams "
                                                     "(line 2) is read by no parameter set; it is passed over"))
            << run->err;
    }

    // The data folder's own document, which the system wrote, is read without a word.
    Write("case.xml", camhosttest::ReadAll(camhosttest::DataFolder() / "large-format-metric.xml"));
    camhosttest::ProgramRun const own = Limited({"--params", file, "--data-folder", Path("own").string(), model});
    EXPECT_EQ(own.status, CamHostExit::done) << own.err;
    EXPECT_FALSE(valueranges::Holds(own.err, "warning")) << own.err;
}
