/*
 * Cuts a mesh once per entry of slicePoints and collects the first layer of each cut in slices,
 * tagged with its plane, level and index. The caller fills slicePoints before calling
 * SliceTheModel; the spine and reference given to the constructor are only checked there, while
 * each frame comes from the point's own tangent and reference.
 */
#include "Slicer/SpineSlicer.h"

SpineSlicer::SpineSlicer(std::wstring const& stlFile, Profile const& spine_, VectorEnt const& reference_,
                         double layerThickness, double surfaceTolerance)
    : m_slicer(surfaceTolerance, 1.0, false, nullptr, true, false), m_stlFile(stlFile), spine(spine_),
      reference(reference_), m_layerThickness(layerThickness)
{
}

SpineSlicer::~SpineSlicer() = default;

SpineSlicer::Matrix3 SpineSlicer::CalcSlicePlane(SlicePoint const& point)
{
    VectorEnt const& t = point.tangent;
    // A reference parallel to t makes this product zero and leaves no in-plane axes. With t = (0,
    // 0, 1) and reference (1, 0, 0), y is (0, 1, 0), x is (1, 0, 0) and the frame is the identity.
    VectorEnt y = t.Cross(point.reference);
    y.Normalize();
    VectorEnt x = y.Cross(t);
    x.Normalize();
    return Matrix3{x.x, x.y, x.z, y.x, y.y, y.z, t.x, t.y, t.z};
}

double SpineSlicer::CalcSliceZ(SlicePoint const& point, Matrix3 const& plane)
{
    VectorEnt const& p = point.position;
    return plane(2, 0) * p.x + plane(2, 1) * p.y + plane(2, 2) * p.z;
}

bool SpineSlicer::SliceTheModel(double stitchingGap, std::vector<STLFacet> const* facets)
{
    if (spine.Size() == 0 || reference.LengthSquared() < 1e-5)
        return false;
    if (!m_slicer.readModelFromFile(m_stlFile, facets) || slicePoints.empty())
        return false;
    m_slicer.SetSliceExactlyAtZ(true);
    int64_t k = 0;
    VectorEnt const zero;
    for (SlicePoint const& point : slicePoints)
    {
        Matrix3 const m = CalcSlicePlane(point);
        double const z = CalcSliceZ(point, m);
        if (m_slicer.sliceModel(m_layerThickness, m, zero, false, z, z, MergeFromBoth, nullptr))
        {
            std::vector<Slice> layers = m_slicer.getLayers(1e-5, stitchingGap, false);
            if (!layers.empty() && layers.front().m_profiles.Size() > 0)
            {
                Slice& first = layers.front();
                first.m_plane = m;
                first.m_z = z;
                // k counts layers kept, not points visited, so a point without a contour leaves no
                // gap in the indices.
                first.m_layerIndex = k;
                first.m_profiles[0]->SetViewMatrix(m);
                slices.push_back(first);
                ++k;
            }
        }
        if (slicePoints.size() >= 2)
            m_slicer.ResetModel();
    }
    return !slices.empty();
}
