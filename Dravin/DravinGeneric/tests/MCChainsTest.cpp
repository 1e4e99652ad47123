#include "Dravin/DravinGeneric/binding/MCChains.h"
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "MCTivu/OperationChains.h"
#include "platform/host/sdk/Chains.h"
#include "platform/host/sdk/Messages.h"

#include <memory>

namespace
{
using MCChainsTest = BindingTest;

// The chain-manager calls since the last clear, as (mode, type) pairs.
std::vector<std::pair<int, int>> ChainManagerCalls()
{
    std::vector<std::pair<int, int>> calls;
    for (hostsdk::HostCall const& call : hostsdk::HostCalls(L"chain_manager"))
        calls.emplace_back(static_cast<int>(call.values[0]), static_cast<int>(call.values[1]));
    return calls;
}
} // namespace

TEST_F(MCChainsTest, EverySetHasItsTypeAndALabelThatFitsTheChainManager)
{
    MCDriveChains drive;
    MCSpineGuideChains spine;
    MCOutlineChains outline;
    MCStartLineChains startLine;
    MCContainmentChains containment;
    MCStartPoints startPoints;
    MCSuppressantChains suppressant;
    std::pair<MCChains*, MCChainType> const sets[] = {
        {&drive, MCChainType::drive},         {&spine, MCChainType::spineGuide},
        {&outline, MCChainType::outline},     {&startLine, MCChainType::startLine},
        {&containment, MCChainType::containment}, {&startPoints, MCChainType::startPoints},
        {&suppressant, MCChainType::suppressant},
    };
    for (auto const& [set, type] : sets)
    {
        SCOPED_TRACE(static_cast<int>(type));
        EXPECT_EQ(set->Type(), type);
        EXPECT_EQ(set->HeldChains(), nullptr);
        CString const label = set->Label();
        EXPECT_FALSE(label.IsEmpty());
        EXPECT_LE(label.GetLength(), 39);
    }
    EXPECT_EQ(containment.Label(), L"Orvex chains");
    // The label loads do not leave the library's resources current.
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
}

TEST_F(MCChainsTest, RetrievingTwiceFreesTheFirstListAndFreeingAnEmptySetDoesNothing)
{
    int32_t const op = hostsdk::AddOperation();
    int32_t const a = hostsdk::AddLine(P3D{}, P3D{1, 0, 0});
    int32_t const b = hostsdk::AddLine(P3D{1, 0, 0}, P3D{1, 1, 0});
    ASSERT_TRUE(hostsdk::AttachChain(op, 3, {a, b}));
    ASSERT_TRUE(hostsdk::AttachChain(op, 3, {b}));
    ASSERT_TRUE(hostsdk::AttachChain(op, 0, {a}));
    {
        MCOutlineChains outline;
        outline.FreeChains();
        EXPECT_EQ(hostsdk::LiveChainCount(), 0);
        outline.RetrieveFromOp(op);
        ASSERT_NE(outline.HeldChains(), nullptr);
        EXPECT_EQ(outline.HeldChains()->first->eptr, hostsdk::FindEntity(a));
        ASSERT_NE(outline.HeldChains()->next, nullptr);
        EXPECT_EQ(hostsdk::LiveChainCount(), 2);
        outline.RetrieveFromOp(op);
        EXPECT_EQ(hostsdk::LiveChainCount(), 2);
        outline.RetrieveFromOp(op + 1);
        EXPECT_EQ(outline.HeldChains(), nullptr);
        EXPECT_EQ(hostsdk::LiveChainCount(), 0);
        outline.RetrieveFromOp(op);
        outline.FreeChains();
        EXPECT_EQ(outline.HeldChains(), nullptr);
        outline.RetrieveFromOp(op);
    }
    // The set freed its list when it ended; the operation keeps its chains.
    EXPECT_EQ(hostsdk::LiveChainCount(), 0);
    EXPECT_EQ(hostsdk::StoredChains(op).size(), 3u);
}

TEST_F(MCChainsTest, SavingRemovesTheTypesChainsAndAttachesTheHeldOnesUnderOneName)
{
    int32_t const op = hostsdk::AddOperation();
    int32_t const a = hostsdk::AddLine(P3D{}, P3D{1, 0, 0});
    int32_t const b = hostsdk::AddLine(P3D{1, 0, 0}, P3D{1, 1, 0});
    ASSERT_TRUE(hostsdk::AttachChain(op, 7, {a}));
    ASSERT_TRUE(hostsdk::AttachChain(op, 0, {b}));

    // An empty set removes its type's chains and attaches nothing.
    MCContainmentChains containment;
    hostsdk::ClearHostCalls();
    EXPECT_TRUE(containment.SaveToOp(op));
    std::vector<hostsdk::StoredChain> stored = hostsdk::StoredChains(op);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].type, 0);
    // The removal puts the other types' chains back; nothing of the set's own type is attached.
    for (auto const& [mode, type] : ChainManagerCalls())
        EXPECT_FALSE(mode == 1 && type == 7);

    // Every set attaches under string 98, whatever its own label.
    MCStartLineChains startLine;
    EXPECT_TRUE(startLine.SetChains(ChainGeometry({a, b}, false), op));
    ASSERT_NE(startLine.HeldChains(), nullptr);
    stored = hostsdk::StoredChains(op);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].type, 5);
    EXPECT_EQ(stored[1].ids, (std::vector<int32_t>{a, b}));
    std::vector<hostsdk::HostCall> const attaches = hostsdk::HostCalls(L"chain_manager");
    ASSERT_FALSE(attaches.empty());
    EXPECT_EQ(attaches.back().values[0], 1);
    EXPECT_EQ(attaches.back().text, L"Orvex chains");

    // Saving again replaces the stored chains of the type; the set keeps its list.
    EXPECT_TRUE(startLine.SaveToOp(op));
    EXPECT_EQ(hostsdk::StoredChains(op).size(), 2u);
    EXPECT_NE(startLine.HeldChains(), nullptr);

    // Its own list handed back is kept, and saved again.
    CHAIN* const own = startLine.HeldChains();
    EXPECT_TRUE(startLine.SetChains(own, op));
    EXPECT_EQ(startLine.HeldChains(), own);
    stored = hostsdk::StoredChains(op);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].ids, (std::vector<int32_t>{a, b}));

    // A null list handed over empties the set and the operation's chains of the type.
    EXPECT_TRUE(startLine.SetChains(nullptr, op));
    EXPECT_EQ(startLine.HeldChains(), nullptr);
    EXPECT_EQ(hostsdk::StoredChains(op).size(), 1u);
    EXPECT_EQ(hostsdk::LiveChainCount(), 0);
}

TEST_F(MCChainsTest, ARefusedRemovalOrAttachAnswersFalse)
{
    int32_t const op = hostsdk::AddOperation();
    int32_t const a = hostsdk::AddLine(P3D{}, P3D{1, 0, 0});
    ASSERT_TRUE(hostsdk::AttachChain(op, 8, {a}));
    MCStartPoints points;
    points.RetrieveFromOp(op);
    ASSERT_NE(points.HeldChains(), nullptr);

    hostsdk::RefuseChainManagerMode(1, true);
    EXPECT_FALSE(points.SaveToOp(op));
    // The chains were removed first: the operation holds none of the type, the set still holds its own.
    EXPECT_TRUE(hostsdk::StoredChains(op).empty());
    EXPECT_NE(points.HeldChains(), nullptr);
    hostsdk::RefuseChainManagerMode(1, false);
    EXPECT_TRUE(points.SaveToOp(op));
    EXPECT_EQ(hostsdk::StoredChains(op).size(), 1u);

    hostsdk::RefuseChainManagerMode(2, true);
    EXPECT_FALSE(points.SaveToOp(op));
    EXPECT_FALSE(points.SetChains(ChainGeometry({a}, false), op));
    hostsdk::RefuseChainManagerMode(2, false);
    // An operation that does not exist takes no chains.
    EXPECT_FALSE(points.SaveToOp(op + 5));
    EXPECT_EQ(hostsdk::StoredChains(op).size(), 1u);
}

TEST_F(MCChainsTest, EveryTypeIsAttachedUnderString98)
{
    int32_t const op = hostsdk::AddOperation();
    int32_t const a = hostsdk::AddLine(P3D{}, P3D{1, 0, 0});
    MCDriveChains drive;
    MCSpineGuideChains spine;
    MCOutlineChains outline;
    MCStartLineChains startLine;
    MCContainmentChains containment;
    MCStartPoints startPoints;
    MCSuppressantChains suppressant;
    MCChains* const sets[] = {&drive, &spine, &outline, &startLine, &containment, &startPoints, &suppressant};
    for (MCChains* set : sets)
    {
        hostsdk::ClearHostCalls();
        ASSERT_TRUE(set->SetChains(ChainGeometry({a}, false), op));
        std::vector<hostsdk::HostCall> const calls = hostsdk::HostCalls(L"chain_manager");
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().values[0], 1);
        EXPECT_EQ(calls.back().values[1], static_cast<int>(set->Type()));
        EXPECT_EQ(calls.back().text, L"Orvex chains");
    }
    EXPECT_EQ(hostsdk::StoredChains(op).size(), 7u);
}

