#pragma once
// Fills every sliced layer with exact-overlap toolpaths, one per region, alternating direction, order and
// bead side from layer to layer, with extra layers on top and seams kept apart from those below. The toolpath
// factory comes from a derived engine.
#include "Baskel/BaskelExport.h"
#include "Baskel/Engines/SlicedLayer.h"
#include "Baskel/Engines/ToolpathEngine.h"
#include "Baskel/Features/SeamAvoidable.h"
#include "Baskel/Params/ExactOverlapEngineParams.h"
#include "Baskel/Params/ParamEnums.h"

#include <cstdint>
#include <memory>
#include <vector>

class Toolpath;

class BASKEL_EXPORT ExactOverlapEngine : public ToolpathEngine, public SeamAvoidable
{
public:
    // The distance between the seam positions tried along a path.
    static constexpr double SeamStep = 0.1;

    ExactOverlapEngine(ExactOverlapEngineParams& params, std::vector<Slice> const& partSlices,
                       std::vector<ProfileList> const& containment,
                       std::vector<ProfileList> const& driveProfiles, std::vector<Slice> const& driveSlices,
                       int operationId);
    ExactOverlapEngine(ExactOverlapEngine const&) = default;
    ~ExactOverlapEngine() override;

    ToolpathStrategy Strategy() override;
    bool MakeToolpathGeometry() override;
    void DeleteEmptyGeometry() override;
    LayerList GenerateToolpathInstructions() override;
    // Never empty: the drive geometry decides.
    bool IsEmpty() override;
    uint64_t NumLayers() const override;

    virtual std::shared_ptr<Toolpath>
    CreateExactOverlapToolpath(ProfileList const& region, std::vector<ProfileList> const& driveProfiles,
                               std::vector<Slice> const& driveSlices, bool reverseDirection,
                               bool reverseOrder, BeadOffsetDirection side, uint64_t layerIndex,
                               DriveGeoType driveType) = 0;

    // Moves the seam of every closed exact-overlap path at least the seam avoidance offset away from the
    // seams placed on its layer and the layers within that distance below.
    void ExactOverlapSeamAvoidance();
    // Top to bottom by outer-profile centroid y, equal heights left to right; regions without profiles last.
    void SortSurfaces(std::vector<ProfileList>& regions) const;

    std::vector<SlicedLayer> const& GetSlicedLayers() const { return m_slicedLayers; }

protected:
    void ClipLayers();
    bool MakeToolpathGeometryForLayer(SlicedLayer& layer, uint64_t& index, bool& reverseDirection,
                                      bool& reverseOrder, BeadOffsetDirection& side);

    std::vector<Slice> m_partSlices;
    std::vector<SlicedLayer> m_slicedLayers;
    ExactOverlapEngineParams& m_exactOverlapParams;
};
