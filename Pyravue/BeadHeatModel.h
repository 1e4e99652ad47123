#pragma once
// The bead heat model: the heat shared by all beads, the law that gives a bead its temperature while a later
// bead is laid, the replay of that law over the whole job, and the colour ramp of temperatures.
#include "Pyravue/GraphicBead3D.h"

#include <array>
#include <memory>
#include <string>

class GraphicPart3D;

class HeatParams3D
{
public:
    void SetHeatInput(double watts) { heatInput = watts; }
    // Takes a shared copy of the part's bead list (the copies share their heat records).
    void SetBeads(std::shared_ptr<GraphicBeadList const> beads_) { beads = std::move(beads_); }

    double ambientTemperature = 25.0; // deg C
    double conductivity = 40.0;       // W/(m K)
    double heatInput = 1000.0;        // W
    double specificHeat = 400.0;      // J/(kg K)
    double stefanBoltzmann = 5.67e-8; // W/(m^2 K^4)
    std::shared_ptr<GraphicBeadList const> beads = std::make_shared<GraphicBeadList const>();
};

// New temperature of bead while source is the bead being laid; changes neither.
double ComputeBeadTemperature(HeatParams3D const& params, GraphicBead3D const& bead,
                              GraphicBead3D const& source);

// Display colour of a temperature against the reference temperature of the ramp; not clamped.
std::array<double, 3> TemperatureToColour(double temperature, double reference);

inline constexpr int LegendEntries = 20;
// Sets the part's colour reference to 1925 and fills the 20 legend colours and labels, hottest first.
void BuildTemperatureLegend(GraphicPart3D& part, std::array<std::array<float, 3>, LegendEntries>& colours,
                            std::array<std::wstring, LegendEntries>& labels);

// One bead's share of a replay step: its new temperature, also stored in the row of the heat history.
void UpdateBeadTemperature(HeatParams3D const& params, GraphicBead3D const& bead, GraphicBead3D const& source,
                           float* row, std::size_t j);
// One replay step of bead i: every earlier bead j takes its share, in parallel, and stores it at row[j].
void RunHeatStep(HeatParams3D const& params, GraphicBeadList const& beads, std::size_t i, float* row);

// Runs the whole replay once in thermal mode. True only when called after the replay has finished.
bool ReplayHeat(GraphicPart3D& part);
