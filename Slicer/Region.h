#pragma once
// A height band with the layer step that suits it, for adaptive slicing.
#include "Slicer/Point2D.h"
#include "Slicer/SlicerExport.h"

class STLFacet;

class SLICER_EXPORT Region
{
public:
    Region() = default;
    Region(double zMin, double zMax, double step) : band(zMin, zMax), step(step) {}
    // The facet's height span, with a step from its slope: the flatter the facet, the finer the layers.
    Region(STLFacet const& facet, double layerHeight);
    Region(Region const&) = default;
    Region(Region&&) = default;
    Region& operator=(Region const&);
    Region& operator=(Region&&);
    ~Region() = default;

    double zMin() const { return band.getX(); }
    double zMax() const { return band.getY(); }

    // x = zMin, y = zMax.
    Point2D band;
    double step = 0.0;
};
