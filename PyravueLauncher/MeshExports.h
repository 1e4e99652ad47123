#pragma once
// The meshes a simulation shows besides the beads: each operation's tool and holder, the substrate the user
// picked and the machine group's fixture, saved through the host as STL files in the simulation folder, the
// last two with the colour they are drawn in.
#include "platform/host/sdk/Entities.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace PyravueLauncher
{
// Selects the entities, saves the selection as the STL file (an older file of that name removed first) and
// clears the selection again; the path, or empty when the save failed.
std::wstring SaveSelectionAsStl(std::vector<ent>& entities, std::filesystem::path const& path);

// The solids of the tool assembly in the slot, stored by the host for the export and turned upright for the
// simulator: those in the holder colour into `holders`, the others into `tools`. Both empty without such an
// assembly. The caller deletes them.
void ExportToolSolids(std::int32_t slot, std::vector<DB_LIST_ENT*>& tools, std::vector<DB_LIST_ENT*>& holders);
// prefix + slot + ".stl" ("Tool7.stl") of the entities; empty when none can be read or the save failed.
std::wstring SaveToolMesh(std::int32_t slot, std::wstring const& prefix, std::vector<DB_LIST_ENT*> const& entities);

// "Substrate.stl" of the entities of the ids; empty without any. The colour is the last entity's, else
// 0xC0C0C0.
std::wstring ExportSubstrateMesh(std::vector<std::int32_t> const& ids, std::int32_t& colour);
// "Fixture.stl" of the active machine group's fixture: the entities of its levels, its entities and its STL
// files, imported for the save and removed after it. Empty without a machine group, fixture or entity; the
// colour is the last entity's, else 128. An item that names no object raises std::runtime_error.
std::wstring ExportFixtureMesh(std::int32_t& colour);
} // namespace PyravueLauncher
