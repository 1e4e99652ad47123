#pragma once
// The layer engine of the large-format surface-outline operation: the surface-outline engine with raft
// layers, large-format outline toolpaths, seam guides for closed passes and start points for open ones, and
// the large-format steps after generation. Unlike the planar-slice engine it orders the beads first, keeps
// empty layers and sets the extruder and material codes before the lead-outs are wiped.
//
// One engine serves one regeneration. The constructor changes the operation's settings for good: the
// retract rule becomes "perRapid" and the clearance is no longer absolute.
#include "Baskel/Engines/SurfaceOutlineEngine.h"
#include "Baskel/Features/SeamGeometry.h"
#include "Baskel/QUORCore/Features/LeadOutWipeable.h"
#include "Baskel/QUORCore/Features/QUORLeadOutSuperFast.h"
#include "Baskel/QUORCore/Features/QUORRaftable.h"
#include "Baskel/QUORCore/Features/QUORSeamGuidable.h"
#include "Baskel/QUORCore/Features/QUORZApproachSpeedable.h"
#include "Baskel/QUORCore/Params/QUORSurfaceOutlineEngineParams.h"
#include "Baskel/QUORCore/Features/PullBackSuppressVolumes.h"
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Baskel/Toolpath/ToolMaterialTogglable.h"

#include <memory>
#include <vector>

class QUORControllerParams;

class QUORCORE_EXPORT QUORSurfaceOutlineEngine : public SurfaceOutlineEngine,
                                                 public QUORRaftable,
                                                 public QUORSeamGuidable,
                                                 public LeadOutWipeable,
                                                 public QUORLeadOutSuperFast,
                                                 public QUORZApproachSpeedable,
                                                 public ToolMaterialTogglable
{
public:
    // slices: the slices of the surfaces or solids; lists: the containment chain profiles; seam: the guides
    // of the start-line chains; startPoints: the start edges of open contours. The settings must outlive the
    // engine and every toolpath it makes.
    QUORSurfaceOutlineEngine(QUORSurfaceOutlineEngineParams& params, std::vector<Slice> const& slices,
                             std::vector<ProfileList> const& lists, SeamGeometry const& seam,
                             ProfileList const& startPoints, PullBackSuppressVolumes const& volumes,
                             int operationId);
    QUORSurfaceOutlineEngine(QUORSurfaceOutlineEngine const&) = default;
    ~QUORSurfaceOutlineEngine() override;

    // The surface-outline layers, then the raft layers; true when the engine holds a layer geometry.
    bool MakeToolpathGeometry() override;
    LayerList GenerateToolpathInstructions() override;
    bool IsPlanarOperation() override;
    std::shared_ptr<OutlineToolpath> CreateOutlineToolpath(bool reverseDirection, bool reverseOrder) override;

    // Works on the engine's own layers and outline toolpaths and ignores its arguments. Without seam guides
    // and start points: the corner-start pass when asked for, then the generic seam avoidance; otherwise
    // closed passes follow the seam guides and open passes the start points.
    void ApplySeamAvoidance(SeamAvoidable::Layers& layers, ToolpathType type) override;

    SeamGeometry const& GetSeamGeometry() const { return m_seamGeometry; }
    PullBackSuppressVolumes const& GetSuppressVolumes() const { return m_volumes; }

protected:
    QUORControllerParams const* m_passProcessParams;
    QUORSurfaceOutlineEngineParams* m_quorParams;
    SeamGeometry m_seamGeometry;
    PullBackSuppressVolumes m_volumes;
};
