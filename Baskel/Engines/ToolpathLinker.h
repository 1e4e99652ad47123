#pragma once
// Joins the deposition segments of finished layers into one program: retracts where the retract rule asks
// for them, an initial approach to the first segment and an approach to every later segment from where the
// one before it ended. The engine's strategy chooses the move builders (direct, rotary or radial).
#include "Baskel/BaskelExport.h"
#include "Baskel/Features/Approachable.h"
#include "Baskel/Params/ApproachableParams.h"
#include "Baskel/Params/RetractableParams.h"
#include "Baskel/Toolpath/ToolpathStrategy.h"
#include "Baskel/Toolpath/TpLayer.h"

#include <memory>
#include <vector>

class BASKEL_EXPORT ToolpathLinker
{
public:
    using LayerList = std::vector<std::shared_ptr<TpLayer>>;

    // Copies what it needs out of the settings; keeps no reference to them.
    ToolpathLinker(ToolpathStrategy strategy, ApproachableParams const& approach,
                   RetractableParams const& retract, double initialHeight, double clearanceHeight,
                   double layerHeight, double leadLagAngle, double sideTiltAngle, bool innerDiameter,
                   bool insideDeposition);

    // An approach still to be made: where it starts and the segment it leads to.
    struct PendingApproach
    {
        VectorEnt from;
        VectorEnt toolVector;
        TpSegment* segment;
    };

    // Retracts first, so that every approach starts where the previous retract ended.
    void LinkToolpaths(LayerList& layers);
    void AddRetracts(LayerList& layers);
    void AddApproaches(LayerList& layers);

    // The same layer by layer. A layer's retracts depend on that layer alone, but under the rule "off" the
    // one retract goes to the last layer that has sections: EachLayerRetracts is false and
    // AddRetracts(layers) makes it once that layer is known.
    bool EachLayerRetracts() const;
    void AddRetracts(TpLayer& layer);
    // In layer order, after the layer's retracts: makes the initial approach where it falls and takes down
    // the approach of the layer's first segment and the layer's last move for the next layer. Then, on any
    // thread, the layer's other approaches are taken down and all of them made (they need no other layer).
    void JoinLayer(TpLayer& layer, bool firstLayer, Approachable::ApproachJoint& joint,
                   std::vector<PendingApproach>& pending);
    void VisitApproachesWithin(TpLayer& layer, std::vector<PendingApproach>& pending);
    void MakeApproaches(std::vector<PendingApproach> const& pending);

private:
    enum class Family
    {
        none,
        direct,
        rotary,
        radial,
    };
    Family GetFamily() const;
    void MakeRetractForSegment(TpSegment& segment);
    void MakeApproachForSegment(VectorEnt const& from, VectorEnt const& toolVector, TpSegment& segment);
    void MakeInitialApproachForSegment(TpSegment& segment);

    ToolpathStrategy m_strategy;
    RetractRule m_retractRule;
    bool m_clearanceIsAbsolute;
    double m_approachFeedLength;
    double m_initialHeight;
    double m_clearanceHeight;
    double m_layerHeight;
    double m_leadLagAngle;
    double m_sideTiltAngle;
    bool m_innerDiameter;
    bool m_insideDeposition;
};
