// The simulator launched on the main job's operation, end to end: camhost runs the main job's simulation
// script (the bunny's large-format operation, then the simulator launcher) on a data folder installed as the
// main job installs it; the simulator then starts on the arguments the launcher gave it, a scripted user
// plays the job to its end, and the view it presented is read back.
#include "PyravueTestSupport.h"
#include "ViewTestSupport.h"

#include "Pyravue/GlContext.h"
#include "Pyravue/PyravueApp.h"
#include "Pyravue/ThermicDlg.h"
#include "Pyravue/ViewState.h"
#include "Pyravue/ViewThreads.h"
#include "platform/gl/FrameImage.h"
#include "platform/gl/GlStub.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/win/Clock.h"
#include "platform/win/KeyState.h"
#include "platform/win/Module.h"
#include "platform/win/WideText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

using namespace pyravuetest;

// The X connection the view draws through stays open to the end of the process (the window layer is never
// torn down); libxcb has by then dropped its pointer to one block of its set-up, which LeakSanitizer would
// report at exit.
extern "C" __attribute__((used)) char const* __lsan_default_suppressions()
{
    return "leak:libxcb.so\n";
}

namespace
{
std::string ReadText(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The script as the repository holds it, its model and output paths moved into the scratch folder.
std::string SimulationScript(std::filesystem::path const& nci)
{
    std::string script = ReadText(MAIN_JOB_SIMULATION_SCRIPT);
    for (auto const& [from, to] :
         {std::pair<std::string, std::string>{"data/models", CAMHOST_MODELS},
          std::pair<std::string, std::string>{"build/main-job/Orvex/Toolpath.nci.txt", nci.string()}})
        if (std::size_t const at = script.find(from); at != std::string::npos)
            script.replace(at, from.size(), to);
    return script;
}

// A stand-in simulator where the launcher starts it: writes its arguments, one a line, beside itself and
// ends.
void WriteRecordingSimulator(std::filesystem::path const& program)
{
    std::filesystem::create_directories(program.parent_path());
    std::ofstream(program)
        << "#!/bin/sh\n"
           "dir=$(dirname \"$0\")\n"
           "{ for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$dir/arguments.tmp\"\n"
           "mv \"$dir/arguments.tmp\" \"$dir/arguments.txt\"\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

// The lines of the file once it is there, after waiting up to a minute.
std::vector<std::string> LinesOnceWritten(std::filesystem::path const& path)
{
    for (auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !std::filesystem::exists(path) && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A pixel of the colour the bead program gives a bead of colour c: c scaled by its lighting, from 0.75 (a
// side facing away) to 1.125 (the top), within rounding.
bool BeadColoured(std::array<std::uint8_t, 4> const& p, std::array<float, 3> const& c)
{
    for (int k = 0; k < 3; ++k)
    {
        float const low = 255.0f * c[k] * 0.75f - 3.0f;
        float const high = 255.0f * c[k] * 1.125f + 3.0f;
        if (float(p[k]) < low || float(p[k]) > high)
            return false;
    }
    // One lighting factor for all three channels.
    float const total = c[0] + c[1] + c[2];
    if (total <= 0.0f)
        return true;
    float const f = float(p[0] + p[1] + p[2]) / (255.0f * total);
    for (int k = 0; k < 3; ++k)
        if (std::fabs(float(p[k]) - 255.0f * c[k] * f) > 4.0f)
            return false;
    return true;
}

// The standard error while it lives, restored however the test ends.
struct MainJobErrCapture
{
    MainJobErrCapture() : old(std::cerr.rdbuf(text.rdbuf())) {}
    ~MainJobErrCapture() { std::cerr.rdbuf(old); }
    std::ostringstream text;
    std::streambuf* old;
};

class MainJobSimulation : public SimulatorTest
{
protected:
    void SetUp() override
    {
        SimulatorTest::SetUp();
        FollowWindowsForGl();
        SetSimulatorExit([this](int code) { exitCodes.push_back(code); });
    }

    void TearDown() override
    {
        user.reset();
        StopViewThreads();
        SetSimulatorExit(nullptr);
        FollowWindowsForGl(false);
        PublishPart(nullptr);
        g_newPart = false;
        g_startupFinished = false;
        g_currentPosition = 0;
        g_playing = false;
        g_resultFloatCount = 0;
        ResetCamera();
        winstub::ReleaseAllKeys();
        SimulatorTest::TearDown();
    }

    void RunClockUntil(std::function<bool()> condition)
    {
        pyravuetest::RunClockUntil(*user, std::move(condition), 180);
    }

    // Waits for two frames drawn after this step.
    void WaitForFreshFrames()
    {
        auto frames = std::make_shared<std::uint64_t>(0);
        user->Do([frames](HWND) { *frames = RenderedFrames() + 2; });
        RunClockUntil([frames] { return RenderedFrames() > *frames; });
    }

    std::unique_ptr<uistub::ScriptedUser> user;
    std::vector<int> exitCodes;
    PyravueApp app;
};
} // namespace

TEST_F(MainJobSimulation, TheLaunchedSimulatorShowsTheMainJobsBeads)
{
    // The main job's installation of the data folder, and add-ins as the build makes them, with the stand-in
    // where the launcher starts the simulator.
    std::filesystem::path const data = folder / "data folder";
    std::filesystem::path const addIns = folder / "add ins";
    std::string const install =
        "bash '" INSTALL_DATA_FOLDER_SCRIPT "' '" ORVEX_BUILD_FOLDER "' '" + data.string() + "'";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
    ASSERT_TRUE(std::filesystem::exists(data / "Orvex" / "mesh.stl"));
    std::filesystem::create_directories(addIns);
    for (char const* item : {"DravinQUOR.so", "PyravueLauncher.so", "Resources"})
        std::filesystem::create_symlink(std::filesystem::path(ORVEX_ADDIN_FOLDER) / item, addIns / item);
    WriteRecordingSimulator(addIns / "Orvex" / "Pyravue");

    std::filesystem::path const script = folder / "main-job-simulation.camhost";
    std::ofstream(script) << SimulationScript(folder / "Toolpath.nci.txt");
    std::filesystem::path const log = folder / "camhost.log";
    std::string const command = "'" CAMHOST_PROGRAM "' --addin-folder '" + addIns.string() +
                                "/' --data-folder '" + data.string() + "' --script '" + script.string() +
                                "' > '" + log.string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(log);
    std::string const output = ReadText(log);
    EXPECT_NE(output.find("regen 1: 0\n  Layers: 14, sections: 15\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("No operations selected"), std::string::npos) << output;

    // The launcher started the simulator on the file it wrote, the bead mesh named in it in place.
    std::filesystem::path const thermic = data / "Orvex" / "Temp" / "Pyravue" / "Thermic.bin";
    std::vector<std::string> const arguments = LinesOnceWritten(addIns / "Orvex" / "arguments.txt");
    ASSERT_EQ(arguments.size(), 2u) << output;
    EXPECT_EQ(std::filesystem::path(arguments[1]), thermic);
    SimulationJob const written = ReadSimulationFile(thermic);
    EXPECT_EQ(std::filesystem::path(written.beadMeshPath), data / "Orvex" / "mesh.stl");

    // The simulator, as installed beside the add-ins, on those arguments.
    winstub::SetModuleFileName((std::filesystem::path(ORVEX_ADDIN_FOLDER) / "Orvex" / "Pyravue").wstring());
    std::vector<char const*> argv;
    for (std::string const& argument : arguments)
        argv.push_back(argument.c_str());
    winstub::SetCommandLine(int(argv.size()), argv.data());

    MainJobErrCapture simulatorErr;
    user = std::make_unique<uistub::ScriptedUser>();
    RunClockUntil([] { return g_startupFinished.load() && !g_newPart.load(); });
    // Close up, as a user looks at the part: the frames before and after playback share the camera.
    user->Key(VK_NUMPAD5);
    WaitForFreshFrames();
    glstub::FrameImage before;
    int last = 0;
    user->Do(
        [&](HWND dialog)
        {
            before = glstub::LastPresentedFrame(g_viewWindow.load());
            last = uistub::InspectWindow(GetDlgItem(dialog, IdTimeSlider)).rangeMax;
        });
    user->MoveSlider(IdSpeedSlider, 50);
    user->Press(IdPlay);
    RunClockUntil([&] { return last > 0 && g_currentPosition.load() == last; });
    WaitForFreshFrames();
    glstub::FrameImage after;
    Matrix4 camera{};
    Extent part;
    std::array<float, 3> beadColour{};
    int laid = 0;
    user->Do(
        [&](HWND)
        {
            after = glstub::LastPresentedFrame(g_viewWindow.load());
            camera = g_camera.cameraMatrix;
            part = g_beadExtent;
            BeadResultArrays const& arrays = g_beadResultArrays;
            for (std::int32_t i = 0; 3 * i + 2 < arrays.floatCount; ++i)
                if (arrays.displays[3 * i] == 1.0f)
                {
                    if (laid++ == 0)
                        beadColour = {arrays.colours[3 * i], arrays.colours[3 * i + 1],
                                      arrays.colours[3 * i + 2]};
                }
        });
    user->Close();
    app.InitInstance();
    ASSERT_FALSE(user->RanDry());
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    std::string const console = ConsoleText();
    EXPECT_EQ(console.find("no beads are shown"), std::string::npos) << console;
    // The job names its tool's mesh and no holder's: the tool is read, and of the holder, never given,
    // nothing is said (it was told as a missing file, an unreadable one and a mesh of no vertices).
    EXPECT_FALSE(written.operations.at(0)->toolStlPath.empty());
    EXPECT_TRUE(written.operations.at(0)->holderStlPath.empty());
    EXPECT_EQ(simulatorErr.text.str(), "") << simulatorErr.text.str();
    for (char const* text : {"Couldnt open file", "Error no vertices found"})
        EXPECT_EQ(console.find(text), std::string::npos) << text << " in " << console;
    EXPECT_GT(laid, 1000) << console;
    ASSERT_FALSE(after.Empty());
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    ASSERT_TRUE(glstub::SavePng(after, std::filesystem::path(ORVEX_TEST_OUTPUT) / "main-job-simulation.png"));

    // The part's box as the camera projects it, within the frame.
    g_camera.cameraMatrix = camera;
    int left = after.width, right = -1, top = after.height, bottom = -1;
    for (int corner = 0; corner < 8; ++corner)
    {
        Vector3f const p{corner & 1 ? part.max[0] : part.min[0], corner & 2 ? part.max[1] : part.min[1],
                         corner & 4 ? part.max[2] : part.min[2]};
        auto const pixel = PixelOf(p, after.width, after.height);
        left = std::min(left, pixel[0]);
        right = std::max(right, pixel[0]);
        top = std::min(top, pixel[1]);
        bottom = std::max(bottom, pixel[1]);
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, after.width - 1);
    bottom = std::min(bottom, after.height - 1);
    ASSERT_TRUE(left < right && top < bottom) << left << " " << right << " " << top << " " << bottom;
    int beadPixels = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            beadPixels +=
                after.Pixel(x, y) != before.Pixel(x, y) && BeadColoured(after.Pixel(x, y), beadColour);
    int const box = (right - left + 1) * (bottom - top + 1);
    EXPECT_GT(beadPixels, box / 10) << beadPixels << " of " << box << " pixels in the part's box";
}
