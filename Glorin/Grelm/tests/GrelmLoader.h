#pragma once
// Loads the engine builds by path, as the part model does, and checks that the processor can run them.
#include "Glorin/Grelm/Grelm.h"
#include "Glorin/Grelm/GrelmInterfaces.h"
#include "Glorin/Grelm/IsosurfaceMesh.h"

#include <filesystem>
#include <string>
#include <vector>

struct GrelmBuildInfo
{
    char const* name;
    char const* path;
    std::int64_t blockSize;
};

std::vector<GrelmBuildInfo> const& grelmBuilds();
GrelmBuildInfo const& grelmBuild(char const* name);

// Whether this processor (and its operating system) can run the build.
bool processorRuns(GrelmBuildInfo const& build);

struct GrelmLibrary
{
    Grelm::CreatePlatformSpecificStorageFunction create = nullptr;
    Grelm::GetNativeAlignmentFunction nativeAlignment = nullptr;
};

// Loaded once and kept for the life of the test program; throws std::runtime_error when loading fails.
GrelmLibrary const& loadGrelm(GrelmBuildInfo const& build);

// Every edge used by exactly two triangles, once in each direction.
bool isClosedAndConsistentlyOriented(IsosurfaceMesh const& mesh, std::string* why = nullptr);
double signedVolume(IsosurfaceMesh const& mesh);

// Binary STL: 80-byte header, 32-bit count, 50 bytes per facet with an unnormalised normal.
void writeBinaryStl(IsosurfaceMesh const& mesh, std::filesystem::path const& path);
