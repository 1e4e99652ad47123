#pragma once
// One frame of the build view: the gradient background, the fixture and substrate meshes, the tool and
// holder at the current step, and every bead laid up to that step as one instance of the bead shape mesh.
// All calls run on the render thread.
#include "Pyravue/ResultMaps.h"
#include "Pyravue/ViewRecord.h"

#include <cstdint>

class GraphicPart3D;

// GL names of the bead shape mesh, made by the bead pass; every name starts as not made.
struct BeadMeshGlIds
{
    std::uint32_t vertexArray = 0xFFFFFFFFu;
    std::uint32_t meshVertexBuffer = 0xFFFFFFFFu;
    std::uint32_t meshNormalBuffer = 0xFFFFFFFFu;
    std::uint32_t positionBuffer = 0xFFFFFFFFu;
    std::uint32_t colourBuffer = 0xFFFFFFFFu;
    std::uint32_t scaleBuffer = 0xFFFFFFFFu;
    std::uint32_t displayBuffer = 0xFFFFFFFFu;
};

// Draws the frame with the camera matrix and presents it on the view's device context.
void RenderFrame(BeadResultArrays& arrays);
// Thermal mode, before each frame: colours the beads laid so far from the heat history and holds playback
// while the view steps through a bead's pause.
void UpdateThermalStep(GraphicPart3D& part, BeadResultArrays& arrays, std::int32_t position);
// FillBeadInstances with the colour from the heat history row (grey without temperature colours).
void FillBeadInstanceThermal(GraphicPart3D const& part, GraphicBead3D const& bead, BeadResultArrays& arrays,
                             std::uint64_t rowStart);

// The step the bead pass drew last.
extern std::int32_t g_previousStep;
// Instances the last bead pass drew.
extern std::int32_t g_lastBeadInstances;
// Forgets every GL object and program of the passes, for a new context.
void ForgetViewGlObjects();
// Program ids of the five passes as built so far (0xFFFFFFFF: not yet, 0: failed).
struct ViewPrograms
{
    std::uint32_t background;
    std::uint32_t bead;
    std::uint32_t fixture;
    std::uint32_t substrate;
    std::uint32_t tool;
};
ViewPrograms BuiltViewPrograms();
