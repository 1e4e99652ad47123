#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/tests/HostFixture.h"

namespace
{
using OperationsTest = HostTest;
}

TEST_F(OperationsTest, OperationsAreListedByIdAndTheGroupListHasItsMachineGroup)
{
    Cnc::Tool::TpPartOpList& list = Cnc::Globals::Database::MainOpMgr().GetMainOpList();
    EXPECT_EQ(list.GetSize(), 0);
    int32_t const first = hostsdk::AddOperation();
    int32_t const second = hostsdk::AddOperation(139);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.GetAt(1), list.OpByID(second));
    EXPECT_EQ(list.OpByID(second)->op_type, 139);
    EXPECT_EQ(list.OpByID(first)->op_type, 16);
    EXPECT_EQ(list.OpByID(3), nullptr);
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);

    cur_op = *list.OpByID(second);
    hostsdk::ResetHost();
    EXPECT_EQ(cur_op.op_idn, 0);
    EXPECT_EQ(list.GetSize(), 0);

    Cnc::Tool::TpGrpList& groups = Cnc::Globals::Database::MainGrpMgr().GetMainGrpList();
    ASSERT_EQ(groups.GetSize(), 1);
    EXPECT_EQ(groups.GetAt(0)->id, 1);
    EXPECT_EQ(groups.GetAt(0)->machine_group, 0);
}
