#pragma once
// The simulated part: the job read from the simulation file, laid out as a timed list of beads, with the
// meshes the view shows around them.
#include "Pyravue/BeadHeatModel.h"
#include "Pyravue/GraphicBead3D.h"
#include "Pyravue/SimulationFile.h"
#include "Pyravue/ViewRecord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class GraphicPart3D
{
public:
    // Builds the whole loaded part from the process-wide simulation file path.
    GraphicPart3D();
    // An empty part, for building from a job already in memory.
    struct EmptyTag
    {
    };
    explicit GraphicPart3D(EmptyTag);

    // Reads the simulation file and its meshes and lays the beads; the outcome is the bead list, the view's
    // lists and the process-wide paths and flags. A file that cannot be read leaves an empty job.
    void LoadSimulationJob();

    // Empties the part for a new job: beads, the view's entity list, a new heat parameter set.
    void Reset();
    // Lays the beads of the job's operations, then closes the bead list (cool-down, indexes, extent).
    void StepJob(SimulationJob const& job);
    // The bead limit in force: lower in thermal mode.
    static std::size_t CurrentBeadLimit();

    std::array<double, 9> buildPlane{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::shared_ptr<HeatParams3D> heatParams = std::make_shared<HeatParams3D>();
    GraphicBeadList beads;
    std::int32_t colourReference = 3000;
    bool replayFinished = false;
    std::int32_t pauseOffset = 0;
    double displayedTime = 0.0;
    bool savedPlaying = false;

    std::wstring toolStlPath;
    std::wstring holderStlPath;
    ViewRecord toolRecord;
    ViewRecord holderRecord;

    double jobTime = 0.0; // s

private:
    struct OperationState
    {
        double width = 0.0;
        double displayHeight = 0.0;
        double spacing = 0.0;
        VectorEnt tip;
        VectorEnt orientation;
        SimulationMaterial const* material = nullptr;
    };

    void StepCommand(SimulationCommand const& command, OperationState& op);
    void Pause(double seconds);
    void FeedStep(AMFeedMove const& move, OperationState& op);
    void RapidStep(SimulationPoint const& move, OperationState& op);
    void LayBead(VectorEnt const& position, VectorEnt const& orientation, VectorEnt const& velocity,
                 double speed, double dt, OperationState const& op);
    void FinishBeads();
    void LoadMeshes(SimulationJob const& job);

    bool m_depositing = false;
    bool m_fromFeed = false;
    std::int64_t m_processNumber = 1;
    bool m_firstRecordMade = false;
    ViewRecord m_beadRecord;
};
