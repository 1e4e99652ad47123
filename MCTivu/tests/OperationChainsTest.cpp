/*
 * Follows chains from creation to release: they are built from entity ids, stored on an operation
 * under a type, read back, removed by type and picked through the chain manager menu. The host is
 * driven through hostsdk, which supplies the geometry, records the calls and can be told to refuse
 * some of them. Each test ends by expecting a live chain count of zero, so a chain leaked by the
 * tested functions or by the test itself makes it fail.
 */
#include "MCTivu/OperationChains.h"
#include "MCTivu/tests/MCTivuTestSupport.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Operations.h"
#include "platform/win/DebugOutput.h"

namespace
{
// Keeps the stored order and repeated types, so comparisons with the result also check the order
// of attachment.
std::vector<int16_t> StoredTypes(int32_t op)
{
    std::vector<int16_t> types;
    for (hostsdk::StoredChain const& chain : hostsdk::StoredChains(op))
        types.push_back(chain.type);
    return types;
}

using OperationChainsTest = HostTest;
} // namespace

TEST_F(OperationChainsTest, GeometryIsChainedAtWhicheverEndItTouches)
{
    int32_t const first = hostsdk::AddLine(P3D{0, 0, 0}, P3D{1, 0, 0});
    int32_t const middle = hostsdk::AddLine(P3D{1, 0, 0}, P3D{2, 0, 0});
    // Drawn from 3 back to 2, so its end rather than its start meets the middle line.
    int32_t const last = hostsdk::AddLine(P3D{3, 0, 0}, P3D{2, 0, 0});
    int32_t const apart = hostsdk::AddLine(P3D{5, 5, 0}, P3D{6, 5, 0});
    CHAIN* chain = ChainGeometry({middle, first, apart, last}, false);
    // The line lying apart touches neither end; it is left out without stopping the lines after it
    // from being added.
    ASSERT_NE(chain, nullptr);
    // The first line goes in front; the last, touching by its end, after the middle one, backwards.
    EXPECT_EQ(MemberIds(chain), (std::vector<int32_t>{first, middle, -last}));
    P3D start, end;
    chain_endpoint(chain, 0, start);
    chain_endpoint(chain, 1, end);
    ExpectNear(start, P3D{0, 0, 0});
    ExpectNear(end, P3D{3, 0, 0});
    EXPECT_EQ(hostsdk::ChainAllocations().back().function, "ChainGeometry");
    EXPECT_EQ(hostsdk::ChainAllocations().back().line, 465);

    CHAIN* reversed = ChainGeometry({middle, first, last}, true);
    // Reversing turns both the order and every sign: first, middle, -last becomes last, -middle,
    // -first.
    EXPECT_EQ(MemberIds(reversed), (std::vector<int32_t>{last, -middle, -first}));
    // Adding stops at an id that is not found.
    CHAIN* cut = ChainGeometry({middle, 99, first}, false);
    EXPECT_EQ(MemberIds(cut), (std::vector<int32_t>{middle}));
    EXPECT_EQ(ChainGeometry({}, false), nullptr);
    EXPECT_EQ(ChainGeometry({99}, false), nullptr);

    EXPECT_TRUE(ChainsAreEqual(nullptr, nullptr));
    EXPECT_FALSE(ChainsAreEqual(chain, nullptr));
    EXPECT_FALSE(ChainsAreEqual(chain, reversed));
    // The ids come in another order than for the first chain, but the members end up in the same
    // sequence, and that is what equality goes by.
    CHAIN* again = ChainGeometry({first, middle, last}, false);
    EXPECT_TRUE(ChainsAreEqual(chain, again));
    again->next = cut;
    EXPECT_FALSE(ChainsAreEqual(chain, again));
    // The link is undone before the loop, which frees cut as a chain of its own.
    again->next = nullptr;
    for (CHAIN* c : {chain, reversed, cut, again})
        free_chain(&c);
    EXPECT_EQ(hostsdk::LiveChainCount(), 0);
}

TEST_F(OperationChainsTest, ChainsAreAttachedRetrievedAndRemovedByType)
{
    int32_t const op = hostsdk::AddOperation();
    int32_t const other = hostsdk::AddOperation();
    int32_t const a = hostsdk::AddLine(P3D{0, 0, 0}, P3D{1, 0, 0});
    int32_t const b = hostsdk::AddLine(P3D{0, 1, 0}, P3D{1, 1, 0});
    // An empty chain list counts as success and stores nothing.
    EXPECT_TRUE(AttachChainsToOp(nullptr, op, L"none", 1));
    EXPECT_TRUE(hostsdk::StoredChains(op).empty());

    CHAIN* drive = ChainGeometry({a}, false);
    CHAIN* containment = ChainGeometry({b}, false);
    ASSERT_TRUE(AttachChainsToOp(drive, op, L"Drive", 1));
    EXPECT_EQ(cur_op.op_idn, op);
    ASSERT_TRUE(AttachChainsToOp(containment, op, L"Containment", 3));
    ASSERT_TRUE(AttachChainsToOp(drive, op, L"A title of more than thirty-nine characters in all", 1));
    // The host receives only the first 39 characters of the title.
    EXPECT_EQ(hostsdk::HostCalls(L"chain_manager").back().text, L"A title of more than thirty-nine charac");
    EXPECT_FALSE(AttachChainsToOp(drive, 99, L"Drive", 1));
    EXPECT_EQ(StoredTypes(op), (std::vector<int16_t>{1, 3, 1}));

    // Attaching made op the current operation. Another one is made current here to show that
    // retrieving puts the caller's operation back.
    cur_op.op_idn = other;
    CHAIN* back = RetrieveChainsFromOp(op, 1);
    EXPECT_EQ(cur_op.op_idn, other);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(MemberIds(back), (std::vector<int32_t>{a}));
    // Both type 1 chains come back as one linked list, without the containment chain stored
    // between them. The list belongs to the caller, who frees it whole.
    ASSERT_NE(back->next, nullptr);
    EXPECT_EQ(back->next->next, nullptr);
    free_chains(&back);
    EXPECT_EQ(RetrieveChainsFromOp(other, 255), nullptr);
    EXPECT_EQ(RetrieveChainsFromOp(99, 255), nullptr);

    // Removing the containment chains leaves the others attached with their own types.
    EXPECT_TRUE(RemoveChainsFromOp(op, 3));
    EXPECT_EQ(StoredTypes(op), (std::vector<int16_t>{1, 1}));
    // No chain was stored under 255, yet both remaining type 1 chains go. Removing from the
    // emptied operation afterwards still succeeds.
    EXPECT_TRUE(RemoveChainsFromOp(op, 255));
    EXPECT_TRUE(hostsdk::StoredChains(op).empty());
    EXPECT_TRUE(RemoveChainsFromOp(op, 1));
    // Attaching leaves the chains with the caller, even after the same one was attached twice, so
    // they are freed here once each.
    free_chain(&drive);
    free_chain(&containment);
    EXPECT_EQ(hostsdk::LiveChainCount(), 0);
}

TEST_F(OperationChainsTest, ARefusedReattachIsReportedInsteadOfLosingTheChainsSilently)
{
    int32_t const op = hostsdk::AddOperation();
    hostsdk::AttachChain(op, 1, {hostsdk::AddLine(P3D{0, 0, 0}, P3D{1, 0, 0})});
    hostsdk::AttachChain(op, 3, {hostsdk::AddLine(P3D{0, 1, 0}, P3D{1, 1, 0})});
    hostsdk::AttachChain(op, 4, {hostsdk::AddLine(P3D{0, 2, 0}, P3D{1, 2, 0})});
    // Refusing mode 1 lets the removal itself pass and makes only the attaching that follows it
    // fail.
    hostsdk::RefuseChainManagerMode(1, true);
    winstub::DebugOutputCapture capture;
    EXPECT_FALSE(RemoveChainsFromOp(op, 3));
    EXPECT_NE(capture.Text().find(L"could not be attached again"), std::wstring::npos);
    // The chains of types 1 and 4 are gone too, though only type 3 was to be removed: the others
    // are taken off and then put back, and that second half failed.
    EXPECT_TRUE(hostsdk::StoredChains(op).empty());
    EXPECT_EQ(hostsdk::LiveChainCount(), 0);

    hostsdk::RefuseChainManagerMode(1, false);
    hostsdk::AttachChain(op, 1, {1});
    // With mode 2 refused the removal fails at its start, so the stored chain stays as it was.
    hostsdk::RefuseChainManagerMode(2, true);
    EXPECT_FALSE(RemoveChainsFromOp(op, 1));
    EXPECT_EQ(StoredTypes(op), (std::vector<int16_t>{1}));
    EXPECT_EQ(hostsdk::LiveChainCount(), 0);
}

TEST_F(OperationChainsTest, TheChainManagerMenuReleasesWhatItLeaves)
{
    int32_t const op = hostsdk::AddOperation();
    int32_t const line = hostsdk::AddLine(P3D{0, 0, 0}, P3D{1, 0, 0});
    // Without an answer set, the menu reports false.
    EXPECT_FALSE(CallChainManagerMenuOnOp(op, 1));
    // Plays the user who picks a chain and accepts the menu.
    hostsdk::SetChainManagerAnswer(
        [&](chain_manager_info& info)
        {
            info.chains = ChainGeometry({line}, false);
            return true;
        });
    EXPECT_TRUE(CallChainManagerMenuOnOp(op, 1));
    std::vector<hostsdk::HostCall> const calls = hostsdk::HostCalls(L"chain_manager");
    EXPECT_EQ(calls.back().text, L"Chain manager");
    EXPECT_EQ(calls.back().values[0], 0.0);
    // The test keeps no pointer to the chain made in the answer, so the menu call has to free it.
    EXPECT_EQ(hostsdk::LiveChainCount(), 0);
}
