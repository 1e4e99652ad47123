#pragma once
// The geometry attached to a host operation as two plain lists: solid-modeller tags (whole bodies or single
// faces) and the host ids of the other entities.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/host/sdk/Operations.h"

#include <vector>

// Appends to both lists. The faces of one solid stand for its body when all of them are attached, unless
// keepFaces asks for the faces one by one.
DRAVINGENERIC_EXPORT void GatherOperationEntities(operation const& op, std::vector<int>& solidTags,
                                                  std::vector<int>& entityIds, bool keepFaces);
