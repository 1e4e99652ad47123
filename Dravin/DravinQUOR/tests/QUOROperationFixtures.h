#pragma once
// The add-in's operations over a fresh host: its resources loaded, a large-format tool in the machine group, a
// cube mesh as part geometry, and operations created with the sheet accepted and regenerated as the host does.
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "MCTivu/HostDatabase.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Solids.h"
#include "platform/host/sdk/Tools.h"
#include "platform/ui/Resources.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <utility>

// An operation whose sheet the user accepts at once, after the edit given (the accepted sheet's
// reconciliation included).
template <class Op>
class QUORAcceptedOperation : public Op
{
public:
    using ParamSet = std::remove_reference_t<decltype(std::declval<Op&>().Params())>;

    bool RunGUI() override
    {
        if (edit)
            edit(this->Params());
        this->CopySharedParameters();
        return true;
    }

    std::function<void(ParamSet&)> edit;
};

class QUOROperationTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        HINSTANCE addIn = uistub::LoadResourceFile(DRAVINQUOR_RESOURCES);
        ASSERT_NE(addIn, nullptr);
        DravinQUOR::SetResourceHandle(addIn);
        hostsdk::AddTool(1, L"Nozzle", 21.0, L"QUOR");
    }
    void TearDown() override
    {
        DravinQUOR::SetResourceHandle(nullptr);
        BindingTest::TearDown();
    }

    // Creates the operation over the entities selected, its sheet edited as given; its id, 0 when none was
    // stored.
    template <class Op>
    static int32_t CreateWith(std::vector<int32_t> const& selection,
                              typename std::function<void(typename QUORAcceptedOperation<Op>::ParamSet&)> edit = {})
    {
        hostsdk::Select(selection);
        QUORAcceptedOperation<Op> op;
        op.edit = std::move(edit);
        op.Create();
        return op.Binding() ? static_cast<int32_t>(op.Binding()->OperationId()) : 0;
    }

    // Regenerates the host operation as the host does: current, inside an NCI run.
    template <class Op>
    static void RegenAsHost(int32_t id, Op& op)
    {
        operation const* record = OpList().OpByID(id);
        ASSERT_NE(record, nullptr);
        cur_op = *record;
        hostsdk::BeginRun(id);
        op.Regen();
        hostsdk::CloseRun(id);
    }
};
