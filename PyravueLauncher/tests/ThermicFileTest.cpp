// "Thermic.bin" byte for byte: the file the simulator reads, assembled here from its layout.
#include "PyravueLauncher/LauncherJob.h"
#include "PyravueLauncher/tests/LauncherFixture.h"

#include "platform/host/sdk/Groups.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
using ThermicFileTest = LauncherFixture;

// Little-endian values as the binary archive writes them.
class GoldenBytes
{
public:
    template <typename T> GoldenBytes& Put(T value)
    {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof value);
        bytes.append(raw, sizeof raw);
        return *this;
    }
    GoldenBytes& Id(uint32_t id, bool first) { return Put<uint32_t>(first ? id | 0x80000000u : id); }
    // A counted text of UTF-16 code units (ASCII here).
    GoldenBytes& Text16(std::string const& text)
    {
        Put<uint64_t>(text.size());
        for (char c : text)
            Put<char16_t>(static_cast<char16_t>(c));
        return *this;
    }
    // A polymorphic record's class: its id, and its name the first time.
    GoldenBytes& ClassName(uint32_t id, std::string const& name, bool first)
    {
        Id(id, first);
        if (first)
        {
            Put<uint64_t>(name.size());
            bytes += name;
        }
        return *this;
    }
    GoldenBytes& Vector3(double x, double y, double z) { return Put(x).Put(y).Put(z); }
    // The heat block with the launcher's defaults, the two empty mesh paths and the two rates.
    GoldenBytes& OperationHead(double rapid, double toolChange)
    {
        Text16("").Put(8000.0).Put(1300.0).Put<uint64_t>(0).Put<uint64_t>(0).Put(1.0).Put(35.0).Put(1.0);
        Put<uint64_t>(0);
        return Text16("").Text16("").Put(rapid).Put(toolChange);
    }

    std::string bytes;
};
} // namespace

TEST_F(ThermicFileTest, TwoOperationsAreWrittenInTheSimulatorsLayout)
{
    hostsdk::SetActiveGroup(0);
    AddOp(L"DravinLaser", {NciMove(P3D{1, 2, 3}, 600.0, 10, 0)});
    AddOp(L"DravinWA", {NciMove(P3D{5, 0, 0}, -1.0)});
    PyravueLauncher::SimulationJob job(PyravueLauncher::GUIParams{12.5, 3.0}, {});
    ASSERT_TRUE(job.CollectOperations());
    job.WriteThermicFile(PyravueLauncher::SimulationFolder());

    std::string const meshPath = (root / "data folder" / "Orvex" / "mesh.stl").string();
    GoldenBytes golden;
    golden.Put(12.5).Put(3.0).Put<int32_t>(0xC0C0C0).Put<int32_t>(128).Put<uint8_t>(0);
    golden.Text16("").Text16("").Text16(meshPath).Put(25000.0);
    golden.Put<uint64_t>(2);

    // The first operation is the first shared record; its commands follow it.
    golden.Id(1, true).OperationHead(25000.0, 0.0).Put<uint64_t>(2);
    golden.ClassName(1, "ToolChangeCommand", true).Id(2, true).Put<int32_t>(1).Put(0.0);
    golden.ClassName(2, "AMFeedMove", true).Id(3, true).Put<int32_t>(3).Put(0.0);
    golden.Put<uint32_t>(0).Vector3(1, 2, 3); // the version before the file's first tip only
    golden.Vector3(0, 0, 1).Vector3(0, 0, 0).Put(600.0);
    golden.Put<int32_t>(0).Put(2.0).Put(1.0).Put<int64_t>(1).Put(1000.0).Put(50.0);
    golden.Put(-1.0).Put(-1.0);

    // The second names no class twice.
    golden.Id(4, true).OperationHead(25000.0, 0.0).Put<uint64_t>(2);
    golden.ClassName(1, "", false).Id(5, true).Put<int32_t>(1).Put(0.0);
    golden.ClassName(3, "RapidMove", true).Id(6, true).Put<int32_t>(2).Put(0.0);
    golden.Vector3(5, 0, 0).Vector3(0, 0, 1).Vector3(0, 0, 0).Put(25000.0);
    golden.Put(-1.0).Put(-1.0);

    std::ifstream file(PyravueLauncher::SimulationFolder() / "Thermic.bin", std::ios::binary);
    std::string const written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(written.size(), golden.bytes.size());
    for (std::size_t i = 0; i < written.size(); ++i)
        ASSERT_EQ(static_cast<int>(static_cast<uint8_t>(written[i])), static_cast<int>(static_cast<uint8_t>(golden.bytes[i])))
            << "byte " << i;

    // The simulator reads the assembled bytes as the job.
    ::SimulationJob const read = DeserializeSimulationJob(golden.bytes);
    ASSERT_EQ(read.operations.size(), 2u);
    EXPECT_EQ(read.operations[1]->commands[1]->type, RapidMoveType);
    EXPECT_EQ(read.beadMeshPath, winstub::Utf8ToWide(meshPath));
}
