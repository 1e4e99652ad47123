/*
 * Lays beads from short jobs and compares their positions, colours, sizes and visibility with the
 * result files and arrays made from them. LayBeads comes first, as it points g_simulationFilePath
 * into the scratch folder and fills part.beads; CreateResultMaps then puts its files beside that
 * path. Later tests take away the disk space or the folder and expect the values in memory
 * instead.
 */
#include "PyravueTestSupport.h"
#include "platform/win/WholeFile.h"

#include <fstream>
#include <iterator>

using namespace pyravuetest;

namespace
{
class ResultMapsTest : public SimulatorTest
{
protected:
    // Thermic.bin itself is not written: its path just decides where the result files go, and the
    // job is stepped straight from memory.
    void LayBeads(std::vector<std::shared_ptr<SimulationCommand>> commands)
    {
        g_simulationFilePath = (folder / "Thermic.bin").wstring();
        part.StepJob(JobOf(std::move(commands)));
    }
    std::vector<float> FileFloats(char const* name)
    {
        std::ifstream in(folder / name, std::ios::binary);
        // Four bytes a float, so a 24-byte file gives 6 values; a missing file makes file_size
        // throw, which fails the test.
        std::vector<float> values(std::filesystem::file_size(folder / name) / 4);
        in.read(reinterpret_cast<char*>(values.data()), std::streamsize(values.size() * 4));
        return values;
    }
    GraphicPart3D part{GraphicPart3D::EmptyTag{}};
};
} // namespace

TEST_F(ResultMapsTest, FourMapsBesideTheSimulationFileHoldTheInstanceData)
{
    LayBeads({Rapid(VectorEnt(1, 2, 3.5)), std::make_shared<DepositionOnCommand>(),
              Feed(VectorEnt(1, 2, 3), 600, 3.0, 0.5)});
    // One bead for the rapid and one for the feed, whose 0.5 mm is shorter than the spacing of 1
    // that a width of 3 gives.
    ASSERT_EQ(part.beads.size(), 2u);
    part.beads[1].colour = {0.5, 0.25, 0.125};
    CreateResultMaps(part, g_beadResultArrays);
    EXPECT_EQ(g_heatMap, nullptr); // outside thermal mode
    EXPECT_EQ(g_beadResultArrays.floatCount, 6);
    EXPECT_EQ(g_resultFloatCount.load(), 6);
    for (char const* name :
         {"positionMapData.bin", "colorMapData.bin", "scaleMapData.bin", "displayMapData.bin"})
        EXPECT_EQ(std::filesystem::file_size(folder / name), 24u) << name;
    // The travel bead is hidden; the deposited one is shown with its size and colour.
    EXPECT_EQ(FileFloats("positionMapData.bin"), (std::vector<float>{1, 2, 3.5f, 1, 2, 3}));
    EXPECT_EQ(FileFloats("colorMapData.bin"), (std::vector<float>{0, 0, 1, 0.5f, 0.25f, 0.125f}));
    EXPECT_EQ(FileFloats("scaleMapData.bin"), (std::vector<float>{0.0001f, 0.0001f, 0.0001f, 3, 3, 1}));
    // The flag is stored three times a bead, so index 3 * i finds bead i here as in the other
    // arrays.
    EXPECT_EQ(FileFloats("displayMapData.bin"), (std::vector<float>{0, 0, 0, 1, 1, 1}));
}

TEST_F(ResultMapsTest, HeatMapOfTenBeads)
{
    g_thermalMode = true;
    std::vector<std::shared_ptr<SimulationCommand>> commands{Feed(VectorEnt(0, 0, 0))};
    commands.push_back(Feed(VectorEnt(9, 0, 0), 600, 9.0)); // spacing 3: three more beads each 3 mm
    commands.push_back(Feed(VectorEnt(27, 0, 0), 600, 9.0));
    LayBeads(commands);
    // One bead at the start, 9 / 3 = 3 on the first stretch and 18 / 3 = 6 on the second.
    ASSERT_EQ(part.beads.size(), 10u);
    CreateResultMaps(part, g_beadResultArrays);
    ASSERT_TRUE(g_heatMap && g_heatMap->mapped);
    EXPECT_EQ(std::filesystem::file_size(folder / "heatMapData.bin"), 24420u);
    EXPECT_NE(ConsoleText().find("Insert 24420 24420.\n"), std::string::npos);
}

TEST_F(ResultMapsTest, WithoutBeadsNothingIsMade)
{
    LayBeads({});
    CreateResultMaps(part, g_beadResultArrays);
    EXPECT_EQ(g_beadResultArrays.floatCount, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "positionMapData.bin"));
}

// A full disk (or a folder that cannot hold the files) leaves the arrays in memory and the files as they
// were: the values are stored into the heap, never into a mapping the disk cannot back.
TEST_F(ResultMapsTest, MapsThatCannotBeFiledLiveInMemory)
{
    LayBeads({Feed(VectorEnt(0, 0, 0)), Feed(VectorEnt(3, 0, 0), 600, 3.0)});
    std::ofstream(folder / "positionMapData.bin") << "earlier";
    // Too little for even two beads, whose positions take 2 * 3 * 4 = 24 bytes.
    winstub::SetWholeFileSpaceForTest(10);
    CreateResultMaps(part, g_beadResultArrays);
    // Put back before the first ASSERT, which could leave the test early; TearDown does not reset
    // it.
    winstub::SetWholeFileSpaceForTest(-1);
    std::size_t const beads = part.beads.size();
    ASSERT_GE(beads, 2u);
    EXPECT_EQ(g_resultFloatCount.load(), int(3 * beads));
    ASSERT_NE(g_beadResultArrays.positions, nullptr);
    // The x of the last bead: at a spacing of 1 the beads stand at 0, 1, 2 and 3, so this is index
    // 9.
    EXPECT_EQ(g_beadResultArrays.positions[3 * (beads - 1)], 3.0f);
    std::ifstream earlier(folder / "positionMapData.bin");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "earlier");
    EXPECT_FALSE(std::filesystem::exists(folder / "colorMapData.bin"));
    EXPECT_NE(ConsoleText().find("The result file is kept in memory only: cannot write \"" +
                                 (folder / "positionMapData.bin").string() + "\": No space left on device"),
              std::string::npos);
    // Catches a temporary file left behind under a dotted name.
    for (auto const& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();

    // A folder that does not exist: the same.
    g_simulationFilePath = (folder / "missing" / "Thermic.bin").wstring();
    float const values[3] = {1, 2, 3};
    EXPECT_FALSE(WriteResultFile(L"colorMapData.bin", values, 3));
}

TEST_F(ResultMapsTest, FolderOfTheResultFiles)
{
    EXPECT_EQ(ResultMapFolder(L"/tmp/job/Thermic.bin"), std::filesystem::path("/tmp/job"));
    EXPECT_EQ(ResultMapFolder(L"C:\\Orvex\\Temp\\Pyravue\\Thermic.bin"),
              std::filesystem::path("C:\\Orvex\\Temp\\Pyravue"));
    // With no separator to cut at, the whole name comes back as the folder.
    EXPECT_EQ(ResultMapFolder(L"Thermic.bin"), std::filesystem::path("Thermic.bin"));

    // A path without a folder names the files beneath the job file itself: they cannot be made, and the maps
    // work from memory.
    auto const before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::ofstream(folder / "Thermic.bin") << "job";
    g_simulationFilePath = L"Thermic.bin";
    part.StepJob(JobOf({Feed(VectorEnt(0, 0, 0))}));
    CreateResultMaps(part, g_beadResultArrays);
    // Restored before an ASSERT can return and before TearDown removes the folder.
    std::filesystem::current_path(before);
    ASSERT_NE(g_beadResultArrays.positions, nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder / "positionMapData.bin"));
}
