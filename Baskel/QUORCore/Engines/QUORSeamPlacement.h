#pragma once
// Where the large-format engines start their closed passes. A start at a corner deposits poorly and a seam
// that wanders from layer to layer weakens the wall, so starts go to the middle of the longest nearly
// straight run of a pass, and a seam placed on one layer is reused on the next while the pass still runs
// straight far enough on both sides of it.
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Tivu/VectorEnt.h"

#include <memory>
#include <vector>

class Profile;
class ProfileList;

namespace QUORSeamPlacement
{
// Neighbouring entities whose directions turn by at most this (radians, in XY) continue one straight run.
inline constexpr double straightTurn = 0.0234375;

// 1/256 when metric, 1/1024 when inch.
QUORCORE_EXPORT double SeamTolerance(bool metric);

struct StartMove
{
    VectorEnt start;
    double runLength = 0.0;
    bool moved = false;
};

// Moves the start of a closed profile of three or more entities to the middle of its longest straight run
// (of equal runs, the last met walking forward from the run that holds the first entity). Where the old
// start lay between two entities running on within tol (sine of their angle), they are joined.
QUORCORE_EXPORT StartMove MoveStartToLongestStraightRun(Profile& profile, double tol);

// The toolpath geometries of one kind, per layer, lowest first.
using LayerGeometries = std::vector<std::vector<std::shared_ptr<ProfileList>>>;

// Layer by layer: a closed pass that runs within tol of a seam of the layer below, with at least the seam
// avoidance offset plus half the shorter of that seam's run and 101.6 mm (4 in) of straight run on both
// sides, starts there again; any other pass starts in the middle of its longest straight run, which becomes a
// seam for the next layer.
QUORCORE_EXPORT void AvoidCornerStartsForLayers(LayerGeometries& layers, double seamAvoidanceOffset,
                                                bool metric, double tol);

// The same placement one layer at a time, lowest first: what a layer hands on is the seams it placed.
class QUORCORE_EXPORT CornerStartSeams
{
public:
    CornerStartSeams(double seamAvoidanceOffset, bool metric, double tol);
    // The toolpath geometries of one kind of the next layer.
    void PlaceLayer(std::vector<std::shared_ptr<ProfileList>> const& geometries);

private:
    struct Seam
    {
        double x;
        double y;
        double runLength;
        std::size_t layer;
    };
    double m_offset;
    double m_limit;
    double m_tol;
    std::size_t m_layer = 0;
    std::vector<Seam> m_seams;
};
} // namespace QUORSeamPlacement
