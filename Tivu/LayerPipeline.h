#pragma once
// Layers passed through a fixed sequence of steps on all processors, each layer going on as soon as it may,
// so that a run holds only the layers under way rather than all of them between two steps.
#include "Tivu/TivuExport.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace tivu
{
// One step of every layer. A step that depends on no other layer runs on any thread once the layer has passed
// the step before. A step in order runs for one layer at a time, layer 0 first, each after the layer before
// passed it: the steps that carry state from one layer to the next.
struct LayerStep
{
    bool inOrder = false;
    std::function<void(std::size_t layer)> run;
};

struct LayerPipeline
{
    std::vector<LayerStep> steps;
    // Polled before each step; once true no further step starts, and the run ends when the steps under way
    // have.
    std::function<bool()> stop;
    // Layers are taken up in order, and only while the layer that many places before them has passed every
    // step; 0: four layers a processor.
    std::size_t window = 0;
};

// Runs every step of the n layers on a pool of ThreadCount threads, the caller's among them (one processor
// takes each layer through all its steps before the next). The first exception of a step ends the run and is
// raised again. Answers the number of layers that passed every step.
TIVU_EXPORT std::size_t RunLayerPipeline(std::size_t n, LayerPipeline const& pipeline);
} // namespace tivu
