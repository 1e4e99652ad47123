#pragma once
// The entry functions of the operation template archive. The template library itself is not built yet: until
// it is, the functions record their calls and answer what the recorder was told (true by default).
#include "Dravin/DravinGeneric/DravinGenericExport.h"

#include <string>
#include <vector>

// Adds the file to the template archive as an entry; true on success.
DRAVINGENERIC_EXPORT bool AddFileToZip(std::wstring const& file, std::wstring const& archive);
// Removes the file's entry from the template archive.
DRAVINGENERIC_EXPORT bool RemoveFileFromZip(std::wstring const& file, std::wstring const& archive);

namespace DravinGeneric
{
struct TemplateArchiveCall
{
    std::wstring function;
    std::wstring file;
    std::wstring archive;
};

// Test hooks of the recorder.
DRAVINGENERIC_EXPORT std::vector<TemplateArchiveCall> TemplateArchiveCalls();
DRAVINGENERIC_EXPORT void ResetTemplateArchiveCalls(bool addAnswer = true);
} // namespace DravinGeneric
