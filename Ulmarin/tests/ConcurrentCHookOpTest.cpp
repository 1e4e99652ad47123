/*
 * Tests the merged operation from its stored bytes up to the commands. The fixture helpers write
 * parameters into the current operation, stand in for the dialog with an editor that returns fixed
 * values, and read back the calls recorded by the host stub. The tests cover the byte layout and
 * its capacity, the filtering of operations on creation, when an edit is stored, regeneration
 * without operations, and the exception guard. The host stub's state outlives a single step, so
 * tests clear the call log before the part they measure and withdraw the refusals they set.
 */
#include "Ulmarin/ConcurrentCHookOp.h"
#include "Ulmarin/UlmarinCommands.h"
#include "Ulmarin/tests/UlmarinFixture.h"

#include "platform/ui/ScriptedUser.h"

#include <cstring>
#include <stdexcept>

namespace
{
class MergedOpTest : public UlmarinTest
{
protected:
    uint8_t const* AreaOf(operation const& op) const
    {
        return reinterpret_cast<uint8_t const*>(&op) + OpBytes::ParameterAreaBegin;
    }
    // Copied bytewise because the fields are packed: the doubles sit at offsets 1 and 9, where a
    // direct read would be misaligned.
    template <typename T> T ReadAt(operation const& op, std::size_t offset) const
    {
        T value{};
        std::memcpy(&value, AreaOf(op) + offset, sizeof value);
        return value;
    }
    // The parameters written into the current operation's area, as a stored operation holds them.
    void StoreInCurrent(ConcurrentOpParams const& params)
    {
        ConcurrentCHookOp merged;
        merged.Params() = params;
        merged.WriteParamArea();
        cur_op = merged.Record();
    }

    // The result is captured by value, so the editor stays usable after a temporary argument is
    // gone. It overwrites the parameters even when ok is false, which lets a test show that Cancel
    // discards changes already made.
    static Ulmarin::MergeEditor Returning(ConcurrentOpParams const& result, bool ok = true)
    {
        return [result, ok](ConcurrentOpParams& params)
        {
            params = result;
            return ok;
        };
    }

    // The manager modes in call order, so one comparison checks which calls were made and in what
    // sequence.
    std::vector<double> ManagerModes() const
    {
        std::vector<double> modes;
        for (hostsdk::HostCall const& call : hostsdk::HostCalls(L"operation_manager"))
            modes.push_back(call.values[0]);
        return modes;
    }
};
} // namespace

// The fields follow each other without padding: one byte of flag, two doubles from 1, an
// eight-byte count at 17 and four-byte ids from 25. Three ids therefore end at 37, where the zeros
// begin. The negative id shows that the sign survives.
TEST_F(MergedOpTest, TheAreaHoldsFlagLimitsCountAndIdsAtTheirOffsets)
{
    AddMergedOp();
    StoreInCurrent({{7, -3, 120}, -1.5, 7.25, true});
    EXPECT_EQ(ReadAt<uint8_t>(cur_op, 0), 1);
    EXPECT_EQ(ReadAt<double>(cur_op, 1), -1.5);
    EXPECT_EQ(ReadAt<double>(cur_op, 9), 7.25);
    EXPECT_EQ(ReadAt<int64_t>(cur_op, 17), 3);
    EXPECT_EQ(ReadAt<int32_t>(cur_op, 25), 7);
    EXPECT_EQ(ReadAt<int32_t>(cur_op, 29), -3);
    EXPECT_EQ(ReadAt<int32_t>(cur_op, 33), 120);
    for (std::size_t i = 37; i < MergeArea::Size; ++i)
        ASSERT_EQ(AreaOf(cur_op)[i], 0) << "zero to the end, at " << i;

    ConcurrentCHookOp const read;
    EXPECT_TRUE(read.Valid());
    EXPECT_EQ(read.Params(), (ConcurrentOpParams{{7, -3, 120}, -1.5, 7.25, true}));
}

// The ids start at byte 25, so 743 of them end at 25 + 743 * 4 = 2997, while one more would need
// 3001. The write then drops the id but keeps the count at 744, and this mismatch is what makes
// the read come out invalid.
TEST_F(MergedOpTest, SevenHundredFortyThreeIdsFitAndOneMoreCannotBeReadBack)
{
    AddMergedOp();
    ConcurrentOpParams full{{}, 0.0, 10.0, false};
    for (int32_t id = 1; id <= 743; ++id)
        full.opIds.push_back(id);
    StoreInCurrent(full);
    ConcurrentCHookOp const whole;
    EXPECT_TRUE(whole.Valid());
    EXPECT_EQ(whole.Params().opIds, full.opIds);

    full.opIds.push_back(744);
    StoreInCurrent(full);
    EXPECT_EQ(ReadAt<int64_t>(cur_op, 17), 744) << "the count stays the list's";
    EXPECT_EQ(ReadAt<int32_t>(cur_op, 25 + 742 * 4), 743) << "the last id that fits";
    ConcurrentCHookOp const cut;
    EXPECT_FALSE(cut.Valid());

    // Such an operation is refused by the edit and the regeneration with string 8, and nothing changes.
    hostsdk::ClearHostCalls();
    bool edited = false;
    // The editor records that it was called, so the check below proves the command stops before
    // any dialog would open.
    Ulmarin::EditMergedOperation([&](ConcurrentOpParams&) { return edited = true; });
    Ulmarin::RegenerateMergedOperation();
    EXPECT_FALSE(edited);
    EXPECT_EQ(Warnings(), (std::vector<double>{8, 8}));
    EXPECT_EQ(hostsdk::HostCalls(L"post_warning")[0].text,
              L"This operation failed to be initialized. Please create a new operation instead.");

    // A negative count is no list either.
    std::memset(reinterpret_cast<uint8_t*>(&cur_op) + OpBytes::ParameterAreaBegin + 17, 0xff, 8);
    // Eight bytes of 0xff read as -1 in the signed count.
    EXPECT_FALSE(ConcurrentCHookOp().Valid());
}

// Each rejected id fails for a reason of its own: one is deleted, one has a foreign owner, one has
// a family owner but another operation type, one is dirty, and 999 was not added by this test.
TEST_F(MergedOpTest, CreatingKeepsOnlyFinishedFamilyOperationsAndListsTheMergedOne)
{
    int32_t const a = AddFamilyOp({1.0});
    int32_t const deleted = AddFamilyOp({1.0});
    int32_t const foreign = AddFamilyOp({1.0}, L"Morvenda");
    int32_t const otherKind = hostsdk::AddOperation(3);
    SetText(Listed(otherKind).ownerName, L"DravinLaser");
    int32_t const dirty = AddFamilyOp({1.0}, L"DravinWA");
    hostsdk::SetOpDirty(Listed(dirty), true);
    int32_t const b = AddFamilyOp({2.0}, L"DravinLaser");
    ASSERT_TRUE(Cnc::Globals::Database::MainOpMgr().GetMainOpList().DeleteListAndDB(deleted, false, true));
    hostsdk::ClearHostCalls();

    // The later operation b is named before a, so the result shows that the given order is kept
    // and not the order of creation.
    Ulmarin::CreateMergedOperation(Returning({{b, deleted, foreign, otherKind, dirty, a, 999}, 0.5, 4.0, true}));

    // Modes 1 and 7 come from CreateMergedOperation itself; 10 precedes them, while the merged
    // operation is being constructed.
    EXPECT_EQ(ManagerModes(), (std::vector<double>{10, 1, 7}));
    Cnc::Tool::TpPartOpList& list = Cnc::Globals::Database::MainOpMgr().GetMainOpList();
    operation const* merged = list.GetAt(list.GetSize() - 1);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->op_type, 16);
    EXPECT_EQ(merged->accepted, 1);
    EXPECT_EQ(ToWide(merged->ownerName), L"Ulmarin");
    EXPECT_EQ(ToWide(merged->name), L"AM merged toolpaths by Z layer");
    EXPECT_EQ(ToWide(merged->parameterEntry), L"OpMgrPrmChook");
    EXPECT_EQ(ToWide(merged->regenEntry), L"RegenNciChook");
    // The default constructor reads the current operation, so the listed record is copied there
    // before its parameters are checked.
    cur_op = *merged;
    ConcurrentCHookOp const read;
    ASSERT_TRUE(read.Valid());
    EXPECT_EQ(read.Params(), (ConcurrentOpParams{{b, a}, 0.5, 4.0, true})) << "in the order given";
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(MergedOpTest, CancelOrARefusedAddCreatesNothing)
{
    int32_t const a = AddFamilyOp({1.0});
    int const before = Cnc::Globals::Database::MainOpMgr().GetMainOpList().GetSize();
    hostsdk::ClearHostCalls();
    // Cancel returns before a merged operation is constructed, so not even the first manager call
    // appears.
    Ulmarin::CreateMergedOperation(Returning({{a}, 0, 0, false}, false));
    EXPECT_TRUE(ManagerModes().empty());

    // With the first call refused the operation is invalid: the warning is posted, and modes 1 and
    // 7 are not reached. The refusal is lifted again at once so that it cannot affect later steps.
    hostsdk::RefuseOperationManagerMode(10, true);
    Ulmarin::CreateMergedOperation(Returning({{a}, 0, 0, false}));
    hostsdk::RefuseOperationManagerMode(10, false);
    EXPECT_EQ(ManagerModes(), (std::vector<double>{10}));
    EXPECT_EQ(Warnings(), (std::vector<double>{8}));
    EXPECT_EQ(Cnc::Globals::Database::MainOpMgr().GetMainOpList().GetSize(), before);
}

TEST_F(MergedOpTest, EditingStoresOnlyAChange)
{
    int32_t const a = AddFamilyOp({1.0});
    int32_t const b = AddFamilyOp({2.0});
    int32_t const merged = AddMergedOp();
    StoreInCurrent({{a}, 0.0, 5.0, false});
    Listed(merged) = cur_op;
    // Set to 1 so that the 0 expected after the real edit can only come from storing it.
    Listed(merged).saved = 1;
    int updates = 0;
    hostsdk::SetOperationUpdateHook([&](operation&) { ++updates; });

    // The two ways of changing nothing: OK with the parameters untouched, then Cancel after they
    // were replaced.
    Ulmarin::EditMergedOperation([](ConcurrentOpParams&) { return true; });
    Ulmarin::EditMergedOperation(Returning({{b}, 0.0, 5.0, false}, false));
    EXPECT_EQ(updates, 0) << "OK without a change and Cancel store nothing";

    Ulmarin::EditMergedOperation(Returning({{b, a}, 1.0, 5.0, true}));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(Listed(merged).saved, 0);
    ConcurrentCHookOp const stored;
    EXPECT_EQ(stored.Params(), (ConcurrentOpParams{{b, a}, 1.0, 5.0, true}));
    // Reloading from the list makes the next read check the listed record and not what the edit
    // left in the current operation.
    cur_op = Listed(merged);
    EXPECT_EQ(ConcurrentCHookOp().Params(), stored.Params()) << "the listed record took the area";

    // A failed fetch leaves the operation invalid and stores nothing.
    hostsdk::MissDatabaseRetrieve(true);
    // Constructed while retrieval fails, then changed and saved: the update count must stay at 1
    // although the parameters differ.
    ConcurrentCHookOp missing;
    missing.Params().lowerZ = -4.0;
    missing.Save();
    hostsdk::MissDatabaseRetrieve(false);
    EXPECT_FALSE(missing.Valid());
    EXPECT_EQ(updates, 1);
    // The hook refers to the local counter, so it has to be removed before the test returns.
    hostsdk::SetOperationUpdateHook(nullptr);
}

// A merger without operations writes nothing, markers included, so the run holds just the two
// records the host stub adds when it opens and closes it. An empty merge is still a valid
// operation and brings no warning.
TEST_F(MergedOpTest, RegeneratingAnEmptyMergeWritesNoNci)
{
    int32_t const merged = AddMergedOp();
    StoreInCurrent({{}, 0, 0, false});
    ASSERT_TRUE(hostsdk::BeginRun(merged));
    Ulmarin::RegenerateMergedOperation();
    ASSERT_TRUE(hostsdk::CloseRun(merged));
    EXPECT_EQ(hostsdk::NciRun(merged).size(), 2u) << "the run's start and end only";
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(MergedOpTest, TheGuardKeepsAnExceptionFromTheHost)
{
    uistub::ClearMessageBoxLog();
    HINSTANCE const before = AfxGetResourceHandle();
    HINSTANCE seen = nullptr;
    // The work notes the current resource handle before it throws, so the test sees the switch
    // made by the guard as well as its return to the earlier handle.
    int const result = Ulmarin::RunGuarded(
        [&]
        {
            seen = AfxGetResourceHandle();
            throw std::runtime_error("lost");
        });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen, Ulmarin::ResourceHandle()) << "the work runs on the add-in's resources";
    EXPECT_EQ(AfxGetResourceHandle(), before) << "and they are switched back after a throw";
    ASSERT_EQ(uistub::MessageBoxLog().size(), 1u);
    EXPECT_EQ(uistub::MessageBoxLog()[0].caption, L"Error Message");
    // A run without an exception returns the same 0; only the unchanged message box count tells
    // the two apart.
    EXPECT_EQ(Ulmarin::RunGuarded([] {}), 0);
    EXPECT_EQ(uistub::MessageBoxLog().size(), 1u);
    uistub::ClearMessageBoxLog();
}
