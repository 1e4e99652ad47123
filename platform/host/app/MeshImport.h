#pragma once
// The host's import of outside meshes: binary and ASCII STL files become the facets the slicer takes.
#include "Slicer/STLFacet.h"

#include <string>
#include <vector>

// Replaces the facets with those of the file; false with a message when the file is missing, unreadable, not
// an STL file, holds no facet or a corner that is not a finite number. What the reader reports of a file it
// still reads (a facet count that disagrees with the file's size) is added to the warnings when given. The
// reading polls the toolpath library's cancel flag: a cancelled import answers false with an empty message.
bool ImportStlMesh(std::wstring const& path, std::vector<STLFacet>& facets, std::wstring& error,
                   std::vector<std::wstring>* warnings = nullptr);
