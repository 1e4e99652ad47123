#pragma once
// The radial mesh slicer: cuts a mesh by coaxial cylinders about the Z axis of a slicing frame, their radii
// stepping out by the layer thickness. Contours lie in the unrolled cylinder: x along the axis, y the arc
// length at the radius, z the radius.
#include "Slicer/STLFacet.h"
#include "Slicer/Slice.h"
#include "Slicer/SliceBitmapFrame.h"
#include "Slicer/SlicerExport.h"
#include "Slicer/TivuPath.h"
#include "Slicer/TivuRadialSlice.h"
#include "Tivu/LineEnt.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"
#include "Tivu/VectorEnt.h"

#include <cstddef>
#include <mutex>
#include <queue>
#include <string>
#include <utility>
#include <vector>

class Region;
class TivuDebugger;

// Above means larger radii.
enum MergeDirectionRadialSlicer : int32_t
{
    RadialMergeFromAbove = 0,
    RadialMergeFromBelow = 1,
    RadialMergeFromBoth = 2,
};

enum ContoursToSaveRadialSlicer : int32_t
{
    RadialSaveAllContours = 0,
    RadialSaveGoodContours = 1,
    RadialSaveBadContours = 2,
};

class SLICER_EXPORT RadialSlicer
{
public:
    using Matrix3 = VectorEnt::Matrix3;
    using SliceEntry = std::pair<TivuRadialSlice*, double>;

    using bmapInfo = SliceBitmapFrame;

    RadialSlicer();
    // b2 is the slicing-solids setting; the debugger is accepted and not used.
    RadialSlicer(double surfaceTolerance, double smallestBeadWidth, bool b1, double maxEdgeLength,
                 TivuDebugger* debugger, bool b2, bool adaptiveLayers);
    RadialSlicer(RadialSlicer const&) = delete;
    RadialSlicer& operator=(RadialSlicer const&) = delete;
    ~RadialSlicer();

    double ModelRMin() const { return m_rMin; }
    double ModelRMax() const { return m_rMax; }
    bool RLimsOutOfRange() const { return m_rLimitsOutOfRange; }
    void SetSliceExactlyAtR(bool exactly) { m_sliceExactlyAtR = exactly; }

    // False when the model cannot be read, the range misses it, or no usable cylinder results.
    bool sliceModel(std::wstring const& path, double layerThickness, Matrix3 const& frame,
                    VectorEnt const& origin, bool sliceWholePart, double rMin, double rMax,
                    MergeDirectionRadialSlicer direction, std::vector<STLFacet> const* facets);
    bool sliceModelAtR(std::wstring const& path, double layerThickness, Matrix3 const& frame,
                       VectorEnt const& origin, double r);
    bool readModelFromFile(std::wstring const& path, std::vector<STLFacet> const* facets);
    bool saveModelToFile(std::wstring const& path) const;

    // The fourth argument has no effect.
    bool TransformToSliceCoordinateSystem(Matrix3 const& frame, VectorEnt const& origin, double rBreak,
                                          double);
    void InitializeZLimits(double& layer, double layerIn, double rMin, double& rMax, double& start,
                           double& end, bool sliceWholePart);
    void sliceFacets(double start, double end, double layer);
    void mergeRegions();
    void contourSlices();
    void contourSlice(std::queue<TivuRadialSlice*>& queue);
    bool contourAt(TivuRadialSlice& slice) const;
    TivuRadialSlice mergeSlices(TivuRadialSlice const& first, TivuRadialSlice const& second, double r) const;

    // The first argument has no effect.
    std::vector<Slice> getLayers(double, double stitchingGap) const;
    std::vector<ProfileList> getSlices() const;
    // Three lines per facet in its stored coordinates; with limit set, stops once more than maxLines are
    // made.
    std::vector<LineEnt> getFacets(bool limit, double maxLines) const;
    TivuPath convertProfileToPath(Profile const& profile) const;
    Profile convertPathToProfile(TivuPath const& path, double z) const;

    void saveContours(std::wstring const& folder, ContoursToSaveRadialSlicer which) const;
    void saveContoursToBMap(std::wstring const& folder, std::size_t first, std::size_t end,
                            bmapInfo const& frame) const;
    void saveSlices(std::wstring const& folder) const;

    // Read access to the run's state.
    std::vector<STLFacet> const& getModelFacets() const { return m_facets; }
    std::vector<Region> const& getRegions() const { return m_regions; }
    std::vector<TivuRadialSlice> const& getTivuSlices() const { return m_slices; }
    std::vector<SliceEntry> const& getGoodSlices() const { return m_goodSlices; }
    std::vector<SliceEntry> const& getFailedSlices() const { return m_failedSlices; }
    std::vector<SliceEntry> const& getAllSlices() const { return m_allSlices; }

    // Set by the caller after construction.
    double m_maxGapToCloseRadialContours = 0.01;
    bool m_orientRingPaths = false;
    bool m_splitPathsAtJumps = false;
    bool m_stitchSpirals = false;

private:
    void orientRingPaths(TivuRadialSlice& slice) const;
    void splitPathsAtJumps(TivuRadialSlice& slice) const;
    void StichSpirallingProfilesTogether(ProfileList& profiles) const;

    std::vector<Region> m_regions;
    std::vector<STLFacet> m_facets;
    std::vector<TivuRadialSlice> m_slices;
    std::vector<TivuRadialSlice> m_recoverySlices;
    std::vector<SliceEntry> m_goodSlices;
    std::vector<SliceEntry> m_failedSlices;
    std::vector<SliceEntry> m_allSlices;
    std::mutex m_queueMutex;
    double m_rMin;
    double m_rMax;
    double m_tolerance = 0.01;
    double m_beadWidth = 1.0;
    bool m_halfStepFromBottom = false;
    bool m_allowOpenContours = false;
    bool m_adaptiveLayers = false;
    bool m_sliceExactlyAtR = false;
    bool m_rLimitsOutOfRange = false;
    double m_maxEdgeLength = 1.0;
    double m_layerThickness = 0.001;
};
