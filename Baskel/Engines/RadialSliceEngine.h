#pragma once
// The engine of radial slices: contours on cylinders of growing radius about the part's axis, unrolled (x
// along the axis, y the arc length at the point's radius, z the radius). Every layer is one cylinder, built
// outward, or inward for deposition on an inner diameter. Each layer's contours are clipped, grouped into
// surfaces, ordered round the cylinder, stock-offset and filled by thin walls, boundary passes (or a spiral)
// and fill (or a spiral), each taking what the one before left; long boundary lines are cut into bead-width
// pieces. After the shared run every straight move sits half a layer further in. The strategies come from the
// factories of a derived engine.
#include "Baskel/BaskelExport.h"
#include "Baskel/Engines/LayerToolpaths.h"
#include "Baskel/Engines/SlicedLayer.h"
#include "Baskel/Engines/ToolpathEngine.h"
#include "Baskel/Features/SeamAvoidable.h"
#include "Baskel/Params/RadialSliceEngineParams.h"

#include <cstdint>
#include <memory>
#include <vector>

class BoundaryToolpath;
class FillToolpath;
class SpiralToolpath;
class Surface2DSeedGeometry;
class ThinWallGraphNode;
class ThinWallToolpath;
namespace SpiralData
{
struct SeamAvoidanceLayerData;
}

class BASKEL_EXPORT RadialSliceEngine : public ToolpathEngine, public SeamAvoidable
{
public:
    using Seeds = std::vector<std::shared_ptr<Surface2DSeedGeometry>>;
    using ThinWallNodes = std::vector<std::shared_ptr<ThinWallGraphNode>>;

    RadialSliceEngine(RadialSliceEngineParams& params, std::vector<Slice> const& slices,
                      std::vector<ProfileList> const& clipLists, int operationId);
    RadialSliceEngine(RadialSliceEngine const&) = default;
    ~RadialSliceEngine() override;

    ToolpathStrategy Strategy() override;
    bool MakeToolpathGeometry() override;
    LayerList GenerateToolpathInstructions() override;
    bool IsEmpty() override;
    bool IsRadialOperation() override;
    uint64_t NumLayers() const override;

    virtual std::shared_ptr<ThinWallToolpath> CreateThinWallToolpath(ThinWallNodes& nodes) = 0;
    virtual std::shared_ptr<BoundaryToolpath> CreateBoundaryToolpath() = 0;
    virtual std::shared_ptr<FillToolpath> CreateFillToolpath(double angleRadians, ProfileList const& surface,
                                                             ProfileList const& coverage,
                                                             bool afterBoundary) = 0;
    virtual std::shared_ptr<SpiralToolpath>
    CreateBoundarySpiralToolpath(std::shared_ptr<BoundaryToolpath> boundary, bool reverse) = 0;
    virtual std::shared_ptr<SpiralToolpath>
    CreateFillSpiralToolpath(std::shared_ptr<BoundaryToolpath> boundary, bool afterBoundary,
                             bool reverse) = 0;
    virtual std::shared_ptr<BoundaryToolpath> CreateBoundaryToolpathFromFillParams() = 0;

    std::vector<Slice> const& GetRadialSlices() const { return m_radialSlices; }
    std::vector<SlicedLayer> const& GetSlicedLayers() const { return m_slicedLayers; }

protected:
    void GenerateLayerTpInstructions() override;
    void OrderToolpathsAccordingToUsersChoice(std::shared_ptr<TpLayer> layer) override;
    void RemoveUnusedToolpaths() override;
    void LinkToolpaths() override;
    // One unit along the axis before the first move.
    void AddDummyStartPt() override;

    void MakeMaterialSurfaces();
    void ClipLayers();
    // Round the cylinder by the outer profile's centroid: larger arc length first, then along the axis.
    void SortSurfaces(std::vector<ProfileList>& surfaces) const;
    bool MakeToolpathGeometryForLayer(SlicedLayer& layer, SpiralData::SeamAvoidanceLayerData& boundarySeams,
                                      SpiralData::SeamAvoidanceLayerData& fillSeams, double& fillAngle,
                                      bool& reverse);
    Seeds MakeThinWallToolpaths(Seeds& seeds, ProfileList& coverage, RadialSliceSurfaceToolpaths& toolpaths,
                                bool& reverse);
    Seeds MakeBoundaryToolpaths(Seeds& seeds, ProfileList& coverage, RadialSliceSurfaceToolpaths& toolpaths,
                                SpiralData::SeamAvoidanceLayerData& boundarySeams, bool& boundaryTaken,
                                bool& reverse);
    Seeds MakeFillToolpaths(Seeds& seeds, ProfileList& coverage, RadialSliceSurfaceToolpaths& toolpaths,
                            double& fillAngle, SpiralData::SeamAvoidanceLayerData& fillSeams,
                            bool boundaryTaken, bool& reverse);
    // Cuts the straight lines of the boundary paths into pieces between one and two bead widths long.
    static void SplitBoundaryLines(RadialSliceSurfaceToolpaths const& toolpaths, double beadWidth);

    std::vector<Slice> m_radialSlices;
    std::vector<SlicedLayer> m_slicedLayers;
    RadialSliceEngineParams& m_radialParams;
    ThinWallNodes m_thinWallNodes;
};
