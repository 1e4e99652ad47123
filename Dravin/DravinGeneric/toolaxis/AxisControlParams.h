#pragma once
// The tool-axis settings of one kind of toolpath, and the map from toolpath kind to them that an operation
// gives the tool-axis controller.
#include "Baskel/Params/FiveAxisParams.h"
#include "Baskel/Toolpath/ToolpathType.h"

#include <cstdint>
#include <unordered_map>

struct AxisControlParams
{
    // 8 (rotary) confines the side tilt to the rotary limits; 1, 2 and 5 are the wall kinds.
    ToolpathType toolpathType = ToolpathType::undefined;
    // Required: the controller reads it for every segment.
    FiveAxisParams const* fiveAxisParams = nullptr;
    // 1: vertical reference (0, 0, 1); 2: the build plane's normal, tangents turned upward, no fanning within
    // segments; 3: radial (rises and tangent positions measured from the Z axis, no fanning of approaches).
    int32_t toolVectorMode = 1;
    bool skipDepositionAdjustment = false;
    double surfaceOffset = 0.0;
    // Added to the surface distance per pass after the first.
    double passSpacing = 0.0;
    // Degrees.
    double minSideTilt = 0.0;
    double maxSideTilt = 0.0;
    int32_t numPasses = 0;
    // The variable-tilt passes are the last ones rather than the first.
    bool variableTiltFromTop = false;
    bool rotaryReversed = false;
    // Inside-diameter radial work: every tool vector of a segment points the other way.
    bool insideRadial = false;
};

using AxisControlParamsMap = std::unordered_map<ToolpathType, AxisControlParams>;
