#pragma once
// The spirals of the large-format planar-slice engine: the generic spiral made into segments with the spiral
// settings' own extruder settings and the lead-outs of its boundary's settings, reduced on the passes the
// settings name, pulled back at their corners. On long loops the head is told to follow the path
// tangentially where the spiral steps from one loop to the next.
#include "Baskel/QUORCore/Params/QUORBoundaryToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORSpiralToolpathParams.h"
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Baskel/QUORCore/Features/QUOROverlapOutputReducable.h"
#include "Baskel/QUORCore/Features/QUORPullBackable.h"
#include "Baskel/QUORCore/Features/InitialLeadOutable.h"
#include "Baskel/QUORCore/Features/LeadOutDirectionable.h"
#include "Baskel/QUORCore/Features/LeadOutZRampable.h"
#include "Baskel/QUORCore/Features/QUORGeneratable.h"
#include "Baskel/Strategies/SpiralToolpath.h"

#include <memory>

class QUORCORE_EXPORT QUORSpiralToolpath : public SpiralToolpath,
                                           public QUORPullBackable,
                                           public QUORGeneratable,
                                           public QUOROverlapOutputReducable,
                                           public InitialLeadOutable,
                                           public LeadOutDirectionable,
                                           public LeadOutZRampable
{
public:
    // The boundary toolpath's parameters must be large-format boundary parameters (std::invalid_argument
    // otherwise, or for a null boundary): the lead-outs follow them. Loops longer than tangentialThreshold
    // get tangential following. Null volumes suppress no pull-back. The parameters and the volumes must
    // outlive the toolpath.
    QUORSpiralToolpath(std::shared_ptr<BoundaryToolpath> boundary, QUORSpiralToolpathParams const& params,
                       ToolpathType type, double chordTol, double smallTolerance, double tangentialThreshold,
                       PullBackSuppressVolumes const* volumes, bool offsetRegion, double meltOverlapOutput,
                       int minReducedPassNum, double seamAvoidanceOffset, bool reverseSpiralOrder,
                       bool reversePassDirection, double regionOffset);
    // Shares the boundary toolpath and the controller settings with the source.
    QUORSpiralToolpath(QUORSpiralToolpath const& other);
    ~QUORSpiralToolpath() override;

    void AddLeads(TpSegment& segment, std::shared_ptr<ControllerParams> controllerParams,
                  PassTypeFlag passType) override;
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override;
    std::shared_ptr<Toolpath> Clone() override;

    // Before the last move of a loop longer than the threshold, where the next non-bridge move changes pass.
    void AddTangentialFollowing(TpSection& section) const;

    std::shared_ptr<QUORControllerParams> const& GetControllerParams() const { return m_controllerParams; }
    double GetTangentialThreshold() const { return m_tangentialThreshold; }

private:
    QUORSpiralToolpathParams const* m_quorSpiralParams;
    std::shared_ptr<QUORControllerParams> m_controllerParams;
    double m_tangentialThreshold;
    int m_minReducedPassNum;
};
