/*
 * Tests that drive the host's tool system through the hostsdk helpers and read the outcome back
 * through the Cnc::Tool interfaces. The first group covers adding assemblies, finding the library
 * path and creating items through the factories, all against the state that HostTest sets up. The
 * second group writes library files into a scratch folder, opens them again and compares what
 * comes back. Its last test computes byte offsets from the file layout and damages the file there,
 * so a change to the format has to be carried into those sums.
 */
#include "platform/host/sdk/Tools.h"
#include "platform/host/sdk/tests/HostFixture.h"

#include "platform/host/sdk/Groups.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace
{
using ToolSystemTest = HostTest;

// A scratch folder for tool library files, removed with everything in it.
class ToolLibraryFileTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        std::random_device seed;
        // The random number keeps the folders of test runs going on at the same time apart.
        m_folder = std::filesystem::temp_directory_path() / ("hostsdk-tools-" + std::to_string(seed()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        // The error_code overload reports a failed removal without throwing, so the base class is
        // still torn down.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        HostTest::TearDown();
    }
    std::wstring File(char const* name) const { return (m_folder / name).wstring(); }

    // Binary mode keeps the bytes as stored, which the offset sums rely on. A file that cannot be
    // opened gives an empty string.
    static std::string ReadBytes(std::wstring const& path)
    {
        std::ifstream in(std::filesystem::path(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteBytes(std::wstring const& path, std::string const& bytes)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test opens it again.
        std::ofstream(std::filesystem::path(path), std::ios::binary | std::ios::trunc) << bytes;
    }

    std::filesystem::path m_folder;
};

// The assembly must have a main tool, as the pointer is used unchecked.
int32_t SlotOf(std::shared_ptr<Cnc::Tool::TlAssembly> const& assembly)
{
    return assembly->GetMainTool()->Definition().info.slot;
}
} // namespace

TEST_F(ToolSystemTest, EachMachineGroupNumbersItsSlotsFromOneAndTheHostKeepsCopies)
{
    int32_t const second = hostsdk::AddMachineGroup(L"Second");
    EXPECT_EQ(hostsdk::AddTool(1, L"A", 1.0, L"QUOR"), 1);
    EXPECT_EQ(hostsdk::AddTool(second, L"B", 2.0, L"QUOR"), 1);
    // B went to the other group in between and used up no number here, so C gets slot 2.
    EXPECT_EQ(hostsdk::AddTool(1, L"C", 3.0, L"QUOR"), 2);

    // The assembly given takes the group and the slot, its tool the group too.
    auto assembly = hostsdk::MakeToolAssembly(L"D", 4.0, L"QUOR");
    ASSERT_TRUE(
        Cnc::Tool::GetToolSystem().AddTlAssembly(assembly, second, false, false, false, false, false));
    // B holds slot 1 of the second group, so D gets 2 there although it is the fourth tool in all.
    EXPECT_EQ(SlotOf(assembly), 2);
    EXPECT_EQ(assembly->GetMachineGroup(), second);
    EXPECT_EQ(assembly->GetMainTool()->Definition().info.machine_group, second);

    // Changing the caller's assembly or a listed copy leaves the host's as they were.
    assembly->GetMainTool()->Definition().info.slot = 7;
    auto listed = Cnc::Tool::GetToolSystem().GetAllTlAssemblies();
    ASSERT_EQ(listed.size(), 4u);
    listed[0]->GetMainTool()->Definition().info.slot = 9;
    listed[0]->GetMainHolder()->SetName(L"changed");
    // The list has to be fetched again, since the first one holds the copies just changed.
    listed = Cnc::Tool::GetToolSystem().GetAllTlAssemblies();
    std::vector<std::wstring> names;
    std::vector<int32_t> slots;
    for (auto const& held : listed)
    {
        names.push_back(held->GetMainTool()->GetName());
        slots.push_back(SlotOf(held));
    }
    // The list follows the order of adding across groups. D still shows slot 2, not the 7 written
    // to the caller's assembly, and A still shows 1, not 9.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"B", L"C", L"D"}));
    EXPECT_EQ(slots, (std::vector<int32_t>{1, 1, 2, 2}));
    EXPECT_EQ(listed[0]->GetMainHolder()->GetName(), L"Holder A");
    EXPECT_EQ(listed[3]->GetMachineGroup(), second);
}

TEST_F(ToolSystemTest, AssembliesTheHostCannotTakeAreRefusedAndNothingIsAdded)
{
    int32_t const operations = hostsdk::AddOperationGroup(1, L"Operations");
    ASSERT_NE(operations, 0);
    // No main tool is set on this assembly, which is the reason it is refused.
    auto toolless = std::make_shared<Cnc::Tool::TlAssembly>(10, true);
    Cnc::Tool::ToolSystem& system = Cnc::Tool::GetToolSystem();
    EXPECT_FALSE(system.AddTlAssembly(nullptr, 1, false, false, false, false, false));
    EXPECT_FALSE(system.AddTlAssembly(toolless, 1, false, false, false, false, false));
    // AddTool reports a refusal as 0, which cannot be mistaken for a slot because slots start at
    // 1.
    EXPECT_EQ(hostsdk::AddTool(99, L"Unlisted group", 1.0, L""), 0);
    EXPECT_EQ(hostsdk::AddTool(operations, L"Not a machine group", 1.0, L""), 0);
    hostsdk::RefuseToolAdds(true);
    EXPECT_EQ(hostsdk::AddTool(1, L"Refused", 1.0, L""), 0);
    // Checked before the last add, so the empty list covers all five refusals above.
    EXPECT_TRUE(system.GetAllTlAssemblies().empty());
    hostsdk::RefuseToolAdds(false);
    // Getting slot 1 shows that the refused adds used up no slot numbers.
    EXPECT_EQ(hostsdk::AddTool(1, L"Taken", 1.0, L""), 1);
}

TEST_F(ToolSystemTest, TheToolLibraryIsTheOneTheGroupOrTheActiveMachineGroupNames)
{
    int32_t const second = hostsdk::AddMachineGroup(L"Second");
    int32_t const operations = hostsdk::AddOperationGroup(second, L"Operations");
    hostsdk::SetToolLibrary(1, L"/tools/first.tools");
    op_group const* secondGroup = Cnc::Globals::Database::MainGrpMgr().GetMainGrpList().GroupByID(second);
    ASSERT_NE(secondGroup, nullptr);

    // With no group given, the active machine group decides, which is group 1 at this point.
    EXPECT_EQ(ToolLibrary(nullptr, nullptr, nullptr, nullptr), L"/tools/first.tools");
    // A group given without a library yields an empty path and does not fall back on the active
    // group's.
    EXPECT_EQ(ToolLibrary(secondGroup, nullptr, nullptr, nullptr), L"");
    hostsdk::SetToolLibrary(second, L"/tools/second.tools");
    // The active group is now an operation group inside the second machine group, so the lookup
    // has to go up to its machine group to find the path.
    hostsdk::SetActiveGroup(operations);
    EXPECT_EQ(ToolLibrary(nullptr, nullptr, nullptr, nullptr), L"/tools/second.tools");
    hostsdk::SetActiveGroup(0);
    EXPECT_EQ(ToolLibrary(nullptr, nullptr, nullptr, nullptr), L"");
}

TEST_F(ToolSystemTest, TheFactoriesCopyTheDefinitionAndAreNullWhileWithheld)
{
    auto def = std::make_unique<tool_def>();
    def->info.diameter = 1.8;
    // The value goes in at a byte offset; offset 1032 is read back below as lengths[0].
    PutToolDefValue(*def, 1032, 2.7);
    // A value running past the end of the definition is cut there.
    PutToolDefValue(*def, sizeof(tool_def) - 2, uint32_t{0xA1B2C3D4});
    auto const items = Cnc::Tool::CreateITlAssemblyItemFactory();
    ASSERT_NE(items, nullptr);
    auto tool = items->CreateTool(*def);
    // Changed after CreateTool, so reading 1.8 below proves that the tool has its own copy.
    def->info.diameter = 5.0;
    EXPECT_DOUBLE_EQ(tool->Definition().info.diameter, 1.8);
    EXPECT_DOUBLE_EQ(tool->Definition().lengths[0], 2.7);
    // Two bytes were left before the end, so the low bytes D4 and C3 are stored and B2 and A1 are
    // dropped.
    EXPECT_EQ(tool->Definition().bytes1760[542], 0xD4);
    EXPECT_EQ(tool->Definition().bytes1760[543], 0xC3);
    EXPECT_EQ(items->CreateHolder(L"Collet")->GetName(), L"Collet");
    auto const assembly = Cnc::Tool::CreateITlAssemblyFactory()->CreateAssembly(12, false);
    EXPECT_EQ(assembly->Kind(), 12);
    EXPECT_FALSE(assembly->IsMetric());

    hostsdk::WithholdToolFactories(true);
    EXPECT_EQ(Cnc::Tool::CreateITlAssemblyFactory(), nullptr);
    EXPECT_EQ(Cnc::Tool::CreateITlAssemblyItemFactory(), nullptr);
}

TEST_F(ToolLibraryFileTest, AWrittenLibraryReadsBackEveryAssemblyInOrder)
{
    auto first = hostsdk::MakeToolAssembly(L"Nozzle 1.8", 1.8, L"quor", 3, false);
    first->SetIsDefaultAssembly(true);
    first->SetMachineGroup(4);
    // The letters outside ASCII check that names survive the conversion to file text and back.
    first->GetMainHolder()->SetName(L"Düse Ø 1.8");
    PutToolDefValue(first->GetMainTool()->Definition(), 1752, 61.5);
    auto second = hostsdk::MakeToolAssembly(L"Wire", 21.0, L"", 1, true);
    // A missing holder is written as an empty name and comes back as a holder with that name, not
    // as null.
    second->SetMainHolder(nullptr);
    std::wstring const path = File("round.tools");
    ASSERT_TRUE(hostsdk::WriteToolLibrary(path, {first, second}));

    auto const library = Cnc::Tool::ToolLibrarySystem::OpenLibrary(path, false, true);
    ASSERT_NE(library, nullptr);
    auto const read = library->GetAllTlAssemblies();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->Kind(), 10);
    EXPECT_FALSE(read[0]->IsMetric());
    EXPECT_TRUE(read[0]->GetIsDefaultAssembly());
    EXPECT_EQ(read[0]->GetMachineGroup(), 4);
    EXPECT_EQ(read[0]->GetMainHolder()->GetName(), L"Düse Ø 1.8");
    EXPECT_EQ(read[0]->GetMainTool()->GetMfgToolCode(), L"quor");
    EXPECT_EQ(read[0]->GetMainTool()->GetName(), L"Nozzle 1.8");
    // Compares every byte, so it also covers the value put at offset 1752 and parts of the
    // definition that no accessor above reads.
    EXPECT_EQ(std::memcmp(&read[0]->GetMainTool()->Definition(), &first->GetMainTool()->Definition(),
                          sizeof(tool_def)),
              0);
    EXPECT_TRUE(read[1]->IsMetric());
    EXPECT_FALSE(read[1]->GetIsDefaultAssembly());
    EXPECT_EQ(read[1]->GetMainHolder()->GetName(), L"");
    EXPECT_DOUBLE_EQ(read[1]->GetMainTool()->Definition().info.diameter, 21.0);
    library->Close();
    EXPECT_TRUE(library->GetAllTlAssemblies().empty());

    // Writing no assemblies over the same path still gives a valid library. An empty list is thus
    // distinct from the null of an unreadable file.
    ASSERT_TRUE(hostsdk::WriteToolLibrary(path, {}));
    auto const empty = Cnc::Tool::ToolLibrarySystem::OpenLibrary(path, false, true);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->GetAllTlAssemblies().empty());
}

TEST_F(ToolLibraryFileTest, AMissingForeignOrDamagedFileIsNoLibrary)
{
    std::wstring const path = File("damaged.tools");
    ASSERT_TRUE(hostsdk::WriteToolLibrary(path, {hostsdk::MakeToolAssembly(L"A", 1.0, L"quor"),
                                                 hostsdk::MakeToolAssembly(L"B", 2.0, L"quor")}));
    std::string const good = ReadBytes(path);
    std::size_t const header = std::string("ORVEX TOOL LIBRARY 1\n").size();
    // Each assembly: kind, units and default flag, the holder "Holder A" and the code "quor", the definition.
    std::size_t const firstHolder = header + 4 + 4 + 1 + 1;
    // Each text is a 4-byte length and its characters. The tool name has no term of its own
    // because it is part of the definition.
    std::size_t const entry = 4 + 1 + 1 + (4 + 8) + (4 + 4) + sizeof(tool_def);
    // Guards the offsets: if the layout changes, the damage below would hit other bytes and could
    // be refused for the wrong reason.
    ASSERT_EQ(good.size(), header + 4 + 2 * entry);

    EXPECT_EQ(Cnc::Tool::ToolLibrarySystem::OpenLibrary(File("missing.tools"), false, true), nullptr);
    std::string foreign = good;
    // Index 6 is the T of TOOL, so the length and the rest of the header still match.
    foreign[6] = 'X';
    std::string overstated = good;
    // Raises the low byte of the count from 2 to 3 while the file still holds two assemblies.
    overstated[header] = 3;
    std::string hugeText = good;
    // Taken low byte first, this length is 2147483647. The reader has to check it against the
    // bytes that remain.
    hugeText.replace(firstHolder, 4, "\xff\xff\xff\x7f");
    struct Damage
    {
        char const* what;
        std::string bytes;
    };
    // The cuts leave two of the four count bytes, then the name's length with two of its eight
    // characters, then all but the last byte of the file.
    for (Damage const& damage : {Damage{"empty", ""}, Damage{"another header", foreign},
                                 Damage{"no count", good.substr(0, header + 2)},
                                 Damage{"cut in a holder name", good.substr(0, firstHolder + 6)},
                                 Damage{"cut in the last definition", good.substr(0, good.size() - 1)},
                                 Damage{"more assemblies counted than held", overstated},
                                 Damage{"a text longer than the file", hugeText}})
    {
        SCOPED_TRACE(damage.what);
        WriteBytes(path, damage.bytes);
        EXPECT_EQ(Cnc::Tool::ToolLibrarySystem::OpenLibrary(path, false, true), nullptr);
    }
}
