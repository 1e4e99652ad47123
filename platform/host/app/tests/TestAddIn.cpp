// An add-in for camhost's tests: its version answer is a build setting; its entries create an operation
// through the operation library (the sheet answered by the script) and ask the host a yes/no question.
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Dravin/DravinGeneric/operation/Operation.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/PropertySheet.h"

namespace
{
class TestAddInParams : public ToolpathEngineParams
{
public:
    TestAddInParams() : ToolpathEngineParams(true) {}
    void ExtractToolInformation(ToolInfo& info) const override { info = ToolInfo{2.0, 10.0}; }
    OperationType GetProcess() override { return OperationType::largeFormat; }
    ToolpathOperation GetStrategy() override { return ToolpathOperation::planarSlice; }

protected:
    std::vector<BeadParams const*> PossibleBeadDimensions() const override { return {}; }
};

class TestAddInOperation : public Operation
{
public:
    explicit TestAddInOperation(ToolpathEngineParams& params) : Operation(params)
    {
        m_opInfo.name = L"Test operation";
        m_opInfo.ownerName = L"TestAddIn";
        m_opInfo.regenEntry = L"TestRegen";
        m_opInfo.process = 3;
        m_opInfo.strategy = 1;
    }
    bool SelectEntities(GeometryPurpose) override { return true; }
    void GetToolpathEngine() override {}
    bool RunGUI() override
    {
        CMFCPropertySheet sheet(L"Test operation");
        return RunGUIHelper(sheet);
    }
};
} // namespace

extern "C" __attribute__((visibility("default"))) int m_version(int)
{
    return TEST_ADDIN_VERSION;
}

extern "C" __attribute__((visibility("default"))) int m_open()
{
    post_warning(L"%s opened", L"TestAddIn", nullptr, false);
    return 0;
}

extern "C" __attribute__((visibility("default"))) void m_close()
{
    post_warning(L"%s closed", L"TestAddIn", nullptr, false);
}

extern "C" __attribute__((visibility("default"))) int TestCreate(void*)
{
    TestAddInParams params;
    TestAddInOperation op(params);
    op.Create();
    return op.Binding() ? static_cast<int>(op.Binding()->OperationId()) : 0;
}

extern "C" __attribute__((visibility("default"))) int TestAsk(void*)
{
    return message_box_yes_no(L"Go on?", L"Test", 32, nullptr) ? 1 : 0;
}
