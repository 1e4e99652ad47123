/*
 * Checks the helpers that make, find, move and delete entities in the host's database, along with
 * the plain 2D line arithmetic and the storing of raw bytes in an entity. Most tests call a helper
 * and then read the stored records back through the host stub, so views, angles and status bits
 * are compared as the database holds them. Helpers report failure through a flag or a return
 * value, and the tests also look at what a failed call leaves behind. Ids and entity counts depend
 * on what was added before, which makes the order of the calls part of the test.
 */
#include "MCTivu/EntityMakers.h"
#include "MCTivu/HostDatabase.h"
#include "MCTivu/Lines2D.h"
#include "MCTivu/tests/MCTivuTestSupport.h"
#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Planes.h"

#include <cmath>
#include <memory>

namespace
{
// Keeps the database order, so a comparison also fixes the order in which a shape's parts are
// made.
std::vector<uint32_t> LiveKinds()
{
    std::vector<uint32_t> kinds;
    for (ent const& e : hostsdk::LiveEntities())
        kinds.push_back(e.kind);
    return kinds;
}

// Sends x to y and y to -x, so (2, 0, 0) becomes (0, 2, 0). The entries not set here have to be
// zero in a new matrix.
matrix_33 QuarterTurnAboutZ()
{
    matrix_33 m;
    m.m[0][1] = -1.0;
    m.m[1][0] = 1.0;
    m.m[2][2] = 1.0;
    return m;
}

using HostUtilitiesTest = HostTest;
} // namespace

TEST_F(HostUtilitiesTest, MakersStoreInTheirViewsAndRefuseCoincidentEnds)
{
    // The active construction plane is the front view: its y is world z.
    ASSERT_TRUE(Cnc::Globals::Planes::GetPlanes().SetActivePlane(PlaneKind::Cplane, 2));
    bool ok = false;
    DB_LIST_ENT* eptr = nullptr;
    MkPoint(1, 2, 3, 5, 6, &eptr, ok);
    ASSERT_TRUE(ok);
    // View x stays world x, view y becomes world z and view z becomes minus world y: (1, 2, 3) is
    // stored as (1, -3, 2).
    ExpectNear(eptr->e.u.pt, P3D{1, -3, 2});
    EXPECT_EQ(eptr->e.status & 0xFF, 1);
    EXPECT_EQ(eptr->e.color, 5);
    EXPECT_EQ(eptr->e.level, 6);
    EXPECT_EQ(eptr->attrib.style, 1);

    MkLine(1, 1, 0, 1, 1, 0, 5, 6, 3, &eptr, ok);
    EXPECT_FALSE(ok);
    // The pointer is cleared on failure, so the caller cannot mistake the entity of the call
    // before for a new one.
    EXPECT_EQ(eptr, nullptr);
    MkLine(0, 0, 0, 1, 0, 0, 5, 6, 3, &eptr, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(eptr->attrib.style, 3);

    PPoint(P3D{1, 2, 3}, false, 2, 5, 6, &eptr, ok);
    ExpectNear(eptr->e.u.pt, P3D{1, 2, 3});
    // The flag says that the ends are given in the view, so (0, 1, 0) is stored as world (0, 0,
    // 1). With false, as for the point above, the coordinates are stored unchanged.
    PLine(P3D{0, 0, 0}, P3D{0, 1, 0}, true, 2, 5, 6, 1, &eptr, ok);
    ExpectNear(eptr->e.u.li.e2, P3D{0, 0, 1});

    MkArc(1, 2, 3, 4, 90, 180, 1, 5, 6, 1, &eptr, ok);
    ASSERT_TRUE(ok);
    // MkArc takes degrees and stores radians, while PArc below stores its angles just as given: 90
    // stays 90. A caller of PArc must bring the unit the record needs.
    EXPECT_NEAR(eptr->e.u.ar.sa, kPi / 2, 1e-12);
    EXPECT_NEAR(eptr->e.u.ar.sw, kPi, 1e-12);
    PArc(P3D{1, 2, 3}, true, 1, 4, 90, 180, 5, 6, 1, &eptr, ok);
    EXPECT_EQ(eptr->e.u.ar.sa, 90.0);
    EXPECT_EQ(eptr->e.u.ar.sw, 180.0);
    // From world into the front view.
    PArc(P3D{1, 2, 3}, false, 2, 4, 0, 1, 5, 6, 1, &eptr, ok);
    // The way back from world: view y is world z, 3, and view z is minus world y, -2.
    ExpectNear(eptr->e.u.ar.c, P3D{1, 3, -2});
}

TEST_F(HostUtilitiesTest, ShapesStopAtTheFirstFailureAndKeepTheConstructionDepth)
{
    bool ok = true;
    rect(1, 0, 0, 1, 2, 0, 10, 1, 1, ok);
    EXPECT_FALSE(ok);
    // Nothing is rolled back: the entity made before the failure stays live, and removing it is up
    // to the caller.
    EXPECT_EQ(hostsdk::LiveEntities().size(), 1u);

    hostsdk::ResetHost();
    // The shapes borrow this global depth, so an unusual value shows whether it is given back,
    // after success and after failure alike.
    constr_depth = 0.5;
    block(0, 0, 1, 2, 3, 4, 10, 1, 1, ok);
    EXPECT_TRUE(ok);
    // Four edges below, four above and four uprights. Index 8 is the first upright, which rises to
    // the height of 4.
    EXPECT_EQ(hostsdk::LiveEntities().size(), 12u);
    EXPECT_EQ(constr_depth, 0.5);
    ExpectNear(hostsdk::LiveEntities()[8].u.li.e2, P3D{0, 0, 4});
    block(0, 0, 1, 0, 3, 4, 10, 1, 1, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(constr_depth, 0.5);

    hostsdk::ResetHost();
    cone(P3D{0, 0, 0}, P3D{0, 0, 5}, 0.0, 2.0, 10, 1, 1, ok);
    ASSERT_TRUE(ok);
    // A radius of 0 at the first end gives a point instead of a circle.
    EXPECT_EQ(LiveKinds(), (std::vector<uint32_t>{EntKind::Point, EntKind::Arc, EntKind::Line}));
    std::vector<ent> const made = hostsdk::LiveEntities();
    // Only the size of the sweep is compared, because its sign depends on the view in which the
    // circle was made.
    EXPECT_NEAR(std::fabs(made[1].u.ar.sw), 2 * kPi, 1e-12);
    // The axis p1 - p2 points down: the circle lies in the bottom view and the side ends on it.
    EXPECT_EQ(made[1].u.ar.view, 4);
    P3D s, e;
    ASSERT_TRUE(curve_endpoints(made[2], s, e));
    ExpectNear(s, P3D{0, 0, 0});
    ExpectNear(e, P3D{2, 0, 5});
    hostsdk::ResetHost();
    // Equal ends give no axis, and this is found out before anything is stored.
    cone(P3D{1, 1, 1}, P3D{1, 1, 1}, 1.0, 2.0, 10, 1, 1, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(hostsdk::LiveEntities().empty());

    cylinder(1, P3D{0, 0, 0}, 1.0, 3.0, 10, 1, 1, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(LiveKinds(), (std::vector<uint32_t>{EntKind::Arc, EntKind::Arc, EntKind::Line}));
}

TEST_F(HostUtilitiesTest, LinesAreTrimmedAndFilleted)
{
    EXPECT_TRUE(test_p2d(p_2d{0, 0}, p_2d{3, 4}, 5.1));
    // The distance of a 3-4-5 triangle is exactly 5, and the test is strict: a distance equal to
    // the tolerance does not pass.
    EXPECT_FALSE(test_p2d(p_2d{0, 0}, p_2d{3, 4}, 5.0));
    l_2d line;
    line_2d(p_2d{0, 0}, p_2d{10, 0}, line);
    // The length is taken off both ends, so 0 to 10 becomes 1 to 9.
    trunc_line(1.0, line);
    EXPECT_DOUBLE_EQ(line.e1.x, 1.0);
    EXPECT_DOUBLE_EQ(line.e2.x, 9.0);
    reverse_ln(line);
    EXPECT_DOUBLE_EQ(line.e1.x, 9.0);

    // Parallel lines: nothing changes and the flag is cleared.
    l_2d a{{0, 0}, {5, 0}}, b{{0, 1}, {5, 1}};
    bool ok = true;
    trim_ln_2d(a, b, false, false, ok);
    EXPECT_FALSE(ok);
    EXPECT_DOUBLE_EQ(a.e2.x, 5.0);
    // With a reversed, its start (as given) moves to the crossing; b never changes.
    l_2d c{{0, 0}, {5, 0}}, d{{2, -1}, {2, 1}};
    trim_ln_2d(c, d, true, false, ok);
    ASSERT_TRUE(ok);
    EXPECT_DOUBLE_EQ(c.e1.x, 2.0);
    EXPECT_DOUBLE_EQ(c.e2.x, 5.0);
    EXPECT_DOUBLE_EQ(d.e1.y, -1.0);

    // Two lines ending at a corner get a quarter circle of radius 1.
    l_2d in{{-10, 0}, {0, 0}}, up{{0, 10}, {0, 0}};
    a_2d arc;
    // The lines meet at the origin at a right angle, so each is cut one radius short of it, at
    // (-1, 0) and (0, 1). The centre lies one radius from both lines, at (-1, 1).
    fillet_ln_2d(in, up, arc, 1.0, false, false, ok);
    ASSERT_TRUE(ok);
    EXPECT_DOUBLE_EQ(in.e2.x, -1.0);
    EXPECT_DOUBLE_EQ(up.e2.y, 1.0);
    EXPECT_DOUBLE_EQ(arc.c.x, -1.0);
    EXPECT_DOUBLE_EQ(arc.c.y, 1.0);
    EXPECT_DOUBLE_EQ(arc.r, 1.0);
    EXPECT_NEAR(arc.sw, kPi / 2, 1e-12);
    l_2d out{{0, 0}, {-10, 0}};
    // The line up already ends at (0, 1), yet the corner is found again at the origin, since the
    // crossing is that of the endless lines. The first flag makes the start of out the trimmed
    // end.
    fillet_ln_2d(out, up, arc, 1.0, true, false, ok);
    ASSERT_TRUE(ok);
    EXPECT_DOUBLE_EQ(out.e1.x, -1.0);
    EXPECT_DOUBLE_EQ(out.e2.x, -10.0);
    fillet_ln_2d(in, up, arc, 0.0, false, false, ok);
    EXPECT_FALSE(ok);

    // The corners of the ends of a square's four sides.
    l_2d const A{{1, 0}, {2, 0}}, B{{3, 1}, {3, 2}}, C{{2, 3}, {1, 3}}, D{{0, 2}, {0, 1}};
    p_2d p1, p2, p3, p4;
    // Each corner takes its x from an end of A or C and its y from an end of B or D. So p1 is A's
    // start x, 1, with D's end y, 1, and p3 is C's start x, 2, with B's end y, 2.
    calc_fil_cpts(A, B, C, D, p1, p2, p3, p4);
    EXPECT_DOUBLE_EQ(p1.x, 1.0);
    EXPECT_DOUBLE_EQ(p1.y, 1.0);
    EXPECT_DOUBLE_EQ(p2.x, 2.0);
    EXPECT_DOUBLE_EQ(p2.y, 1.0);
    EXPECT_DOUBLE_EQ(p3.x, 2.0);
    EXPECT_DOUBLE_EQ(p3.y, 2.0);
    EXPECT_DOUBLE_EQ(p4.x, 1.0);
    EXPECT_DOUBLE_EQ(p4.y, 2.0);
}

TEST_F(HostUtilitiesTest, EntitiesAreFoundTransformedAndDeletedBackToAMark)
{
    int32_t const a = hostsdk::AddLine(P3D{1, 0, 0}, P3D{2, 0, 0});
    int32_t const b = hostsdk::AddPoint(P3D{1, 0, 0});
    ent found;
    EXPECT_FALSE(GetEntFromId(0, found, -1));
    ASSERT_TRUE(GetEntFromId(b, found, -1));
    EXPECT_EQ(found.kind, EntKind::Point);
    EXPECT_FALSE(GetEntFromId(99, found, -1));
    // A failed search clears the record, so the point found just before does not linger in it.
    EXPECT_EQ(found.id, 0);
    hostsdk::Associate(50, a);
    // A last argument other than -1 limits the search to entities associated with that id; only
    // the line was tied to 50.
    EXPECT_TRUE(GetEntFromId(a, found, 50));
    EXPECT_FALSE(GetEntFromId(b, found, 50));

    // Sets the bits that a copy must not inherit; together they make the 14 tested below.
    hostsdk::FindEntity(a)->e.status |= 2 | 4 | 8;
    int32_t const turned = XformGeo(false, a, QuarterTurnAboutZ(), P3D{}, xform_matrix);
    ASSERT_GT(turned, b);
    ent copy;
    ASSERT_TRUE(GetEntFromId(turned, copy, -1));
    ExpectNear(copy.u.li.e2, P3D{0, 2, 0});
    EXPECT_EQ(copy.status & 14, 0);
    // With false as first argument the source entity is kept beside its turned copy.
    EXPECT_TRUE(GetEntFromId(a, found, -1));
    EXPECT_EQ(XformGeo(true, 0, QuarterTurnAboutZ(), P3D{}, xform_matrix), 0);

    // Entities 5 and 7 about (1, 0, 0); 0 is no entity.
    hostsdk::AddPoint(P3D{});
    // The single points added before this line and the next only use up ids, so that these two get
    // 5 and 7.
    int32_t const five = hostsdk::AddLine(P3D{1, 0, 0}, P3D{3, 0, 0});
    hostsdk::AddPoint(P3D{});
    int32_t const seven = hostsdk::AddPoint(P3D{2, 0, 0});
    ASSERT_EQ(five, 5);
    ASSERT_EQ(seven, 7);
    std::vector<int32_t> ids;
    // The 0 in the list makes the whole call return 0, yet the other two are still turned. Results
    // keep their places, with 0 for the one that failed. About (1, 0, 0), the end (3, 0, 0) is 2
    // away along x and lands at (1, 2, 0).
    EXPECT_EQ(XformGeo(true, std::vector<int32_t>{5, 0, 7}, ids, QuarterTurnAboutZ(), P3D{1, 0, 0},
                       xform_about_point),
              0);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[1], 0);
    EXPECT_FALSE(GetEntFromId(5, found, -1));
    ASSERT_TRUE(GetEntFromId(ids[0], found, -1));
    ExpectNear(found.u.li.e2, P3D{1, 2, 0});
    ASSERT_TRUE(GetEntFromId(ids[2], found, -1));
    ExpectNear(found.u.pt, P3D{1, 1, 0});
    std::vector<int32_t> none;
    EXPECT_EQ(XformGeo(false, std::vector<int32_t>{}, none, QuarterTurnAboutZ(), P3D{}, xform_matrix), 1);

    // The mark is the last entry that is to survive; what comes after it is deleted.
    DB_LIST_ENT* const mark = Cnc::Globals::Database::DbEnd();
    hostsdk::AddPoint(P3D{});
    hostsdk::AddPoint(P3D{});
    std::size_t const before = hostsdk::LiveEntities().size();
    ResetDbEnd(mark);
    EXPECT_EQ(hostsdk::LiveEntities().size(), before - 2);
    EXPECT_EQ(Cnc::Globals::Database::DbEnd(), mark);
    // A null mark stands for an empty database, so everything goes.
    ResetDbEnd(nullptr);
    EXPECT_EQ(Cnc::Globals::Database::DbStart(), nullptr);
    EXPECT_EQ(&OpList(), &Cnc::Globals::Database::MainOpMgr().GetMainOpList());
    EXPECT_EQ(GroupList().GetSize(), 1);
}

TEST_F(HostUtilitiesTest, BytesKeptAsCopiousDataComeBackInWholeBlocksOrTrimmed)
{
    unsigned char bytes[20];
    // Values from 1 to 20 contain no zero, so trimming zeros from the end must stop exactly at the
    // last byte stored.
    for (int i = 0; i < 20; ++i)
        bytes[i] = static_cast<unsigned char>(i + 1);
    DB_LIST_ENT* eptr = nullptr;
    ASSERT_TRUE(MemoryBlockToCopiousDataEntity(42, bytes, 20, &eptr));
    ent const e = eptr->e;
    EXPECT_EQ(e.kind, EntKind::Copious);
    EXPECT_EQ(e.level, 1000000);
    EXPECT_EQ(eptr->mode, 257);
    // Twenty bytes need two blocks of 16, and the 12 bytes left over are filled with zeros.
    EXPECT_EQ(e.u.cd.blocks, 2);
    EXPECT_EQ(e.u.cd.kind, 42);
    EXPECT_EQ(e.u.cd.block_size, 16);

    unsigned char* back = nullptr;
    EXPECT_EQ(CopiousDataEntityToMemoryBlock(e, false, back), 32);
    // The function allocates the array and the caller must free it with delete[]. The pointer is
    // handed over here before the next call overwrites it.
    std::unique_ptr<unsigned char[]> whole(back);
    EXPECT_EQ(whole[19], 20);
    EXPECT_EQ(whole[31], 0);
    // The length stored is not known to the byte, so trimming drops zeros at the end: 32 becomes
    // 20. Data that really ends in zeros would lose them.
    EXPECT_EQ(CopiousDataEntityToMemoryBlock(e, true, back), 20);
    std::unique_ptr<unsigned char[]> trimmed(back);
    EXPECT_EQ(trimmed[19], 20);

    unsigned char const zeros[5] = {};
    ASSERT_TRUE(MemoryBlockToCopiousDataEntity(1, zeros, 5, &eptr));
    // Bytes that are all zero are not trimmed to nothing; the whole block of 16 comes back.
    EXPECT_EQ(CopiousDataEntityToMemoryBlock(eptr->e, true, back), 16);
    delete[] back;
    ent line;
    line.kind = EntKind::Line;
    // An entity of another kind gives -1, which no block length can be.
    EXPECT_EQ(CopiousDataEntityToMemoryBlock(line, true, back), -1);
}
