/*
 * Cuts a triangle mesh into layers: the facets are loaded, mapped into the slicing frame, handed
 * to the planes that cross them, and joined into contours in parallel. A slice that stays open is
 * then replaced by one cut slightly above or below it, or by a merge of both. Planes are evenly
 * spaced or, with adaptive layers, spaced by the steps of the facets' height bands. The result
 * lists hold pointers into m_slices and m_recoverySlices, so those two must not change while the
 * lists are in use. Cancellation is polled between stages and leaves a false result.
 */
#include "Slicer/Slicer.h"

#include "Slicer/Region.h"
#include "Slicer/SliceSegmentBuffer.h"
#include "Slicer/SlicerCommon.h"
#include "Slicer/SlicerMessages.h"
#include "Slicer/SlicingLimits.h"
#include "Slicer/StlFile.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <list>
#include <map>
#include <optional>
#include <ostream>
#include <utility>

namespace
{
bool IsIdentity(VectorEnt::Matrix3 const& m)
{
    return m == VectorEnt::Matrix3::Identity();
}

void Debug(std::wstring const& text)
{
    OutputDebugStringW(text.c_str());
}

// A slice that does not close is taken from one this far above or below it, or twice as far, and so on.
constexpr double kFirstRecoveryDistance = 0.0005;
// How near its plane a flat face lies in it.
constexpr double kFaceInPlane = 1e-8;
} // namespace

// The limits start inverted, so that the first facet compared with them sets both.
Slicer::Slicer() : m_zMin(DBL_MAX), m_zMax(-DBL_MAX) {}

// Starting from the bottom needs both stock and solids, and open contours are accepted exactly
// when surfaces are sliced.
Slicer::Slicer(double tolerance, double beadWidth, bool forStock, TivuDebugger*, bool slicingSolids,
               bool adaptiveLayers)
    : m_zMin(DBL_MAX), m_zMax(-DBL_MAX), m_tolerance(tolerance), m_beadWidth(beadWidth),
      m_halfStepFromBottom(forStock && slicingSolids), m_allowOpenContours(!slicingSolids),
      m_adaptiveLayers(adaptiveLayers)
{
}

Slicer::Slicer(double tolerance, double beadWidth, bool forStock, std::vector<double> heights,
               GeometryPurpose, TivuDebugger* debugger, bool slicingSolids, bool adaptiveLayers)
    : Slicer(tolerance, beadWidth, forStock, debugger, slicingSolids, adaptiveLayers)
{
    // Set after the delegated constructor has run; planSlices sorts the heights, so they may come
    // in any order.
    m_layerHeights = std::move(heights);
}

Slicer::~Slicer() = default;

bool Slicer::readModelFromFile(std::wstring const& path, std::vector<STLFacet> const* facets)
{
    // While the model is as loaded the working facets serve as the reference; once transformed, both grow.
    return ReadStlModel(path, facets, m_facets, m_transformed ? &m_referenceFacets : nullptr, m_zMin, m_zMax,
                        m_cancel);
}

bool Slicer::readModelFromFile(std::wstring const&, std::vector<STLFacet>&& facets)
{
    return ReadStlModel(std::move(facets), m_facets, m_transformed ? &m_referenceFacets : nullptr, m_zMin,
                        m_zMax);
}

bool Slicer::saveModelToFile(std::wstring const& path) const
{
    // Writes the working facets: after a transformation these are in slicing coordinates, not as
    // loaded.
    return SaveStlModel(path, m_facets);
}

bool Slicer::sliceModel(std::wstring const& path, double layerHeight, Matrix3 const& plane,
                        VectorEnt const& origin, bool sliceWholePart, double minZ, double maxZ,
                        MergeDirection direction, std::vector<STLFacet> const* facets)
{
    std::wostream& out = SlicerMessages();
    out << L"Reading STL!" << std::endl;
    if (!readModelFromFile(path, facets))
    {
        out << L"STL file failed to be read!" << std::endl;
        return false;
    }
    return sliceModel(layerHeight, plane, origin, sliceWholePart, minZ, maxZ, direction, facets);
}

bool Slicer::sliceModel(std::wstring const& path, double layerHeight, Matrix3 const& plane,
                        VectorEnt const& origin, bool sliceWholePart, double minZ, double maxZ,
                        MergeDirection direction, std::vector<STLFacet>&& facets)
{
    std::wostream& out = SlicerMessages();
    out << L"Reading STL!" << std::endl;
    if (!readModelFromFile(path, std::move(facets)))
    {
        out << L"STL file failed to be read!" << std::endl;
        return false;
    }
    // The facets were moved into the model, so there is no list left to pass on.
    return sliceModel(layerHeight, plane, origin, sliceWholePart, minZ, maxZ, direction, nullptr);
}

// Slices the facets already held in m_facets. The order is fixed: the transformation renews the
// height limits that planSlices reads, and the planes it plans must exist before contouring.
bool Slicer::sliceModel(double layerHeight, Matrix3 const& plane, VectorEnt const& origin,
                        bool sliceWholePart, double minZ, double maxZ, MergeDirection direction,
                        std::vector<STLFacet> const*)
{
    if (m_facets.empty())
        return false;
    // Without a positive layer height there is no stack of planes to cut.
    if (!(layerHeight > 0.0) || !std::isfinite(layerHeight))
        return false;
    std::wostream& out = SlicerMessages();
    out << L"STL Loaded!" << std::endl << L"Applying transformation!" << std::endl;
    TransformToSliceCoordinateSystem(plane, origin);
    if (Cancelled())
        return false;
    out << L"Facet count " << m_facets.size() << std::endl << L"Slicing model..." << std::endl;
    double step = 0.0, zStart = 0.0, zEnd = 0.0;
    if (!planSlices(layerHeight, minZ, maxZ, sliceWholePart, step, zStart, zEnd))
        return false;
    // Reports no failure itself: a refused or stopped slicing leaves m_slices empty, and
    // contourAndRepair then returns false because no good slice comes out.
    sliceFacets(zStart, zEnd, step);
    return contourAndRepair(step, direction);
}

// Chooses the first plane, the upper limit and the spacing. Explicit heights take precedence over
// an exact height, and both over limits worked out from the model.
bool Slicer::planSlices(double h, double minZ, double maxZ, bool sliceWholePart, double& step, double& zStart,
                        double& zEnd)
{
    m_notes = SlicingNotes();
    step = h;
    // Half a layer up, a plane lies at mid-height of its layer: a bottom at 0 and a height of 0.2
    // give 0.1, 0.3, 0.5.
    zStart = m_halfStepFromBottom ? m_zMin : m_zMin + h / 2.0;
    zEnd = m_zMax;
    if (m_layerHeights.empty())
    {
        if (m_sliceExactlyAtZ)
        {
            zStart = minZ;
            // Half a layer of slack keeps the wanted plane inside the range without reaching the
            // next: z = 1 and h = 0.2 end at 1.1, while the next plane would be at 1.2.
            zEnd = maxZ + h / 2.0;
        }
        else
            InitializeZLimits(step, h, minZ, maxZ, zStart, zEnd, sliceWholePart);
    }
    else
    {
        std::sort(m_layerHeights.begin(), m_layerHeights.end());
        for (double z : m_layerHeights)
        {
            // The lowest listed height not under the model's bottom becomes the start, with 1e-8
            // allowed for rounding. If there is none, the start chosen above stays.
            if (GreaterOrEqualWithinTol(z, m_zMin, 1e-8))
            {
                zStart = z;
                break;
            }
        }
        // Stops a thousandth of a layer short of the top, so that no plane lies exactly in the top
        // face; for h = 0.2 that is 0.0002.
        zEnd = m_zMax - 0.001 * h;
        step = m_halfStepFromBottom ? h / 2.0 : h;
    }
    // Rounding could put the end a hair below the start; making them equal keeps a single plane
    // from being refused by the next test.
    if (std::fabs(zStart - zEnd) < 1e-8)
        zStart = zEnd;
    if (zEnd < zStart || m_zLimitsOutOfRange)
    {
        noteNoSlice(zStart, sliceWholePart);
        return false;
    }
    if (m_snapStartToLayerGrid)
    {
        // Moves the start up to the next middle of a grid layer. With step 0.2, a start of 0.37
        // gives 0.27 / 0.2 = 1.35, rounded up to 2, so 0.5. Rounding to five decimals first keeps
        // noise from pushing a start already on the grid up by a whole layer.
        zStart = std::ceil(std::round(1e5 * (zStart - step / 2.0)) / 1e5 / step) * step + step / 2.0;
        // The request holds for one slicing only.
        m_snapStartToLayerGrid = false;
    }
    return true;
}

// Contours the slices, repairs the open ones and builds the final lists. True means that at least
// one layer is good.
bool Slicer::contourAndRepair(double step, MergeDirection direction)
{
    std::wostream& out = SlicerMessages();
    if (Cancelled())
        return false;
    out << L"Slice completed - Total Slices: " << m_slices.size() << std::endl
        << L"Contouring Slices!" << std::endl;
    // Slices already contoured while they were cut are not contoured again; the exchange clears
    // the mark, so the next slicing starts without it.
    if (!std::exchange(m_slicesContoured, false))
    {
        forgetContouredLayers();
        contourSlices();
    }
    // A slicing stopped part way leaves slices not contoured: none keeps segments of the buffer let go.
    if (m_segmentBuffer)
    {
        for (TivuSlice& slice : m_slices)
            slice.setSegments(nullptr, 0);
        m_segmentBuffer.reset();
    }
    if (Cancelled())
        return false;
    out << L"Contouring Complete!" << std::endl << m_slices.size() << std::endl;

    classifyAndRepair(step, direction);
    if (Cancelled())
    {
        m_goodSlices.clear();
        m_failedSlices.clear();
        return false;
    }

    // This must wait until the repair is over, because contourAt may cut recovery slices from
    // m_facets. Swapping with an empty vector gives the memory back, which clear would not.
    if (m_releaseFacetsOnceContoured)
    {
        std::vector<STLFacet>().swap(m_facets);
        std::vector<STLFacet>().swap(m_referenceFacets);
        for (TivuSlice& slice : m_recoverySlices)
            slice.releaseFacets();
    }
    // Taken before the sort, so m_allSlices keeps the order of classification: slices good at
    // once, or left open, first, then the replacements. The failed slices follow, and
    // m_goodSlices.size() is the border that the pictures use.
    m_allSlices = m_goodSlices;
    bool const result = !m_allSlices.empty();
    // Replacements were appended after all other slices; the sort puts them back at the height of
    // the layer they stand for.
    std::stable_sort(m_goodSlices.begin(), m_goodSlices.end(),
                     [](SliceEntry const& a, SliceEntry const& b) { return a.second < b.second; });
    m_allSlices.insert(m_allSlices.end(), m_failedSlices.begin(), m_failedSlices.end());
    m_failedSlices.clear();
    return result;
}

bool Slicer::sliceModelAtZ(std::wstring const& path, double layerHeight, Matrix3 const& plane,
                           VectorEnt const& origin, double z, std::vector<STLFacet> const* facets)
{
    // Makes planSlices take the given height as the first plane instead of working out limits from
    // the model.
    m_sliceExactlyAtZ = true;
    return sliceModel(path, layerHeight, plane, origin, false, z, z, MergeFromBoth, facets);
}

// Cuts the model already loaded at height zero of the given view, so the origin decides where the
// cut goes.
bool Slicer::sliceModelUsingPlane(std::wstring const&, double layerHeight, Matrix3 const& plane,
                                  VectorEnt const& origin, std::vector<STLFacet> const* facets)
{
    m_sliceExactlyAtZ = true;
    // Also empties m_layerHeights; with heights left in it, planSlices would pass over the exact
    // height.
    ResetModel();
    return sliceModel(layerHeight, plane, origin, false, 0.0, 0.0, MergeFromBoth, facets);
}

bool Slicer::TransformToSliceCoordinateSystem(Matrix3 const& plane, VectorEnt const& origin)
{
    // The bound is on the squared length, so an origin within 0.00001 of zero counts as no shift.
    // The limits found at loading then stay valid.
    if (IsIdentity(plane) && origin.LengthSquared() < 1e-10)
        return true;
    // The old limits belong to the old frame; they are inverted here and grown again from each
    // mapped facet.
    m_zMin = DBL_MAX;
    m_zMax = -DBL_MAX;
    // The model as loaded is kept only from its first change on: an identity transform needs no copy.
    if (!m_transformed)
    {
        m_referenceFacets = m_facets;
        m_transformed = true;
    }
    Matrix3 const identity = Matrix3::Identity();
    VectorEnt const zero;
    for (STLFacet& f : m_facets)
    {
        // Maps whatever m_facets holds now, so a second call adds to the first unless
        // ResetModelToWCS has put the loaded facets back.
        f.mapBetweenViews(identity, zero, plane, origin);
        m_zMin = std::min(m_zMin, f.getZMin());
        m_zMax = std::max(m_zMax, f.getZMax());
    }
    return true;
}

void Slicer::InitializeZLimits(double& step, double layerHeight, double minZ, double& maxZ, double& zStart,
                               double& zEnd, bool sliceWholePart)
{
    // May also set m_zLimitsOutOfRange, which planSlices checks before it lets any slice be made.
    slicercommon::InitializeLimits(m_zMin, m_zMax, m_halfStepFromBottom, step, layerHeight, minZ, maxZ,
                                   zStart, zEnd, sliceWholePart, m_zLimitsOutOfRange);
}

// Fills m_slices with planes and gives each the facets it crosses. Bad limits, a refusal or a
// cancellation leave the list empty.
void Slicer::sliceFacets(double zStart, double zEnd, double step)
{
    auto const started = std::chrono::steady_clock::now();
    m_slices.clear();
    // Snapping may have moved the start past the end, so the range is tested again here; the
    // finite tests keep NaN and infinity out of the plane count.
    if (step > 0.0 && std::isfinite(step) && std::isfinite(zStart) && std::isfinite(zEnd) && zEnd >= zStart)
    {
        if (!m_adaptiveLayers)
        {
            // The count and the crossings are known before any slice exists: past the limits, none is made.
            if (!makeUniformSlices(EstimateUniformSlicing(m_facets, zStart, zEnd, step), zStart, step))
                return;
            bucketFacets(zStart, step);
            if (Cancelled())
            {
                m_slices.clear();
                return;
            }
        }
        else
        {
            m_regions.clear();
            m_regions.reserve(m_facets.size());
            for (STLFacet const& f : m_facets)
                m_regions.emplace_back(f, step);
            // mergeRegions compares neighbours only, so overlapping bands have to stand in order
            // of their lower ends.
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
            // The height carries over from band to band, so each band goes on where the last plane
            // of the band below left off.
            double z = zStart;
            for (std::size_t r = 0; r < m_regions.size(); ++r)
            {
                Region const& region = m_regions[r];
                // Planes cut for earlier bands have already passed the top of this one.
                if (!(z < region.zMax()))
                    continue;
                double s = region.step;
                if (!(s > 0.0))
                    continue;
                do
                {
                    if (static_cast<double>(m_slices.size()) >= slicinglimits::maxLayers || Cancelled())
                    {
                        // Adaptive steps as fine as the facets' slopes ask for would never end.
                        if (!Cancelled())
                            SlicerMessages() << L"Slicing refused: the adaptive layers pass "
                                             << slicinglimits::maxLayers << L" slices" << std::endl;
                        m_slices.clear();
                        return;
                    }
                    m_slices.emplace_back(z, m_allowOpenContours);
                    // The number is that of the band, so several slices can share it.
                    m_slices.back().setNumber(static_cast<int64_t>(r));
                    m_slices.back().setClosingDistance(ClosingDistance());
                    // A step that would leave the band gives way to the next band's step. At z =
                    // 0.8 in a band ending at 1.0 with step 0.4, a next step of 0.1 puts the
                    // following plane at 0.9 instead of 1.2.
                    if (region.zMax() < z + s && r + 1 < m_regions.size() && m_regions[r + 1].step > 0.0)
                        s = m_regions[r + 1].step;
                    z += s;
                } while (region.zMax() > z);
            }
            std::map<double, std::size_t> byHeight;
            for (std::size_t i = 0; i < m_slices.size(); ++i)
                byHeight[m_slices[i].getZ()] = i;
            for (STLFacet const& f : m_facets)
            {
                // Both ends count: a facet that only touches a plane is still handed to its slice.
                for (auto it = byHeight.lower_bound(f.getZMin());
                     it != byHeight.end() && it->first <= f.getZMax(); ++it)
                    m_slices[it->second].addFacet(f);
            }
        }
    }
    auto const ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    Debug(L"Facets bucketed in milliseconds:" + std::to_wstring(ms) + L"\n");
}

bool Slicer::makeUniformSlices(SlicingEstimate const& estimate, double zStart, double step)
{
    // Tested before the layer count is cast and any room is reserved, so a huge count costs no
    // memory.
    if (!estimate.WithinLimits())
    {
        SlicerMessages() << L"Slicing refused: " << estimate.Refusal(L"") << std::endl;
        return false;
    }
    std::size_t const n = static_cast<std::size_t>(estimate.layers);
    m_slices.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        // Multiplying instead of adding step after step keeps rounding errors from piling up over
        // many layers.
        m_slices.emplace_back(zStart + static_cast<double>(i) * step, m_allowOpenContours);
        m_slices.back().setNumber(static_cast<int64_t>(i));
        m_slices.back().setClosingDistance(ClosingDistance());
    }
    return true;
}

void Slicer::bucketFacets(double zStart, double step)
{
    // Each facet is offered only to the slices near its span. The facets are cut into runs taken on every
    // processor: each run counts its facets for every slice, the counts give each run its place in each
    // slice's list, and each run then writes its facets there, so that every list holds its facets in the
    // model's order, as one pass over them would. The runs' counts are held within a few megabytes.
    std::size_t const n = m_slices.size();
    std::size_t const facets = m_facets.size();
    constexpr std::size_t facetsPerRun = 32768;
    constexpr std::size_t heldCounts = std::size_t{1} << 22;
    // A million facets make 30 runs. With a million slices the bound on the counts allows only 4,
    // and a small model is done in one run.
    std::size_t const runs = std::max<std::size_t>(
        1, std::min({facets / facetsPerRun, std::size_t{64}, heldCounts / std::max<std::size_t>(n, 1)}));
    std::vector<uint32_t> places(runs * n, 0);
    // Both passes go through this one walk, so the second meets exactly the crossings that the
    // first counted; the lists are sized by that count.
    auto const eachCrossing = [&](std::size_t run, auto&& take)
    {
        // Whole-number division shares out the remainder without gaps or overlaps: 10 facets in 3
        // runs give 0 to 3, 3 to 6 and 6 to 10, ends excluded.
        std::size_t const end = facets * (run + 1) / runs;
        for (std::size_t k = facets * run / runs; k < end; ++k)
        {
            STLFacet const& f = m_facets[k];
            double const lo = f.getZMin(), hi = f.getZMax();
            for (std::size_t i = slicercommon::FirstIndexFrom(lo, zStart, step, n); i < n; ++i)
            {
                double const z = m_slices[i].getZ();
                // Heights rise with the index, so no later slice can meet this facet.
                if (z > hi)
                    break;
                if (z >= lo)
                    take(i, f);
            }
        }
    };
    slicercommon::ParallelForEach(runs,
                                  [&](std::size_t run)
                                  {
                                      // Each run has a row of n counters to itself, so the runs
                                      // need no lock.
                                      uint32_t* const counts = places.data() + run * n;
                                      eachCrossing(run,
                                                   [counts](std::size_t i, STLFacet const&) { ++counts[i]; });
                                  });
    if (Cancelled())
        return;
    std::vector<std::vector<STLFacet const*>> lists(n);
    slicercommon::ParallelForEach(n,
                                  [&](std::size_t i)
                                  {
                                      uint32_t total = 0;
                                      for (std::size_t run = 0; run < runs; ++run)
                                          total += std::exchange(places[run * n + i], total);
                                      lists[i].resize(total);
                                  });
    slicercommon::ParallelForEach(runs,
                                  [&](std::size_t run)
                                  {
                                      uint32_t* const next = places.data() + run * n;
                                      // The lists hold pointers into m_facets, which must not be
                                      // resized or freed until the slices have let go of them.
                                      eachCrossing(run, [&](std::size_t i, STLFacet const& f)
                                                   { lists[i][next[i]++] = &f; });
                                  });
    slicercommon::ParallelForEach(n, [&](std::size_t i) { m_slices[i].setFacets(std::move(lists[i])); });
}

// Resolves overlaps between height bands so that the finer step wins where two meet. The walk
// compares a band a with its successor b and either moves on, or changes one of them and compares
// again.
void Slicer::mergeRegions()
{
    // A list: removals and appended remainders stay cheap over a million bands.
    std::list<Region> r(m_regions.begin(), m_regions.end());
    auto a = r.begin();
    while (a != r.end() && std::next(a) != r.end())
    {
        auto b = std::next(a);
        if (b->zMin() > a->zMax())
            ++a;
        else if (std::fabs(a->step - b->step) < 1e-8)
        {
            // Bands with the same step fuse. The walk stays on a, since the longer band may now
            // reach the next one as well.
            a->band.setY(std::max(a->zMax(), b->zMax()));
            r.erase(b);
        }
        else if (std::fabs(a->zMax() - b->zMin()) < 1e-8)
            ++a;
        else if (b->zMin() > a->zMin())
        {
            // Here b lies inside a. A coarser b adds nothing and goes.
            if (a->zMax() > b->zMax())
            {
                if (b->step > a->step)
                    r.erase(b);
                else
                {
                    // A finer b splits a: 0 to 10 with step 1 around 4 to 6 with step 0.2 leaves 0
                    // to 4, and 6 to 10 goes to the end of the list, where the walk still reaches
                    // it.
                    r.push_back(Region(b->zMax(), a->zMax(), a->step));
                    a->band.setY(b->zMin());
                }
            }
            else if (std::fabs(b->zMax() - a->zMax()) < 1e-8)
            {
                if (b->step > a->step)
                    r.erase(b);
                else
                {
                    a->band.setY(b->zMin());
                    ++a;
                }
            }
            else
            {
                // The bands overlap partly, and the coarser one gives up the shared part: 0 to 5
                // at step 0.1 and 3 to 8 at step 0.3 leave the second as 5 to 8.
                if (b->step > a->step)
                    b->band.setX(a->zMax());
                else
                    a->band.setY(b->zMin());
                ++a;
            }
        }
        else
        {
            if (std::fabs(a->zMax() - b->zMax()) < 1e-8)
                r.erase(b);
            else if (b->step > a->step)
            {
                // With a common start, the coarser b keeps only what rises above a.
                b->band.setX(a->zMax());
                ++a;
            }
            else
            {
                *a = *b;
                // The finer b takes the place of a, and its node is removed so that the band is
                // not listed twice.
                r.erase(b);
            }
        }
    }
    m_regions.assign(r.begin(), r.end());
}

void Slicer::forgetContouredLayers() const
{
    // The swap releases the layers' memory at once instead of keeping it as spare capacity.
    std::vector<Slice>().swap(m_contouredLayers);
    m_contouredLayerBuilt.clear();
}

void Slicer::contourSlices()
{
    contourSliceRange(0, m_slices.size());
}

// Contours the slices from first up to, but not including, end on all processors. Each task
// touches only its own slice and its own entries in the layer lists.
void Slicer::contourSliceRange(std::size_t first, std::size_t end)
{
    // A negative gap means that no layers are built ahead.
    bool const build = m_contouredLayerGap >= 0.0;
    // Sized for all slices rather than for the range, so that ranges contoured one after another
    // fill the same lists. This has to happen before the tasks start, as resizing would move
    // entries under them.
    if (build && m_contouredLayerBuilt.size() != m_slices.size())
    {
        m_contouredLayers.assign(m_slices.size(), Slice());
        m_contouredLayerBuilt.assign(m_slices.size(), 0);
    }
    slicercommon::ParallelForEach(
        end - first,
        [this, build, first](std::size_t k)
        {
            if (Cancelled())
                return;
            std::size_t const i = first + k;
            TivuSlice& slice = m_slices[i];
            slice.generateContour();
            if (m_releaseFacetsOnceContoured)
                slice.releaseFacets();
            // Comes after the contour is made, because the segments may be gone once this returns.
            // The buffer counts its slices from m_segmentBufferFirst, hence the shifted index.
            if (m_segmentBuffer)
                m_segmentBuffer->Done(i - m_segmentBufferFirst);
            // A slice that the repair keeps as it is (see classifyAndRepair) is built now; its emptied paths
            // still count as whole there.
            if (build && !slice.getPaths().empty() && (m_allowOpenContours || slice.allPathsAreCycles()))
            {
                m_contouredLayers[i] = makeLayer(slice, slice.getZ(), m_contouredLayerGap);
                m_contouredLayerBuilt[i] = 1;
                std::vector<TivuPath>().swap(slice.getPaths());
            }
        });
}

void Slicer::contourSlice(std::queue<TivuSlice*>& queue)
{
    slicercommon::ContourQueued(queue, m_queueMutex);
}

// Cuts and contours a slice at a height that was not planned. The repair takes true to mean that
// the slice can stand in for an open one.
bool Slicer::contourAt(TivuSlice& slice) const
{
    if (m_source)
        return contourFromSource(slice);
    return slicercommon::ContourWithFacets(m_facets, slice);
}

// Sorts the slices into good and failed and looks for a replacement for each failed one. The
// search tries growing distances on the sides that the direction allows.
void Slicer::classifyAndRepair(double step, MergeDirection direction)
{
    m_goodSlices.clear();
    m_failedSlices.clear();
    m_openSlices.clear();
    // Positions in m_recoverySlices, not pointers: that list still grows during the loop, and
    // growth could move its elements.
    std::vector<std::pair<std::size_t, double>> taken;
    std::vector<double> besideFaces;
    // The heights of the model's flat faces, found once a slice is taken from one just beside it.
    std::optional<std::vector<double>> flats;
    for (TivuSlice& slice : m_slices)
    {
        if (Cancelled())
            return;
        double const z = slice.getZ();
        if (m_allowOpenContours || slice.allPathsAreCycles())
        {
            m_goodSlices.emplace_back(&slice, z);
            continue;
        }
        m_failedSlices.emplace_back(&slice, z);
        Debug(L"Preferred slice failed a z=" + slicercommon::Fixed(z) +
              L". Looking through hidden slices for fix\n");
        std::ptrdiff_t above = -1, below = -1;
        // How far from the plane the slices above and below were found.
        double aboveAt = 0.0, belowAt = 0.0;
        bool const searchAbove = direction != MergeFromBelow;
        bool const searchBelow = direction != MergeFromAbove;
        // The distance doubles from 0.0005 and stays below one step; for a step of 0.2 that is
        // nine tries, the last at 0.128.
        for (double d = kFirstRecoveryDistance; d < step; d *= 2.0)
        {
            if (searchAbove && above < 0)
            {
                // Recovery slices never allow open contours. Failed tries stay in the list, so the
                // positions already noted keep their meaning.
                m_recoverySlices.emplace_back(z + d, false);
                m_recoverySlices.back().setClosingDistance(ClosingDistance());
                if (contourAt(m_recoverySlices.back()))
                {
                    above = static_cast<std::ptrdiff_t>(m_recoverySlices.size()) - 1;
                    aboveAt = d;
                }
            }
            if (searchBelow && below < 0)
            {
                m_recoverySlices.emplace_back(z - d, false);
                m_recoverySlices.back().setClosingDistance(ClosingDistance());
                if (contourAt(m_recoverySlices.back()))
                {
                    below = static_cast<std::ptrdiff_t>(m_recoverySlices.size()) - 1;
                    belowAt = d;
                }
            }
            // Each side keeps its first hit, the nearest of the distances tried, and the search
            // ends once every wanted side has one.
            if ((!searchAbove || above >= 0) && (!searchBelow || below >= 0))
                break;
        }
        // The distance of the slice the layer is taken from (0: none).
        double takenAt = 0.0;
        if (above >= 0 && below >= 0 && direction == MergeFromBoth)
        {
            TivuSlice merged = mergeSlices(m_recoverySlices[static_cast<std::size_t>(above)],
                                           m_recoverySlices[static_cast<std::size_t>(below)], z);
            m_recoverySlices.push_back(std::move(merged));
            if (!m_recoverySlices.back().allPathsAreCycles())
            {
                Debug(L"Merging failed. Fudging data.\n");
                // The merge did not close, so the slice from below is used unchanged and
                // relabelled with the height of the layer it replaces.
                m_recoverySlices[static_cast<std::size_t>(below)].setZ(z);
                taken.emplace_back(static_cast<std::size_t>(below), z);
                takenAt = belowAt;
            }
            else
            {
                taken.emplace_back(m_recoverySlices.size() - 1, z);
                takenAt = std::max(aboveAt, belowAt);
            }
        }
        else if (above >= 0)
        {
            Debug(L"Could only find valid slice above.\n");
            // The slice itself keeps the height it was cut at; the layer's height travels in the
            // entry beside it.
            taken.emplace_back(static_cast<std::size_t>(above), z);
            takenAt = aboveAt;
        }
        else if (below >= 0)
        {
            Debug(L"Could only find valid slice below.\n");
            taken.emplace_back(static_cast<std::size_t>(below), z);
            takenAt = belowAt;
        }
        else
        {
            Debug(L"No valid recovery layers. We are slicing open contours when not allowing them or we are "
                  L"slicing "
                  L"where no part exists.\n");
            // Nothing closed nearby, so the open slice stands as the layer. It is then listed as
            // both good and failed, and m_openSlices remembers it.
            m_goodSlices.emplace_back(&slice, z);
            m_openSlices.push_back(&slice);
        }
        // A face in the plane leaves a whole mesh's slice open there; the slice just beside it is the layer.
        if (takenAt == kFirstRecoveryDistance)
        {
            // Gathered at most once in a repair, and only when some layer needs it.
            if (!flats)
                flats = flatFaceHeights();
            // Finds the first flat height not below z - 1e-8 and then checks that it is not above
            // z + 1e-8 either; the search relies on ascending heights.
            auto const near = std::lower_bound(flats->begin(), flats->end(), z - kFaceInPlane);
            if (near != flats->end() && *near <= z + kFaceInPlane)
                besideFaces.push_back(z);
        }
    }
    // No more recovery slices are added from here on, so pointers to them can now be handed out.
    for (auto const& [position, z] : taken)
        m_goodSlices.emplace_back(&m_recoverySlices[position], z);
    noteRepairs(taken, besideFaces);
}

Profile Slicer::convertPathToProfile(TivuPath const& path, double z) const
{
    return slicercommon::PathToProfile(path, z);
}

TivuPath Slicer::convertProfileToPath(Profile const& profile) const
{
    return slicercommon::ProfileToPath(profile);
}

// Clears the entry lists together with the slices they point into, then puts the facets back as
// they were loaded.
void Slicer::ResetModel()
{
    m_regions.clear();
    m_slices.clear();
    m_goodSlices.clear();
    m_failedSlices.clear();
    m_allSlices.clear();
    m_openSlices.clear();
    m_recoverySlices.clear();
    m_layerHeights.clear();
    forgetContouredLayers();
    m_slicesContoured = false;
    ResetModelToWCS();
}

void Slicer::ResetModelToWCS()
{
    // An unchanged model has no reference copy; going on would replace its facets with an empty
    // list.
    if (!m_transformed)
        return;
    m_facets = std::move(m_referenceFacets);
    m_referenceFacets.clear();
    // With the mark cleared, the next transformation makes a fresh reference copy.
    m_transformed = false;
}

std::vector<ProfileList> Slicer::getSlices() const
{
    // Reads the planned slices, so a layer repaired from a recovery slice does not show its
    // replacement here.
    return slicercommon::SliceProfiles(m_slices);
}

void Slicer::saveContours(std::wstring const& directory, ContoursToSave which) const
{
    // A value other than good or bad selects all pictures.
    slicercommon::PictureSet const set = which == SaveGoodContours  ? slicercommon::PictureSet::good
                                         : which == SaveBadContours ? slicercommon::PictureSet::bad
                                                                    : slicercommon::PictureSet::all;
    slicercommon::SavePictureSet(directory, m_slices, m_allSlices, m_goodSlices.size(), set);
}

void Slicer::saveContoursToBMap(std::wstring const& directory, std::size_t first, std::size_t end,
                                bmapInfo const& frame) const
{
    // The frame comes from the caller, so pictures saved in separate ranges can share one scale.
    slicercommon::SavePictureSetRange(directory, m_allSlices, first, end, m_goodSlices.size(), frame);
}

void Slicer::saveSlices(std::wstring const& prefix) const
{
    slicercommon::SaveSliceFiles(prefix, m_slices, m_failedSlices);
}
