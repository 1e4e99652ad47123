/*
 * Checks the steps of an engine build from choosing an instruction set to the written STL file.
 * Processor records composed by hand drive the choice of set, and the loading tests turn that set
 * into a library path relative to the host program, which HostProgramAt replaces for the length of
 * a test. The build tests put fakes in place of the engine: storage hands out parameters,
 * parameters hand out an extractor, and they write to one shared log, so the order of calls and
 * destructions can be compared as text. The last test reads the mesh file byte by byte.
 */
#include "Glorin/CpuFeatures.h"
#include "Glorin/EngineMeshSTL.h"
#include "Glorin/LegacyGlorinAllocationCounter.h"
#include "Glorin/ModelBuild.h"
#include "Glorin/ModelBuildProgress.h"
#include "Glorin/StockFileNames.h"
#include "Glorin/tests/EngineBindingSupport.h"
#include "Glorin/tests/GlorinTestSupport.h"

#include "platform/win/KeyState.h"

#include <fstream>
#include <stdexcept>
#include <vector>

namespace
{
// Composes a processor record without asking the real processor. Registers are indexed in CPUID
// order, EAX, EBX, ECX, EDX, so [2] is ECX and [1] is EBX. The highest leaf must be at least 1,
// because leaf 1 is written unconditionally.
CpuFeatures FeaturesWith(std::uint32_t leaf1Ecx, std::uint32_t leaf7Ebx, std::uint64_t enabledState,
                         std::uint32_t highestLeaf = 7)
{
    CpuFeatures f;
    f.highestLeaf = highestLeaf;
    f.leaves.assign(highestLeaf + 1, CpuFeatures::Registers{});
    f.leaves[1][2] = leaf1Ecx;
    // With a highest leaf of 1 the vector has two entries, so leaf 7 has no place to be written;
    // the "no leaf 7" case relies on its AVX2 bits being dropped here.
    if (highestLeaf >= 7)
        f.leaves[7][1] = leaf7Ebx;
    f.enabledState = enabledState;
    return f;
}

// CPUID feature bits: these three are in ECX of leaf 1, the two below in EBX of leaf 7.
constexpr std::uint32_t kFma = 1u << 12, kOsxsave = 1u << 27, kAvx = 1u << 28;
constexpr std::uint32_t kAvx2 = 1u << 5, kAvx512f = 1u << 16;

// Turns the outcome of a load into text that can be compared: the message of the runtime_error, or
// an empty string when loading succeeded. Exceptions of other types pass through and fail the
// test.
std::string LoadError(ModelBuild& build, int set)
{
    try
    {
        build.LoadEngine(set);
    }
    catch (std::runtime_error const& error)
    {
        return error.what();
    }
    return {};
}
} // namespace

TEST(CpuFeaturesTest, AutodetectTakesTheBestBuildThisProcessorAndSystemCanRun)
{
    struct Case
    {
        char const* what;
        CpuFeatures features;
        int expected;
    };
    // The first and third cases differ only in the enabled state: 0x3 lacks bit 2, the system's
    // AVX state, so the result drops from 2 to 0 although the processor's bits are the same.
    // Autodetection answers 2 even where AVX512F could run; set 3 has to be named.
    Case const cases[] = {
        {"AVX512F with its state saved", FeaturesWith(kFma | kOsxsave | kAvx, kAvx2 | kAvx512f, 0xE7), 2},
        {"AVX2 and FMA", FeaturesWith(kFma | kOsxsave | kAvx, kAvx2, 0x7), 2},
        {"AVX512F without the system's AVX state", FeaturesWith(kFma | kOsxsave | kAvx, kAvx2 | kAvx512f, 0x3), 0},
        {"AVX without OSXSAVE", FeaturesWith(kFma | kAvx, kAvx2, 0), 0},
        {"AVX2 without FMA", FeaturesWith(kOsxsave | kAvx, kAvx2, 0x7), 1},
        {"AVX only", FeaturesWith(kOsxsave | kAvx, 0, 0x7), 1},
        {"no leaf 7", FeaturesWith(kFma | kOsxsave | kAvx, kAvx2, 0x7, 1), 1},
        {"SSE2 only", FeaturesWith(0, 0, 0), 0},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.features.Autodetect(), c.expected) << c.what;
        EXPECT_EQ(ChooseInstructionSet(0, c.features), c.expected) << c.what;
        EXPECT_TRUE(c.features.Runs(InstructionSetSSE2)) << c.what;
        // The set above the detected one must not run. This is not asked at AVX2, since the
        // AVX512F record gives 2 and yet can run 3.
        if (c.expected < InstructionSetAVX2)
        {
            EXPECT_FALSE(c.features.Runs(c.expected + 1)) << c.what;
        }
    }
    // A named build is taken when it runs here; one that would not run is never loaded: autodetect instead.
    CpuFeatures const modest = FeaturesWith(0, 0, 0);
    CpuFeatures const noAvxState = FeaturesWith(kFma | kOsxsave | kAvx, kAvx2 | kAvx512f, 0x3);
    CpuFeatures const avx2 = FeaturesWith(kFma | kOsxsave | kAvx, kAvx2, 0x7);
    CpuFeatures const avx512 = FeaturesWith(kFma | kOsxsave | kAvx, kAvx2 | kAvx512f, 0xE7);
    struct Choice
    {
        CpuFeatures const& features;
        std::vector<int> sets; // for items 1 to 4
    };
    // Items 1 to 4 name sets 0 to 3, while item 0 above means autodetect. Item 4 on the AVX2
    // record asks for set 3, which cannot run there, and so ends at the autodetected 2.
    for (Choice const& c : {Choice{modest, {0, 0, 0, 0}}, Choice{noAvxState, {0, 0, 0, 0}},
                            Choice{avx2, {0, 1, 2, 2}}, Choice{avx512, {0, 1, 2, 3}}})
        for (int item = 1; item <= 4; ++item)
            EXPECT_EQ(ChooseInstructionSet(item, c.features), c.sets[item - 1]) << item;
}

TEST(CpuFeaturesTest, ThisProcessorsRecordAgreesWithTheCompilersView)
{
    CpuFeatures const& f = CpuFeatures::Process();
    // Equal addresses show that the record is one shared object, not a new one for each call.
    EXPECT_EQ(&f, &CpuFeatures::Process());
    // Leaves are counted from 0, hence one more entry than the highest leaf's number.
    EXPECT_EQ(f.leaves.size(), f.highestLeaf + 1);
    EXPECT_EQ(f.vendor.size(), 12u);
    EXPECT_EQ(f.intel, f.vendor == "GenuineIntel");
    __builtin_cpu_init();
    EXPECT_EQ(f.Runs(InstructionSetAVX), __builtin_cpu_supports("avx") != 0);
    // The AVX2 set needs FMA as well, so both of the compiler's answers have to hold.
    EXPECT_EQ(f.Runs(InstructionSetAVX2), __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"));
}

TEST(EngineBinding, TheLibraryIsNamedByItsSetBesideTheHostProgram)
{
    HostProgramAt const host("/opt/host/camhost");
    struct Case
    {
        int set;
        char const* file;
    };
    // The path is put together from the number alone, with no file needed at that place. A number
    // outside the known sets, here 9, gets the SSE2 name.
    Case const cases[] = {{0, "Grelm-SSE2.so"}, {1, "Grelm-AVX.so"}, {2, "Grelm-AVX2.so"},
                          {3, "Grelm-AVX512F.so"}, {9, "Grelm-SSE2.so"}};
    for (Case const& c : cases)
        EXPECT_EQ(ModelBuild::EnginePath(c.set), std::filesystem::path("/opt/host/CHooks/Orvex/Grelm") / c.file);
}

TEST(EngineBinding, AMissingLibraryOrEntryFunctionGivesItsOwnText)
{
    HostProgramAt const host(GLORIN_FAKE_HOST_PROGRAM);
    ModelBuild build;
    // One build object goes through all four failures, which shows that none of them leaves it
    // half loaded. The AVX and AVX2 texts differ from the others because there a library opens but
    // lacks one of its two entry functions.
    EXPECT_EQ(LoadError(build, InstructionSetSSE2), "Could not load Grelm");
    EXPECT_EQ(LoadError(build, InstructionSetAVX), "Could not load IGrelmStorage platform factory");
    EXPECT_EQ(LoadError(build, InstructionSetAVX2), "Could not load IGrelmStorage native alignment");
    EXPECT_EQ(LoadError(build, InstructionSetAVX512F), "Could not load Grelm");
    EXPECT_FALSE(build.EngineLoaded());
}

TEST(EngineBinding, TheDeliveredBuildsLoadAndAnswerTheirBlockSize)
{
    HostProgramAt const host(GLORIN_HOST_PROGRAM);
    ModelBuild build;
    EXPECT_EQ(LoadError(build, InstructionSetAVX512F), "Could not load Grelm");
    // Loading works on the same object after the failure above, so a failed attempt does not block
    // the next one.
    EXPECT_EQ(LoadError(build, InstructionSetSSE2), "");
    ASSERT_TRUE(build.EngineLoaded());
    EXPECT_EQ(build.nativeAlignment()(Grelm::X64), 32);
    int const best = CpuFeatures::Process().Autodetect();
    // Loads a second library over the first; the block size asked for next must come from the new
    // one, 64 for the AVX sets against 32 for SSE2.
    EXPECT_EQ(LoadError(build, best), "");
    EXPECT_EQ(build.nativeAlignment()(Grelm::X64), best == InstructionSetSSE2 ? 32 : 64);
}

TEST(AllocationCounter, PathsArePaddedToTheEnginesBlock)
{
    LegacyGlorinAllocationCounter counter(64);
    EXPECT_TRUE(counter.isEmpty());
    BeadContext const context;
    PathBatch batch;
    batch.context = &context;
    counter.addPath(batch);
    // A path without points is counted as a path but leaves the storage empty, as it adds no
    // points.
    EXPECT_TRUE(counter.isEmpty());
    EXPECT_EQ(counter.pathCount(), 1u);
    batch.points.resize(65);
    counter.addPath(batch);
    // 65 points take two blocks of 64, so 128; the exact 64 below add just one block, giving 192.
    EXPECT_EQ(counter.pointCount(), 128u);
    batch.points.resize(64);
    counter.addPath(batch);
    EXPECT_EQ(counter.pointCount(), 192u);
    counter.endGroup();
    // The second call closes a group with no paths in it, and that group is counted too.
    counter.endGroup();
    EXPECT_FALSE(counter.isEmpty());
    EXPECT_EQ(counter.pathCount(), 3u);
    EXPECT_EQ(counter.groupCount(), 2u);

    // Lookup has to give the address of the wanted interface within the object. With several bases
    // these addresses can differ, so each is compared with its own static_cast; an interface the
    // counter does not have gives null.
    ITivuUnknown& root = counter;
    EXPECT_EQ(root.lookup(ITivuUnknown::id), &root);
    EXPECT_EQ(root.lookup(IGrelmStorage::id), static_cast<IGrelmStorage*>(&counter));
    EXPECT_EQ(root.lookup(IGrelmStorageNCICountable::id), static_cast<IGrelmStorageNCICountable*>(&counter));
    EXPECT_EQ(root.lookup(IGrelmStorageFinalizable::id), nullptr);
}

namespace
{
using EngineLog = std::vector<std::string>;

// Logs the box and step it is asked for and answers with a single triangle, enough for a file of
// one facet. Its destructor logs too, which makes the order of destruction testable.
class FakeExtractor : public IGrelmIsosurfaceExtractor
{
public:
    explicit FakeExtractor(EngineLog& log) : log(log) {}
    ~FakeExtractor() override { log.push_back("~extractor"); }
    IsosurfaceMesh& extract(IsosurfaceMesh& out, double cx, double cy, double cz, double hx, double hy, double hz,
                            double s) override
    {
        char text[256];
        // %g prints six significant digits, so a sum such as 5 + 0.2 appears as 5.2 whatever its
        // last binary digits are.
        std::snprintf(text, sizeof text, "extract %g %g %g %g %g %g %g", cx, cy, cz, hx, hy, hz, s);
        log.push_back(text);
        out.vertices = {0, 0, 0, 2, 0, 0, 0, 2, 0};
        out.triangles = {{0, 1, 2}};
        return out;
    }
    EngineLog& log;
};

// Answers with a fixed box and fixed half sizes, from which the expected extraction arguments are
// derived. The extractor it creates is owned by the caller, and both write to the same log.
class FakeParameters : public Implements<IGrelmGlorinParameters>
{
public:
    explicit FakeParameters(EngineLog& log) : log(log) {}
    ~FakeParameters() override { log.push_back("~parameters"); }
    float valueAt(double, double, double) override { return 0; }
    void sliceImage(std::uint32_t*, std::size_t, std::size_t, double, double, double, double) override {}
    void boundingBox(double& a, double& b, double& c, double& d, double& e, double& f) override
    {
        log.push_back("boundingBox");
        // The lower corner is 0 0 0 and the upper 10 4 2, so the centre and the half extents are
        // both 5 2 1.
        a = 0, b = 0, c = 0, d = 10, e = 4, f = 2;
    }
    void minimumHalfSize(double& w, double& h) override
    {
        log.push_back("minimumHalfSize");
        w = 1.5, h = 0.6;
    }
    std::unique_ptr<IGrelmIsosurfaceExtractor> createIsosurfaceExtractor() override
    {
        log.push_back("createIsosurfaceExtractor");
        return std::make_unique<FakeExtractor>(log);
    }
    EngineLog& log;
};

// Stands for the engine's storage by offering finalize beside the plain storage interface. Paths
// given to it are ignored; whether it counts as empty is fixed by the constructor.
class FakeEngineStorage : public Implements<IGrelmStorage, IGrelmStorageFinalizable>
{
public:
    explicit FakeEngineStorage(EngineLog& log, bool empty) : log(log), empty(empty) {}
    void addPath(PathBatch const&) override {}
    bool isEmpty() const override { return empty; }
    void endGroup() override {}
    std::unique_ptr<ITivuUnknown> finalize() override
    {
        log.push_back("finalize");
        return std::make_unique<FakeParameters>(log);
    }
    EngineLog& log;
    bool empty;
};
} // namespace

TEST(EngineBuild, CallsTheEngineInOrderAndDestroysTheExtractorBeforeTheParameters)
{
    ScratchFolder folder;
    EngineLog log;
    FakeEngineStorage storage(log, false);
    ModelBuild build;
    build.outputFolder = folder.Path();
    SilentModelBuildProgress progress;
    EngineBuildHooks hooks;
    hooks.statisticsDialog = [&](ITivuUnknown&) { log.push_back("dialog"); };
    hooks.showWholeModel = [&] { log.push_back("show"); };

    ASSERT_TRUE(build.BuildEngineModel(progress, storage, 2, hooks));
    // The step 0.2 is a third of the smaller half size 0.6, and each half extent 5 2 1 grows by
    // one step. The dialog hook is set but absent from the log, as no keys are held.
    EngineLog const expected{"finalize",         "createIsosurfaceExtractor",
                             "boundingBox",      "minimumHalfSize",
                             "extract 5 2 1 5.2 2.2 1.2 0.2",
                             "show",             "~extractor",
                             "~parameters"};
    EXPECT_EQ(log, expected);
    std::uint32_t count = 0;
    IndexedMesh const mesh = ReadBinaryStl(FullStockFile(folder.Path()), &count);
    EXPECT_EQ(count, 1u);
    // 84 bytes of header and count plus 50 for the one facet.
    EXPECT_EQ(FileBytes(FullStockFile(folder.Path())), 134u);

    // Ctrl and Alt held: the statistics dialog comes before the extraction.
    log.clear();
    winstub::SetKeyState(VK_CONTROL, true);
    winstub::SetKeyState(VK_MENU, true);
    build.BuildEngineModel(progress, storage, 0, hooks);
    // Key states are shared by the whole process, so they are released before any assertion can
    // leave the test.
    winstub::ReleaseAllKeys();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[1], "dialog");
    // The dialog comes directly after finalize and moves the extraction to index 5. With 0 as the
    // third argument the step is the full 0.6, hence 5.6 2.6 1.6.
    EXPECT_EQ(log[5], "extract 5 2 1 5.6 2.6 1.6 0.6");
}

TEST(EngineBuild, AnEmptyStorageIsNotExtractedAndWritesNoFile)
{
    ScratchFolder folder;
    EngineLog log;
    FakeEngineStorage storage(log, true);
    ModelBuild build;
    build.outputFolder = folder.Path();
    SilentModelBuildProgress progress;
    EXPECT_FALSE(build.BuildEngineModel(progress, storage, 2));
    // An empty log means that the storage was not even finalized: the emptiness is checked first.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(std::filesystem::exists(FullStockFile(folder.Path())));

    // A storage that is not the engine's is no engine build.
    RecordingStorage other;
    EXPECT_FALSE(build.BuildEngineModel(progress, other, 2));
}

TEST(EngineMeshFile, FacetsCarryTheirUnnormalisedNormalAndTheCountField)
{
    ScratchFolder folder;
    std::filesystem::path const file = folder.Path() / "mesh.stl";
    IsosurfaceMesh mesh;
    ASSERT_TRUE(WriteEngineMeshSTL(mesh, file));
    // A mesh without triangles still makes a valid file: the 80 byte header and the 4 byte count.
    EXPECT_EQ(FileBytes(file), 84u);

    mesh.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 0, 0, 2, 0};
    // Right angled triangles with legs 1 and 2 in the XY plane; the cross products of their edges
    // have lengths 1 and 4, so a normalised normal would show in the second facet.
    mesh.triangles = {{0, 1, 2}, {0, 3, 4}};
    ASSERT_TRUE(WriteEngineMeshSTL(mesh, file));
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 184u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + 80, 0), 80);
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    EXPECT_EQ(count, 2u);
    float facet[12];
    std::memcpy(facet, bytes.data() + 84, sizeof facet);
    EXPECT_EQ(std::vector<float>(facet, facet + 3), (std::vector<float>{0, 0, 1}));
    // The second facet begins at 84 + 50 = 134, and its two attribute bytes are at 134 + 48 = 182.
    std::memcpy(facet, bytes.data() + 134, sizeof facet);
    EXPECT_EQ(std::vector<float>(facet, facet + 6), (std::vector<float>{0, 0, 4, 0, 0, 0}));
    EXPECT_EQ(bytes[182], 0);
    EXPECT_EQ(bytes[183], 0);

    // The writer reports failure when the folder does not exist, rather than creating it.
    EXPECT_FALSE(WriteEngineMeshSTL(mesh, folder.Path() / "missing" / "mesh.stl"));
}
