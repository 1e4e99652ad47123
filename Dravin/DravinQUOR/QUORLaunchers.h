#pragma once
// How each operation entry of the add-in runs: the exception guard armed, one operation built on the stack,
// one driver command run on it, the operation destroyed; nothing thrown reaches the host.
#include "MCTivu/ExceptionHandler.h"

#include <cstdint>

enum class OperationCommand : int32_t
{
    Create = 0,
    Regen = 1,
    Edit = 2,
};

// The launchers' one pattern, for any operation class with a default constructor.
template <class Op>
void LaunchOperation(OperationCommand command)
{
    ExceptionHandler::ActivateExceptionHandler();
    try
    {
        Op op;
        switch (command)
        {
        case OperationCommand::Create:
            op.Create();
            break;
        case OperationCommand::Regen:
            op.Regen();
            break;
        case OperationCommand::Edit:
            op.Edit();
            break;
        }
    }
    catch (...)
    {
        ExceptionHandler::HandleException();
    }
}

// Any other command builds and destroys the operation and does nothing else. An exception from building
// or from the command ends in the guard's one error box.
void RunQUORPlanarSliceOperation(OperationCommand command);
void RunQUOROutlineOperation(OperationCommand command);
void RunQUORSurfaceOutlineOperation(OperationCommand command);

namespace DravinQUOR
{
// The add-in's opening: the ribbon description "Orvex/QUORRibbon.xml" of the host's folder kind 3, read whole
// and unparsed (empty when missing or unreadable), handed to the host; a refusal is logged once as a
// warning. With the add-in's resources current throughout.
void InsertRibbon();
} // namespace DravinQUOR
