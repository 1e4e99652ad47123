#pragma once
// The host's entity database: entity records, their database entries in walk order, selection bits, and the
// transforms that store moved or transformed entities. Records are trivially copyable and all-zero is empty.
//
// Store order is walk order; ids count from 1 and are never reused; DbEnd is the newest entry. A deleted
// entry leaves the list but stays allocated (its record readable through the pointer) until ResetHost, and
// get_ent_from_eptr fails on it. Spline points, surface records and copious data are held by the host and
// named by pointer in the records (Geometry.h).
#include "platform/host/sdk/HostTypes.h"

#include <cstdint>
#include <type_traits>
#include <vector>

struct DB_LIST_ENT;
struct surf_type;

// Entity kinds, as codes and mask bits.
namespace EntKind
{
inline constexpr uint32_t Point = 1;
inline constexpr uint32_t Line = 2;
inline constexpr uint32_t Arc = 4;
inline constexpr uint32_t Spline = 8;
inline constexpr uint32_t Nurbs = 128;
inline constexpr uint32_t Surface = 256;
inline constexpr uint32_t Copious = 2048;
inline constexpr uint32_t Association = 0x4000;
inline constexpr uint32_t Solid = 0x10000;
inline constexpr uint32_t Mesh = 0x100000;
// In no mask the system uses.
inline constexpr uint32_t Machine = 0x800000;
} // namespace EntKind

// Selection and state bits of an entity's status word; they are values, tested and changed as masks.
namespace SelBit
{
inline constexpr uint16_t Stored = 1;
inline constexpr uint16_t Selected = 4;
inline constexpr uint16_t Blanked = 0x100;
inline constexpr uint16_t Temporary = 0x400;
} // namespace SelBit

struct line_geom
{
    P3D e1;
    P3D e2;
};

// Centre in the coordinates of the arc's view; angles in radians, the sweep signed (counter-clockwise
// positive in the view).
struct arc_geom
{
    P3D c;
    double r = 0.0;
    double sa = 0.0;
    double sw = 0.0;
    ViewNo view = 0;
};

// A polyline whose parameter runs from t0 at its first point to t1 at its last in proportion to arc length.
struct spline_geom
{
    double t0 = 0.0;
    double t1 = 0.0;
    int32_t count = 0;
    P3D const* pts = nullptr;
};

// A block of bytes kept as an entity: `blocks` blocks of `block_size` bytes at `data`.
struct copious_geom
{
    int32_t blocks = 0;
    int16_t kind = 0;
    int16_t version = 0;
    int16_t revision = 0;
    int16_t owner = 0;
    int16_t block_size = 0;
    uint8_t flag = 0;
    uint8_t* data = nullptr;
};

// A machine entity (EntKind::Machine): the machine's rapid feed rates per minute in either unit system.
struct machine_geom
{
    double metric_rapid = 0.0;
    double inch_rapid = 0.0;
};

union ent_geometry
{
    ent_geometry() : pt{} {}

    P3D pt;
    line_geom li;
    arc_geom ar;
    spline_geom sp;
    surf_type* sf;
    copious_geom cd;
    machine_geom mc;
};

struct ent
{
    uint32_t kind = 0;
    // SelBit values.
    uint16_t status = 0;
    uint8_t color = 0;
    int32_t level = 0;
    // The entry the record was stored at; null before it is stored.
    DB_LIST_ENT* eptr = nullptr;
    // 0 when not stored.
    int32_t id = 0;
    ent_geometry u;
};

// The attributes an entity is stored with; `style` is the attribute word lines and arcs are given.
struct attributes
{
    uint16_t style = 0;
    uint8_t width = 0;
    uint8_t point_style = 0;
};

struct DB_LIST_ENT
{
    DB_LIST_ENT* prev = nullptr;
    DB_LIST_ENT* next = nullptr;
    ent e;
    attributes attrib;
    // The store mode: 1 shown, 257 hidden (copious data).
    int32_t mode = 0;
    bool deleted = false;
};

static_assert(std::is_trivially_copyable_v<ent> && std::is_trivially_copyable_v<DB_LIST_ENT>);
static_assert(std::is_trivially_copyable_v<attributes>);

// Stores the record as a new entity with the colour, level and attributes: the record gets its id, entry
// and SelBit::Stored, `*eptr` (when given) the entry. `final` has no effect here.
void store_ent(ent& e, DB_LIST_ENT** eptr, int mode, uint8_t color, int32_t level, attributes attrib,
               bool& success, bool final);
// Copies the entry's record; 0 on success, non-zero for a null or deleted entry.
int get_ent_from_eptr(DB_LIST_ENT* eptr, ent& e);
// Walks the live entities whose kind is in the mask: from the start when `first`, else after *eptr. Mode 5
// yields only selected entities (SelBit::Selected). False at the end.
bool get_raw_ent(bool first, DB_LIST_ENT** eptr, ent& e, uint32_t kindMask, int mode);
// Writes the record back into its entry (geometry, status, colour, level); false for a record of no live
// entry.
bool rewrite_ent(ent& e, int flag);
// Removes the entity, or with `blank` only sets SelBit::Blanked. The other flags have no effect here.
void delete_ent(DB_LIST_ENT* eptr, bool undo, bool blank, bool withAssociations, bool& success, bool final);
// True when every one of the bits is on.
bool sel_bit_is_on(ent const& e, uint16_t bits);
void sel_bit_turn_on(ent& e, uint16_t bits);
void sel_bit_turn_off(ent& e, uint16_t bits);
// Resets the selection marks: every live entity whose kind is in the mask has `setBits` turned on and
// `clearBits` turned off. Recorded ("set_clr_sel_bits": the five numbers and the two flags); `testBits`,
// `mode` and the flags have no further effect here.
void set_clr_sel_bits(uint16_t setBits, uint16_t clearBits, uint16_t testBits, int mode, uint32_t kindMask,
                      bool repaint, bool flag);

namespace Cnc::Globals::Database
{
// The first and the newest live entry; null for an empty database.
DB_LIST_ENT* DbStart();
DB_LIST_ENT* DbEnd();
} // namespace Cnc::Globals::Database

// The live entity of the id; false (the record left alone) when there is none.
bool GetEntityByID(int32_t id, ent& e);

// Levels. The active levels are those a live entity lies on; every level is visible until it is hidden.
// Writes the active levels in ascending order into `levels` (when given) and answers their number.
int get_active_levels(int32_t* levels);
bool is_level_visible(int32_t level);
// Recorded ("set_level_visible": level, 1 or 0).
void set_level_visible(int32_t level, bool visible);
// Recorded: the host's level manager shows the levels anew.
void UpdateLevelsManagerNow();

// Undo transactions: recorded ("UndoTransStart", "UndoTransCommit"); nothing is undone here.
void UndoTransStart();
void UndoTransCommit();
// True between a start and the next commit.
bool IsUndoTransActive();

// Transforms. The record names the transform: xform_matrix maps p to m·p + p0, xform_about_point to
// p0 + m·(p − p0). Arcs and surfaces keep their shape, so their matrix must keep angles and lengths in
// proportion (a rotation, mirror or uniform scale); others fail to transform.
enum xform_type : int32_t
{
    xform_matrix = 0,
    xform_about_point = 1,
};

struct x_matrix
{
    matrix_33 m;
    P3D p0;
    xform_type kind = xform_matrix;
    bool ready = false;
};

// Prepares the record for the kind; false for an unknown kind or a singular matrix.
bool xform_setup(xform_type kind, x_matrix& x);
// Stores a transformed copy of the record's entity (colour, level and attributes kept); the record becomes
// the copy's. False when the transform is not prepared or does not apply to the entity.
bool xform_store_ent(x_matrix const& x, ent& e);
// Moves the entity by (to in view toView) − (from in view fromView): in place with copy 0, else as a new
// entity, whose entry is written into *eptr. A trimmed surface takes its base along.
bool translate_silent(DB_LIST_ENT** eptr, int copy, P3D const& from, P3D const& to, ViewNo fromView,
                      ViewNo toView, bool final);

namespace hostsdk
{
// Fill helpers: store an entity as store_ent mode 1 does and answer its id (0 when refused). Arc angles in
// radians.
int32_t AddPoint(P3D const& p, uint8_t color = 10, int32_t level = 1);
int32_t AddLine(P3D const& a, P3D const& b, uint8_t color = 10, int32_t level = 1);
int32_t AddArc(P3D const& centre, double radius, double startAngle, double sweep, ViewNo view = 1,
               uint8_t color = 10, int32_t level = 1);
// The entry an id was stored at, deleted or not; null for an id never stored.
DB_LIST_ENT* FindEntity(int32_t id);
// The live records in walk order.
std::vector<ent> LiveEntities();
// Faults: store_ent refuses while set.
void RefuseStoreEnt(bool refuse);
void ResetEntities();
} // namespace hostsdk

// Ends the open undo transaction without keeping it as a step; recorded ("UndoTransTerminate").
void UndoTransTerminate();
