/*
 * Holds the single instance of the state the loading and view threads share; the activity text is
 * reachable only through its two functions.
 */
#include "Pyravue/SimulatorState.h"

std::atomic<bool> g_thermalMode{false};
std::wstring g_simulationFilePath;
std::wstring g_beadMeshPath;
std::atomic<bool> g_reservedFlag{false};
std::atomic<bool> g_jobLoaded{false};
std::atomic<float> g_viewReferenceLength{0.0f};

namespace
{
std::atomic<char const*> g_activity{"starting"};
}

void SetSimulatorActivity(char const* doing)
{
    // Only the pointer is kept, so the text must outlive every later read, as a string literal
    // does.
    g_activity = doing;
}

char const* SimulatorActivity()
{
    return g_activity.load();
}
Extent g_beadExtent;
Extent g_meshExtent;
bool g_meshExtentSet = false;
