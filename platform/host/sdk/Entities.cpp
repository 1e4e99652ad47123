/*
 * Keeps entity records in one process-wide store and answers the host calls that store, walk,
 * mark, delete and transform them. Storing appends an entry, gives it the next id and links it at
 * the end of a doubly linked list; deleting only unlinks it, so walks over the list meet live
 * entries while lookups by id must test for deletion. Matrix transforms and translations become an
 * EntityMap that MapEntity applies to a copy of the record, which is then written back or stored
 * as new; rotation works on the caller's record directly.
 */
#include "platform/host/sdk/Entities.h"

#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Planes.h"
#include "platform/host/sdk/Solids.h"

#include <cmath>
#include <deque>
#include <map>
#include <set>

namespace
{
// The deque owns the entries, `first` and `last` with the entries' own links give the walk order,
// and the map gives lookup by id. Code that adds or clears entries must keep all three in step.
struct EntitiesState
{
    // A deque keeps entries in place as it grows: records and chains point at them.
    std::deque<DB_LIST_ENT> entries;
    // Deleted entries stay in the map, so a lookup has to test `deleted` before it treats the
    // entity as present.
    std::map<int32_t, DB_LIST_ENT*> byId;
    DB_LIST_ENT* first = nullptr;
    DB_LIST_ENT* last = nullptr;
    int32_t nextId = 1;
    bool refuseStore = false;
    // Only hidden levels are listed, so a level that was never mentioned counts as visible.
    std::set<int32_t> hiddenLevels;
};

EntitiesState& Db()
{
    static EntitiesState state;
    return state;
}

bool EntryIsLive(DB_LIST_ENT const* entry)
{
    return entry && !entry->deleted;
}

// Joins the two neighbours to each other, or moves the list's first or last pointer where there is
// no neighbour. The entry must be live: run on an unlinked entry, whose links are null, it would
// set both list ends to null and lose the whole list.
void UnlinkEntry(DB_LIST_ENT* entry)
{
    EntitiesState& db = Db();
    (entry->prev ? entry->prev->next : db.first) = entry->next;
    (entry->next ? entry->next->prev : db.last) = entry->prev;
    entry->prev = entry->next = nullptr;
    entry->deleted = true;
}

// Fills in the caller's record as well as the entry, so the caller sees the new id and entry
// pointer at once. A refused store returns before an id is used or the record is changed.
DB_LIST_ENT* StoreEntry(ent& e, int mode, uint8_t color, int32_t level, attributes const& attrib)
{
    EntitiesState& db = Db();
    if (db.refuseStore || e.kind == 0)
        return nullptr;
    DB_LIST_ENT& entry = db.entries.emplace_back();
    e.id = db.nextId++;
    e.eptr = &entry;
    e.color = color;
    e.level = level;
    e.status |= SelBit::Stored;
    // Copied only after id, entry pointer, colour, level and status are set; copied earlier, the
    // stored record would not know its own entry, and rewrite_ent would reject records read back
    // from it.
    entry.e = e;
    entry.attrib = attrib;
    entry.mode = mode;
    entry.prev = db.last;
    (db.last ? db.last->next : db.first) = &entry;
    db.last = &entry;
    db.byId[e.id] = &entry;
    return &entry;
}

// A similarity map of world space: p -> m·p + t.
struct EntityMap
{
    P3D rows[3] = {P3D{1, 0, 0}, P3D{0, 1, 0}, P3D{0, 0, 1}};
    P3D t;

    // Leaves out the translation, for directions and axes; positions go through Point.
    P3D Linear(P3D const& v) const
    {
        return P3D{hostsdk::Dot(rows[0], v), hostsdk::Dot(rows[1], v), hostsdk::Dot(rows[2], v)};
    }
    P3D Point(P3D const& p) const { return Linear(p) + t; }
};

// The scale of the map in the plane of two orthonormal axes; 0 when the map does not keep their shape.
double InPlaneScale(EntityMap const& map, P3D const& x, P3D const& y)
{
    // Maps both axes and compares the results: equal lengths at a right angle mean that a circle
    // in the plane stays a circle. With rows scaling x and y by 2 and z by 5, the axes x, y give
    // 2, while x, z give lengths 2 and 5 and so 0.
    P3D const mx = map.Linear(x), my = map.Linear(y);
    double const sx = hostsdk::Length(mx), sy = hostsdk::Length(my);
    if (!(sx > 0.0) || std::fabs(sx - sy) > 1e-9 * sx || std::fabs(hostsdk::Dot(mx, my)) > 1e-9 * sx * sy)
        return 0.0;
    return sx;
}

bool MapSurfaceRecord(EntityMap const& map, surf_type& s)
{
    // A trimmed record passes unchanged because GeometryOf evaluates it through its base entity;
    // MapEntity maps that base separately.
    if (s.type != SurfType::Plane && s.type != SurfType::Cylinder)
        return s.type == SurfType::Trimmed; // moved with its base
    // Surfaces move rigidly: their parameters and trim loops stay as they are.
    if (std::fabs(InPlaneScale(map, s.axis_u, s.axis_v) - 1.0) > 1e-9)
        return false;
    P3D const w = hostsdk::Cross(s.axis_u, s.axis_v);
    P3D const u = map.Linear(s.axis_u), v = map.Linear(s.axis_v);
    if (s.type == SurfType::Cylinder && hostsdk::Dot(hostsdk::Cross(u, v), map.Linear(w)) < 0.0)
        return false; // a mirrored cylinder would run its axis backwards
    s.origin = map.Point(s.origin);
    // The mapped axes are stored as they come, so a parameter pair still names the image of the
    // same point. For a plane this holds under a mirror too, though the cross product of its axes
    // may then change sides.
    s.axis_u = u;
    s.axis_v = v;
    return true;
}

// Maps the record's geometry; surface records and spline points are written anew unless `inPlace`.
bool MapGeometry(EntityMap const& map, ent& e, bool inPlace)
{
    switch (e.kind)
    {
    case EntKind::Point:
        e.u.pt = map.Point(e.u.pt);
        return true;
    case EntKind::Line:
        e.u.li.e1 = map.Point(e.u.li.e1);
        e.u.li.e2 = map.Point(e.u.li.e2);
        return true;
    case EntKind::Arc:
    {
        matrix_33 view;
        if (!get_view_matrix(e.u.ar.view, view))
            return false;
        // Rows 0 and 1 are the world directions of the view's x and y axes, the plane the arc lies
        // in.
        Matrix33 const rows = FromMatrix33Array(view);
        double const s = InPlaneScale(map, rows[0], rows[1]);
        if (!(s > 0.0))
            return false;
        P3D centre;
        view_to_world(e.u.ar.c, e.u.ar.view, centre);
        P3D const x = map.Linear(rows[0]) * (1.0 / s), y = map.Linear(rows[1]) * (1.0 / s);
        // The arc gets a view whose x and y axes are the images of the old ones, which is why
        // start angle and sweep can stay as they are, even under a mirror. The third row is the
        // cross product, so the new view remains right-handed.
        ViewNo const newView = hostsdk::detail::FindOrAddView(Matrix33{{x, y, hostsdk::Cross(x, y)}}, 1e-9);
        if (newView <= 0)
            return false;
        // The centre is kept in view coordinates, so it goes to world space, through the map and
        // back into the new view. This comes after the last failure test, so a failed arc keeps
        // its old values.
        world_to_view(map.Point(centre), newView, e.u.ar.c);
        e.u.ar.r *= s;
        e.u.ar.view = newView;
        return true;
    }
    case EntKind::Spline:
    case EntKind::Nurbs:
    {
        // Maps a private copy first. In place, the result overwrites the held points, so every
        // record naming that array sees the move; for a copy it gets an array of its own and the
        // source stays put.
        std::vector<P3D> points(e.u.sp.pts, e.u.sp.pts + e.u.sp.count);
        for (P3D& p : points)
            p = map.Point(p);
        if (inPlace)
            std::copy(points.begin(), points.end(), const_cast<P3D*>(e.u.sp.pts));
        else
            e.u.sp.pts = hostsdk::detail::KeepPoints(std::move(points));
        return true;
    }
    case EntKind::Surface:
    {
        if (!e.u.sf)
            return false;
        // Worked on as a copy so that a refused map leaves the held surface record untouched.
        surf_type moved = *e.u.sf;
        if (!MapSurfaceRecord(map, moved))
            return false;
        if (inPlace)
            *e.u.sf = moved;
        else
            e.u.sf = hostsdk::detail::KeepSurface(moved);
        return true;
    }
    // Has no coordinates to map; a copied record keeps pointing at the same bytes as its source.
    case EntKind::Copious:
        return true;
    default:
        return false;
    }
}

// Maps a stored entity, in place or as a new entity; a trimmed surface takes its base along.
DB_LIST_ENT* MapEntity(EntityMap const& map, DB_LIST_ENT* source, bool copy)
{
    if (!EntryIsLive(source))
        return nullptr;
    ent e = source->e;
    DB_LIST_ENT* movedBase = nullptr;
    if (e.kind == EntKind::Surface && e.u.sf && e.u.sf->type == SurfType::Trimmed && e.u.sf->base)
    {
        // The base goes first, so if it cannot be mapped the trimmed surface is not touched
        // either.
        movedBase = MapEntity(map, e.u.sf->base, copy);
        if (!movedBase)
            return nullptr;
    }
    if (!MapGeometry(map, e, !copy))
        return nullptr;
    if (movedBase && copy)
    {
        // The copied record still names the old base. It is pointed at the new one here, or moving
        // the original base later would also move the copy.
        surf_type trimmed = *e.u.sf;
        trimmed.base = movedBase;
        e.u.sf = hostsdk::detail::KeepSurface(trimmed);
    }
    if (!copy)
    {
        // Only the geometry is written back; id, status, colour, level and links stay as they
        // were.
        source->e.u = e.u;
        return source;
    }
    e.id = 0;
    e.eptr = nullptr;
    return StoreEntry(e, source->mode, e.color, e.level, source->attrib);
}

EntityMap MapOf(x_matrix const& x)
{
    EntityMap map;
    // For example, scaling by 2 about (1, 0, 0) gives t = (1, 0, 0) − (2, 0, 0) = (−1, 0, 0), so x
    // = 3 maps to 6 − 1 = 5, twice as far from 1 as before.
    for (int r = 0; r < 3; ++r)
        map.rows[r] = P3D{x.m.m[r][0], x.m.m[r][1], x.m.m[r][2]};
    // About a point: p0 + m·(p − p0) = m·p + (p0 − m·p0).
    map.t = x.kind == xform_about_point ? x.p0 - map.Linear(x.p0) : x.p0;
    return map;
}
} // namespace

void store_ent(ent& e, DB_LIST_ENT** eptr, int mode, uint8_t color, int32_t level, attributes attrib,
               bool& success, bool)
{
    DB_LIST_ENT* entry = StoreEntry(e, mode, color, level, attrib);
    success = entry != nullptr;
    if (eptr)
        *eptr = entry;
}

int get_ent_from_eptr(DB_LIST_ENT* eptr, ent& e)
{
    if (!EntryIsLive(eptr))
        return 1;
    e = eptr->e;
    return 0;
}

// A deleted *eptr ends the walk, so a caller that deletes as it goes must fetch the following
// entity first. At the end neither `e` nor *eptr is changed.
bool get_raw_ent(bool first, DB_LIST_ENT** eptr, ent& e, uint32_t kindMask, int mode)
{
    DB_LIST_ENT* entry = first ? Db().first : (eptr && EntryIsLive(*eptr) ? (*eptr)->next : nullptr);
    for (; entry; entry = entry->next)
    {
        if (!(entry->e.kind & kindMask))
            continue;
        if (mode == 5 && !(entry->e.status & SelBit::Selected))
            continue;
        e = entry->e;
        if (eptr)
            *eptr = entry;
        return true;
    }
    return false;
}

void set_clr_sel_bits(uint16_t setBits, uint16_t clearBits, uint16_t testBits, int mode, uint32_t kindMask,
                      bool repaint, bool flag)
{
    hostsdk::RecordHostCall({L"set_clr_sel_bits",
                             {},
                             {double(setBits), double(clearBits), double(testBits), double(mode), double(kindMask),
                              repaint ? 1.0 : 0.0, flag ? 1.0 : 0.0},
                             nullptr});
    // Bits are set before they are cleared, so a bit named in both ends up off: status 1 with 4 in
    // both gives (1 | 4) & ~4 = 1.
    for (DB_LIST_ENT* entry = Db().first; entry; entry = entry->next)
        if (entry->e.kind & kindMask)
            entry->e.status = static_cast<uint16_t>((entry->e.status | setBits) & ~clearBits);
}

void set_clr_sel_bits_all(uint16_t setBits, uint16_t clearBits, uint16_t testBits, int mode, uint32_t kindMask,
                          bool repaint, bool flag)
{
    hostsdk::RecordHostCall({L"set_clr_sel_bits_all",
                             {},
                             {double(setBits), double(clearBits), double(testBits), double(mode), double(kindMask),
                              repaint ? 1.0 : 0.0, flag ? 1.0 : 0.0},
                             nullptr});
    for (DB_LIST_ENT* entry = Db().first; entry; entry = entry->next)
        if (entry->e.kind & kindMask)
            entry->e.status = static_cast<uint16_t>((entry->e.status | setBits) & ~clearBits);
}

bool rewrite_ent(ent& e, int)
{
    // The id must match the entry's as well, so a record whose id was changed cannot overwrite
    // another entity.
    if (!EntryIsLive(e.eptr) || e.eptr->e.id != e.id)
        return false;
    e.eptr->e = e;
    return true;
}

void delete_ent(DB_LIST_ENT* eptr, bool, bool blank, bool, bool& success, bool)
{
    success = EntryIsLive(eptr);
    if (!success)
        return;
    // A blanked entity stays linked and live: walks, id lookups and level queries still find it.
    if (blank)
        eptr->e.status |= SelBit::Blanked;
    else
        UnlinkEntry(eptr);
}

bool sel_bit_is_on(ent const& e, uint16_t bits)
{
    // Needs all the bits: status 4 tested with 5 gives 4, which is not 5, so false. An empty mask
    // is true for every record.
    return (e.status & bits) == bits;
}

void sel_bit_turn_on(ent& e, uint16_t bits)
{
    e.status = static_cast<uint16_t>(e.status | bits);
}

void sel_bit_turn_off(ent& e, uint16_t bits)
{
    e.status = static_cast<uint16_t>(e.status & ~bits);
}

namespace Cnc::Globals::Database
{
DB_LIST_ENT* DbStart()
{
    return Db().first;
}

DB_LIST_ENT* DbEnd()
{
    return Db().last;
}
} // namespace Cnc::Globals::Database

bool GetEntityByID(int32_t id, ent& e)
{
    auto it = Db().byId.find(id);
    if (it == Db().byId.end() || !EntryIsLive(it->second))
        return false;
    e = it->second->e;
    return true;
}

// The array must have room for every active level; call with null first to learn the number.
int get_active_levels(int32_t* levels)
{
    std::set<int32_t> active;
    for (DB_LIST_ENT const* entry = Db().first; entry; entry = entry->next)
        active.insert(entry->e.level);
    if (levels)
        std::copy(active.begin(), active.end(), levels);
    return static_cast<int>(active.size());
}

bool is_level_visible(int32_t level)
{
    return !Db().hiddenLevels.count(level);
}

void set_level_visible(int32_t level, bool visible)
{
    hostsdk::RecordHostCall({L"set_level_visible", L"", {static_cast<double>(level), visible ? 1.0 : 0.0}, nullptr});
    if (visible)
        Db().hiddenLevels.erase(level);
    else
        Db().hiddenLevels.insert(level);
}

void UpdateLevelsManagerNow()
{
    hostsdk::RecordHostCall({L"UpdateLevelsManagerNow", L"", {}, nullptr});
}

namespace
{
// A flag and not a depth: after two starts, a single commit already reports no open transaction.
bool g_undoTransActive = false;
} // namespace

bool IsUndoTransActive()
{
    return g_undoTransActive;
}

void UndoTransStart()
{
    g_undoTransActive = true;
    hostsdk::RecordHostCall({L"UndoTransStart", L"", {}, nullptr});
}

void UndoTransCommit()
{
    g_undoTransActive = false;
    hostsdk::RecordHostCall({L"UndoTransCommit", L"", {}, nullptr});
}

bool xform_setup(xform_type kind, x_matrix& x)
{
    // Cleared first, so that a failed setup also disarms a record prepared earlier and
    // xform_store_ent refuses it.
    x.ready = false;
    if (kind != xform_matrix && kind != xform_about_point)
        return false;
    double const (&m)[3][3] = x.m.m;
    double const det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // An absolute limit: a uniform scale of 1e-5 has determinant 1e-15 and is refused. Written as
    // a negation so that NaN fails too.
    if (!(std::fabs(det) > 1e-12))
        return false;
    x.kind = kind;
    x.ready = true;
    return true;
}

bool xform_store_ent(x_matrix const& x, ent& e)
{
    if (!x.ready || !EntryIsLive(e.eptr))
        return false;
    // The caller's record, with its selection bits, is what is transformed.
    ent const original = e.eptr->e;
    // The caller's status is lent to the stored entity while the copy is made, then put back
    // before the result is tested, so the source is restored on failure as well.
    e.eptr->e.status = e.status;
    DB_LIST_ENT* copy = MapEntity(MapOf(x), e.eptr, true);
    e.eptr->e.status = original.status;
    if (!copy)
        return false;
    e = copy->e;
    return true;
}

bool translate_silent(DB_LIST_ENT** eptr, int copy, P3D const& from, P3D const& to, ViewNo fromView,
                      ViewNo toView, bool)
{
    if (!eptr || !EntryIsLive(*eptr))
        return false;
    // Both points are taken to world space first, since each may be given in a different view; the
    // shift is their difference there.
    P3D a, b;
    view_to_world(from, fromView, a);
    view_to_world(to, toView, b);
    EntityMap map;
    map.t = b - a;
    DB_LIST_ENT* moved = MapEntity(map, *eptr, copy != 0);
    if (!moved)
        return false;
    *eptr = moved;
    return true;
}

bool rotate_silent(ent& e, bool, bool, P3D const& origin, double angle, ViewNo view)
{
    // Recorded before any check, so refused rotations show up among the host calls as well.
    hostsdk::RecordHostCall({L"rotate_silent", {}, {double(e.id), angle, double(view)}, nullptr});
    auto const* plane = dynamic_cast<Plane const*>(Cnc::Globals::Planes::GetPlanes().GetPlanePtrByID(view));
    if (!plane || !e.eptr || e.eptr->deleted || e.eptr->e.id != e.id)
        return false;
    P3D axis = plane->GetMatrix33()[2];
    double const length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (length == 0.0)
        return false;
    axis = P3D{axis.x / length, axis.y / length, axis.z / length};
    // The angle comes in degrees. With 90 about the z axis and a zero origin, (1, 0, 0) has dot 0
    // and cross (0, 1, 0), and so turns to (0, 1, 0).
    double const radians = angle * std::acos(-1.0) / 180.0;
    double const c = std::cos(radians);
    double const s = std::sin(radians);
    // Rodrigues' rotation about the axis through the origin point.
    auto rotate = [&](P3D& p)
    {
        P3D const v{p.x - origin.x, p.y - origin.y, p.z - origin.z};
        double const dot = axis.x * v.x + axis.y * v.y + axis.z * v.z;
        P3D const cross{axis.y * v.z - axis.z * v.y, axis.z * v.x - axis.x * v.z, axis.x * v.y - axis.y * v.x};
        p = P3D{origin.x + v.x * c + cross.x * s + axis.x * dot * (1 - c),
                origin.y + v.y * c + cross.y * s + axis.y * dot * (1 - c),
                origin.z + v.z * c + cross.z * s + axis.z * dot * (1 - c)};
    };
    switch (e.kind)
    {
    case EntKind::Point:
        rotate(e.u.pt);
        break;
    case EntKind::Line:
        rotate(e.u.li.e1);
        rotate(e.u.li.e2);
        break;
    case EntKind::Mesh:
    case EntKind::Solid:
    {
        // The triangles are held by id outside the record, so they are turned in place; for the
        // other kinds the coordinates in the caller's record are turned.
        hostsdk::MeshCorners* triangles = hostsdk::detail::MutableTriangles(e.id);
        if (!triangles)
            return false;
        triangles->Transform(rotate);
        break;
    }
    default:
        return false;
    }
    // The whole record is written back, so changes the caller made to its status, colour or level
    // are stored along with the rotation.
    e.eptr->e = e;
    return true;
}

namespace hostsdk
{
namespace
{
int32_t StoreFilled(ent& e, uint8_t color, int32_t level)
{
    bool stored = false;
    attributes attrib = main_attrib;
    attrib.style = 1;
    store_ent(e, nullptr, 1, color, level, attrib, stored, true);
    return stored ? e.id : 0;
}
} // namespace

int32_t AddPoint(P3D const& p, uint8_t color, int32_t level)
{
    ent e;
    e.kind = EntKind::Point;
    e.u.pt = p;
    return StoreFilled(e, color, level);
}

int32_t AddLine(P3D const& a, P3D const& b, uint8_t color, int32_t level)
{
    ent e;
    e.kind = EntKind::Line;
    e.u.li = line_geom{a, b};
    return StoreFilled(e, color, level);
}

int32_t AddArc(P3D const& centre, double radius, double startAngle, double sweep, ViewNo view, uint8_t color,
               int32_t level)
{
    ent e;
    e.kind = EntKind::Arc;
    e.u.ar = arc_geom{centre, radius, startAngle, sweep, view};
    return StoreFilled(e, color, level);
}

DB_LIST_ENT* FindEntity(int32_t id)
{
    auto it = Db().byId.find(id);
    return it == Db().byId.end() ? nullptr : it->second;
}

std::vector<ent> LiveEntities()
{
    std::vector<ent> out;
    for (DB_LIST_ENT* entry = Db().first; entry; entry = entry->next)
        out.push_back(entry->e);
    return out;
}

void RefuseStoreEnt(bool refuse)
{
    Db().refuseStore = refuse;
}

void ResetEntities()
{
    g_undoTransActive = false;
    EntitiesState& db = Db();
    // Frees every entry, so all entry pointers handed out before are dangling from here on. The
    // map and the list ends must be cleared with it, and ids start over at 1.
    db.entries.clear();
    db.byId.clear();
    db.first = db.last = nullptr;
    db.nextId = 1;
    db.refuseStore = false;
    db.hiddenLevels.clear();
}
} // namespace hostsdk

void UndoTransTerminate()
{
    g_undoTransActive = false;
    hostsdk::RecordHostCall({L"UndoTransTerminate", L"", {}, nullptr});
}
