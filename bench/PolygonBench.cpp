// Offsets and Boolean operations of a layer through profile lists, against the clipping library called
// directly on the same integer paths: the difference is the cost of converting profiles to paths and back.
#include "Tivu/LineEnt.h"
#include "Tivu/ProfileList.h"
#include "Tivu/Surface.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

constexpr double Scale = 4294967296.0;

// A closed polygon of n lines around (cx, cy), its radius rippling so that offsets have real work to do.
std::shared_ptr<Profile> Blob(double cx, double cy, double r, int n, bool clockwise)
{
    auto profile = std::make_shared<Profile>();
    auto point = [&](int k)
    {
        double const a = 2.0 * TivuNum::Pi * (k % n) / n * (clockwise ? -1.0 : 1.0);
        double const rr = r * (1.0 + 0.08 * std::sin(7.0 * a));
        return VectorEnt(cx + rr * std::cos(a), cy + rr * std::sin(a), 2.0);
    };
    for (int k = 0; k < n; ++k)
        profile->Add(std::make_shared<LineEnt>(point(k), point(k + 1), 6, 1111));
    return profile;
}

// One layer: an outer boundary of 1200 lines holding 64 holes of 40 lines (3760 entities).
ProfileList Layer()
{
    ProfileList layer;
    layer.Add(Blob(0, 0, 60, 1200, true));
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            layer.Add(Blob(-35 + 10 * i, -35 + 10 * j, 3.2, 40, false));
    return layer;
}

// A clip of 40 bars of 60 lines crossing the layer.
ProfileList Clip()
{
    ProfileList clip;
    for (int k = 0; k < 40; ++k)
        clip.Add(Blob(-50 + 2.5 * k, 3.0 * std::sin(k), 6.0, 60, true));
    return clip;
}

void OffsetProfiles(benchmark::State& state)
{
    ProfileList layer = Layer();
    for (auto _ : state)
    {
        ProfileList result = layer.Offset(-0.6, true, OffsetJoinRound, OffsetEndClosedPolygon, false);
        benchmark::DoNotOptimize(result);
    }
    state.counters["entities"] = static_cast<double>(layer.GetEntityCount());
}

void OffsetClipperOnly(benchmark::State& state)
{
    ClipperLib::Paths const paths = Layer().ToClipperPaths();
    for (auto _ : state)
    {
        ClipperLib::ClipperOffset offset(3.0, 0.0001 * Scale);
        offset.AddPaths(paths, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::Paths solution;
        offset.Execute(solution, -0.6 * Scale);
        benchmark::DoNotOptimize(solution);
    }
}

// The two halves of the conversion overhead of an offset: the layer into paths, the solution back into
// profiles.
void OffsetConversionOnly(benchmark::State& state)
{
    ProfileList const layer = Layer();
    ClipperLib::ClipperOffset offset(3.0, 0.0001 * Scale);
    offset.AddPaths(layer.ToClipperPaths(), ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    offset.Execute(solution, -0.6 * Scale);
    size_t points = 0;
    for (auto const& path : solution)
        points += path.size();
    for (auto _ : state)
    {
        ClipperLib::Paths paths = layer.ToClipperPaths();
        benchmark::DoNotOptimize(paths);
        ProfileList result;
        result.FromClipperPaths(solution, 2.0, true);
        benchmark::DoNotOptimize(result);
    }
    state.counters["resultPoints"] = static_cast<double>(points);
}

void BooleanProfiles(benchmark::State& state)
{
    ProfileList layer = Layer();
    ProfileList clip = Clip();
    auto const type = static_cast<ClipperLib::ClipType>(state.range(0));
    for (auto _ : state)
    {
        ProfileList result = layer.BooleanOp(type, clip, true, false, ClipperLib::pftEvenOdd);
        benchmark::DoNotOptimize(result);
    }
    state.counters["entities"] = static_cast<double>(layer.GetEntityCount() + clip.GetEntityCount());
}

void BooleanClipperOnly(benchmark::State& state)
{
    ClipperLib::Paths const subject = Layer().ToClipperPaths();
    ClipperLib::Paths const clip = Clip().ToClipperPaths();
    auto const type = static_cast<ClipperLib::ClipType>(state.range(0));
    for (auto _ : state)
    {
        ClipperLib::Clipper clipper(0);
        clipper.StrictlySimple(true);
        clipper.AddPaths(clip, ClipperLib::ptClip, true);
        clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        ClipperLib::Paths solution;
        clipper.Execute(type, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        benchmark::DoNotOptimize(solution);
    }
}

// A layer united with nothing: asked again of the same points (arg 1), the union is worked once and the
// thread's last answer given back; the layer and a copy of it moved by a hundredth in turn (arg 0) are each
// worked every time, as every union was.
void UnionAloneAskedAgain(benchmark::State& state)
{
    ProfileList layers[2] = {Layer(), Layer()};
    for (auto const& profile : layers[1])
        profile->Translate(VectorEnt(0.01, 0.0, 0.0));
    bool const again = state.range(0) != 0;
    std::size_t k = 0;
    for (auto _ : state)
    {
        ProfileList const& layer = layers[again ? 0 : k++ % 2];
        ProfileList result =
            layer.BooleanOp(ClipperLib::ctUnion, ProfileList(), true, false, ClipperLib::pftEvenOdd);
        benchmark::DoNotOptimize(result);
    }
}

// Which of a layer's earlier surfaces meet its region, as the fill asks of each layer of a thin-walled ring:
// a ring of two profiles of 48 lines against the four edges (50 lines each) of the two beads along its walls.
// Arg 0 asks an intersection of each surface and makes its answer into profiles; arg 1 makes the ring's
// paths once and only asks whether each answer is empty.
void SurfacesMeetRegion(benchmark::State& state)
{
    ProfileList const ring = []
    {
        ProfileList list;
        list.Add(Blob(0, 0, 20, 48, true));
        list.Add(Blob(0, 0, 18.6, 48, false));
        return list;
    }();
    ProfileList surfaces;
    for (double const r : {20.05, 19.6, 19.0, 18.55})
        surfaces.Add(Blob(0, 0, r, 50, false));
    bool const once = state.range(0) != 0;
    for (auto _ : state)
    {
        std::size_t meeting = 0;
        if (once)
        {
            for (bool const meets : ring.ClosedIntersectionsNotEmpty(surfaces, ClipperLib::pftEvenOdd))
                meeting += meets ? 1 : 0;
        }
        else
        {
            for (auto const& surface : surfaces)
            {
                ProfileList single;
                single.Add(surface);
                ProfileList const both =
                    ring.BooleanOp(ClipperLib::ctIntersection, single, true, false, ClipperLib::pftEvenOdd);
                meeting += both.Size() > 0 ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(meeting);
    }
}

void SurfacesOfLayer(benchmark::State& state)
{
    ProfileList layer = Layer();
    for (auto _ : state)
    {
        std::vector<Surface> surfaces = GetSurfacesFromProfiles(layer, true);
        benchmark::DoNotOptimize(surfaces);
    }
}

} // namespace

BENCHMARK(OffsetProfiles)->Unit(benchmark::kMillisecond);
BENCHMARK(OffsetClipperOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(OffsetConversionOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BooleanProfiles)
    ->Arg(ClipperLib::ctIntersection)
    ->Arg(ClipperLib::ctUnion)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BooleanClipperOnly)
    ->Arg(ClipperLib::ctIntersection)
    ->Arg(ClipperLib::ctUnion)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(UnionAloneAskedAgain)->ArgName("again")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SurfacesMeetRegion)->ArgName("once")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(SurfacesOfLayer)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
