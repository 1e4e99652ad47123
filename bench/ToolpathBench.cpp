// A layer of 100 000 moves: built from profiles into segments and sections, shifted and mapped to world
// coordinates, and reported, as the operation driver does with every generated layer.
#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Strategies/TpLineEntity.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Tivu/Profile.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// SectionsPerLayer has to divide ProfilesPerLayer exactly: Build uses the integer quotient, so a
// remainder would be left out of the layer while the item counts below still included it.
constexpr int ProfilesPerLayer = 1000;
constexpr int LinesPerProfile = 100;
constexpr int SectionsPerLayer = 10;

class BenchController : public ControllerParams
{
public:
    // Clone goes through the copy constructor, so its caller gets a separate object of this same
    // type.
    BenchController() : ControllerParams(true, nullptr) {}
    std::wstring AsString(ToolpathType type, int, double) override { return ToolpathTypeAsString(type); }
    std::shared_ptr<ControllerParams> Clone() override { return std::make_shared<BenchController>(*this); }
};

// A closed polygon of toolpath lines around a circle, no two neighbours collinear.
Profile Polygon(int index)
{
    // Index 237, for example, gives radius 123.5 about (1400, 4600): the remainder by 10 picks the
    // column and the quotient the row, 200 apart. Radii grow to 504.5, so the larger polygons
    // overlap their neighbours.
    Profile profile;
    double const r = 5.0 + 0.5 * index;
    VectorEnt const centre(static_cast<double>(index % 10) * 200.0, static_cast<double>(index / 10) * 200.0,
                           0.0);
    for (int i = 0; i < LinesPerProfile; ++i)
    {
        double const a0 = TivuNum::TwoPi * i / LinesPerProfile;
        // The end angle is computed just as the next line's start angle, so neighbours share
        // identical end points; the last line meets the first only to within rounding, at a full
        // turn.
        double const a1 = TivuNum::TwoPi * (i + 1) / LinesPerProfile;
        VectorEnt const p0 = centre + VectorEnt(std::cos(a0), std::sin(a0), 0.0) * r;
        VectorEnt const p1 = centre + VectorEnt(std::cos(a1), std::sin(a1), 0.0) * r;
        profile.Add(std::make_shared<TpLineEntity>(p0, p1, 6, 1111, index + 1));
    }
    return profile;
}

std::vector<Profile> Profiles()
{
    std::vector<Profile> profiles;
    profiles.reserve(ProfilesPerLayer);
    for (int i = 0; i < ProfilesPerLayer; ++i)
        profiles.push_back(Polygon(i));
    return profiles;
}

// An empty callback for the segments, so that building them carries no instruction work of the
// benchmark's own.
void NoInstructions(std::shared_ptr<TpLineEntity>, std::shared_ptr<TpMovement>) {}

std::shared_ptr<TpLayer> Build(std::vector<Profile>& profiles,
                               std::shared_ptr<ControllerParams> const& settings)
{
    auto layer = std::make_shared<TpLayer>();
    int const perSection = ProfilesPerLayer / SectionsPerLayer;
    for (int s = 0; s < SectionsPerLayer; ++s)
    {
        // Section types alternate, starting with boundary, and section s takes the 100 profiles
        // from s * 100: section 3 is a fill section with profiles 300 to 399.
        auto section = std::make_shared<TpSection>(s % 2 ? ToolpathType::fill : ToolpathType::boundary);
        for (int p = 0; p < perSection; ++p)
            section->Add(std::make_shared<TpSegment>(NoInstructions, profiles[s * perSection + p], settings,
                                                     PassTypeFlag::boundaryPass, 0.001, 1.0));
        layer->Add(section);
    }
    return layer;
}

void BuildLayer(benchmark::State& state)
{
    std::vector<Profile> profiles = Profiles();
    auto settings = std::make_shared<BenchController>();
    for (auto _ : state)
    {
        // The layer pointer is local to the iteration, so letting go of it is timed along with the
        // build; the profiles are made once, outside the loop.
        auto layer = Build(profiles, settings);
        benchmark::DoNotOptimize(layer.get());
    }
    state.SetItemsProcessed(state.iterations() * ProfilesPerLayer * LinesPerProfile);
}
BENCHMARK(BuildLayer)->Unit(benchmark::kMillisecond);

void ShiftAndMapLayer(benchmark::State& state)
{
    std::vector<Profile> profiles = Profiles();
    auto layer = Build(profiles, std::make_shared<BenchController>());
    // A quarter turn about z, which leaves lengths unchanged however often it is applied.
    mathkit::Matrix<3, 3, double> const plane{0, -1, 0, 1, 0, 0, 0, 0, 1};
    for (auto _ : state)
    {
        // The one layer is used throughout and not rebuilt between iterations, so shifts and
        // mappings accumulate.
        layer->ApplyCTWD(0.5);
        layer->MapToWCS(plane, VectorEnt(1, 2, 3));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ProfilesPerLayer * LinesPerProfile);
}
BENCHMARK(ShiftAndMapLayer)->Unit(benchmark::kMillisecond);

void ReportLayer(benchmark::State& state)
{
    std::vector<Profile> profiles = Profiles();
    auto layer = Build(profiles, std::make_shared<BenchController>());
    std::size_t characters = 0;
    for (auto _ : state)
    {
        // Both totals restart at zero for each report, so none carries over into the next.
        double length = 0.0, time = 0.0;
        std::wstring const text = layer->LayerReport(length, time, true);
        characters += text.size();
        benchmark::DoNotOptimize(time);
    }
    benchmark::DoNotOptimize(characters);
    state.SetItemsProcessed(state.iterations() * ProfilesPerLayer * LinesPerProfile);
}
BENCHMARK(ReportLayer)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
