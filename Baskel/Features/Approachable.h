#pragma once
// The approach of a segment: the moves from where the previous segment ended to the start of this one,
// appended to the segment's approach moves; and the initial approach of a toolpath's first segment, from a
// start height down to its first point. The builders are free functions chosen by the engine's strategy; the
// mix-in carries default builders and a driver of its own. Angles are radians.
#include "Baskel/BaskelExport.h"
#include "Baskel/Params/ApproachableParams.h"
#include "Baskel/Toolpath/ToolpathStrategy.h"
#include "Baskel/Toolpath/TpLayer.h"

#include <functional>
#include <memory>
#include <vector>

// From above, the tool goes to the point above the start along the tool vector, rapid, and descends along
// the tool vector, feeding its last approachFeedLength; at the same height it moves straight across; from
// below it rises vertically and then moves across, all rapid. A start within 1e-5 of from adds nothing.
BASKEL_EXPORT void MakeDirectApproachForSegment(VectorEnt const& from, VectorEnt const& previousToolVector,
                                                double approachFeedLength, TpSegment& segment);
// For coaxial layers about X: moves keep points on their rays from the X axis in the YZ plane. idDeposition
// builds from the inside out. Nothing is added for points at or below Z 1e-8.
BASKEL_EXPORT void MakeRadialApproachForSegment(VectorEnt const& from, double approachFeedLength,
                                                TpSegment& segment, bool idDeposition);
// For toolpaths wound about X: a radial move and a turn about X in steps of at most about 5 degrees, tilting
// the tool vector by the lead/lag and side-tilt angles as it goes.
BASKEL_EXPORT void MakeRotaryApproachForSegment(VectorEnt const& from, VectorEnt const& previousToolVector,
                                                double approachFeedLength, double leadLagAngle,
                                                double sideTiltAngle, ToolpathStrategy strategy,
                                                TpSegment& segment, bool reverse);
// Down the tool axis from initialHeight (a distance along the axis, not a Z) above the first point: rapid
// until approachFeedLength remains, then fed.
BASKEL_EXPORT void MakeInitialDirectApproachForSegment(double initialHeight, double approachFeedLength,
                                                       TpSegment& segment);
BASKEL_EXPORT void MakeInitialRadialApproachForSegment(double initialHeight, double approachFeedLength,
                                                       TpSegment& segment, bool idDeposition);

class BASKEL_EXPORT Approachable
{
public:
    using LayerList = std::vector<std::shared_ptr<TpLayer>>;

    // The parameters belong to the owner; their approach feed length is read at each use.
    Approachable(ApproachableParams& params, double clearanceHeight, double initialHeight,
                 bool clearanceIsAbsolute, bool descendAlongToolAxis);
    Approachable(Approachable const&) = default;
    virtual ~Approachable() = 0;

    // The direct approach, descending along the tool axis or vertically as the owner chose; a start at from
    // still gets a zero-length move.
    virtual void MakeApproachForSegment(VectorEnt const& from, VectorEnt previousToolVector,
                                        TpSegment& segment);
    // The initial direct approach from the owner's initial height.
    virtual void MakeInitialApproachForSegment(TpSegment& segment);
    // The initial approach for the toolpath's first segment, an approach from the previous segment's last
    // point for every later one.
    void AddApproaches(LayerList& layers);

    // Walks the segments as AddApproaches does: initial for the first segment, approach (from the end point
    // and tool vector of the previous segment's last move) for every later one whose previous segment has a
    // move. Null slots are skipped.
    static void
    VisitApproaches(LayerList const& layers, std::function<void(TpSegment&)> const& initial,
                    std::function<void(VectorEnt const&, VectorEnt const&, TpSegment&)> const& approach);

    // What the walk carries from one layer to the next: whether the initial approach is made, and the end
    // point and tool vector of the last segment's last move (taken down as the walk leaves a layer, so later
    // changes to that move do not reach the next layer's approach).
    struct ApproachJoint
    {
        bool initialMade = false;
        bool previous = false;
        bool previousMoves = false;
        VectorEnt from;
        VectorEnt toolVector;
    };
    // The same walk over one layer, the layers taken in order with one joint; `firstLayer` for the toolpath's
    // first layer, whose first segment gets the initial approach even when the walk meets it later.
    static void
    VisitLayerApproaches(TpLayer& layer, bool firstLayer, ApproachJoint& joint,
                         std::function<void(TpSegment&)> const& initial,
                         std::function<void(VectorEnt const&, VectorEnt const&, TpSegment&)> const& approach);
    // Its three parts. Entering: the initial approach where it falls and the approach of the layer's first
    // segment. Within: the approaches of its later segments, which need no other layer. Leaving: the joint
    // takes down the layer's last move. With approaches only taken down for later (none made during the
    // walk), a layer may be left before the walk within it.
    static void
    EnterLayer(TpLayer& layer, bool firstLayer, ApproachJoint& joint,
               std::function<void(TpSegment&)> const& initial,
               std::function<void(VectorEnt const&, VectorEnt const&, TpSegment&)> const& approach);
    static void
    VisitWithinLayer(TpLayer& layer,
                     std::function<void(VectorEnt const&, VectorEnt const&, TpSegment&)> const& approach);
    static void LeaveLayer(TpLayer& layer, ApproachJoint& joint);

protected:
    ApproachableParams& m_params;
    double m_clearanceHeight;
    bool m_clearanceIsAbsolute;
    double m_initialHeight;
    bool m_descendAlongToolAxis;
};
