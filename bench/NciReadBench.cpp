// Reading an operation's NCI back: the Z levels of the layer merge (every section found, its depth and
// limits read, sections of one depth grouped) and the statistics parser, over runs of 10^4 to 10^6 records
// laid out as the writer lays them (two sections a layer, each a toolpath-info comment, a process comment,
// the start of operation, the layer limits, 40 moves with the tool switched on and off, and a "G315" end).
// Every record the readers look at is a whole 6368-byte copy. The simpler way set beside them copies every
// record once and counts the moves. Building the run is outside the timing.
#include "Dravin/DravinGeneric/nci/NCIParser.h"
#include "Dravin/DravinGeneric/nci/OpNciZLevel.h"

#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/HostTypes.h"
#include "platform/host/sdk/Nci.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace
{
constexpr int kMovesPerSection = 40;
constexpr int kSectionsPerLayer = 2;
// Comments and host records around the moves of one section.
constexpr int kOtherRecordsPerSection = 5;

nci_bin BenchRecord(int16_t code)
{
    nci_bin record{};
    record.code = code;
    return record;
}

nci_bin BenchComment(std::wstring const& text)
{
    nci_bin record = BenchRecord(NciCode::Comment);
    SetText(record.u.text, text);
    return record;
}

nci_bin BenchMove(double x, double y, double z, int32_t flags)
{
    nci_bin record = BenchRecord(NciCode::FiveAxisMove);
    record.u.move.tip = ToNciPoint(P3D{x, y, z});
    record.u.move.axis = ToNciPoint(P3D{x, y, z + 1.0});
    record.u.move.feed = 600.0;
    record.u.move.kind = 10;
    record.u.move.flags = flags;
    return record;
}

// A closed run of about `records` records for a fresh operation; answers its id.
int32_t MakeRun(int64_t records)
{
    hostsdk::ResetHost();
    int32_t const op = hostsdk::AddOperation();
    int64_t const perSection = kMovesPerSection + kOtherRecordsPerSection;
    int64_t const sections = records / perSection;
    // Written record by record: the file keeps only the bytes a record uses.
    hostsdk::BeginRun(op);
    BnciFile& file = Cnc::Globals::Database::NciBinFileClass();
    bool written = false;
    auto put = [&](nci_bin const& record) { bnci_write_to_disk(file, record, written); };
    for (int64_t s = 0; s < sections; ++s)
    {
        int64_t const layer = s / kSectionsPerLayer;
        double const z = 0.5 * static_cast<double>(layer);
        double const y = static_cast<double>(s % kSectionsPerLayer);
        put(BenchComment(L"Glorin  Boundary  Obround  3.000000  1.000000"));
        put(BenchComment(L"QUOR " + std::to_wstring(layer + 1) + L" 0.5 Boundary"));
        put(BenchRecord(NciCode::StartOfOperation));
        put(BenchComment(L"QUORLayerLimits 0 " + std::to_wstring(y) + L" " + std::to_wstring(z) +
                                   L" 4 " + std::to_wstring(y) + L" " + std::to_wstring(z)));
        for (int m = 0; m < kMovesPerSection; ++m)
            put(BenchMove(0.1 * m, y, z, m == 0 ? 1 : m + 1 == kMovesPerSection ? 2 : 0));
        put(BenchComment(L"G315"));
    }
    hostsdk::CloseRun(op);
    return op;
}

void CountRecords(benchmark::State& state, int64_t records)
{
    state.counters["records"] = static_cast<double>(records);
    state.counters["records_per_s"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ZLevels(benchmark::State& state)
{
    int32_t const op = MakeRun(state.range(0));
    auto reader = std::make_shared<CBnciReadWrite>();
    reader->ReadSection(op, false, 0);
    int64_t levels = 0;
    for (auto _ : state)
    {
        levels = 0;
        for (int64_t start = 0; start < reader->GetSize();)
        {
            OpNciZLevel const level(reader, OpNciZLevel::Matrix3::Identity(), start);
            if (level.NumSections() == 0)
                break;
            ++levels;
            start = level.NextLevelStartIndex();
        }
        benchmark::DoNotOptimize(levels);
    }
    state.counters["levels"] = static_cast<double>(levels);
    CountRecords(state, reader->GetSize());
}

void BM_NCIParser(benchmark::State& state)
{
    int32_t const op = MakeRun(state.range(0));
    std::vector<int32_t> const operations{op};
    NCIParser parser(operations);
    for (auto _ : state)
    {
        parser.CalcToolpathInfo();
        benchmark::DoNotOptimize(parser.TotalTime());
    }
    state.counters["layers"] = parser.NumLayers();
    CountRecords(state, static_cast<int64_t>(hostsdk::NciRun(op).size()));
}

// The simpler way: one copy of every record, counting the moves.
void BM_CopyEveryRecord(benchmark::State& state)
{
    int32_t const op = MakeRun(state.range(0));
    auto reader = std::make_shared<CBnciReadWrite>();
    reader->ReadSection(op, false, 0);
    for (auto _ : state)
    {
        int64_t moves = 0;
        for (int64_t i = 0; i < reader->GetSize(); ++i)
        {
            nci_bin const record = reader->GetAt(i);
            moves += record.code == NciCode::FiveAxisMove;
        }
        benchmark::DoNotOptimize(moves);
    }
    CountRecords(state, reader->GetSize());
}

// A run as the add-in's writer hands it to the host's file: its records written into a file of the writer's
// own whose full blocks go to disk, then taken over by the host's file with a comment at every 64th record
// (a segment's process comment, placed at its break), and visited whole as the summary and the export visit
// it. The simpler way beside it: the same records and comments written in order straight into the host's
// file, no breaks. Both visit the same bytes.
void BM_VisitHandedOverRun(benchmark::State& state)
{
    bool const handedOver = state.range(0) == 1;
    int64_t const moves = state.range(1);
    constexpr int64_t kEvery = 64;
    BnciFile host(BnciFile::Storage::disk);
    BnciFile held(BnciFile::Storage::disk);
    auto const move = [](int64_t i)
    { return BenchMove(0.01 * static_cast<double>(i), 0.5 * static_cast<double>(i % 7), 0.2, 0); };
    auto const comment = [](int64_t i) { return BenchComment(L"QUOR " + std::to_wstring(i) + L" 0.5  Fill"); };
    std::vector<int64_t> breaks;
    for (int64_t i = 0; i < moves; ++i)
    {
        if (i % kEvery == 0)
        {
            if (handedOver)
                breaks.push_back(i);
            else
                host.Append(comment(i / kEvery));
        }
        (handedOver ? held : host).Append(move(i));
    }
    if (handedOver)
        host.AppendAllOf(held, breaks, [&](std::size_t b) { host.Append(comment(static_cast<int64_t>(b))); });
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        bytes = 0;
        bool const read = host.VisitStored(0, host.Size() - 1,
                                           [&](int64_t, std::string_view stored) { bytes += stored.size(); });
        if (!read)
            state.SkipWithError("the run could not be read back");
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["blocks_on_disk"] = static_cast<double>(host.BlocksOnDisk());
    state.counters["stored_mb"] = static_cast<double>(bytes) / 1e6;
    CountRecords(state, host.Size());
}

// The regeneration's records written into the writer's file and handed over to the host's, both on disk (each
// full chunk of their indexes goes to a scratch file), with a comment at every 512th record's break, while
// `busy` other threads of the process run, as the engine's do on eight processors.
void BM_HandOverRun(benchmark::State& state)
{
    int64_t const moves = state.range(0);
    int const busy = static_cast<int>(state.range(1));
    constexpr int64_t kEvery = 512;
    std::atomic<bool> stop{false};
    std::vector<std::thread> others;
    for (int i = 0; i < busy; ++i)
        others.emplace_back(
            [&]
            {
                while (!stop.load(std::memory_order_relaxed))
                    benchmark::ClobberMemory();
            });
    std::vector<int64_t> breaks;
    for (int64_t i = 0; i < moves; i += kEvery)
        breaks.push_back(i);
    nci_bin const comment = BenchComment(L"QUOR 1 0.5  Fill");
    int64_t handed = 0;
    for (auto _ : state)
    {
        {
            BnciFile host(BnciFile::Storage::disk);
            BnciFile held(BnciFile::Storage::disk);
            for (int64_t i = 0; i < moves; ++i)
                held.Append(
                    BenchMove(0.01 * static_cast<double>(i), 0.5 * static_cast<double>(i % 7), 0.2, 0));
            host.AppendAllOf(held, breaks, [&](std::size_t) { host.Append(comment); });
            handed = host.Size();
            // The files' memory and scratch files go outside the timing.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    stop = true;
    for (std::thread& other : others)
        other.join();
    CountRecords(state, handed);
}
} // namespace

BENCHMARK(BM_HandOverRun)
    ->ArgNames({"moves", "busy"})
    ->ArgsProduct({{324224}, {0, 7}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_VisitHandedOverRun)
    ->ArgNames({"handed_over", "moves"})
    ->ArgsProduct({{0, 1}, {880000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZLevels)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NCIParser)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyEveryRecord)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
