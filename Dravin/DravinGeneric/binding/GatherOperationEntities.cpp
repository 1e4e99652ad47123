/*
 * Sorts the associations of an operation into solid-modeller tags and entity ids. A first pass
 * finds out whether single solid faces are attached, because that changes how whole solids are
 * treated in the second. The second pass collects face tags per solid and passes other entities on
 * by id; the groups are then reduced to a body tag or written out face by face.
 */
#include "Dravin/DravinGeneric/binding/GatherOperationEntities.h"

#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Solids.h"

#include <memory>

namespace
{
constexpr uint32_t kSolidAssociation = 0x10000;
constexpr uint32_t kMeshAssociation = 0x100000;
constexpr uint32_t kEntityAssociation = 256;

// Prefers the pointer in the record and searches by id only without one; the result may be null.
DB_LIST_ENT* AssociatedEntry(ent_assoc const& a)
{
    return a.eptr ? a.eptr : hostsdk::FindEntity(a.ent_idn);
}

// The kind of the entity itself, as the host lists it now; 0 when it is gone.
uint32_t AssociatedKind(ent_assoc const& a)
{
    DB_LIST_ENT const* entry = AssociatedEntry(a);
    return entry ? entry->e.kind : 0;
}

// The record's own type field holds the association record code (0x4000); the association kind is the field
// the entity set's save fills with the entity's type code.
bool IsSolidFace(ent_assoc const& a)
{
    return a.assoc_kind == kEntityAssociation && AssociatedKind(a) == EntKind::Solid &&
           a.sub_kind == AssocSubKind::SolidFace && a.kind2 == kSolidAssociation;
}

struct FaceGroup
{
    ent solid;
    std::vector<int> faces;
};
} // namespace

void GatherOperationEntities(operation const& op, std::vector<int>& solidTags, std::vector<int>& entityIds,
                             bool keepFaces)
{
    auto record = std::make_unique<op_db_entity>();
    std::vector<ent_assoc> const associations = GetAllTpEntities(op.op_idn, *record, true);
    bool facesSelected = false;
    for (ent_assoc const& a : associations)
        facesSelected = facesSelected || IsSolidFace(a);

    std::vector<FaceGroup> groups;
    for (ent_assoc const& a : associations)
    {
        if (IsSolidFace(a))
        {
            ent solid;
            if (get_ent_from_eptr(AssociatedEntry(a), solid) != 0)
                continue;
            std::vector<int> tags;
            sld_toolp_surf_id_to_arr(solid, a.face_id, false, tags);
            FaceGroup* group = nullptr;
            // Groups are matched by the solid's id, so faces from several associations of one
            // solid are counted together.
            for (FaceGroup& g : groups)
                if (g.solid.id == solid.id)
                    group = &g;
            if (!group)
                group = &groups.emplace_back(FaceGroup{solid, {}});
            group->faces.insert(group->faces.end(), tags.begin(), tags.end());
        }
        else if (a.assoc_kind == kSolidAssociation)
        {
            // Once faces are selected, they replace the associations of whole solids, which are
            // then left out.
            if (!facesSelected)
                entityIds.push_back(a.ent_idn);
        }
        else if (a.assoc_kind == kMeshAssociation)
            entityIds.push_back(a.ent_idn);
        else if (a.assoc_kind == kEntityAssociation &&
                 (AssociatedKind(a) == EntKind::Surface || AssociatedKind(a) == EntKind::Mesh))
            entityIds.push_back(a.ent_idn);
    }
    for (FaceGroup const& group : groups)
    {
        int const body = sld_get_tag_from_solid(group.solid);
        // With six faces on the body, six collected tags become the one body tag, while five stay
        // five face tags. A tag that is no body counts zero faces, so its collected faces are
        // listed singly.
        int const faceCount = ps_is_body(body) ? PSBodyAskFaces(body) : 0;
        if (faceCount == static_cast<int>(group.faces.size()) && !keepFaces)
            solidTags.push_back(body);
        else
            solidTags.insert(solidTags.end(), group.faces.begin(), group.faces.end());
    }
}
