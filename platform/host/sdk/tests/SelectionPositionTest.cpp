/*
 * Queues picks for select_ent and checks that each call takes the next one, giving the entity and
 * its position when the kind is allowed and an entity of id 0 when not. A script that has run dry,
 * or holds an answer other than a pick, also fails the call.
 */
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Selection.h"
#include "platform/host/sdk/tests/HostFixture.h"

#include <stdexcept>

namespace
{
using SelectionPositionTest = HostTest;
} // namespace

TEST_F(SelectionPositionTest, ASinglePickGivesTheEntityAndWhereAlongItItWasPicked)
{
    int32_t const line = hostsdk::AddLine(P3D{0, 0, 0}, P3D{1, 0, 0});
    int32_t const arc = hostsdk::AddArc(P3D{0, 0, 0}, 1.0, 0.0, 1.0);
    hostsdk::Pick(line, 0.7);
    hostsdk::Pick(arc, 0.2);
    hostsdk::Pick(line, 0.1);

    double position = -1.0;
    bool success = false;
    ent picked = select_ent(L"Pick a line", EntKind::Line, 3, position, success);
    EXPECT_TRUE(success);
    EXPECT_EQ(picked.id, line);
    EXPECT_DOUBLE_EQ(position, 0.7);
    // The selected bit is checked on the entity read back by its id, not on the copy select_ent
    // returned.
    ent stored;
    ASSERT_TRUE(GetEntityByID(line, stored));
    EXPECT_TRUE(sel_bit_is_on(stored, SelBit::Selected));

    // An arc where only lines may be picked is no pick.
    position = -1.0;
    picked = select_ent(L"Pick a line", EntKind::Line, 3, position, success);
    EXPECT_FALSE(success);
    EXPECT_EQ(picked.id, 0);
    EXPECT_EQ(position, -1.0);

    // The refused arc was still used up: with arcs now allowed, this call gets the line at 0.1,
    // not the arc at 0.2.
    picked = select_ent(L"Pick", EntKind::Line | EntKind::Arc, 3, position, success);
    EXPECT_TRUE(success);
    EXPECT_DOUBLE_EQ(position, 0.1);

    // A dry script cancels.
    picked = select_ent(L"Pick", EntKind::Line, 3, position, success);
    EXPECT_FALSE(success);
    EXPECT_TRUE(hostsdk::RanDry());
    auto const calls = hostsdk::HostCalls(L"select_ent");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].text, L"Pick a line");
    EXPECT_EQ(calls[0].values, (std::vector<double>{static_cast<double>(EntKind::Line), 3.0}));

    clearprompt();
    EXPECT_EQ(hostsdk::HostCalls(L"clearprompt").size(), 1u);
}

TEST_F(SelectionPositionTest, ASinglePickAnswerOfAnotherKindPicksNothingAndIsRecorded)
{
    hostsdk::Answer(true);
    double position = 0.0;
    bool success = false;
    ent const picked = select_ent(L"Pick", EntKind::Line, 3, position, success);
    EXPECT_FALSE(success);
    EXPECT_EQ(picked.id, 0);
    // The mismatch is kept as text, which tells this failure from a plain cancel.
    EXPECT_NE(hostsdk::AnswerMismatch().find(L"asked for a pick"), std::wstring::npos);
}
