#include "platform/host/app/CamHost.h"
#include "platform/host/app/CamHostScriptFile.h"
#include "platform/host/app/MeshImport.h"
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Chains.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/Solids.h"
#include "platform/tests/GridTorus.h"
#include "platform/tests/PeakMemoryTestSupport.h"
#include "platform/win/WideText.h"
#include "platform/zip/ZipBridge.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
class CamHostScriptTest : public camhosttest::ScratchTest
{
protected:
    int Run(std::vector<std::wstring> args)
    {
        args.insert(args.begin(), {L"--addin-folder", CAMHOST_ADDINS_W, L"--data-folder", WPath("data")});
        m_out.str("");
        m_err.str("");
        return RunCamHost(args, m_out, m_err);
    }
    static constexpr wchar_t const* CAMHOST_ADDINS_W = L"" CAMHOST_ADDINS;

    std::ostringstream m_out;
    std::ostringstream m_err;
};
} // namespace

TEST_F(CamHostScriptTest, AnAddInOfAnotherVersionIsRefused)
{
    EXPECT_EQ(Run({L"-c", L"load OldTestAddIn"}), CamHostExit::failed);
    EXPECT_NE(m_err.str().find("answers version 2400"), std::string::npos) << m_err.str();
    EXPECT_EQ(Run({L"-c", L"load NoSuchAddIn"}), CamHostExit::failed);
    EXPECT_NE(m_err.str().find("was not loaded"), std::string::npos) << m_err.str();
}

TEST_F(CamHostScriptTest, AnEntryRunsFromTheCommandLineWithTheQuestionAnswered)
{
    EXPECT_EQ(Run({L"-c", L"load TestAddIn", L"-c", L"answer yes", L"-c", L"run TestAsk"}), CamHostExit::done)
        << m_err.str();
    std::string const out = m_out.str();
    EXPECT_NE(out.find("TestAddIn opened"), std::string::npos) << out;
    EXPECT_NE(out.find("run TestAsk: 1"), std::string::npos) << out;
    EXPECT_NE(out.find("TestAddIn closed"), std::string::npos) << out;
}

TEST_F(CamHostScriptTest, AScriptCreatesAnOperationThroughItsSheetAndExportsItsNci)
{
    std::string const nci = Path("op.nci.txt").string();
    std::wstring const script =
        Write("create.camhost", "load TestAddIn\r\n# the sheet's OK\npress 1\nrun TestAddIn:TestCreate\nexport-nci 1 " +
                                    nci + "\n");
    ASSERT_EQ(Run({L"--script", script}), CamHostExit::done) << m_err.str() << m_out.str();
    EXPECT_NE(m_out.str().find("run TestCreate: 1"), std::string::npos) << m_out.str();
    std::string const text = camhosttest::ReadAll(nci);
    // The empty run the NCI manager began for the new operation: its start and end records.
    EXPECT_EQ(text, "0 1000 1\n1 -3 1\n");
}

TEST_F(CamHostScriptTest, BadLinesUnknownEntriesAndDryScriptsEndWithStatusOne)
{
    struct Case
    {
        std::vector<std::wstring> lines;
        char const* message;
    };
    for (Case const& c : {Case{{L"load TestAddIn", L"run NoSuchEntry"}, "has no entry NoSuchEntry"},
                          Case{{L"load TestAddIn", L"run TestAsk"}, "ran dry"},
                          Case{{L"run TestAsk"}, "no add-in loaded"},
                          Case{{L"frobnicate"}, "bad script line"},
                          Case{{L"export-nci 5 x.txt"}, "no operation 5"}})
    {
        SCOPED_TRACE(c.message);
        std::vector<std::wstring> args;
        for (std::wstring const& line : c.lines)
            args.insert(args.end(), {L"-c", line});
        EXPECT_EQ(Run(args), CamHostExit::failed);
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
    }
    EXPECT_EQ(Run({L"--script", WPath("missing.camhost")}), CamHostExit::failed);
}

namespace
{
// "Layer N zHeight: Z" of the first form's toolpath text, and "QUOR N Z" of an operation's exported NCI:
// each layer's number and height, in order of appearance, once a layer.
std::vector<std::pair<int, double>> LayerHeights(std::string const& text, std::string const& marker, int skip)
{
    std::vector<std::pair<int, double>> layers;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        std::size_t const at = line.find(marker);
        if (at == std::string::npos)
            continue;
        std::istringstream words(line.substr(at + marker.size()));
        int number = 0;
        std::string ignored;
        double height = 0.0;
        words >> number;
        for (int i = 0; i < skip; ++i)
            words >> ignored;
        words >> height;
        if (words && (layers.empty() || layers.back().first != number))
            layers.emplace_back(number, height);
    }
    return layers;
}

std::wstring BunnyStl()
{
    return std::filesystem::path(CAMHOST_MODELS "/bunny.stl").wstring();
}
} // namespace

namespace
{
// From the direct road's summary: "Layers: L, sections: S" and "Bead length: B mm", as the add-in road's
// summary says them; false when the summary lacks them.
bool DirectSummary(std::string const& direct, std::string& counts, std::string& length)
{
    std::size_t const countsAt = direct.find("Layers: ");
    std::size_t const lengthAt = direct.find("Bead length: ");
    if (countsAt == std::string::npos || lengthAt == std::string::npos)
        return false;
    counts = direct.substr(countsAt, direct.find(", beads", countsAt) - countsAt);
    length = direct.substr(lengthAt, direct.find(',', lengthAt) - lengthAt);
    return true;
}
} // namespace

TEST_F(CamHostScriptTest, AnImportedMeshRegeneratedByAPlanarSliceOperationHasTheLayersOfTheFirstForm)
{
    std::ostringstream directOut;
    std::ostringstream directErr;
    ASSERT_EQ(RunCamHost({L"--data-folder", WPath("direct"), BunnyStl()}, directOut, directErr), CamHostExit::done)
        << directErr.str();
    auto const expected =
        LayerHeights(camhosttest::ReadAll(Path("direct") / "Orvex" / "Toolpath.txt"), "Layer ", 1);
    ASSERT_GT(expected.size(), 2u);
    EXPECT_NE(directOut.str().find("Layers: " + std::to_string(expected.size()) + ","), std::string::npos);

    std::string const nci = Path("op.nci.txt").string();
    ASSERT_EQ(Run({L"-c", L"load TestAddIn", L"-c", L"import-stl " + BunnyStl(), L"-c", L"select all", L"-c",
                   L"run TestPSliceCreate", L"-c", L"regen 1", L"-c", L"export-nci 1 " + winstub::Utf8ToWide(nci)}),
              CamHostExit::done)
        << m_err.str() << m_out.str();
    std::string const out = m_out.str();
    EXPECT_NE(out.find(": entity 1, 292 facets"), std::string::npos) << out;
    EXPECT_NE(out.find("run TestPSliceCreate: 1"), std::string::npos) << out;
    EXPECT_NE(out.find("regen 1: " + std::to_string(expected.size())), std::string::npos) << out;
    EXPECT_NE(out.find("status: Writing nci instructions to operation."), std::string::npos) << out;
    EXPECT_EQ(out.find("post_warning: The"), std::string::npos) << "no warning: " << out;
    // The engine's layer steps are shown as they run, the last before the stage that follows them, and the
    // slicer's own texts stay off the host's output.
    std::string const lastStep = "  Calculating Toolpath for 21 of 21";
    ASSERT_NE(out.find(lastStep), std::string::npos) << out;
    EXPECT_LT(out.find(lastStep), out.find("status: Generating toolpath instructions")) << out;
    EXPECT_EQ(out.find("Slicing model"), std::string::npos) << out;
    // Both roads' summaries count the same layers and sections and the same bead length.
    std::string counts, length;
    ASSERT_TRUE(DirectSummary(directOut.str(), counts, length)) << directOut.str();
    EXPECT_NE(out.find("regen 1: " + std::to_string(expected.size()) + "\n  " + counts + "\n"), std::string::npos)
        << counts << "\n" << out;
    EXPECT_NE(out.find("  " + length + ", estimated time: "), std::string::npos) << length << "\n" << out;

    std::string const text = camhosttest::ReadAll(nci);
    auto const written = LayerHeights(text, " 1006 1 QUOR ", 0);
    ASSERT_EQ(written.size(), expected.size()) << text.substr(0, 2000);
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(written[i].first, expected[i].first);
        EXPECT_NEAR(written[i].second, expected[i].second, 1e-6);
    }
    EXPECT_NE(text.find("Print Layer: " + std::to_string(expected.size()) + " of " +
                        std::to_string(expected.size())),
              std::string::npos);
    // The host closed the run and the operation is up to date.
    EXPECT_NE(text.rfind(" -3 1"), std::string::npos);
    operation const* op = Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(1);
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(hostsdk::OpDirty(*op));
}

TEST_F(CamHostScriptTest, ImportAndRegenerationLinesRefuseWhatTheyCannotDo)
{
    struct Case
    {
        std::vector<std::wstring> lines;
        char const* message;
    };
    for (Case const& c : {Case{{L"import-stl " + WPath("missing.stl")}, "missing.stl"},
                          Case{{L"import-stl " + BunnyStl() + L" level x"}, "bad level x"},
                          Case{{L"regen 4"}, "no operation 4"},
                          Case{{L"regen"}, "bad script line"}})
    {
        SCOPED_TRACE(c.message);
        std::vector<std::wstring> args;
        for (std::wstring const& line : c.lines)
            args.insert(args.end(), {L"-c", line});
        EXPECT_EQ(Run(args), CamHostExit::failed);
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
    }
}

TEST_F(CamHostScriptTest, AnOperationWithoutGeometryFailsItsRegenerationAndAMeshLandsOnItsLevel)
{
    // No mesh yet: the half-made operation is kept, and its regeneration stops at the missing geometry: the
    // script ends there with the failure status, the operation still out of date.
    EXPECT_EQ(Run({L"-c", L"load TestAddIn", L"-c", L"select none", L"-c", L"answer yes", L"-c",
                   L"run TestPSliceCreate", L"-c", L"regen 1", L"-c", L"import-stl " + BunnyStl()}),
              CamHostExit::failed)
        << m_err.str() << m_out.str();
    std::string const out = m_out.str();
    EXPECT_NE(out.find("post_warning: The operation has no geometry selected"), std::string::npos) << out;
    EXPECT_EQ(out.find("regen 1:"), std::string::npos) << out;
    EXPECT_EQ(out.find("import-stl"), std::string::npos) << "the script ended at the failed line: " << out;
    EXPECT_NE(m_err.str().find("camhost: the regeneration of operation 1 made no toolpath"), std::string::npos)
        << m_err.str();
    operation const* op = Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(1);
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(hostsdk::OpDirty(*op));

    ASSERT_EQ(Run({L"-c", L"import-stl " + BunnyStl() + L" level 7"}), CamHostExit::done) << m_err.str();
    DB_LIST_ENT* entry = nullptr;
    ent mesh;
    ASSERT_TRUE(get_raw_ent(true, &entry, mesh, 0x100000, 0));
    EXPECT_EQ(mesh.level, 7);
}

// The file's corners become the mesh as the file holds them, in single precision, each vertex the file
// repeats held once (with a 4-byte place for every corner): about half the memory, the same triangles.
TEST_F(CamHostScriptTest, AnImportedMeshHoldsTheFilesCornersInSinglePrecisionAndEachVertexOnce)
{
    ASSERT_EQ(Run({L"-c", L"import-stl " + BunnyStl()}), CamHostExit::done) << m_err.str();
    std::vector<STLFacet> facets;
    std::wstring error;
    ASSERT_TRUE(ImportStlMesh(BunnyStl(), facets, error)) << winstub::WideToUtf8(error);
    DB_LIST_ENT* entry = nullptr;
    ent mesh;
    ASSERT_TRUE(get_raw_ent(true, &entry, mesh, 0x100000, 0));
    hostsdk::MeshCorners const* corners = hostsdk::EntityTriangles(mesh.id);
    ASSERT_NE(corners, nullptr);
    ASSERT_EQ(corners->size(), 3 * facets.size());
    hostsdk::Triangles expected;
    // By their bits: 0 and -0 are two vertices.
    std::set<std::array<uint32_t, 3>> vertices;
    for (STLFacet const& f : facets)
        for (int i = 0; i < 3; ++i)
        {
            expected.push_back(P3D{f.getV(i).getX(), f.getV(i).getY(), f.getV(i).getZ()});
            P3D const& p = expected.back();
            vertices.insert({std::bit_cast<uint32_t>(static_cast<float>(p.x)),
                             std::bit_cast<uint32_t>(static_cast<float>(p.y)),
                             std::bit_cast<uint32_t>(static_cast<float>(p.z))});
        }
    EXPECT_TRUE(*corners == expected);
    // Each corner's place in the bits that the largest place needs, in whole words.
    std::size_t const bits = std::bit_width(vertices.size() - 1);
    EXPECT_EQ(corners->Bytes(),
              3 * sizeof(float) * vertices.size() + (bits * expected.size() + 63) / 64 * sizeof(uint64_t));
}

// A production part, a mesh of kDiskMeshCorners corners or more, is held in the host's scratch file as it is
// imported, not in memory: the add-in road regenerates it into the same NCI as with the mesh held in memory
// (no scratch file to be had), in less memory by most of the mesh's, and the host's mesh reads back the
// file's corners.
TEST_F(CamHostScriptTest, ALargeMeshIsHeldOnDiskAndRegeneratesAsWhenHeldInMemory)
{
    std::size_t const around = 700, tube = 300;
    uint32_t const count = static_cast<uint32_t>(2 * around * tube);
    ASSERT_GE(3u * count, hostsdk::kDiskMeshCorners);
    std::wstring model;
    {
        std::string bytes(84 + 50 * std::size_t{count}, '\0');
        std::memcpy(bytes.data() + 80, &count, 4);
        std::size_t record = 0;
        for (std::size_t i = 0; i < around; ++i)
            for (std::size_t j = 0; j < tube; ++j)
                for (std::size_t half = 0; half < 2; ++half)
                {
                    // The quad's triangles (i, j), (i + 1, j), (i + 1, j + 1) and (i, j), (i + 1, j + 1),
                    // (i, j + 1).
                    float corners[9];
                    gridtorus::Corner(i, j, around, tube, corners);
                    gridtorus::Corner(i + 1, j + half, around, tube, corners + 3);
                    gridtorus::Corner(i + 1 - half, j + 1, around, tube, corners + 6);
                    // Five times as large and standing on the build plane, a part of the large-format set's
                    // size.
                    for (int c = 0; c < 9; ++c)
                        corners[c] = 5.0f * (corners[c] + (c % 3 == 2 ? 3.0f : 0.0f));
                    std::memcpy(bytes.data() + 84 + 50 * record++ + 12, corners, sizeof corners);
                }
        model = Write("large.stl", bytes);
    }

    struct Way
    {
        char const* name;
        // The temporary folder of the run: one that does not exist leaves it no scratch file.
        char const* temporary;
        bool onDisk;
    };
    std::vector<double> peaks;
    std::vector<std::string> ncis;
    for (Way const& way : {Way{"disk", "/tmp", true}, Way{"memory", "/no-such-folder", false}})
    {
        SCOPED_TRACE(way.name);
        // In a process of its own (with a scratch folder of its own), its peak counted from the run's start;
        // it tells the NCI's layers and bytes.
        std::string nci;
        peaks.push_back(peaktest::PeakOfWorkAlone(
            m_folder,
            [&](std::string& detail)
            {
                setenv("TMPDIR", way.temporary, 1);
                std::filesystem::path const file = Path("op.nci.txt");
                int const exit = Run({L"-c", L"load TestAddIn", L"-c", L"import-stl " + model, L"-c",
                                      L"select all", L"-c", L"run TestPSliceCreate", L"-c", L"regen 1", L"-c",
                                      L"export-nci 1 " + file.wstring()});
                hostsdk::MeshCorners const* held = hostsdk::EntityTriangles(1);
                std::string const text = camhosttest::ReadAll(file);
                std::size_t const layers = text.find("Print Layer: ");
                detail = text.substr(layers, text.find('\n', layers) - layers) + ", " +
                         std::to_string(text.size()) + " bytes, hash " +
                         std::to_string(std::hash<std::string>{}(text));
                return exit == CamHostExit::done && layers != std::string::npos && held &&
                       held->OnDisk() == way.onDisk;
            },
            true, &nci));
        ncis.push_back(nci);
    }
    ASSERT_EQ(ncis.size(), 2u);
    EXPECT_NE(ncis[0].find("Print Layer: "), std::string::npos) << ncis[0];
    EXPECT_EQ(ncis[0], ncis[1]) << "the NCI of the mesh on disk differs from that of the mesh in memory";
    // The mesh in memory: 210 000 values of 12 bytes and 1 260 000 places of 18 bits, 5.4 MB.
    EXPECT_LT(peaks[0], peaks[1] - 4.0) << peaks[0] << " against " << peaks[1] << " MB";

    ASSERT_EQ(Run({L"-c", L"import-stl " + model}), CamHostExit::done) << m_err.str();
    hostsdk::MeshCorners const* held = hostsdk::EntityTriangles(1);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->OnDisk());
    EXPECT_EQ(held->Bytes(), 0u);
    std::vector<STLFacet> facets;
    std::wstring error;
    ASSERT_TRUE(ImportStlMesh(model, facets, error)) << winstub::WideToUtf8(error);
    hostsdk::Triangles expected;
    for (STLFacet const& f : facets)
        for (int i = 0; i < 3; ++i)
            expected.push_back(P3D{f.getV(i).getX(), f.getV(i).getY(), f.getV(i).getZ()});
    EXPECT_TRUE(*held == expected);
}

// Only what the add-in itself defines is one of its entries (the C library it pulled in is not), and an
// add-in is a file of the add-in folder, never a path out of it.
TEST_F(CamHostScriptTest, OnlyTheAddInsOwnEntriesRunAndOnlyAddInsOfTheAddInFolderLoad)
{
    std::filesystem::create_directories(Path("outside"));
    std::filesystem::copy_file(std::filesystem::path(CAMHOST_ADDINS) / "TestAddIn.so", Path("outside") / "Evil.so");
    std::wstring const evil =
        std::filesystem::relative(Path("outside") / "Evil", std::filesystem::path(CAMHOST_ADDINS)).wstring();
    ASSERT_NE(evil.find(L".."), std::wstring::npos);
    struct Case
    {
        std::vector<std::wstring> lines;
        char const* message;
    };
    // The host's own calls ran as entries: m_version printed 2500, m_open opened the add-in again, m_close
    // closed it under the host; a C++ function or data of the add-in ended camhost on SIGSEGV.
    for (Case const& c :
         {Case{{L"load TestAddIn", L"run TestAddIn:m_version"},
               "has no entry m_version: that is the host's own call to the add-in"},
          Case{{L"load TestAddIn", L"run m_open"}, "has no entry m_open: that is the host's own call"},
          Case{{L"load TestAddIn", L"run m_close"}, "has no entry m_close: that is the host's own call"},
          Case{{L"load DravinQUOR", L"run m_notify"}, "has no entry m_notify: that is the host's own"},
          Case{{L"load DravinQUOR", L"run _ZN13VoidPPSectionD0Ev"},
               "has no entry _ZN13VoidPPSectionD0Ev: that is a C++ function"},
          Case{{L"load PyravueLauncher", L"run g_jobLoaded"},
               "has no entry g_jobLoaded: that is data, not a function"},
          Case{{L"load TestAddIn", L"run TestAddIn:abort"}, "has no entry abort"},
          Case{{L"load TestAddIn", L"run TestAddIn:puts"}, "has no entry puts"},
          Case{{L"load TestAddIn", L"run TestAddIn:exit", L"run TestAsk"}, "has no entry exit"},
          Case{{L"load TestAddIn", L"run malloc"}, "has no entry malloc"},
          Case{{L"load TestAddIn", L"run post_warning"}, "has no entry post_warning"},
          Case{{L"load " + evil}, "is not a file name of the add-in folder"},
          Case{{L"load ../TestAddIn"}, "is not a file name of the add-in folder"},
          Case{{L"load sub/TestAddIn"}, "is not a file name of the add-in folder"},
          Case{{L"load sub\\TestAddIn"}, "is not a file name of the add-in folder"},
          Case{{L"load .."}, "is not a file name of the add-in folder"}})
    {
        SCOPED_TRACE(winstub::WideToUtf8(c.lines.back()));
        std::vector<std::wstring> args;
        for (std::wstring const& line : c.lines)
            args.insert(args.end(), {L"-c", line});
        EXPECT_EQ(Run(args), CamHostExit::failed);
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
        EXPECT_EQ(m_out.str().find("run "), std::string::npos) << "no later line ran: " << m_out.str();
        if (c.lines.size() == 1)
        {
            EXPECT_EQ(m_out.str().find("opened"), std::string::npos) << m_out.str();
        }
        // Opened once, at the load, and closed once, at the end.
        if (c.lines[0] == L"load TestAddIn")
        {
            EXPECT_EQ(m_out.str().find("opened"), m_out.str().rfind("opened")) << m_out.str();
            EXPECT_EQ(m_out.str().find("closed"), m_out.str().rfind("closed")) << m_out.str();
        }
    }
}

// Scripts of every kind a script's place may hold: only a regular file within the limits is run, and a
// refusal names the script and why, before any line runs.
TEST_F(CamHostScriptTest, ScriptsThatAreNotRegularFilesOrOverTheLimitsAreRefused)
{
    std::filesystem::create_directories(Path("folder"));
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    std::string const longest(CamHostScriptMaxLineBytes - 1, ' ');
    std::wstring const big = Write("big.camhost", "");
    std::filesystem::resize_file(Path("big.camhost"), CamHostScriptMaxBytes + 1);
    struct Case
    {
        std::wstring script;
        int status;
        char const* message;
    };
    Case const cases[] = {
        {Write("long.camhost", "load TestAddIn\n#" + longest + "x\n"), CamHostExit::failed,
         "long.camhost line 2 is longer than 65536 bytes"},
        {Write("unended.camhost", "load TestAddIn\n#" + longest + "x"), CamHostExit::failed,
         "unended.camhost line 2 is longer than 65536 bytes"},
        {Write("limit.camhost", "load TestAddIn\r\n#" + longest + "\r\nanswer yes\nrun TestAsk"),
         CamHostExit::done, nullptr},
        {big, CamHostExit::failed, "big.camhost is larger than 16777216 bytes"},
        {WPath("folder"), CamHostExit::failed, "folder is not a regular file"},
        {WPath("pipe"), CamHostExit::failed, "pipe is not a regular file"},
        {L"/dev/zero", CamHostExit::failed, "/dev/zero is not a regular file"},
        {WPath("missing"), CamHostExit::failed, "cannot read the script "},
        // The byte-order mark an editor writes first made the first line "bad script line" (the mark
        // invisible in the message): it is passed over.
        {Write("bom.camhost", "\xEF\xBB\xBFload TestAddIn\nanswer yes\nrun TestAsk\n"), CamHostExit::done,
         nullptr},
        // Nor is it part of the first line's length: a first line at the limit after it was refused.
        {Write("bom-limit.camhost", "\xEF\xBB\xBF#" + longest + "\nload TestAddIn\nanswer yes\nrun TestAsk\n"),
         CamHostExit::done, nullptr},
        {Write("bom-long.camhost", "\xEF\xBB\xBF#" + longest + "x\r\nload TestAddIn\n"), CamHostExit::failed,
         "bom-long.camhost line 1 is longer than 65536 bytes"},
        // A NUL cut the path where the system reads it: "import-stl cube.stl<NUL>.txt" imported cube.stl. And
        // bytes that are not UTF-8 became other characters. A name is never read as another name.
        {Write("nul.camhost", "load TestAddIn\nimport-stl " + winstub::WideToUtf8(BunnyStl()) +
                                  std::string(1, '\0') + ".txt\n"),
         CamHostExit::failed, "nul.camhost line 2 holds a NUL byte"},
        {Write("latin1.camhost", "load TestAddIn\nimport-stl caf\xE9.stl\n"), CamHostExit::failed,
         "latin1.camhost line 2 is not UTF-8 text"},
        {Write("overlong.camhost", "load TestAddIn\nimport-stl \xC0\xAF.stl\n"), CamHostExit::failed,
         "overlong.camhost line 2 is not UTF-8 text"},
        // A mark further on is no mark at the start.
        {Write("late-bom.camhost", "# a comment\n\xEF\xBB\xBFload TestAddIn\n"), CamHostExit::failed,
         "bad script line"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(winstub::WideToUtf8(c.script));
        EXPECT_EQ(Run({L"--script", c.script}), c.status) << m_err.str();
        if (c.message)
        {
            EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
            EXPECT_EQ(m_out.str().find("opened"), std::string::npos) << "no line ran: " << m_out.str();
        }
        else
        {
            EXPECT_NE(m_out.str().find("run TestAsk: 1"), std::string::npos) << m_out.str();
        }
    }
}

namespace
{
// The entities the operation's stored associations name, in store order.
std::vector<int32_t> AssociatedEntities(int32_t opId)
{
    std::vector<int32_t> ids;
    for (ent_assoc const& a : hostsdk::StoredAssociations())
        if (a.op_idn == opId)
            ids.push_back(a.ent_idn);
    return ids;
}
} // namespace

TEST_F(CamHostScriptTest, SelectAndChainLinesAnswerTheOperationsPrompts)
{
    // Two meshes, the second selected; then a square of lines (entities 3 to 6) chained as drive geometry.
    ASSERT_EQ(Run({L"-c", L"load TestAddIn", L"-c", L"import-stl " + BunnyStl(), L"-c", L"import-stl " + BunnyStl(),
                   L"-c", L"select 2", L"-c", L"run TestPSliceCreate", L"-c", L"run TestDrawSquare", L"-c",
                   L"chain 3,4,5,6", L"-c", L"run TestSelectDriveChains 1"}),
              CamHostExit::done)
        << m_err.str() << m_out.str();
    std::string const out = m_out.str();
    EXPECT_NE(out.find("run TestPSliceCreate: 1"), std::string::npos) << out;
    EXPECT_NE(out.find("run TestDrawSquare: 3"), std::string::npos) << out;
    EXPECT_NE(out.find("run TestSelectDriveChains: 1"), std::string::npos) << out;
    EXPECT_EQ(AssociatedEntities(1), std::vector<int32_t>{2});
    std::vector<hostsdk::StoredChain> const chains = hostsdk::StoredChains(1);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0].type, 0);
    EXPECT_EQ(chains[0].ids, (std::vector<int32_t>{3, 4, 5, 6}));

    // Two chains in one answer; "chain none" leaves the operation without drive chains.
    ASSERT_EQ(Run({L"-c", L"load TestAddIn", L"-c", L"import-stl " + BunnyStl(), L"-c", L"select all", L"-c",
                   L"run TestPSliceCreate", L"-c", L"run TestDrawSquare", L"-c", L"chain 2,3 4,5", L"-c",
                   L"run TestSelectDriveChains 1", L"-c", L"chain none", L"-c", L"run TestSelectDriveChains 1"}),
              CamHostExit::done)
        << m_err.str() << m_out.str();
    EXPECT_NE(m_out.str().find("run TestSelectDriveChains: 2"), std::string::npos) << m_out.str();
    EXPECT_NE(m_out.str().find("run TestSelectDriveChains: 0"), std::string::npos) << m_out.str();
    EXPECT_EQ(AssociatedEntities(1), std::vector<int32_t>{1});
    EXPECT_TRUE(hostsdk::StoredChains(1).empty());
}

TEST_F(CamHostScriptTest, SelectAndChainLinesRefuseEntitiesTheHostDoesNotHold)
{
    struct Case
    {
        std::vector<std::wstring> lines;
        char const* message;
    };
    for (Case const& c : {Case{{L"select 1"}, "no entity 1 to select"},
                          Case{{L"import-stl " + BunnyStl(), L"select 1 x"}, "no entity x to select"},
                          Case{{L"import-stl " + BunnyStl(), L"chain 1,2"}, "no entity 2 in the chain 1,2"},
                          Case{{L"import-stl " + BunnyStl(), L"chain 1,,1"}, "no entity  in the chain 1,,1"},
                          Case{{L"select"}, "bad script line"},
                          Case{{L"chain"}, "bad script line"},
                          // A prompt with no answer left is the cancel form, and the script ran dry.
                          Case{{L"load TestAddIn", L"run TestPSliceCreate"}, "ran dry"}})
    {
        SCOPED_TRACE(c.message);
        std::vector<std::wstring> args;
        for (std::wstring const& line : c.lines)
            args.insert(args.end(), {L"-c", line});
        EXPECT_EQ(Run(args), CamHostExit::failed);
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
    }
}

// The host's operation defaults hold a large-format operation made in inch: the add-in makes a new metric
// operation from it, and says that the parameters it read are not as stored, rather than take inch values as
// millimetres without a word.
TEST_F(CamHostScriptTest, AnOperationMadeFromInchDefaultsWarnsThatItsParametersAreNotAsStored)
{
    std::vector<std::wstring> const make{L"-c", L"load DravinQUOR",     L"-c", L"import-stl " + BunnyStl(),
                                         L"-c", L"select all",          L"-c", L"press 1",
                                         L"-c", L"run QUORPSliceCreate"};
    ASSERT_EQ(Run(make), CamHostExit::done) << m_err.str();
    EXPECT_EQ(m_out.str().find("could not be brought up to date"), std::string::npos) << m_out.str();
    operation model = *Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(1);
    QUORPlanarSliceEngineParams inchSet(false);
    std::wstring const document = Write("AMData.xml", camhosttest::ExportedParams(inchSet));
    std::wstring const archive = WPath("AMData.zip");
    ASSERT_TRUE(RunZipperFnc(archive, document, L"AMData.xml"));
    std::string const bytes = camhosttest::ReadAll(Path("AMData.zip"));
    ASSERT_LE(bytes.size(), sizeof model.archive);
    std::memcpy(model.archive, bytes.data(), bytes.size());
    model.archive_length = static_cast<int32_t>(bytes.size());
    ASSERT_TRUE(hostsdk::WriteOperationLibrary(WPath("data") + L"/OpDefaults.oplib", {model}));

    ASSERT_EQ(Run(make), CamHostExit::done) << m_err.str();
    EXPECT_NE(m_out.str().find("post_warning: The operation's parameters could not be brought up to date; they are "
                               "used as they were stored."),
              std::string::npos)
        << m_out.str();
}

// A parameter document stored in the large-format operation before its regeneration gives the add-in road
// the direct road's toolpath at those settings; lines that cannot store it end the script.
TEST_F(CamHostScriptTest, AParamsLineGivesTheOperationTheSettingsOfTheDocument)
{
    QUORPlanarSliceEngineParams settings(true);
    ASSERT_TRUE(settings.SetLayerHeight(2.0));
    settings.GetBoundaryParams().Bead().width = 8.0;
    settings.GetBoundaryParams().Bead().minWidth =
        std::min(settings.GetBoundaryParams().Bead().minWidth, 8.0);
    settings.GetBoundaryParams().SetMinimumPassLength(
        std::min(settings.GetBoundaryParams().MinimumPassLength(), 8.0));
    std::wstring const document = Write("fine.xml", camhosttest::ExportedParams(settings));

    std::ostringstream directOut, directErr;
    ASSERT_EQ(RunCamHost({L"--params", document, L"--data-folder", WPath("direct"), BunnyStl()}, directOut,
                         directErr),
              CamHostExit::done)
        << directErr.str();
    std::string counts, length;
    ASSERT_TRUE(DirectSummary(directOut.str(), counts, length)) << directOut.str();
    // Not the defaults' 14 layers.
    EXPECT_EQ(counts.find("Layers: 14,"), std::string::npos) << counts;

    std::vector<std::wstring> const make{L"-c", L"load DravinQUOR",     L"-c", L"import-stl " + BunnyStl(),
                                         L"-c", L"select all",          L"-c", L"press 1",
                                         L"-c", L"run QUORPSliceCreate"};
    std::vector<std::wstring> args = make;
    args.insert(args.end(), {L"-c", L"params 1 " + document, L"-c", L"regen 1"});
    ASSERT_EQ(Run(args), CamHostExit::done) << m_err.str() << m_out.str();
    std::string const out = m_out.str();
    EXPECT_NE(out.find("params 1: " + winstub::WideToUtf8(document)), std::string::npos) << out;
    EXPECT_NE(out.find("\n  " + counts + "\n"), std::string::npos) << counts << "\n" << out;
    EXPECT_NE(out.find("  " + length + ", estimated time: "), std::string::npos) << length << "\n" << out;

    struct Case
    {
        std::wstring line;
        char const* message;
    };
    std::wstring const notXml = Write("bad.xml", "layerHeight=2");
    // Inch values would be taken as millimetres by the metric operation.
    QUORPlanarSliceEngineParams inchSet(false);
    std::wstring const inch = Write("inch.xml", camhosttest::ExportedParams(inchSet));
    for (Case const& c :
         {Case{L"params 2 " + document, "no operation 2"}, Case{L"params 1 " + notXml, "not usable"},
          Case{L"params 1 " + WPath("absent.xml"), "cannot open"}, Case{L"params 1", "bad script line"},
          Case{L"params 1 " + inch, "metric=\"false\" (line 1) gives inch values to a metric set"}})
    {
        SCOPED_TRACE(c.message);
        args = make;
        args.insert(args.end(), {L"-c", c.line, L"-c", L"regen 1"});
        EXPECT_EQ(Run(args), CamHostExit::failed);
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
        // Nothing regenerated from a set the line could not store.
        EXPECT_EQ(m_out.str().find("regen 1:"), std::string::npos) << m_out.str();
    }
}

// Every line that takes a path takes one in double quotes, blanks and all, from a script file (itself in a
// folder whose name holds a blank) as from -c: the file is read or written under that name.
TEST_F(CamHostScriptTest, EveryPathLineTakesAQuotedPathWithBlanks)
{
    std::filesystem::create_directories(Path("my models"));
    std::filesystem::create_directories(Path("my scripts"));
    std::filesystem::copy_file(camhosttest::BoxStl(), Path("my models/a box.stl"));
    std::filesystem::copy_file(CAMHOST_SOURCE "/data/posted/square.nc", Path("my models/a square.nc"));
    QUORPlanarSliceEngineParams settings(true);
    Write("my models/the set.xml", camhosttest::ExportedParams(settings));
    auto const quoted = [this](std::string const& name) { return "\"" + Path(name).string() + "\""; };
    std::string const box = Path("my models/a box.stl").string();
    std::filesystem::path const nci = Path("my models/op 1.nci.txt");
    struct Case
    {
        char const* what;
        std::vector<std::string> lines;
        // What the run says, and the file it writes with its text (none: it writes nothing).
        std::string said;
        std::filesystem::path written;
        std::string text;
    } const cases[] = {
        {"import-stl", {"import-stl " + quoted("my models/a box.stl") + " level 3"},
         "import-stl " + box + ": entity 1, 12 facets\n", {}, {}},
        {"export-nci",
         {"load TestAddIn", "press 1", "run TestAddIn:TestCreate", "export-nci 1 " + quoted("my models/op 1.nci.txt")},
         "run TestCreate: 1\n", nci, "0 1000 1\n1 -3 1\n"},
        {"params",
         {"load TestAddIn", "import-stl " + quoted("my models/a box.stl"), "select all", "run TestPSliceCreate",
          "params 1 " + quoted("my models/the set.xml")},
         "params 1: " + Path("my models/the set.xml").string() + "\n", {}, {}},
        {"file",
         {"load DravinQUOR", "file " + quoted("my models/a square.nc"), "run QUORTpChecker"},
         "Material output on during G0 rapid move command, line: 9\n", {}, {}},
    };
    for (Case const& c : cases)
        for (bool const fromFile : {true, false})
        {
            SCOPED_TRACE(std::string(c.what) + (fromFile ? " from a script file" : " from -c"));
            std::filesystem::remove(nci);
            std::vector<std::wstring> args;
            std::string script;
            for (std::string const& line : c.lines)
            {
                script += line + "\n";
                args.insert(args.end(), {L"-c", winstub::Utf8ToWide(line)});
            }
            if (fromFile)
                args = {L"--script", Write("my scripts/job 1.camhost", script)};
            ASSERT_EQ(Run(args), CamHostExit::done) << m_err.str() << m_out.str();
            EXPECT_NE(m_out.str().find(c.said), std::string::npos) << m_out.str();
            if (!c.written.empty())
            {
                EXPECT_EQ(camhosttest::ReadAll(c.written), c.text);
            }
        }
}

// A quote that closes no word, or stands inside one, is a bad line with its reason; a quote in a comment is
// the comment's.
TEST_F(CamHostScriptTest, AQuoteThatClosesNoWordIsABadLine)
{
    struct Case
    {
        char const* line;
        char const* said; // null: the script is done
    } const cases[] = {
        {"import-stl \"my models/a box.stl", "bad script line (a quote is not closed): "},
        {"import-stl my\" models/a box.stl\"", "bad script line (a quote stands inside a word): "},
        {"export-nci 1 \"a b\"c", "bad script line (a quote stands inside a word): "},
        {"file \"a b.nc\" c", "bad script line: "},
        {"params 1 \"\"\"", "bad script line (a quote stands inside a word): "},
        {"  # a comment's \" quote", nullptr},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::wstring const line = winstub::Utf8ToWide(c.line);
        if (!c.said)
        {
            EXPECT_EQ(Run({L"-c", line}), CamHostExit::done) << m_err.str();
            continue;
        }
        EXPECT_EQ(Run({L"-c", line}), CamHostExit::failed);
        EXPECT_NE(m_err.str().find(std::string("camhost: ") + c.said + c.line + "\n  at -c 1: " + c.line + "\n"),
                  std::string::npos)
            << m_err.str();
    }
}

// An answer that no dialog or question took by the end of the script was meant for one that never came: the
// script fails at the first such answer's line, where it once ended with status 0.
TEST_F(CamHostScriptTest, AnAnswerNothingTookFailsTheScriptAtItsLine)
{
    std::string const dialog = "camhost: no dialog took this line's answer by the end of the script";
    std::string const host =
        "camhost: no question, prompt or file dialog of the host took this line's answer by the end of the script";
    struct Case
    {
        std::vector<std::wstring> lines;
        std::string said;
    } const cases[] = {
        {{L"press 1"}, dialog + "\n  at -c 1: press 1\n"},
        {{L"load TestAddIn", L"press 1", L"run TestAddIn:TestCreate", L"press 1", L"check 3"},
         dialog + ", nor 1 after it\n  at -c 4: press 1\n"},
        {{L"rows 5 0 1", L"show"}, dialog + ", nor 2 after it\n  at -c 1: rows 5 0 1\n"},
        {{L"answer yes"}, host + "\n  at -c 1: answer yes\n"},
        {{L"load TestAddIn", L"answer yes", L"answer no", L"run TestAsk"}, host + "\n  at -c 3: answer no\n"},
        {{L"file /posted/a.nc", L"select none"}, host + ", nor 1 after it\n  at -c 1: file /posted/a.nc\n"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(winstub::WideToUtf8(c.lines.back()));
        std::vector<std::wstring> args;
        for (std::wstring const& line : c.lines)
            args.insert(args.end(), {L"-c", line});
        EXPECT_EQ(Run(args), CamHostExit::failed) << m_out.str();
        EXPECT_NE(m_err.str().find(c.said), std::string::npos) << m_err.str();
    }
    // From a script file the place is the file's line; every answer taken, the script is done.
    std::wstring const script = Write("job.camhost", "load TestAddIn\nanswer yes\nrun TestAsk\n\npress 1\n");
    EXPECT_EQ(Run({L"--script", script}), CamHostExit::failed);
    EXPECT_NE(m_err.str().find(dialog + "\n  at " + winstub::WideToUtf8(script) + ":5: press 1\n"), std::string::npos)
        << m_err.str();
    EXPECT_EQ(Run({L"-c", L"load TestAddIn", L"-c", L"answer yes", L"-c", L"run TestAsk"}), CamHostExit::done)
        << m_err.str();
}
