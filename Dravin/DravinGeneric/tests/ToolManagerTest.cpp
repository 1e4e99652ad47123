/*
 * Checks how an operation comes by its tool: from the machine group's own tools, copied from a
 * tool library, or newly made from the process parameters. A test fills the simulated host through
 * hostsdk, then builds an MCToolManager or an MCAMOp, calls FindTool or InitTool, and reads back
 * the operation's tool record, the host's tool list and the logged post_warning calls. The host's
 * tools and call log outlive a single operation, so loops reset or clear what the next case must
 * not see.
 */
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/binding/MCToolManager.h"
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Tools.h"

#include <cstring>
#include <memory>

namespace
{
class ToolManagerTest : public BindingTest
{
protected:
    // Writes the tools to a file in the data folder and makes it the library of group 1.
    // ASSERT_TRUE returns from this helper alone, so after a failed write the calling test still
    // runs on.
    void Library(std::vector<std::shared_ptr<Cnc::Tool::TlAssembly>> const& tools)
    {
        std::wstring const path = (DataFolder() / "tools.tlib").wstring();
        ASSERT_TRUE(hostsdk::WriteToolLibrary(path, tools));
        hostsdk::SetToolLibrary(1, path);
    }
};

// A tool-making parameter set whose bead is the tool's first length.
class BeadToolParams : public TestEngineParams
{
public:
    explicit BeadToolParams(double bead) : m_bead(bead) {}
    // A bead of 0 is handed on unchanged, which lets a test reach the fallback diameter of 1.0.
    void ExtractToolInformation(ToolInfo& info) const override
    {
        info.beadWidth = m_bead;
        info.travelSpeed = 0.0;
    }

private:
    double m_bead;
};

// The process number is the one thing that varies. It decides the tool code the operation looks
// for: the tests pair 1 with Laser/Powder and 3 with QUOR.
MCAMOp::OperationInfo ToolInfoOf(int32_t process)
{
    MCAMOp::OperationInfo info;
    info.ownerName = L"DravinTest";
    info.regenEntry = L"Regen";
    info.process = process;
    info.strategy = 1;
    return info;
}

// Reads a field by its byte offset in the record. memcpy makes the read independent of alignment;
// the caller must keep position + sizeof(T) within tool_def and pass a trivially copyable T.
template <typename T>
T ToolDefAt(tool_def const& def, std::size_t position)
{
    T value{};
    std::memcpy(&value, reinterpret_cast<unsigned char const*>(&def) + position, sizeof value);
    return value;
}
} // namespace

TEST_F(ToolManagerTest, RulesPickTheFirstMatchingToolOfTheProcess)
{
    struct Case
    {
        wchar_t const* what;
        ToolEquivalency rule;
        double referenceDiameter;
        int32_t referenceSlot;
        wchar_t const* referenceName;
        wchar_t const* expected; // null: none
    };
    // At 1.8 this tool would match the first case exactly, so finding "Near" there shows that
    // tools of another process are left out.
    hostsdk::AddTool(1, L"Other process", 1.8, L"Wire/Arc");
    hostsdk::AddTool(1, L"Wide", 2.2, L"Laser/Powder");
    hostsdk::AddTool(1, L"Near", 2.05, L"laser/powder");
    // Fourth tool added, hence slot 4; leaving out the wire/arc tool does not renumber the slots.
    hostsdk::AddTool(1, L"Slot four", 3.0, L"Laser/Powder");
    MCToolManager manager(L"Laser/Powder");
    ASSERT_EQ(manager.MachineGroupTools().size(), 3u);
    // For 1.8, Near is 0.25 away and passes. For 2.3, Wide (0.1) and Near (0.25) both pass and the
    // earlier one is taken. For 5.0 the closest is 3.0, which is 2.0 off.
    for (Case const& c : {
             Case{L"near diameter takes 2.05 for 1.8", ToolEquivalency::nearDiameter, 1.8, 0, L"", L"Near"},
             Case{L"the first near tool wins", ToolEquivalency::nearDiameter, 2.3, 0, L"", L"Wide"},
             Case{L"nothing near 5", ToolEquivalency::nearDiameter, 5.0, 0, L"", nullptr},
             Case{L"the slot wins over an earlier name", ToolEquivalency::slotElseName, 0.0, 4, L"Wide", L"Slot four"},
             Case{L"else the name, ignoring case", ToolEquivalency::slotElseName, 0.0, 9, L"NEAR", L"Near"},
             Case{L"any takes the first", ToolEquivalency::any, 0.0, 0, L"", L"Wide"},
         })
    {
        SCOPED_TRACE(c.what);
        auto reference = std::make_unique<op_tool_info>();
        reference->diameter = c.referenceDiameter;
        reference->slot = c.referenceSlot;
        SetText(reference->name, std::wstring(c.referenceName));
        auto found = manager.FindTool(ToolSource::machineGroup, c.rule, reference.get());
        if (!c.expected)
            EXPECT_EQ(found, nullptr);
        else
        {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->GetMainTool()->GetName(), c.expected);
        }
    }
    // 2.2 is refused for 1.8: the difference 0.4 is not below 0.3.
    auto reference = std::make_unique<op_tool_info>();
    reference->diameter = 1.8;
    hostsdk::ResetTools();
    hostsdk::AddTool(1, L"Wide", 2.2, L"Laser/Powder");
    // Wide is now the sole candidate, so a null answer shows the limit itself and not a preference
    // for a closer tool.
    MCToolManager wideOnly(L"Laser/Powder");
    EXPECT_EQ(wideOnly.FindTool(ToolSource::machineGroup, ToolEquivalency::nearDiameter, reference.get()), nullptr);
}

TEST_F(ToolManagerTest, ALowerCaseCodeBelongsToTheLargeFormatProcessWhichPrefersAnyGroupTool)
{
    hostsdk::AddTool(1, L"Group nozzle", 21.0, L"quor");
    // Same diameter as the group tool, so nothing but its origin sets the two apart.
    Library({hostsdk::MakeToolAssembly(L"Library nozzle", 21.0, L"QUOR")});
    TestEngineParams params;
    MCAMOp op(ToolInfoOf(3), params);
    ASSERT_EQ(op.ToolManager()->MachineGroupTools().size(), 1u);
    // No tool sits in slot 99, so the operation cannot simply keep the tool its record points to
    // and has to search.
    op.GetOpToolInfo().slot = 99;
    EXPECT_TRUE(op.InitTool());
    EXPECT_EQ(ToWide(op.GetOpToolInfo().name), L"Group nozzle");
    EXPECT_EQ(std::wstring(params.ToolName().GetString()), L"Group nozzle");
    // Still one tool: the library was not copied from once the group had a match.
    EXPECT_EQ(Cnc::Tool::GetToolSystem().GetAllTlAssemblies().size(), 1u);
}

TEST_F(ToolManagerTest, OtherProcessesCopyALibraryToolNearTheDefaultDiameter)
{
    hostsdk::AddTool(1, L"Group wire", 1.2, L"Laser/Powder");
    // The group's 1.2 has the right code but is passed over, and so is 3.0 although it comes first
    // in the library; 1.9 is the one close enough.
    Library({hostsdk::MakeToolAssembly(L"Far", 3.0, L"Laser/Powder"),
             hostsdk::MakeToolAssembly(L"Near", 1.9, L"Laser/Powder")});
    TestEngineParams params(OperationType::laserPowder);
    MCAMOp op(ToolInfoOf(1), params);
    op.GetOpToolInfo().slot = 99;
    EXPECT_TRUE(op.InitTool());
    EXPECT_EQ(ToWide(op.GetOpToolInfo().name), L"Near");
    // Slot 1 belongs to the group wire, so the copy gets the next one.
    EXPECT_EQ(op.GetOpToolInfo().slot, 2);
    EXPECT_EQ(op.GetOpToolInfo().machine_group, 1);
    EXPECT_EQ(Cnc::Tool::GetToolSystem().GetAllTlAssemblies().size(), 2u);
}

TEST_F(ToolManagerTest, ANewToolCarriesItsShapeAndCode)
{
    for (double bead : {4.0, 0.0})
    {
        SCOPED_TRACE(bead);
        // Without the reset the second pass would find the QUOR tool made by the first and make
        // none; without the clear, the warning read below could be the first pass's.
        hostsdk::ResetTools();
        hostsdk::ClearHostCalls();
        BeadToolParams params(bead);
        MCAMOp op(ToolInfoOf(3), params);
        EXPECT_TRUE(op.InitTool());
        // The warning comes even though InitTool succeeds with a new tool.
        EXPECT_EQ(hostsdk::HostCalls(L"post_warning").at(0).values.at(0), 298.0);
        auto const tools = Cnc::Tool::GetToolSystem().GetAllTlAssemblies();
        ASSERT_EQ(tools.size(), 1u);
        tool_def const& def = tools[0]->GetMainTool()->Definition();
        // A bead that is not positive gives way to 1.0. The expected values are thus 4.0 and 6.0
        // in the first pass, 1.0 and 1.5 in the second.
        double const d = bead > 0.0 ? bead : 1.0;
        EXPECT_DOUBLE_EQ(ToolDefAt<double>(def, 8), d);
        EXPECT_DOUBLE_EQ(ToolDefAt<double>(def, 1032), 1.5 * d);
        EXPECT_DOUBLE_EQ(ToolDefAt<double>(def, 1752), d);
        EXPECT_EQ(ToolDefAt<int32_t>(def, 992), 10000);
        EXPECT_EQ(ToWide(def.process_code), L"QUOR");
        EXPECT_EQ(tools[0]->GetMainTool()->GetMfgToolCode(), L"QUOR");
        EXPECT_EQ(tools[0]->Kind(), 10);
        EXPECT_EQ(op.GetOpToolInfo().slot, 1);
        EXPECT_DOUBLE_EQ(op.GetOpToolInfo().diameter, d);
    }
}

TEST_F(ToolManagerTest, WithoutAMachineGroupNoToolIsFound)
{
    hostsdk::AddTool(1, L"Group nozzle", 21.0, L"QUOR");
    TestEngineParams params;
    MCAMOp op(ToolInfoOf(3), params);
    // The group is switched off before the manager below is made; the tool added to group 1 must
    // then be out of reach.
    hostsdk::SetActiveGroup(0);
    MCToolManager manager(L"QUOR");
    EXPECT_TRUE(manager.MachineGroupTools().empty());
    EXPECT_EQ(manager.FindTool(ToolSource::machineGroup, ToolEquivalency::any, nullptr), nullptr);
    auto blank = std::make_unique<op_tool_info>();
    EXPECT_EQ(manager.FindTool(static_cast<ToolSource>(2), ToolEquivalency::any, blank.get()), nullptr);
}

TEST_F(ToolManagerTest, NoMachineGroupMeansWarning298AndNoTool)
{
    hostsdk::SetActiveGroup(0);
    TestEngineParams params;
    // Every process, the near-diameter search of laser/powder and wire/arc included, leaves the record as it was.
    for (int32_t process : {1, 2, 3})
    {
        SCOPED_TRACE(process);
        MCAMOp op(ToolInfoOf(process), params);
        // A diameter that the search could replace with its own wanted value, so a change left
        // behind in the record would show.
        const_cast<operation&>(op.Operation()).tool.diameter = 0.4;
        // Taken after the diameter is set and before InitTool, as the state that a failed search
        // must leave.
        auto const before = std::make_unique<op_tool_info>(op.Operation().tool);
        hostsdk::ClearHostCalls();
        EXPECT_FALSE(op.InitTool());
        EXPECT_EQ(hostsdk::HostCalls(L"post_warning").size(), 1u);
        EXPECT_EQ(hostsdk::HostCalls(L"post_warning")[0].values.at(0), 298.0);
        EXPECT_TRUE(Cnc::Tool::GetToolSystem().GetAllTlAssemblies().empty());
        EXPECT_EQ(op.Operation().tool.diameter, 0.4);
        // Comparing the bytes also catches changes in fields that have no check of their own.
        EXPECT_EQ(std::memcmp(before.get(), &op.Operation().tool, sizeof(op_tool_info)), 0);
    }
}
