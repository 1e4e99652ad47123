/*
 * Keeps two lists of cloned tool assemblies, one from the host's tool system and one from a tool
 * library, and looks up a tool in either by a matching rule. The constructor takes the machine
 * group active at that moment, and both load methods filter with IsProcessTool. FindTool works on
 * these snapshots and does not ask the host again, so a tool that AddToMachineGroup has added is
 * found only after another LoadMachineGroupTools. Without an active machine group the lists stay
 * empty, and both FindTool and AddToMachineGroup return null.
 */
#include "Dravin/DravinGeneric/binding/MCToolManager.h"

#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/HostTypes.h"
#include "platform/host/sdk/Tools.h"

#include <cmath>
#include <cwctype>

namespace
{
// Compares one character at a time with towlower, which follows the current C locale. A letter
// whose other case takes two characters does not match it.
bool SameTextIgnoringCase(std::wstring const& a, std::wstring const& b)
{
    // Equal lengths are what make indexing b by a's positions valid below.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

// Tests one candidate against the reference. FindTool has already refused a null reference for
// every rule but any.
bool ToolMatches(ToolEquivalency rule, op_tool_info const& candidate, op_tool_info const* reference)
{
    // Has to come before the reference is read, because this is the one rule for which it may be
    // null.
    if (rule == ToolEquivalency::any)
        return true;
    std::wstring const name = ToWide(candidate.name);
    std::wstring const referenceName = ToWide(reference->name);
    switch (rule)
    {
    case ToolEquivalency::slot:
        return candidate.slot == reference->slot;
    case ToolEquivalency::name:
    // The slot half of this rule is a separate earlier pass in FindTool, so here only the name is
    // left to compare.
    case ToolEquivalency::slotElseName:
        return SameTextIgnoringCase(name, referenceName);
    case ToolEquivalency::numberDiameterName:
        return candidate.number == reference->number &&
               std::fabs(candidate.diameter - reference->diameter) < 1e-8 && SameTextIgnoringCase(name, referenceName);
    case ToolEquivalency::nearDiameter:
        // The tolerance follows the host's IsMetric(), not the units of the candidate. With a
        // metric reference of 2.0, a candidate of 2.25 matches (0.25 < 0.3) and one of 2.35 does
        // not.
        return std::fabs(candidate.diameter - reference->diameter) < (IsMetric() ? 0.3 : 0.01);
    case ToolEquivalency::key:
        // Stricter than the name rules: the key compares names with their case and includes the
        // machine group.
        return MCToolManager::ToolKey(candidate) == MCToolManager::ToolKey(*reference);
    default:
        return false;
    }
}
} // namespace

MCToolManager::ToolKey::ToolKey(op_tool_info const& info)
    : name(ToWide(info.name)), number(info.number), machineGroup(info.machine_group), diameter(info.diameter)
{
}

bool MCToolManager::ToolKey::operator==(ToolKey const& other) const
{
    // Diameters are compared within 1e-8 so that rounding does not separate equal tools. The name
    // comparison is case-sensitive.
    return name == other.name && number == other.number && machineGroup == other.machineGroup &&
           std::fabs(diameter - other.diameter) < 1e-8;
}

MCToolManager::MCToolManager(CString const& processCode) : m_processCode(processCode)
{
    // The id is read once and kept for the object's life. It stays 0 when no group is active,
    // which the other methods test for.
    if (op_group const* machine = OMgetActiveMachineGroup(false))
    {
        m_machineGroup = machine->id;
        m_toolLibraryPath = ToolLibrary(machine, nullptr, nullptr, nullptr);
    }
    LoadMachineGroupTools();
    LoadLibraryTools();
}

// A true result also guarantees a main tool, and FindTool relies on that when it reads the
// candidate's tool information.
bool MCToolManager::IsProcessTool(Cnc::Tool::TlAssembly const& assembly) const
{
    auto const tool = assembly.GetMainTool();
    return tool && SameTextIgnoringCase(tool->GetMfgToolCode(), m_processCode.GetString());
}

void MCToolManager::LoadMachineGroupTools()
{
    m_machineGroupTools.clear();
    if (m_machineGroup < 1)
        return;
    // Clones are stored, so the list does not share its assembly objects with the tool system.
    for (auto const& assembly : Cnc::Tool::GetToolSystem().GetAllTlAssemblies())
        if (assembly->GetMachineGroup() == m_machineGroup && IsProcessTool(*assembly))
            m_machineGroupTools.push_back(assembly->Clone());
}

void MCToolManager::LoadLibraryTools()
{
    m_libraryTools.clear();
    op_group const* machine = OMgetActiveMachineGroup(false);
    // The path is taken from the group active at this call, while m_machineGroup keeps the value
    // from construction.
    m_toolLibraryPath = machine ? ToolLibrary(machine, nullptr, nullptr, nullptr) : std::wstring();
    if (m_machineGroup < 1)
        return;
    auto library = Cnc::Tool::ToolLibrarySystem::OpenLibrary(m_toolLibraryPath, false, true);
    // A library that cannot be opened leaves the list empty, since it was cleared above, and
    // nothing is reported.
    if (!library)
        return;
    // Cloning happens while the library is open, so the list holds assemblies of its own after
    // Close.
    for (auto const& assembly : library->GetAllTlAssemblies())
        if (IsProcessTool(*assembly))
            m_libraryTools.push_back(assembly->Clone());
    library->Close();
}

// Returns the first match in list order as a new clone, so changing the result leaves the stored
// list as it was. An unknown source gives null, just like a search without a match.
std::shared_ptr<Cnc::Tool::TlAssembly> MCToolManager::FindTool(ToolSource source, ToolEquivalency rule,
                                                               op_tool_info const* reference) const
{
    if (m_machineGroup < 1 || (!reference && rule != ToolEquivalency::any))
        return nullptr;
    if (source != ToolSource::machineGroup && source != ToolSource::library)
        return nullptr;
    Tools const& candidates = source == ToolSource::machineGroup ? m_machineGroupTools : m_libraryTools;
    auto search = [&](ToolEquivalency passRule) -> std::shared_ptr<Cnc::Tool::TlAssembly>
    {
        for (auto const& candidate : candidates)
        {
            // Checked again although loading filtered already: the list accessors hand out
            // pointers to modifiable assemblies, so a candidate may have changed since.
            if (!IsProcessTool(*candidate))
                continue;
            if (source == ToolSource::machineGroup && candidate->GetMachineGroup() != m_machineGroup)
                continue;
            op_tool_info info = candidate->GetMainTool()->GetOpToolInfo();
            // A library tool takes over the reference's group number so that the key rule compares
            // only name, number and diameter. With a reference in group 3, a library tool stored
            // with group 0 is compared as group 3.
            if (source == ToolSource::library && reference)
                info.machine_group = reference->machine_group;
            if (ToolMatches(passRule, info, reference))
                return candidate->Clone();
        }
        return nullptr;
    };
    // Rule 3 takes a slot match over a name match wherever they stand in the list.
    if (rule == ToolEquivalency::slotElseName)
        if (auto bySlot = search(ToolEquivalency::slot))
            return bySlot;
    // For slotElseName this is the second pass, by name. With a reference of slot 2 named "tip", a
    // slot 2 tool later in the list has already won over an earlier "Tip" in slot 4.
    return search(rule);
}

std::shared_ptr<Cnc::Tool::TlAssembly> MCToolManager::AddToMachineGroup(Cnc::Tool::TlAssembly const& libraryTool) const
{
    if (m_machineGroup <= 0)
        return nullptr;
    auto const assemblies = Cnc::Tool::CreateITlAssemblyFactory();
    auto const items = Cnc::Tool::CreateITlAssemblyItemFactory();
    // Only mill type tools can be copied. For another type the cast gives null and the method
    // returns null before anything is created.
    auto const tool = std::dynamic_pointer_cast<Cnc::Tool::TlToolMill>(libraryTool.GetMainTool());
    if (!assemblies || !items || !tool)
        return nullptr;
    auto assembly = assemblies->CreateAssembly(libraryTool.Kind(), libraryTool.IsMetric());
    assembly->SetMainTool(tool->Clone());
    if (auto const holder = libraryTool.GetMainHolder())
    {
        auto copy = holder->Clone();
        // The name is set explicitly, so the copy carries the holder's name whatever Clone does
        // with it.
        copy->SetName(holder->GetName());
        assembly->SetMainHolder(copy);
    }
    assembly->SetMachineGroup(m_machineGroup);
    assembly->SetIsDefaultAssembly(libraryTool.GetIsDefaultAssembly());
    // Group, tool and holder are all set before the host receives the assembly. If it refuses, the
    // new assembly is dropped and the caller gets null.
    if (!Cnc::Tool::GetToolSystem().AddTlAssembly(assembly, m_machineGroup, false, false, true, true, false))
        return nullptr;
    return assembly;
}
