#include "PyravueTestSupport.h"

using namespace pyravuetest;

namespace
{
class LoadTest : public SimulatorTest
{
};
} // namespace

TEST_F(LoadTest, LoadsBeadsAndMeshes)
{
    g_simulationFilePath = Write(FullJob());
    GraphicPart3D part;
    EXPECT_TRUE(g_jobLoaded.load());
    EXPECT_TRUE(dialogs.empty());
    ASSERT_EQ(part.beads.size(), 57u); // the rapid bead, 50 down to the first feed tip, six along 6 mm
    EXPECT_EQ(part.heatParams->beads->size(), 57u);
    EXPECT_EQ(part.heatParams->beads->front().heat, part.beads.front().heat); // shared heat records

    auto const& entities = g_viewLists.m_entityList;
    ASSERT_EQ(entities.size(), 57u);
    // Every step record carries the bead shape, then the tool, then the holder.
    for (auto const& record : entities)
    {
        ASSERT_EQ(record.meshes.size(), 3u);
        EXPECT_EQ(record.meshes[0]->meshKind, BeadShapeMesh);
        EXPECT_EQ(record.meshes[1]->meshKind, ToolMesh);
        EXPECT_EQ(record.meshes[2]->meshKind, ToolMesh);
        EXPECT_EQ(record.kind, 0); // taken over from the holder record
    }
    EXPECT_EQ(entities[0].meshes[1]->vertices.size(), 292u * 9); // the bunny as tool
    ASSERT_EQ(g_viewLists.m_fixtureList.size(), 1u);
    EXPECT_EQ(g_viewLists.m_fixtureList[0].meshes[0]->meshKind, FixtureMesh);
    EXPECT_EQ(g_viewLists.m_fixtureList[0].colour, (std::array<float, 3>{1, 0, 0})); // 0x00BBGGRR
    ASSERT_EQ(g_viewLists.m_substrateList.size(), 1u);
    EXPECT_NEAR(g_viewLists.m_substrateList[0].colour[0], 192 / 255.0, 1e-6);
    EXPECT_GT(g_viewReferenceLength.load(), 0.0f);
    EXPECT_FLOAT_EQ(g_viewReferenceLength.load(), 1.5f * (g_meshExtent.max[1] - g_meshExtent.min[1]));

    std::string const text = ConsoleText();
    std::size_t at = 0;
    for (char const* line : {"getting graphics build plane..", "getting heat params..", "getting points..",
                             "Thermic.bin", "setting bead heat params.."})
    {
        at = text.find(line, at);
        EXPECT_NE(at, std::string::npos) << line;
    }
}

TEST_F(LoadTest, DamagedFileGivesAnEmptyJob)
{
    std::string bytes = SerializeSimulationJob(FullJob());
    bytes.resize(bytes.size() - 20);
    auto const path = folder / "Thermic.bin";
    std::ofstream(path, std::ios::binary) << bytes;
    g_simulationFilePath = path.wstring();
    GraphicPart3D part;
    EXPECT_TRUE(part.beads.empty());
    EXPECT_TRUE(g_viewLists.m_entityList.empty());
    EXPECT_TRUE(g_viewLists.m_fixtureList.empty());
    EXPECT_TRUE(g_jobLoaded.load());
    EXPECT_NE(
        ConsoleText().find("Couldn't read the simulation file " + path.string() + ": the file ends early"),
        std::string::npos);
}

TEST_F(LoadTest, MissingFilesAreAskedFor)
{
    // No simulation file and a cancelled dialog: an empty job.
    g_simulationFilePath = (folder / "none.bin").wstring();
    {
        GraphicPart3D part;
        EXPECT_TRUE(part.beads.empty());
    }
    EXPECT_EQ(dialogs, (std::vector<std::wstring>{L"Select the Thermic.bin file."}));
    EXPECT_TRUE(g_simulationFilePath.empty());
    EXPECT_TRUE(g_jobLoaded.load());

    // The dialog's choice is taken; a bead mesh that is missing as well skips beads and meshes.
    SimulationJob job = FullJob();
    job.beadMeshPath = (folder / "mesh.stl").wstring();
    std::wstring const chosen = Write(job);
    dialogs.clear();
    winstub::SetOpenFileAnswerer(
        [&](winstub::OpenFileName const& d)
        {
            dialogs.push_back(d.title);
            return d.title == L"Select the Thermic.bin file." ? chosen : std::wstring();
        });
    g_simulationFilePath.clear();
    GraphicPart3D part;
    EXPECT_EQ(g_simulationFilePath, chosen);
    EXPECT_EQ(dialogs,
              (std::vector<std::wstring>{L"Select the Thermic.bin file.", L"Select the mesh.stl file."}));
    EXPECT_TRUE(part.beads.empty());
    EXPECT_TRUE(g_viewLists.m_fixtureList.empty());
}

TEST_F(LoadTest, ToolAndHolderDialogsWhenTheirMeshesAreMissing)
{
    SimulationJob job = FullJob();
    job.operations[0]->toolStlPath = (folder / "tool.stl").wstring();
    job.operations[0]->holderStlPath.clear();
    g_simulationFilePath = Write(job);
    GraphicPart3D part;
    EXPECT_EQ(dialogs, (std::vector<std::wstring>{L"Select the stl file containing the tool geometry.",
                                                  L"Select the stl file containing the holder geometry."}));
    EXPECT_EQ(part.beads.size(), 57u);
    // The missing meshes stay empty and out of the tool and holder lists; the beads keep their shape mesh.
    EXPECT_TRUE(g_viewLists.m_toolList.empty());
    EXPECT_TRUE(g_viewLists.m_holderList.empty());
    EXPECT_NE(ConsoleText().find("Error no vertices found.. "), std::string::npos);
}
