#pragma once
// One bead of the simulated build and its heat record. Copies of a bead share the heat record.
#include "Pyravue/SimulationFile.h"
#include "Tivu/VectorEnt.h"

#include <array>
#include <cstdint>
#include <memory>

struct DepositionHeatModelData
{
    double depositionTime = 0.0; // s, job time at which the bead was laid
    VectorEnt velocity;          // mm/s of the move that laid the bead
    double speed = 0.0;          // m/s of that move
    SimulationMaterial material;
    double temperature = 25.0; // deg C
    double pauseAfter = 0.0;   // s the tool waits after this bead
    std::int64_t processNumber = 1;
};

class GraphicBead3D
{
public:
    GraphicBead3D(VectorEnt const& position_, VectorEnt const& orientation_, VectorEnt const& velocity,
                  double speed, double depositionTime, SimulationMaterial const& material)
        : heat(std::make_shared<DepositionHeatModelData>()), position(position_), orientation(orientation_)
    {
        heat->depositionTime = depositionTime;
        heat->velocity = velocity;
        heat->speed = speed;
        heat->material = material;
    }

    void SetSize(double displayHeight_, double width_)
    {
        displayHeight = displayHeight_;
        width = width_;
    }

    std::shared_ptr<DepositionHeatModelData> heat;
    double width = 2.0;         // mm
    double displayHeight = 1.0; // mm
    bool depositing = false;
    bool fromFeed = false;
    VectorEnt position;
    VectorEnt orientation; // negated tool axis
    std::array<double, 3> colour{0.3, 0.3, 0.3};
    std::uint64_t index = 0;
};

using GraphicBeadList = std::vector<GraphicBead3D>;
