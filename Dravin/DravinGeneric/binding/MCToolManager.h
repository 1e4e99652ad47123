#pragma once
// The tools of one process that an operation may use: clones of the machine group's and its tool library's
// tool assemblies whose manufacturer tool code is the process code (ignoring case), and the search of one
// by a matching rule.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/host/sdk/Operations.h"
#include "platform/ui/CString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Cnc::Tool
{
class TlAssembly;
}

enum class ToolSource : int32_t
{
    machineGroup = 0,
    library = 1,
};

// How a candidate's tool information matches the reference's.
enum class ToolEquivalency : int32_t
{
    any = 0,
    slot = 1,
    name = 2,
    slotElseName = 3,
    numberDiameterName = 4,
    nearDiameter = 5,
    key = 6,
};

class DRAVINGENERIC_EXPORT MCToolManager
{
public:
    struct ToolKey
    {
        std::wstring name;
        int32_t number = 0;
        int32_t machineGroup = 0;
        double diameter = 0.0;

        explicit ToolKey(op_tool_info const& info);
        bool operator==(ToolKey const& other) const;
    };

    using Tools = std::vector<std::shared_ptr<Cnc::Tool::TlAssembly>>;

    // The machine group and its tool library from the host's active machine group; both lists loaded.
    explicit MCToolManager(CString const& processCode);

    void LoadMachineGroupTools();
    void LoadLibraryTools();
    // A clone of the first matching assembly of the source, or none. The reference may be absent only for
    // rule 0.
    std::shared_ptr<Cnc::Tool::TlAssembly> FindTool(ToolSource source, ToolEquivalency rule,
                                                    op_tool_info const* reference) const;
    // Copies the library assembly into the machine group; the new assembly, or none when the host refused.
    std::shared_ptr<Cnc::Tool::TlAssembly> AddToMachineGroup(Cnc::Tool::TlAssembly const& libraryTool) const;

    int32_t MachineGroup() const { return m_machineGroup; }
    CString const& ProcessCode() const { return m_processCode; }
    std::wstring const& ToolLibraryPath() const { return m_toolLibraryPath; }
    Tools const& MachineGroupTools() const { return m_machineGroupTools; }
    Tools const& LibraryTools() const { return m_libraryTools; }
    // Whether the assembly's main tool carries the process code.
    bool IsProcessTool(Cnc::Tool::TlAssembly const& assembly) const;

private:
    Tools m_machineGroupTools;
    Tools m_libraryTools;
    // 0 when no machine group was active.
    int32_t m_machineGroup = 0;
    CString m_processCode;
    std::wstring m_toolLibraryPath;
};
