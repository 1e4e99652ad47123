#pragma once
// Solids and meshes held by the host, and the solid modeller's view of them: a solid entity has a body tag
// and faces with tags of their own; a mesh is a list of triangles. The triangles are what tessellation
// gives back for them.
#include "platform/host/sdk/Entities.h"

#include <cstdint>
#include <vector>

// The body tag of a solid entity; 0 for any other entity.
int sld_get_tag_from_solid(ent const& solid);
bool ps_is_body(int tag);
bool ps_is_face(int tag);
// The number of faces of a body; 0 for a tag that is not one.
int PSBodyAskFaces(int body);
// The tags of the solid's face (face ids count from 1 within the solid); false for no such face.
bool sld_toolp_surf_id_to_arr(ent const& solid, int32_t faceId, bool flag, std::vector<int>& tags);
// The host entities a body or face belongs to; empty for an unknown tag.
std::vector<DB_LIST_ENT*> ps_tag_to_mc_ents(int tag);

// The surface entity that the solid-surface scratch file made for a face (SolidSurfaces.h), as an array the
// caller releases with free(); 0 (and null) for a tag of no face or a face without a live surface.
int ps_tag_to_mc_ents(int tag, DB_LIST_ENT*** entities);

namespace hostsdk
{
// Triangle corners, three a triangle.
using Triangles = std::vector<P3D>;
int32_t AddMesh(Triangles triangles, uint8_t color = 10, int32_t level = 1);
// A solid of the faces given; answers its id.
int32_t AddSolid(std::vector<Triangles> faces, uint8_t color = 10, int32_t level = 1);
// A solid whose faces are the surfaces given (their records are copied; the surface entities themselves leave
// the database); it has no triangles, and the scratch file writes its faces as those surfaces. Answers its id,
// 0 when a surface is missing or the store refuses.
int32_t AddSolidOfSurfaces(std::vector<int32_t> const& surfaceIds, uint8_t color = 10, int32_t level = 1);
// The triangles of a mesh, or of every face of a solid; null for any other id.
Triangles const* EntityTriangles(int32_t id);
// The tag of a solid's face (counted from 1); 0 for none.
int FaceTag(int32_t solidId, int32_t faceId);
void ResetSolids();
} // namespace hostsdk

namespace hostsdk::detail
{
// The surface record of a face of a solid of surfaces (counted from 1); null for any other face.
surf_type const* FaceSurfaceRecord(int32_t solidId, int32_t faceId);
} // namespace hostsdk::detail
