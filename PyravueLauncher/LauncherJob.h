#pragma once
// One launch: the simulation job built from the host, written as "Thermic.bin", and the simulator started on
// it. The folders live under the host's data folder; the simulator beside the add-ins.
#include "PyravueLauncher/SimulationOperations.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace PyravueLauncher
{
struct GUIParams
{
    double firstValue = 20.0;
    double secondValue = 0.0;
    std::int32_t substrateColour = 0xC0C0C0;
    std::int32_t fixtureColour = 128;
};

// The data folder + "Orvex/Temp/Pyravue/".
std::filesystem::path SimulationFolder();
// The add-in folder + "Orvex/Pyravue".
std::filesystem::path SimulatorProgram();
// Makes sure of data folder + "Orvex", + "/Temp", + "/Pyravue"; false when one cannot be created.
bool MakeSimulationFolders();
// Deletes the simulation folder with everything in it (a link there: the link alone) and creates it again;
// false with `why` (the folder and the reason) when it cannot.
bool PrepareSimulationFolder(std::string* why = nullptr);
// The active machine group's machine rapid in the host's units; 25000 (metric) or 1000 (inch) without one.
double MachineRapidRate();
// 0 without an active machine group; else the machine definition's parameter of code 400, 10 without one.
double ToolChangeValue();

class SimulationJob
{
public:
    SimulationJob(GUIParams const& params, std::vector<std::int32_t> const& substrateIds);

    // Collects the simulated operations of the selected ids; false when there is none.
    bool CollectOperations();
    // Writes folder/"Thermic.bin" whole; raises SimulationFileError when it cannot.
    void WriteThermicFile(std::filesystem::path const& folder) const;

    GUIParams params;
    bool flag = false;
    std::wstring fixtureStlPath;
    std::wstring substrateStlPath;
    std::wstring partMeshPath;
    double rapidRate = 1000.0;
    double toolChangeValue = 10.0;
    std::vector<std::shared_ptr<MCSimulationOperation>> operations;
    bool folderReady = false;
    std::string folderError;
    std::vector<std::int32_t> selectedIds;
};

// Ends this user's running simulators (processes of this installation's simulator program; never another
// user's, nor another program of the same name) and starts the simulator on the simulation file with the
// argument vector {program, file}. The process id; -1 when it could not be started ("Error" on the standard
// output).
int StartSimulatorProcess();
// Starts the simulator and waits for it on a thread of its own, not waited for. The thread holds only the
// process id: the host may end while it waits, so it reads none of the host's state.
void StartSimulatorThread();
// Waits up to `timeout` for every thread of StartSimulatorThread to end; true when none is left.
bool WaitForSimulatorThreads(std::chrono::milliseconds timeout);
// Builds and writes the job and starts the simulator; false with the host warning when nothing was collected
// or the file could not be written (no simulator is started or ended then).
bool LaunchJob(GUIParams const& params, std::vector<std::int32_t> const& substrateIds);
// LaunchJob with the defaults and no substrate.
void LaunchWithDefaults();
// Makes sure of the folders, then launches with the dialog or the defaults.
void RunSimulatorLauncher(bool withDialog);
} // namespace PyravueLauncher
