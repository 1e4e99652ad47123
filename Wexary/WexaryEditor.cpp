/*
 * Finds the selected operation to edit, reads it from the host's database into a local record,
 * loads a controller from that record and shows the property sheet over the controller. An event
 * loop then holds the call until an end code arrives, and the accepting code alone makes the loop
 * write the edits back. The record, the controller and the sheet each refer to the one before, so
 * their order of declaration matters: they are destroyed in reverse.
 */
#include "Wexary/WexaryEditor.h"

#include "MCTivu/ExceptionHandler.h"
#include "Wexary/WexaryController.h"
#include "Wexary/WexaryPropSheet.h"
#include "Wexary/WexaryResources.h"
#include "platform/host/sdk/Events.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Operations.h"

#include <algorithm>
#include <cwctype>
#include <memory>
#include <string>

namespace
{
constexpr int16_t kAddInOperationType = 16;
constexpr wchar_t const* kEditableOwners[] = {L"DravinLaser", L"DravinWA", L"DravinQUOR",
                                              L"DravinMultiAxisLaser", L"DravinMultiAxisWA"};

bool IsEditableOwner(std::wstring const& owner)
{
    return std::any_of(std::begin(kEditableOwners), std::end(kEditableOwners),
                       [&owner](wchar_t const* name)
                       {
                           std::wstring const other(name);
                           // The sizes are compared first because std::equal reads as many
                           // characters of the second name as the first one has.
                           return owner.size() == other.size() &&
                                  std::equal(owner.begin(), owner.end(), other.begin(),
                                             [](wchar_t a, wchar_t b)
                                             { return std::towlower(a) == std::towlower(b); });
                       });
}

void ShowNoOperationBox()
{
    std::wstring const text = Wexary::LoadWexaryString(Wexary::IDS_NO_OPERATION);
    std::wstring const caption = Wexary::LoadWexaryString(Wexary::IDS_NO_OPERATION_CAPTION);
    message_box_ok(text.c_str(), caption.c_str(), nullptr);
}
} // namespace

namespace Wexary
{
operation* FindEditableOperation()
{
    Cnc::Tool::TpPartOpList& list = Cnc::Globals::Database::MainOpMgr().GetMainOpList();
    for (int i = 0; i < list.GetSize(); ++i)
    {
        operation* op = list.GetAt(i);
        if (op && op->op_type == kAddInOperationType && op->selected &&
            IsEditableOwner(ToWide(op->ownerName)))
            return op;
    }
    return nullptr;
}

void RunEditor()
{
    Cnc::Tool::TpPartOpList& list = Cnc::Globals::Database::MainOpMgr().GetMainOpList();
    // An empty list and a list without a match both end as null, so one message box serves both
    // cases.
    operation* const chosen = list.GetSize() > 0 ? FindEditableOperation() : nullptr;
    if (!chosen)
    {
        ShowNoOperationBox();
        return;
    }
    auto entity = std::make_unique<op_db_entity>();
    *entity = op_db_entity{};
    if (!list.DatabaseRetrieve(chosen->op_idn, *entity, false, true))
        return;
    // An operation marked dirty is refused before a controller exists, so nothing has to be undone
    // on this way out.
    if (entity->op.dirty)
    {
        PostWexaryWarning(IDW_OPERATION_DIRTY);
        return;
    }

    WexaryController controller(&entity->op);
    // An editor over a cut reading would offer to replace the toolpath with what little was read.
    if (!controller.Load())
    {
        PostWexaryWarning(IDW_TOOLPATH_UNREADABLE);
        return;
    }
    WexaryPropSheet sheet(controller, IDS_SHEET_CAPTION, 0);
    CMastercamInterface* const host = GetMastercamApp();
    sheet.Create(host ? host->GetMainWnd() : nullptr);
    sheet.ShowWindow(SW_SHOW);

    std::wstring const prompt = LoadWexaryString(IDS_EDITING_PROMPT);
    for (;;)
    {
        MCEvent event;
        // A nonzero answer leaves the loop without writing back; the sheet's destructor then
        // destroys the window that is still open.
        if (get_event(prompt.c_str(), event, MCEventKind::Dialog, 0) != 0)
            break;
        if (event.kind != MCEventKind::Dialog)
            continue;
        if (event.code == kEndWriteBack)
        {
            // The write-back runs while the sheet and its pages still exist; their window goes
            // when the function returns.
            controller.WriteBack();
            break;
        }
        if (event.code == kEndCancel)
        {
            sheet.DestroyWindow();
            break;
        }
    }
}

int RunEditorEntry()
{
    // Declared outside the try block, so the editor's module is still current while the handler
    // below runs, and the previous one returns on either way out.
    ResourceSwitch const resources;
    ExceptionHandler::ActivateExceptionHandler();
    try
    {
        RunEditor();
    }
    catch (...)
    {
        ExceptionHandler::HandleException();
    }
    return 0;
}
} // namespace Wexary
