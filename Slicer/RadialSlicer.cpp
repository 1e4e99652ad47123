/*
 * Slices a model by cylinders around the z axis. Facets are moved into the requested frame, long
 * ones are broken up, and their corners are rewritten in cylindrical coordinates with the radius
 * in the place of z, so that a slice at z = r can be cut as a plane. sliceModel runs the steps in
 * order: read, transform, give the facets to slices, contour on several threads, tidy the paths,
 * and look nearby for substitutes where paths do not close. The good and failed lists hold
 * pointers into the slice vectors, which must not grow while the lists are in use.
 */
#include "Slicer/RadialSlicer.h"

#include "Slicer/Region.h"
#include "Slicer/SlicerCommon.h"
#include "Slicer/SlicerMessages.h"
#include "Slicer/SlicingLimits.h"
#include "Slicer/StlFile.h"
#include "Tivu/MadeEntities.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/ThreadStart.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <exception>
#include <list>
#include <ostream>
#include <system_error>
#include <thread>

namespace
{
void RadialDebug(std::wstring const& text)
{
    OutputDebugStringW(text.c_str());
}

double PlanarRadius(Point3D const& p)
{
    return std::sqrt(p.getX() * p.getX() + p.getY() * p.getY());
}
} // namespace

// The bounds start reversed, so that the first facet measured sets both.
RadialSlicer::RadialSlicer() : m_rMin(DBL_MAX), m_rMax(-DBL_MAX) {}

// `b2` alone decides whether open contours are accepted, and the half step needs `b1` as well, so
// this constructor never turns both on together.
RadialSlicer::RadialSlicer(double surfaceTolerance, double smallestBeadWidth, bool b1, double maxEdgeLength,
                           TivuDebugger*, bool b2, bool adaptiveLayers)
    : m_rMin(DBL_MAX), m_rMax(-DBL_MAX), m_tolerance(surfaceTolerance), m_beadWidth(smallestBeadWidth),
      m_halfStepFromBottom(b1 && b2), m_allowOpenContours(!b2), m_adaptiveLayers(adaptiveLayers),
      m_maxEdgeLength(maxEdgeLength)
{
}

RadialSlicer::~RadialSlicer() = default;

bool RadialSlicer::readModelFromFile(std::wstring const& path, std::vector<STLFacet> const* facets)
{
    return ReadStlModel(path, facets, m_facets, nullptr, m_rMin, m_rMax);
}

// Writes the facets as they now stand: after sliceModel they are in cylindrical coordinates, with
// the long ones broken up.
bool RadialSlicer::saveModelToFile(std::wstring const& path) const
{
    return SaveStlModel(path, m_facets);
}

bool RadialSlicer::sliceModelAtR(std::wstring const& path, double layerThickness, Matrix3 const& frame,
                                 VectorEnt const& origin, double r)
{
    m_sliceExactlyAtR = true;
    return sliceModel(path, layerThickness, frame, origin, false, r, r, RadialMergeFromBoth, nullptr);
}

bool RadialSlicer::sliceModel(std::wstring const& path, double layerThickness, Matrix3 const& frame,
                              VectorEnt const& origin, bool sliceWholePart, double rMin, double rMax,
                              MergeDirectionRadialSlicer direction, std::vector<STLFacet> const* facets)
{
    std::wostream& out = SlicerMessages();
    m_layerThickness = layerThickness;
    out << L"Reading STL!" << std::endl;
    if (!readModelFromFile(path, facets))
    {
        out << L"STL file failed to be read!" << std::endl;
        return false;
    }
    out << L"STL Loaded!" << std::endl << L"Applying transformation!" << std::endl;
    // `rMin` also serves as the break radius: facets wholly inside it are not broken up.
    TransformToSliceCoordinateSystem(frame, origin, rMin, rMax);
    out << L"Facet count " << m_facets.size() << std::endl << L"Slicing model..." << std::endl;
    // Without a positive thickness there is no family of cylinders to cut.
    if (!(layerThickness > 0.0) || !std::isfinite(layerThickness))
        return false;

    double const t = layerThickness;
    double layer = t;
    // With a smallest radius of 10 and a thickness of 1, the first cylinder starts at 10 when the
    // flag is set and at 10.5 when it is not. InitializeZLimits takes start and end by reference
    // and can still move them.
    double start = m_halfStepFromBottom ? m_rMin : m_rMin + t / 2.0;
    double end = m_rMax;
    if (m_sliceExactlyAtR)
    {
        // sliceModelAtR passes r as both radii, and the extra half layer lets the uniform slicing
        // make exactly one cylinder: from 10 to 10.5 at thickness 1 the quotient truncates to 0,
        // and one is added.
        start = rMin;
        end = rMax + t / 2.0;
    }
    else
        InitializeZLimits(layer, t, rMin, rMax, start, end, sliceWholePart);
    if (m_rLimitsOutOfRange)
        return false;

    sliceFacets(start, end, layer);
    out << L"Slice completed - Total Slices: " << m_slices.size() << std::endl;
    out << L"Contouring Slices!" << std::endl;
    contourSlices();
    out << L"Contouring Complete!" << std::endl;
    m_goodSlices.clear();
    m_failedSlices.clear();
    m_recoverySlices.reserve(m_slices.size());
    out << m_slices.size() << std::endl;

    // Holds positions, not pointers, because m_recoverySlices may still grow and move its slices
    // while the loop runs.
    std::vector<std::pair<std::size_t, double>> taken;
    for (TivuRadialSlice& slice : m_slices)
    {
        double const r = slice.getZ();
        // Both tidying steps change the paths, so they come before the test for cycles, which then
        // judges the paths as they will be kept.
        if (m_orientRingPaths)
            orientRingPaths(slice);
        if (m_splitPathsAtJumps)
            splitPathsAtJumps(slice);
        if (m_allowOpenContours || slice.allPathsAreCycles())
        {
            m_goodSlices.emplace_back(&slice, r);
            continue;
        }
        m_failedSlices.emplace_back(&slice, r);
        RadialDebug(L"Preferred slice failed a z=" + slicercommon::Fixed(r) +
              L". Looking through hidden slices for fix\n");
        // -1 means that no usable slice has been found on that side yet.
        std::ptrdiff_t above = -1, below = -1;
        bool const searchAbove = direction != RadialMergeFromBelow;
        bool const searchBelow = direction != RadialMergeFromAbove;
        // The distance doubles from 0.0005 and stays below one layer: a thickness of 0.01 allows
        // 0.0005, 0.001, 0.002, 0.004 and 0.008. Each side stops at its first success, so the
        // substitute is the nearest one tried.
        for (double d = 0.0005; d < m_layerThickness; d *= 2.0)
        {
            if (searchAbove && above < 0)
            {
                // The last argument refuses open contours, which this part of the loop is reached
                // only to avoid.
                m_recoverySlices.emplace_back(m_layerThickness, r + d, false);
                if (contourAt(m_recoverySlices.back()))
                    above = static_cast<std::ptrdiff_t>(m_recoverySlices.size()) - 1;
            }
            if (searchBelow && below < 0)
            {
                m_recoverySlices.emplace_back(m_layerThickness, r - d, false);
                if (contourAt(m_recoverySlices.back()))
                    below = static_cast<std::ptrdiff_t>(m_recoverySlices.size()) - 1;
            }
            // A side that is not searched counts as settled.
            if ((!searchAbove || above >= 0) && (!searchBelow || below >= 0))
                break;
        }
        if (above >= 0 && below >= 0 && direction == RadialMergeFromBoth)
        {
            // The merged slice is built apart and only then added, because adding may move the two
            // slices it is made from.
            TivuRadialSlice merged = mergeSlices(m_recoverySlices[static_cast<std::size_t>(above)],
                                                 m_recoverySlices[static_cast<std::size_t>(below)], r);
            m_recoverySlices.push_back(std::move(merged));
            if (m_recoverySlices.back().allPathsAreCycles())
                taken.emplace_back(m_recoverySlices.size() - 1, r);
            else
            {
                RadialDebug(L"Merging failed. Fudging data.\n");
                // The slice from below stands in for the merged one, and takes the wanted radius
                // as its own.
                m_recoverySlices[static_cast<std::size_t>(below)].setZ(r);
                taken.emplace_back(static_cast<std::size_t>(below), r);
            }
        }
        else if (above >= 0)
        {
            // This is also the normal outcome when only the side above was searched.
            RadialDebug(L"Could only find valid slice above.\n");
            taken.emplace_back(static_cast<std::size_t>(above), r);
        }
        else if (below >= 0)
        {
            RadialDebug(L"Could only find valid slice below.\n");
            taken.emplace_back(static_cast<std::size_t>(below), r);
        }
        else
            RadialDebug(L"No valid layers. We are slicing open contours when not allowing them, we are slicing "
                  L"where no "
                  L"part exists or something went horribly wrong.\n");
    }
    // The vector has stopped growing, so pointers into it now stay valid.
    for (auto const& [position, r] : taken)
        m_goodSlices.emplace_back(&m_recoverySlices[position], r);
    // Copied before the sort, so the good entries keep the order in which they were found,
    // substitutes last. The failed ones follow, and the picture functions tell the two groups
    // apart by m_goodSlices.size().
    m_allSlices = m_goodSlices;
    std::stable_sort(m_goodSlices.begin(), m_goodSlices.end(),
                     [](SliceEntry const& a, SliceEntry const& b) { return a.second < b.second; });
    m_allSlices.insert(m_allSlices.end(), m_failedSlices.begin(), m_failedSlices.end());
    // As the planar slicer answers: a run without one usable cylinder is a failure.
    return !m_goodSlices.empty();
}

bool RadialSlicer::TransformToSliceCoordinateSystem(Matrix3 const& frame, VectorEnt const& origin,
                                                    double rBreak, double)
{
    // An identity frame with an origin within 0.00001 of zero leaves the corners untouched,
    // without even rounding.
    if (!(frame == Matrix3::Identity() && origin.LengthSquared() < 1e-10))
    {
        Matrix3 const identity = Matrix3::Identity();
        VectorEnt const zero;
        for (STLFacet& f : m_facets)
            f.mapBetweenViews(identity, zero, frame, origin);
    }
    // Long facets outside the smallest radius are broken up, so that cutting them by a cylinder stays close
    // to the surface; the pieces take the broken facet's place at the end of the list.
    std::vector<STLFacet> kept;
    std::vector<STLFacet> pieces;
    kept.reserve(m_facets.size());
    bool broken = false;
    for (STLFacet const& f : m_facets)
    {
        // All three corners must lie inside; a facet with one corner at or beyond the radius is
        // still offered for breaking up.
        bool inside = PlanarRadius(f.getV1()) < rBreak && PlanarRadius(f.getV2()) < rBreak &&
                      PlanarRadius(f.getV3()) < rBreak;
        std::vector<STLFacet> split;
        if (!inside)
            split = f.AttemptToBreakUpFacet(m_maxEdgeLength);
        // An empty result means the facet stays whole.
        if (split.empty())
            kept.push_back(f);
        else
        {
            broken = true;
            pieces.insert(pieces.end(), split.begin(), split.end());
        }
    }
    if (broken)
    {
        kept.insert(kept.end(), pieces.begin(), pieces.end());
        m_facets = std::move(kept);
    }
    // The bounds are taken afresh, because from here on they must be radii.
    m_rMin = DBL_MAX;
    m_rMax = -DBL_MAX;
    for (STLFacet& f : m_facets)
    {
        // This has to follow the breaking up, which measures radii from x and y. Afterwards a
        // facet's z range is its range of radii.
        f.mapToCylindricalCoords(false, false);
        m_rMin = std::min(m_rMin, f.getZMin());
        m_rMax = std::max(m_rMax, f.getZMax());
    }
    return true;
}

void RadialSlicer::InitializeZLimits(double& layer, double layerIn, double rMin, double& rMax, double& start,
                                     double& end, bool sliceWholePart)
{
    slicercommon::InitializeLimits(m_rMin, m_rMax, m_halfStepFromBottom, layer, layerIn, rMin, rMax, start,
                                   end, sliceWholePart, m_rLimitsOutOfRange);
}

void RadialSlicer::sliceFacets(double start, double end, double layer)
{
    auto const started = std::chrono::steady_clock::now();
    m_slices.clear();
    m_regions.clear();
    // With a step or limit that is not usable no slice is made, and sliceModel then reports
    // failure for want of a good one.
    if (layer > 0.0 && std::isfinite(layer) && std::isfinite(start) && std::isfinite(end))
    {
        if (!m_adaptiveLayers)
        {
            // The planar slicer's limits, over the radii: past them no cylinder is made.
            SlicingEstimate const estimate = EstimateUniformSlicing(m_facets, start, end, layer);
            if (!estimate.WithinLimits())
            {
                SlicerMessages() << L"Slicing refused: " << estimate.Refusal(L"") << std::endl;
                // m_slices is already empty here, so the refusal reaches the caller as a run
                // without slices.
                return;
            }
            // From 10 to 12.5 with a layer of 1 the quotient is 2, which gives three cylinders, at
            // 10, 11 and 12.
            double const quotient = std::trunc((end - start) / layer);
            // Below one there is no cylinder.
            int64_t const n = quotient >= 0.0 ? static_cast<int64_t>(quotient) + 1 : 0;
            m_slices.reserve(static_cast<std::size_t>(n));
            for (int64_t k = 0; k < n; ++k)
            {
                // Each radius is computed from the start, so rounding errors do not add up over
                // many layers.
                m_slices.emplace_back(m_layerThickness, start + static_cast<double>(k) * layer,
                                      m_allowOpenContours);
                m_slices.back().setNumber(k);
            }
            for (STLFacet const& f : m_facets)
            {
                double lo = f.getZMin(), hi = f.getZMax();
                // Begins one slice early, so that rounding in the division cannot skip one; the
                // test against `lo` drops the extra. With start 10, layer 1 and a facet from 12.3
                // to 14.1, the search begins at 12 and the facet goes to 13 and 14.
                double k0 = std::ceil((lo - start) / layer) - 1.0;
                // Limited to n before the cast, since a double too large for the integer type has
                // no defined conversion.
                std::size_t first =
                    k0 > 0.0 ? static_cast<std::size_t>(std::min(k0, static_cast<double>(n))) : 0;
                for (std::size_t i = first; i < m_slices.size(); ++i)
                {
                    double r = m_slices[i].getZ();
                    // The radii rise with the index, so no later slice can meet this facet.
                    if (r > hi)
                        break;
                    if (r >= lo)
                        m_slices[i].addFacet(f);
                }
            }
        }
        else
        {
            m_regions.reserve(m_facets.size());
            for (STLFacet const& f : m_facets)
                m_regions.emplace_back(f, layer);
            // mergeRegions compares only neighbours in the list, so the bands must come to it
            // ordered by where they start.
            std::sort(m_regions.begin(), m_regions.end(),
                      [](Region const& a, Region const& b)
                      {
                          if (a.zMin() != b.zMin())
                              return a.zMin() < b.zMin();
                          if (a.zMax() != b.zMax())
                              return a.zMax() < b.zMax();
                          return a.step < b.step;
                      });
            mergeRegions();
            double r = start;
            for (std::size_t i = 0; i < m_regions.size(); ++i)
            {
                Region const& region = m_regions[i];
                // Skips a band that earlier steps have already passed, and one whose step would
                // not move the radius outwards.
                if (!(r < region.zMax()) || !(region.step > 0.0))
                    continue;
                double s = region.step;
                do
                {
                    // Tested before each slice, so that a very small step cannot fill the memory.
                    if (static_cast<double>(m_slices.size()) >= slicinglimits::maxLayers)
                    {
                        SlicerMessages() << L"Slicing refused: the adaptive layers pass "
                                         << slicinglimits::maxLayers << L" slices" << std::endl;
                        m_slices.clear();
                        return;
                    }
                    m_slices.emplace_back(m_layerThickness, r, m_allowOpenContours);
                    // The number is that of the region, so slices cut in one region share it.
                    m_slices.back().setNumber(static_cast<int64_t>(i));
                    // When the next step would leave this band, the following band's step is used
                    // instead, and is kept for the rest of this one. In a band ending at 5, at
                    // radius 4.8 with step 0.5 and a next step of 0.1, the next slice is at 4.9
                    // rather than 5.3.
                    if (region.zMax() < r + s && i + 1 < m_regions.size() && m_regions[i + 1].step > 0.0)
                        s = m_regions[i + 1].step;
                    r += s;
                } while (region.zMax() > r);
            }
            // Every slice whose radius the facet spans receives it, also two slices of one radius.
            std::vector<std::pair<double, std::size_t>> byRadius;
            byRadius.reserve(m_slices.size());
            for (std::size_t i = 0; i < m_slices.size(); ++i)
                byRadius.emplace_back(m_slices[i].getZ(), i);
            std::sort(byRadius.begin(), byRadius.end());
            for (STLFacet const& f : m_facets)
            {
                // Index 0 sorts before any other at the same radius, so the search lands on the
                // first slice at or above the facet's smallest radius.
                auto it = std::lower_bound(byRadius.begin(), byRadius.end(),
                                           std::make_pair(f.getZMin(), std::size_t{0}));
                for (; it != byRadius.end() && it->first <= f.getZMax(); ++it)
                    m_slices[it->second].addFacet(f);
            }
        }
    }
    auto const ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    RadialDebug(L"Facets bucketed in milliseconds:" + std::to_wstring(ms) + L"\n");
}

// Works along the sorted bands with a pair of neighbours, p and q, joining, trimming, splitting or
// removing them where they overlap. Where p does not move on after a change, the next pass
// compares it with its new neighbour.
void RadialSlicer::mergeRegions()
{
    // A list: removals, and insertions right after a region, stay cheap over a million bands.
    std::list<Region> regions(m_regions.begin(), m_regions.end());
    auto p = regions.begin();
    while (p != regions.end() && std::next(p) != regions.end())
    {
        // Taken anew on each pass, because the previous one may have erased q or replaced p.
        auto q = std::next(p);
        bool const pFiner = p->step < q->step;
        if (p->zMax() < q->zMin())
            ++p;
        else if (std::fabs(p->step - q->step) < 1e-8)
        {
            // Bands of equal step become one: 0 to 2 and 1 to 3 give 0 to 3. The larger end is
            // taken because q may lie wholly inside p.
            p->band.setY(std::max(p->zMax(), q->zMax()));
            regions.erase(q);
        }
        else if (std::fabs(p->zMax() - q->zMin()) < 1e-8)
            ++p;
        else if (q->zMin() > p->zMin())
        {
            if (p->zMax() > q->zMax())
            {
                if (pFiner)
                    regions.erase(q);
                else
                {
                    // The coarser p surrounds q and is split: 0 to 10 at step 0.5 around 3 to 5 at
                    // step 0.1 becomes 0 to 3, 3 to 5 and 5 to 10, the outer two at 0.5. The new
                    // band copies p's end, so it must be made before p is shortened.
                    regions.insert(std::next(q), Region(q->zMax(), p->zMax(), p->step));
                    p->band.setY(q->zMin());
                }
            }
            else if (std::fabs(q->zMax() - p->zMax()) < 1e-8)
            {
                if (pFiner)
                    regions.erase(q);
                else
                {
                    p->band.setY(q->zMin());
                    ++p;
                }
            }
            else
            {
                // The bands overlap in part, and the finer one keeps the shared stretch: for p
                // from 0 to 4 and q from 3 to 6, either p ends at 3 or q starts at 4.
                if (!pFiner)
                    p->band.setY(q->zMin());
                else
                    q->band.setX(p->zMax());
                ++p;
            }
        }
        else
        {
            if (std::fabs(p->zMax() - q->zMax()) < 1e-8)
                regions.erase(q);
            else if (!pFiner)
                p = regions.erase(p);
            else
            {
                // The finer p keeps its stretch and q begins after it: 0 to 2 and 0 to 5 become 0
                // to 2 and 2 to 5.
                q->band.setX(p->zMax());
                ++p;
            }
        }
    }
    m_regions.assign(regions.begin(), regions.end());
}

void RadialSlicer::contourSlices()
{
    // The queue points into m_slices, which must keep its size until the workers have finished.
    std::queue<TivuRadialSlice*> queue;
    for (TivuRadialSlice& s : m_slices)
        queue.push(&s);
    unsigned const workers = slicercommon::ThreadCount();
    std::vector<std::thread> threads;
    std::exception_ptr failure;
    std::mutex failureMutex;
    // An exception leaving a thread would end the program, so the first one is kept for the
    // caller. The worker that met it stops, while the others go on with the queue.
    auto work = [&]
    {
        try
        {
            contourSlice(queue);
        }
        catch (...)
        {
            std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
        }
    };
    // The workers share the queue: those the system would not start leave their slices to the others, or to
    // this thread when none started.
    for (unsigned t = 0; t < workers; ++t)
        if (std::thread thread = winstub::TryStartThread(work); thread.joinable())
            threads.push_back(std::move(thread));
    if (threads.empty())
        work();
    // The workers use this function's local variables, so all must have ended before it returns or
    // throws. After the joins `failure` can be read without the lock.
    for (std::thread& t : threads)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

void RadialSlicer::contourSlice(std::queue<TivuRadialSlice*>& queue)
{
    slicercommon::ContourQueued(queue, m_queueMutex);
}

// A substitute slice had no part in sliceFacets and holds no facets of its own, so it is offered
// the whole list.
bool RadialSlicer::contourAt(TivuRadialSlice& slice) const
{
    return slicercommon::ContourWithFacets(m_facets, slice);
}

void RadialSlicer::orientRingPaths(TivuRadialSlice& slice) const
{
    for (TivuPath& path : slice.getPaths())
    {
        if (path.size() < 2)
            continue;
        double const axial = path.front().getX();
        bool ring = true;
        for (Point2D const& p : path)
        {
            // A ring stays within half a bead width of its first point's x; one point further off,
            // or one that is not a number, rules the path out.
            if (!(std::fabs(p.getX() - axial) < m_beadWidth / 2.0))
            {
                ring = false;
                break;
            }
        }
        if (!ring)
            continue;
        // Steps with equal y count among the rest, and a tie leaves the direction as it is.
        std::size_t decreasing = 0, rest = 0;
        for (std::size_t i = 1; i < path.size(); ++i)
            (path[i].getY() < path[i - 1].getY() ? decreasing : rest) += 1;
        if (decreasing > rest)
            path.reverse();
        // Drops each point that falls back behind the last one kept, so y never decreases along
        // the ring: 0, 2, 1, 3 becomes 0, 2, 3. After an erase the index stays, as the next point
        // has moved into its place.
        for (std::size_t i = 1; i < path.size();)
        {
            if (path[i].getY() < path[i - 1].getY())
                path.erase(i);
            else
                ++i;
        }
    }
}

void RadialSlicer::splitPathsAtJumps(TivuRadialSlice& slice) const
{
    double const jump = 2.0 * m_maxEdgeLength;
    std::vector<TivuPath> result;
    for (TivuPath const& path : slice.getPaths())
    {
        TivuPath part;
        bool split = false;
        for (std::size_t i = 0; i < path.size(); ++i)
        {
            // A step of more than twice the longest allowed edge starts a new path: with a limit
            // of 1, points 2.5 apart are parted and points 2 apart are not.
            if (i > 0 && path[i].distance(path[i - 1]) > jump)
            {
                result.push_back(std::move(part));
                // A fresh path is assigned because the moved one is left in an unspecified state.
                part = TivuPath();
                split = true;
            }
            part.addToPath(path[i]);
        }
        if (!split)
            result.push_back(path);
        else
            result.push_back(std::move(part));
    }
    slice.getPaths() = std::move(result);
}

std::vector<LineEnt> RadialSlicer::getFacets(bool limit, double maxLines) const
{
    std::vector<LineEnt> lines;
    auto v = [](Point3D const& p) { return VectorEnt(p.getX(), p.getY(), p.getZ()); };
    for (STLFacet const& f : m_facets)
    {
        lines.emplace_back(v(f.getV1()), v(f.getV2()), MadeEntityColor, MadeEntityLevel);
        lines.emplace_back(v(f.getV3()), v(f.getV2()), MadeEntityColor, MadeEntityLevel);
        lines.emplace_back(v(f.getV1()), v(f.getV3()), MadeEntityColor, MadeEntityLevel);
        // Tested after a facet's three lines, so a facet is never drawn in part and the result may
        // pass the limit: a limit of 10 gives up to 12 lines.
        if (limit && static_cast<double>(lines.size()) > maxLines)
            break;
    }
    return lines;
}

TivuPath RadialSlicer::convertProfileToPath(Profile const& profile) const
{
    return slicercommon::ProfileToPath(profile);
}

Profile RadialSlicer::convertPathToProfile(TivuPath const& path, double z) const
{
    return slicercommon::PathToProfile(path, z);
}

// Works from the slices as first cut, failed ones included; substitutes found at nearby radii are
// not among them.
std::vector<ProfileList> RadialSlicer::getSlices() const
{
    return slicercommon::SliceProfiles(m_slices);
}

void RadialSlicer::saveContours(std::wstring const& folder, ContoursToSaveRadialSlicer which) const
{
    // A value that names neither the good nor the bad contours selects all of them.
    slicercommon::PictureSet const set = which == RadialSaveGoodContours  ? slicercommon::PictureSet::good
                                         : which == RadialSaveBadContours ? slicercommon::PictureSet::bad
                                                                          : slicercommon::PictureSet::all;
    slicercommon::SavePictureSet(folder, m_slices, m_allSlices, m_goodSlices.size(), set);
}

void RadialSlicer::saveContoursToBMap(std::wstring const& folder, std::size_t first, std::size_t end,
                                      bmapInfo const& frame) const
{
    // `first` and `end` count positions in m_allSlices, where the good entries stand before the
    // failed ones.
    slicercommon::SavePictureSetRange(folder, m_allSlices, first, end, m_goodSlices.size(), frame);
}

void RadialSlicer::saveSlices(std::wstring const& folder) const
{
    slicercommon::SaveSliceFiles(folder, m_slices, m_failedSlices);
}
