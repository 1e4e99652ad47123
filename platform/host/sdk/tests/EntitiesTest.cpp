/*
 * Runs the host's entity store through storing, reading, walking, changing, transforming and
 * deleting. The Add helpers return an id, FindEntity turns that id into a list entry, and
 * get_ent_from_eptr copies the entry out into an ent. Such a copy is detached: changing it leaves
 * the store alone until rewrite_ent or store_ent writes it back, so the tests compare copies with
 * what the entries hold afterwards. The id and count checks rely on the fixture having reset the
 * host, since they expect numbering to begin at 1.
 */
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Planes.h"
#include "platform/host/sdk/tests/HostFixture.h"

#include <cmath>
#include <numbers>

using Cnc::Globals::Database::DbEnd;
using Cnc::Globals::Database::DbStart;

namespace
{
using EntitiesTest = HostTest;
} // namespace

TEST_F(EntitiesTest, StoreOrderIsWalkOrderWithPredecessorLinksAndIdsNeverReused)
{
    EXPECT_EQ(DbStart(), nullptr);
    EXPECT_EQ(DbEnd(), nullptr);
    int32_t const a = hostsdk::AddPoint(P3D{1, 2, 3});
    int32_t const b = hostsdk::AddLine(P3D{0, 0, 0}, P3D{1, 0, 0}, 7, 3);
    int32_t const c = hostsdk::AddArc(P3D{}, 2.0, 0.0, kPi);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    ASSERT_NE(DbStart(), nullptr);
    EXPECT_EQ(DbStart()->e.id, a);
    EXPECT_EQ(DbEnd()->e.id, c);
    // Entries are followed backwards from the end: 3 links to 2, and 2 links to 1, which is also
    // the start.
    EXPECT_EQ(DbEnd()->prev->e.id, b);
    EXPECT_EQ(DbEnd()->prev->prev, DbStart());

    ent line;
    ASSERT_EQ(get_ent_from_eptr(hostsdk::FindEntity(b), line), 0);
    EXPECT_EQ(line.kind, EntKind::Line);
    EXPECT_EQ(line.color, 7);
    EXPECT_EQ(line.level, 3);
    EXPECT_TRUE(sel_bit_is_on(line, SelBit::Stored));
    EXPECT_EQ(line.eptr, hostsdk::FindEntity(b));

    bool deleted = false;
    // With the third argument false the entry is unlinked. The later call on the first point
    // passes true there, and that entry is only marked Blanked and stays the start of the walk.
    delete_ent(line.eptr, true, false, false, deleted, true);
    EXPECT_TRUE(deleted);
    // The entry leaves the walk but stays readable through its pointer; reading it as an entity fails.
    EXPECT_EQ(DbEnd()->prev, DbStart());
    EXPECT_EQ(line.eptr->e.id, b);
    ent again;
    EXPECT_NE(get_ent_from_eptr(line.eptr, again), 0);
    // The copy taken before the deletion still carries the entry's pointer, but it cannot be used
    // to write the deleted entity back.
    EXPECT_FALSE(rewrite_ent(line, 0));
    // Id 2 is free by now, yet numbering goes on from 3 to 4, so an id held from earlier cannot
    // come to mean another entity.
    EXPECT_EQ(hostsdk::AddPoint(P3D{}), 4);

    bool blanked = false;
    delete_ent(DbStart(), true, true, false, blanked, true);
    EXPECT_TRUE(blanked);
    EXPECT_TRUE(DbStart()->e.status & SelBit::Blanked);
    // Four entities were stored and one deleted, which leaves ids 1, 3 and 4. The blanked point
    // counts as live.
    EXPECT_EQ(hostsdk::LiveEntities().size(), 3u);
}

TEST_F(EntitiesTest, WalkFollowsTheKindMaskAndModeFiveTakesSelectedOnes)
{
    hostsdk::AddPoint(P3D{});
    int32_t const line = hostsdk::AddLine(P3D{}, P3D{1, 0, 0});
    int32_t const arc = hostsdk::AddArc(P3D{}, 1.0, 0.0, 1.0);
    ent e;
    ASSERT_EQ(get_ent_from_eptr(hostsdk::FindEntity(arc), e), 0);
    // The bit is set in the copy only. Without the rewrite_ent that follows, the mode 5 walk below
    // would find nothing selected.
    sel_bit_turn_on(e, SelBit::Selected);
    ASSERT_TRUE(rewrite_ent(e, 0));

    std::vector<int32_t> walked;
    DB_LIST_ENT* at = nullptr;
    // The first flag starts the walk and must be false afterwards, so that the search resumes from
    // the entry kept in at. The point stored first is passed over because its kind is not in the
    // mask.
    for (bool first = true; get_raw_ent(first, &at, e, EntKind::Line | EntKind::Arc, 0); first = false)
        walked.push_back(e.id);
    EXPECT_EQ(walked, (std::vector<int32_t>{line, arc}));
    walked.clear();
    for (bool first = true; get_raw_ent(first, &at, e, 0x1F1FFF, 5); first = false)
        walked.push_back(e.id);
    EXPECT_EQ(walked, (std::vector<int32_t>{arc}));
}

TEST_F(EntitiesTest, SelectionBitsAreMasks)
{
    ent e;
    e.status = 1 | 2 | 4 | 8 | 0x100;
    EXPECT_TRUE(sel_bit_is_on(e, 1 | 4));
    // 14 is 2 + 4 + 8, so one call clears three bits and leaves 1 and 0x100 as they were.
    sel_bit_turn_off(e, 14);
    EXPECT_EQ(e.status, 1 | 0x100);
    EXPECT_FALSE(sel_bit_is_on(e, 4));
    sel_bit_turn_on(e, 4);
    EXPECT_TRUE(sel_bit_is_on(e, 4));
}

TEST_F(EntitiesTest, RefusedStoreStoresNothing)
{
    hostsdk::RefuseStoreEnt(true);
    ent e;
    e.kind = EntKind::Point;
    // Both outputs start out opposite to what is expected, which proves that a refused store_ent
    // writes them itself. The made-up pointer is only compared, not followed.
    bool stored = true;
    DB_LIST_ENT* eptr = reinterpret_cast<DB_LIST_ENT*>(1);
    store_ent(e, &eptr, 1, 10, 1, main_attrib, stored, true);
    EXPECT_FALSE(stored);
    EXPECT_EQ(eptr, nullptr);
    EXPECT_EQ(e.id, 0);
    EXPECT_EQ(DbStart(), nullptr);
}

TEST_F(EntitiesTest, TransformsStoreCopiesAndKeepArcsInTurnedViews)
{
    int32_t const line = hostsdk::AddLine(P3D{1, 0, 0}, P3D{2, 0, 0}, 5, 9);
    int32_t const arc = hostsdk::AddArc(P3D{1, 0, 0}, 1.0, 0.0, kPi / 2);
    // A quarter turn about z at (1, 0, 0).
    x_matrix x;
    x.m.m[0][1] = -1.0;
    x.m.m[1][0] = 1.0;
    x.m.m[2][2] = 1.0;
    x.p0 = P3D{1, 0, 0};
    ent e = hostsdk::FindEntity(line)->e;
    // A matrix has to go through xform_setup first; until then xform_store_ent turns it down.
    EXPECT_FALSE(xform_store_ent(x, e));
    ASSERT_TRUE(xform_setup(xform_about_point, x));
    ASSERT_TRUE(xform_store_ent(x, e));
    // After the call e describes the stored copy, with its own id but the colour and level of the
    // source.
    EXPECT_NE(e.id, line);
    EXPECT_EQ(e.color, 5);
    EXPECT_EQ(e.level, 9);
    ExpectNear(e.u.li.e1, P3D{1, 0, 0});
    // Relative to the centre (1, 0, 0) the end (2, 0, 0) is (1, 0, 0). The turn makes that (0, 1,
    // 0), and adding the centre back gives (1, 1, 0).
    ExpectNear(e.u.li.e2, P3D{1, 1, 0});
    ExpectNear(hostsdk::FindEntity(line)->e.u.li.e2, P3D{2, 0, 0});

    // Turned about x by a quarter the arc lies in a new view; its ends follow the turn.
    x_matrix tilt;
    tilt.m.m[0][0] = 1.0;
    tilt.m.m[1][2] = -1.0;
    tilt.m.m[2][1] = 1.0;
    ASSERT_TRUE(xform_setup(xform_matrix, tilt));
    ent a = hostsdk::FindEntity(arc)->e;
    P3D s0, e0;
    // The ends are read before the transform because xform_store_ent replaces a with the new arc.
    ASSERT_TRUE(curve_endpoints(a, s0, e0));
    ASSERT_TRUE(xform_store_ent(tilt, a));
    EXPECT_NE(a.u.ar.view, 1);
    P3D s1, e1;
    ASSERT_TRUE(curve_endpoints(a, s1, e1));
    // The tilt takes (x, y, z) to (x, -z, y), so the arc's end at (1, 1, 0) must arrive at (1, 0,
    // 1).
    ExpectNear(s1, P3D{s0.x, -s0.z, s0.y});
    ExpectNear(e1, P3D{e0.x, -e0.z, e0.y});

    // A shear would make an ellipse of the arc.
    x_matrix shear;
    shear.m.m[0][0] = shear.m.m[1][1] = shear.m.m[2][2] = 1.0;
    shear.m.m[0][1] = 0.5;
    // Setup accepts the shear, since the matrix itself is usable. The refusal comes later, from
    // storing an arc with it.
    ASSERT_TRUE(xform_setup(xform_matrix, shear));
    a = hostsdk::FindEntity(arc)->e;
    EXPECT_FALSE(xform_store_ent(shear, a));
    x_matrix singular;
    EXPECT_FALSE(xform_setup(xform_matrix, singular));
}

TEST_F(EntitiesTest, TranslationMovesInPlaceOrCopiesAcrossViewsAndTakesATrimmedSurfacesBase)
{
    int32_t const point = hostsdk::AddPoint(P3D{1, 1, 1});
    DB_LIST_ENT* eptr = hostsdk::FindEntity(point);
    // From (0, 0, 0) in the top view to (0, 0, 2) in the front view, whose z is world -y.
    ASSERT_TRUE(translate_silent(&eptr, 0, P3D{}, P3D{0, 0, 2}, 1, 2, true));
    EXPECT_EQ(eptr, hostsdk::FindEntity(point));
    ExpectNear(eptr->e.u.pt, P3D{1, -1, 1});

    int32_t const base = hostsdk::AddPlanePatch(P3D{}, P3D{1, 0, 0}, P3D{0, 1, 0}, 0, 4, 0, 4);
    int32_t const trimmed = hostsdk::AddTrimmedSurface(base, {{{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}}}, false);
    DB_LIST_ENT* surface = hostsdk::FindEntity(trimmed);
    ASSERT_TRUE(translate_silent(&surface, 1, P3D{}, P3D{0, 0, 5}, 1, 1, true));
    // In copy mode the pointer passed in is redirected to the new entity, so the original has to
    // be looked up by id again.
    ASSERT_NE(surface, hostsdk::FindEntity(trimmed));
    surf_type const* copy = surface->e.u.sf;
    ASSERT_EQ(copy->type, SurfType::Trimmed);
    // A trimmed surface takes its shape from its base. The copy needs a base of its own: sharing
    // one would either leave the copy at z 0 or drag the original up to z 5.
    ASSERT_NE(copy->base, hostsdk::FindEntity(base));
    P3D p, du, dv;
    ASSERT_TRUE(eval_surf(copy, 0, 2, 2, p, du, dv));
    ExpectNear(p, P3D{2, 2, 5});
    ASSERT_TRUE(eval_surf(hostsdk::FindEntity(trimmed)->e.u.sf, 0, 2, 2, p, du, dv));
    ExpectNear(p, P3D{2, 2, 0});
}

TEST_F(EntitiesTest, ActiveLevelsAreThoseOfLiveEntitiesAndHideUntilShown)
{
    EXPECT_EQ(get_active_levels(nullptr), 0);
    hostsdk::AddPoint(P3D{}, 10, 5);
    int32_t const line = hostsdk::AddLine(P3D{}, P3D{1, 0, 0}, 10, 2);
    hostsdk::AddPoint(P3D{}, 10, 5);
    // A null buffer asks for the count alone. Levels 5, 2 and 5 make two distinct ones, which is
    // the room the array below provides; the second call fills it in ascending order.
    ASSERT_EQ(get_active_levels(nullptr), 2);
    int32_t levels[2] = {};
    get_active_levels(levels);
    EXPECT_EQ(levels[0], 2);
    EXPECT_EQ(levels[1], 5);

    EXPECT_TRUE(is_level_visible(2));
    set_level_visible(2, false);
    EXPECT_FALSE(is_level_visible(2));
    set_level_visible(2, true);
    EXPECT_TRUE(is_level_visible(2));
    // Level 7 holds no entity, yet it can be hidden; the reset at the end of the test must show it
    // again.
    set_level_visible(7, false);
    UpdateLevelsManagerNow();
    EXPECT_EQ(hostsdk::HostCalls(L"set_level_visible").size(), 3u);
    EXPECT_EQ(hostsdk::HostCalls(L"UpdateLevelsManagerNow").size(), 1u);

    ent e;
    ASSERT_TRUE(GetEntityByID(line, e));
    EXPECT_EQ(e.eptr, hostsdk::FindEntity(line));
    bool deleted = false;
    delete_ent(e.eptr, false, false, true, deleted, true);
    EXPECT_FALSE(GetEntityByID(line, e));
    // The line was the only entity on level 2, so deleting it leaves level 5 alone.
    EXPECT_EQ(get_active_levels(nullptr), 1);

    hostsdk::ResetHost();
    EXPECT_TRUE(is_level_visible(7));
}
