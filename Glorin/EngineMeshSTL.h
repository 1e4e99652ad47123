#pragma once
// The engine's extracted mesh as a binary STL file, written through a mapping of the file's final size.
#include "Glorin/Grelm/IsosurfaceMesh.h"

#include <filesystem>

// False (nothing written) when the file cannot be created or mapped.
bool WriteEngineMeshSTL(IsosurfaceMesh const& mesh, std::filesystem::path const& path);
