/*
 * Checks the byte layout of the simulation file against a job written by hand, field by field.
 * HandBuiltFile supplies the bytes; the tests read them into a SimulationJob, write that back, or
 * patch single ids and counts at computed offsets and expect a SimulationFileError. Those offsets
 * follow the order of fields in HandBuiltFile, so a change to its header or commands must be
 * carried into them.
 */
#include "PyravueTestSupport.h"

using namespace pyravuetest;

namespace
{
// Set on a class or record id at its first appearance, when the name or the fields follow; an id
// without it refers back to one already read. Record 3 is thus introduced as 0x80000003 and later
// named as 3.
constexpr std::uint32_t New = 0x80000000u;

// Writes the vectors without a version, so it may be used only after the file's first VectorEnt
// has been put.
void PutFeedFields(Bytes& b, double x, std::int64_t process)
{
    b.I32(3).F64(0.0);                                 // type, value
    b.Vec(x, 0, 0).Vec(0, 0, 1).Vec(1, 0, 0).F64(600); // tip, tool axis, third vector, feed
    b.I32(1).F64(3.0).F64(1.0).I64(process).F64(1000.0).F64(50.0);
}

// One operation: tool change, rapid, deposition on, two feeds, deposition off, written byte by byte.
std::string HandBuiltFile()
{
    Bytes b;
    // These five fields take 8 + 8 + 4 + 4 + 1 = 25 bytes, the offset at which the first text
    // begins.
    b.F64(20.0).F64(0.0).I32(0xC0C0C0).I32(128).Bool(false);
    // Fixture, substrate and bead mesh, in that order. The last name counts 11 units, as the
    // character beyond U+FFFF takes a surrogate pair.
    b.Wide(u"F.stl").Wide(u"S.stl").Wide(u"mesh\u00e9\U0001F600.stl").F64(25000.0);
    b.U64(1);       // operations
    // Operations and commands share one run of record ids: the operation is 1 and its commands are
    // 2 to 7. Class ids have a run of their own, from 1 to 5.
    b.U32(1 | New); // record 1, first appearance
    b.Wide(u"").F64(8000.0).F64(1300.0);
    b.U64(0);                     // reservedListA
    b.U64(2).F64(0.25).F64(0.75); // reservedListB
    b.F64(1.0).F64(35.0).F64(1.0);
    b.U64(1).F64(0.5).I32(7); // reservedPairs
    b.Wide(u"H.stl").Wide(u"T.stl").F64(25000.0).F64(10.0);
    b.U64(6); // commands
    // Each new class brings its id, its counted name and then the record id; the command's type
    // and value come after these.
    b.U32(1 | New).Narrow("ToolChangeCommand").U32(2 | New).I32(1).F64(10.0);
    b.U32(2 | New).Narrow("RapidMove").U32(3 | New).I32(2).F64(0.0);
    b.U32(0).Vec(0, 0, 50).Vec(0, 0, 1).Vec(1, 0, 0).F64(
        25000.0); // the file's first VectorEnt carries the version
    b.U32(3 | New).Narrow("DepositionOnCommand").U32(4 | New).I32(7).F64(0.0);
    b.U32(4 | New).Narrow("AMFeedMove").U32(5 | New);
    PutFeedFields(b, 10.0, 2);
    b.U32(4).U32(6 | New); // a known class: no name
    PutFeedFields(b, 20.0, 3);
    b.U32(5 | New).Narrow("DepositionOffCommand").U32(7 | New).I32(8).F64(2.5);
    b.F64(-1.0).F64(-1.0);
    return b.str();
}
} // namespace

TEST(SimulationFile, HandBuiltFileReadsBackAndRoundTripsByteForByte)
{
    std::string const bytes = HandBuiltFile();
    SimulationJob const job = DeserializeSimulationJob(bytes);

    EXPECT_EQ(job.launcherValue1, 20.0);
    EXPECT_EQ(job.substrateColour, 0xC0C0C0);
    EXPECT_EQ(job.fixtureColour, 128);
    EXPECT_EQ(job.fixtureStlPath, L"F.stl");
    EXPECT_EQ(job.beadMeshPath, L"mesh\u00e9\U0001F600.stl");
    ASSERT_EQ(job.operations.size(), 1u);
    SimulationOperation const& op = *job.operations[0];
    EXPECT_EQ(op.material.density, 8000.0);
    EXPECT_EQ(op.material.reservedListB, (std::vector<double>{0.25, 0.75}));
    ASSERT_EQ(op.material.reservedPairs.size(), 1u);
    EXPECT_EQ(op.material.reservedPairs[0].second, 7);
    EXPECT_EQ(op.holderStlPath, L"H.stl");
    EXPECT_EQ(op.toolStlPath, L"T.stl");
    EXPECT_EQ(op.startBeadWidth, -1.0);

    ASSERT_EQ(op.commands.size(), 6u);
    std::int32_t const types[] = {1, 2, 7, 3, 3, 8};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(op.commands[i]->type, types[i]) << i;
    // The type number alone would not prove that the class named in the file was created.
    EXPECT_NE(dynamic_cast<ToolChangeCommand*>(op.commands[0].get()), nullptr);
    auto const* rapid = dynamic_cast<RapidMove*>(op.commands[1].get());
    ASSERT_NE(rapid, nullptr);
    EXPECT_EQ(rapid->tip.z, 50.0);
    EXPECT_EQ(rapid->feed, 25000.0);
    // The feed move written without a class name, found through class id 4.
    auto const* second = dynamic_cast<AMFeedMove*>(op.commands[4].get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->tip.x, 20.0);
    EXPECT_EQ(second->processKind, 1);
    EXPECT_EQ(second->beadWidth, 3.0);
    EXPECT_EQ(second->processNumber, 3);
    EXPECT_EQ(second->thirdVector.x, 1.0);
    EXPECT_EQ(op.commands[5]->value, 2.5);
    EXPECT_NE(dynamic_cast<DepositionOffCommand*>(op.commands[5].get()), nullptr);

    EXPECT_EQ(SerializeSimulationJob(job), bytes);
}

TEST(SimulationFile, TextsAreCountedUtf16UnitsAndAPlainCommandHasNoName)
{
    SimulationJob job;
    job.fixtureStlPath = L"abc";
    std::string const bytes = SerializeSimulationJob(job);
    // 8 + 8 + 4 + 4 + 1 bytes of numbers, then the fixture path: its count and three 2-byte units.
    EXPECT_EQ(bytes.substr(25, 14), Bytes().Wide(u"abc").str());
    // After the fixture path come two empty texts (a count of 8 bytes each), one double and the
    // count of operations: 71 bytes in all.
    EXPECT_EQ(bytes.size(), 25u + 14 + 8 + 8 + 8 + 8);

    auto op = std::make_shared<SimulationOperation>();
    op->commands.push_back(std::make_shared<SimulationCommand>(4, 1.5));
    op->commands.push_back(nullptr);
    job.operations = {op};
    std::string const withCommands = SerializeSimulationJob(job);
    // The plain command has 0x40000000 in place of a class id and name, and is record 2 because
    // the operation is record 1. The null command is a single zero, with no record id.
    std::string const tail =
        Bytes().U64(2).U32(0x40000000u).U32(2 | New).I32(4).F64(1.5).U32(0).F64(-1).F64(-1).str();
    EXPECT_EQ(withCommands.substr(withCommands.size() - tail.size()), tail);
    SimulationJob const back = DeserializeSimulationJob(withCommands);
    ASSERT_EQ(back.operations[0]->commands.size(), 2u);
    // typeid rather than dynamic_cast, which would accept a derived command too.
    EXPECT_EQ(typeid(*back.operations[0]->commands[0]), typeid(SimulationCommand));
    EXPECT_EQ(back.operations[0]->commands[1], nullptr);
}

TEST(SimulationFile, LaterReferenceResolvesToTheRecordReadFirst)
{
    // The last command, the deposition off, becomes a reference to record 5, the first feed move (class 4).
    std::string bytes = HandBuiltFile();
    // Steps back from the name over its 8-byte length and 4-byte class id to the start of the
    // command.
    std::size_t const offAt = bytes.find("DepositionOffCommand") - 8 - 4;
    // Class id, name length, name, record id, type and value: 48 bytes, replaced by an 8-byte
    // reference.
    std::size_t const offBytes = 4 + 8 + 20 + 4 + 4 + 8;
    bytes.replace(offAt, offBytes, Bytes().U32(4).U32(5).str());
    SimulationJob const job = DeserializeSimulationJob(bytes);
    auto const& commands = job.operations[0]->commands;
    ASSERT_EQ(commands.size(), 6u);
    // Compares pointers: both places share one object, not two equal ones.
    EXPECT_EQ(commands[5], commands[3]);
    EXPECT_NE(dynamic_cast<AMFeedMove*>(commands[5].get()), nullptr);

    // The same reference under the deposition-on class (3) would read a feed move as another class.
    bytes.replace(offAt, 8, Bytes().U32(3).U32(5).str());
    EXPECT_THROW(DeserializeSimulationJob(bytes), SimulationFileError);
}

TEST(SimulationFile, DamagedOrForeignFilesRaiseErrors)
{
    std::string const good = HandBuiltFile();
    // Cuts the file at each length short of the whole, so the end falls inside every field once.
    for (std::size_t length = 0; length < good.size(); ++length)
        EXPECT_THROW(DeserializeSimulationJob(std::string_view(good).substr(0, length)), SimulationFileError)
            << length;

    auto expectError = [](std::string const& bytes, std::string const& words)
    {
        try
        {
            DeserializeSimulationJob(bytes);
            ADD_FAILURE() << "no error for " << words;
        }
        catch (SimulationFileError const& e)
        {
            EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << e.what();
        }
    };
    std::string unknown = good;
    // The new name is also 9 characters long, so the stored length still fits and only the lookup
    // can fail.
    unknown.replace(unknown.find("RapidMove"), 9, "RapidMovX");
    expectError(unknown, "RapidMovX");

    std::string huge = good;
    // The count of operations: past the 25 header bytes, the three texts and one double.
    std::size_t const countAt =
        25 + Bytes().Wide(u"F.stl").Wide(u"S.stl").Wide(u"mesh\u00e9\U0001F600.stl").str().size() + 8;
    std::uint64_t const many = 1ull << 40;
    std::memcpy(&huge[countAt], &many, 8);
    expectError(huge, "exceeds the rest of the file");

    // The rapid move refers back to record 2, the tool change, instead of bringing its own record.
    std::string twice = good;
    // The record id follows the name directly, so overwriting these 4 bytes leaves the class
    // valid.
    std::size_t const idAt = twice.find("RapidMove") + 9;
    std::uint32_t back = 2;
    std::memcpy(&twice[idAt], &back, 4);
    expectError(twice, "referred to as another class");
    back = 9;
    std::memcpy(&twice[idAt], &back, 4);
    expectError(twice, "referred to before it appears");
    back = 2 | 0x80000000u;
    std::memcpy(&twice[idAt], &back, 4);
    expectError(twice, "appears twice");

    // A class id never introduced.
    std::string badClass = good;
    std::uint32_t const unknownId = 9;
    // Twelve bytes before the name: its 8-byte length and the 4-byte class id. Without the New
    // bit, 9 is taken as a reference to a known class.
    std::memcpy(&badClass[good.find("ToolChangeCommand") - 12], &unknownId, 4);
    expectError(badClass, "9");
}

TEST(SimulationFile, AnyNonZeroByteReadsAsTrue)
{
    std::string bytes = SerializeSimulationJob(SimulationJob());
    // Byte 24 is the flag, after two doubles and two 4-byte colours.
    bytes[24] = 2;
    EXPECT_TRUE(DeserializeSimulationJob(bytes).reservedFlag);
}

TEST(SimulationFile, WritesAndReadsFiles)
{
    // The process id keeps runs at the same time apart; no fixture folder is used here.
    auto const path =
        std::filesystem::temp_directory_path() / ("pyravue-job-" + std::to_string(::getpid()) + ".bin");
    SimulationJob job = JobOf({std::make_shared<ToolChangeCommand>(10.0), Rapid(VectorEnt(1, 2, 3))});
    WriteSimulationFile(path, job);
    SimulationJob const back = ReadSimulationFile(path);
    ASSERT_EQ(back.operations.size(), 1u);
    EXPECT_EQ(back.operations[0]->commands[1]->type, RapidMoveType);
    std::filesystem::remove(path);
    EXPECT_THROW(ReadSimulationFile(path), SimulationFileError);
    EXPECT_THROW(WriteSimulationFile("/no/such/folder/Thermic.bin", job), SimulationFileError);
}
