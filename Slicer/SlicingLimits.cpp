/*
 * Sizes a planar slicing by arithmetic on facet heights and words a refusal when the result is too
 * large. The planar functions map the facets into the build frame, find their bounding box and
 * pass its height range to a uniform count, which clips each facet to the range and adds up the
 * planes it spans. Facet vectors go through the Estimate template and facet sources through
 * ForEachFacetRun; the formulas stand in both and have to stay equal. Parallel work writes to one
 * slot per chunk or run, and the slots are combined afterwards on the calling thread.
 */
#include "Slicer/SlicingLimits.h"

#include "Tivu/Parallel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <utility>

namespace
{
std::wstring Number(wchar_t const* format, double value)
{
    wchar_t text[64];
    // swprintf returns a negative value when the text does not fit, unlike snprintf, so the buffer
    // is not used then.
    if (std::swprintf(text, sizeof text / sizeof text[0], format, value) < 0)
        return L"?";
    return text;
}

// Whole counts in full while they have fewer than 16 digits, absurd ones in exponent form.
std::wstring Count(double value)
{
    // In full digits 1e300 would overrun the 64 characters in Number and come out as a question
    // mark; 2.5e20 is written as 2.5e+20 instead.
    return Number(value < 1e15 ? L"%.0f" : L"%.3g", value);
}

double const GB = 1024.0 * 1024.0 * 1024.0;

// The estimate over facets whose heights in slice coordinates heights(f) gives, lowest first.
template <class Heights>
SlicingEstimate Estimate(std::vector<STLFacet> const& facets, double zStart, double zEnd, double step,
                         Heights heights)
{
    SlicingEstimate e;
    e.extent = zEnd - zStart;
    e.layerHeight = step;
    // Written as !(step > 0.0) so that a NaN step is caught along with zero and negative ones.
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(zStart) || !std::isfinite(zEnd))
    {
        // Nothing that can be stacked: a count past any limit.
        e.layers = e.bytes = HUGE_VAL;
        return e;
    }
    // An inverted range holds no plane: layers and bytes stay 0, which passes the limits.
    if (zEnd < zStart)
        return e;
    // Both ends count: from 0 to 10 at step 3 the planes are 0, 3, 6 and 9, and trunc(3.33) + 1
    // gives 4. A range of zero height still has one plane.
    e.layers = std::trunc((zEnd - zStart) / step) + 1.0;
    // On all processors, a chunk of facets each; the counts are whole numbers, so their sum is exact in
    // any order.
    constexpr std::size_t chunk = 16384;
    std::vector<double> counts((facets.size() + chunk - 1) / chunk, 0.0);
    tivu::ParallelForEach(counts.size(),
                          [&](std::size_t c)
                          {
                              // Summed in a local and stored once, because neighbouring slots of
                              // counts share cache lines.
                              double count = 0.0;
                              std::size_t const stop = std::min(facets.size(), (c + 1) * chunk);
                              for (std::size_t i = c * chunk; i < stop; ++i)
                              {
                                  auto const [low, high] = heights(facets[i]);
                                  double const lo = std::max(low, zStart);
                                  double const hi = std::min(high, zEnd);
                                  // Planes are numbered from zStart, and the count is last minus
                                  // first plus one. With zStart 0 and step 1, a facet from 2.5 to
                                  // 7.2 meets planes 3 to 7, so 7 - 3 + 1 = 5; one from 3.2 to 3.8
                                  // lies between planes and gives 3 - 4 + 1 = 0. Facets wholly
                                  // outside the range end up with hi < lo and are skipped.
                                  if (hi >= lo)
                                      count += std::floor((hi - zStart) / step) -
                                               std::ceil((lo - zStart) / step) + 1.0;
                              }
                              counts[c] = count;
                          });
    for (double const count : counts)
        e.crossings += count;
    e.bytes = e.layers * slicinglimits::bytesPerLayer + e.crossings * slicinglimits::bytesPerCrossing;
    return e;
}
} // namespace

bool SlicingEstimate::WithinLimits() const
{
    // A NaN in either figure compares false and so counts as beyond the limits. Few layers can
    // still fail: 10.8 million crossings at 400 bytes already pass 4 GB.
    return layers <= slicinglimits::maxLayers && bytes <= slicinglimits::maxBytes;
}

std::wstring SlicingEstimate::Refusal(std::wstring const& unit) const
{
    if (WithinLimits())
        return {};
    std::wstring const what = L"a model " + Number(L"%.6g", extent) + unit + L" high at a layer height of " +
                              Number(L"%.6g", layerHeight) + unit + L" gives " + Count(layers) + L" layers";
    // The layer limit is reported first: an unusable step sets layers and bytes to infinity
    // without counting crossings, so the memory sentence would have nothing true to say.
    if (!(layers <= slicinglimits::maxLayers))
        return what + L"; at most " + Count(slicinglimits::maxLayers) + L" layers are sliced";
    return what + L" crossing its facets " + Count(crossings) + L" times, about " +
           Number(L"%.1f", bytes / GB) + L" GB of slices; at most " +
           Number(L"%.0f", slicinglimits::maxBytes / GB) + L" GB are sliced";
}

SlicingEstimate EstimateUniformSlicing(std::vector<STLFacet> const& facets, double zStart, double zEnd,
                                       double step)
{
    return Estimate(facets, zStart, zEnd, step,
                    [](STLFacet const& f) { return std::pair(f.getZMin(), f.getZMax()); });
}

SlicingEstimate EstimatePlanarSlicing(std::vector<STLFacet> const& facets, VectorEnt::Matrix3 const& plane,
                                      VectorEnt const& origin, double layerHeight)
{
    // An origin shorter than 1e-5 is taken as zero, its squared length being compared with 1e-10;
    // the matrix must match exactly.
    bool const identity = plane == VectorEnt::Matrix3::Identity() && origin.LengthSquared() < 1e-10;
    // Each facet mapped on the stack, as the slicer maps its working model.
    auto const map = [&](STLFacet const& f)
    {
        STLFacet mapped = f;
        if (!identity)
            mapped.mapBetweenViews(VectorEnt::Matrix3::Identity(), VectorEnt(), plane, origin);
        return mapped;
    };
    // Estimate calls this from several threads at once, so it may change only its own copy of the
    // facet. Mapping again here, after the box loop below, avoids holding a second, mapped model
    // in memory.
    auto const heights = [&](STLFacet const& f)
    {
        STLFacet const mapped = map(f);
        return std::pair(mapped.getZMin(), mapped.getZMax());
    };
    double low[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, high[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (STLFacet const& f : facets)
    {
        STLFacet const mapped = map(f);
        for (int i = 0; i < 3; ++i)
        {
            Point3D const p = mapped.getV(i);
            double const c[3] = {p.getX(), p.getY(), p.getZ()};
            for (int a = 0; a < 3; ++a)
            {
                low[a] = std::min(low[a], c[a]);
                high[a] = std::max(high[a], c[a]);
            }
        }
    }
    if (facets.empty())
        return {};
    // The first plane lies half a layer above the lowest point: a model from 0 to 10 at layer
    // height 3 is cut at 1.5, 4.5 and 7.5, three layers. A model lower than half a layer gets
    // none.
    SlicingEstimate e = Estimate(facets, low[2] + layerHeight / 2.0, high[2], layerHeight, heights);
    // Estimate measured from the first plane; the refusal should name the height of the whole
    // model.
    e.extent = high[2] - low[2];
    e.width = std::max(high[0] - low[0], high[1] - low[1]);
    return e;
}

SlicingEstimate EstimatePlanarSlicing(FacetSource const& facets, VectorEnt::Matrix3 const& plane,
                                      VectorEnt const& origin, double layerHeight)
{
    if (facets.Size() == 0)
        return {};
    MappedFacetSource const mapped(facets, plane, origin);
    std::size_t const runs = FacetRunsFor(facets.Size());
    struct Box
    {
        double low[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
        double high[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    };
    std::vector<Box> boxes(runs);
    ForEachFacetRun(mapped, runs, nullptr,
                    [&](std::size_t run, std::size_t, std::size_t count, Point3D const* corners)
                    {
                        // Starts from what the slot already holds, so a run delivered in several
                        // blocks still adds up to one box.
                        Box box = boxes[run];
                        for (std::size_t i = 0; i < 3 * count; ++i)
                        {
                            double const c[3] = {corners[i].getX(), corners[i].getY(), corners[i].getZ()};
                            for (int a = 0; a < 3; ++a)
                            {
                                box.low[a] = std::min(box.low[a], c[a]);
                                box.high[a] = std::max(box.high[a], c[a]);
                            }
                        }
                        boxes[run] = box;
                    });
    Box all;
    for (Box const& box : boxes)
        for (int a = 0; a < 3; ++a)
        {
            all.low[a] = std::min(all.low[a], box.low[a]);
            all.high[a] = std::max(all.high[a], box.high[a]);
        }
    SlicingEstimate e;
    EstimateUniformSlicing(mapped, all.low[2] + layerHeight / 2.0, all.high[2], layerHeight, nullptr, e);
    e.extent = all.high[2] - all.low[2];
    e.width = std::max(all.high[0] - all.low[0], all.high[1] - all.low[1]);
    return e;
}

bool EstimateUniformSlicing(FacetSource const& facets, double zStart, double zEnd, double step,
                            std::atomic<bool> const* cancel, SlicingEstimate& estimate)
{
    SlicingEstimate& e = estimate;
    // Cleared first, so that nothing from an earlier estimate survives the early returns below.
    e = SlicingEstimate();
    e.extent = zEnd - zStart;
    e.layerHeight = step;
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(zStart) || !std::isfinite(zEnd))
    {
        e.layers = e.bytes = HUGE_VAL;
        // True, because no read failed: the infinite count is what tells the caller that the
        // slicing is impossible.
        return true;
    }
    if (zEnd < zStart)
        return true;
    e.layers = std::trunc((zEnd - zStart) / step) + 1.0;
    std::size_t const runs = FacetRunsFor(facets.Size());
    std::vector<double> counts(runs, 0.0);
    bool const read = ForEachFacetRun(
        facets, runs, cancel,
        [&](std::size_t run, std::size_t, std::size_t count, Point3D const* corners)
        {
            double crossings = 0.0;
            for (std::size_t k = 0; k < count; ++k)
            {
                double const a = corners[3 * k].getZ(), b = corners[3 * k + 1].getZ(),
                             c = corners[3 * k + 2].getZ();
                double const lo = std::max(std::min({a, b, c}), zStart);
                double const hi = std::min(std::max({a, b, c}), zEnd);
                if (hi >= lo)
                    crossings += std::floor((hi - zStart) / step) - std::ceil((lo - zStart) / step) + 1.0;
            }
            counts[run] += crossings;
        });
    for (double const count : counts)
        e.crossings += count;
    e.bytes = e.layers * slicinglimits::bytesPerLayer + e.crossings * slicinglimits::bytesPerCrossing;
    // The estimate is filled in either way; after false its crossings and bytes may cover only
    // part of the facets and should not be held against the limits.
    return read;
}
