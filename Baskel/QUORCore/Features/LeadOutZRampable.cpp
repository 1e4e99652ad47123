/*
 * Approximates a rising arc with straight chords appended to the segment's lead-outs, each
 * starting where the one before ended. The ramp distance and height fix the radius and sweep, and
 * the tolerance fixes the number of chords.
 */
#include "Baskel/QUORCore/Features/LeadOutZRampable.h"

#include "Baskel/QUORCore/Params/LeadOutZRampableParams.h"
#include "Baskel/QUORCore/Features/LeadOutMoves.h"

#include <algorithm>
#include <cmath>

bool LeadOutZRampable::DoZRampLeadOuts() const
{
    return m_params->doRamp;
}

void LeadOutZRampable::AddRampLeadOut(TpSegment& segment, double chordTol)
{
    TpMovement const* from = LeadOutMoves::LastLeadOutOrMain(segment);
    if (!from)
        return;
    double const length = m_params->GetZRampDistance();
    double const height = m_params->Height();
    VectorEnt const p0 = from->Geometry().EndPt();
    VectorEnt const u = (p0 - from->Geometry().StartPt()).Normalized();
    // Horizontal part of the move's direction, deliberately not normalised again.
    VectorEnt const across(u.x, u.y, 0.0);

    // Capping the rise at the length keeps the sweep within a quarter turn; the rest of the height
    // is added as a vertical move at the end.
    double const rise = std::min(height, length);
    // Length 10 and rise 4 give (100 - 16) / 8 + 4 = 14.5.
    double const radius = (length * length - rise * rise) / (2.0 * rise) + rise;
    double const sweep = TivuNum::HalfPi - std::acos(length / radius);
    double const step = 2.0 * std::acos((radius - chordTol) / radius);
    double const count = std::ceil(sweep / step);

    VectorEnt last = p0;
    // A zero rise, a non-positive tolerance or a tolerance beyond the arc give no usable chord count.
    if (std::isfinite(count) && count >= 1.0 && count < 1e9)
    {
        for (int64_t k = 1; k <= static_cast<int64_t>(count); ++k)
        {
            // The final step is cut to the sweep, so the arc ends exactly at its far point.
            bool const clamped = static_cast<double>(k) * step >= sweep;
            double const angle = clamped ? sweep : static_cast<double>(k) * step;
            // Measured from p0, not from the previous point; such a chord climbs at half the arc
            // angle.
            double const chord = std::sqrt(2.0 * radius * radius * (1.0 - std::cos(angle)));
            VectorEnt const point = p0 + across * (chord * std::cos(0.5 * angle)) +
                                    VectorEnt(0.0, 0.0, chord * std::sin(0.5 * angle));
            segment.leadOuts.push_back(LeadOutMoves::Continuing(*from, last, point));
            last = point;
            if (clamped)
                break;
        }
    }
    if (height > rise)
        segment.leadOuts.push_back(
            LeadOutMoves::Continuing(*from, last, last + VectorEnt(0.0, 0.0, height - rise)));
    segment.typesOfLeadOut |= LeadOutMoves::kZRamp;
}
