#pragma once
// Where a model build shows its progress: as every long command of the family shows it (the operation
// progress dialog and the host's status bar); tests record it.
#include "Dravin/DravinGeneric/dialogs/OperationProgress.h"

using ModelBuildProgress = OperationProgress;
using SilentModelBuildProgress = SilentOperationProgress;
