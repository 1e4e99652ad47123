#pragma once
// Shortens closed (and nearly closed) passes so that the end of each bead stops short of its start and the
// two bead ends overlap by the chosen fraction of the bead width.
#include "Baskel/BaskelExport.h"
#include "Baskel/Features/StartStopOverlapAdjustableParams.h"

class ProfileList;

class BASKEL_EXPORT StartStopOverlapAdjustable
{
public:
    // The ratio is the one the toolpath read from its parameters when it was built; later changes to the
    // parameters do not reach it.
    StartStopOverlapAdjustable(StartStopOverlapAdjustableParams const& params, double overlapRatio,
                               double beadWidth);
    StartStopOverlapAdjustable(StartStopOverlapAdjustable const&) = default;
    virtual ~StartStopOverlapAdjustable();

    // Every pass of at least two entities whose largest gap (the closing gap included) is at most the bead
    // width is trimmed so that its ends lie (1 - ratio) x width apart: half the trim off each end, or all of
    // it off the end with wholeTrimFromEnd. Other passes, and passes whose gap is already that wide, stay.
    virtual void ApplyStartStopOverlapAdjustment(ProfileList& passes, bool wholeTrimFromEnd);

protected:
    StartStopOverlapAdjustableParams const& m_params;
    double m_overlapRatio;
    double m_beadWidth;
};
