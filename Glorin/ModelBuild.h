#pragma once
// The part model build: reads the gathered operations' NCI into bead paths for a point storage, binds the
// distance-field engine build and runs it from the finalised storage to the written mesh.
#include "Glorin/Grelm/Grelm.h"
#include "Glorin/Grelm/GrelmInterfaces.h"
#include "Glorin/Grelm/ITivuUnknown.h"
#include "Glorin/Grelm/PathBatch.h"
#include "Glorin/ModelBuildProgress.h"
#include "platform/win/Handles.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class CBnciReadWrite;
struct DB_LIST_ENT;
struct operation;

// What the engine build hands to the shell: the statistics dialog over the parameters object (Ctrl and Alt
// held) and the display of the written model; either may be empty.
struct EngineBuildHooks
{
    std::function<void(ITivuUnknown& parameters)> statisticsDialog;
    std::function<void()> showWholeModel;
};

class ModelBuild
{
public:
    // The parts of a build without its command: the destructor only frees the engine.
    ModelBuild() = default;
    // The whole command (Run); the destructor then restores the main level and saves the session. A command
    // that throws leaves both undone.
    struct Command
    {
    };
    explicit ModelBuild(Command);
    ModelBuild(ModelBuild const&) = delete;
    ModelBuild& operator=(ModelBuild const&) = delete;
    ~ModelBuild();

    // The command: gather, ask for the options, bind the engine, read the NCI, build and show.
    void Run();

    // Options and state of the command, besides those the reading uses below.
    std::wstring modelFileName;
    std::vector<int> droppedLayers;
    int currentLevel = 1;
    int level = 1;
    int mainLevelAtStart = 1;
    std::vector<int> layerLevels;
    std::uint8_t colour = 10;
    int creaseAngleIndex = 2;
    int keepMeshes = 1;
    int saveAsOperation = 0;
    std::wstring operationName;
    bool layerMeshes = false;
    bool levelPerLayer = true;
    bool reduced = false;
    std::vector<int> creaseAngles{3, 4, 5, 10, 20};
    bool useEngine = false;
    // The command could not do its work (the data folder not held, a model file not written whole): the
    // entry answers 1.
    bool failed = false;
    // The command cannot do its work: the reason goes to the user, and to the host as the entry's failure, so
    // a script's run of the entry fails with it.
    void Fail(std::wstring const& reason);

    // The session file: "Orvex/Temp/X3DNCISession.prm" in the host's data folder.
    static std::filesystem::path SessionFile();
    void LoadSession();
    void SaveSession() const;

    // The family's operations the build works on (copies, host list order); `rotaryOrRadial` is set when one
    // of them is a rotary or radial-slice operation. Empty after the warnings and questions of the host.
    static std::vector<operation> GatherOperations(bool& rotaryOrRadial);
    // Indices into the host's operation list: every family operation, and those selected.
    static void CollectFamilyOperations(std::vector<int>& all, std::vector<int>& selected);

    // The display of the written files.
    // Makes the output folder, replacing a link or file in its place; false with the error.
    bool PrepareOutputFolder(std::wstring& error) const;
    // Removes the folder's STL files other than those kept: once a build has written its files whole, those
    // of earlier builds that it did not remake.
    void ClearOutputFolder(std::vector<std::filesystem::path> const& keep = {}) const;
    void BuildWithSTLGen(ModelBuildProgress& progress, ITivuUnknown& generator);
    bool ShowLayerMeshes(ModelBuildProgress& progress);
    bool ShowWholeModel(ModelBuildProgress& progress);
    DB_LIST_ENT* StoreMesh(std::filesystem::path const& path);
    bool RunViewer();
    void RunSavingDialog();
    void StoreAsOperation(DB_LIST_ENT* mesh);

    // Options of the build.
    bool simplifyOn = false;
    double simplifyTolerance = 0.0;
    bool zRangeOn = false;
    double zLow = 0.0;
    double zHigh = 0.0;
    std::filesystem::path outputFolder;

    // Over the build, both passes and every operation.
    bool sawToolpathInfo = false;
    double lowestHeight = std::numeric_limits<double>::infinity();
    double highestHeight = -std::numeric_limits<double>::infinity();

    // The most facets a sweep model may have (about 2.5 GB of STL). A crease value n that passes it, on one
    // bead path of two points already or on the counted paths, is refused with a warning naming it before
    // the paths are stored.
    static constexpr std::int64_t MaxSweepFacets = 50'000'000;

    // The filled storage (the engine's with useEngine, else the sweep generator's), or none when nothing was
    // read or the crease value is refused. Needs the engine bound (LoadEngine).
    std::unique_ptr<ITivuUnknown> ReadOperations(ModelBuildProgress& progress, std::int64_t n, bool useEngine,
                                                 std::vector<operation> const& operations);
    bool ReadOperation(ModelBuildProgress& progress, operation const& op, std::int64_t n, IGrelmStorage& storage,
                       bool useEngine);
    bool ReadNciRecords(ModelBuildProgress& progress, CBnciReadWrite const& records, std::int64_t n,
                        IGrelmStorage& storage, bool useEngine);
    // Simplifies, drops close duplicates, refines sharp end joints and hands the path to the storage. The
    // path is changed in place; its last point is never removed.
    void EmitPath(PathBatch& path, IGrelmStorage& storage, double width);
    void TrackHeight(PathPoint const& p);

    // Binds the engine build of the instruction set: "CHooks/Orvex/Grelm/Grelm-<set>" beside the host
    // program. Throws std::runtime_error naming what is missing.
    void LoadEngine(int instructionSet);
    bool EngineLoaded() const { return m_engine != nullptr; }
    Grelm::CreatePlatformSpecificStorageFunction createStorage() const { return m_create; }
    Grelm::GetNativeAlignmentFunction nativeAlignment() const { return m_alignment; }
    // The file LoadEngine loads for the set.
    static std::filesystem::path EnginePath(int instructionSet);

    // The engine build on the storage root: finalise, extract at the crease index's cell size and write
    // "stock_full.stl" into the output folder. Nothing happens for a storage that is not the engine's or
    // holds no point. Answers whether a mesh was written.
    bool BuildEngineModel(ModelBuildProgress& progress, ITivuUnknown& storageRoot, int creaseAngleIndex,
                          EngineBuildHooks const& hooks = {});

    // The extraction of BuildEngineModel: the parameters' box grown by a cell on every side, at the crease
    // index's cell size, its slices reported to the progress and stopped by Esc. False when stopped; the mesh
    // is then empty.
    static bool ExtractEngineMesh(ModelBuildProgress& progress, IGrelmGlorinParameters& field,
                                  IGrelmIsosurfaceExtractor& extractor, int creaseAngleIndex, IsosurfaceMesh& mesh);

private:
    // Main level back, levels manager refreshed, session saved.
    void FinishCommand();
    bool m_command = false;
    HMODULE m_engine = nullptr;
    Grelm::CreatePlatformSpecificStorageFunction m_create = nullptr;
    Grelm::GetNativeAlignmentFunction m_alignment = nullptr;
};
