/*
 * Builds host entities from plain coordinates and stores them through the host. The simple makers
 * fill in the geometry and hand it to one shared step that adds status, colour, level and style
 * and passes back the host's success flag. Points and lines are stored in world coordinates, while
 * an arc keeps its centre in the coordinates of its view. The compound shapes call the simple
 * makers in turn, and nothing here removes what was stored before a later step failed. Outlines
 * take their depth from the global constr_depth, which the block maker changes and then puts back.
 */
#include "MCTivu/EntityMakers.h"

#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Planes.h"

namespace
{
constexpr double kDegreesToRadians = 0.01745329251994329;

void StoreMade(ent& e, uint8_t color, int32_t level, uint16_t attribute, DB_LIST_ENT** eptr, bool& success)
{
    e.status = 1;
    e.color = color;
    e.level = level;
    // A copy, so the style set for this entity does not change the host's main attributes.
    attributes attrib = main_attrib;
    attrib.style = attribute;
    DB_LIST_ENT* stored = nullptr;
    // Stored into a local pointer because the caller may pass null for eptr when it has no use for
    // the entity.
    store_ent(e, &stored, 1, color, level, attrib, success, true);
    if (eptr)
        *eptr = stored;
}

P3D FromView(P3D const& p, int view)
{
    P3D world;
    view_to_world(p, static_cast<ViewNo>(view), world);
    return world;
}

P3D FromCplane(double x, double y, double z)
{
    return FromView(P3D{x, y, z}, Cnc::Globals::Planes::GetPlanes().GetActiveViewNo(PlaneKind::Cplane));
}

void StoreLine(P3D const& a, P3D const& b, uint8_t color, int32_t level, uint16_t attribute, DB_LIST_ENT** eptr,
               bool& success)
{
    // Measured after any conversion to world coordinates. A line shorter than tol is refused as a
    // failure, and the caller's pointer is cleared so that it holds no stale entity.
    if (hostsdk::Distance(a, b) < tol)
    {
        success = false;
        if (eptr)
            *eptr = nullptr;
        return;
    }
    ent e;
    e.kind = EntKind::Line;
    e.u.li = line_geom{a, b};
    StoreMade(e, color, level, attribute, eptr, success);
}
} // namespace

void MkPoint(double x, double y, double z, uint8_t color, int32_t level, DB_LIST_ENT** eptr, bool& success)
{
    ent e;
    e.kind = EntKind::Point;
    e.u.pt = FromCplane(x, y, z);
    StoreMade(e, color, level, 1, eptr, success);
}

// The point is read in the given view's coordinates with inView set, and as world coordinates
// otherwise, when view is ignored.
void PPoint(MCPoint const& point, bool inView, int view, uint8_t color, int32_t level, DB_LIST_ENT** eptr,
            bool& success)
{
    ent e;
    e.kind = EntKind::Point;
    e.u.pt = inView ? FromView(point, view) : point;
    StoreMade(e, color, level, 1, eptr, success);
}

void MkLine(double x1, double y1, double z1, double x2, double y2, double z2, uint8_t color, int32_t level,
            uint16_t attribute, DB_LIST_ENT** eptr, bool& success)
{
    StoreLine(FromCplane(x1, y1, z1), FromCplane(x2, y2, z2), color, level, attribute, eptr, success);
}

void PLine(MCPoint const& p1, MCPoint const& p2, bool inView, int view, uint8_t color, int32_t level,
           uint16_t attribute, DB_LIST_ENT** eptr, bool& success)
{
    StoreLine(inView ? FromView(p1, view) : p1, inView ? FromView(p2, view) : p2, color, level, attribute, eptr,
              success);
}

// Angles are in degrees here, unlike in PArc, and are stored in radians: a sweep of 90 becomes
// about 1.5708. The centre is stored unconverted, so it must already be in the view's coordinates.
void MkArc(double x, double y, double z, double radius, double startAngle, double sweep, int view, uint8_t color,
           int32_t level, uint16_t attribute, DB_LIST_ENT** eptr, bool& success)
{
    ent e;
    e.kind = EntKind::Arc;
    e.u.ar = arc_geom{P3D{x, y, z}, radius, startAngle * kDegreesToRadians, sweep * kDegreesToRadians,
                      static_cast<ViewNo>(view)};
    StoreMade(e, color, level, attribute, eptr, success);
}

// Angles are stored as given, in radians. The view matters even when inView is false, since the
// world centre is then converted into it.
void PArc(MCPoint const& centre, bool inView, int view, double radius, double startAngle, double sweep,
          uint8_t color, int32_t level, uint16_t attribute, DB_LIST_ENT** eptr, bool& success)
{
    P3D c = centre;
    if (!inView)
        world_to_view(centre, static_cast<ViewNo>(view), c);
    ent e;
    e.kind = EntKind::Arc;
    e.u.ar = arc_geom{c, radius, startAngle, sweep, static_cast<ViewNo>(view)};
    StoreMade(e, color, level, attribute, eptr, success);
}

// Both z arguments are ignored; the depth comes from constr_depth. A failed edge ends the outline
// and leaves the earlier edges stored.
void rect(double x1, double y1, double, double x2, double y2, double, uint8_t color, int32_t level,
          uint16_t attribute, bool& success)
{
    double const z = constr_depth;
    // The first corner is repeated at the end, so edge i runs from corner i to i + 1 and the
    // fourth edge closes the outline.
    double const corners[5][2] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
    for (int i = 0; i < 4; ++i)
    {
        MkLine(corners[i][0], corners[i][1], z, corners[i + 1][0], corners[i + 1][1], z, color, level, attribute,
               nullptr, success);
        if (!success)
            return;
    }
}

void block(double x1, double y1, double z1, double x2, double y2, double z2, uint8_t color, int32_t level,
           uint8_t attribute, bool& success)
{
    double const depth = constr_depth;
    // The only way to give rect its depth, so each outline needs its own value set before the
    // call.
    constr_depth = z1;
    rect(x1, y1, z1, x2, y2, z2, color, level, attribute, success);
    constr_depth = z2;
    rect(x1, y1, z1, x2, y2, z2, color, level, attribute, success);
    if (success)
    {
        double const edges[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
        for (auto const& edge : edges)
        {
            // The uprights carry their own z values and do not depend on constr_depth. With z1
            // equal to z2 they have no length, so the first is refused and the block ends as a
            // failure.
            MkLine(edge[0], edge[1], z1, edge[0], edge[1], z2, color, level, attribute, nullptr, success);
            if (!success)
                break;
        }
    }
    // Reached after a failed edge too, so the host's depth is put back in either case.
    constr_depth = depth;
}

void cone(MCPoint const& p1, MCPoint const& p2, double r1, double r2, uint8_t color, int32_t level,
          uint8_t attribute, bool& success)
{
    success = false;
    P3D const d = p1 - p2;
    double const length = hostsdk::Length(d);
    if (length < tol)
        return;
    P3D const axis = length == 0.0 ? P3D{} : d * (1.0 / length);
    // The circles need a view whose normal is the axis; without one nothing is stored and success
    // stays false.
    ViewNo const view = find_view_k(axis, true);
    if (view <= 0)
        return;
    MCPoint const ends[2] = {p1, p2};
    double const radii[2] = {r1, r2};
    P3D starts[2];
    success = true;
    for (int i = 0; i < 2 && success; ++i)
    {
        P3D centre;
        world_to_view(ends[i], view, centre);
        // A radius of 0 or less makes the end a tip: a point in place of a circle, with the side
        // line starting at the centre.
        if (radii[i] <= 0.0)
        {
            MkPoint(ends[i].x, ends[i].y, ends[i].z, color, level, nullptr, success);
            starts[i] = centre;
        }
        else
        {
            MkArc(centre.x, centre.y, centre.z, radii[i], 0.0, 360.0, view, color, level, attribute, nullptr,
                  success);
            // The circle's point at angle 0. For radii 5 and 0 the side line runs from 5 along the
            // view's x beside the first centre to the second centre itself.
            starts[i] = P3D{centre.x + radii[i], centre.y, centre.z};
        }
    }
    if (success)
        PLine(starts[0], starts[1], true, view, color, level, attribute, nullptr, success);
}

// A cone with the same radius at both ends. A negative height puts the top below the base, and one
// smaller in size than tol makes cone fail without storing anything.
void cylinder(int view, MCPoint const& base, double radius, double height, uint8_t color, int32_t level,
              uint8_t attribute, bool& success)
{
    P3D b;
    world_to_view(base, static_cast<ViewNo>(view), b);
    P3D const top{b.x, b.y, b.z + height};
    cone(b, top, radius, radius, color, level, attribute, success);
}
