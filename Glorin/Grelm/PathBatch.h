#pragma once
// The bead paths that the part model hands to a point storage, one path per call.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

using PathVector = std::array<double, 3>;

// One move: [0] position, [1] tip minus second point, [2] tool axis (the bead's up vector), [3] spare vector.
using PathPoint = std::array<PathVector, 4>;

enum BeadShape : std::int32_t
{
    Oval = 0,
    Obround = 1,
    Rectangular = 2,
};

// The bead of one strategy type, as the toolpath-info comment describes it.
struct BeadContext
{
    std::int64_t segmentCount = 0;
    std::vector<std::array<double, 4>> crossSection; // half profile, points (x, y, z, 1)
    BeadShape shape = Obround;
    double width = 1.0;
    double height = 1.0;
    std::array<double, 9> plane{1, 0, 0, 0, 1, 0, 0, 0, 1}; // build plane, row by row
    double originX = 0.0;
    double originY = 0.0;
    double originZ = 0.0;
    double ctwDist = 0.0;

    // The context of the comment text after the type word, with n angle steps per half section; the part
    // model defines it (the engine only reads contexts).
    static BeadContext Parse(std::wstring const& text, std::int64_t n);
};

struct PathBatch
{
    std::vector<PathPoint> points;
    BeadContext const* context = nullptr;
};
