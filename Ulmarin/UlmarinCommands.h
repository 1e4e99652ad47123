#pragma once
// The work of the add-in's three entries: creating a merged operation, editing one and regenerating its NCI,
// each inside the entry guard.
#include "Ulmarin/ConcurrentOpParams.h"

#include <functional>

namespace Ulmarin
{
// Edits the parameters in place; true for OK.
using MergeEditor = std::function<bool(ConcurrentOpParams&)>;

// The add-in's resources in force, the fault translator armed, every exception kept from the host (one
// message box); answers 0, as every working entry does.
int RunGuarded(std::function<void()> const& work);

// A new merged operation from what the editor returns; Cancel creates nothing.
void CreateMergedOperation(MergeEditor const& edit);
// The current operation's parameters edited; stored only when OK changed them.
void EditMergedOperation(MergeEditor const& edit);
// The current operation's NCI rebuilt from its operations.
void RegenerateMergedOperation();
} // namespace Ulmarin
