#pragma once
// A cheap test that two line segments cannot meet in the bounded XY query of Intersector (Intersect(a, b,
// true, true) on two lines), so that the graph steps that try many pairs skip the query where it would find
// nothing.
#include "Tivu/VectorEnt.h"

#include <cmath>

// True only when the query certainly finds no point: both ends of one segment lie on one side of the
// other's carrier, 1e-4 or more from it, with the carriers not parallel. The query's tolerances (1e-5 for
// shared and equal ends, 1e-8 at the ends of its crossing parameters) are far below that margin, and the
// margin is far above its rounding for segments up to 100 long within 1e4 of the origin, where it is used;
// false (ask the query) for anything else.
inline bool SegmentsApartXY(VectorEnt const& a0, VectorEnt const& a1, VectorEnt const& b0, VectorEnt const& b1)
{
    constexpr double Margin = 1e-4;
    constexpr double Reach = 1e4;
    constexpr double MaxLength = 100.0;
    auto within = [](VectorEnt const& p) { return std::fabs(p.x) <= Reach && std::fabs(p.y) <= Reach; };
    if (!within(a0) || !within(a1) || !within(b0) || !within(b1)) // also false for what is not a number
        return false;
    double const ux = a1.x - a0.x, uy = a1.y - a0.y, vx = b1.x - b0.x, vy = b1.y - b0.y;
    double const uu = ux * ux + uy * uy, vv = vx * vx + vy * vy;
    if (!(uu > 1e-18) || !(vv > 1e-18) || uu > MaxLength * MaxLength || vv > MaxLength * MaxLength)
        return false;
    double const lu = std::sqrt(uu), lv = std::sqrt(vv);
    if (!(std::fabs(ux * vy - uy * vx) >= 1e-5 * lu * lv))
        return false;
    // Signed distances from a carrier: (p - s) x d / |d|.
    auto oneSide = [](double d0, double d1) { return (d0 > Margin && d1 > Margin) || (d0 < -Margin && d1 < -Margin); };
    double const b0a = ((b0.x - a0.x) * uy - (b0.y - a0.y) * ux) / lu;
    double const b1a = ((b1.x - a0.x) * uy - (b1.y - a0.y) * ux) / lu;
    if (oneSide(b0a, b1a))
        return true;
    double const a0b = ((a0.x - b0.x) * vy - (a0.y - b0.y) * vx) / lv;
    double const a1b = ((a1.x - b0.x) * vy - (a1.y - b0.y) * vx) / lv;
    return oneSide(a0b, a1b);
}
