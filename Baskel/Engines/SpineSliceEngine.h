#pragma once
// The planar-slice engine over layers cut along a spine: each layer lies in a plane of its own, so the bead
// under a move is as thick as the gap to the previous layer's plane there. After the planar run every move
// gets that bead height and a travel speed from it (the thinner the bead, the faster), within the limits of
// its controller settings; the engine keeps per kind of toolpath the range of heights and speeds it met and
// whether any move fell outside the limits. The strategies come from the factories of a derived engine.
#include "Baskel/BaskelExport.h"
#include "Baskel/Engines/PlanarSliceEngine.h"
#include "Baskel/Engines/SpineGuide.h"
#include "Baskel/Params/SpineSliceEngineParams.h"

#include <array>
#include <cstdint>
#include <vector>

class BASKEL_EXPORT SpineSliceEngine : public PlanarSliceEngine
{
public:
    // The ranges met for one kind of toolpath.
    struct TypeStats
    {
        double minTravelSpeed = 0.0;
        double maxTravelSpeed = 0.0;
        double minBeadHeight = 0.0;
        double maxBeadHeight = 0.0;
    };
    // Kinds 0 (other), 1 (boundary), 2 (fill) and 3 (void); rafts (kind 4) keep no statistics.
    static constexpr std::size_t NumTypeStats = 4;

    SpineSliceEngine(SpineSliceEngineParams& params, std::vector<Slice> const& partSlices,
                     SpineGuide const& spineGuide, std::vector<ProfileList> const& containment,
                     std::vector<ProfileList> const& driveProfiles, ProfileList const& unused,
                     int operationId);
    SpineSliceEngine(SpineSliceEngine const&) = default;
    ~SpineSliceEngine() override;

    ToolpathStrategy Strategy() override;
    bool MakeToolpathGeometry() override;
    // The planar run, then the bead heights and travel speeds of every move.
    LayerList GenerateToolpathInstructions() override;
    // The layers keep the heights they were sliced at.
    double GetLayerZOffset() const override;

    // Boundary 1, fill 2, void 3, rafts 4, anything else 0.
    int64_t ToolpathTypeToTypeNumber(ToolpathType type) const;
    // Measures every move's bead height against the previous layer's plane and sets its travel speed.
    void CalcSetInsBeadHeightTravelSpeed();

    SpineGuide const& GetSpineGuide() const { return spineGuide; }
    // Set once any move's height or speed fell outside its limits; never cleared.
    bool OutOfLimits() const { return outOfLimits; }
    std::array<TypeStats, NumTypeStats> const& GetTypeStats() const { return typeStats; }
    std::array<bool, NumTypeStats> const& GetTypeStatsSet() const { return typeStatsSet; }

protected:
    SpineGuide spineGuide;
    bool outOfLimits = false;
    std::array<TypeStats, NumTypeStats> typeStats{};
    std::array<bool, NumTypeStats> typeStatsSet{};
};
