/*
 * Carries out creating, editing and regenerating a merged operation. Each command builds a
 * ConcurrentCHookOp, warns and stops if it is not valid, and otherwise passes the work on to it.
 * RunGuarded wraps such work for the host.
 */
#include "Ulmarin/UlmarinCommands.h"

#include "Ulmarin/ConcurrentCHookOp.h"
#include "Ulmarin/UlmarinResources.h"

#include "MCTivu/ExceptionHandler.h"

namespace Ulmarin
{
int RunGuarded(std::function<void()> const& work)
{
    // Declared outside the try block, so the add-in's resources are still in force while the
    // handler reports the exception.
    ResourceSwitch const resources;
    ExceptionHandler::ActivateExceptionHandler();
    try
    {
        work();
    }
    catch (...)
    {
        ExceptionHandler::HandleException();
    }
    return 0;
}

void CreateMergedOperation(MergeEditor const& edit)
{
    ConcurrentOpParams params;
    if (!edit(params))
        return;
    ConcurrentCHookOp merged(params);
    if (!merged.Valid())
    {
        PostUlmarinWarning(IDS_NOT_INITIALIZED);
        return;
    }
    bool listed = false;
    operation_manager(merged.Record(), 1, nullptr, listed);
    if (listed)
        operation_manager(merged.Record(), 7, nullptr, listed);
    // Holds the answer of the last call made, so a refusal of either one marks the operation
    // invalid.
    merged.SetValid(listed);
}

void EditMergedOperation(MergeEditor const& edit)
{
    ConcurrentCHookOp merged;
    // Copied before the editor changes the parameters in place; the comparison below needs the old
    // state.
    ConcurrentCHookOp const before(merged);
    if (!merged.Valid())
    {
        PostUlmarinWarning(IDS_NOT_INITIALIZED);
        return;
    }
    if (edit(merged.Params()) && merged != before)
        merged.Save();
}

void RegenerateMergedOperation()
{
    ConcurrentCHookOp merged;
    if (!merged.Valid())
    {
        PostUlmarinWarning(IDS_NOT_INITIALIZED);
        return;
    }
    merged.Regen();
}
} // namespace Ulmarin
