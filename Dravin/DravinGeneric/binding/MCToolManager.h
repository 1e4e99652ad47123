#pragma once
// The tools of one process that an operation may use: the machine group's and its tool library's tool
// assemblies whose manufacturer tool code is the process code. The lists are loaded once the host's tool
// system is there; until then they stay empty.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/CString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Cnc::Tool
{
class TlAssembly;
}

class DRAVINGENERIC_EXPORT MCToolManager
{
public:
    // The machine group and its tool library from the host's active machine group.
    explicit MCToolManager(CString const& processCode);

    int32_t MachineGroup() const { return m_machineGroup; }
    CString const& ProcessCode() const { return m_processCode; }
    std::wstring const& ToolLibraryPath() const { return m_toolLibraryPath; }

private:
    std::vector<std::shared_ptr<Cnc::Tool::TlAssembly>> m_machineGroupTools;
    std::vector<std::shared_ptr<Cnc::Tool::TlAssembly>> m_libraryTools;
    // 0 when no machine group was active.
    int32_t m_machineGroup = 0;
    CString m_processCode;
    std::wstring m_toolLibraryPath;
};
