#pragma once
// The planar mesh slicer: maps a mesh into the frame of a build plane, cuts it by a stack of planes, contours
// the slices in parallel, repairs slices whose contours stay open from hidden neighbours, and builds the
// layers' closed, oriented and cleaned contours.
#include "Slicer/FacetSource.h"
#include "Slicer/STLFacet.h"
#include "Slicer/Slice.h"
#include "Slicer/SliceBitmapFrame.h"
#include "Slicer/SlicerExport.h"
#include "Slicer/SlicingNotes.h"
#include "Slicer/TivuPath.h"
#include "Slicer/TivuSlice.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"
#include "Tivu/VectorEnt.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <utility>
#include <vector>

class Region;
class SliceCrossingPlaces;
class SliceSegmentBuffer;
struct SlicingEstimate;
class TivuDebugger;

class SLICER_EXPORT Slicer
{
public:
    using Matrix3 = VectorEnt::Matrix3;
    // A slice the layers are built from, with its preferred height.
    using SliceEntry = std::pair<TivuSlice*, double>;

    // The frame shared by the pictures of one saveContours call.
    using bmapInfo = SliceBitmapFrame;

    Slicer();
    // The debugger is accepted and not used.
    Slicer(double tolerance, double beadWidth, bool forStock, TivuDebugger* debugger, bool slicingSolids,
           bool adaptiveLayers);
    // Lines the slices up with the heights of another slicing; the purpose is kept by the caller only.
    Slicer(double tolerance, double beadWidth, bool forStock, std::vector<double> heights,
           GeometryPurpose purpose, TivuDebugger* debugger, bool slicingSolids, bool adaptiveLayers);
    Slicer(Slicer const&) = delete;
    Slicer& operator=(Slicer const&) = delete;
    ~Slicer();

    // Loading appends to the model: from the facets when given (the file is then not touched), else from the
    // binary STL file.
    bool readModelFromFile(std::wstring const& path, std::vector<STLFacet> const* facets);
    // The same with the facets handed over: they become the model without a copy when none is loaded yet.
    bool readModelFromFile(std::wstring const& path, std::vector<STLFacet>&& facets);
    // The working model as it stands: in slice coordinates once the model was transformed.
    bool saveModelToFile(std::wstring const& path) const;

    bool sliceModel(std::wstring const& path, double layerHeight, Matrix3 const& plane,
                    VectorEnt const& origin, bool sliceWholePart, double minZ, double maxZ,
                    MergeDirection direction, std::vector<STLFacet> const* facets);
    // Loads the facets handed over (as the overload above) and slices them.
    bool sliceModel(std::wstring const& path, double layerHeight, Matrix3 const& plane,
                    VectorEnt const& origin, bool sliceWholePart, double minZ, double maxZ,
                    MergeDirection direction, std::vector<STLFacet>&& facets);
    // Slices the source's facets, read from it run by run as the slicing needs them, with the messages,
    // slices and layers of the form above given the same facets: no facet is held, each slice holds the
    // segments its facets cut from it until it is contoured, and a slice that does not close is repaired from
    // slices above and below it read from the source again. The source is read until this returns. Only a
    // slicer that lets its facets go once contoured slices so; one that keeps its model (for the debug
    // writers, a second slicing, one holding a model already), or adaptive layers, read the facets into its
    // model.
    bool sliceModel(FacetSource const& source, double layerHeight, Matrix3 const& plane,
                    VectorEnt const& origin, bool sliceWholePart, double minZ, double maxZ,
                    MergeDirection direction);
    // Slices the model already loaded; true when at least one good slice results.
    bool sliceModel(double layerHeight, Matrix3 const& plane, VectorEnt const& origin, bool sliceWholePart,
                    double minZ, double maxZ, MergeDirection direction, std::vector<STLFacet> const* facets);
    // One slice at height z.
    bool sliceModelAtZ(std::wstring const& path, double layerHeight, Matrix3 const& plane,
                       VectorEnt const& origin, double z, std::vector<STLFacet> const* facets);
    // One slice in the plane itself, of the model already loaded.
    bool sliceModelUsingPlane(std::wstring const& path, double layerHeight, Matrix3 const& plane,
                              VectorEnt const& origin, std::vector<STLFacet> const* facets);
    void SetSliceExactlyAtZ(bool exactly) { m_sliceExactlyAtZ = exactly; }

    // The layers in ascending height; the first argument is not used.
    std::vector<Slice> getLayers(double, double stitchGap, bool expectCirclesAboutZ) const;
    // The paths of every slice that has any, as profiles.
    std::vector<ProfileList> getSlices() const;

    // The steps of a run.
    bool TransformToSliceCoordinateSystem(Matrix3 const& plane, VectorEnt const& origin);
    void InitializeZLimits(double& step, double layerHeight, double minZ, double& maxZ, double& zStart,
                           double& zEnd, bool sliceWholePart);
    void sliceFacets(double zStart, double zEnd, double step);
    // The facets into the uniform slices made, on every processor.
    void bucketFacets(double zStart, double step);
    void mergeRegions();
    void contourSlices();
    // Contours slices [first, end) on every processor (building each layer whose slice is whole, when asked).
    void contourSliceRange(std::size_t first, std::size_t end);
    // The layers built as their slices were contoured, let go.
    void forgetContouredLayers() const;
    // The worker form: takes slices off the queue until it is empty.
    void contourSlice(std::queue<TivuSlice*>& queue);
    // Gives the slice the facets spanning its height and contours it; true when it has paths, all closed.
    bool contourAt(TivuSlice& slice) const;
    TivuSlice mergeSlices(TivuSlice const& first, TivuSlice const& second, double z) const;
    Profile convertPathToProfile(TivuPath const& path, double z) const;
    TivuPath convertProfileToPath(Profile const& profile) const;

    // Back to the loaded state: no slices, the model as loaded. Limits and flags stay.
    void ResetModel();
    void ResetModelToWCS();
    // What the last slicing mended or could not (its lost layers complete once getLayers has run), and why
    // it planned no slice.
    SlicingNotes const& Notes() const { return m_notes; }
    // Ends of a slice's contours still open after its gap closing are joined within this distance: twice the
    // surface tolerance, as two faces tessellated apart each stray up to the tolerance from their edge.
    double ClosingDistance() const { return 2.0 * m_tolerance; }

    double ModelZMin() const { return m_zMin; }
    double ModelZMax() const { return m_zMax; }
    bool ZLimsOutOfRange() const { return m_zLimitsOutOfRange; }

    // Debug output: pictures of the contours of a range of slices, and the facets of each slice as STL.
    void saveContours(std::wstring const& directory, ContoursToSave which) const;
    void saveContoursToBMap(std::wstring const& directory, std::size_t first, std::size_t end,
                            bmapInfo const& frame) const;
    void saveSlices(std::wstring const& prefix) const;

    // Read access to the run's state.
    std::vector<STLFacet> const& getFacets() const { return m_facets; }
    std::vector<Region> const& getRegions() const { return m_regions; }
    std::vector<TivuSlice> const& getTivuSlices() const { return m_slices; }
    std::vector<SliceEntry> const& getGoodSlices() const { return m_goodSlices; }
    std::vector<SliceEntry> const& getAllSlices() const { return m_allSlices; }

    // The flag that the reading, slicing and layer building poll between their steps; once it is set they
    // stop and give nothing. The flag must outlive the slicer; null: not polled.
    void SetCancelFlag(std::atomic<bool> const* flag) { m_cancel = flag; }
    bool Cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }

    // Set by the caller before slicing: the first height moves onto the layer grid; cleared afterwards.
    bool m_snapStartToLayerGrid = false;
    // Set by a caller that only takes the layers afterwards (no debug output of the model or the slices'
    // facets): each slice's list of facets goes once it is contoured, and the model once the slices are
    // repaired, so that a large part's facets are not held while its layers are built.
    bool m_releaseFacetsOnceContoured = false;
    // Set by a caller that only takes the layers afterwards, before slicing: each slice whose paths are whole
    // is built into its layer as soon as it is contoured, at this stitching gap, and its paths go. A finely
    // tessellated part's contours are then held a few slices at a time rather than all at once. getLayers
    // gives the layers built (at this gap, whatever gap it is given) with those of the repaired slices, once:
    // the slices built have no paths left to build them again.
    void BuildLayersAsContoured(double stitchGap) { m_contouredLayerGap = stitchGap; }
    // The room of the segments cut from a source at a time: past it the slices are cut and contoured in bands
    // of consecutive slices that fit it (one slice at least), each after the one before is contoured.
    void SetSegmentBand(std::size_t bytes) { m_segmentBandBytes = bytes; }

private:
    // The heights of the slices: their step and the first and last; false when they miss the model.
    bool planSlices(double layerHeight, double minZ, double maxZ, bool sliceWholePart, double& step,
                    double& zStart, double& zEnd);
    // From the slices made on: contouring, repair and the lists of good and failed slices.
    bool contourAndRepair(double step, MergeDirection direction);
    void classifyAndRepair(double step, MergeDirection direction);
    // The uniform slices the estimate counts, from zStart a step apart; none, with the refusal's message,
    // when the estimate passes the limits.
    bool makeUniformSlices(SlicingEstimate const& estimate, double zStart, double step);
    // The uniform slices of the source (m_source), each given the segments of the facets that span it.
    void sliceSource(double zStart, double zEnd, double step);
    // Its steps once the slices are made, in their order: the crossings of each run of facets with each
    // slice counted (and each slice given its steepest facet's angle), the counts made places, and a band of
    // slices at a time the segments cut into their places and closed up (SliceCrossingPlaces); false when
    // the source could not be read again or changed.
    struct SourceSliceStack;
    bool cutSourceSegments(SourceSliceStack const& stack);
    bool countSourceCrossings(SourceSliceStack const& stack, SliceCrossingPlaces& places);
    bool cutSourceBand(SourceSliceStack const& stack, SliceCrossingPlaces& places, std::size_t first,
                       std::size_t end);
    void closeUpSourceBand(SliceCrossingPlaces const& places, std::size_t first, std::size_t end);
    // contourAt with the slice's segments read from the source.
    bool contourFromSource(TivuSlice& slice) const;
    // The segments that the source's facets spanning z cut from its plane (when asked for) and the steepest
    // angle of those facets; false when the source cannot be read.
    bool sourceFacetsAt(double z, std::vector<std::vector<SliceSegment>>* found, double& steepest) const;
    // The layer of one slice at the height.
    Slice makeLayer(TivuSlice const& slice, double z, double stitchGap) const;
    // The notes of a slicing that planned no slice from zStart, and of the repair of one that did (the
    // slices taken from neighbours, by their place among the recovery slices and their height).
    void noteNoSlice(double zStart, bool sliceWholePart);
    // besideFaces: the heights of those taken from a slice just beside a flat face lying in their plane.
    void noteRepairs(std::vector<std::pair<std::size_t, double>> const& taken,
                     std::vector<double> const& besideFaces);
    // The heights of the model's flat faces (all three corners at one height), ascending: a whole mesh's
    // slice in the plane of one meets the face's outline from both of its sides and does not close.
    std::vector<double> flatFaceHeights() const;
    // The heights of the layers just made from slices that did not close and kept nothing.
    void noteLostLayers(std::vector<Slice> const& made, std::vector<char> const& kept) const;

    std::vector<Region> m_regions;
    std::vector<STLFacet> m_facets;
    // The model as loaded, kept only while the working facets are transformed away from it.
    std::vector<STLFacet> m_referenceFacets;
    bool m_transformed = false;
    std::vector<TivuSlice> m_slices;
    std::vector<TivuSlice> m_recoverySlices;
    std::vector<SliceEntry> m_goodSlices;
    std::vector<SliceEntry> m_failedSlices;
    std::vector<SliceEntry> m_allSlices;
    // The slices that did not close and were kept as they are, in address order; the notes of the slicing
    // (its lost layers found as the layers are built).
    std::vector<TivuSlice const*> m_openSlices;
    mutable SlicingNotes m_notes;
    // BuildLayersAsContoured: the gap (negative: off), and each slice's layer once built (m_slices' order),
    // which getLayers hands over.
    double m_contouredLayerGap = -1.0;
    mutable std::vector<Slice> m_contouredLayers;
    mutable std::vector<char> m_contouredLayerBuilt;
    std::mutex m_queueMutex;
    double m_zMin;
    double m_zMax;
    std::vector<double> m_layerHeights;
    double m_tolerance = 0.01;
    double m_beadWidth = 1.0;
    bool m_halfStepFromBottom = false;
    bool m_allowOpenContours = false;
    bool m_adaptiveLayers = false;
    bool m_sliceExactlyAtZ = false;
    bool m_zLimitsOutOfRange = false;
    std::atomic<bool> const* m_cancel = nullptr;
    // The facets, in slice coordinates, while a slicing reads them from a source, and the segments they cut
    // from the slices until those are contoured.
    FacetSource const* m_source = nullptr;
    std::unique_ptr<SliceSegmentBuffer> m_segmentBuffer;
    // The first slice whose segments the buffer holds, and whether the slices were contoured band by band as
    // their segments were cut (sliceSource), so that contourAndRepair does not contour them again.
    std::size_t m_segmentBufferFirst = 0;
    bool m_slicesContoured = false;
    std::size_t m_segmentBandBytes = std::size_t{16} << 20;
};
