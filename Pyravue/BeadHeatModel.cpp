/*
 * Replays the heat of a deposition bead by bead and turns temperatures into display colours.
 * ReplayHeat takes each bead in turn as the source, and RunHeatStep updates all beads laid before
 * it in parallel, writing their temperatures to that source's row of the heat map. Each bead also
 * keeps its latest temperature, from which the next step starts, so sources and steps must run in
 * order; only the beads within one step are independent.
 */
#include "Pyravue/BeadHeatModel.h"

#include "Pyravue/GraphicPart3D.h"
#include "Pyravue/ParallelFor.h"
#include "Pyravue/ResultMaps.h"
#include "Pyravue/SimulatorState.h"

#include <algorithm>
#include <cmath>

// Adds the source's contribution, a damped share of the bead's old temperature and the ambient
// temperature, then subtracts the cooling loss. When the source has a pause, only the loss
// applies.
double ComputeBeadTemperature(HeatParams3D const& params, GraphicBead3D const& bead,
                              GraphicBead3D const& source)
{
    DepositionHeatModelData const& b = *bead.heat;
    DepositionHeatModelData const& s = *source.heat;
    double const rho = b.material.density;
    double const h = b.material.convectionCoefficient;
    double const epsilon = b.material.emissivity;
    double const tB = b.temperature;
    double const ambient = params.ambientTemperature;

    // Material values follow the bead's own temperature, for this evaluation alone.
    double const c = tB < 2000.0 ? tB / 1000.0 + 450.0 : 1200.0;
    double const k = tB < 2000.0 ? 60.0 : 30.0;
    double const alpha = k / (rho * c);
    double const a = -1.0 / (2.0 * alpha);
    double const f = params.heatInput / (12.566370614359172 * k);

    VectorEnt const& pB = bead.position;
    VectorEnt const& pS = source.position;
    double r = std::sqrt((pB.x - pS.x) * (pB.x - pS.x) + (pB.y - pS.y) * (pB.y - pS.y) +
                         (pB.z - pS.z) * (pB.z - pS.z));
    // Close beads get a fixed distance so that f / r stays bounded for a positive width: with a
    // width of 10, a bead 3 away counts as 5.5 away.
    if (0.5 * source.width >= r)
        r = 0.55 * source.width;
    r /= 1000.0;

    bool const moving = s.pauseAfter == 0.0;
    double tNew = tB;
    if (moving)
    {
        double const bm[3] = {pB.x / 1000.0, pB.y / 1000.0, pB.z / 1000.0};
        double const sm[3] = {pS.x / 1000.0, pS.y / 1000.0, pS.z / 1000.0};
        double const v[3] = {s.velocity.x / 1000.0, s.velocity.y / 1000.0, s.velocity.z / 1000.0};
        double sum = 0.0;
        for (int ax = 0; ax < 3; ++ax)
        {
            // The sign makes each product r * |v|, so the distance part adds up whichever way the
            // source travels; for a zero component the product vanishes and the sign does not
            // matter.
            double const sign = v[ax] > 0.0 ? 1.0 : -1.0;
            sum += (sign * r + (bm[ax] - sm[ax])) * v[ax];
        }
        double const u = a * sum;
        // The truncated series, not the exponential: far from the source it turns negative and the result is
        // bounded by the ambient temperature below.
        double const p = 1.0 + u + 0.5 * u * u + 0.1666666667 * u * u * u + 0.041666667 * u * u * u * u +
                         0.008333333333 * u * u * u * u * u;
        double const nL =
            params.beads->empty() ? 0.0 : static_cast<double>(params.beads->back().heat->processNumber);
        // Later process numbers keep more of their old temperature: with nL = 10, bead 10 has w =
        // 10 / 13, and about 0.59 of tB remains.
        double const w = static_cast<double>(b.processNumber) / (1.1 * nL + 2.0);
        tNew = (f / r) * p + w * w * tB + ambient;
    }
    double const t = std::max(ambient, tNew);

    // Radiation needs absolute temperatures for its fourth powers; the convection term uses a
    // difference, where the offset cancels.
    constexpr double K = 273.0;
    double const sigma = params.stefanBoltzmann;
    auto fourth = [](double x) { return x * x * x * x; };
    double loss = 0.0;
    if (moving)
    {
        // A source that does not move carries no heat away with it.
        if (s.speed > 0.0)
            loss = (epsilon * sigma * (fourth(t + K) - fourth(ambient + K)) + h * (t - ambient)) /
                   (s.speed * rho * c);
    }
    else if (bead.width > 0.0)
        loss = (epsilon * sigma * (fourth(tB + K) - fourth(ambient + K)) + h * (tB - ambient)) /
               (rho * bead.width * 0.001 * c);
    return t - loss;
}

// The scaled value runs from 0 at the reference to 768 at zero degrees: white fades to yellow by
// 256, to red by 512, then darkens. From 612 green and blue rise until they meet red at 690, and
// the rest is grey.
std::array<double, 3> TemperatureToColour(double temperature, double reference)
{
    double const t = (reference - temperature) * (768.0 / reference);
    double r, g, b;
    if (t < 256.0)
    {
        r = 255.0;
        g = 255.0;
        b = 255.0 - t;
    }
    else if (t < 512.0)
    {
        r = 255.0;
        g = 511.0 - t;
        b = 0.0;
    }
    else
    {
        r = 768.0 - t;
        g = b = t < 612.0 ? 0.0 : (t < 690.0 ? t - 612.0 : 768.0 - t);
    }
    // Lifts the range 0 to 255 to 0.3 to 1.0, so the darkest colour is a dark grey, not black.
    auto channel = [](double c) { return c / 255.0 * 0.7 + 0.3; };
    return {channel(r), channel(g), channel(b)};
}

void BuildTemperatureLegend(GraphicPart3D& part, std::array<std::array<float, 3>, LegendEntries>& colours,
                            std::array<std::wstring, LegendEntries>& labels)
{
    // The same reference is used for the colours and the first label below; all three must change
    // together.
    part.colourReference = 1925;
    for (int k = 0; k < LegendEntries; ++k)
    {
        int const t = 1925 - 100 * k;
        auto const c = TemperatureToColour(t, 1925.0);
        colours[k] = {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
        labels[k] = std::to_wstring(t);
    }
}

void UpdateBeadTemperature(HeatParams3D const& params, GraphicBead3D const& bead, GraphicBead3D const& source,
                           float* row, std::size_t j)
{
    double const t = ComputeBeadTemperature(params, bead, source);
    // The bead is const but its heat data is not: this write is what the next step reads as the
    // old temperature.
    bead.heat->temperature = t;
    row[j] = static_cast<float>(t);
}

void RunHeatStep(HeatParams3D const& params, GraphicBeadList const& beads, std::size_t i, float* row)
{
    // The source itself is not updated, since j stops before i. Each j writes only its own bead
    // and row entry, so the ranges can run at the same time.
    GraphicBead3D const& source = beads[i];
    ParallelFor(i, 512,
                [&](std::size_t begin, std::size_t end)
                {
                    for (std::size_t j = begin; j < end; ++j)
                        UpdateBeadTemperature(params, beads[j], source, row, j);
                });
}

// Returns true only when an earlier call had already finished the replay; the call that does the
// work returns false, as does one outside thermal mode.
bool ReplayHeat(GraphicPart3D& part)
{
    if (!g_thermalMode.load())
        return false;
    if (part.replayFinished)
        return true;
    GraphicBeadList const& beads = part.beads;
    HeatParams3D const& params = *part.heatParams;
    // Without an open heat map of the job's size every step is skipped.
    IMapMemoryUtility2* heatMap = g_heatMap.get();
    std::uint64_t const n = beads.size();
    // Four beads need room for 10 floats; row 3 then fills entries 3 to 5.
    bool const open = heatMap && heatMap->mapped && heatMap->size / sizeof(float) >= n * (n + 1) / 2;
    for (std::size_t i = 0; open && i < beads.size(); ++i)
    {
        double const pauseSteps = std::ceil(beads[i].heat->pauseAfter);
        // Written as a negation so that NaN is caught along with negative pauses. The row still
        // counts as written, so progress does not stall.
        if (!(pauseSteps >= 0.0))
        {
            heatMap->rowsWritten.store(i + 1, std::memory_order_release);
            continue;
        }
        // One step for laying the bead and one per started second of its pause.
        auto const steps = static_cast<std::int64_t>(std::min(pauseSteps, 1e15)) + 1;
        // A pause of 2.5 gives four steps. All write the same row, which ends up with the
        // temperatures after the last one.
        for (std::int64_t s = 0; s < steps; ++s)
        {
            heatMap->stepCount.fetch_add(1, std::memory_order_relaxed);
            // Row i of the triangular history starts at entry i(i-1)/2.
            RunHeatStep(params, beads, i,
                        static_cast<float*>(heatMap->data) + (i == 0 ? 0 : i * (i - 1) / 2));
        }
        // The release store comes after the row's values, so a reader that acquires the count sees
        // the finished row.
        heatMap->rowsWritten.store(i + 1, std::memory_order_release);
    }
    // Set even when the map was not usable, so later calls do not try again.
    part.replayFinished = true;
    return false;
}
