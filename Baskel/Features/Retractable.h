#pragma once
// The retract of a segment: one rapid move from the segment's last point away from the part to a clearance,
// stored as the segment's retract move (replacing one it held). The builders are free functions chosen by the
// engine's strategy; the mix-in carries a default builder and a driver of its own.
#include "Baskel/BaskelExport.h"
#include "Baskel/Params/RetractableParams.h"
#include "Baskel/Toolpath/TpLayer.h"

#include <memory>
#include <vector>

// Plain Cartesian retract along the tool axis. With an absolute clearance it rises to that height (or, when
// already above it, 1.5 layer heights along the tool axis); with a relative one it rises until the clearance
// is reached above the end of the deposition (nothing when it already is). A tool vector without a Z
// component gives a retract of the clearance along the tool axis.
BASKEL_EXPORT void MakeDirectRetractForSegment(bool clearanceIsAbsolute, double clearanceHeight,
                                               double layerHeight, TpSegment& segment);
// As the direct retract, keeping the end point on its ray from the X axis (coaxial layers about X).
BASKEL_EXPORT void MakeRadialRetractForSegment(bool clearanceIsAbsolute, double clearanceHeight,
                                               double layerHeight, TpSegment& segment);
// Rotary retract: relative clearance moves the clearance along the tool axis; absolute clearance moves out to
// that distance from the X axis on the side the tool vector points to. The retract's secondary tool vector is
// the last move's tool vector.
BASKEL_EXPORT void MakeRotaryRetractForSegment(bool clearanceIsAbsolute, double clearanceHeight,
                                               TpSegment& segment);

class BASKEL_EXPORT Retractable
{
public:
    using LayerList = std::vector<std::shared_ptr<TpLayer>>;

    // The parameters belong to the owner and are read at each use.
    Retractable(RetractableParams& params, double layerHeight);
    Retractable(Retractable const&) = default;
    virtual ~Retractable() = 0;

    // The direct retract with the owner's clearance and layer height.
    virtual void MakeRetractForSegment(TpSegment& segment);
    // Makes the retracts of the segments the retract rule chooses.
    void AddRetracts(LayerList layers);

    // The segments that get a retract under the rule, in order: off, the last segment of the last layer that
    // has sections (when its last section has segments); perSlice, the last segment of each layer's last
    // section; perSection, the last segment of each section; perRapid, every segment. Null slots are skipped.
    static std::vector<TpSegment*> SegmentsToRetract(LayerList const& layers, RetractRule rule);
    // The same for one layer under every rule but off, appended to `chosen`: each layer's retracts depend on
    // that layer alone.
    static void SegmentsToRetract(TpLayer const& layer, RetractRule rule, std::vector<TpSegment*>& chosen);

protected:
    RetractableParams& m_params;
    double m_layerHeight;
};
