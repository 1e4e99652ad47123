/*
 * Reads, sets and adds planes in the host's plane manager and hands their matrices and origins on
 * in the geometry library's types. Host access goes through HostPlanes(), so a plane set or added
 * here shows in later reads. The matrix readers all end in GetGtePlane, which copies a plane
 * element by element, and the origin readers end in ToVectorEnt.
 */
#include "MCTivu/PlanesAndViews.h"

namespace
{
MastercamPlanes& HostPlanes()
{
    return Cnc::Globals::Planes::GetPlanes();
}

VectorEnt ToVectorEnt(P3D const& p)
{
    return VectorEnt(p.x, p.y, p.z);
}
} // namespace

bool GetPlaneFromId(int32_t id, Plane& plane)
{
    // A null pointer or an object of another type fails the cast, and `plane` is then left as it
    // was.
    auto const* found = dynamic_cast<Plane const*>(HostPlanes().GetPlanePtrByID(id));
    if (!found)
        return false;
    plane = *found;
    return true;
}

int32_t GetSystemCplaneID()
{
    return HostPlanes().GetActivePlane(PlaneKind::Cplane, false).GetID();
}

void SetSystemCplane(int32_t id)
{
    HostPlanes().SetActivePlane(PlaneKind::Cplane, id);
}

Plane MCSystemWCS()
{
    return HostPlanes().GetActivePlane(PlaneKind::WCS, false);
}

VectorEnt::Matrix3 GetGtePlane(Plane const& plane)
{
    VectorEnt::Matrix3 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m(r, c) = plane[r][c];
    return m;
}

VectorEnt::Matrix3 GetGtePlane(int32_t id)
{
    Plane plane;
    return GetPlaneFromId(id, plane) ? GetGtePlane(plane) : VectorEnt::Matrix3::Identity();
}

VectorEnt::Matrix3 SystemWCS()
{
    return GetGtePlane(HostPlanes().GetActivePlane(PlaneKind::WCS, false));
}

VectorEnt::Matrix3 SystemCplane()
{
    return GetGtePlane(HostPlanes().GetActivePlane(PlaneKind::Cplane, false));
}

VectorEnt::Matrix3 SystemTplane()
{
    return GetGtePlane(HostPlanes().GetActivePlane(PlaneKind::Tplane, false));
}

VectorEnt WCSOrigin()
{
    return ToVectorEnt(HostPlanes().GetActivePlane(PlaneKind::WCS, false).GetOrigin().ToP3D());
}

VectorEnt CplaneOrigin()
{
    return ToVectorEnt(HostPlanes().GetActivePlane(PlaneKind::Cplane, false).GetOrigin().ToP3D());
}

VectorEnt TplaneOrigin()
{
    return ToVectorEnt(HostPlanes().GetActivePlane(PlaneKind::Tplane, false).GetOrigin().ToP3D());
}

Plane const* PlaneFromMatrix(Matrix33 const& matrix, std::wstring const& name)
{
    if (!name.empty())
    {
        PlaneID const id = HostPlanes().GetIDbyName(name);
        auto const* named = dynamic_cast<Plane const*>(HostPlanes().GetPlanePtrByID(id));
        // The plane's own origin is passed in, so the matrix alone decides the match.
        if (named && named->MatrixAndOriginAreEqual(matrix, named->GetOrigin()))
            return named;
    }
    else if (auto const* view = dynamic_cast<Plane const*>(HostPlanes().FindView(matrix)))
    {
        return view;
    }
    // Also reached when the name belongs to a plane with another matrix; the new plane is then
    // offered under that same name.
    Plane plane;
    plane.SetMatrix33(matrix);
    plane.SetType(0);
    if (!name.empty())
        plane.SetName(name);
    PlaneID const id = HostPlanes().Add(plane, false);
    // Looked up by its new id, because `plane` is a local that ends with this call.
    return id > 0 ? dynamic_cast<Plane const*>(HostPlanes().GetPlanePtrByID(id)) : nullptr;
}
