/*
 * Converts between a tool direction and its tilt and C angles; the reverse takes C from the
 * heading in XY, turns the vector back by it and reads the tilt from what remains.
 */
#include "Dravin/DravinGeneric/toolaxis/ToolAxisAngles.h"

#include "Baskel/Kernel/OrvexKernel.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr double kAngleDegToRad = std::numbers::pi / 180.0;
VectorEnt const kXAxis(1.0, 0.0, 0.0);
VectorEnt const kYAxis(0.0, 1.0, 0.0);
VectorEnt const kZAxis(0.0, 0.0, 1.0);

double NormalizedDegrees(double radians)
{
    return NormalizeAngle(radians, false, false) / kAngleDegToRad;
}
} // namespace

VectorEnt ToolVectorFromRotAngles(RotAngles const& angles, bool useB)
{
    VectorEnt v = useB ? OrvexKernel::RotateVectorAboutAxis(kZAxis, kYAxis, angles.b * kAngleDegToRad)
                       : OrvexKernel::RotateVectorAboutAxis(kZAxis, kXAxis, angles.a * kAngleDegToRad);
    return OrvexKernel::RotateVectorAboutAxis(v, kZAxis, angles.c * kAngleDegToRad);
}

RotAngles RotAnglesFromToolVector(VectorEnt const& v, bool useB)
{
    RotAngles result;
    double& tilt = useB ? result.b : result.a;
    // A vertical vector has no heading in XY, so C stays 0.
    if (std::fabs(v.x) < 1e-8 && std::fabs(v.y) < 1e-8)
    {
        tilt = v.z < 0.0 ? 180.0 : 0.0;
        return result;
    }
    double const halfPi = std::numbers::pi / 2.0;
    // A tilt about X leans the vector along Y, a quarter turn from the X heading that B gives,
    // hence the halfPi.
    double c = useB ? NormalizeAngle(std::atan2(v.y, v.x), false, false)
                    : NormalizeAngle(std::atan2(v.y, v.x) - halfPi, false, false);
    VectorEnt const r = OrvexKernel::RotateVectorAboutAxis(v, kZAxis, -c);
    // For (1, 0, 1) with useB, C is 0 and B is 90 - 45 = 45.
    tilt = useB ? NormalizedDegrees(halfPi - std::atan2(r.z, r.x)) : NormalizedDegrees(std::atan2(r.z, r.y) - halfPi);
    result.c = c / kAngleDegToRad;
    return result;
}
