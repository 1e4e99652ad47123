#pragma once
// Cuts a mesh by planes along a guide curve: each plane goes through a point of the spine, is normal to the
// spine's tangent there and takes its in-plane axes from a reference vector. Each plane is cut once by a
// planar slicer.
#include "Slicer/STLFacet.h"
#include "Slicer/Slice.h"
#include "Slicer/Slicer.h"
#include "Slicer/SlicerExport.h"
#include "Tivu/Profile.h"
#include "Tivu/VectorEnt.h"

#include <cstdint>
#include <string>
#include <vector>

struct SLICER_EXPORT SlicePoint
{
    VectorEnt position;
    // The plane normal; not normalised by the slicer.
    VectorEnt tangent;
    // Not parallel to the tangent; fixes the plane's in-plane axes.
    VectorEnt reference;
};

class SLICER_EXPORT SpineSlicer
{
public:
    using Matrix3 = VectorEnt::Matrix3;

    // The spine is held by reference and must outlive the slicer.
    SpineSlicer(std::wstring const& stlFile, Profile const& spine, VectorEnt const& reference,
                double layerThickness, double surfaceTolerance);
    SpineSlicer(SpineSlicer const&) = delete;
    SpineSlicer& operator=(SpineSlicer const&) = delete;
    ~SpineSlicer();

    // Loads the mesh (from the facets when given) and cuts it once per slice point; true when a layer was
    // found.
    bool SliceTheModel(double stitchingGap, std::vector<STLFacet> const* facets);

    // The frame of a slice point: rows x = (y x t) normalised, y = (t x r) normalised, and t itself.
    static Matrix3 CalcSlicePlane(SlicePoint const& point);
    // The level of the point's position along the frame's third axis.
    static double CalcSliceZ(SlicePoint const& point, Matrix3 const& plane);

private:
    Slicer m_slicer;

public:
    std::vector<Slice> slices;
    int32_t layerNumber = 0;

private:
    std::wstring m_stlFile;
    Profile const& spine;
    VectorEnt reference;
    double m_layerThickness;

public:
    std::vector<SlicePoint> slicePoints;
};
