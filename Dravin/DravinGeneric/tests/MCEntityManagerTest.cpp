/*
 * Checks a set of entity ids with purposes, first on its own and then against the host database.
 * Most cases store entities in the host, fill a set with their ids and let the set read, write or
 * prune an operation's associations, or switch entities' selected and blanked bits. The results
 * are then read back from the host and not taken from the set alone. Stored associations, level
 * visibility and the log of host calls build up within a test, so later expectations depend on the
 * steps before them.
 */
#include "Dravin/DravinGeneric/binding/MCEntityManager.h"
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "MCTivu/HostDatabase.h"
#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Chains.h"
#include "platform/host/sdk/Messages.h"

#include <memory>

namespace
{
using MCEntityManagerTest = BindingTest;

constexpr GeometryPurpose kPart = GeometryPurposePart;
constexpr GeometryPurpose kSupport = GeometryPurposeSupport;
constexpr GeometryPurpose kContainment = GeometryPurposeContainment;

// Copies in the set's own iteration order, so a comparison with a literal list checks the order of
// insertion as well as the membership.
std::vector<int32_t> Ids(MCEntityManager const& set)
{
    return std::vector<int32_t>(set.begin(), set.end());
}

// The defaults, purpose 0 and sub kind 9, describe an association that counts as operation
// geometry; sub kind 4 marks a solid's face. Both entity ids get the same value, so a test that
// needs them to differ overwrites ent_idn2 afterwards.
ent_assoc GeometryAssociation(int32_t op, int32_t entity, uint8_t purpose = 0, int16_t subKind = 9)
{
    ent_assoc a;
    a.kind = EntKind::Association;
    a.op_idn = op;
    a.ent_idn = a.ent_idn2 = entity;
    a.sub_kind = subKind;
    a.purpose = purpose;
    return a;
}

// Reads the entity from the host again at each call, so a check sees the bits stored now and not
// those of an earlier copy.
ent Entity(int32_t id)
{
    ent e;
    GetEntFromId(id, e, -1);
    return e;
}
} // namespace

TEST_F(MCEntityManagerTest, TheSetKeepsEachIdOnceWithItsFirstPurpose)
{
    MCEntityManager set;
    EXPECT_FALSE(set.EntityPurposeCheck(1, kPart));
    set.AddEntId(5, kPart);
    set.AddEntId(3, kSupport);
    // Id 5 is already held as a part, so this add changes neither its place nor its purpose: the
    // set stays at four ids after five adds.
    set.AddEntId(5, kSupport);
    set.AddEntId(8, kPart);
    set.AddEntId(2, kContainment);
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{5, 3, 8, 2}));
    EXPECT_EQ(set.NumEnts(), 4u);
    EXPECT_TRUE(set.EntityPurposeCheck(5, kPart));
    EXPECT_FALSE(set.EntityPurposeCheck(5, kSupport));
    EXPECT_EQ(set[1], 3);
    // With four ids the valid indexes are 0 to 3. Index 4 and the largest uint64_t both answer
    // with the largest int32_t, so an index past the end is neither an error nor wrapped round.
    EXPECT_EQ(set[4], 2147483647);
    EXPECT_EQ(set[~uint64_t{0}], 2147483647);
    EXPECT_EQ(set.CountEntities(kPart), 2);
    EXPECT_EQ(set.CountEntities(GeometryPurpose(11)), 0);

    // The copy has to own its ids: everything removed from it below must leave the four of the
    // original in place.
    MCEntityManager copy = set;
    copy.DeleteEntities(GeometryPurpose(7));
    EXPECT_EQ(Ids(copy), Ids(set));
    copy.DeleteEntities(kPart);
    EXPECT_EQ(Ids(copy), (std::vector<int32_t>{3, 2}));
    EXPECT_FALSE(copy.EntityPurposeCheck(5, kPart));
    // The first purpose counts only while the id is held. Once 5 has been deleted it can come back
    // with another one.
    copy.AddEntId(5, kSupport);
    EXPECT_TRUE(copy.EntityPurposeCheck(5, kSupport));
    EXPECT_EQ(set.NumEnts(), 4u);

    // Two neighbouring ids with the same purpose: a removal loop that steps on after erasing would
    // skip the second and leave one behind.
    MCEntityManager same;
    for (int32_t id : {4, 6})
        same.AddEntId(id, kSupport);
    same.DeleteEntities(kSupport);
    EXPECT_EQ(same.NumEnts(), 0u);
}

TEST_F(MCEntityManagerTest, EntriesAddTheirEntitiesAndTheSurfaceFormsConsumeTheirList)
{
    int32_t const surface = StoreOfKind(EntKind::Surface);
    int32_t const solid = StoreOfKind(EntKind::Solid);
    int32_t const left = StoreOfKind(EntKind::Surface);
    int32_t const gone = StoreOfKind(EntKind::Surface);
    bool deleted = false;
    // The id is still used below to fill a slot of the array, which shows that a deleted entity
    // takes no place in the set.
    delete_ent(hostsdk::FindEntity(gone), false, false, true, deleted, true);

    MCEntityManager set;
    CncGaf::UtArray<DB_LIST_ENT*> array;
    for (int32_t id : {surface, solid, gone})
        array.Add(hostsdk::FindEntity(id));
    set.AddEntities(array, kPart);
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{surface, solid}));
    // This form leaves its array alone, unlike the two calls below, so the same three slots can be
    // used again for the last of them.
    EXPECT_EQ(array.GetSize(), 3);

    MCEntityManager surfaces;
    std::vector<DB_LIST_ENT*> list{hostsdk::FindEntity(solid), hostsdk::FindEntity(left),
                                   hostsdk::FindEntity(surface)};
    // The third argument lists ids to leave out. Of the three entities the solid fails for its
    // kind and the surface for being listed, so one remains; the list is emptied whether or not
    // its entities were taken.
    surfaces.AddEntities(list, kContainment, std::vector<int32_t>{surface});
    EXPECT_EQ(Ids(surfaces), (std::vector<int32_t>{left}));
    EXPECT_TRUE(list.empty());
    // Nothing is excluded this time, so the surface gets in and is appended after the id already
    // held, while the solid and the deleted entity are passed over again.
    surfaces.AddEntities(array, kContainment, std::vector<int32_t>{});
    EXPECT_EQ(Ids(surfaces), (std::vector<int32_t>{left, surface}));
    EXPECT_TRUE(array.IsEmpty());
}

TEST_F(MCEntityManagerTest, AssociationsAreReadWithTheirPurposeByte)
{
    int32_t const op = hostsdk::AddOperation();
    int32_t const surface = StoreOfKind(EntKind::Surface);
    int32_t const solid = StoreOfKind(EntKind::Solid);
    int32_t const mesh = StoreOfKind(EntKind::Mesh);
    int32_t const line = hostsdk::AddLine(P3D{}, P3D{1, 0, 0});
    int32_t const mended = StoreOfKind(EntKind::Surface);
    int32_t const face = StoreOfKind(EntKind::Solid);
    int32_t const high = StoreOfKind(EntKind::Mesh);
    int32_t const negative = StoreOfKind(EntKind::Surface);
    int32_t const rekinded = StoreOfKind(EntKind::Surface);
    // One association to store and what reading it back should give. With read false the purpose
    // is merely the one asked for, and the check must fail because the entity is not in the set.
    struct Row
    {
        char const* what;
        ent_assoc association;
        bool read;
        int32_t purpose;
    };
    // No entity has the id 9999, so the reader has to fall back on the second id.
    ent_assoc mend = GeometryAssociation(op, 9999, 1);
    mend.ent_idn2 = mended;
    ent_assoc ownKind256 = GeometryAssociation(op, rekinded, 2);
    ownKind256.kind = EntKind::Surface;
    // Purpose bytes do not all come back as stored: 17 is read as 0, and 200 is read as a signed
    // byte, 200 - 256 = -56. The last row stores a second association for the surface, whose
    // purpose 11 must lose to the 0 of the first row.
    Row rows[] = {
        {"surface", GeometryAssociation(op, surface, 0), true, 0},
        {"solid", GeometryAssociation(op, solid, 1), true, 1},
        {"mesh", GeometryAssociation(op, mesh, 6), true, 6},
        {"a line is no operation geometry", GeometryAssociation(op, line, 0), false, 0},
        {"mended from its second id", mend, true, 1},
        {"a solid's face", GeometryAssociation(op, face, 0, 4), false, 0},
        {"purpose byte 17", GeometryAssociation(op, high, 17), true, 0},
        {"purpose byte 200", GeometryAssociation(op, negative, 200), true, -56},
        {"own type code 256", ownKind256, true, 2},
        {"a duplicate keeps its first purpose", GeometryAssociation(op, surface, 11), true, 0},
    };
    for (Row& row : rows)
        row.association.id = hostsdk::AddAssociation(row.association);
    // Chains stored with the operation are no geometry of it.
    ASSERT_TRUE(hostsdk::AttachChain(op, 0, {line}));

    MCEntityManager set;
    set.GetEntsFromOp(op);
    // Ids come in the order their associations were stored. The line and the solid's face are
    // missing, and the duplicate adds no second entry.
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{surface, solid, mesh, mended, high, negative, rekinded}));
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.what);
        // The mended row is held under its second id, so it must be looked up by that one.
        int32_t const id = row.association.ent_idn == 9999 ? mended : row.association.ent_idn;
        EXPECT_EQ(set.EntityPurposeCheck(id, GeometryPurpose(row.purpose)), row.read);
    }
    // An association whose own type code is 256 becomes a solid-face one in the host.
    for (ent_assoc const& stored : hostsdk::StoredAssociations())
    {
        if (stored.ent_idn == rekinded)
        {
            EXPECT_EQ(stored.sub_kind, 4);
        }
        else if (stored.ent_idn == surface)
        {
            EXPECT_EQ(stored.sub_kind, 9);
        }
    }

    // Nothing is associated with this operation id, and reading it must not clear what the set
    // already holds.
    MCEntityManager untouched;
    untouched.AddEntId(1, kPart);
    untouched.GetEntsFromOp(op + 1);
    EXPECT_EQ(untouched.NumEnts(), 1u);
}

TEST_F(MCEntityManagerTest, AttachingStoresOneAssociationAnEntityAndWarnsOncePerCall)
{
    int32_t const op = hostsdk::AddOperation();
    int32_t const surface = StoreOfKind(EntKind::Surface, 3);
    int32_t const mesh = StoreOfKind(EntKind::Mesh);
    int32_t const line = hostsdk::AddLine(P3D{}, P3D{1, 0, 0});
    int32_t const point = hostsdk::AddPoint(P3D{});
    int32_t const old = StoreOfKind(EntKind::Solid);
    int32_t const face = StoreOfKind(EntKind::Solid);
    // The operation starts with one link of each sort: a geometry association that attaching
    // replaces, a solid's face and a chain, which both have to survive.
    hostsdk::Associate(op, old);
    hostsdk::AddAssociation(GeometryAssociation(op, face, 0, 4));
    ASSERT_TRUE(hostsdk::AttachChain(op, 7, {line}));
    // The surface lies on level 3, so the 4 expected in its association below proves that the
    // level comes from main_level and not from the entity.
    main_level = 4;
    CWnd* frame = hostsdk::CreateMainFrame(RECT{0, 0, 100, 100});

    MCEntityManager set;
    set.AddEntId(surface, kSupport);
    set.AddEntId(line, kPart);
    set.AddEntId(mesh, GeometryPurpose(-56));
    set.AddEntId(point, kPart);
    set.AddEntId(12345, kPart);
    // Of the five ids the line, the point and 12345, which names no entity, get no association.
    // One warning covers the whole call.
    set.AttachEntsToOp(op, false);

    std::vector<ent_assoc> const stored = hostsdk::StoredAssociations();
    // The old geometry association went; the solid face stays.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].ent_idn, face);
    ent_assoc const& a = stored[1];
    EXPECT_EQ(a.kind, EntKind::Association);
    EXPECT_EQ(a.sub_kind, 9);
    EXPECT_EQ(a.ent_idn, surface);
    EXPECT_EQ(a.ent_idn2, surface);
    EXPECT_EQ(a.assoc_kind, EntKind::Surface);
    EXPECT_EQ(a.kind2, EntKind::Surface);
    EXPECT_EQ(a.eptr, hostsdk::FindEntity(surface));
    EXPECT_EQ(a.op_idn, op);
    EXPECT_EQ(a.op_ptr, OpList().OpByID(op));
    EXPECT_EQ(a.purpose, 1);
    EXPECT_EQ(a.color, select_color);
    EXPECT_EQ(a.level, 4);
    EXPECT_EQ(a.status, SelBit::Stored);
    EXPECT_EQ(stored[2].ent_idn, mesh);
    // The reverse of the reading case: purpose -56 goes into the unsigned byte as 256 - 56 = 200.
    EXPECT_EQ(stored[2].purpose, 200);

    operation const& record = *OpList().OpByID(op);
    // Counts the associations this call stored, not the three now in the database, since the
    // solid's face was there before.
    EXPECT_EQ(record.assoc_count, 2);
    EXPECT_EQ(record.assoc_count2, 2);
    EXPECT_EQ(record.dirty, 1);
    std::vector<hostsdk::HostCall> warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_FALSE(warnings[0].text.empty());
    EXPECT_EQ(warnings[0].owner, frame->m_hWnd);
    // The chain stored with the operation is untouched.
    EXPECT_EQ(hostsdk::StoredChains(op).size(), 1u);
    EXPECT_EQ(hostsdk::StoredChains(op)[0].ids.size(), 1u);

    // A second call warns again and adds to the counters.
    set.AttachEntsToOp(op, false);
    EXPECT_EQ(hostsdk::HostCalls(L"post_warning").size(), 2u);
    // The counter goes from 2 to 4 although the database still holds three: the two old
    // associations are replaced, but the counter is added to and not set anew.
    EXPECT_EQ(OpList().OpByID(op)->assoc_count, 4);
    EXPECT_EQ(hostsdk::StoredAssociations().size(), 3u);

    // Nothing stored leaves the record alone.
    hostsdk::RefuseStoreEntAssoc(true);
    set.AttachEntsToOp(op, false);
    EXPECT_EQ(OpList().OpByID(op)->assoc_count, 4);
    hostsdk::RefuseStoreEntAssoc(false);
}

TEST_F(MCEntityManagerTest, PruningRemovesOnlyTheAssociationsOfEntitiesNotHeld)
{
    int32_t const op = hostsdk::AddOperation();
    int32_t const kept = StoreOfKind(EntKind::Surface);
    int32_t const dropped = StoreOfKind(EntKind::Mesh);
    int32_t const face = StoreOfKind(EntKind::Solid);
    hostsdk::Associate(op, kept);
    hostsdk::Associate(op, dropped);
    hostsdk::AddAssociation(GeometryAssociation(op, face, 0, 4));
    MCEntityManager set;
    set.AddEntId(kept, kPart);
    // With true the call removes and stores nothing new. The kept association still stands before
    // the face below; had it been written again, it would come after it.
    set.AttachEntsToOp(op, true);
    std::vector<ent_assoc> const stored = hostsdk::StoredAssociations();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].ent_idn, kept);
    EXPECT_EQ(stored[1].ent_idn, face);

    // The delete buttons take the solid faces along.
    set.DeleteTpEntsFromOp(op, false);
    // With false the face association survives and the kept surface's one goes, although the set
    // holds that surface. With true the face goes too.
    EXPECT_EQ(hostsdk::StoredAssociations().size(), 1u);
    set.DeleteTpEntsFromOp(op, true);
    EXPECT_TRUE(hostsdk::StoredAssociations().empty());
    // Both deletions act on the host alone; the set keeps its id.
    EXPECT_EQ(set.NumEnts(), 1u);
}

TEST_F(MCEntityManagerTest, SelectingShowsThePurposesEntitiesAndUnselectingPutsThemBack)
{
    int32_t const a = StoreOfKind(EntKind::Surface, 2, SelBit::Blanked);
    int32_t const b = StoreOfKind(EntKind::Solid, 3, SelBit::Blanked);
    int32_t const shown = StoreOfKind(EntKind::Mesh, 1);
    // Selected but not in the set, to show that selecting by purpose first drops the selection
    // made before.
    int32_t const stranger = StoreOfKind(EntKind::Surface, 1, SelBit::Selected);
    set_level_visible(2, false);
    MCEntityManager set;
    set.AddEntId(a, kPart);
    set.AddEntId(b, kSupport);
    set.AddEntId(shown, kPart);

    // Collects the levels that selecting had to make visible, so that unselecting knows which ones
    // to hide again.
    auto levels = std::make_shared<std::vector<int32_t>>();
    // Two entities have the part purpose, and the one that was visible already counts as well.
    // Level 1 was on from the start, so it is not listed and stays on after unselecting.
    EXPECT_EQ(set.SelectEntities(levels, kPart), 2);
    EXPECT_FALSE(sel_bit_is_on(Entity(stranger), SelBit::Selected));
    EXPECT_TRUE(sel_bit_is_on(Entity(a), SelBit::Selected));
    EXPECT_FALSE(sel_bit_is_on(Entity(a), SelBit::Blanked));
    EXPECT_TRUE(sel_bit_is_on(Entity(b), SelBit::Blanked));
    EXPECT_EQ(*levels, (std::vector<int32_t>{2}));
    EXPECT_TRUE(is_level_visible(2));
    EXPECT_EQ(hostsdk::HostCalls(L"UpdateLevelsManagerNow").size(), 1u);

    // A second call for another purpose; one unselect puts back what both changed.
    set_level_visible(3, false);
    EXPECT_EQ(set.SelectEntities(levels, kSupport), 1);
    EXPECT_FALSE(sel_bit_is_on(Entity(b), SelBit::Blanked));
    EXPECT_EQ(*levels, (std::vector<int32_t>{2, 3}));
    // The set itself remembers which entities were blanked, over both calls, so this has to be the
    // same object that selected them. The mesh was never blanked and therefore stays visible.
    set.UnselectEntities(levels);
    for (int32_t id : {a, b})
    {
        EXPECT_TRUE(sel_bit_is_on(Entity(id), SelBit::Blanked)) << id;
        EXPECT_FALSE(sel_bit_is_on(Entity(id), SelBit::Selected)) << id;
    }
    EXPECT_FALSE(sel_bit_is_on(Entity(shown), SelBit::Blanked));
    EXPECT_FALSE(sel_bit_is_on(Entity(shown), SelBit::Selected));
    EXPECT_FALSE(is_level_visible(2));
    EXPECT_FALSE(is_level_visible(3));
    EXPECT_TRUE(is_level_visible(1));

    // Without a level list nothing is hidden, and an empty set shows nothing.
    set_level_visible(2, false);
    // Level 2 is switched on here but noted nowhere, so it stays on afterwards. The blanked bits
    // do not depend on the list and are still put back.
    EXPECT_EQ(set.SelectEntities(nullptr, kPart), 2);
    EXPECT_TRUE(is_level_visible(2));
    set.UnselectEntities(nullptr);
    EXPECT_TRUE(is_level_visible(2));
    EXPECT_TRUE(sel_bit_is_on(Entity(a), SelBit::Blanked));
    EXPECT_EQ(MCEntityManager().SelectEntities(nullptr, kPart), 0);
}

TEST_F(MCEntityManagerTest, BlankingIsRememberedAndPutBack)
{
    int32_t const blanked = StoreOfKind(EntKind::Surface, 1, SelBit::Blanked);
    int32_t const plain = StoreOfKind(EntKind::Surface);
    MCEntityManager set;
    set.CheckIfBlanked(Entity(blanked), blanked);
    set.CheckIfBlanked(Entity(plain), plain);
    // The bit is cleared in the host first; otherwise the entity would still be blanked and the
    // check after restoring would prove nothing.
    ent e = Entity(blanked);
    sel_bit_turn_off(e, SelBit::Blanked);
    rewrite_ent(e, 0);
    set.RestoreToBlanked(e, blanked);
    EXPECT_TRUE(sel_bit_is_on(Entity(blanked), SelBit::Blanked));
    ent p = Entity(plain);
    // This one was not blanked when it was checked, so restoring must leave it visible.
    set.RestoreToBlanked(p, plain);
    EXPECT_FALSE(sel_bit_is_on(Entity(plain), SelBit::Blanked));
}
