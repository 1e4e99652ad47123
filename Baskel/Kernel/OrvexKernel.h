#pragma once
// Stateless vector mathematics of multi-axis deposition: rotations about an axis, confinement of a tool
// vector to angle limits, the lead/lag and tilt of a tool vector against the direction of travel, and the
// tool position tangent to a set of surfaces. Angles passed as arguments are radians; angle limits are
// degrees.
#include "Baskel/BaskelExport.h"
#include "Tivu/VectorEnt.h"

class ISurfaces;
class SurfacePoint;

namespace OrvexKernel
{
using Matrix3 = mathkit::Matrix<3, 3, double>;

struct AngleLimits
{
    bool active = false;
    double first = 0.0;
    double second = 0.0;
};

// Mapping a vector by the result (row vector times matrix) turns it by minus the angle about the axis; a zero
// axis gives cos(angle) times the identity.
BASKEL_EXPORT Matrix3 MakeRotationMatrix(double angle, VectorEnt const& axis);

// v turned by angle about axis (counter-clockwise seen from the axis tip), keeping its length. A vector along
// the axis, a zero axis and a zero vector come back unchanged.
BASKEL_EXPORT VectorEnt RotateVectorAboutAxis(VectorEnt const& v, VectorEnt const& axis, double angle);

// Keeps the side tilt of a rotary build, measured in the plane across the travel, within [minimum, maximum].
BASKEL_EXPORT VectorEnt ConfineRotaryToolVectorToSideTiltLimit(bool reverseSide, double minimum,
                                                               double maximum, VectorEnt const& point,
                                                               VectorEnt const& travel,
                                                               VectorEnt const& toolVector);

// The tool vector confined to a cone about reference (first bound minimum, second maximum) and to the plane
// limits (bounds in either order); always a unit vector, or zero.
BASKEL_EXPORT VectorEnt ConfineToolVectorToLimits(AngleLimits const& conical, AngleLimits const& yz,
                                                  AngleLimits const& xz, AngleLimits const& xy,
                                                  VectorEnt const& fallbackDirection,
                                                  VectorEnt const& fallbackAxis, VectorEnt const& toolVector,
                                                  VectorEnt const& reference);

// Leans the tool vector by leadLag along the travel and tilts it by tilt across it; both below 1e-8 return
// the input unchanged.
BASKEL_EXPORT VectorEnt AdjustToolVectorForLeadLagTilt(double leadLag, double tilt, VectorEnt const& baseAxis,
                                                       VectorEnt const& surfaceAxis, VectorEnt const& point,
                                                       VectorEnt const& travel, VectorEnt const& toolVector,
                                                       bool radialFrame);

// Projects point (mapped by toWorld) onto every surface of the set within searchDistance and picks a wall:
// radial picks the nearest, otherwise the one whose normal stands most nearly square to the travel (between
// 22.5 and 157.5 degrees). Faces within 10 degrees of up (the radial direction when radial is set, else Z)
// never count. outPoint receives the surface point and outTangent the direction up the wall, both
// mapped by toView. False, with the outputs untouched, when no surface qualifies.
BASKEL_EXPORT bool CalcTangentToolPositionOnSurfaces(VectorEnt const& point, ISurfaces* surfaces,
                                                     Matrix3 const& toWorld, Matrix3 const& toView,
                                                     double searchDistance, VectorEnt const& travel,
                                                     bool radial, SurfacePoint& outPoint,
                                                     VectorEnt& outTangent);
} // namespace OrvexKernel
