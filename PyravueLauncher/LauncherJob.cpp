/*
 * Carries one launch from the host's state to a running simulator. LaunchJob constructs a
 * SimulationJob, whose constructor empties the simulation folder and exports the fixture and
 * substrate meshes into it; the operations are then collected, Thermic.bin is written and the
 * process is started. That order matters, because emptying the folder later would delete the
 * meshes, and the simulator is handed a file that must already be complete. A detached thread
 * waits on the process id, and a counter under a mutex lets WaitForSimulatorThreads tell when such
 * threads have ended.
 */
#include "PyravueLauncher/LauncherJob.h"

#include "PyravueLauncher/LauncherDlg.h"
#include "PyravueLauncher/MeshExports.h"

#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/Messages.h"
#include "platform/win/Processes.h"
#include "platform/win/ThreadStart.h"

#include <dlfcn.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace PyravueLauncher
{
namespace
{
std::wstring const SimulatorImageName = L"Pyravue";

std::filesystem::path DataFolder()
{
    return std::filesystem::path(GetMastercamApp()->GetDirectory(3));
}
} // namespace

std::filesystem::path SimulationFolder()
{
    // The empty last component leaves a trailing separator, so parent_path() of the result is the
    // Pyravue folder itself and not Temp.
    return DataFolder() / "Orvex" / "Temp" / "Pyravue" / "";
}

std::filesystem::path SimulatorProgram()
{
    return std::filesystem::path(hostsdk::AddInFolder()) / "Orvex" / SimulatorImageName;
}

bool MakeSimulationFolders()
{
    std::filesystem::path folder = DataFolder() / "Orvex";
    // The empty first name checks Orvex itself; the next turns append Temp and then Pyravue.
    // create_directory makes a single level, so the order from the top down gives each folder its
    // parent.
    for (char const* below : {"", "Temp", "Pyravue"})
    {
        if (*below)
            folder /= below;
        std::error_code error;
        if (!std::filesystem::exists(folder, error) && !std::filesystem::create_directory(folder, error))
            return false;
    }
    return true;
}

bool PrepareSimulationFolder(std::string* why)
{
    // Without the trailing separator: "Pyravue/" names what a link there points to, and remove_all would
    // empty that folder.
    std::filesystem::path const folder = SimulationFolder().parent_path();
    std::error_code error;
    std::filesystem::file_status const status = std::filesystem::symlink_status(folder, error);
    // A link is removed itself, never followed; the folder's own contents go with it.
    if (std::filesystem::is_symlink(status))
        std::filesystem::remove(folder, error);
    else if (std::filesystem::exists(status))
        std::filesystem::remove_all(folder, error);
    // Creation is tried only when nothing has failed so far, so the message below reports the
    // first failure and not a later one caused by it.
    if (!error)
        std::filesystem::create_directory(folder, error);
    if (!error)
        return true;
    if (why)
        *why = "The simulation folder " + folder.string() + " cannot be made anew: " + error.message();
    return false;
}

double MachineRapidRate()
{
    // The default stays in force without an active group, and also when the group's machine entity
    // cannot be read or is of another kind.
    double rapid = IsMetric() ? 25000.0 : 1000.0;
    if (op_group const* group = OMgetActiveMachineGroup(false))
    {
        ent machine;
        if (GetEntityByID(group->machine_entity, machine) && machine.kind == EntKind::Machine)
            rapid = IsMetric() ? machine.u.mc.metric_rapid : machine.u.mc.inch_rapid;
    }
    return rapid;
}

double ToolChangeValue()
{
    if (!OMgetActiveMachineGroup(false))
        return 0.0;
    DB_LIST_ENT* entry = nullptr;
    ent parameter;
    // True starts the walk over the associated entities and false goes on from entry. The first
    // parameter of code 400 wins: with values 6 and 8 under that code, in this order, the result
    // is 6.
    for (bool more = get_ent_assoc(true, &entry, parameter, hostsdk::MachineDefinitionOwner); more;
         more = get_ent_assoc(false, &entry, parameter, hostsdk::MachineDefinitionOwner))
        if (parameter.kind == EntKind::MachineParameter && parameter.u.mp.code == 400)
            return parameter.u.mp.value;
    return 10.0;
}

SimulationJob::SimulationJob(GUIParams const& params_, std::vector<std::int32_t> const& substrateIds)
    : params(params_)
{
    // Has to come before the two exports, which save into this folder: emptied afterwards, it
    // would lose their files while the job still held the paths.
    folderReady = PrepareSimulationFolder(&folderError);
    // Both exports take the colour by reference and overwrite the job's copy in params, so the
    // colours written to the file come from the entities or from the export's own default.
    fixtureStlPath = ExportFixtureMesh(params.fixtureColour);
    substrateStlPath = ExportSubstrateMesh(substrateIds, params.substrateColour);
    // This path lies in Orvex, two levels above the folder emptied for each launch, so preparing
    // that folder leaves the mesh alone. Only the path is recorded here.
    partMeshPath = (DataFolder() / "Orvex" / "mesh.stl").wstring();
    rapidRate = MachineRapidRate();
    toolChangeValue = ToolChangeValue();
    selectedIds = SelectedSimulationOperations();
}

bool SimulationJob::CollectOperations()
{
    if (!folderReady)
        return false;
    operations.clear();
    // The selection admits more owners than MakeSimulationOperation does. A selected Tolvane
    // operation, for example, yields null here and is skipped, so the result can be false although
    // ids were selected.
    for (std::int32_t id : selectedIds)
        if (std::shared_ptr<MCSimulationOperation> op = MakeSimulationOperation(id, rapidRate, toolChangeValue))
            operations.push_back(std::move(op));
    return !operations.empty();
}

void SimulationJob::WriteThermicFile(std::filesystem::path const& folder) const
{
    ::SimulationJob file;
    file.launcherValue1 = params.firstValue;
    file.launcherValue2 = params.secondValue;
    file.substrateColour = params.substrateColour;
    file.fixtureColour = params.fixtureColour;
    file.reservedFlag = flag;
    file.fixtureStlPath = fixtureStlPath;
    file.substrateStlPath = substrateStlPath;
    file.beadMeshPath = partMeshPath;
    file.rapidRate = rapidRate;
    file.operations.assign(operations.begin(), operations.end());
    WriteSimulationFile(folder / "Thermic.bin", file);
}

int StartSimulatorProcess()
{
    std::filesystem::path const program = SimulatorProgram();
    // The image name only narrows the list; IsOwnRunOf must also accept the process for this
    // program's path before it is ended.
    for (winstub::ProcessEntry const& process : winstub::SnapshotProcesses())
        if (process.imageName == SimulatorImageName && winstub::IsOwnRunOf(process, program))
            winstub::EndProcess(process.pid);
    std::filesystem::path const file = SimulationFolder() / "Thermic.bin";
    // The path as one argument of its own: a command line would be split at its blanks.
    int const pid = winstub::StartProcess(program, {program.wstring(), file.wstring()});
    if (pid < 0)
    {
        std::fputs("Error", stdout);
        std::fflush(stdout);
    }
    return pid;
}

namespace
{
// The simulator threads still running. Never destroyed: a thread may still wait while the host ends.
struct SimulatorThreads
{
    // Guards running. The starter, the waiting threads and WaitForSimulatorThreads take it.
    std::mutex mutex;
    std::condition_variable ended;
    // Goes up once for each started simulator and comes down once, either in its waiting thread or
    // in the catch block when no thread could be made.
    int running = 0;
};

SimulatorThreads& Threads()
{
    static auto* threads = new SimulatorThreads;
    return *threads;
}

// The add-in stays mapped once a thread runs its code, whenever the host unloads it.
void KeepAddInLoaded()
{
    Dl_info info{};
    // RTLD_NOLOAD loads nothing new: it finds the module already mapped, the one containing this
    // function, and RTLD_NODELETE is added to it.
    if (dladdr(reinterpret_cast<void const*>(&KeepAddInLoaded), &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
} // namespace

void StartSimulatorThread()
{
    int const pid = StartSimulatorProcess();
    if (pid < 0)
        return;
    KeepAddInLoaded();
    SimulatorThreads& threads = Threads();
    {
        std::lock_guard lock(threads.mutex);
        // Counted before the thread exists. Counted afterwards, there would be a moment when a
        // thread is running while WaitForSimulatorThreads still reads 0 and reports that none is
        // left.
        ++threads.running;
    }
    std::thread waiting;
    try
    {
        // The pid is captured by value because this function returns while the thread waits. The
        // reference to threads stays valid since that object is never destroyed.
        waiting = winstub::StartThread("to wait for the simulator",
                                       [pid, &threads]
                                       {
                                           winstub::WaitForProcess(pid);
                                           std::lock_guard lock(threads.mutex);
                                           --threads.running;
                                           threads.ended.notify_all();
                                       });
    }
    catch (winstub::ResourceFailure const&)
    {
        // A simulator nobody waits for would be left behind: it goes, and the launch fails with the reason.
        winstub::EndProcess(pid);
        winstub::WaitForProcess(pid);
        std::lock_guard lock(threads.mutex);
        // No thread came into being to take the count back, so it is done here; otherwise
        // WaitForSimulatorThreads would run into its timeout on every later call.
        --threads.running;
        threads.ended.notify_all();
        throw;
    }
    // Destroying a std::thread that is still joinable calls std::terminate, so the handle has to
    // be let go before it leaves scope.
    waiting.detach();
}

bool WaitForSimulatorThreads(std::chrono::milliseconds timeout)
{
    SimulatorThreads& threads = Threads();
    std::unique_lock lock(threads.mutex);
    // The predicate is tested first, so with nothing running this returns at once. It is tested
    // again after each wake-up: with two simulators, the end of the first does not end the wait.
    // On a timeout its last value is the result.
    return threads.ended.wait_for(lock, timeout, [&] { return threads.running == 0; });
}

bool LaunchJob(GUIParams const& params, std::vector<std::int32_t> const& substrateIds)
{
    // Construction already empties the folder and exports the meshes, so the files of the previous
    // launch are gone even when this one stops at a check below.
    SimulationJob job(params, substrateIds);
    if (!job.folderReady)
    {
        // The text is passed as an argument to "%s", so a percent sign in a folder name is not
        // read as a format.
        post_warning(L"%s", winstub::Utf8ToWide(job.folderError).c_str(), nullptr, false);
        return false;
    }
    if (!job.CollectOperations())
    {
        post_warning(L"%s", L"No operations selected!", nullptr, false);
        return false;
    }
    try
    {
        job.WriteThermicFile(SimulationFolder());
    }
    catch (SimulationFileError const& error)
    {
        // The simulator must never see a partial file.
        std::error_code ignored;
        std::filesystem::remove(SimulationFolder() / "Thermic.bin", ignored);
        post_warning(L"%s", winstub::Utf8ToWide(error.what()).c_str(), nullptr, false);
        return false;
    }
    // Without a display the simulator has nothing to show: started, it would run on, unseen, after the host
    // has ended. The file stays for a run by hand on a desktop.
    if (char const* display = std::getenv("DISPLAY"); !display || !*display)
    {
        std::wstring const file = (SimulationFolder() / "Thermic.bin").wstring();
        post_warning(L"No display to show the simulation on (DISPLAY is not set): the simulator was not "
                     L"started. The simulation file is %s.",
                     file.c_str(), nullptr, false);
        return true;
    }
    StartSimulatorThread();
    return true;
}

void LaunchWithDefaults()
{
    LaunchJob(GUIParams{}, {});
}

void RunSimulatorLauncher(bool withDialog)
{
    // Must run before a launch: PrepareSimulationFolder recreates only the last folder and relies
    // on Orvex and Temp being there.
    if (!MakeSimulationFolders())
        return;
    if (withDialog)
        ShowLauncherDialog();
    else
        LaunchWithDefaults();
}
} // namespace PyravueLauncher
