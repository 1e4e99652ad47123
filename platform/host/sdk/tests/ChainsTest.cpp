/*
 * Checks building, reversing and freeing chains, turning a chain into contour records, and the
 * chain manager that stores chains per operation. Most tests build lines with known end points,
 * join them with add_curve_to_chain and compare member order, sense and ends. MemberIds gives a
 * member that runs backwards as a negative id. Chains are freed by the test that made or fetched
 * them, and several tests check that none is left alive.
 */
#include "platform/host/sdk/Chains.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/tests/HostFixture.h"

#include <numbers>

namespace
{
// Copies the stored entity. The id must exist, since the result of the search is dereferenced
// unchecked.
ent Record(int32_t id)
{
    return hostsdk::FindEntity(id)->e;
}

// The file, function and line given here are the tags the allocation test expects to find in the
// log. A failed allocation does not stop the test here.
CHAIN* NewChain()
{
    CHAIN* chain = nullptr;
    EXPECT_EQ(RecordBoundaries_Add_Chain("ChainsTest", "NewChain", 42, true, &chain), 0);
    return chain;
}

using ChainsTest = HostTest;
} // namespace

TEST_F(ChainsTest, MembersGoAfterOrBeforeTheGivenMemberAndTheEndsFollowTheirSense)
{
    int32_t const a = hostsdk::AddLine(P3D{0, 0, 0}, P3D{1, 0, 0});
    int32_t const b = hostsdk::AddLine(P3D{2, 0, 0}, P3D{1, 0, 0});
    int32_t const c = hostsdk::AddLine(P3D{-1, 0, 0}, P3D{0, 0, 0});
    CHAIN* chain = NewChain();
    ASSERT_NE(chain, nullptr);
    EXPECT_TRUE(chain->open);
    CHAIN_ENT* member = nullptr;
    ASSERT_EQ(add_curve_to_chain(Record(a), 0, true, 4, chain, &member, -1), 0);
    EXPECT_EQ(member, chain->first);
    // The member pointer goes in as the neighbour to join and comes back as the member added.
    member = last_chain_curve(chain);
    // Line b is drawn from (2, 0) to (1, 0) and touches the chain with its end, so it is followed
    // backwards and the chain then ends at (2, 0).
    ASSERT_EQ(add_curve_to_chain(Record(b), 1, true, 4, chain, &member, -1), 0);
    // c joins the chain's start by its end, so in front it runs forwards.
    CHAIN_ENT* front = chain->first;
    ASSERT_EQ(add_curve_to_chain(Record(c), 1, false, 4, chain, &front, -1), 0);
    EXPECT_EQ(MemberIds(chain), (std::vector<int32_t>{c, a, -b}));
    EXPECT_EQ(front, chain->first);

    P3D start, end, direction;
    chain_endpoint(chain, 0, start);
    chain_endpoint(chain, 1, end);
    ExpectNear(start, P3D{-1, 0, 0});
    ExpectNear(end, P3D{2, 0, 0});
    EXPECT_DOUBLE_EQ(chain->end_t, 0.0); // the reversed last line ends at its own start
    ASSERT_TRUE(get_chain_endpoint_deriv(chain, false, chain->end_t, end, direction));
    // Line b is drawn towards negative x, but the chain follows it backwards, so the direction at
    // the end is positive x.
    ExpectNear(direction, P3D{1, 0, 0}, 1e-6);

    reverse_chain(chain);
    // Reversing turns round both the order and each member's sense: c, a, -b becomes b, -a, -c.
    EXPECT_EQ(MemberIds(chain), (std::vector<int32_t>{b, -a, -c}));
    chain_endpoint(chain, 0, start);
    ExpectNear(start, P3D{2, 0, 0});
    // The ends are 3 apart, far beyond the tolerance, so the chain stays open.
    set_chain_closed(chain, 1e-3);
    EXPECT_FALSE(chain->closed);

    DB_LIST_ENT** entries = nullptr;
    long count = 0;
    ASSERT_TRUE(chain_to_eptrs(chain, true, &entries, count));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(entries[0], hostsdk::FindEntity(b));

    // Only stored points and curves join.
    ent loose;
    loose.kind = EntKind::Line;
    EXPECT_NE(add_curve_to_chain(loose, 0, true, 4, chain, nullptr, -1), 0);
    free_chain(&chain);
    EXPECT_EQ(chain, nullptr);
    EXPECT_EQ(hostsdk::LiveChainCount(), 0);
}

TEST_F(ChainsTest, TheReversedFlagNamesTheEndACurveJoinsBy)
{
    // The chain runs (0, 0) to (1, 0); each curve touches it at one end by the end the flag names.
    struct Case
    {
        P3D from;
        P3D to;
        // The curve's own end that touches the chain: 0 for its start, 1 for its end.
        int16_t byEnd;
        bool append;
        // The expected rev. Appending makes it equal to byEnd; inserting in front makes it the
        // opposite, because there the curve has to run towards the chain.
        int16_t runsBackwards;
        P3D chainStart;
        P3D chainEnd;
    };
    // In the third case the line from (0, 0) to (0, 2) goes in front by its start, so it is
    // followed backwards and the chain starts at (0, 2).
    Case const cases[] = {
        {{1, 0, 0}, {1, 2, 0}, 0, true, 0, {0, 0, 0}, {1, 2, 0}},
        {{1, 2, 0}, {1, 0, 0}, 1, true, 1, {0, 0, 0}, {1, 2, 0}},
        {{0, 0, 0}, {0, 2, 0}, 0, false, 1, {0, 2, 0}, {1, 0, 0}},
        {{0, 2, 0}, {0, 0, 0}, 1, false, 0, {0, 2, 0}, {1, 0, 0}},
    };
    int32_t const base = hostsdk::AddLine(P3D{0, 0, 0}, P3D{1, 0, 0});
    for (Case const& c : cases)
    {
        CHAIN* chain = NewChain();
        ASSERT_EQ(add_curve_to_chain(Record(base), 0, true, 4, chain, nullptr, -1), 0);
        ASSERT_EQ(add_curve_to_chain(Record(hostsdk::AddLine(c.from, c.to)), c.byEnd, c.append, 4, chain, nullptr, -1),
                  0);
        CHAIN_ENT const* added = c.append ? last_chain_curve(chain) : chain->first;
        EXPECT_EQ(added->rev, c.runsBackwards);
        P3D start, end;
        chain_endpoint(chain, 0, start);
        chain_endpoint(chain, 1, end);
        ExpectNear(start, c.chainStart);
        ExpectNear(end, c.chainEnd);
        free_chain(&chain);
    }
}

TEST_F(ChainsTest, AllocationsAreTaggedAndTheAllocatorCanRefuse)
{
    CHAIN* first = NewChain();
    CHAIN* second = NewChain();
    // Linked by hand, as allocation alone does not join chains; free_chains follows next from the
    // first one.
    first->next = second;
    second->prev = first;
    EXPECT_EQ(hostsdk::LiveChainCount(), 2);
    free_chains(&first);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(hostsdk::LiveChainCount(), 0);
    std::vector<hostsdk::ChainAllocation> const log = hostsdk::ChainAllocations();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].file, "ChainsTest");
    EXPECT_EQ(log[0].function, "NewChain");
    EXPECT_EQ(log[0].line, 42);
    // The log outlives the chains, so a freed allocation can still be looked up.
    EXPECT_TRUE(log[1].freed);

    hostsdk::RefuseChainAllocation(true);
    // A pointer that is not null, so the check below proves that the refused call wrote null. It
    // is never dereferenced.
    CHAIN* refused = reinterpret_cast<CHAIN*>(1);
    EXPECT_NE(RecordBoundaries_Add_Chain("f", "g", 1, false, &refused), 0);
    EXPECT_EQ(refused, nullptr);
}

TEST_F(ChainsTest, ContourRecordsStartAtTheGivenIndexWithArcsOfTheView)
{
    // A line, then a clockwise half circle back, then a closing line: a D shape in the top view at z 2.
    int32_t const line = hostsdk::AddLine(P3D{0, 0, 2}, P3D{4, 0, 2});
    int32_t const arc = hostsdk::AddArc(P3D{4, 2, 2}, 2.0, 3 * kPi / 2, kPi, 1);
    int32_t const back = hostsdk::AddLine(P3D{4, 4, 2}, P3D{0, 0, 2});
    CHAIN* chain = NewChain();
    for (int32_t id : {line, arc, back})
        ASSERT_EQ(add_curve_to_chain(Record(id), 0, true, 4, chain, nullptr, -1), 0);

    void* buffer = nullptr;
    long records = 0;
    bool ok = false;
    // The buffer size has to be set before alloc_nc, which reports it in records.
    hostsdk::SetNcBufferRecords(50);
    alloc_nc(1, sizeof(ctour_rec), &buffer, records, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(records, 50);
    auto* contour = static_cast<ctour_rec*>(buffer);
    double height = 0.0;
    long count = 0;
    bool closed = false;
    // The contour starts at index 1 and may use 50 - 20 = 30 records, the 30 in the recorded call
    // below.
    chain_to_ctour_array(chain, contour, height, 1, records - 20, 1, count, closed, true, 0.001, false, ok);
    ASSERT_TRUE(ok);
    // One record for the start point and one for each of the three curves. Each curve's record
    // holds the point where the curve ends.
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(closed);
    EXPECT_DOUBLE_EQ(height, 2.0);
    EXPECT_EQ(contour[1].type, 'L');
    EXPECT_DOUBLE_EQ(contour[1].x, 0.0);
    EXPECT_EQ(contour[2].type, 'L');
    EXPECT_DOUBLE_EQ(contour[2].x, 4.0);
    EXPECT_EQ(contour[3].type, 'A');
    EXPECT_NEAR(contour[3].y, 4.0, 1e-12);
    EXPECT_DOUBLE_EQ(contour[3].cy, 2.0);
    // From angle 3 pi / 2 through a sweep of pi about (4, 2) the arc passes (4, 0), (6, 2) and (4,
    // 4). That is counter-clockwise in the top view.
    EXPECT_FALSE(contour[3].cw);
    EXPECT_EQ(contour[4].type, 'L');
    std::vector<hostsdk::HostCall> const calls = hostsdk::HostCalls(L"chain_to_ctour_array");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].values, (std::vector<double>{1, 30, 1, 0.001}));

    // In the front view the chain is no planar contour; with too little room it does not fit.
    chain_to_ctour_array(chain, contour, height, 2, records - 20, 1, count, closed, true, 0.001, false, ok);
    EXPECT_FALSE(ok);
    // Room for 3 records cannot take the 4 that this contour needs.
    chain_to_ctour_array(chain, contour, height, 1, 3, 1, count, closed, true, 0.001, false, ok);
    EXPECT_FALSE(ok);
    // Without arcs the half circle becomes lines within the tolerance.
    chain_to_ctour_array(chain, contour, height, 1, records - 20, 1, count, closed, false, 0.01, false, ok);
    ASSERT_TRUE(ok);
    EXPECT_GT(count, 10);
    free_chain(&chain);

    hostsdk::SetNcBufferRecords(0);
    alloc_nc(1, sizeof(ctour_rec), &buffer, records, ok);
    EXPECT_FALSE(ok);
}

TEST_F(ChainsTest, ChainManagerKeepsTypedChainsPerOperationAndLoadsTheOperation)
{
    int32_t const op = hostsdk::AddOperation();
    int32_t const other = hostsdk::AddOperation();
    int32_t const a = hostsdk::AddLine(P3D{0, 0, 0}, P3D{1, 0, 0});
    int32_t const b = hostsdk::AddLine(P3D{1, 0, 0}, P3D{1, 1, 0});
    ASSERT_TRUE(hostsdk::AttachChain(op, 3, {a, b}));
    // There is no operation 99 to attach to.
    EXPECT_FALSE(hostsdk::AttachChain(99, 3, {a}));

    CHAIN* chain = NewChain();
    ASSERT_EQ(add_curve_to_chain(Record(b), 1, true, 4, chain, nullptr, -1), 0);
    chain_manager_info attach{};
    attach.op_idn = op;
    attach.mode = 1;
    attach.chains = chain;
    SetText(attach.title, L"Attach");
    bool ok = false;
    // Mode 1 stores the chains given in the info under the type in the second argument, and leaves
    // the operation loaded in cur_op.
    chain_manager(attach, 5, ok, 0);
    ASSERT_TRUE(ok);
    EXPECT_EQ(cur_op.op_idn, op);
    // The caller's chain is freed before the stored ones are read, so the manager must have kept
    // its own copy.
    free_chain(&chain);

    std::vector<hostsdk::StoredChain> stored = hostsdk::StoredChains(op);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].type, 5);
    EXPECT_EQ(stored[1].number, 2);
    // Line b joined by its end, and its backward sense is stored with it.
    EXPECT_EQ(stored[1].rev, (std::vector<int16_t>{1}));

    chain_manager_info get{};
    get.op_idn = op;
    get.mode = 10;
    // Mode 10 fetches chains; type 255 brings back both the type 3 and the type 5 chain, linked in
    // stored order. The list belongs to the caller, who frees it.
    chain_manager(get, 255, ok, 0);
    ASSERT_TRUE(ok);
    ASSERT_NE(get.chains, nullptr);
    EXPECT_EQ(MemberIds(get.chains), (std::vector<int32_t>{a, b}));
    ASSERT_NE(get.chains->next, nullptr);
    EXPECT_EQ(get.chains->next->type, 5);
    EXPECT_EQ(MemberIds(get.chains->next), (std::vector<int32_t>{-b}));
    EXPECT_EQ(get.chains->next->prev, get.chains);
    free_chains(&get.chains);

    chain_manager_info remove{};
    remove.op_idn = op;
    remove.mode = 2;
    // Mode 2 removes the chains of the given type only, so the type 5 chain stays.
    chain_manager(remove, 3, ok, 0);
    ASSERT_TRUE(ok);
    ASSERT_EQ(hostsdk::StoredChains(op).size(), 1u);
    EXPECT_EQ(hostsdk::StoredChains(op)[0].type, 5);

    chain_manager_info none{};
    none.op_idn = other;
    none.mode = 10;
    // An operation without chains is a success with a null list, unlike the missing operation
    // below.
    chain_manager(none, 255, ok, 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(none.chains, nullptr);

    // A missing operation, a refused mode and the user's cancel all fail.
    chain_manager_info missing{};
    missing.op_idn = 77;
    missing.mode = 10;
    chain_manager(missing, 255, ok, 0);
    EXPECT_FALSE(ok);
    hostsdk::RefuseChainManagerMode(10, true);
    chain_manager(get, 255, ok, 0);
    EXPECT_FALSE(ok);
    chain_manager_info menu{};
    menu.op_idn = op;
    menu.mode = 0;
    chain_manager(menu, 3, ok, 0);
    // Mode 0 fails until an answer function is installed; that function's result then becomes ok.
    EXPECT_FALSE(ok);
    hostsdk::SetChainManagerAnswer([](chain_manager_info& info) { return info.mode == 0; });
    chain_manager(menu, 3, ok, 0);
    EXPECT_TRUE(ok);
    // The values are the mode, the type and the operation.
    EXPECT_EQ(hostsdk::HostCalls(L"chain_manager").back().values, (std::vector<double>{0, 3, static_cast<double>(op)}));
    // The failed calls must not leave chains behind either.
    EXPECT_EQ(hostsdk::LiveChainCount(), 0);
}
