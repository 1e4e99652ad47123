// The simulator launcher's file writing and the Z-layer merge, over runs of 10^5 and 10^6 records.
// Launch: the selected operations' NCI read into simulation commands and written as "Thermic.bin" (the work
// of a launch before the simulator starts); set beside it, one copy of every record of the runs, the least
// any reading of them costs. Merge: two operations of one layer grid merged into a third operation's NCI;
// set beside it, every record of the two runs copied into the third in order, the least any merge writes.
// Building the runs is outside the timing.
#include "PyravueLauncher/LauncherJob.h"
#include "Ulmarin/ConcurrentMerger.h"

#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/HostTypes.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Planes.h"
#include "platform/host/sdk/Post.h"
#include "platform/win/HostFolders.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kMovesPerLevel = 40;
constexpr int kOtherRecordsPerLevel = 5;

nci_bin MergeBenchRecord(int16_t code, int32_t op)
{
    nci_bin record{};
    record.code = code;
    record.op_idn = op;
    return record;
}

nci_bin MergeBenchComment(std::wstring const& text, int32_t op)
{
    nci_bin record = MergeBenchRecord(NciCode::Comment, op);
    SetText(record.u.text, text);
    return record;
}

operation& Listed(int32_t id)
{
    return *Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(id);
}

// A selected add-in operation of `owner` whose run holds about `records` records, laid out as the writer
// lays them: levels of 0.5 of a toolpath-info comment, a layer message, a process comment, the start of
// operation, 40 moves with the tool switched on and off, and a layer end. Without `infoEveryLevel` only the
// first level has the toolpath-info comment, as the engines write it.
int32_t AddBenchOp(std::wstring const& owner, int64_t records, double x, bool infoEveryLevel = true)
{
    int32_t const id = hostsdk::AddOperation(16);
    operation& op = Listed(id);
    SetText(op.ownerName, owner);
    SetText(op.comment, L"op " + std::to_wstring(id));
    op.planeId = static_cast<int32_t>(hostsdk::AddPlane(Matrix33::Identity()));
    op.selected = 1;
    hostsdk::BeginRun(id);
    BnciFile& file = Cnc::Globals::Database::NciBinFileClass();
    bool written = false;
    auto put = [&](nci_bin const& record) { bnci_write_to_disk(file, record, written); };
    int64_t const levels = records / (kMovesPerLevel + kOtherRecordsPerLevel);
    for (int64_t level = 0; level < levels; ++level)
    {
        double const z = 0.5 * static_cast<double>(level + 1);
        if (infoEveryLevel || level == 0)
            put(MergeBenchComment(L"Glorin  Boundary  Obround  3.000000  1.000000", id));
        put(MergeBenchComment(L"[OPRMSG(1,\"Print Layer: 1 of 1\",2,RGB(70,145,205))]", id));
        put(MergeBenchComment(L"QUOR 0 op" + std::to_wstring(id), id));
        put(MergeBenchRecord(NciCode::StartOfOperation, id));
        for (int m = 0; m < kMovesPerLevel; ++m)
        {
            nci_bin move = MergeBenchRecord(NciCode::FiveAxisMove, id);
            move.u.move.tip = ToNciPoint(P3D{x + 0.1 * m, 0.0, z});
            move.u.move.axis = ToNciPoint(P3D{0.0, 0.0, 1.0});
            move.u.move.feed = 600.0;
            move.u.move.kind = 10;
            move.u.move.flags = m == 0 ? 1 : m + 1 == kMovesPerLevel ? 2 : 0;
            put(move);
        }
        put(MergeBenchComment(L"G315", id));
    }
    hostsdk::CloseRun(id);
    return id;
}

// A fresh host with a data folder of its own and two operations sharing `records`.
std::vector<int32_t> MakeHost(int64_t records, std::wstring const& owner, std::filesystem::path const& folder,
                              bool infoEveryLevel = true)
{
    hostsdk::ResetHost();
    hostsdk::SetPostFile(L"");
    std::filesystem::create_directories(folder);
    winstub::SetHostDataFolder((folder / "").wstring());
    return {AddBenchOp(owner, records / 2, 0.0, infoEveryLevel), AddBenchOp(owner, records / 2, 100.0, infoEveryLevel)};
}

std::filesystem::path BenchFolder()
{
    return std::filesystem::temp_directory_path() / ("orvex-launch-bench-" + std::to_string(getpid()));
}

// Counted through the reader: a run copied whole would take 6 GB at 10^6 records.
int64_t RunRecords(std::vector<int32_t> const& ops)
{
    int64_t total = 0;
    for (int32_t op : ops)
        total += CBnciReadWrite().ReadSection(op, false, 0);
    return total;
}

int64_t MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Freed memory goes back to the system before each step, so that every step touches fresh pages as the
// first merge in a process does (a page's first touch costs about 20 us on this kind of machine): without
// it a step reuses what the step before freed, and steps of a smaller run, which repeat more often, would
// look cheaper a record.
void ColdStep(benchmark::State& state)
{
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
}

// Page faults a step, counted from `since`.
void CountFaults(benchmark::State& state, int64_t since)
{
    state.counters["faults"] = static_cast<double>(MinorFaults() - since) / static_cast<double>(state.iterations());
}

void CountRecords(benchmark::State& state, int64_t records)
{
    state.counters["records"] = static_cast<double>(records);
    state.counters["records_per_s"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LaunchFile(benchmark::State& state)
{
    std::filesystem::path const folder = BenchFolder();
    std::vector<int32_t> const ops = MakeHost(state.range(0), L"DravinLaser", folder);
    PyravueLauncher::MakeSimulationFolders();
    std::uintmax_t bytes = 0;
    for (auto _ : state)
    {
        PyravueLauncher::SimulationJob job(PyravueLauncher::GUIParams{}, {});
        if (!job.CollectOperations())
            state.SkipWithError("no operation collected");
        job.WriteThermicFile(PyravueLauncher::SimulationFolder());
        bytes = std::filesystem::file_size(PyravueLauncher::SimulationFolder() / "Thermic.bin");
    }
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    CountRecords(state, RunRecords(ops));
    hostsdk::ResetHost();
    std::filesystem::remove_all(folder);
}

// The simpler way: one copy of every record of the runs.
void BM_CopyRunsOnly(benchmark::State& state)
{
    std::filesystem::path const folder = BenchFolder();
    std::vector<int32_t> const ops = MakeHost(state.range(0), L"DravinLaser", folder);
    for (auto _ : state)
    {
        int64_t moves = 0;
        for (int32_t op : ops)
        {
            CBnciReadWrite reader;
            reader.ReadSection(op, false, 0);
            for (int64_t i = 0; i < reader.GetSize(); ++i)
                moves += reader.GetAt(i).code == NciCode::FiveAxisMove;
        }
        benchmark::DoNotOptimize(moves);
    }
    CountRecords(state, RunRecords(ops));
    hostsdk::ResetHost();
    std::filesystem::remove_all(folder);
}

int32_t AddMergedOp()
{
    int32_t const id = hostsdk::AddOperation(16);
    SetText(Listed(id).ownerName, L"Ulmarin");
    return id;
}

void BM_Merge(benchmark::State& state)
{
    std::filesystem::path const folder = BenchFolder();
    std::vector<int32_t> const ops = MakeHost(state.range(0), L"DravinQUOR", folder, state.range(1) != 0);
    int32_t const merged = AddMergedOp();
    ConcurrentOpParams const params{ops, 0.0, 0.0, false};
    int64_t const faults0 = MinorFaults();
    for (auto _ : state)
    {
        ColdStep(state);
        hostsdk::BeginRun(merged);
        cur_op = Listed(merged);
        ConcurrentMerger merger(params);
        if (!merger.WriteMergedNci())
            state.SkipWithError("nothing merged");
        hostsdk::CloseRun(merged);
    }
    CountFaults(state, faults0);
    state.counters["written"] = static_cast<double>(RunRecords({merged}));
    CountRecords(state, RunRecords(ops));
    hostsdk::ResetHost();
    std::filesystem::remove_all(folder);
}

// The simpler way: every record of the two runs written into the merged run as it stands.
void BM_CopyIntoOneRun(benchmark::State& state)
{
    std::filesystem::path const folder = BenchFolder();
    std::vector<int32_t> const ops = MakeHost(state.range(0), L"DravinQUOR", folder, state.range(1) != 0);
    int32_t const merged = AddMergedOp();
    int64_t const faults0 = MinorFaults();
    for (auto _ : state)
    {
        ColdStep(state);
        hostsdk::BeginRun(merged);
        BnciFile& file = Cnc::Globals::Database::NciBinFileClass();
        bool written = false;
        for (int32_t op : ops)
        {
            CBnciReadWrite reader;
            reader.ReadSection(op, false, 0);
            for (int64_t i = 0; i < reader.GetSize(); ++i)
            {
                nci_bin record = reader.GetAt(i);
                record.op_idn = merged;
                bnci_write_to_disk(file, record, written);
            }
        }
        hostsdk::CloseRun(merged);
    }
    CountFaults(state, faults0);
    state.counters["written"] = static_cast<double>(RunRecords({merged}));
    CountRecords(state, RunRecords(ops));
    hostsdk::ResetHost();
    std::filesystem::remove_all(folder);
}
} // namespace

BENCHMARK(BM_LaunchFile)->RangeMultiplier(10)->Range(100000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyRunsOnly)->RangeMultiplier(10)->Range(100000, 1000000)->Unit(benchmark::kMillisecond);
// The second argument: a toolpath-info comment in every level (1) or in the first only (0).
BENCHMARK(BM_Merge)
    ->ArgNames({"records", "info_every_level"})
    ->ArgsProduct({{100000, 1000000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyIntoOneRun)
    ->ArgNames({"records", "info_every_level"})
    ->ArgsProduct({{100000, 1000000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
