// The simulator as a person works it on a desktop, end to end: camhost runs the main job's simulation script,
// whose launcher writes the simulation file; the simulator program then runs on it, on an X server, and is
// worked with real X input (xdotool): the mouse on the dialog's buttons, held keys, the wheel and a close
// request as a window manager sends it for the close box. The screen is read back with xwd.
#include <gtest/gtest.h>

#include "Pyravue/SimulationFile.h"
#include "platform/gl/FrameImage.h"
#include "platform/tests/LimitedRun.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The X connection's set-up block, which libxcb drops its pointer to before the process ends, is no leak of
// the test's.
extern "C" __attribute__((used)) char const* __lsan_default_suppressions()
{
    return "leak:libxcb.so\nleak:libX11.so\n";
}

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Where the template of the main dialog (151) puts its controls, in the dialog's client area.
struct Box
{
    int x, y, width, height;
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
};
constexpr Box kView{8, 8, 800, 600};
constexpr Box kTimeSlider{8, 620, 800, 24};
constexpr Box kRewind{8, 652, 60, 26};
constexpr Box kPlay{136, 652, 60, 26};
constexpr Box kPause{200, 652, 60, 26};
constexpr Box kGoToEnd{328, 652, 60, 26};
constexpr Box kResetView{820, 140, 90, 26};

std::string ReadText(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Output(std::string const& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

void Xdotool(std::string const& arguments)
{
    std::string const command = "xdotool " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The script as the repository holds it, its model and output paths moved into the scratch folder.
std::string SimulationScript(fs::path const& nci)
{
    std::string script = ReadText(MAIN_JOB_SIMULATION_SCRIPT);
    for (auto const& [from, to] :
         {std::pair<std::string, std::string>{"data/models", CAMHOST_MODELS},
          std::pair<std::string, std::string>{"build/main-job/Orvex/Toolpath.nci.txt", nci.string()}})
        if (std::size_t const at = script.find(from); at != std::string::npos)
            script.replace(at, from.size(), to);
    return script;
}

// Where the launcher starts the simulator, a stand-in that writes its arguments, one a line, beside itself.
void WriteRecordingSimulator(fs::path const& program)
{
    fs::create_directories(program.parent_path());
    std::ofstream(program) << "#!/bin/sh\n"
                              "dir=$(dirname \"$0\")\n"
                              "{ for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$dir/arguments.tmp\"\n"
                              "mv \"$dir/arguments.tmp\" \"$dir/arguments.txt\"\n";
    fs::permissions(program, fs::perms::owner_all);
}

// The lines of the file once it is there, after waiting up to a minute.
std::vector<std::string> LinesOnceWritten(fs::path const& path)
{
    for (auto const end = Clock::now() + std::chrono::seconds(60); !fs::exists(path) && Clock::now() < end;)
        Pause(50);
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::uint32_t BigEndian(std::uint8_t const* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// A picture as xwd dumps it (a 24-bit true-colour Xvfb screen, 24 or 32 bits a pixel).
glstub::FrameImage ReadXwd(fs::path const& file)
{
    std::string const bytes = ReadText(file);
    glstub::FrameImage image;
    if (bytes.size() < 100)
        return image;
    auto const* data = reinterpret_cast<std::uint8_t const*>(bytes.data());
    std::uint32_t const header = BigEndian(data), format = BigEndian(data + 8), width = BigEndian(data + 16),
                        height = BigEndian(data + 20), byteOrder = BigEndian(data + 28),
                        bitsPerPixel = BigEndian(data + 44), bytesPerLine = BigEndian(data + 48),
                        redMask = BigEndian(data + 56), greenMask = BigEndian(data + 60),
                        blueMask = BigEndian(data + 64), colours = BigEndian(data + 76);
    std::size_t const start = std::size_t(header) + 12u * colours;
    std::uint32_t const pixelBytes = bitsPerPixel / 8;
    EXPECT_EQ(format, 2u);
    EXPECT_TRUE(bitsPerPixel == 24 || bitsPerPixel == 32) << bitsPerPixel;
    if (format != 2 || (bitsPerPixel != 24 && bitsPerPixel != 32) ||
        start + std::size_t(bytesPerLine) * height > bytes.size())
        return image;
    auto channel = [](std::uint32_t pixel, std::uint32_t mask)
    {
        int shift = 0;
        while (mask && !(mask & 1u))
        {
            mask >>= 1;
            ++shift;
        }
        return std::uint8_t((pixel >> shift) & mask);
    };
    image.width = int(width);
    image.height = int(height);
    image.rgba.resize(std::size_t(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
        {
            std::uint8_t const* p = data + start + std::size_t(y) * bytesPerLine + pixelBytes * x;
            std::uint32_t pixel = 0;
            for (std::uint32_t k = 0; k < pixelBytes; ++k)
                pixel |= std::uint32_t(p[byteOrder == 0 ? k : pixelBytes - 1 - k]) << (8 * k);
            std::uint8_t* out = &image.rgba[(std::size_t(y) * width + x) * 4];
            out[0] = channel(pixel, redMask);
            out[1] = channel(pixel, greenMask);
            out[2] = channel(pixel, blueMask);
            out[3] = 255;
        }
    return image;
}

// The whole screen, or the window named (xwd's "-id N").
glstub::FrameImage Screenshot(fs::path const& scratch, std::string const& which = "-root")
{
    fs::path const file = scratch / "screen.xwd";
    std::string const command = "xwd " + which + " -silent -out '" + file.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadXwd(file);
}

glstub::FrameImage Crop(glstub::FrameImage const& image, int left, int top, int width, int height)
{
    glstub::FrameImage part;
    part.width = std::max(0, std::min(width, image.width - left));
    part.height = std::max(0, std::min(height, image.height - top));
    part.rgba.resize(std::size_t(part.width) * part.height * 4);
    for (int y = 0; y < part.height; ++y)
        std::memcpy(&part.rgba[std::size_t(y) * part.width * 4],
                    &image.rgba[(std::size_t(top + y) * image.width + left) * 4], std::size_t(part.width) * 4);
    return part;
}

// A pixel of the colour the bead program gives a bead of colour c: c scaled by its lighting, from 0.75 (a
// side facing away) to 1.125 (the top), one factor for all three channels, within rounding.
bool BeadColoured(std::array<std::uint8_t, 4> const& p, std::array<float, 3> const& c)
{
    for (int k = 0; k < 3; ++k)
        if (float(p[k]) < 255.0f * c[k] * 0.75f - 3.0f || float(p[k]) > 255.0f * c[k] * 1.125f + 3.0f)
            return false;
    float const total = c[0] + c[1] + c[2];
    if (total <= 0.0f)
        return true;
    float const f = float(p[0] + p[1] + p[2]) / (255.0f * total);
    for (int k = 0; k < 3; ++k)
        if (std::fabs(float(p[k]) - 255.0f * c[k] * f) > 4.0f)
            return false;
    return true;
}

// The bead colours of the job, from the colour result map the simulator keeps beside the simulation file.
std::vector<std::array<float, 3>> BeadColours(fs::path const& folder)
{
    std::string const colours = ReadText(folder / "colorMapData.bin");
    std::string const displays = ReadText(folder / "displayMapData.bin");
    std::set<std::array<float, 3>> distinct;
    std::size_t const floats = std::min(colours.size(), displays.size()) / sizeof(float);
    for (std::size_t i = 0; i + 2 < floats && distinct.size() < 64; i += 3)
    {
        float shown = 0.0f;
        std::memcpy(&shown, displays.data() + i * sizeof(float), sizeof shown);
        if (shown != 1.0f)
            continue;
        std::array<float, 3> c{};
        std::memcpy(c.data(), colours.data() + i * sizeof(float), sizeof c);
        distinct.insert(c);
    }
    return {distinct.begin(), distinct.end()};
}

class DesktopSimulation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server: the test runs under xvfb-run";
        scratch = fs::temp_directory_path() / ("pyravue-desktop-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        x = XOpenDisplay(nullptr);
        ASSERT_NE(x, nullptr);
    }

    void TearDown() override
    {
        if (simulator > 0)
        {
            kill(simulator, SIGKILL);
            waitpid(simulator, nullptr, 0);
        }
        if (x)
            XCloseDisplay(x);
        if (!mounted.empty())
            ::umount2(mounted.c_str(), MNT_DETACH);
        if (!HasFailure() && !scratch.empty())
            fs::remove_all(scratch);
    }

    // The main job and its launcher, as the README's road runs them; the simulation file the launcher wrote
    // and the arguments it gave the simulator.
    void RunMainJob()
    {
        fs::path const addIns = scratch / "add ins";
        data = scratch / "data folder";
        std::string const install =
            "bash '" INSTALL_DATA_FOLDER_SCRIPT "' '" ORVEX_BUILD_FOLDER "' '" + data.string() + "'";
        ASSERT_EQ(std::system(install.c_str()), 0) << install;
        fs::create_directories(addIns);
        for (char const* item : {"DravinQUOR.so", "PyravueLauncher.so", "Resources"})
            fs::create_symlink(fs::path(ORVEX_ADDIN_FOLDER) / item, addIns / item);
        WriteRecordingSimulator(addIns / "Orvex" / "Pyravue");
        fs::path const script = scratch / "main-job-simulation.camhost";
        std::ofstream(script) << SimulationScript(scratch / "Toolpath.nci.txt");
        fs::path const log = scratch / "camhost.log";
        std::string const command = "'" CAMHOST_PROGRAM "' --addin-folder '" + addIns.string() +
                                    "/' --data-folder '" + data.string() + "' --script '" + script.string() +
                                    "' > '" + log.string() + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(log);
        arguments = LinesOnceWritten(addIns / "Orvex" / "arguments.txt");
        ASSERT_EQ(arguments.size(), 2u) << ReadText(log);
        ASSERT_TRUE(fs::exists(arguments[1]));
    }

    // The simulator program as the build installs it beside the add-ins, on the launcher's arguments.
    void StartSimulator(bool thermal = false)
    {
        std::string const program = (fs::path(ORVEX_ADDIN_FOLDER) / "Orvex" / "Pyravue").string();
        std::string const output = (scratch / "simulator.log").string();
        simulator = fork();
        ASSERT_GE(simulator, 0);
        if (simulator == 0)
        {
            std::FILE* log = std::fopen(output.c_str(), "w");
            if (log)
            {
                dup2(fileno(log), 1);
                dup2(fileno(log), 2);
            }
            if (thermal)
                setenv("PYRAVUE_THERMAL", "1", 1);
            execl(program.c_str(), program.c_str(), arguments[1].c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    std::string SimulatorOutput() const { return ReadText(scratch / "simulator.log"); }

    // The simulator's top-level window, once it shows, and where its client area lies on the screen.
    // `title` as a regular expression.
    void FindWindow(std::string const& title = "Pyravue")
    {
        auto const end = Clock::now() + std::chrono::seconds(60);
        while (window == 0 && Clock::now() < end)
        {
            std::string const found =
                Output("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
            if (!found.empty())
                window = std::strtoul(found.c_str(), nullptr, 10);
            else
                Pause(200);
        }
        ASSERT_NE(window, 0u) << "no window of the simulator on the screen\n" << SimulatorOutput();
        ::Window child = 0;
        XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    }

    // The main job's simulation open in the simulator's window, its beads loaded; outside thermal mode also
    // the beads' colours, from the result maps filled once the beads are counted.
    void OpenTheMainJob(bool thermal = false)
    {
        ASSERT_NO_FATAL_FAILURE(RunMainJob());
        ASSERT_NO_FATAL_FAILURE(StartSimulator(thermal));
        ASSERT_NO_FATAL_FAILURE(FindWindow(thermal ? "Pyravue \\(thermal\\)" : "Pyravue"));
        ASSERT_NO_FATAL_FAILURE(WaitForOutput("# of Beads loaded : "));
        ASSERT_NO_FATAL_FAILURE(WaitForOutput("thread function"));
        if (thermal)
            return;
        for (auto const end = Clock::now() + std::chrono::seconds(60); colours.empty() && Clock::now() < end;
             Pause(200))
            colours = BeadColours(fs::path(arguments[1]).parent_path());
        ASSERT_FALSE(colours.empty());
    }

    void WaitForOutput(std::string const& text)
    {
        auto const end = Clock::now() + std::chrono::seconds(120);
        while (SimulatorOutput().find(text) == std::string::npos && Clock::now() < end)
            Pause(100);
        ASSERT_NE(SimulatorOutput().find(text), std::string::npos) << SimulatorOutput();
    }

    void Click(Box const& box)
    {
        Xdotool("mousemove --sync " + std::to_string(left + box.CentreX()) + " " +
                std::to_string(top + box.CentreY()) + " click 1");
        Pause(300);
    }

    glstub::FrameImage Shot(char const* name)
    {
        glstub::FrameImage const screen = Screenshot(scratch);
        glstub::FrameImage const shown = Crop(screen, left, top, size.width, size.height);
        EXPECT_TRUE(glstub::SavePng(shown, fs::path(ORVEX_TEST_OUTPUT) / name));
        return shown;
    }

    int BeadPixels(glstub::FrameImage const& shown)
    {
        int count = 0;
        if (shown.width < view.x + view.width || shown.height < view.y + view.height)
            return -1;
        // The view's background is a gradient from top to bottom: a row's own colour is that at its left end,
        // where the part never lies.
        for (int y = view.y; y < view.y + view.height; ++y)
        {
            auto const background = shown.Pixel(view.x + 2, y);
            for (int x = view.x; x < view.x + view.width; ++x)
            {
                auto const p = shown.Pixel(x, y);
                bool const apart = std::abs(int(p[0]) - int(background[0])) > 8 ||
                                   std::abs(int(p[1]) - int(background[1])) > 8 ||
                                   std::abs(int(p[2]) - int(background[2])) > 8;
                count += apart && std::any_of(colours.begin(), colours.end(),
                                              [&](auto const& c) { return BeadColoured(p, c); });
            }
        }
        return count;
    }

    // The bead pixels of a view that is not to change, once two screenshots a second and a half apart agree
    // (a slow build of the program may draw a frame a second only), after at most a minute. A reading taken
    // before the view caught up is only lower: the checks after it wait for the count they expect.
    int SettledBeadPixels(char const* name)
    {
        auto const end = Clock::now() + std::chrono::seconds(60);
        int previous = -1;
        for (;;)
        {
            Pause(1500);
            int const now = BeadPixels(Shot(name));
            if (now == previous || Clock::now() > end)
                return now;
            previous = now;
        }
    }

    // The screen read again until `shows` holds of the window's picture, for at most `seconds` (the software
    // renderer of a busy machine may lag the dialog by many seconds); the last picture either way.
    glstub::FrameImage ShotOnce(char const* name, std::function<bool(glstub::FrameImage const&)> const& shows,
                                int seconds = 60)
    {
        auto const end = Clock::now() + std::chrono::seconds(seconds);
        for (;;)
        {
            glstub::FrameImage shown = Shot(name);
            if (shows(shown) || Clock::now() > end)
                return shown;
            Pause(500);
        }
    }

    // The bead pixels once `wanted` holds of their count, or the last count after at most `seconds`.
    int BeadPixelsOnce(char const* name, std::function<bool(int)> const& wanted, int seconds = 60)
    {
        return BeadPixels(ShotOnce(name, [&](glstub::FrameImage const& shown) { return wanted(BeadPixels(shown)); },
                                   seconds));
    }

    // Where the time slider's knob is once `wanted` holds of it, or the last place after at most a minute.
    int KnobOnce(char const* name, std::function<bool(int)> const& wanted)
    {
        return Knob(ShotOnce(name, [&](glstub::FrameImage const& shown) { return wanted(Knob(shown)); }));
    }

    // The key held down until the time slider's knob is where `wanted` says, for at most a minute; where
    // the knob was then.
    int HoldKeyUntilKnob(char const* key, char const* name, std::function<bool(int)> const& wanted)
    {
        Xdotool(std::string("keydown ") + key);
        int const knob = KnobOnce(name, wanted);
        Xdotool(std::string("keyup ") + key);
        return knob;
    }

    // Where the time slider's knob is: the middle of the widest run of near-white pixels along the slider.
    int Knob(glstub::FrameImage const& shown) const
    {
        int const y = timeSlider.CentreY();
        int best = -1, bestLength = 0, run = 0;
        for (int x = timeSlider.x; x <= timeSlider.x + timeSlider.width && x < shown.width; ++x)
        {
            auto const p = shown.Pixel(x, y);
            bool const white =
                x < timeSlider.x + timeSlider.width && p[0] >= 245 && p[1] >= 245 && p[2] >= 245;
            run = white ? run + 1 : 0;
            if (run > bestLength)
            {
                bestLength = run;
                best = x - run / 2;
            }
        }
        return best;
    }

    void CloseAndExpectStatusZero();

    fs::path scratch;
    fs::path data;
    std::string mounted; // a small disk of the test's, taken away at the end
    std::vector<std::string> arguments;
    std::vector<std::array<float, 3>> colours;
    pid_t simulator = -1;
    Display* x = nullptr;
    ::Window window = 0;
    int left = 0, top = 0;
    // The window's size and where the view and the time slider lie in it.
    Box size{0, 0, 1024, 700};
    Box view = kView;
    Box timeSlider = kTimeSlider;
};
} // namespace

TEST_F(DesktopSimulation, APersonPlaysStepsZoomsAndClosesTheMainJob)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheMainJob());
    for (auto const& c : colours)
        std::printf("bead colour %.3f %.3f %.3f\n", c[0], c[1], c[2]);

    // The dialog as the template lays it out: the window is the dialog's size and carries its title.
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(x, window, &attributes));
    EXPECT_EQ(attributes.width, 1024);
    EXPECT_EQ(attributes.height, 700);

    // Close up, as a person looks at the part: number pad 5 (with Num Lock on) puts the camera 5 above it.
    Xdotool("windowfocus " + std::to_string(window));
    Xdotool("key Num_Lock KP_5");
    int const before = SettledBeadPixels("desktop-before-play.png");

    // Play, clicked with the mouse where the window shows the button: the build plays on, bead after bead.
    Click(kPlay);
    int const played = BeadPixelsOnce("desktop-after-play.png", [&](int n) { return n > before + 1000; }, 120);
    std::printf("bead pixels before Play %d, after %d\n", before, played);
    EXPECT_GT(played, before + 1000) << "before " << before << ", after " << played;

    // Paused and rewound, S held moves the time slider on; B held takes it back. Each key is held until the
    // knob has moved, as a person holds it.
    Click(kPause);
    Click(kRewind);
    int const nearStart = kTimeSlider.x + kTimeSlider.width / 10;
    int const atStart = KnobOnce("desktop-rewound.png", [&](int k) { return k >= kTimeSlider.x && k <= nearStart; });
    int const afterS = HoldKeyUntilKnob("s", "desktop-s-held.png", [&](int k) { return k > atStart; });
    int const afterB = HoldKeyUntilKnob("b", "desktop-b-held.png", [&](int k) { return k >= 0 && k < afterS; });
    std::printf("time slider knob at %d rewound, %d with S held, %d then with B held\n", atStart, afterS, afterB);
    EXPECT_GE(atStart, kTimeSlider.x) << "no knob on the time slider";
    EXPECT_LE(atStart, nearStart) << "the time slider did not go back to its start";
    EXPECT_GT(afterS, atStart) << "the time slider did not move on with S held";
    EXPECT_GE(afterB, 0) << "no knob on the time slider";
    EXPECT_LT(afterB, afterS) << "the time slider did not move back with B held";

    // The whole build, then the wheel turned away from the user over the view: it comes closer. A count of
    // the end read before the view caught up is only lower than the whole.
    Click(kGoToEnd);
    int const whole = SettledBeadPixels("desktop-end.png");
    Xdotool("mousemove --sync " + std::to_string(left + kView.CentreX()) + " " +
            std::to_string(top + kView.CentreY()) + " click --repeat 4 --delay 50 4");
    int const closer = BeadPixelsOnce("desktop-wheel.png", [&](int n) { return n > whole + whole / 10; });
    std::printf("bead pixels before the wheel %d, after %d\n", whole, closer);
    EXPECT_GT(closer, whole + whole / 10) << "before the wheel " << whole << ", after " << closer;

    ASSERT_NO_FATAL_FAILURE(CloseAndExpectStatusZero());
}

TEST_F(DesktopSimulation, AWindowMadeLargerKeepsItsControlsAtItsEdges)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheMainJob());

    // The window made 200 larger each way, as a window manager grants a drag of its corner.
    int const grown = 200;
    XResizeWindow(x, window, 1024 + grown, 700 + grown);
    XFlush(x);
    XWindowAttributes attributes{};
    for (auto const end = Clock::now() + std::chrono::seconds(60);
         XGetWindowAttributes(x, window, &attributes) && attributes.width != 1024 + grown &&
         Clock::now() < end;)
        Pause(100);
    ASSERT_EQ(attributes.width, 1024 + grown);
    ASSERT_EQ(attributes.height, 700 + grown);
    size = {0, 0, 1024 + grown, 700 + grown};
    view = {kView.x, kView.y, kView.width + grown, kView.height + grown};
    timeSlider = {kTimeSlider.x, kTimeSlider.y + grown, kTimeSlider.width + grown, kTimeSlider.height};
    auto const below = [&](Box b) { return Box{b.x, b.y + grown, b.width, b.height}; };

    Xdotool("windowfocus " + std::to_string(window));
    Xdotool("key Num_Lock KP_5");
    int const before = SettledBeadPixels("desktop-larger-before-play.png");
    // Play where the larger window shows it, under the larger view: the build plays to its end, and the time
    // slider under the view, as wide as the view, has its knob past where the template's slider ends.
    Click(below(kPlay));
    int const knob =
        KnobOnce("desktop-larger-after-play.png", [&](int k) { return k > kTimeSlider.x + kTimeSlider.width; });
    // The most the view showed: a picture the renderer had not caught up with only shows fewer.
    int const played = std::max(
        BeadPixelsOnce("desktop-larger-after-play.png", [&](int n) { return n > before + 1000; }, 120),
        SettledBeadPixels("desktop-larger-after-play.png"));
    std::printf("larger window: bead pixels before Play %d, after %d; time slider knob at %d\n", before,
                played, knob);
    EXPECT_GT(played, before + 1000) << "before " << before << ", after " << played;
    EXPECT_GT(knob, kTimeSlider.x + kTimeSlider.width) << "the time slider did not grow with the view";

    // Reset view, at the right of the larger view, puts the camera back far above the part.
    Click(Box{kResetView.x + grown, kResetView.y, kResetView.width, kResetView.height});
    int const reset = BeadPixelsOnce("desktop-larger-reset.png", [&](int n) { return n < played / 2; });
    std::printf("larger window: bead pixels after Reset view %d\n", reset);
    EXPECT_LT(reset, played / 2) << "after Play " << played << ", after Reset view " << reset;
    ASSERT_NO_FATAL_FAILURE(CloseAndExpectStatusZero());
}

TEST_F(DesktopSimulation, InThermalModeTheBeadsShowTheLegendsHeatColours)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheMainJob(true));
    Xdotool("windowfocus " + std::to_string(window));
    Xdotool("key Num_Lock KP_5");
    Click(kPlay);

    // The legend's swatches as the window shows them (template 103: a column from 820, 204, every 22 pixels),
    // each the table's colour lightened as the dialog paints it, from 25 to 1925 degrees.
    constexpr std::array<unsigned, 20> table{0x090909, 0x313131, 0x594242, 0x811A1A, 0xA90000, 0xD10000, 0xF90000,
                                             0xFF2000, 0xFF4800, 0xFF7000, 0xFF9700, 0xFFBF00, 0xFFE700, 0xFFFF0F,
                                             0xFFFF37, 0xFFFF5F, 0xFFFF87, 0xFFFFAF, 0xFFFFD7, 0xFFFFFF};
    auto const legend = [&](glstub::FrameImage const& shown)
    {
        std::vector<std::array<float, 3>> swatches;
        for (int k = 0; k < 20; ++k)
        {
            auto const p = shown.Pixel(835, 214 + 22 * k);
            swatches.push_back({p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f});
        }
        return swatches;
    };
    // The replay's progress bar moved on from its start.
    auto const progressed = [](glstub::FrameImage const& shown)
    {
        auto const progress = shown.Pixel(822, 693);
        return int(progress[2]) > int(progress[0]) + 40;
    };
    // Played until beads of the legend's colours show and the replay's bar has moved.
    glstub::FrameImage const shown = ShotOnce(
        "desktop-thermal.png",
        [&](glstub::FrameImage const& s)
        {
            colours = legend(s);
            return progressed(s) && BeadPixels(s) > 500;
        },
        180);
    colours = legend(shown);
    for (int k = 0; k < 20; ++k)
    {
        auto const p = shown.Pixel(835, 214 + 22 * k);
        for (int channel = 0; channel < 3; ++channel)
        {
            double const c = double((table[std::size_t(k)] >> (16 - 8 * channel)) & 0xFF);
            int const expected = int((c / 255.0 * 0.7 + 0.3) * 255.0);
            EXPECT_NEAR(int(p[std::size_t(channel)]), expected, 2) << "legend swatch " << k << ", channel " << channel;
        }
    }
    // The beads laid so far, in the legend's colours of their temperatures.
    int const heated = BeadPixels(shown);
    std::printf("bead pixels of the legend's colours %d\n", heated);
    EXPECT_GT(heated, 500) << "no beads of the legend's colours in the view";
    EXPECT_TRUE(progressed(shown)) << "the progress bar shows no progress";
    ASSERT_NO_FATAL_FAILURE(CloseAndExpectStatusZero());
}

// A simulation file that is not there is said in a message box the person sees and answers, before the
// program goes on with an empty job: it was written to the standard error alone, the window showing nothing.
TEST_F(DesktopSimulation, AMissingSimulationFileIsToldInABoxThePersonAnswers)
{
    arguments = {"Pyravue", (scratch / "no such job" / "Thermic.bin").string()};
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    // The box: a window of the simulator's caption, smaller than the dialog, while the job waits for it.
    auto const boxShown = [&]
    {
        std::istringstream found(Output("xdotool search --onlyvisible --name '^Pyravue$' 2>/dev/null"));
        for (unsigned long id = 0; found >> id;)
            if (Output("xdotool getwindowgeometry " + std::to_string(id)).find("x700") == std::string::npos)
                return ::Window(id);
        return ::Window(0);
    };
    ::Window box = 0;
    for (auto const end = Clock::now() + std::chrono::seconds(60); box == 0 && Clock::now() < end; Pause(200))
        box = boxShown();
    ASSERT_NE(box, 0u) << "no message box on the screen\n" << SimulatorOutput();
    EXPECT_NE(SimulatorOutput().find("Thermic.bin doesn't exist, and no other was chosen"), std::string::npos)
        << SimulatorOutput();
    Pause(1000);
    EXPECT_EQ(SimulatorOutput().find("# of Beads loaded"), std::string::npos)
        << "the job went on without the box's answer\n"
        << SimulatorOutput();
    // Its picture, as the box's own window holds it (the screen of a server without a window manager shows a
    // box over another window black).
    EXPECT_TRUE(glstub::SavePng(Screenshot(scratch, "-id " + std::to_string(box)),
                                fs::path(ORVEX_TEST_OUTPUT) / "desktop-missing-job.png"));

    // Enter on the box answers OK: the box goes and the program goes on with an empty job.
    Xdotool("windowfocus --sync " + std::to_string(box) + " key Return");
    ASSERT_NO_FATAL_FAILURE(WaitForOutput("# of Beads loaded : 0"));
    EXPECT_EQ(boxShown(), 0u);
    ASSERT_NO_FATAL_FAILURE(FindWindow());
    ASSERT_NO_FATAL_FAILURE(CloseAndExpectStatusZero());
}

// The heat history is a file beside the job the size of the job's triangle of temperatures (23 MB for the
// main job): on a disk without room for it, the simulator leaves the history out, says so, and runs on, where
// a file grown without its blocks ended the process with SIGBUS at the first row the disk could not hold.
TEST_F(DesktopSimulation, InThermalModeAHeatHistoryTheDiskCannotHoldIsLeftOut)
{
    ASSERT_NO_FATAL_FAILURE(RunMainJob());
    // A disk of 1 MB for the job: the job and its four result maps fit, the heat history does not.
    fs::path const disk = scratch / "small disk";
    fs::create_directories(disk);
    if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "a tmpfs needs root and a mount allowed here";
    mounted = disk.string();
    fs::copy_file(arguments[1], disk / "Thermic.bin");
    arguments[1] = (disk / "Thermic.bin").string();
    ASSERT_NO_FATAL_FAILURE(StartSimulator(true));
    ASSERT_NO_FATAL_FAILURE(FindWindow("Pyravue \\(thermal\\)"));

    // The replay starts once the job is loaded and says "thread function" once it has gone through every
    // bead (the view's thread said it first, once it could draw): the program is looked at then, or once it
    // has ended.
    auto const replayed = [&]
    {
        std::string const output = SimulatorOutput();
        std::size_t const first = output.find("thread function\n");
        return first != std::string::npos && output.find("thread function\n", first + 1) != std::string::npos;
    };
    int status = 0;
    pid_t ended = 0;
    auto const end = Clock::now() + std::chrono::seconds(60);
    while ((ended = waitpid(simulator, &status, WNOHANG)) == 0 && !replayed() && Clock::now() < end)
        Pause(100);
    if (ended == simulator)
        simulator = -1;
    ASSERT_EQ(ended, 0) << "the simulator ended"
                        << (WIFSIGNALED(status) ? " by signal " + std::to_string(WTERMSIG(status))
                                                : std::string())
                        << "\n"
                        << SimulatorOutput();
    EXPECT_NE(SimulatorOutput().find("hMapFile is NULL: last error: 112\n"), std::string::npos)
        << SimulatorOutput();
    EXPECT_NE(SimulatorOutput().find("Errors "), std::string::npos) << SimulatorOutput();
    EXPECT_TRUE(replayed()) << "the replay did not go through the beads\n" << SimulatorOutput();
    EXPECT_EQ(fs::file_size(disk / "heatMapData.bin"), 0u);
    // The bead instances still have their files on the disk.
    EXPECT_GT(fs::file_size(disk / "positionMapData.bin"), 0u);
    ASSERT_NO_FATAL_FAILURE(CloseAndExpectStatusZero());
}

namespace
{
// A binary STL of the triangles (normal, then three corners), its count as given.
std::string BinaryMesh(std::vector<std::array<float, 12>> const& triangles, std::uint32_t count)
{
    std::string bytes(80, ' ');
    bytes.append(reinterpret_cast<char const*>(&count), 4);
    for (auto const& t : triangles)
    {
        bytes.append(reinterpret_cast<char const*>(t.data()), 48);
        bytes.append(2, '\0');
    }
    return bytes;
}

// The job's file with the command count of its first operation lowered by one, the last command still
// written after the list.
std::string CountingOneLess(SimulationJob const& job)
{
    std::string bytes = SerializeSimulationJob(job);
    SimulationJob shorter = job;
    shorter.operations[0] = std::make_shared<SimulationOperation>(*job.operations[0]);
    shorter.operations[0]->commands.pop_back();
    std::string const counted = SerializeSimulationJob(shorter);
    std::size_t at = 0;
    while (at < counted.size() && bytes[at] == counted[at])
        ++at;
    std::uint64_t count = 0;
    std::memcpy(&count, bytes.data() + at, sizeof count);
    --count;
    std::memcpy(bytes.data() + at, &count, sizeof count);
    return bytes;
}
} // namespace

// The main job with what the simulator cannot show in place of its file or of the bead mesh the data folder
// holds: a simulation file counting one command fewer than it holds was shown without it, a bead mesh of NaN
// or 3e38 corners was drawn, and a bead mesh that could not be read was named on the standard output alone
// ("Error while parsing trianlge ..."), where a missing one gets a box. Each is now told in a box the person
// answers and on the standard error, and the program goes on.
TEST_F(DesktopSimulation, BrokenJobsAndBeadMeshesAreToldInABoxThePersonAnswers)
{
    ASSERT_NO_FATAL_FAILURE(RunMainJob());
    fs::path const job = arguments[1];
    fs::path const mesh = data / "Orvex" / "mesh.stl";
    ASSERT_TRUE(fs::exists(mesh));
    std::string const bytes = ReadText(job);
    std::string const beadMesh = ReadText(mesh);
    float const nan = std::numeric_limits<float>::quiet_NaN();
    std::array<float, 12> const t{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::array<float, 12> const nanCorner{0, 0, 1, 0, 0, 0, 1, nan, 0, 0, 1, 0};
    std::array<float, 12> const farCorner{0, 0, 1, 0, 0, 0, 3e38f, 0, 0, 0, 1, 0};
    std::string const whole = BinaryMesh({t, t}, 2);
    struct Case
    {
        char const* what;
        std::string job, mesh;
        std::string caption, message;
    } const cases[] = {
        {"a command count below the commands", CountingOneLess(ReadSimulationFile(job)), beadMesh, "Pyravue",
         "Couldn't read the simulation file " + job.string() + ": the job ends at byte "},
        {"a bead mesh of 0 bytes", bytes, "", "App",
         "Bead mesh: Error while parsing binary stl header in file " + mesh.string()},
        {"a cut bead mesh", bytes, whole.substr(0, whole.size() - 10), "App",
         "Bead mesh: Error while parsing trianlge in binary stl file " + mesh.string()},
        {"a bead mesh counting 0", bytes, BinaryMesh({}, 0), "App",
         "Bead mesh: " + mesh.string() + " holds no triangles"},
        {"a bead mesh counting 0xFFFFFFFF", bytes, BinaryMesh({t}, 0xFFFFFFFF), "App",
         "Bead mesh: Error while parsing trianlge in binary stl file " + mesh.string()},
        {"a bead mesh of text", bytes, "solid bead\nno facets here\n", "App",
         "Bead mesh: " + mesh.string() + " holds no triangles"},
        {"a bead mesh with a NaN corner", bytes, BinaryMesh({t, nanCorner}, 2), "App",
         "Bead mesh: " + mesh.string() + " has a corner that is not a finite number (nan)"},
        {"a bead mesh with a corner at 3e38", bytes, BinaryMesh({farCorner}, 1), "App",
         "Bead mesh: " + mesh.string() + " has a corner coordinate 3e+38 lying beyond 1e+09 from the origin"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::ofstream(job, std::ios::binary | std::ios::trunc) << c.job;
        std::ofstream(mesh, std::ios::binary | std::ios::trunc) << c.mesh;
        ASSERT_NO_FATAL_FAILURE(StartSimulator());
        // The box: a window of its caption other than the dialog, while the loading waits for it.
        auto const boxShown = [&]
        {
            std::istringstream found(
                Output("xdotool search --onlyvisible --name '^" + c.caption + "$' 2>/dev/null"));
            for (unsigned long id = 0; found >> id;)
                if (Output("xdotool getwindowgeometry " + std::to_string(id)).find("x700") ==
                    std::string::npos)
                    return ::Window(id);
            return ::Window(0);
        };
        ::Window box = 0;
        for (auto const end = Clock::now() + std::chrono::seconds(60); box == 0 && Clock::now() < end;
             Pause(200))
            box = boxShown();
        ASSERT_NE(box, 0u) << "no message box on the screen\n" << SimulatorOutput();
        EXPECT_NE(SimulatorOutput().find("Pyravue: " + c.message), std::string::npos) << SimulatorOutput();
        // Enter answers OK, and the program goes on: with an empty job, or with the job and no bead shape.
        Xdotool("windowfocus --sync " + std::to_string(box) + " key Return");
        ASSERT_NO_FATAL_FAILURE(WaitForOutput("# of Beads loaded : "));
        Pause(500);
        int status = 0;
        EXPECT_EQ(waitpid(simulator, &status, WNOHANG), 0) << "the simulator ended\n" << SimulatorOutput();
        kill(simulator, SIGKILL);
        waitpid(simulator, nullptr, 0);
        simulator = -1;
    }
}

void DesktopSimulation::CloseAndExpectStatusZero()
{
    // The close box: the window manager's close request ends the program at once, with status 0.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &close);
    XFlush(x);
    int status = 0;
    pid_t ended = 0;
    for (auto const end = Clock::now() + std::chrono::seconds(60);
         (ended = waitpid(simulator, &status, WNOHANG)) == 0 && Clock::now() < end;)
        Pause(10);
    ASSERT_EQ(ended, simulator) << "the simulator did not end on the close request\n" << SimulatorOutput();
    simulator = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << SimulatorOutput();
}

// The simulator program under the machine's limits, and on a display that goes away: it shows the job, or
// ends with status 1 saying why; never by a signal, and never running on with nothing to show.
namespace
{
bool SanitizerBuild()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}

// Words no run of the simulator may end with: a crash, an abort, the toolkit's own traps.
constexpr char const* kSimulatorVagueWords[] = {
    "terminate called", "Segmentation", "Resource temporarily unavailable", "bad_alloc", "GLib-ERROR",
    "MEMORY-ERROR",     "Aborted"};

// The view is up once the render thread has made its context and the job's beads are counted.
bool ViewShown(std::string const& output)
{
    return output.find("# of Beads loaded : ") != std::string::npos &&
           output.find("thread function") != std::string::npos;
}

// Up, or a message box shown that waits for the person (a mesh that cannot be read), its text whole.
bool ShownOrAsking(std::string const& output)
{
    std::size_t const box = output.find("[message box] ");
    return ViewShown(output) || (box != std::string::npos && output.find('\n', box) != std::string::npos);
}

// An X server of the test's own, which the test may take away while the simulator draws on it.
class OwnXServer
{
public:
    OwnXServer()
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0)
        {
            int const quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::close(ends[0]);
            std::string const fd = std::to_string(ends[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                     "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ends[1]);
        // The server writes its display number once it takes connections.
        pollfd ready{ends[0], POLLIN, 0};
        char number[32] = {};
        if (m_pid > 0 && ::poll(&ready, 1, 60000) == 1 && ::read(ends[0], number, sizeof number - 1) > 0)
            m_display = ":" + std::to_string(std::atoi(number));
        ::close(ends[0]);
    }
    ~OwnXServer() { Close(); }
    OwnXServer(OwnXServer const&) = delete;
    OwnXServer& operator=(OwnXServer const&) = delete;

    std::string const& Display() const { return m_display; }
    pid_t Pid() const { return m_pid; }
    void Close()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

class SimulatorLimits : public DesktopSimulation
{
protected:
    // The simulator program on the main job's file, as the launcher starts it.
    limitedrun::Run Simulator() const
    {
        limitedrun::Run run;
        run.program = (fs::path(ORVEX_ADDIN_FOLDER) / "Orvex" / "Pyravue").string();
        run.arguments = {arguments.at(1)};
        run.seconds = 120;
        return run;
    }
};

::testing::AssertionResult NoVagueEnd(limitedrun::Outcome const& outcome)
{
    for (char const* vague : kSimulatorVagueWords)
        if (outcome.output.find(vague) != std::string::npos)
            return ::testing::AssertionFailure() << vague << "\n" << outcome.output;
    if (outcome.signal != 0 && !outcome.stopped)
        return ::testing::AssertionFailure() << "signal " << outcome.signal << "\n" << outcome.output;
    return ::testing::AssertionSuccess();
}
} // namespace

// Each limit at levels where the program used to end by a signal: at 300 MB of address space the driver
// crashed making the view's context (SIGSEGV, before a word), from 500 MB to 2 GB a thread it could not start
// aborted it (the allocator's thread heaps had taken the room), at 40 and 60 MB the toolkit aborted or
// trapped; with 6 descriptors it ended at once with status 0 and no word (its resource file could not be
// opened, so its dialog could not be made). Now each level shows the job (or a box that names why a file of
// the job cannot be read) or says why it ends.
TEST_F(SimulatorLimits, UnderEachLimitTheSimulatorShowsTheJobOrSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(RunMainJob());
    struct Case
    {
        int resource;
        rlim_t value;
        char const* said;      // what it ends with, saying why; null: it shows the job
        char const* mentioned; // what it says meanwhile, when it shows the job
    };
    std::vector<Case> cases = {{RLIMIT_FSIZE, 0, nullptr, nullptr}};
    // The sanitizers' shadow takes terabytes of address space, and their check of an object's type probes
    // memory through a pipe, which at the descriptor limit reports every object as of no type: those limits
    // are tried in builds without them.
    if (!SanitizerBuild())
        cases.insert(
            cases.end(),
            {{RLIMIT_NOFILE, 5, ": Too many open files)\n", nullptr},
             {RLIMIT_NOFILE, 6, "Pyravue: the simulator's dialog could not be made: ", nullptr},
             {RLIMIT_NOFILE, 8, nullptr, "[message box] "},
             {RLIMIT_NOFILE, 32, nullptr, nullptr},
             {RLIMIT_AS, rlim_t{50} << 20, "Pyravue: not enough memory to show the window\n", nullptr},
             {RLIMIT_AS, rlim_t{300} << 20, "Pyravue: not enough memory to make the view's OpenGL context\n",
              nullptr},
             {RLIMIT_AS, rlim_t{2} << 30, nullptr, nullptr}});
    for (Case const& c : cases)
    {
        limitedrun::Run run = Simulator();
        run.limits = {{c.resource, c.value}};
        run.stopWhen = ShownOrAsking;
        limitedrun::Outcome const outcome = limitedrun::RunLimited(run);
        std::string const what = "limit " + std::to_string(c.resource) + " at " + std::to_string(c.value);
        EXPECT_TRUE(NoVagueEnd(outcome)) << what;
        EXPECT_FALSE(outcome.timedOut) << what << "\n" << outcome.output;
        if (c.said)
        {
            EXPECT_EQ(outcome.status, 1) << what << "\n" << outcome.output;
            EXPECT_NE(outcome.output.find(c.said), std::string::npos) << what << "\n" << outcome.output;
            continue;
        }
        EXPECT_TRUE(outcome.stopped && ShownOrAsking(outcome.output)) << what << "\n" << outcome.output;
        if (c.mentioned)
        {
            EXPECT_NE(outcome.output.find(c.mentioned), std::string::npos) << what << "\n" << outcome.output;
            EXPECT_NE(outcome.output.find("Too many open files"), std::string::npos) << what << "\n"
                                                                                       << outcome.output;
        }
    }
}

// Without a display there is nothing to show: the program ends at once, saying so, where it ran on unseen
// (35 threads, about 105 MB) until killed.
TEST_F(SimulatorLimits, WithoutADisplayItEndsAtOnceSayingSo)
{
    ASSERT_NO_FATAL_FAILURE(RunMainJob());
    limitedrun::Run run = Simulator();
    run.environment = {"DISPLAY="};
    run.seconds = 60;
    limitedrun::Outcome const outcome = limitedrun::RunLimited(run);
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    EXPECT_EQ(outcome.output, "Pyravue: no display to show the simulation on (DISPLAY is not set)\n");
}

// The display taken away at moments of the start and once the job shows: the program ends each time, saying
// it has nothing to show. Taken away as the program opened it, the toolkit crashed probing for OpenGL
// (SIGSEGV) or ended the program without a word, and a display gone before it was opened left the program
// running on unseen.
TEST_F(SimulatorLimits, ItEndsOnceItsDisplayCloses)
{
    ASSERT_NO_FATAL_FAILURE(RunMainJob());
    for (int const after : {0, 30, 150, 600, -1})
    {
        OwnXServer server;
        ASSERT_FALSE(server.Display().empty()) << "no X server of the test's own";
        limitedrun::Run run = Simulator();
        run.environment = {"DISPLAY=" + server.Display()};
        run.seconds = 60;
        std::thread closer;
        if (after >= 0)
            closer = std::thread(
                [&server, after]
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(after));
                    server.Close();
                });
        else
            run.stopWhen = [&](std::string const& output)
            {
                if (ViewShown(output))
                    server.Close();
                return false;
            };
        limitedrun::Outcome const outcome = limitedrun::RunLimited(run);
        if (closer.joinable())
            closer.join();
        std::string const what =
            after < 0 ? std::string("once shown") : "after " + std::to_string(after) + " ms";
        EXPECT_FALSE(outcome.timedOut) << what << ": it ran on\n" << outcome.output;
        EXPECT_TRUE(NoVagueEnd(outcome)) << what;
        EXPECT_EQ(outcome.status, 1) << what << "\n" << outcome.output;
        bool const said =
            outcome.output.find("Pyravue: lost the display " + server.Display()) != std::string::npos ||
            outcome.output.find("Pyravue: no display to show the simulation on (the display " +
                                server.Display() + " cannot be opened") != std::string::npos;
        // Gone while the toolkit itself opens the display, the toolkit's own handler ends the program, with
        // status 1 but no word of ours. That is a few milliseconds of the start on an idle machine, but any
        // moment of the start can be it on a busy one: a close at a moment of the start may end it so, one
        // once the job shows may not.
        EXPECT_TRUE(said || (after >= 0 && outcome.output.empty())) << what << "\n" << outcome.output;
    }
}

// The README's road to watch the main job's simulation without a desktop: the job run under xvfb-run, the
// window waited for and photographed with xwd before the virtual screen closes. The picture holds the window,
// and once the road has ended nothing it started runs on: camhost used to return at once, the virtual screen
// close, and the simulator run on, unseen, until killed.
TEST_F(SimulatorLimits, TheReadmesRoadUnderXvfbShowsTheSimulationAndLeavesNothingRunning)
{
    ASSERT_TRUE(limitedrun::AdoptOrphans());
    fs::path const addIns = scratch / "add ins";
    data = scratch / "data folder";
    std::string const install =
        "bash '" INSTALL_DATA_FOLDER_SCRIPT "' '" ORVEX_BUILD_FOLDER "' '" + data.string() + "' > /dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
    fs::create_directories(addIns / "Orvex");
    for (char const* item : {"DravinQUOR.so", "PyravueLauncher.so", "Resources"})
        fs::create_symlink(fs::path(ORVEX_ADDIN_FOLDER) / item, addIns / item);
    // A copy of the simulator of its own: the launcher ends only runs of its own program, not the other
    // tests'.
    for (char const* item : {"Pyravue", "PyravueRes.rsc"})
        fs::copy_file(fs::path(ORVEX_ADDIN_FOLDER) / "Orvex" / item, addIns / "Orvex" / item);
    fs::path const script = scratch / "main-job-simulation.camhost";
    std::ofstream(script) << SimulationScript(scratch / "Toolpath.nci.txt");
    fs::path const shot = scratch / "simulation.xwd";
    fs::path const seen = scratch / "seen";
    fs::path const log = scratch / "camhost.log";
    // The screen is black but for the window: 1024 x 700 of the dialog's light background and controls.
    auto const lit = [](glstub::FrameImage const& screen)
    {
        int count = 0;
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x)
                count += screen.Pixel(x, y)[0] > 16 || screen.Pixel(x, y)[1] > 16 || screen.Pixel(x, y)[2] > 16;
        return count;
    };
    int const windowShown = 1024 * 700 * 9 / 10;

    limitedrun::Run run;
    run.program = XVFB_RUN_PROGRAM;
    run.arguments = {
        "-a",
        "-s",
        "-screen 0 1280x1024x24",
        "sh",
        "-c",
        "'" CAMHOST_PROGRAM "' --addin-folder '" + addIns.string() + "/' --data-folder '" + data.string() +
            "' --script '" + script.string() + "' > '" + log.string() +
            "' 2>&1 && xdotool search --sync --onlyvisible --name '^Pyravue$' > /dev/null && "
            // Photographed again until the test has seen the window drawn in a picture.
            "until [ -e '" + seen.string() + "' ]; do xwd -root -silent -out '" + shot.string() + ".tmp' && mv '" +
            shot.string() + ".tmp' '" + shot.string() + "'; sleep 0.5; done"};
    run.seconds = 180;
    std::atomic<bool> ended{false};
    std::thread looker(
        [&]
        {
            for (auto const end = Clock::now() + std::chrono::seconds(150); !ended && Clock::now() < end; Pause(200))
                if (fs::exists(shot) && lit(ReadXwd(shot)) > windowShown)
                    break;
            std::ofstream const mark(seen);
        });
    limitedrun::Outcome const outcome = limitedrun::RunLimited(run);
    ended = true;
    looker.join();
    EXPECT_EQ(outcome.status, 0) << outcome.output << ReadText(log);
    glstub::FrameImage const screen = ReadXwd(shot);
    ASSERT_FALSE(screen.Empty()) << outcome.output << ReadText(log);
    EXPECT_GT(lit(screen), windowShown) << "no window on the virtual screen";
    EXPECT_TRUE(glstub::SavePng(screen, fs::path(ORVEX_TEST_OUTPUT) / "desktop-xvfb-road.png"));
    EXPECT_EQ(limitedrun::OrphansLeft(60.0), std::vector<std::string>{});
    EXPECT_NE(ReadText(log).find("run AMSarnithLauncherEntry: 0 unload\n"), std::string::npos)
        << ReadText(log);
}
