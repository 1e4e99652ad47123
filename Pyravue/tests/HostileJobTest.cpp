// Broken and hostile simulation jobs, each generated here: a message naming the file, or the value, and
// why, in a message box and on the standard error; an empty job; memory that grows only with what the file
// really holds.
#include "PyravueTestSupport.h"
#include "platform/tests/PeakMemoryTestSupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

using namespace pyravuetest;

namespace
{
class HostileJob : public SimulatorTest
{
protected:
    void SetUp() override
    {
        SimulatorTest::SetUp();
        m_oldErr = std::cerr.rdbuf(m_err.rdbuf());
    }
    void TearDown() override
    {
        std::cerr.rdbuf(m_oldErr);
        SimulatorTest::TearDown();
    }

    std::ostringstream m_err;
    std::streambuf* m_oldErr = nullptr;
};

double const NaN = std::numeric_limits<double>::quiet_NaN();
double const Inf = std::numeric_limits<double>::infinity();

// The job of one operation whose command list claims `count` commands and holds `real` empty references,
// then bytes that are no command at all; `size` bytes in all.
std::string ClaimingFile(std::uint64_t count, std::size_t real, std::size_t size)
{
    SimulationJob job;
    job.operations.push_back(std::make_shared<SimulationOperation>());
    std::string bytes = SerializeSimulationJob(job);
    // The operation ends with its empty command list (8 bytes of count) and the two starting values.
    std::size_t const countAt = bytes.size() - 16 - 8;
    bytes.resize(countAt);
    bytes.append(reinterpret_cast<char const*>(&count), 8);
    bytes.append(4 * real, '\0');
    bytes.resize(size, '\xAB');
    return bytes;
}

// The job's bytes with the command count of its first operation lowered by one: the last command is still
// written after the list that no longer counts it.
std::string CountingOneCommandLess(SimulationJob const& job)
{
    std::string bytes = SerializeSimulationJob(job);
    SimulationJob shorter = job;
    shorter.operations[0] = std::make_shared<SimulationOperation>(*job.operations[0]);
    shorter.operations[0]->commands.pop_back();
    std::string const counted = SerializeSimulationJob(shorter);
    // The two agree up to the count's lowest byte.
    std::size_t at = 0;
    while (at < counted.size() && bytes[at] == counted[at])
        ++at;
    std::uint64_t count = 0;
    std::memcpy(&count, bytes.data() + at, sizeof count);
    --count;
    std::memcpy(bytes.data() + at, &count, sizeof count);
    return bytes;
}

// A binary STL of the triangles (normal, then three corners), its count as given.
std::string BinaryStl(std::vector<std::array<float, 12>> const& triangles, std::uint32_t count)
{
    Bytes b;
    b.U32(count);
    for (auto const& t : triangles)
    {
        for (float x : t)
            b.Put(x);
        b.Put(std::uint16_t(0));
    }
    return std::string(80, ' ') + b.str();
}
std::string BinaryStl(std::vector<std::array<float, 12>> const& triangles)
{
    return BinaryStl(triangles, static_cast<std::uint32_t>(triangles.size()));
}
} // namespace

TEST_F(HostileJob, MissingOrBrokenJobsAreReportedAndGiveAnEmptyJob)
{
    std::filesystem::create_directories(folder / "a folder");
    std::string damaged = SerializeSimulationJob(FullJob());
    damaged.resize(damaged.size() - 20);
    auto put = [&](std::string const& name, std::string const& bytes)
    {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).wstring();
    };
    auto job = [&](auto change)
    {
        SimulationJob j = FullJob();
        change(j);
        return Write(j);
    };
    auto feedAt = [](SimulationJob& j, std::size_t command) -> AMFeedMove&
    { return static_cast<AMFeedMove&>(*j.operations[0]->commands[command]); };
    std::string const file = (folder / "Thermic.bin").string();
    struct Case
    {
        char const* what;
        std::function<std::wstring()> path;
        std::string message;
    };
    Case const cases[] = {
        {"no argument", [] { return std::wstring(); },
         "No simulation file was given: start Pyravue with the path of a Thermic.bin file, and no other was "
         "chosen; nothing to simulate"},
        {"a missing file", [&] { return (folder / "none.bin").wstring(); },
         "The simulation file " + (folder / "none.bin").string() + " doesn't exist, and no other was chosen"},
        {"a folder", [&] { return (folder / "a folder").wstring(); },
         "The simulation file " + (folder / "a folder").string() + " is a folder, not a file"},
        {"a damaged file", [&] { return put("Thermic.bin", damaged); },
         "Couldn't read the simulation file " + file + ": the file ends early"},
        {"a list claiming more than the file holds",
         [&] { return put("Thermic.bin", ClaimingFile(1u << 20, 3, 4096)); },
         "Couldn't read the simulation file " + file + ": "},
        // A count below the commands written was read as counted: the rest of the list was taken for the
        // fields after it, and the job shown without its last command and without a word.
        {"a command count below the commands written",
         [&] { return put("Thermic.bin", CountingOneCommandLess(FullJob())); },
         "Couldn't read the simulation file " + file + ": the job ends at byte "},
        {"bytes after the job",
         [&] { return put("Thermic.bin", SerializeSimulationJob(FullJob()) + "tail"); },
         "Couldn't read the simulation file " + file + ": the job ends at byte " +
             std::to_string(SerializeSimulationJob(FullJob()).size()) + " of " +
             std::to_string(SerializeSimulationJob(FullJob()).size() + 4) +
             ": a count smaller than the records written, or bytes of something else"},
        {"a pipe",
         [&]
         {
             ::mkfifo((folder / "pipe.bin").c_str(), 0600);
             return (folder / "pipe.bin").wstring();
         },
         "The simulation file " + (folder / "pipe.bin").string() +
             " is a pipe, not a regular file, and no other was chosen; nothing to simulate"},
        {"a device", [] { return std::wstring(L"/dev/zero"); },
         "The simulation file /dev/zero is a device, not a regular file, and no other was chosen"},
        {"a NaN tip", [&] { return job([&](SimulationJob& j) { feedAt(j, 3).tip.x = NaN; }); },
         "The simulation file " + file +
             " cannot be simulated. Operation 1, command 4 (AMFeedMove): the tip x is not a finite number "
             "(nan)"},
        {"an infinite bead width",
         [&] { return job([&](SimulationJob& j) { feedAt(j, 4).beadWidth = Inf; }); },
         "command 5 (AMFeedMove): the bead width is not a finite number (inf)"},
        {"a bead width of 1e-300",
         [&] { return job([&](SimulationJob& j) { feedAt(j, 4).beadWidth = 1e-300; }); },
         "command 5 (AMFeedMove): the bead width 1e-300 mm is below the least bead width of 0.01 mm"},
        {"a tip far away", [&] { return job([&](SimulationJob& j) { feedAt(j, 4).tip.y = -1e300; }); },
         "the tip coordinate -1e+300 mm lies beyond 1e+09 mm from the origin"},
        {"a NaN pause",
         [&]
         {
             return job([&](SimulationJob& j)
                        { j.operations[0]->commands[0] = std::make_shared<DwellCommand>(NaN); });
         },
         "Operation 1, command 1 (command): the value is not a finite number (nan)"},
        // A bead of 1e300 mm was drawn at a float's infinity, and a pause of 1e300 s was counted in whole
        // seconds past what an integer holds.
        {"a bead 1e300 mm high",
         [&] { return job([&](SimulationJob& j) { feedAt(j, 4).beadHeight = 1e300; }); },
         "command 5 (AMFeedMove): the bead height 1e+300 mm is beyond 1e+09 mm"},
        {"a bead 1e12 mm wide", [&] { return job([&](SimulationJob& j) { feedAt(j, 4).beadWidth = -1e12; }); },
         "command 5 (AMFeedMove): the bead width -1e+12 mm is beyond 1e+09 mm"},
        {"a pause of 1e300 s",
         [&]
         {
             return job([&](SimulationJob& j)
                        { j.operations[0]->commands[5] = std::make_shared<DepositionOffCommand>(1e300); });
         },
         "Operation 1, command 6 (command): the pause 1e+300 s is beyond 1e+09 s"},
        {"a NaN material",
         [&] { return job([&](SimulationJob& j) { j.operations[0]->material.emissivity = NaN; }); },
         "Operation 1: the emissivity is not a finite number (nan)"},
    };
    for (Case const& c : cases)
    {
        uistub::ClearMessageBoxLog();
        m_err.str("");
        g_simulationFilePath = c.path();
        GraphicPart3D part;
        EXPECT_TRUE(part.beads.empty()) << c.what;
        EXPECT_TRUE(g_viewLists.m_entityList.empty()) << c.what;
        EXPECT_TRUE(g_jobLoaded.load()) << c.what;
        auto const boxes = uistub::MessageBoxLog();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        std::string const text = winstub::WideToUtf8(boxes[0].text);
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ": " << text;
        EXPECT_EQ(boxes[0].caption, L"Pyravue") << c.what;
        EXPECT_NE(m_err.str().find("Pyravue: " + text + "\n"), std::string::npos)
            << c.what << ": " << m_err.str();
    }
}

// A bead mesh that is there but cannot be drawn: a reading error was said on the standard output alone
// ("Error while parsing trianlge ..."), where a missing mesh gets a message box and the standard error;
// corners of NaN or 3e38 were drawn. Each is now told as a missing mesh is, with the path and why.
TEST_F(HostileJob, BrokenBeadMeshesAreToldAsAMissingOneIs)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    std::array<float, 12> const t{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::array<float, 12> const nanCorner{0, 0, 1, 0, 0, 0, 1, nan, 0, 0, 1, 0};
    std::array<float, 12> const farCorner{0, 0, 1, 0, 0, 0, 3e38f, 0, 0, 0, 1, 0};
    std::array<float, 12> const nanNormal{nan, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::string const whole = BinaryStl({t, t});
    struct Case
    {
        char const* what;
        std::string bytes;
        std::string message; // after "Bead mesh: ", the path standing for PATH
    } const cases[] = {
        {"0 bytes", "", "Error while parsing binary stl header in file PATH"},
        {"cut in a record", whole.substr(0, whole.size() - 10),
         "Error while parsing trianlge in binary stl file PATH"},
        {"a count of 0", BinaryStl({}), "PATH holds no triangles"},
        {"a count of 0 before records", BinaryStl({t}, 0),
         "Binary stl file PATH holds 134 bytes, where its 0 triangles take 84"},
        {"a count of 0xFFFFFFFF", BinaryStl({t}, 0xFFFFFFFF),
         "Error while parsing trianlge in binary stl file PATH"},
        {"text", "solid bead\nthis is no mesh\n", "PATH holds no triangles"},
        {"a corner of NaN", BinaryStl({t, nanCorner}), "PATH has a corner that is not a finite number (nan)"},
        {"a corner of 3e38", BinaryStl({farCorner}),
         "PATH has a corner coordinate 3e+38 lying beyond 1e+09 from the origin"},
        {"a normal of NaN", BinaryStl({nanNormal}), "PATH has a normal that is not a finite number (nan)"},
    };
    for (Case const& c : cases)
    {
        uistub::ClearMessageBoxLog();
        m_err.str("");
        std::string const path = (folder / "mesh.stl").string();
        std::ofstream(path, std::ios::binary) << c.bytes;
        SimulationJob job = FullJob();
        job.beadMeshPath = winstub::Utf8ToWide(path);
        g_simulationFilePath = Write(job);
        {
            GraphicPart3D part;
        }
        std::string message = "Bead mesh: " + c.message;
        message.replace(message.find("PATH"), 4, path);
        std::vector<std::string> texts;
        for (auto const& box : uistub::MessageBoxLog())
            texts.push_back(winstub::WideToUtf8(box.text));
        EXPECT_NE(std::find(texts.begin(), texts.end(), message), texts.end())
            << c.what << ": " << ::testing::PrintToString(texts);
        EXPECT_NE(m_err.str().find("Pyravue: " + message + "\n"), std::string::npos)
            << c.what << ": " << m_err.str();
        // No bead is drawn with a mesh it does not have.
        for (ViewRecord const& record : g_viewLists.m_entityList)
            for (auto const& mesh : record.meshes)
                EXPECT_FALSE(mesh->meshKind == BeadShapeMesh && !mesh->vertices.empty()) << c.what;
    }
}

// A tool or holder mesh the job names but that cannot be read is named with its path and why, in a box and on
// the standard error. One the job never names is no fault: it was told as "File doesn't exist -> (no path
// given)", "Couldnt open file : no such file" and "Error no vertices found.." on every run of such a job (the
// main job names no holder); now nothing is said of it.
TEST_F(HostileJob, ToolAndHolderMeshesNamedButUnreadableAreReportedAndOnesNotGivenAreNot)
{
    std::filesystem::create_directories(folder / "holder");
    std::wstring const holderFolder = (folder / "holder").wstring();
    std::wstring const missingTool = (folder / "tool.stl").wstring();
    std::wstring const holderReport =
        L"Holder mesh: File doesn't exist -> " + holderFolder + L" (a folder, not a file)";
    std::wstring const toolReport = L"Tool mesh: File doesn't exist -> " + missingTool + L" (no such file)";
    struct Case
    {
        char const* what;
        std::wstring tool, holder;
        std::vector<std::wstring> reports;
    } const cases[] = {
        {"neither given", L"", L"", {}},
        {"no tool, a holder that is a folder", L"", holderFolder, {holderReport}},
        {"a missing tool, no holder", missingTool, L"", {toolReport}},
        {"both given and read", Data("bunny.stl").wstring(), Data("box.stl").wstring(), {}},
    };
    for (Case const& c : cases)
    {
        uistub::ClearMessageBoxLog();
        m_err.str("");
        console.str("");
        SimulationJob job = FullJob();
        job.operations[0]->toolStlPath = c.tool;
        job.operations[0]->holderStlPath = c.holder;
        g_simulationFilePath = Write(job);
        GraphicPart3D part;
        EXPECT_FALSE(part.beads.empty()) << c.what; // the beads are laid all the same
        std::vector<std::wstring> texts;
        for (auto const& box : uistub::MessageBoxLog())
            texts.push_back(box.text);
        EXPECT_EQ(texts, c.reports) << c.what;
        for (std::wstring const& report : c.reports)
            EXPECT_NE(m_err.str().find("Pyravue: " + winstub::WideToUtf8(report) + "\n"), std::string::npos)
                << c.what << ": " << m_err.str();
        // No other report on the standard error, and on the console no reading error of a mesh not given.
        std::size_t said = 0;
        for (std::size_t at = m_err.str().find("Pyravue: "); at != std::string::npos;
             at = m_err.str().find("Pyravue: ", at + 1))
            ++said;
        EXPECT_EQ(said, c.reports.size()) << c.what << ": " << m_err.str();
        std::string const text = ConsoleText();
        EXPECT_EQ(text.find("Couldnt open file :"), std::string::npos) << c.what << ": " << text;
        std::size_t noVertices = 0;
        for (std::size_t at = text.find("Error no vertices found.. "); at != std::string::npos;
             at = text.find("Error no vertices found.. ", at + 1))
            ++noVertices;
        EXPECT_EQ(noVertices, c.reports.size()) << c.what << ": " << text;
    }
}

TEST_F(HostileJob, FilesBeyondTheSizeLimitAreRefusedUnread)
{
    // A sparse file: no disk space is taken.
    auto const path = folder / "Thermic.bin";
    std::ofstream(path, std::ios::binary) << "x";
    std::filesystem::resize_file(path, MaxSimulationFileBytes + 1);
    try
    {
        ReadSimulationFile(path);
        ADD_FAILURE() << "no error";
    }
    catch (SimulationFileError const& e)
    {
        EXPECT_EQ(std::string(e.what()), "The simulation file " + path.string() +
                                             " holds 1073741825 bytes; at "
                                             "most 1073741824 are read");
    }
}

// A 64 MB file whose command count matches its bytes (a command takes at least one) but whose records end
// after three: refused, in about the memory of the file itself (the whole claimed list, more than 1 GB, was
// once made first). Measured in a
// process of its own, so that no earlier test's peak counts.
TEST_F(HostileJob, MemoryGrowsWithTheRecordsReadNotWithTheCountClaimed)
{
    std::size_t const size = 64u << 20;
    auto const path = folder / "Thermic.bin";
    std::ofstream(path, std::ios::binary) << ClaimingFile(size - 256, 3, size);
    peaktest::ExpectRefusedWithin(400.0, folder,
                                  [&](std::string&)
                                  {
                                      try
                                      {
                                          ReadSimulationFile(path);
                                      }
                                      catch (SimulationFileError const&)
                                      {
                                          return true;
                                      }
                                      return false;
                                  });
}

// 128 MB of null command records (4 bytes each, a 16-byte pointer each in memory, in a list that doubles)
// once took about seven times the file; the records' memory is counted and refused past twice the file's
// size and 16 MiB. Measured in a process of its own.
TEST_F(HostileJob, TinyRecordsAreRefusedBeforeTheyCostMoreThanTwiceTheFile)
{
    std::size_t const size = 128u << 20;
    std::size_t const records = (size - 256) / 4;
    auto const path = folder / "Thermic.bin";
    std::ofstream(path, std::ios::binary) << ClaimingFile(records, records, size);
    peaktest::ExpectRefusedWithin(450.0, folder,
                                  [&](std::string& message)
                                  {
                                      try
                                      {
                                          ReadSimulationFile(path);
                                      }
                                      catch (SimulationFileError const& e)
                                      {
                                          message = e.what();
                                      }
                                      return message.find(" bytes of memory, twice the file's size and 16 MiB") !=
                                             std::string::npos;
                                  });
}

// A FIFO named as the tool mesh used to block the simulator forever (opened after its regular-file check had
// failed); a bead-mesh path holding a lone UTF-16 surrogate ended it on SIGABRT. Each is now reported.
TEST_F(HostileJob, APipeAsAMeshAndAPathNoFileNameCanHoldAreReported)
{
    ASSERT_EQ(::mkfifo((folder / "tool.stl").c_str(), 0600), 0);
    SimulationJob job = FullJob();
    job.operations[0]->toolStlPath = (folder / "tool.stl").wstring();
    g_simulationFilePath = Write(job);
    {
        GraphicPart3D part;
        EXPECT_FALSE(part.beads.empty());
    }
    std::vector<std::wstring> texts;
    for (auto const& box : uistub::MessageBoxLog())
        texts.push_back(box.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        L"Tool mesh: File doesn't exist -> " + (folder / "tool.stl").wstring() +
                            L" (a pipe, not a regular file)"),
              texts.end());

    // The file's UTF-16 cannot hold a lone surrogate (it reads as U+FFFD), but the path asked for can.
    std::wstring const unconvertible = (folder / "mesh").wstring() + wchar_t(0xD800) + L".stl";
    job = FullJob();
    job.beadMeshPath = (folder / "missing.stl").wstring();
    g_simulationFilePath = Write(job);
    winstub::SetOpenFileAnswerer([&](winstub::OpenFileName const&) { return unconvertible; });
    uistub::ClearMessageBoxLog();
    {
        GraphicPart3D part;
        EXPECT_TRUE(part.beads.empty());
    }
    ASSERT_FALSE(uistub::MessageBoxLog().empty());
    EXPECT_EQ(uistub::MessageBoxLog().back().text,
              L"Bead mesh: File doesn't exist -> " + job.beadMeshPath +
                  L", and no other was chosen; no beads are shown");
}
