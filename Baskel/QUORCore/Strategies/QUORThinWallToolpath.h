#pragma once
// The thin-wall beads of the large-format planar-slice engine: the generic wall paths made into boundary-pass
// segments with the thin-wall settings' own extruder settings, pulled back at their corners, then given the
// large-format lead-outs. The start/stop overlap always trims whole from the end.
#include "Baskel/QUORCore/Params/QUORThinWallToolpathParams.h"
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Baskel/QUORCore/Features/QUORPullBackable.h"
#include "Baskel/QUORCore/Features/InitialLeadOutable.h"
#include "Baskel/QUORCore/Features/LeadOutDirectionable.h"
#include "Baskel/QUORCore/Features/LeadOutZRampable.h"
#include "Baskel/QUORCore/Features/QUORGeneratable.h"
#include "Baskel/Strategies/ThinWall/ThinWallToolpath.h"

#include <memory>
#include <vector>

class QUORCORE_EXPORT QUORThinWallToolpath : public ThinWallToolpath,
                                             public QUORPullBackable,
                                             public QUORGeneratable,
                                             public InitialLeadOutable,
                                             public LeadOutDirectionable,
                                             public LeadOutZRampable
{
public:
    // The parameters, the path end nodes and the suppression volumes must outlive the toolpath.
    QUORThinWallToolpath(QUORThinWallToolpathParams& params,
                         std::vector<std::shared_ptr<ThinWallGraphNode>>& nodes, double surfaceTolerance,
                         double chordTol, PullBackSuppressVolumes const& volumes);
    // Shares the controller settings with the source.
    QUORThinWallToolpath(QUORThinWallToolpath const& other);
    ~QUORThinWallToolpath() override;

    std::shared_ptr<TpSection> GenerateToolpathInstructions() override;
    std::shared_ptr<Toolpath> Clone() override;
    void ApplyStartStopOverlapAdjustment(ProfileList& passes, bool wholeTrimFromEnd) override;

    std::shared_ptr<QUORControllerParams> const& GetControllerParams() const { return m_controllerParams; }

private:
    std::shared_ptr<QUORControllerParams> m_controllerParams;
    QUORThinWallToolpathParams* m_quorThinWallParams;
};
