/*
 * Holds the set of planes and answers lookups, active-plane queries and coordinate conversions
 * from it. The set is one static object reached through PlaneSet(), so every MastercamPlanes
 * object and the free functions see the same planes. It starts with six standard planes; Add
 * stores further ones under rising ids, and 0 stands for no plane. A plane's matrix holds its x, y
 * and z axes as rows, which both conversions and the searches by direction build on.
 */
#include "platform/host/sdk/Planes.h"

#include "platform/host/sdk/Operations.h"

#include <cmath>
#include <map>
#include <memory>

double constr_depth = 0.0;

// The plane set gives planes their ids.
struct PlaneSetAccess
{
    static void SetId(PlaneBase& plane, PlaneID id) { plane.m_id = id; }
};

namespace
{
struct PlanesState
{
    // Ordered by id, so each search that stops at its first match answers the lowest matching id.
    std::map<PlaneID, std::unique_ptr<PlaneBase>> planes;
    PlaneID nextId = 1;
    // One plane id per kind, 0 to 3; 1 is Top, the first plane seeded.
    PlaneID active[4] = {1, 1, 1, 1};
    bool refuseAdd = false;
};

Matrix33 PlaneRows(P3D const& x, P3D const& y)
{
    // The cross product makes z complete a right-handed set: Front has x (1,0,0) and y (0,0,1),
    // which gives z (0,-1,0).
    return Matrix33{{x, y, hostsdk::Cross(x, y)}};
}

// Takes the state as a parameter because it also runs inside PlaneSet()'s own initializer, where
// calling PlaneSet() again would re-enter an unfinished static. Clearing destroys the stored
// planes, so pointers obtained earlier end here.
void SeedPlanes(PlanesState& state)
{
    state.planes.clear();
    state.nextId = 1;
    state.refuseAdd = false;
    struct Seed
    {
        wchar_t const* name;
        P3D x;
        P3D y;
    };
    // The order fixes the ids: Top 1, Front 2, Back 3, Bottom 4, Right 5, Left 6. The first plane
    // added later gets 7.
    Seed const seeds[] = {
        {L"Top", {1, 0, 0}, {0, 1, 0}},    {L"Front", {1, 0, 0}, {0, 0, 1}}, {L"Back", {-1, 0, 0}, {0, 0, 1}},
        {L"Bottom", {1, 0, 0}, {0, -1, 0}}, {L"Right", {0, 1, 0}, {0, 0, 1}}, {L"Left", {0, -1, 0}, {0, 0, 1}},
    };
    for (Seed const& seed : seeds)
    {
        auto plane = std::make_unique<Plane>();
        plane->SetMatrix33(PlaneRows(seed.x, seed.y));
        plane->SetName(seed.name);
        PlaneID const id = state.nextId++;
        PlaneSetAccess::SetId(*plane, id);
        state.planes[id] = std::move(plane);
    }
    for (PlaneID& id : state.active)
        id = 1;
}

PlanesState& PlaneSet()
{
    static PlanesState state = []
    {
        PlanesState seeded;
        SeedPlanes(seeded);
        return seeded;
    }();
    return state;
}

Plane const* StoredPlane(long id)
{
    auto it = PlaneSet().planes.find(static_cast<PlaneID>(id));
    // The map holds base pointers, so an entry that is not a Plane answers null just like an
    // unknown id.
    return it == PlaneSet().planes.end() ? nullptr : dynamic_cast<Plane const*>(it->second.get());
}

int ActiveSlot(int kind)
{
    // A kind outside 0 to 3 falls back to slot 0 for writing as well as reading, so SetActivePlane
    // with kind 5 changes slot 0.
    return kind >= 0 && kind < 4 ? kind : 0;
}

} // namespace

PlaneBase::~PlaneBase() = default;

void Plane::ConvertNoWorkOffset(op_view& view, MastercamPlanes&) const
{
    // Just the plane id, axes and origin are written; the view's set flag and work offset keep the
    // caller's values. Axes are flattened row by row, so row 1, column 2 lands in rows[5].
    view.plane_id = GetID();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            view.rows[3 * r + c] = m_matrix[r][c];
    P3D const origin = m_origin.ToP3D();
    for (int c = 0; c < 3; ++c)
        view.origin[c] = origin[c];
}

PlaneBase* MastercamPlanes::GetPlanePtrByID(long id)
{
    auto it = PlaneSet().planes.find(static_cast<PlaneID>(id));
    return it == PlaneSet().planes.end() ? nullptr : it->second.get();
}

Plane MastercamPlanes::GetActivePlane(int kind, bool) const
{
    Plane const* plane = StoredPlane(PlaneSet().active[ActiveSlot(kind)]);
    // Answers a copy, so changes to it do not reach the stored plane.
    return plane ? *plane : Plane();
}

ViewNo MastercamPlanes::GetActiveViewNo(int kind) const
{
    return static_cast<ViewNo>(PlaneSet().active[ActiveSlot(kind)]);
}

bool MastercamPlanes::SetActivePlane(int kind, PlaneID id)
{
    // Refusing unknown ids keeps each active slot pointing at a stored plane.
    if (!StoredPlane(id))
        return false;
    PlaneSet().active[ActiveSlot(kind)] = id;
    return true;
}

PlaneID MastercamPlanes::GetIDbyName(std::wstring const& name) const
{
    for (auto const& [id, plane] : PlaneSet().planes)
        if (plane->GetName() == name)
            return id;
    return 0;
}

PlaneBase* MastercamPlanes::FindView(Matrix33 const& matrix)
{
    // Only the axes are compared; planes that differ just in origin count as the same view.
    for (auto const& [id, plane] : PlaneSet().planes)
        if (auto const* p = dynamic_cast<Plane const*>(plane.get()); p && p->GetMatrix33() == matrix)
            return plane.get();
    return nullptr;
}

PlaneID MastercamPlanes::Add(Plane& plane, bool)
{
    PlanesState& state = PlaneSet();
    if (state.refuseAdd)
        return 0;
    // The id is written into the caller's plane and a copy is stored, so later changes to the
    // caller's object stay outside the set. There is no search for an equal plane: adding the same
    // one twice gives two ids. A refused add leaves the plane untouched.
    plane.m_id = state.nextId++;
    state.planes[plane.m_id] = std::make_unique<Plane>(plane);
    return plane.m_id;
}

PlaneID MastercamPlanes::Find(int, Matrix33 const& matrix, bool)
{
    PlaneBase const* found = FindView(matrix);
    return found ? found->GetID() : 0;
}

int MastercamPlanes::GetSize() const
{
    return static_cast<int>(PlaneSet().planes.size());
}

PlaneBase* MastercamPlanes::FindPlane(int, Matrix33 const& matrix, PlanePoint const& origin, int planeType)
{
    for (auto const& [id, plane] : PlaneSet().planes)
        if (auto const* p = dynamic_cast<Plane const*>(plane.get());
            p && p->MatrixAndOriginAreEqual(matrix, origin) && (planeType == 0 || p->GetType() == planeType))
            return plane.get();
    return nullptr;
}

PlaneBase* MastercamPlanes::FindClosestMatchingPlane(Matrix33 const& matrix, PlanePoint const& origin, int, int,
                                                     double& deviation)
{
    auto squared = [](P3D const& a, P3D const& b)
    { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z); };
    PlaneBase* best = nullptr;
    for (auto const& [id, plane] : PlaneSet().planes)
    {
        auto const* p = dynamic_cast<Plane const*>(plane.get());
        if (!p)
            continue;
        // The score adds the squared origin distance to the squared differences of the three axes,
        // so distance can outweigh direction. Asked for Top, a plane with matching axes but an
        // origin 3 away scores 9, while Bottom at the right origin scores 4 + 4 = 8 and wins.
        double sum = squared(p->GetOrigin().ToP3D(), origin.ToP3D());
        for (int axis = 0; axis < 3; ++axis)
            sum += squared((*p)[axis], matrix[axis]);
        // The first plane is taken whatever the caller's deviation held; after that only a smaller
        // score replaces it, so ties keep the lower id. The result is a squared value, and no
        // limit rejects a poor match.
        if (!best || sum < deviation)
        {
            best = plane.get();
            deviation = sum;
        }
    }
    return best;
}

std::vector<PlaneID> MastercamPlanes::GetPlaneIDs() const
{
    std::vector<PlaneID> ids;
    for (auto const& [id, plane] : PlaneSet().planes)
        ids.push_back(id);
    return ids;
}

namespace Cnc::Globals::Planes
{
MastercamPlanes& GetPlanes()
{
    static MastercamPlanes planes;
    return planes;
}
} // namespace Cnc::Globals::Planes

bool view_to_world(P3D const& in, ViewNo view, P3D& out)
{
    Plane const* plane = StoredPlane(view);
    if (!plane)
    {
        out = in;
        return false;
    }
    Matrix33 const& m = plane->GetMatrix33();
    // Scales each axis by its coordinate and adds them up. In Front, (1, 2, 3) becomes 1 * (1,0,0)
    // + 2 * (0,0,1) + 3 * (0,-1,0) = (1, -3, 2). The plane's origin plays no part; this is
    // rotation alone.
    out = m[0] * in.x + m[1] * in.y + m[2] * in.z;
    return true;
}

bool world_to_view(P3D const& in, ViewNo view, P3D& out)
{
    Plane const* plane = StoredPlane(view);
    if (!plane)
    {
        out = in;
        return false;
    }
    Matrix33 const& m = plane->GetMatrix33();
    // Projects the point on each axis, which undoes view_to_world as long as the axes are
    // perpendicular unit vectors: (1, -3, 2) in Front gives (1, 2, 3) again. The result is built
    // whole before it is assigned, so in and out may be the same point.
    out = P3D{hostsdk::Dot(m[0], in), hostsdk::Dot(m[1], in), hostsdk::Dot(m[2], in)};
    return true;
}

bool get_view_matrix(ViewNo view, matrix_33& matrix)
{
    Plane const* plane = StoredPlane(view);
    if (!plane)
        return false;
    matrix = ToMatrix33Array(plane->GetMatrix33());
    return true;
}

namespace
{
// Lives outside PlanesState, so SeedPlanes does not clear it and ResetPlanes has to.
bool g_failFindViewK = false;
} // namespace

ViewNo find_view_k(P3D const& zAxis, bool create)
{
    if (g_failFindViewK)
        return 0;
    P3D const k = hostsdk::Normalized(zAxis);
    if (hostsdk::Length(k) == 0.0)
        return 0;
    // Only the z axis is compared, so a plane turned about that axis matches too, whatever its x
    // direction.
    for (auto const& [id, base] : PlaneSet().planes)
        if (auto const* p = dynamic_cast<Plane const*>(base.get()); p && hostsdk::Distance((*p)[2], k) < 1e-9)
            return static_cast<ViewNo>(id);
    if (!create)
        return 0;
    // x: world x where the direction allows, else level across the direction.
    P3D x = P3D{1, 0, 0} - k * hostsdk::Dot(P3D{1, 0, 0}, k);
    // A direction along world x leaves nothing after its own part is removed, so world y is used
    // instead.
    if (hostsdk::Length(x) < 1e-6)
        x = P3D{0, 1, 0} - k * hostsdk::Dot(P3D{0, 1, 0}, k);
    x = hostsdk::Normalized(x);
    Plane plane;
    // Crossing z with x gives the y that keeps the axes right-handed: for k (0, 0.6, 0.8), x stays
    // (1, 0, 0) and y becomes (0, 0.8, -0.6).
    plane.SetMatrix33(Matrix33{{x, hostsdk::Cross(k, x), k}});
    return static_cast<ViewNo>(Cnc::Globals::Planes::GetPlanes().Add(plane, false));
}

namespace hostsdk
{
PlaneID AddPlane(Matrix33 const& matrix, P3D const& origin, std::wstring const& name)
{
    Plane plane;
    plane.SetMatrix33(matrix);
    plane.SetOrigin(PlanePoint(origin));
    plane.SetName(name);
    return Cnc::Globals::Planes::GetPlanes().Add(plane, false);
}

void RefusePlaneAdd(bool refuse)
{
    PlaneSet().refuseAdd = refuse;
}

void FailFindViewK(bool fail)
{
    g_failFindViewK = fail;
}

void ResetPlanes()
{
    // Also lifts a refusal set by RefusePlaneAdd and makes Top active for every kind.
    SeedPlanes(PlaneSet());
    g_failFindViewK = false;
    constr_depth = 0.0;
}
} // namespace hostsdk

namespace hostsdk::detail
{
ViewNo FindOrAddView(Matrix33 const& rows, double tolerance)
{
    for (auto const& [id, base] : PlaneSet().planes)
        if (auto const* p = dynamic_cast<Plane const*>(base.get()))
        {
            Matrix33 const& m = p->GetMatrix33();
            // Each axis must be nearer than the tolerance; the test is strict, so a tolerance of 0
            // matches nothing and always leads to an add. Origins are not compared.
            if (Distance(m[0], rows[0]) < tolerance && Distance(m[1], rows[1]) < tolerance &&
                Distance(m[2], rows[2]) < tolerance)
                return static_cast<ViewNo>(id);
        }
    Plane plane;
    plane.SetMatrix33(rows);
    // Answers 0 while adding is refused, so callers can get no view even though the search itself
    // cannot fail.
    return static_cast<ViewNo>(Cnc::Globals::Planes::GetPlanes().Add(plane, false));
}
} // namespace hostsdk::detail
