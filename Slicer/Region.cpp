/*
 * Turns a facet's height span and slope into a band with one of four layer steps.
 */
#include "Slicer/Region.h"

#include "Slicer/STLFacet.h"
#include "Tivu/VectorEnt.h"

namespace
{
bool AtMost(double a, double t)
{
    return LessOrEqualWithinTol(a, t, 1e-8);
}
} // namespace

Region::Region(STLFacet const& facet, double layerHeight) : band(facet.getZMin(), facet.getZMax())
{
    // The angle is 0 for a level facet; at 20 degrees a layer height of 0.3 gives 0.1.
    double a = facet.getAngle();
    if (AtMost(a, TivuNum::Pi / 18.0))
        step = layerHeight / 4.0;
    else if (AtMost(a, TivuNum::Pi / 6.0))
        step = layerHeight / 3.0;
    else if (AtMost(a, TivuNum::Pi / 3.0))
        step = layerHeight / 2.0;
    else
        step = layerHeight;
}

Region& Region::operator=(Region const&) = default;
Region& Region::operator=(Region&&) = default;
