/*
 * Defaults built on the virtual geometry: inequality negates IsEqual, and the distance is the root
 * of ClosestPoint's squared distance.
 */
#include "Tivu/ProfileEnt.h"

#include <cmath>

BaseEnt::~BaseEnt() = default;

ProfileEnt::~ProfileEnt() = default;

bool ProfileEnt::IsNotEqual(ProfileEnt const& other) const
{
    return !IsEqual(other);
}

VectorEnt ProfileEnt::ClosestPointAndDistance(VectorEnt const& p, double& distance) const
{
    double squared = 0.0;
    VectorEnt point = ClosestPoint(p, squared);
    distance = std::sqrt(squared);
    return point;
}
