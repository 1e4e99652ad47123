// The NCI editor's model on operations of 10^4 and 10^5 records: loading the run into entries, writing the
// entries back as the operation's new run, and the preview of every layer. The run is laid out as the
// large-format writer lays it: two sections a layer, each a "QUOR" parameter comment, the start of operation,
// an "M3" code comment, a rapid, 45 deposition moves and an "M5" (50 records a section). The simpler ways set
// beside them copy every record of the run into a vector, append those copies again, and draw one temporary
// line a move. Building the run is outside the timing.
//
// Memory is the growth of live heap bytes (as the allocator counts them) and of resident memory, over the timed
// step.
#include "Wexary/GCodeMovementEntry.h"
#include "Wexary/WexaryController.h"

#include "platform/host/sdk/Display.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/Nci.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
// The allocator's own count of the bytes it has handed out and not taken back (its arenas and mapped blocks).
// Replacing the global operator new and delete to count them would give every inlined delete a free() of a
// pointer that came from operator new, which GCC rightly reports as a mismatch.
int64_t LiveHeapBytes()
{
    struct mallinfo2 const info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}
} // namespace

namespace
{
constexpr int kWexSectionsPerLayer = 2;
constexpr int kWexDepositionMoves = 45;
// Parameter comment, start, "M3", the rapid, the deposition moves, "M5".
constexpr int kWexRecordsPerSection = kWexDepositionMoves + 5;

nci_bin WexBenchRecord(int16_t code)
{
    nci_bin record{};
    record.code = code;
    return record;
}

nci_bin WexBenchComment(std::wstring const& text)
{
    nci_bin record = WexBenchRecord(NciCode::Comment);
    SetText(record.u.text, text);
    return record;
}

nci_bin WexBenchMove(double x, double y, double z, double feed, int16_t kind)
{
    nci_bin record = WexBenchRecord(NciCode::FiveAxisMove);
    record.u.move.tip = nci_point{x, y, z};
    record.u.move.axis = nci_point{x, y, z + 10.0};
    record.u.move.feed = feed;
    record.u.move.kind = kind;
    return record;
}

int64_t ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE);
}

// A fresh host with one operation whose closed run holds about `records` records; answers the operation.
int32_t MakeWexRun(int64_t records)
{
    hostsdk::ResetHost();
    int32_t const op = hostsdk::AddOperation();
    hostsdk::BeginRun(op);
    BnciFile& file = Cnc::Globals::Database::NciBinFileClass();
    bool written = false;
    auto put = [&](nci_bin record) {
        record.op_idn = op;
        bnci_write_to_disk(file, record, written);
    };
    int64_t const sections = records / kWexRecordsPerSection;
    for (int64_t s = 0; s < sections; ++s)
    {
        int64_t const layer = s / kWexSectionsPerLayer;
        double const z = 0.5 * static_cast<double>(layer);
        double const y = static_cast<double>(s % kWexSectionsPerLayer);
        put(WexBenchComment(L"QUOR " + std::to_wstring(layer + 1) + L" 0.5  Fill"));
        put(WexBenchRecord(NciCode::StartOfOperation));
        put(WexBenchComment(L"M3"));
        put(WexBenchMove(0.0, y, z, FiveAxisLinearEntry::RapidFeed, 40));
        for (int m = 1; m <= kWexDepositionMoves; ++m)
            put(WexBenchMove(0.1 * m, y, z, 10.0, 20));
        put(WexBenchComment(L"M5"));
    }
    hostsdk::CloseRun(op);
    return op;
}

Cnc::Tool::TpPartOpList& WexOps()
{
    return Cnc::Globals::Database::MainOpMgr().GetMainOpList();
}

// From the start record to the end record, both counted.
int64_t RunRecords(int32_t op)
{
    operation const& record = *WexOps().OpByID(op);
    return hostsdk::OpNciEnd(record) - hostsdk::OpNciStart(record) + 1;
}

int64_t MovesOf(WexaryController& controller)
{
    int64_t moves = 0;
    for (auto const& layer : controller.Document().Layers())
        for (auto const& entry : layer->entries)
            moves += dynamic_cast<GCodeMovementEntry const*>(entry.get()) != nullptr;
    return moves;
}

std::unique_ptr<WexaryController> LoadedController(int32_t op)
{
    auto controller = std::make_unique<WexaryController>(WexOps().OpByID(op));
    controller->Load();
    for (auto const& layer : controller->Document().Layers())
        controller->m_selectedLayers.push_back(layer.get());
    return controller;
}

// Time and memory per unit: heap_B and rss_B are what the last timed step added, divided by `units`.
void ReportPer(benchmark::State& state, char const* unit, int64_t units, int64_t heapBytes, int64_t rssBytes)
{
    double const n = static_cast<double>(units);
    state.counters[unit] = n;
    state.counters["per_s"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["heap_B"] = static_cast<double>(heapBytes) / n;
    state.counters["rss_B"] = static_cast<double>(rssBytes) / n;
}

struct Growth
{
    int64_t heap = 0;
    int64_t rss = 0;
};

// Cold (range 1 = 0): freed memory goes back to the system before each step, so the step touches fresh
// pages, as the editor's first load in a process does. Warm: the allocator keeps what the previous step
// freed (one untimed step first), so the step reuses touched memory.
class WexMemoryMode
{
public:
    explicit WexMemoryMode(bool warm) : m_warm(warm)
    {
        if (m_warm)
            mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    }
    WexMemoryMode(WexMemoryMode const&) = delete;
    WexMemoryMode& operator=(WexMemoryMode const&) = delete;
    ~WexMemoryMode()
    {
        if (m_warm)
            mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        malloc_trim(0);
    }
    void BeforeStep() const
    {
        if (!m_warm)
            malloc_trim(0);
    }

private:
    bool m_warm;
};

void BM_Load(benchmark::State& state)
{
    int32_t const op = MakeWexRun(state.range(0));
    int64_t const records = RunRecords(op);
    WexMemoryMode const memory(state.range(1) != 0);
    if (state.range(1))
        LoadedController(op).reset();
    Growth growth;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto controller = std::make_unique<WexaryController>(WexOps().OpByID(op));
        memory.BeforeStep();
        Growth measured{LiveHeapBytes(), ResidentBytes()};
        state.ResumeTiming();
        bool const loaded = controller->Load();
        state.PauseTiming();
        growth = Growth{LiveHeapBytes() - measured.heap, ResidentBytes() - measured.rss};
        if (!loaded)
            state.SkipWithError("incomplete load");
        controller.reset();
        state.ResumeTiming();
    }
    ReportPer(state, "records", records, growth.heap, growth.rss);
}

void CopyRunInto(int32_t op, std::vector<nci_bin>& copies)
{
    nci_bin record{};
    bool ok = false;
    bnci_read_sos(op, false, record, ok);
    BnciFile& file = Cnc::Globals::Database::NciBinFileClass();
    while (ok)
    {
        copies.push_back(record);
        bnci_read_from_disk(file, record, ok);
    }
}

// The simpler way: every record of the run read once and kept as a copy, in a vector made for the step
// (cold) or in one vector kept from the previous step (warm).
void BM_CopyRunRecords(benchmark::State& state)
{
    int32_t const op = MakeWexRun(state.range(0));
    int64_t const records = RunRecords(op);
    bool const warm = state.range(1) != 0;
    WexMemoryMode const memory(warm);
    std::vector<nci_bin> kept;
    if (warm)
    {
        kept.reserve(static_cast<std::size_t>(records));
        CopyRunInto(op, kept);
    }
    Growth growth;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<nci_bin> fresh;
        std::vector<nci_bin>& copies = warm ? kept : fresh;
        copies.clear();
        memory.BeforeStep();
        Growth measured{LiveHeapBytes(), ResidentBytes()};
        state.ResumeTiming();
        copies.reserve(static_cast<std::size_t>(records));
        CopyRunInto(op, copies);
        state.PauseTiming();
        growth = Growth{LiveHeapBytes() - measured.heap, ResidentBytes() - measured.rss};
        benchmark::DoNotOptimize(copies.data());
        fresh = {};
        state.ResumeTiming();
    }
    ReportPer(state, "records", records, growth.heap, growth.rss);
}

// The bytes the NCI file keeps for a record of the operation's run: the record without its trailing zero
// bytes, as the stand-in's file stores it.
double FileBytesPerRecord(int32_t op)
{
    operation const& record = *WexOps().OpByID(op);
    BnciFile const& file = Cnc::Globals::Database::NciBinFileClass();
    auto copy = std::make_unique<nci_bin>();
    int64_t bytes = 0;
    int64_t const start = hostsdk::OpNciStart(record);
    int64_t const end = hostsdk::OpNciEnd(record);
    for (int64_t position = start; position <= end; ++position)
    {
        file.Read(position, *copy);
        auto const* raw = reinterpret_cast<unsigned char const*>(copy.get());
        std::size_t used = sizeof(nci_bin);
        while (used > 0 && raw[used - 1] == 0)
            --used;
        bytes += static_cast<int64_t>(used);
    }
    return static_cast<double>(bytes) / static_cast<double>(end - start + 1);
}

void CountWrittenRecords(benchmark::State& state, int64_t records)
{
    state.counters["records"] = static_cast<double>(records);
    state.counters["per_s"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
}

// Each write-back appends the operation's new run to the NCI file, as in the editor. file_B: what the file
// keeps a record of the new run. (The file's growth on the heap says little: it keeps its blocks when
// cleared, so earlier runs of the process lend it memory.)
void BM_WriteBack(benchmark::State& state)
{
    int32_t const op = MakeWexRun(state.range(0));
    int64_t const records = RunRecords(op);
    std::unique_ptr<WexaryController> controller = LoadedController(op);
    for (auto _ : state)
        if (!controller->WriteBack())
            state.SkipWithError("write-back refused");
    if (RunRecords(op) != records)
        state.SkipWithError("the new run differs in length");
    CountWrittenRecords(state, records);
    state.counters["file_B"] = FileBytesPerRecord(op);
    controller.reset();
    hostsdk::ResetHost();
}

// The simpler way: the run's records appended again as they were read.
void BM_AppendRunRecords(benchmark::State& state)
{
    int32_t const op = MakeWexRun(state.range(0));
    std::vector<nci_bin> const run = hostsdk::NciRun(op);
    BnciFile& file = Cnc::Globals::Database::NciBinFileClass();
    for (auto _ : state)
    {
        bool written = false;
        for (nci_bin const& record : run)
            bnci_write_to_disk(file, record, written);
    }
    CountWrittenRecords(state, static_cast<int64_t>(run.size()));
    hostsdk::ResetHost();
}

// Every layer drawn, with the limit box off (range 1 = 0) or cutting each section's moves at half their length.
// The previous preview's graphics and points are removed outside the timing: the stand-in's entity store
// keeps deleted entries, which would grow with every iteration.
void BM_RefreshPreview(benchmark::State& state)
{
    int32_t const op = MakeWexRun(state.range(0));
    std::unique_ptr<WexaryController> controller = LoadedController(op);
    if (state.range(1))
        controller->GetLimitBox().Set(VectorEnt(-1.0, -1.0, -1.0),
                                      VectorEnt(0.05 * kWexDepositionMoves, 10.0, 1e6));
    int64_t const moves = MovesOf(*controller);
    Growth growth;
    for (auto _ : state)
    {
        state.PauseTiming();
        controller->Preview().Clear();
        hostsdk::ResetEntities();
        malloc_trim(0);
        Growth measured{LiveHeapBytes(), ResidentBytes()};
        state.ResumeTiming();
        controller->RefreshPreview();
        state.PauseTiming();
        growth = Growth{LiveHeapBytes() - measured.heap, ResidentBytes() - measured.rss};
        state.ResumeTiming();
    }
    state.counters["points"] = static_cast<double>(controller->Preview().Points().size());
    ReportPer(state, "moves", moves, growth.heap, growth.rss);
    controller->Preview().Clear();
    controller.reset();
    hostsdk::ResetHost();
}

// The simpler way: one temporary line a move, no clipping, arrows or points.
void BM_DrawMoveLines(benchmark::State& state)
{
    int32_t const op = MakeWexRun(state.range(0));
    std::unique_ptr<WexaryController> controller = LoadedController(op);
    int64_t const moves = MovesOf(*controller);
    Growth growth;
    for (auto _ : state)
    {
        state.PauseTiming();
        GrTempRemoveAll();
        malloc_trim(0);
        Growth measured{LiveHeapBytes(), ResidentBytes()};
        state.ResumeTiming();
        bool havePrevious = false;
        P3D previous{};
        for (NCILayer* layer : controller->m_selectedLayers)
            for (auto const& entry : layer->entries)
            {
                DisplaySegment const segment = entry->GetDisplaySegment();
                if (!segment.valid)
                    continue;
                P3D const tip{segment.from.x, segment.from.y, segment.from.z};
                if (havePrevious)
                    GrTempSetColor(GrTempAddLine(previous, tip), static_cast<int>((segment.style >> 16) & 0xff));
                previous = tip;
                havePrevious = true;
            }
        state.PauseTiming();
        growth = Growth{LiveHeapBytes() - measured.heap, ResidentBytes() - measured.rss};
        state.ResumeTiming();
    }
    ReportPer(state, "moves", moves, growth.heap, growth.rss);
    GrTempRemoveAll();
    controller.reset();
    hostsdk::ResetHost();
}
} // namespace

// The editor opened on a fine job: 2 million records (the bunny at layer 0.2 and bead 0.45 writes 784 010
// toolpath lines), cold, once.
BENCHMARK(BM_Load)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->Args({2000000, 0})
    ->ArgNames({"records", "warm"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyRunRecords)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"records", "warm"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBack)->RangeMultiplier(10)->Range(10000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendRunRecords)->RangeMultiplier(10)->Range(10000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshPreview)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"records", "box"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawMoveLines)->RangeMultiplier(10)->Range(10000, 100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
