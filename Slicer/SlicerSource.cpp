// The planar slicer over a facet source: the facets are read run by run each time the slicing needs them
// (their heights, their crossings counted, their crossings cut), never held, and each slice holds the
// segments its facets cut from it in place of the facets.
#include "Slicer/Slicer.h"

#include "Slicer/SliceCrossingPlaces.h"
#include "Slicer/SliceSegmentBuffer.h"
#include "Slicer/SlicerCommon.h"
#include "Slicer/SlicerMessages.h"
#include "Slicer/SlicingLimits.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <ostream>
#include <utility>

namespace
{
// The lowest and highest corner of a facet, as STLFacet::getZMin and getZMax give them.
std::pair<double, double> SourceFacetHeights(Point3D const* corners)
{
    double const a = corners[0].getZ(), b = corners[1].getZ(), c = corners[2].getZ();
    return {std::min({a, b, c}), std::max({a, b, c})};
}

// The slot raised to the angle when that is larger.
void RaiseTo(std::atomic<double>& slot, double angle)
{
    double seen = slot.load(std::memory_order_relaxed);
    while (angle > seen && !slot.compare_exchange_weak(seen, angle, std::memory_order_relaxed))
    {
    }
}

// Sets the pointer for the length of a slicing and clears it at any return.
class SourceInUse
{
public:
    SourceInUse(FacetSource const*& slot, FacetSource const& source) : m_slot(slot) { m_slot = &source; }
    ~SourceInUse() { m_slot = nullptr; }
    SourceInUse(SourceInUse const&) = delete;
    SourceInUse& operator=(SourceInUse const&) = delete;

private:
    FacetSource const*& m_slot;
};
} // namespace

bool Slicer::sliceModel(FacetSource const& source, double layerHeight, Matrix3 const& plane,
                        VectorEnt const& origin, bool sliceWholePart, double minZ, double maxZ,
                        MergeDirection direction)
{
    if (m_adaptiveLayers || !m_releaseFacetsOnceContoured || !m_facets.empty() || m_transformed)
    {
        std::vector<STLFacet> facets;
        if (!ReadAllFacets(source, facets))
            facets.clear();
        return sliceModel(std::wstring(), layerHeight, plane, origin, sliceWholePart, minZ, maxZ, direction,
                          std::move(facets));
    }
    // The messages of the facets handed over to an empty model.
    std::wostream& out = SlicerMessages();
    out << L"Reading STL!" << std::endl << L"Reading Model From File.";
    if (source.Size() == 0)
    {
        out << L"Error no facets found to copy!" << std::flush;
        out << L"STL file failed to be read!" << std::endl;
        return false;
    }
    out << L"At Lease 1 facets succefully copied!!" << std::flush;
    bool const usable = layerHeight > 0.0 && std::isfinite(layerHeight);
    // The heights as loaded, and in slice coordinates (the limits then start again, as the transform of a
    // model held starts them) only where they are sliced there.
    MappedFacetSource const mapped(source, plane, origin);
    FacetSource const& heights = usable ? static_cast<FacetSource const&>(mapped) : source;
    if (usable && mapped.Maps())
    {
        m_zMin = DBL_MAX;
        m_zMax = -DBL_MAX;
    }
    std::size_t const runs = FacetRunsFor(source.Size());
    std::vector<std::pair<double, double>> limits(runs, {DBL_MAX, -DBL_MAX});
    bool const read =
        ForEachFacetRun(heights, runs, m_cancel,
                        [&](std::size_t run, std::size_t, std::size_t count, Point3D const* corners)
                        {
                            auto [low, high] = limits[run];
                            for (std::size_t k = 0; k < count; ++k)
                            {
                                auto const [lo, hi] = SourceFacetHeights(corners + 3 * k);
                                low = std::min(low, lo);
                                high = std::max(high, hi);
                            }
                            limits[run] = {low, high};
                        });
    if (!read)
        return false;
    for (auto const& [low, high] : limits)
    {
        m_zMin = std::min(m_zMin, low);
        m_zMax = std::max(m_zMax, high);
    }
    if (!usable)
        return false;
    out << L"STL Loaded!" << std::endl << L"Applying transformation!" << std::endl;
    out << L"Facet count " << source.Size() << std::endl << L"Slicing model..." << std::endl;
    double step = 0.0, zStart = 0.0, zEnd = 0.0;
    if (!planSlices(layerHeight, minZ, maxZ, sliceWholePart, step, zStart, zEnd))
        return false;
    SourceInUse const inUse(m_source, mapped);
    sliceSource(zStart, zEnd, step);
    return contourAndRepair(step, direction);
}

// The uniform slices of a source's slicing, from zStart a step apart.
struct Slicer::SourceSliceStack
{
    std::vector<TivuSlice> const& slices;
    double zStart;
    double step;

    // take(i, facet, z) for every crossing of a block's facets with slices [first, end): each facet whose
    // heights span the height z of slice i, in the facets' order.
    template <class Take>
    void ForEachCrossing(Point3D const* corners, std::size_t count, std::size_t first, std::size_t end,
                         Take const& take) const
    {
        // Held in registers across the calls of take, which may read atomics.
        TivuSlice const* const stack = slices.data();
        std::size_t const n = slices.size();
        double const z0 = zStart, h = step;
        for (std::size_t k = 0; k < count; ++k)
        {
            Point3D const* const facet = corners + 3 * k;
            auto const [lo, hi] = SourceFacetHeights(facet);
            for (std::size_t i = std::max(first, slicercommon::FirstIndexFrom(lo, z0, h, n)); i < end; ++i)
            {
                double const z = stack[i].getZ();
                if (z > hi)
                    break;
                if (z >= lo)
                    take(i, facet, z);
            }
        }
    }
};

void Slicer::sliceSource(double zStart, double zEnd, double step)
{
    auto const started = std::chrono::steady_clock::now();
    m_slices.clear();
    if (step > 0.0 && std::isfinite(step) && std::isfinite(zStart) && std::isfinite(zEnd) && zEnd >= zStart)
    {
        // The slices' count and crossings are known before any slice exists: past the limits, none is made.
        SlicingEstimate estimate;
        if (!EstimateUniformSlicing(*m_source, zStart, zEnd, step, m_cancel, estimate) ||
            !makeUniformSlices(estimate, zStart, step))
            return;
        forgetContouredLayers();
        if (!cutSourceSegments(SourceSliceStack{m_slices, zStart, step}))
        {
            m_segmentBuffer.reset();
            m_segmentBufferFirst = 0;
            m_slices.clear();
            forgetContouredLayers();
            return;
        }
    }
    auto const ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    OutputDebugStringW((L"Facets bucketed in milliseconds:" + std::to_wstring(ms) + L"\n").c_str());
}

bool Slicer::cutSourceSegments(SourceSliceStack const& stack)
{
    // As the facets of a model held are sorted into the slices: runs of facets taken on every processor
    // count their crossings for every slice, the counts give each run its place in each slice's list, and
    // each run then writes the segments of its crossings there, so that every list holds them in the
    // model's order.
    std::size_t const n = m_slices.size();
    SliceCrossingPlaces places(SliceCrossingPlaces::RunsFor(FacetRunsFor(m_source->Size()), n), n);
    if (!countSourceCrossings(stack, places))
        return false;
    places.Place();
    // The segments are cut a band of slices at a time, each band within the room set (SetSegmentBand),
    // and where there is more than one band each is contoured before the next is cut: a finely tessellated
    // part's segments are then never all held at once, for one more reading of the facets a band.
    std::vector<std::size_t> const bands = places.Bands(m_segmentBandBytes / sizeof(SliceSegment));
    bool const banded = bands.size() > 2;
    for (std::size_t band = 0; band + 1 < bands.size(); ++band)
    {
        std::size_t const first = bands[band], end = bands[band + 1];
        if (!cutSourceBand(stack, places, first, end))
            return false;
        closeUpSourceBand(places, first, end);
        if (!banded)
            break;
        contourSliceRange(first, end);
        for (std::size_t i = first; i < end; ++i)
            m_slices[i].setSegments(nullptr, 0);
        m_segmentBuffer.reset();
        m_segmentBufferFirst = 0;
    }
    m_slicesContoured = banded;
    return true;
}

bool Slicer::countSourceCrossings(SourceSliceStack const& stack, SliceCrossingPlaces& places)
{
    FacetSource const& source = *m_source;
    std::size_t const n = places.Slices();
    // With the counts each slice's steepest facet, as adding the facets to it would raise its angle. A
    // block's slopes are read only while one of its slices is not yet at a wall's (a right angle, the
    // steepest there is): a part of upright walls reads few.
    std::vector<std::atomic<double>> steepest(n);
    std::atomic<bool> sloped{true};
    bool const read = ForEachFacetRun(
        source, places.Runs(), m_cancel,
        [&](std::size_t run, std::size_t first, std::size_t count, Point3D const* corners)
        {
            uint32_t* const counts = places.Counts(run);
            bool below = false;
            stack.ForEachCrossing(corners, count, 0, n,
                                  [&](std::size_t i, Point3D const*, double)
                                  {
                                      ++counts[i];
                                      below = below ||
                                              steepest[i].load(std::memory_order_relaxed) < TivuNum::HalfPi;
                                  });
            if (!below)
                return;
            thread_local std::vector<double> angles;
            angles.resize(count);
            if (!source.ReadAngles(first, count, angles.data()))
            {
                sloped.store(false, std::memory_order_relaxed);
                return;
            }
            stack.ForEachCrossing(
                corners, count, 0, n,
                [&](std::size_t i, Point3D const* facet, double)
                { RaiseTo(steepest[i], angles[static_cast<std::size_t>(facet - corners) / 3]); });
        });
    if (!read || !sloped.load())
        return false;
    for (std::size_t i = 0; i < n; ++i)
        m_slices[i].raiseAngle(steepest[i].load(std::memory_order_relaxed));
    return true;
}

bool Slicer::cutSourceBand(SourceSliceStack const& stack, SliceCrossingPlaces& places, std::size_t first,
                           std::size_t end)
{
    std::size_t const base = places.Start(first);
    m_segmentBuffer = std::make_unique<SliceSegmentBuffer>(places.Start(end) - base);
    m_segmentBufferFirst = first;
    SliceSegment* const segments = m_segmentBuffer->Data();
    // A source that gives more crossings than it counted has changed in between; its slices are not made.
    std::atomic<bool> changed{false};
    bool const read =
        ForEachFacetRun(*m_source, places.Runs(), m_cancel,
                        [&](std::size_t run, std::size_t, std::size_t count, Point3D const* corners)
                        {
                            stack.ForEachCrossing(
                                corners, count, first, end,
                                [&](std::size_t i, Point3D const* facet, double z)
                                {
                                    SliceSegment segment;
                                    if (!TivuSlice::CrossingSegment(facet[0], facet[1], facet[2], z, segment))
                                        return;
                                    std::size_t at = 0;
                                    if (places.Next(run, i, at))
                                        segments[places.Start(i) - base + at] = segment;
                                    else
                                        changed.store(true, std::memory_order_relaxed);
                                });
                        });
    return read && !changed.load();
}

void Slicer::closeUpSourceBand(SliceCrossingPlaces const& places, std::size_t first, std::size_t end)
{
    std::size_t const base = places.Start(first);
    SliceSegment* const segments = m_segmentBuffer->Data();
    slicercommon::ParallelForEach(end - first,
                                  [&](std::size_t k)
                                  {
                                      std::size_t const i = first + k;
                                      SliceSegment* const list = segments + (places.Start(i) - base);
                                      m_slices[i].setSegments(list, places.CloseUp(i, list));
                                  });
    m_segmentBuffer->Share(places.BandStarts(first, end));
}

bool Slicer::sourceFacetsAt(double z, std::vector<std::vector<SliceSegment>>* found, double& steepest) const
{
    FacetSource const& source = *m_source;
    std::size_t const runs = FacetRunsFor(source.Size());
    if (found)
        found->assign(runs, {});
    std::vector<double> runSteepest(runs, 0.0);
    std::atomic<bool> sloped{true};
    bool const read = ForEachFacetRun(
        source, runs, m_cancel,
        [&](std::size_t run, std::size_t first, std::size_t count, Point3D const* corners)
        {
            thread_local std::vector<double> angles;
            angles.clear();
            for (std::size_t k = 0; k < count; ++k)
            {
                Point3D const* const facet = corners + 3 * k;
                auto const [lo, hi] = SourceFacetHeights(facet);
                if (!(lo <= z && hi >= z))
                    continue;
                // The block's slopes once one of its facets spans the plane.
                if (angles.empty())
                {
                    angles.resize(count);
                    if (!source.ReadAngles(first, count, angles.data()))
                        sloped.store(false, std::memory_order_relaxed);
                }
                runSteepest[run] = std::max(runSteepest[run], angles[k]);
                SliceSegment segment;
                if (found && TivuSlice::CrossingSegment(facet[0], facet[1], facet[2], z, segment))
                    (*found)[run].push_back(segment);
            }
        });
    steepest = 0.0;
    for (double const a : runSteepest)
        steepest = std::max(steepest, a);
    return read && sloped.load();
}

std::vector<double> Slicer::flatFaceHeights() const
{
    std::vector<double> heights;
    if (m_source)
    {
        std::size_t const runs = FacetRunsFor(m_source->Size());
        std::vector<std::vector<double>> found(runs);
        ForEachFacetRun(*m_source, runs, m_cancel,
                        [&](std::size_t run, std::size_t, std::size_t count, Point3D const* corners)
                        {
                            for (std::size_t k = 0; k < count; ++k)
                            {
                                auto const [lo, hi] = SourceFacetHeights(corners + 3 * k);
                                if (lo == hi)
                                    found[run].push_back(lo);
                            }
                        });
        for (std::vector<double> const& f : found)
            heights.insert(heights.end(), f.begin(), f.end());
    }
    else
    {
        for (STLFacet const& f : m_facets)
            if (f.getZMin() == f.getZMax())
                heights.push_back(f.getZMin());
    }
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    return heights;
}

bool Slicer::contourFromSource(TivuSlice& slice) const
{
    double const z = slice.getZ();
    std::vector<std::vector<SliceSegment>> found;
    double steepest = 0.0;
    if (!sourceFacetsAt(z, &found, steepest))
        return false;
    slice.raiseAngle(steepest);
    std::vector<SliceSegment> segments;
    std::size_t total = 0;
    for (auto const& f : found)
        total += f.size();
    segments.reserve(total);
    for (auto& f : found)
    {
        segments.insert(segments.end(), f.begin(), f.end());
        std::vector<SliceSegment>().swap(f);
    }
    slice.setSegments(segments.data(), segments.size());
    slice.generateContour();
    slice.setSegments(nullptr, 0);
    return !slice.getPaths().empty() && slice.allPathsAreCycles();
}
