#pragma once
// The host's planes and views. Planes 1 to 6 are seeded (top, front, back, bottom, right, left); a view's
// number is its plane's id. A view maps world coordinates into its own by its rows (view = M·world) and back
// by the transpose; views carry no origin. Searches match exactly.
#include "platform/host/sdk/HostTypes.h"

#include <string>
#include <vector>

// Which active plane is meant.
namespace PlaneKind
{
inline constexpr int Cplane = 0;
inline constexpr int Tplane = 1;
inline constexpr int WCS = 3;
} // namespace PlaneKind

class PlanePoint
{
public:
    PlanePoint() = default;
    explicit PlanePoint(P3D const& point) : m_point(point) {}
    P3D ToP3D() const { return m_point; }
    bool operator==(PlanePoint const& other) const { return m_point == other.m_point; }

private:
    P3D m_point;
};

class PlaneBase
{
public:
    PlaneBase() = default;
    PlaneBase(PlaneBase const&) = default;
    PlaneBase& operator=(PlaneBase const&) = default;
    virtual ~PlaneBase();

    // 0 until the plane set stores it.
    PlaneID GetID() const { return m_id; }
    std::wstring const& GetName() const { return m_name; }
    void SetName(std::wstring const& name) { m_name = name; }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }

private:
    friend class MastercamPlanes;
    friend struct PlaneSetAccess;
    PlaneID m_id = 0;
    std::wstring m_name;
    int m_type = 0;
};

struct op_view;
class MastercamPlanes;

class Plane : public PlaneBase
{
public:
    Plane() : m_matrix(Matrix33::Identity()) {}
    // A plane of that orientation at the origin, of the plane type.
    Plane(Matrix33 const& matrix, int type) : m_matrix(matrix) { SetType(type); }

    Matrix33 const& GetMatrix33() const { return m_matrix; }
    void SetMatrix33(Matrix33 const& matrix) { m_matrix = matrix; }
    // Axis 0, 1 or 2 (X, Y, Z).
    P3D const& operator[](int axis) const { return m_matrix[axis]; }
    PlanePoint const& GetOrigin() const { return m_origin; }
    void SetOrigin(PlanePoint const& origin) { m_origin = origin; }
    ViewNo GetViewNo() const { return static_cast<ViewNo>(GetID()); }
    // Writes the plane (id, axes, origin) into an operation's view record; its work offset and set mark stay.
    // The plane set has no effect here.
    void ConvertNoWorkOffset(op_view& view, MastercamPlanes& planes) const;
    bool MatrixAndOriginAreEqual(Matrix33 const& matrix, PlanePoint const& origin) const
    {
        return m_matrix == matrix && m_origin == origin;
    }

private:
    Matrix33 m_matrix;
    PlanePoint m_origin;
};

class MastercamPlanes
{
public:
    // Null for an id the set does not hold.
    PlaneBase* GetPlanePtrByID(long id);
    // A copy of the active plane of the kind (PlaneKind); the flag has no effect here.
    Plane GetActivePlane(int kind, bool flag) const;
    ViewNo GetActiveViewNo(int kind = PlaneKind::Cplane) const;
    // False for an id the set does not hold.
    bool SetActivePlane(int kind, PlaneID id);
    // 0 for a name no plane has.
    PlaneID GetIDbyName(std::wstring const& name) const;
    // The first plane of exactly that matrix, null when none has it.
    PlaneBase* FindView(Matrix33 const& matrix);
    // Stores a copy under the next id, which the plane also takes; 0 when refused. The flag has no effect here.
    PlaneID Add(Plane& plane, bool flag);
    int GetSize() const;
    // The id of the first plane (by id) of exactly that orientation, 0 when none has it. The plane class and
    // the flag have no effect here.
    PlaneID Find(int planeClass, Matrix33 const& matrix, bool flag);

    // The first plane (by id) of exactly that orientation and origin; a plane type other than 0 must match
    // too. The coordinate display type has no effect here. Null when none matches.
    PlaneBase* FindPlane(int coordinateDisplayType, Matrix33 const& matrix, PlanePoint const& origin,
                         int planeType);
    // The plane nearest to the orientation and origin: the least sum of squared differences of the three
    // axes and the origin, the first by id among equals; null for an empty set. `deviation` receives that
    // sum; the flags and the display type have no effect here.
    PlaneBase* FindClosestMatchingPlane(Matrix33 const& matrix, PlanePoint const& origin, int flags,
                                        int coordinateDisplayType, double& deviation);
    // The ids of the planes, ascending.
    std::vector<PlaneID> GetPlaneIDs() const;
};

namespace Cnc::Globals::Planes
{
MastercamPlanes& GetPlanes();
} // namespace Cnc::Globals::Planes

// False (the point copied unchanged) for a view the set does not hold.
bool view_to_world(P3D const& in, ViewNo view, P3D& out);
bool world_to_view(P3D const& in, ViewNo view, P3D& out);
// The view's rows; false for a view the set does not hold.
bool get_view_matrix(ViewNo view, matrix_33& matrix);
// The view whose z axis is the direction (normalised; within 1e-9), made when `create` and none has it (its x
// axis level, as far as the direction allows); 0 when there is none or the direction is zero.
ViewNo find_view_k(P3D const& zAxis, bool create);
// The depth along the construction plane's z at which 2-D geometry is made.
extern double constr_depth;

namespace hostsdk
{
// Adds a plane and answers its id (0 when refused).
PlaneID AddPlane(Matrix33 const& matrix, P3D const& origin = {}, std::wstring const& name = {});
// Faults: MastercamPlanes::Add refuses while set.
void RefusePlaneAdd(bool refuse);
// Faults: find_view_k finds and makes no view while set.
void FailFindViewK(bool fail);
// The six seeded planes, plane 1 active for every kind, construction depth 0.
void ResetPlanes();
} // namespace hostsdk

namespace hostsdk::detail
{
// The view of those rows within the tolerance, added when no view has them; 0 when the set refuses.
ViewNo FindOrAddView(Matrix33 const& rows, double tolerance);
} // namespace hostsdk::detail
