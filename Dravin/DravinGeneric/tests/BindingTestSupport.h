#pragma once
// Shared pieces of the binding's tests: a parameter set of a chosen process and kind, a fresh host with its
// data folder in a scratch folder, and host entities of any kind.
#include "Baskel/Params/ToolpathEngineParams.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/tests/HostFixture.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"
#include "platform/win/FileSystem.h"
#include "platform/win/HostFolders.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

class TestEngineParams : public ToolpathEngineParams
{
public:
    explicit TestEngineParams(OperationType process = OperationType::largeFormat,
                              ToolpathOperation strategy = ToolpathOperation::planarSlice)
        : ToolpathEngineParams(true), m_process(process), m_strategy(strategy)
    {
    }

    void ExtractToolInformation(ToolInfo& info) const override { info = ToolInfo{}; }
    OperationType GetProcess() override { return m_process; }
    ToolpathOperation GetStrategy() override { return m_strategy; }

protected:
    std::vector<BeadParams const*> PossibleBeadDimensions() const override { return {}; }

private:
    OperationType m_process;
    ToolpathOperation m_strategy;
};

// A fresh host whose data folder lies in a scratch folder, removed with everything in it.
class BindingTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        std::random_device seed;
        m_folder = std::filesystem::temp_directory_path() / ("dravin-binding-" + std::to_string(seed()));
        std::filesystem::create_directories(m_folder / "data");
        winstub::SetHostDataFolder((m_folder / "data").wstring());
    }
    void TearDown() override
    {
        winstub::SetHostDataFolder(L"");
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        HostTest::TearDown();
    }

    std::filesystem::path DataFolder() const { return m_folder / "data"; }

    std::filesystem::path m_folder;
};

// Stores an entity of the kind with the status bits added to those storing gives; answers its id.
inline int32_t StoreOfKind(uint32_t kind, int32_t level = 1, uint16_t status = 0)
{
    ent e;
    e.kind = kind;
    bool stored = false;
    store_ent(e, nullptr, 1, 10, level, main_attrib, stored, true);
    if (!stored)
        return 0;
    if (status)
    {
        e.status = static_cast<uint16_t>(e.status | status);
        rewrite_ent(e, 0);
    }
    return e.id;
}
