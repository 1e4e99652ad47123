/*
 * Checks the heat law, the temperature colours and the heat replay against fixed numbers. Small
 * helpers build a bead, a heat source and the parameters, which the heat law tests hand straight
 * to ComputeBeadTemperature. The longer replay test works through global state instead: it
 * switches thermal mode on, sets the simulation file path and creates the heat map for the bead
 * count before ReplayHeat runs. It then reads the step count, the row count and the temperature
 * history back from that map.
 */
#include "PyravueTestSupport.h"
#include "Pyravue/ViewThreads.h"

using namespace pyravuetest;

namespace
{
// The constructor takes neither temperature, process number nor width, so they are set afterwards.
// Velocity and speed stay zero, as the motion in these cases belongs to the source.
GraphicBead3D MakeBead(VectorEnt p, double temperature, std::int64_t process = 1, double width = 3.0)
{
    GraphicBead3D b(p, VectorEnt(0, 0, -1), VectorEnt(), 0.0, 0.0, SimulationMaterial());
    b.heat->temperature = temperature;
    b.heat->processNumber = process;
    b.width = width;
    return b;
}

GraphicBead3D MakeSource(VectorEnt p, VectorEnt velocity, double speed, double pause = 0.0)
{
    GraphicBead3D s(p, VectorEnt(0, 0, -1), velocity, speed, 0.0, SimulationMaterial());
    // Half of this width is 1.5, so the table's bead at x = 1 lies within it, and those 5 or 10
    // away lie outside.
    s.width = 3.0;
    s.heat->pauseAfter = pause;
    return s;
}

// The list holds a single bead, so the process number given to it is also the last one in the
// list.
HeatParams3D ParamsWithLastProcess(std::int64_t last, double heatInput)
{
    HeatParams3D p;
    p.SetHeatInput(heatInput);
    GraphicBeadList beads{MakeBead(VectorEnt(), 25.0, last)};
    p.SetBeads(std::make_shared<GraphicBeadList const>(beads));
    return p;
}
} // namespace

TEST(BeadHeatModel, HeatLawValues)
{
    VectorEnt const origin;
    VectorEnt const alongX(10, 0, 0);
    // Read each expected value against the bead's starting temperature: under the resting source a
    // bead goes from 25 to about 359.17, while the one 100 ahead drops from 400 to 25.
    struct Case
    {
        char const* name;
        GraphicBead3D bead;
        GraphicBead3D source;
        double heatInput;
        std::int64_t lastProcess;
        double expected;
    } const cases[] = {
        {"behind a moving source", MakeBead(VectorEnt(-10, 0, 0), 500, 2), MakeSource(origin, alongX, 0.01),
         1000, 3, 228.54351959729914},
        {"beside, source moving -y", MakeBead(VectorEnt(0, 5, 0), 300),
         MakeSource(origin, VectorEnt(0, -10, 0), 0.01), 2000, 1, 585.3407057686434},
        {"within half the source width", MakeBead(VectorEnt(1, 0, 0), 800), MakeSource(origin, alongX, 0.01),
         1000, 1, 469.56506256497636},
        {"at or above 2000 deg C", MakeBead(VectorEnt(-5, 0, 0), 2100), MakeSource(origin, alongX, 0.01),
         1000, 1, 773.0605760241599},
        {"pausing source", MakeBead(VectorEnt(-5, 0, 0), 1500, 1, 2.0), MakeSource(origin, alongX, 0.01, 1.0),
         1000, 1, 1415.355139312265},
        {"far ahead: ambient", MakeBead(VectorEnt(100, 0, 0), 400), MakeSource(origin, alongX, 0.01), 1000, 1,
         25.0},
        {"source at rest: no loss", MakeBead(VectorEnt(0, 0, -4), 25), MakeSource(origin, VectorEnt(), 0.0),
         1000, 1, 359.17425492393215},
    };
    for (auto const& c : cases)
    {
        HeatParams3D const params = ParamsWithLastProcess(c.lastProcess, c.heatInput);
        double const before = c.bead.heat->temperature;
        EXPECT_NEAR(ComputeBeadTemperature(params, c.bead, c.source), c.expected, 1e-9 * c.expected)
            << c.name;
        // The new temperature is only returned. The heat record is reached through a pointer, so a
        // const bead alone would not stop a write to it.
        EXPECT_EQ(c.bead.heat->temperature, before) << c.name;
    }
}

TEST(BeadHeatModel, ABeadWithoutWidthLosesNoHeatWhileTheSourcePauses)
{
    HeatParams3D const params = ParamsWithLastProcess(1, 1000);
    GraphicBead3D const source = MakeSource(VectorEnt(), VectorEnt(10, 0, 0), 0.01, 2.0);
    // Compared exactly, since the starting 900 must come back untouched for a width of zero and
    // for a negative one.
    EXPECT_EQ(ComputeBeadTemperature(params, MakeBead(VectorEnt(-5, 0, 0), 900, 1, 0.0), source), 900.0);
    EXPECT_EQ(ComputeBeadTemperature(params, MakeBead(VectorEnt(-5, 0, 0), 900, 1, -1.0), source), 900.0);
}

TEST(BeadHeatModel, ColourRamp)
{
    // The expected colours follow a ramp of 768 steps down from the reference, each channel being
    // byte / 255 * 0.7 + 0.3. At 650 steps down red is 768 - 650 = 118; at 700 all three channels
    // are 68, a grey.
    struct Case
    {
        double temperature, reference;
        std::array<double, 3> colour;
    } const cases[] = {
        {3000, 3000, {1, 1, 1}},
        {0, 3000, {0.3, 0.3, 0.3}},
        {1500, 3000, {1, 0.7 * 127 / 255 + 0.3, 0.3}},
        {1925 - 1925.0 * 650 / 768,
         1925,
         {118 / 255.0 * 0.7 + 0.3, 38 / 255.0 * 0.7 + 0.3, 38 / 255.0 * 0.7 + 0.3}},
        {1925 - 1925.0 * 700 / 768,
         1925,
         {68 / 255.0 * 0.7 + 0.3, 68 / 255.0 * 0.7 + 0.3, 68 / 255.0 * 0.7 + 0.3}},
        {4000, 2000, {1, 1, (255 + 768) / 255.0 * 0.7 + 0.3}}, // above the reference: not clamped
    };
    for (auto const& c : cases)
    {
        auto const got = TemperatureToColour(c.temperature, c.reference);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], c.colour[k], 1e-9) << c.temperature << " channel " << k;
    }
}

TEST(BeadHeatModel, LegendRunsFrom1925Down)
{
    GraphicPart3D part{GraphicPart3D::EmptyTag{}};
    EXPECT_EQ(part.colourReference, 3000);
    std::array<std::array<float, 3>, LegendEntries> colours;
    std::array<std::wstring, LegendEntries> labels;
    // Besides filling both arrays, this call changes the part's colour reference, so the 3000 has
    // to be checked before it.
    BuildTemperatureLegend(part, colours, labels);
    EXPECT_EQ(part.colourReference, 1925);
    EXPECT_EQ(labels[0], L"1925");
    EXPECT_EQ(labels[19], L"25");
    EXPECT_EQ(colours[0], (std::array<float, 3>{1, 1, 1}));
    // Entries are 100 degrees apart, so entry 11 stands for 1925 - 11 * 100 = 825.
    auto const c = TemperatureToColour(825, 1925);
    EXPECT_EQ(colours[11], (std::array<float, 3>{float(c[0]), float(c[1]), float(c[2])}));
}

// These tests work on process-wide state: g_thermalMode must be off when the first one starts, and
// they do not put it back themselves.
class HeatReplayTest : public SimulatorTest
{
};

TEST_F(HeatReplayTest, OnlyInThermalModeAndTrueOnceFinished)
{
    GraphicPart3D part{GraphicPart3D::EmptyTag{}};
    EXPECT_FALSE(ReplayHeat(part));
    EXPECT_FALSE(part.replayFinished);
    g_thermalMode = true;
    // The call that completes the replay still returns false, even for a part without beads; the
    // next call returns true.
    EXPECT_FALSE(ReplayHeat(part));
    EXPECT_TRUE(part.replayFinished);
    EXPECT_TRUE(ReplayHeat(part));
}

TEST_F(HeatReplayTest, StepsPerBeadAndHistoryRows)
{
    g_thermalMode = true;
    // Set before CreateHeatMap, because the history file is placed beside the simulation file.
    g_simulationFilePath = (folder / "Thermic.bin").wstring();
    GraphicPart3D part{GraphicPart3D::EmptyTag{}};
    // The step counts below match pause + 1 rounded up: 2.5 gives 4, -0.5 gives 1 and -1.5 gives
    // 0. The bead without a step still counts as a row.
    double const pauses[] = {0.0, 2.5, -0.5, -1.5, 0.0};
    for (int i = 0; i < 5; ++i)
    {
        GraphicBead3D b(VectorEnt(3.0 * i, 0, 0), VectorEnt(0, 0, -1), VectorEnt(10, 0, 0), 0.01, i,
                        SimulationMaterial());
        b.width = 3.0;
        b.heat->temperature = 1000.0;
        b.heat->pauseAfter = pauses[i];
        b.index = i;
        part.beads.push_back(b);
    }
    // The list is copied here, so the beads must be complete by now.
    part.heatParams->SetBeads(std::make_shared<GraphicBeadList const>(part.beads));
    CreateHeatMap(part.beads.size());
    ASSERT_TRUE(g_heatMap && g_heatMap->mapped);

    EXPECT_FALSE(ReplayHeat(part));
    // 1 + 4 + 1 + 0 + 1 steps.
    EXPECT_EQ(g_heatMap->stepCount.load(), 7u);
    // The pauses add steps, not rows: playback may show the five rows written, no more, until the replay is done.
    EXPECT_EQ(g_heatMap->rowsWritten.load(), 5u);
    // Positions count from 0, so 4 is the fifth and last row written.
    EXPECT_TRUE(ThermalPlaybackMayMove(g_heatMap.get(), false, 4));
    EXPECT_FALSE(ThermalPlaybackMayMove(g_heatMap.get(), false, 5));
    EXPECT_TRUE(ThermalPlaybackMayMove(g_heatMap.get(), true, 5));
    EXPECT_FALSE(ThermalPlaybackMayMove(nullptr, false, 0));
    // The rows lie end to end as a triangle: bead n has n entries starting at n * (n - 1) / 2,
    // which is 4 * 3 / 2 = 6 for bead 4. Bead 0 has an empty row.
    auto const* history = static_cast<float const*>(g_heatMap->data);
    // Row of bead 4 starts at entry 6 and holds beads 0 to 3; its values are the heat records' last values.
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(history[6 + j], float(part.beads[j].heat->temperature)) << j;
    // The five rows take 0 + 1 + 2 + 3 + 4 = 10 entries, so entry 10 is the first one past them
    // and must stay untouched.
    EXPECT_EQ(history[10], 0.0f);
    EXPECT_NE(history[0], 0.0f); // row of bead 1
}
