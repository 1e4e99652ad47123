#pragma once
// Process-wide values of the simulator, shared between the loading on the interface thread and the view
// threads. Texts are written only while a job loads; the flags are single words polled by the other threads.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// Thermal mode: the heat replay, the heat result map, temperature colours and the lower bead limit. Off at
// start.
extern std::atomic<bool> g_thermalMode;
// Path of the simulation file: from the command line, or the file dialog's choice.
extern std::wstring g_simulationFilePath;
// Path of the bead shape mesh named by the job.
extern std::wstring g_beadMeshPath;
// The job's reserved flag, kept and not acted on.
extern std::atomic<bool> g_reservedFlag;
// Set once a job load has ended, with or without beads; the bead drawing waits for it.
extern std::atomic<bool> g_jobLoaded;
// Reference length of the camera: 1.5 times the y extent of the meshes.
extern std::atomic<float> g_viewReferenceLength;
// What the interface thread is doing ("loading the simulation file"), for the message that ends the program
// when the system refuses it memory.
void SetSimulatorActivity(char const* doing);
char const* SimulatorActivity();

// Minimum and maximum of x, y, z.
struct Extent
{
    std::array<float, 3> min{};
    std::array<float, 3> max{};

    void Widen(float const* p)
    {
        for (int a = 0; a < 3; ++a)
        {
            if (p[a] < min[a])
                min[a] = p[a];
            if (p[a] > max[a])
                max[a] = p[a];
        }
    }
    void Reset(float const* p)
    {
        for (int a = 0; a < 3; ++a)
            min[a] = max[a] = p[a];
    }
};

// Extent of the bead positions, written while the beads are laid.
extern Extent g_beadExtent;
// Extent of the meshes read; g_meshExtentSet tells whether it holds a point yet and, once set, stays set.
extern Extent g_meshExtent;
extern bool g_meshExtentSet;

inline constexpr std::size_t BeadLimit = 2'500'000;
inline constexpr std::size_t ThermalBeadLimit = 46'339;
