// The operation's tool: found in the machine group or its tool library, or made new.
#include "Dravin/DravinGeneric/binding/MCAMOp.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "MCTivu/DialogHelpers.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Tools.h"

namespace
{
constexpr int kWarningNoTool = 298;
constexpr int kWarningEmptyToolLibrary = 118;
constexpr int kStringNewToolName = 52;
constexpr int kNewAssemblyKind = 10;

// Reference for the nearDiameter searches of InitTool and LoadToolFromStrategy. It follows the
// current unit setting, because the tool diameters it is matched with are plain numbers: 1.8 in
// metric, 0.091 otherwise.
double NearToolDiameter()
{
    return IsMetric() ? 1.8 : 0.091;
}

// A blank reference carrying only the name.
std::unique_ptr<op_tool_info> NamedReference(CString const& name)
{
    auto reference = std::make_unique<op_tool_info>();
    SetText(reference->name, std::wstring(name.GetString()));
    return reference;
}
} // namespace

// m_op.tool is both the search reference and the place for the result, so what the record holds on
// entry steers the match. With update false this only tests whether a match exists. A null tool
// manager counts as no match.
bool MCAMOp::FindTool(ToolSource source, ToolEquivalency rule, bool update)
{
    if (!m_toolManager)
        return false;
    auto const found = m_toolManager->FindTool(source, rule, &m_op.tool);
    if (!found)
        return false;
    if (!update)
        return true;
    if (source == ToolSource::machineGroup)
        m_op.tool = found->GetMainTool()->GetOpToolInfo();
    else
    {
        // A library tool has to join the machine group first; the record is then filled from the
        // assembly the group returned, not from the library's. A refused add reads as a miss, so
        // InitTool goes on to its next rule.
        auto const added = m_toolManager->AddToMachineGroup(*found);
        if (!added)
            return false;
        m_op.tool = added->GetMainTool()->GetOpToolInfo();
    }
    // The name parameter follows the record, because the list builders and LoadToolFromStrategy
    // search by that name.
    m_params.SetToolName(CString(ToWide(m_op.tool.name)));
    return true;
}

// Tries the searches from the strictest to the loosest and stops at the first hit, which has
// already updated the record. Without a tool manager they all miss, the warning is posted, and
// CreateTool returns false because its group is 0.
bool MCAMOp::InitTool()
{
    bool const largeFormat = std::wstring(ManufacturerToolCode().GetString()).find(L"QUOR") != std::wstring::npos;
    if (FindTool(ToolSource::machineGroup, ToolEquivalency::slot, true))
        return true;
    // Large format takes whatever tool the group has before the library is tried, and skips the
    // diameter search below.
    if (largeFormat && FindTool(ToolSource::machineGroup, ToolEquivalency::any, true))
        return true;
    if (FindTool(ToolSource::library, ToolEquivalency::key, true))
        return true;
    if (!largeFormat)
    {
        // The diameter is only the reference of this search: a miss leaves the record as it was.
        double const diameter = m_op.tool.diameter;
        m_op.tool.diameter = NearToolDiameter();
        // A hit replaces the whole tool record, so the borrowed diameter does not survive it.
        if (FindTool(ToolSource::library, ToolEquivalency::nearDiameter, true))
            return true;
        m_op.tool.diameter = diameter;
    }
    if (FindTool(ToolSource::library, ToolEquivalency::any, true))
        return true;
    post_warning(kWarningNoTool, DravinGeneric::GetChookResourceHandle(), nullptr, false);
    return CreateTool();
}

// Builds a tool from the parameters' bead width and travel speed, wraps it in an assembly and adds
// that to the machine group. The record is written last, so each failure on the way leaves
// m_op.tool as it was.
bool MCAMOp::CreateTool()
{
    ToolpathEngineParams::ToolInfo info;
    m_params.ExtractToolInformation(info);
    // A zero, negative or tiny width would collapse the lengths derived from it, so 1.0 stands in:
    // 0 gives 1.0, while 0.4 is kept. The speed is treated likewise with a smaller limit.
    double const d = info.beadWidth < 1e-5 ? 1.0 : info.beadWidth;
    double const w = info.travelSpeed < 1e-8 ? 1.0 : info.travelSpeed;

    auto def = std::make_unique<tool_def>();
    PutToolDefValue<int32_t>(*def, 0, 1);
    PutToolDefValue(*def, 8, d);
    PutToolDefValue(*def, 48, w);
    PutToolDefValue(*def, 56, w);
    PutToolDefValue<int32_t>(*def, 40, 1);
    PutToolDefValue<int32_t>(*def, 44, 1);
    // The explicit type sets the width written. A bare 1 would be deduced as int, too wide for
    // fields that lie two bytes apart, such as 82 and 84.
    PutToolDefValue<int16_t>(*def, 82, 1);
    PutToolDefValue<int16_t>(*def, 84, 1);
    SetText(def->info.name, std::wstring(LoadResourceString(kStringNewToolName, DravinGeneric::GetChookResourceHandle()).GetString()));
    PutToolDefValue<uint8_t>(*def, 976, IsMetric() ? 1 : 0);
    PutToolDefValue<int32_t>(*def, 980, 1);
    PutToolDefValue<int32_t>(*def, 992, 10000);
    PutToolDefValue<int32_t>(*def, 1004, m_toolManager ? m_toolManager->MachineGroup() : 0);
    // All six scale with the width: d = 2 gives 3, 6, 3.2, 2, 4 and 2, stored as doubles from 1032
    // to 1072 in steps of 8.
    double const lengths[6] = {1.5 * d, 3.0 * d, 1.6 * d, d, 2.0 * d, d};
    for (std::size_t i = 0; i < 6; ++i)
        PutToolDefValue(*def, 1032 + 8 * i, lengths[i]);
    PutToolDefValue(*def, 1752, d);
    SetText(def->process_code, std::wstring(ManufacturerToolCode().GetString()));

    auto const items = Cnc::Tool::CreateITlAssemblyItemFactory();
    auto const assemblies = Cnc::Tool::CreateITlAssemblyFactory();
    if (!items || !assemblies)
        return false;
    auto tool = items->CreateTool(*def);
    if (!tool)
        return false;
    auto assembly = assemblies->CreateAssembly(kNewAssemblyKind, IsMetric());
    if (!assembly)
        return false;
    assembly->SetMainTool(tool);
    tool->SetMfgToolCode(ManufacturerToolCode().GetString());
    int32_t const group = m_toolManager ? m_toolManager->MachineGroup() : 0;
    // Group numbers start at 1 here; the 0 used when there is no manager ends the call before the
    // tool system is asked to add anything.
    if (group < 1 || !Cnc::Tool::GetToolSystem().AddTlAssembly(assembly, group, false, false, true, true, false))
        return false;
    m_op.tool = assembly->GetMainTool()->GetOpToolInfo();
    return true;
}

// Reloads the group's tools and chooses the selection anew, by m_toolSlot or else by the
// parameters' tool name. Both must be current before the call. If neither matches, the first tool
// of the group is selected.
void MCAMOp::BuildListOfOpTools()
{
    if (!m_toolManager)
        return;
    m_toolManager->LoadMachineGroupTools();
    auto reference = NamedReference(m_params.ToolName());
    reference->slot = m_toolSlot;
    m_toolAssembly = m_toolManager->FindTool(ToolSource::machineGroup, ToolEquivalency::slotElseName, reference.get());
    if (!m_toolAssembly && !m_toolManager->MachineGroupTools().empty())
        m_toolAssembly = m_toolManager->MachineGroupTools().front();
}

// Unlike the group list, this has no fallback: a name the library lacks leaves no assembly
// selected. An empty library is warned about, and the search still runs.
void MCAMOp::BuildListOfLibTools()
{
    if (!m_toolManager)
        return;
    m_toolManager->LoadLibraryTools();
    if (m_toolManager->LibraryTools().empty())
        post_warning(kWarningEmptyToolLibrary, DravinGeneric::GetChookResourceHandle(), nullptr, false);
    auto reference = NamedReference(m_params.ToolName());
    m_toolAssembly = m_toolManager->FindTool(ToolSource::library, ToolEquivalency::name, reference.get());
}

// Hands the selected assembly's slot to the record and its diameter to the controllers. With
// nothing selected, both keep their values.
void MCAMOp::MapToolInfoFromStrategy(std::vector<std::shared_ptr<ControllerParams>> const& controllers)
{
    if (!m_toolAssembly || !m_toolAssembly->GetMainTool())
        return;
    op_tool_info const info = m_toolAssembly->GetMainTool()->GetOpToolInfo();
    m_op.tool.slot = info.slot;
    for (auto const& controller : controllers)
        if (controller)
            controller->SetToolInfo(info.diameter);
}

// The assembly must be non-null and have a main tool. The slots are not touched here; CopyTool
// sets them itself.
void MCAMOp::TakeTool(std::shared_ptr<Cnc::Tool::TlAssembly> const& assembly)
{
    m_toolAssembly = assembly;
    m_params.SetToolName(CString(assembly->GetMainTool()->GetName()));
}

// Needs a tool manager, which LoadToolFromStrategy checks before calling.
bool MCAMOp::CopyTool(std::shared_ptr<Cnc::Tool::TlAssembly> const& assembly)
{
    auto added = m_toolManager->AddToMachineGroup(*assembly);
    if (!added)
        return false;
    TakeTool(added);
    m_addedToolAssembly = added;
    m_toolSlot = added->GetMainTool()->GetOpToolInfo().slot;
    m_op.tool.slot = m_toolSlot;
    // Comes last because it selects again from m_toolSlot and the tool name; run earlier, it would
    // search with the previous tool's slot.
    BuildListOfOpTools();
    return true;
}

// Looks for the parameters' own tool name first, then for toolName, then for a near diameter,
// trying the group before the library. toolName is looked up in the group only. If nothing fits,
// the present selection stays.
void MCAMOp::LoadToolFromStrategy(CString const& toolName)
{
    if (!m_toolManager)
        return;
    auto reference = NamedReference(m_params.ToolName());
    if (auto found = m_toolManager->FindTool(ToolSource::machineGroup, ToolEquivalency::name, reference.get()))
        return TakeTool(found);
    // A copy the group refuses does not end the search; it falls through to toolName.
    if (auto found = m_toolManager->FindTool(ToolSource::library, ToolEquivalency::name, reference.get());
        found && CopyTool(found))
        return;
    reference = NamedReference(toolName);
    if (auto found = m_toolManager->FindTool(ToolSource::machineGroup, ToolEquivalency::name, reference.get()))
        return TakeTool(found);
    reference->diameter = NearToolDiameter();
    if (auto found = m_toolManager->FindTool(ToolSource::machineGroup, ToolEquivalency::nearDiameter, reference.get()))
        return TakeTool(found);
    if (auto found = m_toolManager->FindTool(ToolSource::library, ToolEquivalency::nearDiameter, reference.get()))
        CopyTool(found);
}
