#pragma once
// Shared pieces of the binding's tests: a parameter set of a chosen process and kind, a fresh host with its
// data folder in a scratch folder, and host entities of any kind.
#include "Baskel/Params/ToolpathEngineParams.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/Solids.h"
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

// A closed axis-aligned cube of the side from the origin, twelve triangles with outward normals.
inline hostsdk::Triangles CubeTriangles(double side)
{
    auto const c = [&](int x, int y, int z) { return P3D{x * side, y * side, z * side}; };
    int const faces[6][4][3] = {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                                {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
                                {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}};
    hostsdk::Triangles out;
    for (auto const& f : faces)
    {
        P3D const q[4] = {c(f[0][0], f[0][1], f[0][2]), c(f[1][0], f[1][1], f[1][2]), c(f[2][0], f[2][1], f[2][2]),
                          c(f[3][0], f[3][1], f[3][2])};
        out.insert(out.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    return out;
}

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
