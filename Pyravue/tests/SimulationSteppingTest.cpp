/*
 * Runs small jobs through GraphicPart3D::StepJob and checks the beads, times and view records that
 * come out. The commands are taken in order: feed moves lay rows of beads, a rapid lays one, and
 * pauses and deposition switches change the clock or the state that later beads take over. Beads
 * land in part.beads and the total time in part.jobTime, while the records to draw go to the
 * globals g_viewLists and g_beadExtent.
 */
#include "PyravueTestSupport.h"

using namespace pyravuetest;

namespace
{
// Turns mm/min into m/s: 600 gives 0.009999996. The expected times must use this same cut-off
// value, as an exact 1/60000 differs by 4e-7 of the whole, far over the 1e-12 tolerances below.
constexpr double Factor = 1.666666e-5;

class SteppingTest : public SimulatorTest
{
protected:
    GraphicPart3D& Step(SimulationJob const& job)
    {
        part.StepJob(job);
        return part;
    }
    // GoogleTest builds a new fixture for each test, so this part starts without beads. Tests that
    // step several jobs make further parts, so that counts and times start from zero again.
    GraphicPart3D part{GraphicPart3D::EmptyTag{}};
};
} // namespace

TEST_F(SteppingTest, FeedMoveLaysBeadsAThirdOfTheWidthApart)
{
    // The first feed lays one bead on its tip; the second, 10 mm with a width of 2, lays ceil(30 / 2) = 15.
    Step(JobOf({Feed(VectorEnt(0, 0, 0), 600, 2.0, 0.5), Feed(VectorEnt(10, 0, 0), 600, 2.0, 0.5)}));
    ASSERT_EQ(part.beads.size(), 16u);
    // The spacing of 2/3 mm in metres over the feed in m/s, about 0.0667 s. The first bead is
    // charged one interval too, so bead 0 stands at dt and the clock ends at 16 dt.
    double const dt = 2.0 / 3.0 * 0.001 / (600 * Factor);
    for (std::size_t i = 0; i < part.beads.size(); ++i)
    {
        EXPECT_NEAR(part.beads[i].position.x, 10.0 * i / 15.0, 1e-12) << i;
        EXPECT_NEAR(part.beads[i].heat->depositionTime, dt * (i + 1), 1e-12) << i;
        EXPECT_EQ(part.beads[i].width, 2.0);
        EXPECT_EQ(part.beads[i].displayHeight, 1.0);
        EXPECT_TRUE(part.beads[i].fromFeed);
        EXPECT_EQ(part.beads[i].index, i);
    }
    EXPECT_EQ(part.beads.back().position.x, 10.0); // exactly on the tip
    EXPECT_NEAR(part.jobTime, 16 * dt, 1e-12);
    EXPECT_EQ(part.beads[0].heat->velocity.x, 0.0);
    // Velocity is in mm/s, about 10 here, while speed below stays in m/s, about 0.01.
    EXPECT_NEAR(part.beads[1].heat->velocity.x, 1000 * 600 * Factor, 1e-9);
    EXPECT_EQ(part.beads[1].heat->speed, 600 * Factor);
    EXPECT_EQ(part.beads[1].orientation.z, -1.0);
}

TEST_F(SteppingTest, MovesThatLayNoBead)
{
    // Each second move must add nothing to the one bead of the first. A move to the same tip has
    // length 0; a width of 0 or less gives no spacing to divide 5 mm by.
    struct Case
    {
        char const* name;
        std::shared_ptr<AMFeedMove> second;
    } const cases[] = {
        {"to the last bead", Feed(VectorEnt(0, 0, 0))},
        {"width 0", Feed(VectorEnt(5, 0, 0), 600, 0.0)},
        {"negative width", Feed(VectorEnt(5, 0, 0), 600, -1.0)},
    };
    for (auto const& c : cases)
    {
        GraphicPart3D p{GraphicPart3D::EmptyTag{}};
        p.StepJob(JobOf({Feed(VectorEnt(0, 0, 0)), c.second}));
        EXPECT_EQ(p.beads.size(), 1u) << c.name;
    }
    // The first bead of a job lies on the first tip whatever the width; it takes no time without one.
    for (double const width : {0.0, -1.0})
    {
        GraphicPart3D p{GraphicPart3D::EmptyTag{}};
        p.StepJob(JobOf({Feed(VectorEnt(2, 0, 0), 600, width)}));
        ASSERT_EQ(p.beads.size(), 1u) << width;
        EXPECT_EQ(p.beads[0].position.x, 2.0);
        EXPECT_EQ(p.beads[0].width, width);
        EXPECT_EQ(p.jobTime, 0.0);
    }
}

TEST_F(SteppingTest, RapidMoveLaysOneTravelBeadAndTheClockNeverRunsBack)
{
    // With the start width of -1 the spacing is unknown: the rapid bead takes no time.
    Step(JobOf({Rapid(VectorEnt(0, 0, 50)), Rapid(VectorEnt(100, 0, 50))}));
    ASSERT_EQ(part.beads.size(), 2u);
    EXPECT_FALSE(part.beads[0].fromFeed);
    EXPECT_EQ(part.beads[0].heat->velocity.x, 0.0);
    EXPECT_GT(part.beads[1].heat->velocity.x, 0.0);
    EXPECT_EQ(part.beads[1].width, -1.0);
    EXPECT_EQ(part.jobTime, 0.0);

    // Once a feed has set the width, a rapid move takes spacing / speed, whatever its length.
    GraphicPart3D p{GraphicPart3D::EmptyTag{}};
    // Width 3 makes the spacing 1 mm. The feed bead takes 0.1 s and the rapid bead 0.0024 s,
    // although the tip travels 500 mm.
    p.StepJob(JobOf({Feed(VectorEnt(0, 0, 0), 600, 3.0), Rapid(VectorEnt(500, 0, 0), 25000)}));
    ASSERT_EQ(p.beads.size(), 2u);
    double const feedDt = 1.0 * 0.001 / (600 * Factor);
    EXPECT_NEAR(p.jobTime, feedDt + 1.0 * 0.001 / (25000 * Factor), 1e-12);
    EXPECT_EQ(p.beads[1].position.x, 500.0);

    // A feed of 0 adds no time.
    GraphicPart3D still{GraphicPart3D::EmptyTag{}};
    // One bead on the first tip and three over the 3 mm. Their time would be a division by zero,
    // so it has to come out as 0.
    still.StepJob(JobOf({Feed(VectorEnt(0, 0, 0), 0.0), Feed(VectorEnt(3, 0, 0), 0.0)}));
    EXPECT_EQ(still.beads.size(), 4u);
    EXPECT_EQ(still.jobTime, 0.0);
}

TEST_F(SteppingTest, PausesGoToTheBeadBeforeThem)
{
    // Bead 0 comes from the first feed, 1 to 3 from the second, 4 to 6 from the third and 7 from
    // the last, at 1 mm spacing.
    Step(JobOf({std::make_shared<ToolChangeCommand>(10.0), Feed(VectorEnt(0, 0, 0)),
                std::make_shared<DwellCommand>(2.0), std::make_shared<DwellCommand>(3.0),
                Feed(VectorEnt(3, 0, 0)), std::make_shared<DepositionOnCommand>(), Feed(VectorEnt(6, 0, 0)),
                std::make_shared<DepositionOffCommand>(1.5), Feed(VectorEnt(7, 0, 0))}));
    ASSERT_EQ(part.beads.size(), 8u);
    double const dt = 0.001 / (600 * Factor);
    EXPECT_NEAR(part.beads[0].heat->depositionTime, 10.0 + dt,
                1e-12);                             // a pause before any bead moves the clock
    EXPECT_EQ(part.beads[0].heat->pauseAfter, 3.0); // the later pause replaces the earlier
    // Both dwells count on the clock, 2 + 3 = 5 s, though bead 0 keeps only the 3 as its pause.
    EXPECT_NEAR(part.beads[1].heat->depositionTime, 10.0 + 5.0 + 2 * dt, 1e-12);
    EXPECT_FALSE(part.beads[3].depositing);
    EXPECT_TRUE(part.beads[4].depositing);
    EXPECT_EQ(part.beads[6].heat->pauseAfter, 1.5);
    EXPECT_FALSE(part.beads[7].depositing);
    EXPECT_EQ(part.beads[7].heat->pauseAfter, 300.0); // the cool-down replaces whatever the job said
    // The 300 s of cool-down stay out of the job's time: 16.5 s of pauses and eight intervals of
    // 0.1 s give 17.3 s.
    EXPECT_NEAR(part.jobTime, 10 + 5 + 1.5 + 8 * dt, 1e-12);
}

TEST_F(SteppingTest, StateCarriesAcrossOperations)
{
    SimulationJob job =
        JobOf({std::make_shared<DepositionOnCommand>(), Feed(VectorEnt(0, 0, 0), 600, 3.0, 1.0, 4)});
    job.operations[0]->toolStlPath = L"tool1.stl";
    job.operations[0]->holderStlPath = L"holder1.stl";
    auto second = std::make_shared<SimulationOperation>();
    second->toolStlPath = L"tool2.stl";
    second->holderStlPath = L"holder2.stl";
    second->startBeadWidth = 6.0;
    second->startDisplayHeight = 0.5;
    second->material.density = 2700.0;
    second->commands = {Rapid(VectorEnt(4, 0, 0))};
    // An operation without commands and a null one further down must be passed over without
    // disturbing the state carried between the others.
    job.operations.push_back(std::make_shared<SimulationOperation>()); // no commands
    job.operations.push_back(second);
    job.operations.push_back(nullptr);
    Step(job);
    ASSERT_EQ(part.beads.size(), 2u);
    // The paths of the first operation stay, though the second one names its own.
    EXPECT_EQ(part.toolStlPath, L"tool1.stl");
    EXPECT_EQ(part.holderStlPath, L"holder1.stl");
    GraphicBead3D const& rapid = part.beads[1];
    EXPECT_TRUE(rapid.depositing);           // deposition state carries over
    EXPECT_EQ(rapid.heat->processNumber, 4); // and the process number
    EXPECT_EQ(rapid.width, 6.0);             // width restarts from the operation's
    EXPECT_EQ(rapid.displayHeight, 0.5);
    EXPECT_EQ(rapid.heat->material.density, 2700.0);
    EXPECT_NEAR(rapid.heat->velocity.x, 1000 * 25000 * Factor,
                1e-9); // from the last bead of the previous one
    // The first bead takes 1 mm at 600; the rapid takes a third of the new start width, 6 / 3 = 2
    // mm, at 25000.
    EXPECT_NEAR(part.jobTime, 0.001 / (600 * Factor) + 2.0 * 0.001 / (25000 * Factor), 1e-12);
}

TEST_F(SteppingTest, BeadLimitOfThermalMode)
{
    g_thermalMode = true;
    // At 1 mm spacing the second feed asks for a million beads. Laying stops at the limit, and the
    // third feed adds none.
    Step(JobOf({Feed(VectorEnt(0, 0, 0)), Feed(VectorEnt(1e6, 0, 0)), Feed(VectorEnt(0, 0, 0))}));
    EXPECT_EQ(part.beads.size(), 46340u);
    // The limit follows the flag at the time of the call, so it is read again once the flag is
    // off.
    g_thermalMode = false;
    EXPECT_EQ(GraphicPart3D::CurrentBeadLimit(), 2'500'000u);
}

TEST_F(SteppingTest, ViewRecordsAndExtent)
{
    Step(JobOf({Feed(VectorEnt(0, 0, 0)), Feed(VectorEnt(3, -2, 1), 600, 3.0, 0.75)}));
    auto const& records = g_viewLists.m_entityList;
    ASSERT_EQ(records.size(), part.beads.size());
    EXPECT_EQ(records[0].kind, BeadShapeMesh);
    ASSERT_EQ(records[0].meshes.size(), 1u);
    EXPECT_EQ(records[0].meshes[0]->meshKind, BeadShapeMesh);
    EXPECT_EQ(records[0].meshes[0]->vertices.size(), 12u * 9); // the box as bead shape
    EXPECT_EQ(records.back().meshes[0], records[0].meshes[0]);
    EXPECT_EQ(records.back().position, (std::array<float, 3>{3, -2, 1}));
    EXPECT_EQ(records.back().width, (std::array<float, 2>{3, 3}));
    EXPECT_EQ(records.back().displayHeight, 1.5f);
    EXPECT_EQ(records.back().beadIndex, int(part.beads.size()) - 1);
    // The move is sqrt(14) = 3.74 mm long and gets 4 beads, 0.94 mm apart, yet the time step is
    // that of the nominal 1 mm.
    EXPECT_NEAR(records.back().timeStep, 0.001 / (600 * Factor), 1e-15);
    // The extent spans the bead centres: width 3 does not push the lower x below 0.
    EXPECT_EQ(g_beadExtent.min, (std::array<float, 3>{0, -2, 0}));
    EXPECT_EQ(g_beadExtent.max, (std::array<float, 3>{3, 0, 1}));
}

TEST_F(SteppingTest, RecordsOfAnotherClassThanTheirCodeArePassedOver)
{
    // The code says feed move but the object is not one, so its type alone must not decide the
    // cast. None of these records may lay a bead or move the clock.
    auto wrong = std::make_shared<SimulationCommand>(AMFeedMoveType, 0.0);
    auto rapidAsFeed = Rapid(VectorEnt(1, 0, 0));
    rapidAsFeed->type = AMFeedMoveType;
    auto other = std::make_shared<SimulationCommand>(5, 100.0);
    Step(JobOf({wrong, rapidAsFeed, other, nullptr, Feed(VectorEnt(0, 0, 0))}));
    EXPECT_EQ(part.beads.size(), 1u);
    EXPECT_NEAR(part.jobTime, 0.001 / (600 * Factor), 1e-12);

    GraphicPart3D empty{GraphicPart3D::EmptyTag{}};
    // A mark no job here would produce, to show that stepping an empty job leaves the global
    // extent alone.
    g_beadExtent.min = {7, 7, 7};
    empty.StepJob(SimulationJob());
    EXPECT_TRUE(empty.beads.empty());
    EXPECT_EQ(g_beadExtent.min[0], 7.0f); // no extent update without beads
}
