#pragma once
// The walk along a circular or elliptic sweep that the linearisations share: equal angle steps from the start
// angle, the last point landing exactly on the end angle. Internal to the geometry library.
#include "Tivu/VectorEnt.h"

namespace TivuWalk
{

// The end angle of the walk, on the step's side of the start so the walk can reach it.
inline double EndAngle(double start, double sweep, double step, bool keepFullTurn)
{
    using TivuNum::TwoPi;
    double end = NormalizeAngle(start + sweep, false, keepFullTurn);
    bool const fullTurn = step > 0.0 ? (sweep > TwoPi || std::fabs(sweep - TwoPi) < 1e-8)
                                     : (sweep < -TwoPi || std::fabs(sweep + TwoPi) < 1e-8);
    if (std::fabs(end - start) < 1e-8 && fullTurn)
        end += step > 0.0 ? TwoPi : -TwoPi;
    else if (step > 0.0)
    {
        if (start > end)
            end += TwoPi;
    }
    else if (end > start)
    {
        end -= TwoPi;
    }
    return end;
}

// Calls visit(θ) for θ = start, start + step, ... up to end (the last θ is end itself). A zero or non-finite
// step visits nothing.
template <typename Visit> void Walk(double start, double end, double step, Visit&& visit)
{
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(step) || step == 0.0)
        return;
    double theta = start;
    while (std::fabs(theta - end) < 1e-8 || (step > 0.0 ? !(theta > end) : !(theta < end)))
    {
        visit(theta);
        double next = theta + step;
        if (next == theta)
            return; // a step below the angle's resolution would never arrive
        theta = next;
        if (std::fabs(theta - end) < 1e-8)
            theta = end;
    }
}

// Half the angle of a chord whose sagitta on a circle of the radius is chordTol: acos((r − tol)/r), or its
// equal 2·asin(√(tol/2r)) where the first rounds to 0 for a tolerance tiny against the radius.
inline double HalfChordAngle(double radius, double chordTol)
{
    double a = std::acos((radius - chordTol) / radius);
    if (!(a > 0.0))
        a = 2.0 * std::asin(std::sqrt(chordTol / (2.0 * radius)));
    return a;
}

} // namespace TivuWalk
