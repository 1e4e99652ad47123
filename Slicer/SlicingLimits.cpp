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
    if (std::swprintf(text, sizeof text / sizeof text[0], format, value) < 0)
        return L"?";
    return text;
}

// Whole counts in full while they have fewer than 16 digits, absurd ones in exponent form.
std::wstring Count(double value)
{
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
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(zStart) || !std::isfinite(zEnd))
    {
        // Nothing that can be stacked: a count past any limit.
        e.layers = e.bytes = HUGE_VAL;
        return e;
    }
    if (zEnd < zStart)
        return e;
    e.layers = std::trunc((zEnd - zStart) / step) + 1.0;
    // On all processors, a chunk of facets each; the counts are whole numbers, so their sum is exact in
    // any order.
    constexpr std::size_t chunk = 16384;
    std::vector<double> counts((facets.size() + chunk - 1) / chunk, 0.0);
    tivu::ParallelForEach(counts.size(),
                          [&](std::size_t c)
                          {
                              double count = 0.0;
                              std::size_t const stop = std::min(facets.size(), (c + 1) * chunk);
                              for (std::size_t i = c * chunk; i < stop; ++i)
                              {
                                  auto const [low, high] = heights(facets[i]);
                                  double const lo = std::max(low, zStart);
                                  double const hi = std::min(high, zEnd);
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
    return layers <= slicinglimits::maxLayers && bytes <= slicinglimits::maxBytes;
}

std::wstring SlicingEstimate::Refusal(std::wstring const& unit) const
{
    if (WithinLimits())
        return {};
    std::wstring const what = L"a model " + Number(L"%.6g", extent) + unit + L" high at a layer height of " +
                              Number(L"%.6g", layerHeight) + unit + L" gives " + Count(layers) + L" layers";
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
    bool const identity = plane == VectorEnt::Matrix3::Identity() && origin.LengthSquared() < 1e-10;
    // Each facet mapped on the stack, as the slicer maps its working model.
    auto const map = [&](STLFacet const& f)
    {
        STLFacet mapped = f;
        if (!identity)
            mapped.mapBetweenViews(VectorEnt::Matrix3::Identity(), VectorEnt(), plane, origin);
        return mapped;
    };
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
    SlicingEstimate e = Estimate(facets, low[2] + layerHeight / 2.0, high[2], layerHeight, heights);
    e.extent = high[2] - low[2];
    e.width = std::max(high[0] - low[0], high[1] - low[1]);
    return e;
}
