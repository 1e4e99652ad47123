#pragma once
// The layer engine of the large-format planar-slice operation: the planar-slice engine with raft layers
// below the part, large-format toolpaths, seam placement (corner-start avoidance, seams reused between
// layers, seam guides) and a fixed chain of steps after generation: lead-out and Z-descent speeds, lead-out
// wiping, extruder and material codes and the markers of the large-format post processor.
//
// One engine serves one regeneration. The constructor changes the operation's settings for good: the
// retract rule becomes "perRapid" and the clearance is no longer absolute.
#include "Baskel/Engines/PlanarSliceEngine.h"
#include "Baskel/Features/SeamGeometry.h"
#include "Baskel/QUORCore/Features/ExtruderTogglable.h"
#include "Baskel/QUORCore/Features/LeadOutWipeable.h"
#include "Baskel/QUORCore/Features/QUORLeadOutSuperFast.h"
#include "Baskel/QUORCore/Features/QUORRaftable.h"
#include "Baskel/QUORCore/Features/QUORSeamGuidable.h"
#include "Baskel/QUORCore/Features/QUORZApproachSpeedable.h"
#include "Baskel/QUORCore/Params/QUORBoundaryToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Baskel/QUORCore/Features/PullBackSuppressVolumes.h"
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Baskel/Toolpath/ToolMaterialTogglable.h"

#include <memory>
#include <vector>

class QUORCORE_EXPORT QUORPlanarSliceEngine : public PlanarSliceEngine,
                                              public QUORRaftable,
                                              public QUORSeamGuidable,
                                              public LeadOutWipeable,
                                              public QUORLeadOutSuperFast,
                                              public QUORZApproachSpeedable,
                                              public ExtruderTogglable,
                                              public ToolMaterialTogglable
{
public:
    // containment and drive: the profile lists of the operation's containment and drive chains; seam: the
    // guides of its start-line chains; startPoints: its start-point chains merged; secondSlices: the
    // operation's second slicing of the selected geometry, handed to every boundary toolpath. The settings
    // must outlive the engine and every toolpath it makes.
    QUORPlanarSliceEngine(QUORPlanarSliceEngineParams& params, std::vector<Slice> const& slices,
                          std::vector<ProfileList> const& containment, std::vector<ProfileList> const& drive,
                          SeamGeometry const& seam, ProfileList const& startPoints,
                          PullBackSuppressVolumes const& volumes,
                          std::shared_ptr<std::vector<Slice>> secondSlices, int operationId);
    ~QUORPlanarSliceEngine() override;

    // The planar-slice geometry, then the raft layers; true when the engine holds a layer geometry.
    bool MakeToolpathGeometry() override;
    // Nothing while the stock offset is delayed to the boundary toolpath; else the offset, then (with the
    // boundary's inflexion removal) collinear lines merged and points filtered.
    void AddStockOffset(ProfileList& geometry, double outerOffset, double innerOffset) override;
    bool IsPlanarOperation() override;

    std::shared_ptr<BoundaryToolpath> CreateBoundaryToolpath() override;
    std::shared_ptr<ThinWallToolpath> CreateThinWallToolpath(ThinWallNodes& nodes) override;
    std::shared_ptr<SpiralToolpath> CreateBoundarySpiralToolpath(std::shared_ptr<BoundaryToolpath> boundary,
                                                                 bool reverse) override;
    std::shared_ptr<SpiralToolpath> CreateFillSpiralToolpath(std::shared_ptr<BoundaryToolpath> boundary,
                                                             bool useBoundary, bool reverse) override;
    std::shared_ptr<FillToolpath> CreateFillToolpath(double angle, ProfileList const& region,
                                                     ProfileList const& coverage,
                                                     std::vector<ProfileList> const& driveProfiles,
                                                     bool boundaryMade) override;
    // An empty pointer when the void toolpath cannot be built.
    std::shared_ptr<VoidFillToolpath> CreateVoidToolpath(ProfileList const& coverage) override;
    std::shared_ptr<BoundaryToolpath> CreateBoundaryToolpathFromFillParams() override;

    // The uncompressed and compressed raft layers, while the raft switch is on.
    int GetNumberOfRaftLayers() override;

    // Per kind (boundaries, thin walls): corner-start avoidance with seams reused between layers, or the
    // generic seam avoidance with starts moved off corners; then the seam guides; then the start/stop overlap
    // again.
    void ApplySeamAvoidance(SeamAvoidable::Layers& layers, ToolpathType type) override;

    // The boundary settings of the boundary passes a fill spiral makes, derived from the fill settings.
    QUORBoundaryToolpathParams const& GetFillBoundaryParams() const { return m_fillBoundaryParams; }
    SeamGeometry const& GetSeamGeometry() const { return m_seamGeometry; }

protected:
    void ApplySurfaceModifications(ProfileList& region) const override;
    // A first pass that carries the stock offsets is not narrowed first: it lays from any width.
    double BoundaryPassStartWidth() const override;
    // Layers without sections go; the header comments of a dropped first layer head the next one kept.
    static void DropEmptyLayers(LayerList& layers);
    // The same a layer at a time, in order.
    class EmptyLayerDrop
    {
    public:
        // False for a layer that goes.
        bool Keep(std::shared_ptr<TpLayer> const& layer);

    private:
        bool m_first = true;
        // A dropped first layer, until a layer kept takes its header comments.
        std::shared_ptr<TpLayer> m_carried;
    };
    // After the planar-slice steps: empty layers dropped, then the large-format steps (lead-out and Z-descent
    // speeds, wiping, the lead-out floor, extruder and material codes, the markers). The lead-out floor
    // lies 0.005 above the lowest contour point of the whole toolpath (or half a fill bead, when lower): a
    // layer whose lead-outs no lower floor can turn goes on at once, any other waits, with the layers after
    // it, until every layer's lowest point is known.
    void AddStreamSteps(std::vector<StreamStep>& steps, std::size_t count) override;
    void ReleaseHeldLayers(std::vector<StreamLayer>& layers, std::size_t first) override;
    void FinishStream() override;
    // The placement of ApplySeamAvoidance a layer at a time; none while the generic placement (no corner
    // starts, no seam guides, an offset) serves thin walls too, whose first layers read what the boundary
    // passes of the last layers placed.
    std::unique_ptr<LayerSeams> MakeLayerSeams() override;
    // The raft layers, while the raft switch is on.
    std::size_t LayersBelowCount() override;
    std::vector<MadeLayer> MakeLayersBelow(LayerGeometry const& first) override;
    // Copies of the first layer below it, with their toolpath references.
    void AddQUORRaftLayers();
    static LayerToolpaths<PlanarSliceSurfaceToolpaths> UpdateTpStrategyReferences(LayerGeometry const& layer);
    // 0.025 mm or 0.001 in.
    double MetricTolerance() const;
    // The loop length above which a spiral follows tangentially: 367.5 mm or 15 in.
    double SpiralLengthLimit() const;

    QUORPlanarSliceEngineParams& m_quorParams;
    QUORBoundaryToolpathParams m_fillBoundaryParams;
    SeamGeometry m_seamGeometry;
    PullBackSuppressVolumes m_volumes;
    std::shared_ptr<std::vector<Slice>> m_secondSlices;
    std::vector<ProfileList> m_driveLists;
    ProfileList m_startPoints;

private:
    void BuildFillBoundaryParams();

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    class QUORLayerSeams;
};
