/*
 * Hands triangles to the slicing code in blocks of at most 4096 facets, so that a reader of
 * corners or slopes needs only a small buffer. A source answers a range request with true or
 * false, and a mapped source reads through another one and transforms the result in place. The
 * parallel readers split the facet numbers into ranges that do not overlap, so the threads write
 * to separate memory and share only a failure flag, through which one failed read reaches the
 * caller.
 */
#include "Slicer/FacetSource.h"

#include "Tivu/Parallel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Facets read at a time: a buffer of 4096 facets' corners (288 KB) stays in a processor's cache.
constexpr std::size_t kFacetBlock = 4096;
// Facets a run holds at least, so that a run's start costs nothing beside its work.
constexpr std::size_t kRunFacets = 32768;
} // namespace

FacetSource::~FacetSource() = default;

bool FacetSource::ReadAngles(std::size_t first, std::size_t count, double* angles) const
{
    // The buffer keeps its storage between calls, and each thread has its own, so ranges may be
    // read on several threads at once.
    thread_local std::vector<STLFacet> facets;
    constexpr std::size_t block = 4096;
    facets.resize(std::min(block, count));
    for (std::size_t done = 0; done < count;)
    {
        std::size_t const n = std::min(block, count - done);
        if (!ReadFacets(first + done, n, facets.data()))
            return false;
        for (std::size_t i = 0; i < n; ++i)
            angles[done + i] = facets[i].getAngle();
        done += n;
    }
    return true;
}

bool FacetListSource::ReadCorners(std::size_t first, std::size_t count, Point3D* corners) const
{
    // The order of the two tests matters: once `first` is known to be within the list, the
    // subtraction cannot wrap, and no sum is formed that a huge count could overflow. With 10
    // facets, first 8 and count 3 are refused because 3 > 2.
    if (first > m_facets.size() || count > m_facets.size() - first)
        return false;
    for (std::size_t i = 0; i < count; ++i)
    {
        STLFacet const& f = m_facets[first + i];
        corners[3 * i] = f.getV1();
        corners[3 * i + 1] = f.getV2();
        corners[3 * i + 2] = f.getV3();
    }
    return true;
}

bool FacetListSource::ReadFacets(std::size_t first, std::size_t count, STLFacet* facets) const
{
    if (first > m_facets.size() || count > m_facets.size() - first)
        return false;
    std::copy_n(m_facets.begin() + static_cast<std::ptrdiff_t>(first), count, facets);
    return true;
}

bool FacetListSource::ReadAngles(std::size_t first, std::size_t count, double* angles) const
{
    if (first > m_facets.size() || count > m_facets.size() - first)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        angles[i] = m_facets[first + i].getAngle();
    return true;
}

// Decides once whether corners need mapping: an origin shorter than 0.00001 counts as zero, its
// squared length being below 1e-10. The source is held by reference and must outlive this object,
// while the plane and origin are copied.
MappedFacetSource::MappedFacetSource(FacetSource const& source, VectorEnt::Matrix3 const& plane,
                                     VectorEnt const& origin)
    : m_source(source), m_plane(plane), m_origin(origin),
      m_maps(!(plane == VectorEnt::Matrix3::Identity() && origin.LengthSquared() < 1e-10))
{
}

bool MappedFacetSource::ReadCorners(std::size_t first, std::size_t count, Point3D* corners) const
{
    if (!m_source.ReadCorners(first, count, corners))
        return false;
    if (m_maps)
    {
        VectorEnt::Matrix3 const identity = VectorEnt::Matrix3::Identity();
        VectorEnt const zero;
        for (std::size_t i = 0; i < 3 * count; ++i)
            corners[i] = STLFacet::MapCorner(corners[i], identity, zero, m_plane, m_origin);
    }
    return true;
}

bool MappedFacetSource::ReadFacets(std::size_t first, std::size_t count, STLFacet* facets) const
{
    if (!m_source.ReadFacets(first, count, facets))
        return false;
    if (m_maps)
        for (std::size_t i = 0; i < count; ++i)
            facets[i].mapBetweenViews(VectorEnt::Matrix3::Identity(), VectorEnt(), m_plane, m_origin);
    return true;
}

bool MappedFacetSource::ReadAngles(std::size_t first, std::size_t count, double* angles) const
{
    return m_source.ReadAngles(first, count, angles);
}

std::size_t FacetRunsFor(std::size_t facets)
{
    // One run for each full 32768 facets, between 1 and 64: 10000 facets give 1 run, 100000 give
    // 3.
    return std::max<std::size_t>(1, std::min<std::size_t>(facets / kRunFacets, 64));
}

bool ForEachFacetRun(FacetSource const& source, std::size_t runs, std::atomic<bool> const* cancel,
                     FacetBlockTaker const& take)
{
    std::size_t const size = source.Size();
    // Zero runs would leave the facets unread and still report success.
    runs = std::max<std::size_t>(runs, 1);
    std::atomic<bool> failed{false};
    tivu::ParallelForEach(runs,
                          [&](std::size_t run)
                          {
                              // A run ends by the same formula as the next one starts, so the runs
                              // meet without gap or overlap: 10 facets in 3 runs give 0 to 3, 3 to
                              // 6 and 6 to 10.
                              std::size_t const end = size * (run + 1) / runs;
                              std::size_t at = size * run / runs;
                              // With more runs than facets some are empty: 2 facets in 3 runs
                              // leave run 0 without any.
                              if (at >= end)
                                  return;
                              auto const corners =
                                  std::make_unique<Point3D[]>(3 * std::min(kFacetBlock, end - at));
                              for (; at < end; at += kFacetBlock)
                              {
                                  // Asked once a block, so after a failure or a cancel the other
                                  // runs still finish the block they hold. Relaxed order is
                                  // enough, as the flags guard no other data.
                                  if (failed.load(std::memory_order_relaxed) ||
                                      (cancel && cancel->load(std::memory_order_relaxed)))
                                      return;
                                  std::size_t const count = std::min(kFacetBlock, end - at);
                                  if (!source.ReadCorners(at, count, corners.get()))
                                  {
                                      failed.store(true, std::memory_order_relaxed);
                                      return;
                                  }
                                  // Different runs call `take` at the same time, but one run's
                                  // calls follow each other, so results kept per run need no lock.
                                  // The next block overwrites the corners, so the taker must copy
                                  // what it wants to keep.
                                  take(run, at, count, corners.get());
                              }
                          });
    return !failed.load() && !(cancel && cancel->load());
}

bool ReadAllFacets(FacetSource const& source, std::vector<STLFacet>& facets)
{
    std::size_t const size = source.Size();
    // Sized before the threads start, so that each block fills its own stretch and nothing is
    // reallocated under them.
    facets.resize(size);
    // Rounded up: 4097 facets make two blocks, the second of one facet.
    std::size_t const blocks = (size + kFacetBlock - 1) / kFacetBlock;
    std::atomic<bool> failed{false};
    tivu::ParallelForEach(blocks,
                          [&](std::size_t b)
                          {
                              std::size_t const first = b * kFacetBlock;
                              std::size_t const count = std::min(kFacetBlock, size - first);
                              if (!source.ReadFacets(first, count, facets.data() + first))
                                  failed.store(true, std::memory_order_relaxed);
                          });
    if (!failed.load())
        return true;
    facets.clear();
    return false;
}

bool AnyFacetSpansAnArea(FacetSource const& source)
{
    std::size_t const size = source.Size();
    std::vector<Point3D> corners(3 * std::min(kFacetBlock, size));
    for (std::size_t first = 0; first < size; first += kFacetBlock)
    {
        std::size_t const count = std::min(kFacetBlock, size - first);
        if (!source.ReadCorners(first, count, corners.data()))
            return false;
        for (std::size_t f = 0; f < count; ++f)
        {
            Point3D const& a = corners[3 * f];
            Point3D const& b = corners[3 * f + 1];
            Point3D const& c = corners[3 * f + 2];
            double const u[3] = {b.getX() - a.getX(), b.getY() - a.getY(), b.getZ() - a.getZ()};
            double const v[3] = {c.getX() - a.getX(), c.getY() - a.getY(), c.getZ() - a.getZ()};
            double const w[3] = {c.getX() - b.getX(), c.getY() - b.getY(), c.getZ() - b.getZ()};
            double const cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                     u[0] * v[1] - u[1] * v[0]};
            // The length of the cross product is twice the area, which is also the longest edge
            // times the height above it.
            double const doubledArea =
                std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
            double const longestSquared =
                std::max({u[0] * u[0] + u[1] * u[1] + u[2] * u[2], v[0] * v[0] + v[1] * v[1] + v[2] * v[2],
                          w[0] * w[0] + w[1] * w[1] + w[2] * w[2]});
            // Corners that float rounding put a hair off their line still span nothing.
            if (doubledArea > 1e-6 * longestSquared)
                return true;
        }
    }
    return false;
}
