#pragma once
// The layer engine of the large-format outline operation: the outline engine with raft layers, large-format
// outline toolpaths, seam placement and the same steps after generation as the planar-slice engine, except
// that empty layers stay and the extruder and material codes come before the lead-outs are wiped.
//
// One engine serves one regeneration. The constructor changes the operation's settings for good: the
// retract rule becomes "perRapid" and the clearance is no longer absolute.
#include "Baskel/Engines/OutlineEngine.h"
#include "Baskel/Features/SeamGeometry.h"
#include "Baskel/QUORCore/Features/ExtruderTogglable.h"
#include "Baskel/QUORCore/Features/LeadOutWipeable.h"
#include "Baskel/QUORCore/Features/QUORLeadOutSuperFast.h"
#include "Baskel/QUORCore/Features/QUORRaftable.h"
#include "Baskel/QUORCore/Features/QUORSeamGuidable.h"
#include "Baskel/QUORCore/Features/QUORTopLayerable.h"
#include "Baskel/QUORCore/Features/QUORZApproachSpeedable.h"
#include "Baskel/QUORCore/Params/QUOROutlineEngineParams.h"
#include "Baskel/QUORCore/Features/PullBackSuppressVolumes.h"
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Baskel/Toolpath/ToolMaterialTogglable.h"

#include <memory>
#include <vector>

class QUORCORE_EXPORT QUOROutlineEngine : public OutlineEngine,
                                          public QUORRaftable,
                                          public QUORTopLayerable,
                                          public QUORSeamGuidable,
                                          public LeadOutWipeable,
                                          public QUORLeadOutSuperFast,
                                          public QUORZApproachSpeedable,
                                          public ExtruderTogglable,
                                          public ToolMaterialTogglable
{
public:
    // driveProfiles: the outline chains; lists: the containment chain profiles; seam: the guides of the
    // start-line chains. The settings must outlive the engine and every toolpath it makes.
    QUOROutlineEngine(QUOROutlineEngineParams& params, std::vector<Profile> const& driveProfiles,
                      std::vector<ProfileList> const& lists, SeamGeometry const& seam,
                      ProfileList const& startPoints, PullBackSuppressVolumes const& volumes,
                      int operationId);
    QUOROutlineEngine(QUOROutlineEngine const&) = default;
    ~QUOROutlineEngine() override;

    // The outline layers, then the raft layers; true when the engine holds a layer geometry.
    bool MakeToolpathGeometry() override;
    LayerList GenerateToolpathInstructions() override;
    bool IsPlanarOperation() override;
    std::shared_ptr<OutlineToolpath> CreateOutlineToolpath(bool reversePassDirections,
                                                           bool reversePassOrder) override;

    // The outline passes of all layers: corner-start avoidance with seams reused between layers; then,
    // without seam guides, the generic seam avoidance, else the seam guides and the start/stop overlap again.
    // The engine has outline passes only, so the call for the thin-wall kind does nothing.
    void ApplySeamAvoidance(SeamAvoidable::Layers& layers, ToolpathType type) override;

    SeamGeometry const& GetSeamGeometry() const { return m_seamGeometry; }

protected:
    QUOROutlineEngineParams& m_quorParams;
    SeamGeometry m_seamGeometry;
    PullBackSuppressVolumes m_volumes;
};
