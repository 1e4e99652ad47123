// The part model's engine build and its files: the indexed field's mesh against the exhaustive field's on
// real jobs, progress and Esc through the slices, whole files on a full disk, a link planted in place of the
// output folder, and the data folder's lock.
#include "Glorin/CpuFeatures.h"
#include "Glorin/DataFolderLock.h"
#include "Glorin/ModelBuild.h"
#include "Glorin/ModelBuildProgress.h"
#include "Glorin/StockFileNames.h"
#include "Glorin/STLGen/GlorinIR.h"
#include "Glorin/tests/BunnyNci.h"
#include "Glorin/tests/EngineBindingSupport.h"
#include "Glorin/tests/GlorinTestSupport.h"

#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Messages.h"
#include "platform/win/WholeFile.h"

#include <atomic>
#include <chrono>
#include <cwchar>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace
{
// Counts the slice reports and holds Esc from the given one on.
class SliceRecorder : public ModelBuildProgress
{
public:
    void SetHeading(std::wstring const&) override {}
    void SetDetail(std::wstring const& text) override { details.push_back(text); }
    // The bar is stored before the count is compared, so escapeFromBar 0 raises Esc at the first
    // bar and 1 at the second. Once raised, it stays raised.
    void SetBar(int percent) override
    {
        bars.push_back(percent);
        if (escapeFromBar >= 0 && static_cast<int>(bars.size()) > escapeFromBar)
            escape = true;
    }
    void SetStatus(std::wstring const& text) override { statuses.push_back(text); }
    bool EscapeHeld() override { return escape; }

    // A negative value means Esc is never raised by the bars.
    int escapeFromBar = -1;
    bool escape = false;
    std::vector<int> bars;
    std::vector<std::wstring> details;
    std::vector<std::wstring> statuses;
};

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so comparing with
// known non-empty bytes also catches a missing file.
std::string Contents(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces a file of that name. The temporary stream closes at the end of the statement, so the
// bytes are on file before the next call looks at them.
void Plant(std::filesystem::path const& path, std::string const& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Three passes, each led by its own comment record. Taken as straight lines between the given
// points, they cross one another near x 3.4 to 3.5 and y 0, so their beads overlap there. The
// third also comes down from z 0.83 to 0.
std::vector<nci_bin> CrossingBeads()
{
    std::vector<nci_bin> records{GlorinInfo(L"Boundary", 3.07, 1.013), NciComment(L"QUOR 1 0.5 Boundary")};
    for (nci_bin const& move : GlorinPass({0.137, 0.291, 0}, {5.03, 0.011, 0}, 5))
        records.push_back(move);
    records.push_back(NciComment(L"QUOR 2 0.5 Boundary"));
    for (nci_bin const& move : GlorinPass({10.21, -9.87, 0}, {0.013, 4.97, 0}, 5))
        records.push_back(move);
    records.push_back(NciComment(L"QUOR 3 0.5 Boundary"));
    for (nci_bin const& move : GlorinPass({0.31, 10.17, 0.83}, {5.01, -4.93, 0}, 5))
        records.push_back(move);
    return records;
}

class PartModelOutputTest : public NciTest
{
protected:
    // Lifts the space limit here as well as in the tests, because a failed fatal assertion leaves
    // a test before its own reset and the limit would then hit later tests.
    void TearDown() override
    {
        winstub::SetWholeFileSpaceForTest(-1);
        NciTest::TearDown();
    }

    std::vector<operation> Operations(std::vector<nci_bin> const& records)
    {
        // Clears the stored records first, so that a second call in the same test does not add to
        // those of the first. The operation named by op must already exist in the host.
        hostsdk::ResetNci();
        EXPECT_TRUE(hostsdk::AppendNci(op, Stamped(records)));
        return {*Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(op)};
    }

    // The engine's storage of the records, read by a build bound to the set.
    std::unique_ptr<ITivuUnknown> Read(ModelBuild& build, int set, std::vector<nci_bin> const& records)
    {
        // The engine is loaded before the records are read, because the storage that receives them
        // is the engine's. Tests that need another output folder must set it after this call.
        build.LoadEngine(set);
        build.outputFolder = folder.Path();
        SilentModelBuildProgress progress;
        return build.ReadOperations(progress, 4, true, Operations(records));
    }

    // Both fields of every build this processor runs give the same mesh, bit for bit.
    void CheckSameMesh(std::vector<nci_bin> const& records, int creaseIndex, char const* job)
    {
        // Stays in scope for the whole loop, so every build here runs under the same host program
        // setting.
        HostProgramAt const host(GLORIN_HOST_PROGRAM);
        for (int set : {InstructionSetSSE2, InstructionSetAVX, InstructionSetAVX2})
        {
            // A set this processor cannot run is skipped, so how many sets are compared depends on
            // the machine.
            if (!CpuFeatures::Process().Runs(set))
                continue;
            ModelBuild build;
            // Declared after the build, so it is destroyed before the build whose engine made it.
            std::unique_ptr<ITivuUnknown> root = Read(build, set, records);
            ASSERT_NE(root, nullptr) << job;
            // Finalizing turns the storage into the parameters object. The field and control
            // references below are two interfaces of that one object and are valid only while this
            // pointer owns it.
            std::unique_ptr<ITivuUnknown> parameters = lookupInterface<IGrelmStorageFinalizable>(*root)->finalize();
            auto& field = *lookupInterface<IGrelmGlorinParameters>(*parameters);
            auto& control = *lookupInterface<IGrelmFieldControl>(*parameters);
            IsosurfaceMesh meshes[2];
            for (int indexed = 0; indexed < 2; ++indexed)
            {
                // The field is switched before the extractor is created, so the extractor starts
                // from the chosen kind. Mesh 0 comes from the exhaustive field and mesh 1 from the
                // indexed one.
                control.setIndexedField(indexed == 1);
                SilentModelBuildProgress progress;
                auto extractor = field.createIsosurfaceExtractor();
                ASSERT_TRUE(ModelBuild::ExtractEngineMesh(progress, field, *extractor, creaseIndex, meshes[indexed]));
            }
            // Without a lower bound, two empty meshes would count as equal.
            ASSERT_GT(meshes[0].triangles.size(), 1000u) << job;
            // Equal sizes are a precondition of the memcmp below, which reads mesh 0's length from
            // both buffers.
            ASSERT_EQ(meshes[1].vertices.size(), meshes[0].vertices.size()) << job << " " << InstructionSetName(set);
            // Compares bits rather than values, so even 0.0 against -0.0 counts as a difference.
            EXPECT_EQ(std::memcmp(meshes[1].vertices.data(), meshes[0].vertices.data(),
                                  meshes[0].vertices.size() * sizeof(float)),
                      0)
                << job << " " << InstructionSetName(set);
            EXPECT_TRUE(meshes[1].triangles == meshes[0].triangles) << job << " " << InstructionSetName(set);
        }
    }

    ScratchFolder folder;
};
} // namespace

TEST_F(PartModelOutputTest, TheIndexedFieldGivesTheExhaustiveFieldsMeshOnRealJobs)
{
    CheckSameMesh(CrossingBeads(), 2, "crossing beads");
    // The main job: the bunny at the large-format defaults.
    std::vector<nci_bin> const main = BunnyLargeFormatRecords();
    // The host is reset between jobs, so op needs a new operation before Operations can look it
    // up.
    hostsdk::ResetHost();
    op = hostsdk::AddOperation();
    CheckSameMesh(main, 0, "main job");
    // A fine job cut to its lowest layers.
    std::vector<nci_bin> const fine = BunnyRecordsAt(0.5, 1.0);
    hostsdk::ResetHost();
    op = hostsdk::AddOperation();
    // Starts above any real tip height, so the first move replaces it.
    double lowest = 1e300;
    for (nci_bin const& record : fine)
        if (record.code == NciCode::FiveAxisMove)
            lowest = std::min(lowest, record.u.move.tip.z);
    std::vector<nci_bin> cut;
    std::int64_t moves = 0;
    for (nci_bin const& record : fine)
    {
        // Only moves are dropped; records of other kinds stay, wherever they stand. With the
        // lowest tip at 1, a tip at 7 is kept and one at 7.1 goes.
        if (record.code == NciCode::FiveAxisMove && record.u.move.tip.z > lowest + 6.0)
            continue;
        moves += record.code == NciCode::FiveAxisMove ? 1 : 0;
        cut.push_back(record);
    }
    // Guards the cut itself: a job with too few moves left would prove little.
    ASSERT_GT(moves, 300);
    CheckSameMesh(cut, 0, "fine job's first layers");
}

TEST_F(PartModelOutputTest, TheSlicesShowProgressAndEscStopsThemLeavingTheEarlierModel)
{
    HostProgramAt const host(GLORIN_HOST_PROGRAM);
    std::filesystem::path const model = FullStockFile(folder.Path());
    {
        // The first build runs to its end and leaves the model that the stopped builds below must
        // not touch.
        ModelBuild build;
        std::unique_ptr<ITivuUnknown> root = Read(build, InstructionSetSSE2, CrossingBeads());
        SliceRecorder progress;
        ASSERT_TRUE(build.BuildEngineModel(progress, *root, 2));
        // A bar for each slice percentage, rising to 100, and the slice text up to the last slice.
        ASSERT_GT(progress.bars.size(), 10u);
        EXPECT_TRUE(std::is_sorted(progress.bars.begin(), progress.bars.end()));
        EXPECT_EQ(progress.bars.back(), 100);
        ASSERT_FALSE(progress.statuses.empty());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(progress.statuses.front().rfind(L"Progress: slice 1 of ", 0), 0u) << progress.statuses.front();
        long long done = 0, total = 0;
        // A result of 2 means that both numbers were parsed and may be compared.
        ASSERT_EQ(std::swscanf(progress.statuses.back().c_str(), L"Progress: slice %lld of %lld", &done, &total), 2);
        EXPECT_EQ(done, total);
        EXPECT_GT(total, 10);
    }
    std::string const earlier = Contents(model);
    // A binary STL has an 80-byte header and a 4-byte count, so more than 84 bytes means at least
    // one triangle was written.
    ASSERT_GT(earlier.size(), 84u);
    for (int escapeFrom : {0, 1, 5})
    {
        ModelBuild build;
        std::unique_ptr<ITivuUnknown> root = Read(build, InstructionSetSSE2, CrossingBeads());
        SliceRecorder progress;
        // With 1, the second bar raises Esc, and at most one further bar may follow before the
        // build stops: three in all, which is the escapeFrom + 2 allowed below.
        progress.escapeFromBar = escapeFrom;
        EXPECT_FALSE(build.BuildEngineModel(progress, *root, 2)) << escapeFrom;
        EXPECT_FALSE(build.failed) << "a stop is no failure";
        EXPECT_LE(progress.bars.size(), static_cast<std::size_t>(escapeFrom + 2)) << "stopped at the next slice";
        EXPECT_EQ(Contents(model), earlier) << escapeFrom;
    }
    // Nothing else was left in the folder: no temporary of the stopped writes.
    std::size_t entries = 0;
    for ([[maybe_unused]] auto const& entry : std::filesystem::directory_iterator(folder.Path()))
        ++entries;
    // The single entry is the earlier model itself.
    EXPECT_EQ(entries, 1u);
}

TEST_F(PartModelOutputTest, AFullDiskFailsTheBuildNamingTheFileAndKeepsTheEarlierModel)
{
    HostProgramAt const host(GLORIN_HOST_PROGRAM);
    std::filesystem::path const model = FullStockFile(folder.Path());
    // A recognisable filler in place of a real model makes any overwriting show, even one of the
    // same length.
    Plant(model, std::string(84, 'e'));
    // Clears the host's record so that the warnings counted below are this build's own.
    hostsdk::ClearHostCalls();
    ModelBuild build;
    std::unique_ptr<ITivuUnknown> root = Read(build, InstructionSetSSE2, CrossingBeads());
    // Set after the records are read, so it bears on the writing of the model. CheckSameMesh
    // requires over 1000 triangles of this job, and at 50 bytes each in a binary STL they cannot
    // fit in 4096 bytes.
    winstub::SetWholeFileSpaceForTest(4096);
    SilentModelBuildProgress progress;
    EXPECT_FALSE(build.BuildEngineModel(progress, *root, 2));
    winstub::SetWholeFileSpaceForTest(-1);
    EXPECT_TRUE(build.failed);
    EXPECT_EQ(Contents(model), std::string(84, 'e'));
    std::vector<hostsdk::HostCall> const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].text.find(L"could not be written"), std::wstring::npos) << warnings[0].text;
    EXPECT_NE(warnings[0].text.find(L"Stock_full.stl"), std::wstring::npos) << warnings[0].text;
    EXPECT_NE(warnings[0].text.find(L"No space left on device"), std::wstring::npos) << warnings[0].text;
    // The host hears of it too: a script's run of the entry fails with this reason rather than ending with 0.
    EXPECT_EQ(hostsdk::TakeEntryFailures(), std::vector<std::wstring>{warnings[0].text});

    // The sweep of the same job on the same disk: its files all stay as they were.
    Plant(LayerStockFile(folder.Path(), 0), "layer");
    ModelBuild sweep;
    sweep.LoadEngine(InstructionSetSSE2);
    sweep.outputFolder = folder.Path();
    // With layer meshes on, layer files are output besides the full model, so both kinds are
    // planted and checked.
    sweep.layerMeshes = true;
    // The false argument asks for the records in the form that BuildWithSTLGen reads, where Read
    // passes true for the engine's storage.
    std::unique_ptr<ITivuUnknown> ir = sweep.ReadOperations(progress, 4, false, Operations(CrossingBeads()));
    ASSERT_NE(ir, nullptr);
    hostsdk::ClearHostCalls();
    winstub::SetWholeFileSpaceForTest(4096);
    // The outcome is read from the failed flag here, not from a result.
    sweep.BuildWithSTLGen(progress, *ir);
    winstub::SetWholeFileSpaceForTest(-1);
    EXPECT_TRUE(sweep.failed);
    EXPECT_EQ(Contents(model), std::string(84, 'e'));
    EXPECT_EQ(Contents(LayerStockFile(folder.Path(), 0)), "layer");
    std::vector<hostsdk::HostCall> const sweepWarnings = hostsdk::HostCalls(L"post_warning");
    // One warning is expected for the whole sweep, although it has several files to write.
    ASSERT_EQ(sweepWarnings.size(), 1u);
    EXPECT_NE(sweepWarnings[0].text.find(L"No space left on device"), std::wstring::npos) << sweepWarnings[0].text;
    EXPECT_EQ(hostsdk::TakeEntryFailures(), std::vector<std::wstring>{sweepWarnings[0].text});
}

TEST_F(PartModelOutputTest, AWholeBuildReplacesTheEarlierFilesAndDropsThoseItDidNotRemake)
{
    HostProgramAt const host(GLORIN_HOST_PROGRAM);
    // Layer 7 is a stock file by name but not one that this build makes, so it would pass for
    // current output if it stayed.
    Plant(LayerStockFile(folder.Path(), 7), "stale layer");
    Plant(folder.Path() / "notes.txt", "kept");
    ModelBuild build;
    std::unique_ptr<ITivuUnknown> root = Read(build, InstructionSetSSE2, CrossingBeads());
    SilentModelBuildProgress progress;
    ASSERT_TRUE(build.BuildEngineModel(progress, *root, 2));
    EXPECT_GT(FileBytes(FullStockFile(folder.Path())), 84u);
    EXPECT_FALSE(std::filesystem::exists(LayerStockFile(folder.Path(), 7)));
    // A file without a stock name is not the build's to remove.
    EXPECT_EQ(Contents(folder.Path() / "notes.txt"), "kept");
}

TEST_F(PartModelOutputTest, ALinkInPlaceOfTheOutputFolderIsReplacedNotFollowed)
{
    std::filesystem::path const elsewhere = folder.Path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    Plant(elsewhere / "precious.stl", "precious");
    std::filesystem::path const output = folder.Path() / "Stock_stl";
    // The output path now leads to the other folder; anything written or cleared through it would
    // land there.
    std::filesystem::create_directory_symlink(elsewhere, output);

    HostProgramAt const host(GLORIN_HOST_PROGRAM);
    ModelBuild build;
    std::unique_ptr<ITivuUnknown> root = Read(build, InstructionSetSSE2, CrossingBeads());
    // Read has set the scratch folder as output, so the linked path must be assigned after it.
    build.outputFolder = output;
    std::wstring error;
    // Called before the build writes, because this is the step that swaps the link for a real
    // folder.
    ASSERT_TRUE(build.PrepareOutputFolder(error)) << std::string(error.begin(), error.end());
    EXPECT_FALSE(std::filesystem::is_symlink(output));
    // is_directory follows links and would hold for the link too, so it proves a real folder only
    // together with the check before it.
    EXPECT_TRUE(std::filesystem::is_directory(output));
    SilentModelBuildProgress progress;
    ASSERT_TRUE(build.BuildEngineModel(progress, *root, 2));
    EXPECT_TRUE(std::filesystem::exists(FullStockFile(output)));
    EXPECT_EQ(Contents(elsewhere / "precious.stl"), "precious");
    // The model must exist in the new folder alone, which shows that the writing did not go
    // through the old link.
    EXPECT_FALSE(std::filesystem::exists(FullStockFile(elsewhere)));
}

TEST(DataFolderLockTest, ASecondBuildWaitsSayingSoUntilTheFirstLetsGoOrItIsStopped)
{
    ScratchFolder folder;
    // Held by pointer so that the test can let the lock go at a chosen moment with reset.
    auto first = std::make_unique<DataFolderLock>();
    std::wstring error;
    ASSERT_TRUE(first->Take(folder.Path(), {}, {}, error));

    // Stopped while waiting: no lock and no error.
    int waited = 0;
    DataFolderLock stopped;
    int asked = 0;
    // The first callback reports the wait and runs once, not at every retry. The second is asked
    // repeatedly: it answers false three times and stops the wait at the fourth.
    EXPECT_FALSE(stopped.Take(folder.Path(), [&] { ++waited; }, [&] { return ++asked > 3; }, error));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(waited, 1);

    // Atomic because the second thread sets these flags while the test reads them.
    std::atomic<bool> waiting{false};
    std::atomic<bool> taken{false};
    std::thread second([&]
    {
        DataFolderLock lock;
        std::wstring secondError;
        // The lock is local to the thread, so it is let go when the thread's function returns,
        // before join completes.
        taken = lock.Take(folder.Path(), [&] { waiting = true; }, {}, secondError);
    });
    // The first lock is kept until the second reports that it waits, so the test really covers a
    // contended take.
    while (!waiting)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(taken);
    // Must come before join, since the second thread cannot finish while this lock is held.
    first.reset();
    second.join();
    EXPECT_TRUE(taken);
    // The last holder removed the lock file as it let go.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / DataFolderLock::fileName));
}

TEST(DataFolderLockTest, AFolderThatCannotHoldTheLockIsAnErrorNamingIt)
{
    ScratchFolder folder;
    DataFolderLock lock;
    std::wstring error;
    // The lock does not create the missing folder. Its error gives both the path and the system's
    // reason.
    EXPECT_FALSE(lock.Take(folder.Path() / "missing", {}, {}, error));
    EXPECT_NE(error.find(L"missing"), std::wstring::npos);
    EXPECT_NE(error.find(L"No such file"), std::wstring::npos);
}
