/*
 * Keeps the part's tool assemblies, the library path of each machine group and the scripted
 * chooser answers in one static state, and reads and writes tool library files. Assemblies are
 * cloned on the way into that state and on the way out, so a caller's object does not share its
 * tool or holder with the stored one. WriteToolLibrary and OpenLibrary are the two halves of one
 * byte format and have to change together. The hostsdk functions fill the state and switch its
 * faults on; ResetTools puts everything back to the defaults.
 */
#include "platform/host/sdk/Tools.h"

#include "platform/host/sdk/HostTypes.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Solids.h"
#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <deque>
#include <map>

namespace
{
struct ToolsState
{
    // Machine group id to library path; a group without an entry reads as an empty path.
    std::map<int32_t, std::wstring> libraries;
    // In the order added. Each entry has a main tool, because AddTlAssembly turns away an assembly
    // without one and its slot search dereferences the tool.
    std::vector<std::shared_ptr<Cnc::Tool::TlAssembly>> assemblies;
    bool refuseAdds = false;
    bool withholdFactories = false;
    // The front is the next answer; an empty optional is a cancel.
    std::deque<std::optional<std::wstring>> libraryChoices;
};

// The state is built on the first call, so it does not depend on the order in which other statics
// are initialised.
ToolsState& Tools()
{
    static ToolsState state;
    return state;
}

// The literal's closing zero is not part of the file: the writer's string stops before it and the
// reader compares sizeof minus one bytes.
char const kToolLibraryHeader[] = "ORVEX TOOL LIBRARY 1\n";

// Appends the four bytes in the machine's own byte order; ToolLibraryReader::Bytes copies them
// back the same way.
void PutU32(std::string& out, uint32_t value)
{
    out.append(reinterpret_cast<char const*>(&value), sizeof value);
}

void PutText(std::string& out, std::wstring const& text)
{
    std::string const utf8 = winstub::WideToUtf8(text);
    // The length counts UTF-8 bytes, not characters: a text of one "é" is written with length 2.
    PutU32(out, static_cast<uint32_t>(utf8.size()));
    out += utf8;
}

// Reads from a byte range, failing once past its end.
class ToolLibraryReader
{
public:
    // Keeps a reference only, so the string has to outlive the reader; a temporary must not be
    // passed.
    explicit ToolLibraryReader(std::string const& bytes) : m_bytes(bytes) {}
    bool Bytes(void* to, std::size_t n)
    {
        // Comparing with the bytes left, rather than adding n to m_at, cannot overflow for a huge
        // n. m_at never passes the size, so the subtraction does not wrap.
        if (n > m_bytes.size() - m_at)
            return false;
        std::memcpy(to, m_bytes.data() + m_at, n);
        m_at += n;
        return true;
    }
    bool Text(std::wstring& text)
    {
        uint32_t n = 0;
        // When the text does not fit, its length has already been consumed, so a reader is of no
        // further use after a failure.
        if (!Bytes(&n, sizeof n) || n > m_bytes.size() - m_at)
            return false;
        text = winstub::Utf8ToWide(m_bytes.substr(m_at, n));
        m_at += n;
        return true;
    }

private:
    std::string const& m_bytes;
    std::size_t m_at = 0;
};
} // namespace

namespace Cnc::Tool
{
std::wstring TlTool::GetName() const
{
    return ToWide(m_def.info.name);
}

std::shared_ptr<TlAssembly> TlAssembly::Clone() const
{
    // The copy constructor still shares the tool and holder with the original; replacing both
    // below is what makes the copy independent. CloneTool is virtual, so a mill tool stays a mill
    // tool.
    auto copy = std::make_shared<TlAssembly>(*this);
    if (m_tool)
        copy->m_tool = m_tool->CloneTool();
    if (m_holder)
        copy->m_holder = m_holder->Clone();
    return copy;
}

// The group is held twice, in the assembly and in the tool's record. A tool set afterwards is not
// updated, so set the main tool first.
void TlAssembly::SetMachineGroup(int32_t group)
{
    m_machineGroup = group;
    if (m_tool)
        m_tool->Definition().info.machine_group = group;
}

std::vector<std::shared_ptr<TlAssembly>> ToolSystem::GetAllTlAssemblies() const
{
    std::vector<std::shared_ptr<TlAssembly>> out;
    for (auto const& assembly : Tools().assemblies)
        out.push_back(assembly->Clone());
    return out;
}

bool ToolSystem::AddTlAssembly(std::shared_ptr<TlAssembly> const& assembly, int32_t machineGroup, bool, bool, bool,
                               bool, bool)
{
    ToolsState& state = Tools();
    op_group* group = Cnc::Globals::Database::MainGrpMgr().GetMainGrpList().GroupByID(machineGroup);
    // A listed group is still refused when its own machine_group is not 0.
    if (state.refuseAdds || !assembly || !assembly->GetMainTool() || !group || group->machine_group != 0)
        return false;
    // The new slot is one above the highest in the same group, or 1 for a group without tools.
    // With slots 1 and 2 taken it is 3; tools of other groups do not count.
    int32_t slot = 1;
    for (auto const& held : state.assemblies)
        if (held->GetMachineGroup() == machineGroup)
            slot = std::max(slot, held->GetMainTool()->Definition().info.slot + 1);
    // Group and slot go into the caller's object before it is cloned, so both carry them; AddTool
    // reads the slot back from its own object.
    assembly->SetMachineGroup(machineGroup);
    assembly->GetMainTool()->Definition().info.slot = slot;
    state.assemblies.push_back(assembly->Clone());
    return true;
}

namespace
{
// The six faces of the box from `low` to `high`, two triangles each.
std::vector<hostsdk::Triangles> BoxFaces(P3D const& low, P3D const& high)
{
    // The bits of i choose the high side: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is high
    // x, low y, high z.
    auto corner = [&](int i) { return P3D{i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z}; };
    // Each row goes round its face counter-clockwise as seen from outside, so the triangles'
    // normals point out of the box. Both triangles share the diagonal from the first to the third
    // corner.
    int const quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<hostsdk::Triangles> faces;
    for (auto const& q : quads)
        faces.push_back({corner(q[0]), corner(q[1]), corner(q[2]), corner(q[0]), corner(q[2]), corner(q[3])});
    return faces;
}
} // namespace

bool ExportSolidsToLevel(TlAssembly const& assembly, int32_t level, void const*)
{
    // Recorded before the check, so a call without a main tool appears in the record too.
    hostsdk::RecordHostCall({L"ExportSolidsToLevel", {}, {double(assembly.GetSlot()), double(level)}, nullptr});
    if (!assembly.GetMainTool())
        return false;
    double const d = assembly.GetMainTool()->Definition().info.diameter > 0.0
                         ? assembly.GetMainTool()->Definition().info.diameter
                         : 10.0;
    // With a diameter of 10 the tool spans -5 to 5 in x and y and 0 to 40 in z; the holder spans
    // -10 to 10 and 40 to 60.
    if (!hostsdk::AddSolid(BoxFaces(P3D{-d / 2, -d / 2, 0}, P3D{d / 2, d / 2, 4 * d}), millToolColor, level))
        return false;
    if (assembly.GetMainHolder() &&
        !hostsdk::AddSolid(BoxFaces(P3D{-d, -d, 4 * d}, P3D{d, d, 6 * d}), millToolHolderColor, level))
        return false;
    return true;
}

ToolSystem& GetToolSystem()
{
    static ToolSystem system;
    return system;
}

std::shared_ptr<TlLibrary> ToolLibrarySystem::OpenLibrary(std::wstring const& path, bool, bool)
{
    std::ifstream in(winstub::ToPath(path), std::ios::binary);
    if (!in)
        return nullptr;
    std::string const bytes(std::istreambuf_iterator<char>(in), {});
    std::size_t const headerSize = sizeof kToolLibraryHeader - 1;
    // A file shorter than the header compares unequal, so the substr below cannot start past the
    // end.
    if (bytes.compare(0, headerSize, kToolLibraryHeader) != 0)
        return nullptr;
    std::string const body = bytes.substr(headerSize);
    ToolLibraryReader reader(body);
    uint32_t count = 0;
    if (!reader.Bytes(&count, sizeof count))
        return nullptr;
    std::vector<std::shared_ptr<TlAssembly>> assemblies;
    // A count larger than the records present ends in a failed read, which rejects the whole
    // library instead of returning part of it.
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t kind = 0;
        uint8_t metric = 0, isDefault = 0;
        std::wstring holder, code;
        auto def = std::make_unique<tool_def>();
        // The reads follow the order in which WriteToolLibrary appends the fields, and the first
        // short one stops the chain. The definition is taken as raw bytes, so a change to
        // tool_def's layout changes the file format.
        if (!reader.Bytes(&kind, sizeof kind) || !reader.Bytes(&metric, 1) || !reader.Bytes(&isDefault, 1) ||
            !reader.Text(holder) || !reader.Text(code) || !reader.Bytes(def.get(), sizeof(tool_def)))
            return nullptr;
        auto assembly = std::make_shared<TlAssembly>(kind, metric != 0);
        auto tool = std::make_shared<TlToolMill>(*def);
        // GetMfgToolCode answers a member of the tool, not process_code in the record, so the code
        // has to be set apart from the definition.
        tool->SetMfgToolCode(code);
        assembly->SetMainTool(tool);
        assembly->SetMainHolder(std::make_shared<TlHolder>(holder));
        assembly->SetIsDefaultAssembly(isDefault != 0);
        assembly->SetMachineGroup(def->info.machine_group);
        assemblies.push_back(assembly);
    }
    return std::make_shared<TlLibrary>(std::move(assemblies));
}

std::shared_ptr<TlAssembly> ITlAssemblyFactory::CreateAssembly(int kind, bool metric) const
{
    return std::make_shared<TlAssembly>(kind, metric);
}

std::shared_ptr<TlToolMill> ITlAssemblyItemFactory::CreateTool(tool_def const& def) const
{
    return std::make_shared<TlToolMill>(def);
}

std::shared_ptr<TlHolder> ITlAssemblyItemFactory::CreateHolder(std::wstring const& name) const
{
    return std::make_shared<TlHolder>(name);
}

std::shared_ptr<ITlAssemblyFactory> CreateITlAssemblyFactory()
{
    return Tools().withholdFactories ? nullptr : std::make_shared<ITlAssemblyFactory>();
}

std::shared_ptr<ITlAssemblyItemFactory> CreateITlAssemblyItemFactory()
{
    return Tools().withholdFactories ? nullptr : std::make_shared<ITlAssemblyItemFactory>();
}
} // namespace Cnc::Tool

std::wstring ToolLibrary(op_group const* group, void*, void*, void*)
{
    if (!group)
        group = OMgetActiveMachineGroup(false);
    if (!group)
        return {};
    // Looked up with find, since operator[] would add an entry for a group that has none.
    auto it = Tools().libraries.find(group->id);
    return it == Tools().libraries.end() ? std::wstring{} : it->second;
}

// Each call uses up one answer. The path is recorded as it came in and changes only on a choice; a
// cancel leaves it alone.
bool Cnc::Tool::ToolLibrarySystem::BrowseForToolLibraryToOpen(std::wstring& path)
{
    hostsdk::RecordHostCall({L"BrowseForToolLibraryToOpen", path, {}, nullptr});
    auto& choices = Tools().libraryChoices;
    if (choices.empty())
        return false;
    std::optional<std::wstring> const answer = choices.front();
    choices.pop_front();
    if (!answer)
        return false;
    path = *answer;
    return true;
}

bool SetToolLibrary(op_group const* group, std::wstring const& path, bool)
{
    if (!group)
        return false;
    Tools().libraries[group->id] = path;
    return true;
}

namespace hostsdk
{
void SetToolLibrary(int32_t machineGroup, std::wstring const& path)
{
    Tools().libraries[machineGroup] = path;
}

void ChooseToolLibrary(std::optional<std::wstring> answer)
{
    Tools().libraryChoices.push_back(std::move(answer));
}

// Puts the code both in the record and in the tool object, as the two are read separately. The
// machine group stays 0 until the assembly is added.
std::shared_ptr<Cnc::Tool::TlAssembly> MakeToolAssembly(std::wstring const& name, double diameter,
                                                        std::wstring const& code, int32_t number, bool metric)
{
    auto def = std::make_unique<tool_def>();
    def->info.number = number;
    def->info.diameter = diameter;
    SetText(def->info.name, name);
    SetText(def->process_code, code);
    auto tool = std::make_shared<Cnc::Tool::TlToolMill>(*def);
    tool->SetMfgToolCode(code);
    auto assembly = std::make_shared<Cnc::Tool::TlAssembly>(10, metric);
    assembly->SetMainTool(tool);
    assembly->SetMainHolder(std::make_shared<Cnc::Tool::TlHolder>(L"Holder " + name));
    return assembly;
}

int32_t AddTool(int32_t machineGroup, std::wstring const& name, double diameter, std::wstring const& code,
                int32_t number)
{
    auto assembly = MakeToolAssembly(name, diameter, code, number);
    if (!Cnc::Tool::GetToolSystem().AddTlAssembly(assembly, machineGroup, false, false, true, true, false))
        return 0;
    // Slots start at 1, so 0 can stand for a refusal.
    return assembly->GetMainTool()->Definition().info.slot;
}

bool WriteToolLibrary(std::wstring const& path, std::vector<std::shared_ptr<Cnc::Tool::TlAssembly>> const& tools)
{
    std::string out = kToolLibraryHeader;
    PutU32(out, static_cast<uint32_t>(tools.size()));
    for (auto const& assembly : tools)
    {
        int32_t const kind = assembly->Kind();
        out.append(reinterpret_cast<char const*>(&kind), sizeof kind);
        out += static_cast<char>(assembly->IsMetric() ? 1 : 0);
        out += static_cast<char>(assembly->GetIsDefaultAssembly() ? 1 : 0);
        // The format has no mark for a missing holder or tool: they are written as an empty name,
        // and as an empty code with a default record. OpenLibrary builds a holder and a tool from
        // them.
        PutText(out, assembly->GetMainHolder() ? assembly->GetMainHolder()->GetName() : std::wstring());
        auto const tool = assembly->GetMainTool();
        PutText(out, tool ? tool->GetMfgToolCode() : std::wstring());
        auto def = std::make_unique<tool_def>();
        if (tool)
            *def = tool->Definition();
        out.append(reinterpret_cast<char const*>(def.get()), sizeof(tool_def));
    }
    std::ofstream file(winstub::ToPath(path), std::ios::binary | std::ios::trunc);
    // A file that did not open gives false before anything is written.
    return file && file.write(out.data(), static_cast<std::streamsize>(out.size()));
}

void RefuseToolAdds(bool refuse)
{
    Tools().refuseAdds = refuse;
}

void WithholdToolFactories(bool withhold)
{
    Tools().withholdFactories = withhold;
}

void ResetTools()
{
    // The colours are globals outside ToolsState, so they are reset by hand, to the same values as
    // their definitions below.
    Tools() = ToolsState();
    millToolHolderColor = 12;
    millToolColor = 14;
}
} // namespace hostsdk

uint8_t millToolHolderColor = 12;
uint8_t millToolColor = 14;
