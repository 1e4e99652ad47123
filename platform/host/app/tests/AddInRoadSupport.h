#pragma once
// A host with an add-in loaded from the build's add-in folder, for tests and benchmarks that drive the
// add-in's entries in-process, and the settings a user would type into an operation's sheet, stored in the
// operation as the sheet's OK stores them.
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "platform/host/app/AddInRoad.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Operations.h"

#include <memory>
#include <string>

namespace camhosttest
{
// A fresh host whose add-in folder is the build's; the add-in is loaded (version checked, opened) and
// unloaded again, and the host is reset, when the object goes.
class LoadedAddIn
{
public:
    LoadedAddIn(std::wstring const& folder, std::wstring const& name)
    {
        hostsdk::ResetHost();
        hostsdk::SetAddInFolder(folder);
        m_loaded = m_addIn->Load(name, m_error);
    }
    ~LoadedAddIn()
    {
        m_addIn.reset();
        hostsdk::SetHostCallListener({});
        hostsdk::ResetHost();
        hostsdk::SetAddInFolder(L"");
    }
    LoadedAddIn(LoadedAddIn const&) = delete;
    LoadedAddIn& operator=(LoadedAddIn const&) = delete;

    bool Loaded() const { return m_loaded; }
    std::wstring const& Error() const { return m_error; }
    hostsdk::AddIn& AddIn() { return *m_addIn; }

    // The entry's answer; -1 when the add-in has no such entry.
    int Run(std::string const& entry)
    {
        int result = 0;
        return m_addIn->Run(entry, result) ? result : -1;
    }

private:
    std::unique_ptr<hostsdk::AddIn> m_addIn = std::make_unique<hostsdk::AddIn>();
    bool m_loaded = false;
    std::wstring m_error;
};

inline Cnc::Tool::TpPartOpList& HostOpList()
{
    return Cnc::Globals::Database::MainOpMgr().GetMainOpList();
}

// Binds the stored operation with a parameter set of its kind (its stored values read into it), lets `edit`
// change them and stores the operation again, marked out of date, as the sheet's OK does. False when there is
// no such operation.
template <class Params, class Edit>
bool StoreOperationParams(int32_t operationId, Edit edit)
{
    operation const* op = HostOpList().OpByID(operationId);
    if (!op)
        return false;
    cur_op = *op;
    Params params(IsMetric());
    MCAMOp binding(cur_op, params);
    edit(params);
    binding.SaveOperation(true);
    return true;
}
} // namespace camhosttest
