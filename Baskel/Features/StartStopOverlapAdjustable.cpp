/*
 * Trims the ends of closed or nearly closed passes to set the distance between bead start and bead
 * end.
 */
#include "Baskel/Features/StartStopOverlapAdjustable.h"

#include "Tivu/ProfileList.h"

#include <cmath>

StartStopOverlapAdjustable::StartStopOverlapAdjustable(StartStopOverlapAdjustableParams const& params,
                                                       double overlapRatio, double beadWidth)
    : m_params(params), m_overlapRatio(overlapRatio), m_beadWidth(beadWidth)
{
}

StartStopOverlapAdjustable::~StartStopOverlapAdjustable() = default;

void StartStopOverlapAdjustable::ApplyStartStopOverlapAdjustment(ProfileList& passes, bool wholeTrimFromEnd)
{
    double const w = m_beadWidth;
    for (auto const& pass : passes)
    {
        if (!pass || pass->Size() < 2)
            continue;
        double const gap = pass->MaxGap(true);
        // The tolerance lets a gap equal to the bead width pass despite rounding.
        if (!(gap < w || std::fabs(gap - w) < 1e-8))
            continue;
        // The existing gap counts towards the wanted distance. With width 4, ratio 0.5 and gap 1,
        // the ends should lie 2 apart, so each loses 0.5.
        double const trim = ((1.0 - m_overlapRatio) * w - gap) / 2.0;
        if (!(trim > 0.0))
            continue;
        if (wholeTrimFromEnd)
            pass->TrimByLength(2.0 * trim, true);
        else
        {
            pass->TrimByLength(trim, true);
            pass->TrimByLength(trim, false);
        }
    }
}
