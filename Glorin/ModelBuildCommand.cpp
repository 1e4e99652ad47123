// The model build command: gathering the family's operations, the options, the engine and the build itself.
#include "Glorin/CpuFeatures.h"
#include "Glorin/DataFolderLock.h"
#include "Glorin/GlorinResources.h"
#include "Glorin/ModelBuild.h"
#include "Glorin/ModelBuildProgress.h"
#include "Glorin/SDFEvaluatorDialog.h"
#include "Glorin/STLPropDlg.h"

#include "Dravin/DravinGeneric/dialogs/OperationProgressDialog.h"
#include "MCTivu/HostDatabase.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/HostTypes.h"
#include "platform/host/sdk/Levels.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Operations.h"
#include "platform/ui/WinUser.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/DynamicLibrary.h"
#include "platform/win/FileSystem.h"
#include "platform/win/KeyState.h"

#include <array>
#include <chrono>
#include <cwchar>
#include <limits>
#include <stdexcept>

namespace
{
// CollectFamilyOperations compares these whole and case-sensitively with an operation's owner
// name, so each variant needs its own entry: L"DravinLaser" does not cover
// L"DravinMultiAxisLaser".
constexpr std::array<wchar_t const*, 9> kFamilyOwners{
    L"DravinLaser", L"DravinWA",  L"DravinQUOR",           L"Ulmarin",          L"Orvex5Ax",
    L"Morvenda",    L"Skelbin",   L"DravinMultiAxisLaser", L"DravinMultiAxisWA"};

long GlorinMillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}
} // namespace

// The constructor runs the whole command. When Run throws, C++ does not call the destructor of
// this unfinished object, so the handler has to release the engine itself before it passes the
// exception on.
ModelBuild::ModelBuild(Command)
{
    try
    {
        Run();
    }
    catch (...)
    {
        // The command failed: the engine goes, the session and the main level stay as they are.
        m_command = false;
        // Stack unwinding has already destroyed Run's locals when this handler starts, so a
        // storage that came from the engine is gone before its code is unloaded.
        if (m_engine)
            FreeLibrary(m_engine);
        m_engine = nullptr;
        throw;
    }
}

// SaveSession writes the members as they stand now, so a choice changed in a dialog during the
// build, such as keepMeshes, is what the next LoadSession reads.
void ModelBuild::FinishCommand()
{
    SetMainLevel(mainLevelAtStart);
    UpdateLevelsManager();
    SaveSession();
}

// Both vectors receive positions in the host's operation list, in list order, and selected is a
// subset of all. The positions hold only as long as the list is not changed before
// GatherOperations uses them.
void ModelBuild::CollectFamilyOperations(std::vector<int>& all, std::vector<int>& selected)
{
    Cnc::Tool::TpPartOpList& ops = OpList();
    for (int i = 0; i < ops.GetSize(); ++i)
    {
        operation const* op = ops.GetAt(i);
        if (!op || op->op_type != 16)
            continue;
        std::wstring const owner = ToWide(op->ownerName);
        bool family = false;
        for (wchar_t const* name : kFamilyOwners)
            family = family || owner == name;
        if (!family)
            continue;
        all.push_back(i);
        if (op->selected)
            selected.push_back(i);
    }
}

// An empty result tells Run to stop, whether nothing was found, the user declined or an operation
// was out of date. rotaryOrRadial is only raised here, never cleared, so the caller has to pass it
// in as false.
std::vector<operation> ModelBuild::GatherOperations(bool& rotaryOrRadial)
{
    std::vector<int> all;
    std::vector<int> selected;
    CollectFamilyOperations(all, selected);
    if (all.empty())
    {
        PostGlorinWarning(GlorinText::NoFamilyOperation);
        return {};
    }
    std::vector<int> const* chosen = &selected;
    // With nothing selected the user may build from the whole family instead; declining ends the
    // command without a warning.
    if (selected.empty())
    {
        std::wstring const question = GlorinResourceText(GlorinText::NoneSelectedQuestion);
        std::wstring const caption = GlorinResourceText(GlorinText::NoneSelectedCaption);
        if (!message_box_yes_no(question.c_str(), caption.c_str(), 32, nullptr))
            return {};
        chosen = &all;
    }
    std::vector<operation> result;
    Cnc::Tool::TpPartOpList& ops = OpList();
    for (int index : *chosen)
    {
        operation const& op = *ops.GetAt(index);
        // One out-of-date operation gives up the whole build, including those already gathered,
        // rather than leaving a gap in the model.
        if (op.dirty)
        {
            PostGlorinWarning(GlorinText::OperationOutOfDate);
            return {};
        }
        std::wstring const regen = ToWide(op.regenEntry);
        if (regen.find(L"Pellowen") != std::wstring::npos || regen.find(L"Trastik") != std::wstring::npos)
            rotaryOrRadial = true;
        result.push_back(op);
    }
    return result;
}

void ModelBuild::Run()
{
    m_command = true;
    failed = false;
    modelFileName.clear();
    outputFolder.clear();
    droppedLayers.clear();
    // All three start at the host's main level. LoadSession may then replace level, while
    // mainLevelAtStart has to stay untouched because FinishCommand goes back to it.
    currentLevel = level = mainLevelAtStart = main_level;
    layerLevels.clear();
    colour = main_color;
    creaseAngleIndex = 2;
    simplifyOn = false;
    simplifyTolerance = 0.005;
    keepMeshes = 1;
    saveAsOperation = 0;
    operationName.clear();
    layerMeshes = false;
    levelPerLayer = true;
    zRangeOn = false;
    zLow = 0.0;
    zHigh = 1.0;
    // The range starts inverted, lowest above highest, so that the first height compared replaces
    // both. The upper seed is -max() because min() of a double is the smallest positive normal
    // number, not the most negative one.
    lowestHeight = std::numeric_limits<double>::max();
    highestHeight = -std::numeric_limits<double>::max();
    reduced = false;
    sawToolpathInfo = false;
    useEngine = false;
    // The object needs a name: an unnamed temporary would be destroyed at the end of this
    // statement instead of living until Run returns.
    GlorinResourceSwitch const resources;
    if (!IsMetric())
        simplifyTolerance *= 25.4;

    // The defaults have to be in place before LoadSession, which overwrites just the values its
    // file has lines for and takes the crease list only when all five numbers pass its check.
    creaseAngles = {3, 4, 5, 10, 20};
    LoadSession();

    bool rotaryOrRadial = false;
    std::vector<operation> const operations = GatherOperations(rotaryOrRadial);
    if (operations.empty())
        return;

    // Set after LoadSession, so the default name replaces the one read from the session.
    operationName = GlorinResourceText(GlorinText::DefaultOperationName);
    std::filesystem::path const temporary = winstub::ToPath(GetMastercamApp()->GetDirectory(3)) / "Orvex" / "Temp";
    modelFileName = (temporary / "Stock.X3D").wstring();
    outputFolder = temporary / "Stock_stl";

    STLPropDlg options;
    options.colour = colour;
    options.level = level;
    options.creaseAngleIndex = creaseAngleIndex;
    options.reduced = reduced ? 1 : 0;
    options.layerOptionsAllowed = !rotaryOrRadial;
    // A reduced model or a rotary or radial operation rules out layer meshes: a session with
    // layerMeshes and reduced both on opens the dialog with the layer option off. The height range
    // below follows the same rule.
    options.layerMeshes = layerMeshes && !reduced && !rotaryOrRadial ? 1 : 0;
    options.levelPerLayer = levelPerLayer ? 1 : 0;
    options.zRangeOn = zRangeOn && !rotaryOrRadial && !reduced ? 1 : 0;
    options.zLow = zLow;
    options.zHigh = zHigh;
    options.simplifyOn = simplifyOn ? 1 : 0;
    options.simplifyTolerance = simplifyTolerance;
    options.useEngine = useEngine ? 1 : 0;
    options.SetRanges(1, 2147483647, -1e38, 1e38, 1e-5, 100.0);
    if (options.DoModal() != IDOK)
        return;

    LoadEngine(ChooseInstructionSet(options.backendItem, CpuFeatures::Process()));

    // The build shares the data folder's files (the model files, the host's own) with every other run there:
    // it holds the folder as the direct road does, waiting for a run that holds it.
    DataFolderLock folderLock;
    {
        // The lock covers the parent of Temp, not just the output folder. folderLock is declared
        // outside this block so that the folder stays held until Run returns, through writing and
        // display.
        std::filesystem::path const data = temporary.parent_path();
        std::error_code made;
        std::filesystem::create_directories(temporary, made);
        std::wstring error;
        auto const waiting = [&]
        {
            UpdateStatusBarText((L"Waiting for another run that writes in " + data.wstring() + L"...").c_str());
        };
        // Holding Escape ends the wait. A refusal with an empty error is treated as the user's own
        // cancel and stays silent; a text is reported through Fail.
        if (!folderLock.Take(data, waiting, [] { return GetAsyncKeyState(VK_ESCAPE) < 0; }, error))
        {
            if (!error.empty())
                Fail(error);
            return;
        }
        if (!PrepareOutputFolder(error))
        {
            Fail(error);
            return;
        }
    }

    // The dialog's choices reach the members only once the folder is held and ready, so a cancel
    // or failure before this point leaves the values from the session.
    colour = options.colour;
    level = currentLevel = options.level;
    creaseAngleIndex = options.creaseAngleIndex;
    layerMeshes = options.layerMeshes != 0;
    reduced = options.reduced != 0;
    levelPerLayer = options.levelPerLayer != 0;
    zRangeOn = options.zRangeOn != 0;
    zLow = options.zLow;
    zHigh = options.zHigh;
    simplifyOn = options.simplifyOn != 0;
    simplifyTolerance = options.simplifyTolerance;
    // An inverted range collapses to its lower bound: 5 to 2 becomes 5 to 5.
    if (zLow > zHigh)
        zHigh = zLow;
    useEngine = options.useEngine != 0;

    // The index may come from an edited session file, so it is checked before use. With the
    // default list, index 2 gives n = 5.
    if (creaseAngleIndex < 0 || creaseAngleIndex > 4)
        throw std::runtime_error("Invalid crease angle");
    int const n = creaseAngles.at(static_cast<std::size_t>(creaseAngleIndex));

    OperationProgressDialog dialog(GetMastercamApp()->GetMainWnd());
    OperationProgressDialogSink progress(dialog);
    std::unique_ptr<ITivuUnknown> storage = ReadOperations(progress, n, useEngine, operations);
    if (!storage)
        return;

    // The type of storage returned picks the road: one that can be finalized goes to the engine
    // build, any other to the STL generator, and that only if the engine was not asked for and
    // Escape is not held.
    if (lookupInterface<IGrelmStorageFinalizable>(*storage))
    {
        EngineBuildHooks hooks;
        hooks.statisticsDialog = [](ITivuUnknown& parameters)
        {
            SDFEvaluatorDialog statistics(parameters, GetMastercamApp()->GetMainWnd());
            statistics.DoModal();
        };
        hooks.showWholeModel = [&] { ShowWholeModel(progress); };
        BuildEngineModel(progress, *storage, creaseAngleIndex, hooks);
    }
    else if (!progress.EscapeHeld() && !useEngine)
    {
        auto const start = std::chrono::steady_clock::now();
        progress.SetStatus(L"Building Model...");
        progress.SetBar(0);
        progress.SetStatus(GlorinResourceText(GlorinText::BuildingModel));
        BuildWithSTLGen(progress, *storage);
        wchar_t line[96];
        std::swprintf(line, 96, L"Displayed model in %ld milliseconds.\n", GlorinMillisecondsSince(start));
        OutputDebugStringW(line);
        progress.SetStatus(L"");
    }
    storage.reset();
}
