#pragma once
// The slice of one cylinder of the radial slicer, in the unrolled cylinder: x along the axis, y the arc
// length at the radius, z (the slice's height) the radius.
#include "Slicer/SlicerExport.h"
#include "Slicer/TivuSlice.h"

class SLICER_EXPORT TivuRadialSlice : public TivuSlice
{
public:
    TivuRadialSlice(double layerThickness, double radius, bool allowOpen);
    TivuRadialSlice(TivuRadialSlice const&);
    TivuRadialSlice& operator=(TivuRadialSlice const&);
    TivuRadialSlice(TivuRadialSlice&&) noexcept;
    TivuRadialSlice& operator=(TivuRadialSlice&&) noexcept;
    ~TivuRadialSlice() override;

    double getLayerThickness() const { return m_layerThickness; }

    // Cuts every facet edge by the cylinder and joins the pieces as the planar contouring does.
    void generateContour() override;

private:
    double m_layerThickness = 0.001;
};
