/*
 * Rotates both ends of a copy of the line about its midpoint by one signed quarter turn, so the
 * original stays unchanged.
 */
#include "Baskel/Strategies/ThinWall/PerpendicularLine.h"

LineEnt MakePerpendicularLine(LineEnt const& line, bool left)
{
    VectorEnt const mid = line.PointAtParameter(0.5);
    double const angle = NormalizeAngle(left ? TivuNum::HalfPi : -TivuNum::HalfPi, false, false);
    LineEnt turned(line);
    // VectorEnt::RotateXY leaves z alone.
    turned.Set(line.StartPt().RotatedXY(angle, mid), line.EndPt().RotatedXY(angle, mid));
    return turned;
}
