// An add-in for camhost's tests: its version answer is a build setting; its entries create an operation
// through the operation library (the sheet answered by the script), ask the host a yes/no question, and
// create and regenerate a planar-slice operation, draw a square of lines and select an operation's drive
// chains; and entries that answer the host's unload flag, read a file dialog's answer and fail in the guard.
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Baskel/Engines/ToolpathEngine.h"
#include "Baskel/QUORCore/Engines/QUORPlanarSliceEngine.h"
#include "Baskel/QUORCore/Engines/QUORSeamGeometry.h"
#include "Dravin/DravinGeneric/operation/Operation.h"
#include "Dravin/DravinGeneric/operation/OperationKinds.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "MCTivu/ExceptionHandler.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Picking.h"
#include "platform/ui/PropertySheet.h"

#include <stdexcept>
#include <string>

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

// A planar-slice operation over the large-format defaults and engine: its part is sliced from the host's
// meshes and the engine's layers become the operation's NCI.
namespace
{
class TestPlanarSliceOperation : public PlanarSliceOperation
{
public:
    explicit TestPlanarSliceOperation(QUORPlanarSliceEngineParams& params)
        : PlanarSliceOperation(params), m_quorParams(params)
    {
        m_opInfo.name = L"Test planar slice";
        m_opInfo.ownerName = L"TestAddIn";
        m_opInfo.regenEntry = L"TestPSliceRegen";
        m_opInfo.process = 3;
        m_opInfo.strategy = 1;
    }

    bool RunGUI() override { return true; }
    void GetToolpathEngine() override
    {
        SliceList const slices = SliceOperationGeo(*m_mcOp, static_cast<GeometryPurpose>(0), false);
        if (!slices || slices->empty())
            return;
        double const chordTol = m_quorParams.ChordTol();
        int const topLayers = m_quorParams.GetNumTopLayers();
        int const uncompressed = m_quorParams.GetDoRafts() ? m_quorParams.GetNumUncompressedRaftLayers() : 0;
        int const rafts = m_quorParams.GetDoRafts() ? uncompressed + m_quorParams.GetNumCompressedRaftLayers() : 0;
        double const first = slices->front().m_z;
        double const last = slices->back().m_z;
        QUORSeamGeometry const seams({}, chordTol, uncompressed, topLayers, m_quorParams.LayerHeight(), first, last);
        PullBackSuppressVolumes const volumes({}, chordTol, rafts, topLayers, m_quorParams.LayerHeight(), first,
                                              last);
        m_engine = std::make_shared<QUORPlanarSliceEngine>(
            m_quorParams, *slices, std::vector<ProfileList>(), std::vector<ProfileList>(), seams, ProfileList(),
            volumes, std::make_shared<std::vector<Slice>>(), static_cast<int>(m_mcOp->OperationId()));
    }

private:
    QUORPlanarSliceEngineParams& m_quorParams;
};
} // namespace

extern "C" __attribute__((visibility("default"))) int TestPSliceCreate(void*)
{
    QUORPlanarSliceEngineParams params(true);
    TestPlanarSliceOperation op(params);
    op.Create();
    return op.Binding() ? static_cast<int>(op.Binding()->OperationId()) : 0;
}

extern "C" __attribute__((visibility("default"))) int TestPSliceRegen(void*)
{
    QUORPlanarSliceEngineParams params(true);
    TestPlanarSliceOperation op(params);
    op.Regen();
    return static_cast<int>(op.RegeneratedLayers().size());
}

// Four lines around a square of side 10 at z 0; answers the first line's id (the others follow it).
extern "C" __attribute__((visibility("default"))) int TestDrawSquare(void*)
{
    P3D const corners[] = {P3D{0, 0, 0}, P3D{10, 0, 0}, P3D{10, 10, 0}, P3D{0, 10, 0}};
    int32_t first = 0;
    for (int i = 0; i < 4; ++i)
    {
        int32_t const id = hostsdk::AddLine(corners[i], corners[(i + 1) % 4]);
        first = first == 0 ? id : first;
    }
    return first;
}

// The user chains the current operation's drive geometry; answers the chains it then holds.
extern "C" __attribute__((visibility("default"))) int TestSelectDriveChains(void*)
{
    QUORPlanarSliceEngineParams params(true);
    MCAMOp op(cur_op, params);
    if (!op.SelectChainsOfType(MCChainType::drive))
        return -1;
    return op.GetChainCountOfType(MCChainType::drive);
}

// The entry's own number 3 with the host's unload flag.
extern "C" __attribute__((visibility("default"))) int TestUnload(void*)
{
    return static_cast<int>(0x80000000u | 3u);
}

// The file the user chooses at the file dialog, told back as a warning.
extern "C" __attribute__((visibility("default"))) int TestOpenFile(void*)
{
    std::wstring path = L"start.nc";
    if (!OpenFile(path, nullptr, false))
        return 1;
    post_warning(L"%s", path.c_str(), nullptr, false);
    return 0;
}

// Work that throws, caught by the add-ins' entry guard, which shows its box and answers 0.
extern "C" __attribute__((visibility("default"))) int TestGuardedThrow(void*)
{
    ExceptionHandler::ActivateExceptionHandler();
    try
    {
        throw std::runtime_error("the test entry's own failure");
    }
    catch (...)
    {
        ExceptionHandler::HandleException();
    }
    return 0;
}
