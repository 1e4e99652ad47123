#pragma once
// Shared helpers of the simulator tests: a scratch folder, a captured console, a fresh process-wide state and
// builders of jobs and of simulation file bytes.
#include "Pyravue/Console.h"
#include "Pyravue/GraphicPart3D.h"
#include "Pyravue/ResultMaps.h"
#include "Pyravue/SimulationFile.h"
#include "Pyravue/SimulatorState.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/win/Clock.h"
#include "platform/win/OpenFileDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pyravuetest
{
inline std::filesystem::path Data(char const* name)
{
    return std::filesystem::path(ORVEX_TEST_DATA) / name;
}

// A step of the scripted user: moves the clock in small steps, giving the view threads real time to follow,
// until the condition holds. Bounded in real time: the sanitizers and a software renderer on a busy machine
// slow the threads a lot.
inline void RunClockUntil(uistub::ScriptedUser& user, std::function<bool()> condition, int seconds = 60)
{
    user.Do(
        [condition, seconds](HWND)
        {
            auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
            while (!condition() && std::chrono::steady_clock::now() < end)
            {
                winstub::AdvanceClock(10);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            ASSERT_TRUE(condition());
        });
}

// A scratch folder, a captured console and process-wide state as at start-up, for each test.
class SimulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        began = std::filesystem::file_time_type::clock::now();
        folder = std::filesystem::temp_directory_path() /
                 ("pyravue-" + std::to_string(::getpid()) + "-" + TestName());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        SetConsole(&console);
        uistub::ClearMessageBoxLog();
        winstub::SetOpenFileAnswerer(
            [this](winstub::OpenFileName const& d)
            {
                dialogs.push_back(d.title);
                return std::wstring();
            });
        g_thermalMode = false;
        g_simulationFilePath.clear();
        g_beadMeshPath = Data("box.stl").wstring();
        g_jobLoaded = false;
        g_viewLists.Clear();
        g_meshExtentSet = false;
        g_meshExtent = Extent();
        g_beadExtent = Extent();
        g_heatMap.reset();
        g_beadResultArrays.ReleaseHeapArrays();
        g_beadResultArrays = BeadResultArrays();
    }
    void TearDown() override
    {
        g_beadResultArrays.ReleaseHeapArrays();
        g_beadResultArrays = BeadResultArrays();
        g_heatMap.reset();
        SetConsole(nullptr);
        winstub::SetOpenFileAnswerer(nullptr);
        g_thermalMode = false;
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        EXPECT_EQ(OthersScratchFolders(), std::vector<std::filesystem::path>())
            << "a process this test started left its scratch folder";
    }

    static std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
    // Whether the folder's process (named after "pyravue-") runs now and is no child of this one: another run
    // of the same test, as another build's tests on the same machine.
    static bool OfAnotherRun(std::string const& name)
    {
        std::string const digits = name.substr(8, name.find('-', 8) - 8);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        std::ifstream status("/proc/" + digits + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("PPid:", 0) == 0)
                return std::stol(line.substr(5)) != ::getpid();
        return false;
    }

    // Scratch folders of this test's name made since it began, other than its own: those of processes it
    // started (each names its folder by its own process).
    std::vector<std::filesystem::path> OthersScratchFolders() const
    {
        std::vector<std::filesystem::path> others;
        std::error_code ec;
        std::string const test = TestName();
        for (auto const& entry :
             std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ec))
        {
            std::string const name = entry.path().filename().string();
            std::error_code timeError;
            bool const ofThisTest = name.starts_with("pyravue-") && name.size() > test.size() &&
                                    name.ends_with(test) && name[name.size() - test.size() - 1] == '-';
            if (ofThisTest && entry.path() != folder && entry.last_write_time(timeError) >= began &&
                !timeError && !OfAnotherRun(name))
                others.push_back(entry.path());
        }
        return others;
    }

    std::string ConsoleText() const { return console.str(); }
    // The job as "Thermic.bin" in the scratch folder.
    std::wstring Write(SimulationJob const& job) const
    {
        auto const path = folder / "Thermic.bin";
        WriteSimulationFile(path, job);
        return path.wstring();
    }

    std::filesystem::path folder;
    std::filesystem::file_time_type began;
    std::ostringstream console;
    std::vector<std::wstring> dialogs;
};

inline std::shared_ptr<AMFeedMove> Feed(VectorEnt tip, double feed = 600.0, double width = 3.0,
                                        double height = 1.0, std::int64_t process = 1)
{
    auto m = std::make_shared<AMFeedMove>();
    m->tip = tip;
    m->toolAxis = VectorEnt(0, 0, 1);
    m->feed = feed;
    m->beadWidth = width;
    m->beadHeight = height;
    m->processNumber = process;
    return m;
}

inline std::shared_ptr<RapidMove> Rapid(VectorEnt tip, double feed = 25000.0)
{
    auto m = std::make_shared<RapidMove>();
    m->tip = tip;
    m->toolAxis = VectorEnt(0, 0, 1);
    m->feed = feed;
    return m;
}

inline SimulationJob JobOf(std::vector<std::shared_ptr<SimulationCommand>> commands, double startWidth = -1.0)
{
    SimulationJob job;
    auto op = std::make_shared<SimulationOperation>();
    op->commands = std::move(commands);
    op->startBeadWidth = startWidth;
    op->startDisplayHeight = startWidth;
    job.operations.push_back(op);
    return job;
}

// A tool change, a rapid move and two feed moves with deposition on, with every mesh of the data folder:
// 57 beads.
inline SimulationJob FullJob()
{
    SimulationJob job = JobOf({std::make_shared<ToolChangeCommand>(10.0), Rapid(VectorEnt(0, 0, 50)),
                               std::make_shared<DepositionOnCommand>(), Feed(VectorEnt(0, 0, 0)),
                               Feed(VectorEnt(6, 0, 0)), std::make_shared<DepositionOffCommand>(0.0)});
    job.beadMeshPath = Data("box.stl").wstring();
    job.fixtureStlPath = Data("sphere.stl").wstring();
    job.fixtureColour = 0x0000FF;
    job.substrateStlPath = Data("box.stl").wstring();
    job.operations[0]->toolStlPath = Data("bunny.stl").wstring();
    job.operations[0]->holderStlPath = Data("box.stl").wstring();
    return job;
}

// Little-endian bytes, written field by field as the simulation file lays them out.
class Bytes
{
public:
    template <class T> Bytes& Put(T value)
    {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        m_bytes.append(raw, sizeof(T));
        return *this;
    }
    Bytes& U32(std::uint32_t v) { return Put(v); }
    Bytes& I32(std::int32_t v) { return Put(v); }
    Bytes& U64(std::uint64_t v) { return Put(v); }
    Bytes& I64(std::int64_t v) { return Put(v); }
    Bytes& F64(double v) { return Put(v); }
    Bytes& Bool(bool v) { return Put(static_cast<std::uint8_t>(v)); }
    Bytes& Wide(std::u16string const& s)
    {
        U64(s.size());
        for (char16_t c : s)
            Put(static_cast<std::uint16_t>(c));
        return *this;
    }
    Bytes& Narrow(std::string const& s)
    {
        U64(s.size());
        m_bytes += s;
        return *this;
    }
    Bytes& Vec(double x, double y, double z) { return F64(x).F64(y).F64(z); }
    std::string const& str() const { return m_bytes; }

private:
    std::string m_bytes;
};
} // namespace pyravuetest
