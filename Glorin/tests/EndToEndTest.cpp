// The part model add-in in a scripted host run: a sliced part's operation, built with the generator and then
// with the engine, its meshes on their levels.
#include "Glorin/tests/EngineBindingSupport.h"
#include "Glorin/tests/GlorinTestSupport.h"

#include "platform/host/app/CamHost.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Solids.h"

#include <algorithm>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace
{
std::vector<ent> MeshesOfRun()
{
    std::vector<ent> meshes;
    DB_LIST_ENT* entry = nullptr;
    ent e{};
    for (bool first = true; get_raw_ent(first, &entry, e, EntKind::Mesh, 0); first = false)
        meshes.push_back(e);
    return meshes;
}

struct HeightRange
{
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void Add(double z)
    {
        low = std::min(low, z);
        high = std::max(high, z);
    }
};

// Where the NCI lays its beads: the tips of the moves of its deposition passes, and the tallest bead of its
// toolpath-info comments.
HeightRange BeadTips(std::vector<nci_bin> const& records, double& beadHeight)
{
    HeightRange tips;
    beadHeight = 0.0;
    bool open = false;
    for (nci_bin const& record : records)
    {
        if (record.code == NciCode::Comment)
        {
            std::wstring const text = ToWide(record.u.text);
            double width = 0.0, height = 0.0;
            if (text.rfind(L"Glorin ", 0) == 0 &&
                std::swscanf(text.c_str(), L"Glorin %*ls %*ls %lf %lf", &width, &height) == 2)
                beadHeight = std::max(beadHeight, height);
        }
        else if (record.code == NciCode::FiveAxisMove)
        {
            std::int32_t const flags = record.u.move.flags;
            open = open || (flags & 1) != 0;
            if (open)
                tips.Add(record.u.move.tip.z);
            if (!(flags & 1) && (flags & 2))
                open = false;
        }
    }
    return tips;
}

HeightRange MeshHeights(int32_t id)
{
    HeightRange range;
    if (hostsdk::MeshCorners const* triangles = hostsdk::EntityTriangles(id))
        for (P3D const corner : *triangles)
            range.Add(corner.z);
    return range;
}
} // namespace

TEST(GlorinHostRun, BuildsTheModelOfASlicedPartWithTheGeneratorAndWithTheEngine)
{
    HostProgramAt const host(GLORIN_HOST_PROGRAM);
    ScratchFolder folder;
    std::wstring const model = std::filesystem::path(GLORIN_MODELS "/bunny.stl").wstring();
    std::vector<std::wstring> args{L"--addin-folder", std::filesystem::path(GLORIN_ADDIN).parent_path().wstring() + L"/",
                                   L"--data-folder", (folder.Path() / "data").wstring()};
    // The part's operation made by the large-format add-in on its sheet's defaults, as the main job makes it.
    for (std::wstring const& line : {std::wstring(L"load DravinQUOR"), L"import-stl " + model + L" level 5",
                                     std::wstring(L"select all"), std::wstring(L"press 1"), std::wstring(L"run QUORPSliceCreate"),
                                     std::wstring(L"regen 1"),
                                     std::wstring(L"load Glorin"),
                                     // The options' OK, then the saving dialog's: the mesh stays.
                                     std::wstring(L"press 1"), std::wstring(L"press 1"),
                                     std::wstring(L"run Glorin:X3DEntry"),
                                     // Again with the engine.
                                     std::wstring(L"press 1004"), std::wstring(L"press 1"), std::wstring(L"press 1"),
                                     std::wstring(L"run Glorin:X3DEntry")})
        args.insert(args.end(), {L"-c", line});
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunCamHost(args, out, err), CamHostExit::done) << err.str() << out.str();
    // No warning of the part model: the only one is the operation library's about the new tool.
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
    {
        bool const foreign = line.find("No tool") != std::string::npos;
        EXPECT_TRUE(line.rfind("post_warning", 0) != 0 || foreign) << line;
    }
    EXPECT_NE(out.str().find("run X3DEntry: 0"), std::string::npos);
    // The imported part on 5, the generator's and the engine's models on the main level.
    std::vector<ent> const meshes = MeshesOfRun();
    std::vector<int32_t> levels;
    for (ent const& mesh : meshes)
        levels.push_back(mesh.level);
    EXPECT_EQ(levels, (std::vector<int32_t>{5, 1, 1}));
    // Both models stand where the beads are: on the first layer's tips, up to the top layer's beads' tops
    // (the tips are the beads' bottoms, the tool axis points up).
    double beadHeight = 0.0;
    HeightRange const tips = BeadTips(hostsdk::NciRun(1), beadHeight);
    ASSERT_GT(beadHeight, 0.0);
    ASSERT_LT(tips.low, tips.high);
    for (std::size_t k = 1; k < meshes.size(); ++k)
    {
        HeightRange const model = MeshHeights(meshes[k].id);
        char const* const builder = k == 1 ? "generator" : "engine";
        EXPECT_NEAR(model.low, tips.low, 0.1 * beadHeight) << builder;
        EXPECT_NEAR(model.high, tips.high + beadHeight, 0.1 * beadHeight) << builder;
    }
    std::filesystem::path const stl = folder.Path() / "data" / "Orvex" / "Temp" / "Stock_stl";
    EXPECT_GT(FileBytes(stl / "Stock_full.stl"), 84u);
    // The second build ran with the engine: the session's last line says so.
    std::ifstream session(folder.Path() / "data" / "Orvex" / "Temp" / "X3DNCISession.prm", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(session)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.substr(text.size() - 3), "1\r\n");
}
