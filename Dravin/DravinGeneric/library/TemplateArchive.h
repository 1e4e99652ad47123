#pragma once
// The single-entry primitives of the operation template archive. Each takes its two texts as references to
// pointers to zero-terminated wide strings, answers false for a null pointer or when the platform refuses the
// archive or a file (what was done before stays done), and never throws. The archive path is taken with its
// extension replaced by ".zip"; a missing or empty archive file is an empty archive (and is created). A caller
// that shows the failure passes `reason`, which then says why the archive or a file was refused.
#include "Dravin/DravinGeneric/DravinGenericExport.h"

#include <string>

// Writes every entry of the archive into the folder under the entry's file name (the part after its last
// "/" or "\"), replacing any file there. The archive is not written back.
DRAVINGENERIC_EXPORT bool ExtractFilesFromZip(wchar_t const*& archive, wchar_t const*& folder,
                                              std::wstring* reason = nullptr);
// Deletes the entry of exactly that name, when there is one, and writes the archive back; true also when
// there was none.
DRAVINGENERIC_EXPORT bool RemoveFileFromZip(wchar_t const*& entryName, wchar_t const*& archive,
                                            std::wstring* reason = nullptr);
// Adds the file, stored uncompressed, as an entry named by its file name, without looking for an entry of
// that name (callers remove it first), and writes the archive back.
DRAVINGENERIC_EXPORT bool AddFileToZip(wchar_t const*& filePath, wchar_t const*& archive,
                                       std::wstring* reason = nullptr);
