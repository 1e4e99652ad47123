// The part model add-in in a scripted host run: a sliced part's operation, built with the generator and then
// with the engine, its meshes on their levels.
#include "Glorin/tests/BunnyNci.h"
#include "Glorin/tests/EngineBindingSupport.h"
#include "Glorin/tests/GlorinTestSupport.h"

#include "platform/host/app/CamHost.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Solids.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

namespace
{
std::string ReadWhole(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The program itself on a fine job of the bunny (layer 1.27, bead 2.54), its part model by the engine,
// started with its output and errors in files of the folder.
struct FineEngineRun
{
    pid_t pid = 0;
    std::string out;
    std::string err;
};

FineEngineRun StartFineEngineRun(ScratchFolder const& folder)
{
    std::string const document = (folder.Path() / "fine.xml").string();
    std::ofstream(document, std::ios::binary) << FineParamsDocument(1.27, 2.54);
    std::string const data = (folder.Path() / "data").string();
    FineEngineRun run{0, (folder.Path() / "out.txt").string(), (folder.Path() / "err.txt").string()};
    std::string const addins = std::filesystem::path(GLORIN_ADDIN).parent_path().string() + "/";
    std::string const model = GLORIN_MODELS "/bunny.stl";
    std::vector<std::string> const lines{"load DravinQUOR", "import-stl " + model + " level 5", "select all",
                                         "press 1", "run QUORPSliceCreate", "params 1 " + document, "regen 1",
                                         "load Glorin", "press 1004", "press 1", "press 1",
                                         "run Glorin:X3DEntry"};
    std::vector<std::string> words{GLORIN_HOST_PROGRAM, "--addin-folder", addins, "--data-folder", data};
    for (std::string const& line : lines)
        words.insert(words.end(), {"-c", line});
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&run.pid, GLORIN_HOST_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
        run.pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

void ExpectNoModelLeft(ScratchFolder const& folder)
{
    std::filesystem::path const stl = folder.Path() / "data" / "Orvex" / "Temp" / "Stock_stl";
    std::error_code ignored;
    for (auto const& entry : std::filesystem::directory_iterator(stl, ignored))
        ADD_FAILURE() << "left in the output folder: " << entry.path();
}
} // namespace

// The program itself on a fine job, interrupted once the engine reports its first slice: it stops with the
// cancel status, and no model file stands in the output folder, nor any temporary of one.
TEST(GlorinHostRun, CtrlCStopsTheEngineInItsSlicesLeavingNoModel)
{
    ScratchFolder folder;
    FineEngineRun const run = StartFineEngineRun(folder);
    ASSERT_NE(run.pid, 0);
    pid_t const pid = run.pid;
    std::string const& out = run.out;
    std::string const& err = run.err;
    auto const read = ReadWhole;

    auto const start = std::chrono::steady_clock::now();
    bool slicing = false;
    while (!slicing && std::chrono::steady_clock::now() - start < std::chrono::seconds(240))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        slicing = read(out).find("status: Progress: slice") != std::string::npos;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            FAIL() << "ended before the interrupt: " << read(out) << read(err);
    }
    if (!slicing)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        FAIL() << "no slice reported: " << read(out);
    }
    kill(pid, SIGINT);
    auto const interrupted = std::chrono::steady_clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid)
    {
        if (std::chrono::steady_clock::now() - interrupted > std::chrono::seconds(60))
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "still running a minute after the interrupt";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WIFEXITED(status)) << read(out) << read(err);
    EXPECT_EQ(WEXITSTATUS(status), CamHostExit::cancelled) << read(out) << read(err);
    // The stop came within the slices: the last one reported is not the last of the grid.
    std::string const text = read(out);
    std::size_t const last = text.rfind("Progress: slice ");
    long long done = 0, total = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + last, "Progress: slice %lld of %lld", &done, &total), 2);
    EXPECT_LT(done, total) << text.substr(last, 60);
    ExpectNoModelLeft(folder);
}
