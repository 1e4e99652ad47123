#pragma once
// The host's import of outside meshes: binary and ASCII STL files become the facets the slicer takes.
#include "Slicer/STLFacet.h"

#include <string>
#include <vector>

// Replaces the facets with those of the file; false with a message when the file is missing, unreadable, not
// an STL file or holds no facet.
bool ImportStlMesh(std::wstring const& path, std::vector<STLFacet>& facets, std::wstring& error);
