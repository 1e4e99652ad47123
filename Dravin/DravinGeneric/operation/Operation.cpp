/*
 * Runs the creation and editing of one operation around a property sheet. Both paths bind m_mcOp,
 * an MCAMOp, to the shared parameter set, let RunGUI decide, and call SaveOperation(true) only
 * when it accepts. Create first needs an active machine group of an allowed kind and a geometry
 * selection, and hands an operation refused at the selection or the sheet to
 * SaveOrDeleteOperation. Edit starts from cur_op and brings the stored parameters up to date
 * through ConvertOperation before the sheet opens.
 */
#include "Dravin/DravinGeneric/operation/Operation.h"

#include "Baskel/BaskelGlobals.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/operation/OperationLog.h"
#include "MCTivu/DialogHelpers.h"
#include "MCTivu/HostDatabase.h"
#include "MCTivu/PlanesAndViews.h"
#include "Tivu/TivuDebugger.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Nci.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/WinUser.h"
#include "platform/win/WideText.h"

#include <ios>
#include <stdexcept>

namespace
{
constexpr int kWarningNoMachineGroup = 50;
constexpr int kWarningConversionFailed = 71;
constexpr int kWarningUnreadableNotRegenerated = 72;

void LogResourceString(unsigned id)
{
    DravinGeneric::LogLine(LoadResourceString(id, DravinGeneric::GetChookResourceHandle()).GetString());
}

void LogCommandStart(std::wstring const& text)
{
    DravinGeneric::LogLine(DravinGeneric::kLogSeparator);
    DravinGeneric::LogLine(DravinGeneric::kLogSeparator);
    DravinGeneric::LogLine(text);
}

bool MachineKindAllowed(uint8_t kind)
{
    return kind == 0 || kind == 1 || kind == 5 || kind == 6;
}
} // namespace

Operation::Operation(ToolpathEngineParams& params)
    : m_params(params), m_hostRecord(std::make_unique<operation>())
{
    m_opInfo.ownerName = L"Dravin";
}

Operation::Operation(long operationId, ToolpathEngineParams& params) : Operation(params)
{
    auto entity = std::make_unique<op_db_entity>();
    // A failed lookup leaves the value-initialized record from the delegated constructor in place.
    if (OpList().DatabaseRetrieve(static_cast<int32_t>(operationId), *entity, false, true))
        *m_hostRecord = entity->op;
}

Operation::~Operation()
{
    // EndListening comes before the join, because join waits until the thread has finished. A
    // std::thread destroyed while still joinable would terminate the program, so it must be joined
    // or detached here.
    EndListening();
    // A destructor must not throw: the listener cannot join itself, so it is let go instead.
    if (m_escListener.joinable())
    {
        if (m_escListener.get_id() == std::this_thread::get_id())
            m_escListener.detach();
        else
            m_escListener.join();
    }
    m_mcOp.reset();
}

int Operation::OperationGeometryCount()
{
    return m_mcOp ? m_mcOp->SelectedEntities().CountEntities(static_cast<GeometryPurpose>(0)) : 0;
}

ConversionResult Operation::ConvertParameters(MCAMOp&)
{
    return ConversionResult::current;
}

void Operation::Create()
{
    LogCommandStart(L"Start of new operation. vq 91940");
    // Released before the new binding is built; the assignment alone would construct the second
    // while the first still existed.
    m_mcOp.reset();
    m_mcOp = std::make_unique<MCAMOp>(m_opInfo, m_params);
    DravinGeneric::ResourceSwitch const resources;
    LogResourceString(117);
    op_group const* machine = OMgetActiveMachineGroup(false);
    if (!machine || !MachineKindAllowed(machine->machine_kind))
    {
        post_warning(kWarningNoMachineGroup, DravinGeneric::GetChookResourceHandle(), nullptr, false);
        // The binding already listed a half-made operation: it goes again rather than linger unsaved.
        if (m_mcOp->OperationId() != 0)
            OpList().DeleteListAndDB(static_cast<int32_t>(m_mcOp->OperationId()), true, false);
        return;
    }
    // The model's document (a neighbour's or the defaults file's) held values the import refused: the sheet
    // shows the parameters as read, as an edit of such an operation does.
    if (!m_mcOp->ImportRefusals().empty())
        post_warning(kWarningConversionFailed, DravinGeneric::GetChookResourceHandle(), nullptr, false);
    LogResourceString(119);
    if (!m_mcOp->InitToolpathMachineGroup())
        return;
    LogResourceString(122);
    // A failed selection skips the sheet through the short circuit, and either refusal leads to
    // SaveOrDeleteOperation.
    bool const accepted = SelectEntities(static_cast<GeometryPurpose>(0)) && RunGUI();
    if (!accepted)
    {
        m_mcOp->SaveOrDeleteOperation();
        return;
    }
    m_mcOp->SaveOperation(true);
    TivuDebugger::Instance().SaveOptions();
    LogResourceString(127);
    auto record = std::make_unique<nci_bin>();
    nci_manager(static_cast<int32_t>(m_mcOp->OperationId()), 8, *record, 0, false);
    set_clr_sel_bits(0, 4, 4, 5, 0x1f1fff, true, false);
    DravinGeneric::LogLine(L"End of new operation creation. vq 91950");
    DravinGeneric::LogLine(L"\n");
}

void Operation::Edit()
{
    LogCommandStart(L"Start of Edit operation. vq 91988");
    m_mcOp.reset();
    m_mcOp = std::make_unique<MCAMOp>(cur_op, m_params);
    // Conversion runs before the sheet opens, so the user edits the converted values. Its result
    // only picks the log line here: after a failed answer the sheet still opens, while an
    // exception leaves Edit before that.
    ConversionResult const converted = ConvertOperation();
    DravinGeneric::ResourceSwitch const resources;
    switch (converted)
    {
    case ConversionResult::converted:
        DravinGeneric::LogLine(L"Operation parameters were updated to most current version.vq91989");
        break;
    case ConversionResult::failed:
        DravinGeneric::LogLine(L"Operation parameters failed to be updated to most current version.vq91990");
        break;
    default:
        DravinGeneric::LogLine(L"Operation parameters were up-to=-date.vq91991");
        break;
    }
    DravinGeneric::LogLine(L"Launching GUI in Edit operation. vq91992");
    bool const accepted = RunGUI();
    if (accepted)
    {
        m_mcOp->SaveOperation(true);
        TivuDebugger::Instance().SaveOptions();
    }
    else
        DravinGeneric::LogLine(L"GUI returned false either by cancel or runtime failure. vq 91993", false);
    DravinGeneric::LogLine(L"End of Edit operation. vq 91994", accepted);
    DravinGeneric::LogLine(L"\n");
}

// Answers current when there is no binding. Otherwise ConvertParameters decides, a converted
// document is read back and saved, and refused imports turn any answer into failed, which brings
// up a warning.
ConversionResult Operation::ConvertOperation(bool regenerating)
{
    DravinGeneric::LogLine(L"\nStart of operation update or conversion. vq 90030");
    ConversionResult result = ConversionResult::current;
    try
    {
        // The result can leave current only inside this test, so the unguarded uses of m_mcOp in
        // the handler and in the reload are reached only with a binding.
        if (m_mcOp)
            result = ConvertParameters(*m_mcOp);
    }
    catch (std::ios_base::failure const&)
    {
        // The document could not be read because it could not be unpacked: that is the cause to report.
        if (!m_mcOp->StoreError().empty())
            throw std::runtime_error(winstub::WideToUtf8(m_mcOp->StoreError()));
        throw;
    }
    // The AM data is loaded and the operation saved only once the parameters have been read back
    // successfully, in this order.
    if (result == ConversionResult::converted && m_mcOp->LoadParameters(m_mcOp->ParamFilePath()))
    {
        m_mcOp->LoadAMDataFromXMLFile();
        m_mcOp->SaveOperation(false);
    }
    // A document whose values the import refused was not read as stored: the set holds a mixture.
    if (m_mcOp && !m_mcOp->ImportRefusals().empty())
        result = ConversionResult::failed;
    // Warning 72 when regenerating, 71 when not; the current and converted results show none.
    if (result == ConversionResult::failed)
        post_warning(regenerating ? kWarningUnreadableNotRegenerated : kWarningConversionFailed,
                     DravinGeneric::GetChookResourceHandle(), nullptr, false);
    DravinGeneric::LogLine(L"End of operation update or conversion. vq 90031\n");
    return result;
}

bool Operation::RunGUIHelper(CMFCPropertySheet& sheet)
{
    // The construction plane is put back after the sheet closes, accepted or not, so a change made
    // while it was open does not outlast it.
    int32_t const plane = GetSystemCplaneID();
    INT_PTR const result = sheet.DoModal();
    SetSystemCplane(plane);
    // Only IDOK counts as accepted; a cancel, or the -1 of a sheet that could not be shown,
    // answers false.
    return result == IDOK;
}
