// The part model add-in in a scripted host run: a sliced part's operation, built with the generator and then
// with the engine, its meshes on their levels.
#include "Glorin/tests/EngineBindingSupport.h"
#include "Glorin/tests/GlorinTestSupport.h"

#include "platform/host/app/CamHost.h"
#include "platform/host/sdk/Entities.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
std::vector<int32_t> MeshLevelsOfRun()
{
    std::vector<int32_t> levels;
    DB_LIST_ENT* entry = nullptr;
    ent e{};
    for (bool first = true; get_raw_ent(first, &entry, e, EntKind::Mesh, 0); first = false)
        levels.push_back(e.level);
    return levels;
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
    EXPECT_EQ(MeshLevelsOfRun(), (std::vector<int32_t>{5, 1, 1}));
    std::filesystem::path const stl = folder.Path() / "data" / "Orvex" / "Temp" / "Stock_stl";
    EXPECT_GT(FileBytes(stl / "Stock_full.stl"), 84u);
    // The second build ran with the engine: the session's last line says so.
    std::ifstream session(folder.Path() / "data" / "Orvex" / "Temp" / "X3DNCISession.prm", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(session)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.substr(text.size() - 3), "1\r\n");
}
