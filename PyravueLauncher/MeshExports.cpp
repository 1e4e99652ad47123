/*
 * Turns host entities into STL files in the simulation folder. The tool, substrate and fixture
 * exports each gather entities and hand them to SaveSelectionAsStl, which works through the host's
 * selection: it marks the entities, saves with the mask on and clears the marks. Tool solids are
 * first created by ExportToolSolids, then saved by SaveToolMesh, and stay in the database until
 * the caller deletes them. Throughout, an empty path stands for a mesh that was not saved.
 */
#include "PyravueLauncher/MeshExports.h"

#include "PyravueLauncher/LauncherJob.h"

#include "MCTivu/HostDatabase.h"
#include "platform/host/sdk/Display.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/Tessellation.h"
#include "platform/host/sdk/Tools.h"

#include <algorithm>
#include <stdexcept>

namespace PyravueLauncher
{
namespace
{
constexpr uint32_t kFixtureLevelKinds = 0x110100;

std::int32_t EntityRGB(ent const& e)
{
    return static_cast<std::int32_t>(GetColorsManager().GetColorRGB(e.color));
}

// Removes the meshes imported for the fixture, also when the export stops on a bad item.
class TemporaryMeshes
{
public:
    TemporaryMeshes() = default;
    // Not copyable, because a copy's destructor would delete the same entities a second time.
    TemporaryMeshes(TemporaryMeshes const&) = delete;
    TemporaryMeshes& operator=(TemporaryMeshes const&) = delete;
    ~TemporaryMeshes()
    {
        for (DB_LIST_ENT* entry : m_entries)
        {
            bool deleted = false;
            delete_ent(entry, false, false, false, deleted, true);
        }
    }
    void Add(DB_LIST_ENT* entry) { m_entries.push_back(entry); }

private:
    std::vector<DB_LIST_ENT*> m_entries;
};
} // namespace

std::wstring SaveSelectionAsStl(std::vector<ent>& entities, std::filesystem::path const& path)
{
    for (ent& e : entities)
    {
        // The bit is set in the local copy; rewrite_ent puts the changed entity back into the
        // database, which the save works from.
        sel_bit_turn_on(e, SelBit::Selected);
        rewrite_ent(e, 0);
    }
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored))
        std::filesystem::remove(path, ignored);
    set_save_with_mask(true);
    bool const saved = CFile_DoFileSave(path.wstring(), get_MainFrame(), true, true);
    // Marks and mask are reset whether or not the save succeeded. Marks left over would leak into
    // the next export: Holder7.stl would then contain the solids of Tool7.stl as well.
    set_clr_sel_bits_all(0, SelBit::Selected, 0, 1, 0x1F1FFF, true, false);
    set_save_with_mask(false);
    return saved ? path.wstring() : std::wstring();
}

void ExportToolSolids(std::int32_t slot, std::vector<DB_LIST_ENT*>& tools, std::vector<DB_LIST_ENT*>& holders)
{
    constexpr int32_t kToolLevel = 999999;
    tools.clear();
    holders.clear();
    std::vector<std::shared_ptr<Cnc::Tool::TlAssembly>> const assemblies =
        Cnc::Tool::GetToolSystem().GetAllTlAssemblies();
    // Taken before the export adds anything, so that the walk below meets only entities stored
    // after this point. Taken later, it would lie behind the new solids and the walk would miss
    // them.
    DB_LIST_ENT* end = Cnc::Globals::Database::DbEnd();
    auto const assembly = std::find_if(assemblies.begin(), assemblies.end(),
                                       [&](auto const& a) { return a->GetSlot() == slot; });
    if (assembly == assemblies.end())
        return;
    Cnc::Tool::ExportSolidsToLevel(**assembly, kToolLevel, nullptr);
    // The solids come after the remembered end; in an empty database they are all there is.
    DB_LIST_ENT* entry = end;
    ent e;
    for (bool more = get_raw_ent(end == nullptr, &entry, e, EntKind::Solid, 1); more;
         more = get_raw_ent(false, &entry, e, EntKind::Solid, 1))
        if (e.level == kToolLevel)
            (e.color == millToolHolderColor ? holders : tools).push_back(entry);
    for (std::vector<DB_LIST_ENT*> const* list : {&tools, &holders})
        for (DB_LIST_ENT* solid : *list)
        {
            ent rotated;
            // get_ent_from_eptr reports success as 0, unlike GetEntityByID and GetEntFromId, whose
            // result is true on success.
            if (get_ent_from_eptr(solid, rotated) == 0)
                rotate_silent(rotated, true, false, P3D{0, 0, 0}, 90.0, 5);
        }
}

std::wstring SaveToolMesh(std::int32_t slot, std::wstring const& prefix, std::vector<DB_LIST_ENT*> const& entities)
{
    std::vector<ent> readable;
    for (DB_LIST_ENT* entry : entities)
    {
        ent e;
        if (get_ent_from_eptr(entry, e) == 0)
            readable.push_back(e);
    }
    // Without this check the save would run with nothing marked for it.
    if (readable.empty())
        return {};
    // The name depends on prefix and slot alone, so operations sharing slot 7 also share
    // Tool7.stl, and the later export replaces the earlier file.
    return SaveSelectionAsStl(readable, SimulationFolder() / (prefix + std::to_wstring(slot) + L".stl"));
}

std::wstring ExportSubstrateMesh(std::vector<std::int32_t> const& ids, std::int32_t& colour)
{
    // Set before the loop so that the default stands when no id can be read. Each readable entity
    // then overwrites it: for ids 5 and 9, with 9 unreadable, the colour is that of 5.
    colour = 0xC0C0C0;
    std::vector<ent> entities;
    for (std::int32_t id : ids)
    {
        ent e;
        if (!GetEntityByID(id, e))
            continue;
        colour = EntityRGB(e);
        entities.push_back(e);
    }
    if (entities.empty())
        return {};
    std::filesystem::path const path = SimulationFolder() / "Substrate.stl";
    std::wstring const saved = SaveSelectionAsStl(entities, path);
    if (saved.empty())
    {
        // Whatever a failed save left behind is removed, so that no file stays for which the empty
        // result gives no path.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    return saved;
}

std::wstring ExportFixtureMesh(std::int32_t& colour)
{
    colour = 128;
    op_group const* group = OMgetActiveMachineGroup(false);
    if (!group)
        return {};
    std::shared_ptr<Cnc::Machine::MachineGroupData> const data =
        Cnc::Machine::GetMachineGroupDataRepositorySingleton().GetMachineGroupData(group->id);
    if (!data)
        return {};

    // Lives until the function returns, thus beyond the save: the imported meshes must still be in
    // the database when SaveSelectionAsStl marks them. The exception thrown in the loop also
    // passes through its destructor.
    TemporaryMeshes imported;
    std::vector<std::int32_t> ids;
    for (Cnc::Machine::FixtureItem const& item : data->GetFixtureItems())
    {
        if (!item.object)
            throw std::runtime_error("Expected pointer to not be null.");
        switch (item.kind)
        {
        case Cnc::Machine::FixtureKind::level:
        {
            DB_LIST_ENT* entry = nullptr;
            ent e;
            // Goes through all entities of these kinds and keeps those on the item's level. Ids
            // are not made unique: an entity named both by its level and by itself appears twice,
            // which only sets the same selection bit again.
            for (bool more = get_raw_ent(true, &entry, e, kFixtureLevelKinds, 0); more;
                 more = get_raw_ent(false, &entry, e, kFixtureLevelKinds, 0))
                if (e.level == item.object->level)
                    ids.push_back(e.id);
            break;
        }
        case Cnc::Machine::FixtureKind::entity:
            ids.push_back(item.object->entityId);
            break;
        case Cnc::Machine::FixtureKind::stlFile:
        {
            static Matrix44 const identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
            DB_LIST_ENT* entry = nullptr;
            ent mesh;
            // A file that cannot be imported adds no id, and the remaining items are still
            // handled. An imported mesh joins ids like any other entity, so it can also decide the
            // colour.
            if (StoreSTLFileAsSTLMesh(item.object->stlPath, identity, &entry) && get_ent_from_eptr(entry, mesh) == 0)
            {
                imported.Add(entry);
                ids.push_back(mesh.id);
            }
            break;
        }
        }
    }
    if (ids.empty())
        return {};
    std::vector<ent> entities;
    // Entities are read only now, after every import. An id that no longer resolves is skipped and
    // leaves the colour of the one before.
    for (std::int32_t id : ids)
    {
        ent e;
        if (!GetEntFromId(id, e, -1))
            continue;
        colour = EntityRGB(e);
        entities.push_back(e);
    }
    std::filesystem::path const path = SimulationFolder() / "Fixture.stl";
    std::wstring const saved = SaveSelectionAsStl(entities, path);
    if (saved.empty())
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    return saved;
}
} // namespace PyravueLauncher
