#pragma once
// The host's planes (world coordinate system, construction and tool plane) read, set and turned into the
// geometry library's matrices and points. A plane's matrix has its axes as rows, so it takes world
// coordinates into the plane's.
#include "MCTivu/MCTivuExport.h"
#include "Tivu/VectorEnt.h"
#include "platform/host/sdk/Planes.h"

#include <string>

MCTIVU_EXPORT bool GetPlaneFromId(int32_t id, Plane& plane);
MCTIVU_EXPORT int32_t GetSystemCplaneID();
MCTIVU_EXPORT void SetSystemCplane(int32_t id);
MCTIVU_EXPORT Plane MCSystemWCS();
MCTIVU_EXPORT VectorEnt::Matrix3 GetGtePlane(Plane const& plane);
// The identity for an id the host does not hold.
MCTIVU_EXPORT VectorEnt::Matrix3 GetGtePlane(int32_t id);
MCTIVU_EXPORT VectorEnt::Matrix3 SystemWCS();
MCTIVU_EXPORT VectorEnt::Matrix3 SystemCplane();
MCTIVU_EXPORT VectorEnt::Matrix3 SystemTplane();
MCTIVU_EXPORT VectorEnt WCSOrigin();
MCTIVU_EXPORT VectorEnt CplaneOrigin();
MCTIVU_EXPORT VectorEnt TplaneOrigin();
// The host plane of the name and matrix, or the first view of the matrix when the name is empty; else a new
// plane of the matrix (and name). Null only when the host refuses the new plane.
MCTIVU_EXPORT Plane const* PlaneFromMatrix(Matrix33 const& matrix, std::wstring const& name);
