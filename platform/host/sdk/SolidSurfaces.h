#pragma once
// The host's solid-surface scratch file: the faces of solids written out as surface entities, then read
// back one by one with the body and face tags they came from. Each face has one surface entity on the solid's
// level (the face's own surface for a solid of surfaces, else a unit plane patch), made the first time the
// face is written, reused while it lives and made again once it was deleted.
#include "platform/host/sdk/Entities.h"

#include <cstdint>

// Empties the file and writes every face of every live solid into it; false when there is none.
bool sld_all_solid_surfs_to_temp_file(bool flag);
// Appends the solid's face (face ids count from 1; 0 or less: every face) to the file; `count` is the number
// of faces written, `ok` whether any was. The tolerance and the flags have no effect here.
bool sld_toolp_surfs_to_temp_file(DB_LIST_ENT* solid, int32_t faceId, bool flagA, bool flagB, int& count,
                                  double tolerance, bool& ok, bool flagC);
// The next surface of the file with its body and face tags; false at the end or when the file is closed.
bool read_next_solid_surf_from_temp_file_with_solid_info(DB_LIST_ENT** surface, int& bodyTag, int& faceTag);
void rewind_solid_surfs_temp_file();
// Empties and closes the file; the surface entities stay.
void close_solid_surfs_temp_file();

namespace hostsdk
{
// The number of surfaces the file holds; whether it is open.
int SolidSurfsTempFileCount();
bool SolidSurfsTempFileOpen();
// The surface entity made for the face, 0 when none was.
int32_t FaceSurface(int32_t solidId, int32_t faceId);
void ResetSolidSurfaces();
} // namespace hostsdk
