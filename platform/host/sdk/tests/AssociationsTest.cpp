/*
 * Checks the records that tie operations to entities: storing, rewriting, walking and deleting
 * them, and how the chains of an operation show up among them. Records live outside the entity
 * list, and GetAllTpEntities lists an operation's own records first, then each stored chain as a
 * header followed by its elements.
 */
#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Chains.h"
#include "platform/host/sdk/tests/HostFixture.h"

#include <memory>

namespace
{
using AssociationsTest = HostTest;

// Leaves the record's id alone, as storing assigns it.
ent_assoc GeometryOf(int32_t op, int32_t entity)
{
    ent_assoc record;
    record.kind = EntKind::Association;
    record.op_idn = op;
    record.ent_idn = record.ent_idn2 = entity;
    record.sub_kind = AssocSubKind::OperationGeometry;
    return record;
}
} // namespace

TEST_F(AssociationsTest, RecordsAreStoredRewrittenAndDeletedApartFromTheEntityWalk)
{
    int32_t const op = hostsdk::AddOperation();
    int32_t const line = hostsdk::AddLine(P3D{}, P3D{1, 0, 0});
    int32_t const point = hostsdk::AddPoint(P3D{});
    // Kept to show that storing a record adds nothing to the end of the entity list.
    DB_LIST_ENT* const end = Cnc::Globals::Database::DbEnd();

    ent_assoc record = GeometryOf(op, line);
    ent_assoc* entry = nullptr;
    bool stored = false;
    store_ent_assoc(record, &entry, 2, &stored);
    ASSERT_TRUE(stored);
    // The id is written back into the caller's record; the rewrite and delete calls further down
    // use that same record.
    EXPECT_EQ(record.id, 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ent_idn, line);
    EXPECT_EQ(Cnc::Globals::Database::DbEnd(), end);

    // Operation 0 does not exist, so nothing is stored, and the entry pointer left over from the
    // first call has to be cleared.
    ent_assoc orphan = GeometryOf(0, point);
    store_ent_assoc(orphan, &entry, 2, &stored);
    EXPECT_FALSE(stored);
    EXPECT_EQ(entry, nullptr);
    hostsdk::RefuseStoreEntAssoc(true);
    ent_assoc refused = GeometryOf(op, point);
    store_ent_assoc(refused, nullptr, 2, &stored);
    EXPECT_FALSE(stored);
    hostsdk::RefuseStoreEntAssoc(false);

    // The walk of associated entities follows rewrites and deletions.
    ent e;
    DB_LIST_ENT* walk = nullptr;
    // True starts the walk at the operation's first entity; false goes on from the position in
    // walk. With one record the second call finds nothing.
    ASSERT_TRUE(get_ent_assoc(true, &walk, e, op));
    EXPECT_EQ(e.id, line);
    EXPECT_FALSE(get_ent_assoc(false, &walk, e, op));
    // Only ent_idn changes and ent_idn2 still names the line, so the walk below shows that it goes
    // by ent_idn.
    record.ent_idn = point;
    record.purpose = 200;
    ASSERT_TRUE(rewrite_ent_assoc(record, true));
    ASSERT_TRUE(get_ent_assoc(true, &walk, e, op));
    EXPECT_EQ(e.id, point);

    auto entity = std::make_unique<op_db_entity>();
    std::vector<ent_assoc> all = GetAllTpEntities(op, *entity, true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].purpose, 200);

    bool deleted = false;
    delete_ent_assoc(record, &deleted, false, true);
    EXPECT_TRUE(deleted);
    // The flag is still true from the first deletion, so the call itself has to set it to false.
    delete_ent_assoc(record, &deleted, false, true);
    EXPECT_FALSE(deleted);
    EXPECT_FALSE(rewrite_ent_assoc(record, true));
    EXPECT_TRUE(GetAllTpEntities(op, *entity, true).empty());
    EXPECT_FALSE(get_ent_assoc(true, &walk, e, op));
}

TEST_F(AssociationsTest, StoredChainsAppearAsHeadersAndElementsAfterTheRecords)
{
    int32_t const op = hostsdk::AddOperation();
    int32_t const a = hostsdk::AddLine(P3D{}, P3D{1, 0, 0});
    int32_t const b = hostsdk::AddLine(P3D{1, 0, 0}, P3D{1, 1, 0});
    hostsdk::Associate(op, a);
    ASSERT_TRUE(hostsdk::AttachChain(op, 7, {a, b}));
    ASSERT_TRUE(hostsdk::AttachChain(op, 3, {b}));

    auto entity = std::make_unique<op_db_entity>();
    std::vector<ent_assoc> all = GetAllTpEntities(op, *entity, true);
    // One record, a header with two elements and a header with one: 1 + 3 + 2 = 6.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0].sub_kind, AssocSubKind::OperationGeometry);
    EXPECT_EQ(all[1].sub_kind, AssocSubKind::ChainHeader);
    // Chain numbers count from 1 in the order of attaching and are independent of the type, here 7
    // and then 3.
    EXPECT_EQ(all[1].chain_number, 1);
    EXPECT_EQ(all[1].chain_type, 7);
    EXPECT_EQ(all[2].sub_kind, AssocSubKind::ChainElement);
    EXPECT_EQ(all[2].chain_number, 1);
    EXPECT_EQ(all[2].ent_idn, a);
    EXPECT_EQ(all[2].assoc_kind, EntKind::Line);
    EXPECT_EQ(all[3].ent_idn, b);
    EXPECT_EQ(all[4].chain_type, 3);
    EXPECT_EQ(all[4].chain_number, 2);

    // Deleting an element takes it out of its stored chain; the header stays.
    bool deleted = false;
    // Line a is only in the first chain, which keeps b; a second deletion of the same element
    // finds nothing.
    delete_ent_assoc(all[2], &deleted, false, true);
    EXPECT_TRUE(deleted);
    std::vector<hostsdk::StoredChain> const chains = hostsdk::StoredChains(op);
    ASSERT_EQ(chains.size(), 2u);
    EXPECT_EQ(chains[0].ids, (std::vector<int32_t>{b}));
    delete_ent_assoc(all[2], &deleted, false, true);
    EXPECT_FALSE(deleted);
    // A chain's header is made from the stored chain and is no record that could be rewritten.
    EXPECT_FALSE(rewrite_ent_assoc(all[1], true));
    // Six entries less the deleted element.
    EXPECT_EQ(GetAllTpEntities(op, *entity, true).size(), 5u);
}
