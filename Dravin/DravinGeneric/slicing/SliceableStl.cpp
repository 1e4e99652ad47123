// The triangles of an operation's geometry, in memory and as a binary STL file.
#include "Dravin/DravinGeneric/binding/GatherOperationEntities.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/slicing/Sliceable.h"
#include "MCTivu/HostDatabase.h"
#include "platform/host/sdk/Solids.h"
#include "platform/host/sdk/Tessellation.h"

#include <filesystem>
#include <iostream>

namespace
{
using HostTessellation = Cnc::Tessellation::Tessellation;

bool TakesSelectionRoad(int32_t strategy)
{
    return strategy == 1 || strategy == 3 || strategy == 5 || strategy == 6 || strategy == 7;
}

bool IsSliceableKind(uint32_t kind)
{
    return kind == EntKind::Solid || kind == EntKind::Mesh || kind == EntKind::Surface;
}

void RestartUndoTransaction()
{
    UndoTransCommit();
    UndoTransStart();
}
} // namespace

std::wstring Sliceable::GenerateOperationSTL(MCAMOp& op, SlicerParams const& settings, GeometryPurpose purpose,
                                             std::vector<STLFacet>* facets, bool writeFile, bool useHostWriter)
{
    double const tolerance = settings.SurfaceTolerance();
    std::wstring path = StlPathFor(purpose);
    SysFile file;
    if (writeFile)
    {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(path), ignored);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        if (!file.Open(path, "wb+", 64))
            return {};
    }
    MCEntityManager& entities = op.SelectedEntities();
    auto levels = std::make_shared<std::vector<int32_t>>();
    bool failed = false;
    if (TakesSelectionRoad(op.Operation().strategy))
    {
        if (entities.SelectEntities(levels, purpose) >= 1)
        {
            std::vector<ent> collected;
            for (DB_LIST_ENT* entry = Cnc::Globals::Database::DbStart(); entry; entry = entry->next)
            {
                ent e;
                if (get_ent_from_eptr(entry, e) == 0 && sel_bit_is_on(e, SelBit::Stored | SelBit::Selected) &&
                    IsSliceableKind(e.kind))
                    collected.push_back(e);
            }
            for (ent const& e : collected)
            {
                HostTessellation t;
                if (!Cnc::Tessellation::TessellateEntity(e, nullptr, &tolerance, true, false, t))
                    continue;
                std::vector<int> triangleOrder(t.points.size());
                for (std::size_t i = 0; i < triangleOrder.size(); ++i)
                    triangleOrder[i] = static_cast<int>(i);
                stlPointsToFacets(triangleOrder, t.points, facets);
            }
            if (writeFile)
            {
                if (useHostWriter)
                    failed = !wr_stl(tolerance, file, path, -1, false, false);
                else
                {
                    file.Close();
                    failed = !WriteBinaryStl(path, *facets);
                    if (failed)
                        std::wcout << L"Error saving STL!" << std::endl;
                }
            }
        }
        entities.UnselectEntities(levels);
    }
    else
    {
        if (IsUndoTransActive())
            RestartUndoTransaction();
        entities.SelectEntities(levels, purpose);
        std::vector<int> solidTags;
        std::vector<int> ids;
        GatherOperationEntities(cur_op, solidTags, ids, false);
        std::vector<HostTessellation> made;
        auto const tessellate = [&](ent const& e) {
            HostTessellation t;
            if (Cnc::Tessellation::TessellateEntity(e, nullptr, nullptr, true, false, t))
                made.push_back(std::move(t));
        };
        for (int id : ids)
        {
            ent e;
            if (GetEntityByID(id, e))
                tessellate(e);
        }
        for (int tag : solidTags)
        {
            if (ps_is_body(tag))
            {
                for (DB_LIST_ENT* entry = Cnc::Globals::Database::DbStart(); entry; entry = entry->next)
                {
                    ent e;
                    if (get_ent_from_eptr(entry, e) == 0 && sel_bit_is_on(e, SelBit::Stored) &&
                        e.kind == EntKind::Solid && sld_get_tag_from_solid(e) == tag)
                        tessellate(e);
                }
            }
            else if (ps_is_face(tag))
            {
                for (DB_LIST_ENT* entry : ps_tag_to_mc_ents(tag))
                {
                    ent e;
                    if (get_ent_from_eptr(entry, e) != 0)
                        continue;
                    sel_bit_turn_on(e, SelBit::Temporary | SelBit::Blanked);
                    rewrite_ent(e, 0);
                    ent named;
                    if (GetEntFromId(e.id, named, -1) && IsSliceableKind(named.kind))
                        tessellate(named);
                }
            }
        }
        entities.UnselectEntities(levels);
        for (HostTessellation& t : made)
            stlPointsToFacets(t.indices, t.points, facets);
    }
    RestartUndoTransaction();
    return failed ? std::wstring() : path;
}
