// The simulation file of an operation whose NCI the NCI writer wrote: every move carries the move's tool
// axis, a unit vector, as its third vector.
#include "Dravin/DravinGeneric/nci/NciToolpathWriter.h"
#include "Dravin/DravinGeneric/tests/ToolpathFixtures.h"
#include "PyravueLauncher/tests/LauncherFixture.h"

#include "platform/host/sdk/Groups.h"

#include <cmath>

namespace
{
using WrittenNciTest = LauncherFixture;
} // namespace

TEST_F(WrittenNciTest, TheSimulationFileCarriesEachMovesUnitToolAxis)
{
    using namespace toolpathtest;
    hostsdk::SetActiveGroup(0);
    int32_t const id = AddOp(L"DravinLaser", {});
    auto segment = Segment({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, Controller());
    // A lead-in on a tilted tool: the lead builders give such a move its tool vector as the secondary one.
    VectorEnt const tilted(0.0, 0.6, 0.8);
    auto lead = Move({0, -3, 4}, {0, 0, 0}, Controller(), true, tilted);
    lead->secondaryToolVector = tilted;
    segment->leadIns.push_back(lead);
    segment->retractMove = Move({10, 10, 0}, {10, 10, 5}, nullptr, false);
    LayerList layers{Layer({segment})};
    ASSERT_TRUE(hostsdk::BeginRun(id));
    NciToolpathWriter writer(layers, id, 2, 2.0);
    ASSERT_TRUE(writer.Write());
    ASSERT_TRUE(hostsdk::CloseRun(id));

    PyravueLauncher::SimulationJob job(PyravueLauncher::GUIParams{}, {});
    ASSERT_TRUE(job.CollectOperations());
    job.WriteThermicFile(PyravueLauncher::SimulationFolder());
    ::SimulationJob const read = ReadSimulationFile(PyravueLauncher::SimulationFolder() / "Thermic.bin");
    ASSERT_EQ(read.operations.size(), 1u);
    std::vector<VectorEnt> thirds;
    for (auto const& command : read.operations[0]->commands)
        if (auto const* point = dynamic_cast<SimulationPoint const*>(command.get()))
            thirds.push_back(point->thirdVector);
    // The lead, two contour moves and the retract.
    ASSERT_EQ(thirds.size(), 4u);
    for (std::size_t k = 0; k < thirds.size(); ++k)
    {
        VectorEnt const expected = k == 0 ? tilted : VectorEnt(0, 0, 1);
        EXPECT_NEAR(thirds[k].Length(), 1.0, 1e-12) << k;
        EXPECT_NEAR(thirds[k].Distance(expected), 0.0, 1e-12) << k;
    }
}
