#include "Dravin/DravinGeneric/binding/MCToolManager.h"

#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/Tools.h"

MCToolManager::MCToolManager(CString const& processCode) : m_processCode(processCode)
{
    if (op_group const* machine = OMgetActiveMachineGroup(false))
    {
        m_machineGroup = machine->id;
        m_toolLibraryPath = ToolLibrary(machine, nullptr, nullptr, nullptr);
    }
}
