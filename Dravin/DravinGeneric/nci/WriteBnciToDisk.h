#pragma once
// Writes one record made by the caller into the current operation's NCI.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/host/sdk/Nci.h"

// The record goes out as a copy stamped with the current operation's id; answers the host's result flag.
DRAVINGENERIC_EXPORT bool WriteBnciToDisk(nci_bin const& record);
