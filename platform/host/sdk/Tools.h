#pragma once
// The host's tools: the tool definition record, tools and holders, tool assemblies, the tool system of the
// part (the assemblies of every machine group), tool libraries in files, the factories, and the tool library
// a machine group names.
#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/Operations.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// The host's tool definition (2304 bytes); its first 1032 bytes are the operation tool information of the
// tool. The other positions are written by position (PutToolDefValue).
struct tool_def
{
    op_tool_info info;
    // 1032 to 1072: six lengths of the tool's shape.
    double lengths[6];
    uint8_t bytes1080[24];
    char16_t process_code[60];
    uint8_t bytes1224[528];
    double length1752;
    uint8_t bytes1760[544];
};
static_assert(sizeof(tool_def) == 2304);
static_assert(std::is_standard_layout_v<tool_def> && std::is_trivially_copyable_v<tool_def>);
static_assert(offsetof(tool_def, lengths) == 1032);
static_assert(offsetof(tool_def, process_code) == 1104);
static_assert(offsetof(tool_def, length1752) == 1752);

// Writes the value at the byte position of the definition.
template <typename T>
void PutToolDefValue(tool_def& def, std::size_t position, T value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    auto* bytes = reinterpret_cast<unsigned char*>(&def);
    auto const* from = reinterpret_cast<unsigned char const*>(&value);
    for (std::size_t i = 0; i < sizeof(T) && position + i < sizeof(tool_def); ++i)
        bytes[position + i] = from[i];
}

namespace Cnc::Tool
{
class TlTool
{
public:
    explicit TlTool(tool_def const& def) : m_def(def) {}
    virtual ~TlTool() = default;
    virtual std::shared_ptr<TlTool> CloneTool() const { return std::make_shared<TlTool>(*this); }

    tool_def const& Definition() const { return m_def; }
    tool_def& Definition() { return m_def; }
    // The tool as an operation's tool information.
    op_tool_info GetOpToolInfo() const { return m_def.info; }
    std::wstring GetName() const;
    std::wstring GetMfgToolCode() const { return m_mfgCode; }
    void SetMfgToolCode(std::wstring const& code) { m_mfgCode = code; }
    int32_t GetToolNumber() const { return m_def.info.number; }
    int32_t GetSlot() const { return m_def.info.slot; }
    // The user's description of the tool; tool library files do not keep it here.
    std::wstring GetDescription() const { return m_description; }
    void SetDescription(std::wstring const& description) { m_description = description; }

private:
    tool_def m_def;
    std::wstring m_mfgCode;
    std::wstring m_description;
};

class TlToolMill : public TlTool
{
public:
    using TlTool::TlTool;
    std::shared_ptr<TlTool> CloneTool() const override { return std::make_shared<TlToolMill>(*this); }
    std::shared_ptr<TlToolMill> Clone() const { return std::make_shared<TlToolMill>(*this); }
};

class TlHolder
{
public:
    explicit TlHolder(std::wstring name = {}) : m_name(std::move(name)) {}
    std::shared_ptr<TlHolder> Clone() const { return std::make_shared<TlHolder>(*this); }
    std::wstring const& GetName() const { return m_name; }
    void SetName(std::wstring const& name) { m_name = name; }

private:
    std::wstring m_name;
};

// A tool assembly: its main tool and main holder, its kind and units, its machine group and whether it is
// the group's default.
class TlAssembly
{
public:
    TlAssembly(int kind, bool metric) : m_kind(kind), m_metric(metric) {}
    // A copy with copies of its tool and holder.
    std::shared_ptr<TlAssembly> Clone() const;

    int Kind() const { return m_kind; }
    bool IsMetric() const { return m_metric; }
    std::shared_ptr<TlTool> GetMainTool() const { return m_tool; }
    void SetMainTool(std::shared_ptr<TlTool> tool) { m_tool = std::move(tool); }
    std::shared_ptr<TlHolder> GetMainHolder() const { return m_holder; }
    void SetMainHolder(std::shared_ptr<TlHolder> holder) { m_holder = std::move(holder); }
    int32_t GetMachineGroup() const { return m_machineGroup; }
    void SetMachineGroup(int32_t group);
    bool GetIsDefaultAssembly() const { return m_default; }
    void SetIsDefaultAssembly(bool isDefault) { m_default = isDefault; }
    // The main tool's slot; 0 without a main tool.
    int32_t GetSlot() const { return m_tool ? m_tool->Definition().info.slot : 0; }
    // The main tool's number; 0 without a main tool.
    int32_t GetToolNumber() const { return m_tool ? m_tool->GetToolNumber() : 0; }

private:
    int m_kind = 0;
    bool m_metric = true;
    std::shared_ptr<TlTool> m_tool;
    std::shared_ptr<TlHolder> m_holder;
    int32_t m_machineGroup = 0;
    bool m_default = false;
};

// The tool assemblies of the part.
class ToolSystem
{
public:
    // Copies of the host's assemblies, in the order they were added.
    std::vector<std::shared_ptr<TlAssembly>> GetAllTlAssemblies() const;
    // Adds the assembly to the machine group: the assembly and its main tool take the group, the tool the
    // group's next free slot (written into the assembly given). False without a main tool, for a group the
    // host does not list, or when the host refuses. The flags have no effect here.
    bool AddTlAssembly(std::shared_ptr<TlAssembly> const& assembly, int32_t machineGroup, bool a, bool b, bool c,
                       bool d, bool e);
};

ToolSystem& GetToolSystem();

// Stores the assembly's solids on the level: the tool as a square prism of its diameter (10 without one) and
// four diameters long from the origin up, in the tool colour; the holder, when the assembly has one, as a
// prism twice as wide above it in the holder colour (millToolHolderColor). False without a main tool. The
// level parameters have no effect here.
bool ExportSolidsToLevel(TlAssembly const& assembly, int32_t level, void const* levelParameters);

// A tool library read from its file.
class TlLibrary
{
public:
    explicit TlLibrary(std::vector<std::shared_ptr<TlAssembly>> assemblies) : m_assemblies(std::move(assemblies)) {}
    std::vector<std::shared_ptr<TlAssembly>> GetAllTlAssemblies() const { return m_assemblies; }
    void Close() { m_assemblies.clear(); }

private:
    std::vector<std::shared_ptr<TlAssembly>> m_assemblies;
};

class ToolLibrarySystem
{
public:
    // Null when the file cannot be read as a tool library. The flags have no effect here.
    static std::shared_ptr<TlLibrary> OpenLibrary(std::wstring const& path, bool a, bool b);
    // The host's file chooser for a tool library, opened at `path`; on a choice `path` is the chosen file.
    // False when the user cancels. Scripted by hostsdk::ChooseToolLibrary; recorded as
    // "BrowseForToolLibraryToOpen" with the starting path.
    static bool BrowseForToolLibraryToOpen(std::wstring& path);
};

class ITlAssemblyFactory
{
public:
    std::shared_ptr<TlAssembly> CreateAssembly(int kind, bool metric) const;
};

class ITlAssemblyItemFactory
{
public:
    std::shared_ptr<TlToolMill> CreateTool(tool_def const& def) const;
    std::shared_ptr<TlHolder> CreateHolder(std::wstring const& name) const;
};

// Null while the host withholds its factories (hostsdk::WithholdToolFactories).
std::shared_ptr<ITlAssemblyFactory> CreateITlAssemblyFactory();
std::shared_ptr<ITlAssemblyItemFactory> CreateITlAssemblyItemFactory();
} // namespace Cnc::Tool

// The tool library of the machine group (the active machine group for null); empty when it names none. The
// other arguments have no effect here.
std::wstring ToolLibrary(op_group const* group, void* a, void* b, void* c);

// Makes the file the machine group's tool library; false for no group. The flag (save the machine group)
// has no effect here.
bool SetToolLibrary(op_group const* group, std::wstring const& path, bool save);

namespace hostsdk
{
// The tool library the machine group names.
void SetToolLibrary(int32_t machineGroup, std::wstring const& path);
// The answers of the next tool library choosers, in order: a path, or none for a cancel. A chooser with no
// answer left is cancelled.
void ChooseToolLibrary(std::optional<std::wstring> answer);

// A tool of the diameter with the name and manufacturer tool code, as an assembly of no machine group.
std::shared_ptr<Cnc::Tool::TlAssembly> MakeToolAssembly(std::wstring const& name, double diameter,
                                                        std::wstring const& code, int32_t number = 1,
                                                        bool metric = true);
// Adds a tool to the machine group; answers its slot (0 when the host refused it).
int32_t AddTool(int32_t machineGroup, std::wstring const& name, double diameter, std::wstring const& code,
                int32_t number = 1);
// Writes a tool library file of the assemblies (the project's own format: a header line, then per assembly
// its kind, units, default flag, holder name, code and the definition's bytes).
bool WriteToolLibrary(std::wstring const& path, std::vector<std::shared_ptr<Cnc::Tool::TlAssembly>> const& tools);
// Faults: the host refuses to add assemblies; the factories are withheld.
void RefuseToolAdds(bool refuse);
void WithholdToolFactories(bool withhold);
void ResetTools();
} // namespace hostsdk

// The colours of exported tool solids: the holder's, and the tool's (12 and 14 after ResetHost).
extern uint8_t millToolHolderColor;
extern uint8_t millToolColor;
