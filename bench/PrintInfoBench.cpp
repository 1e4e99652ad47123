// The print information's materials file of 7 500, 30 000 and 120 000 materials, each name once and the
// names in reverse order of the file's: read into the dialog's drop-down list (each name with its first
// position in the file) and read by the editor (its repeated pairs dropped), the work of opening the dialog
// and then the editor (`BM_MaterialsListAndEditor`). Beside it, the names' first positions alone as the list
// finds them, in one pass over the names (`search:0`), and by a search of the names per name (`search:1`),
// as the list once did, which took half a minute at 120 000 and is timed at the two smaller sizes only; and
// the editor's repeated pairs dropped through a set of the pairs kept (`search:0`) and by comparing each pair
// with every pair kept (`search:1`), as the editor once did, again at the two smaller sizes only.
//   PrintInfoBench --benchmark_filter='BM_MaterialsListAndEditor/materials:120000'
#include "QUORPrintInfo/MaterialChoice.h"
#include "QUORPrintInfo/MaterialsFile.h"
#include "QUORPrintInfo/QUORPrintInfoResources.h"
#include "QUORPrintInfo/tests/MaterialListHost.h"

#include "platform/host/sdk/Host.h"
#include "platform/ui/MCDialog.h"
#include "platform/ui/Resources.h"
#include "platform/win/HostFolders.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
// A host whose data folder holds a materials file of that many materials, with the add-in's strings; the
// folder goes with it.
class MaterialsHost
{
public:
    explicit MaterialsHost(std::size_t count)
    {
        hostsdk::ResetHost();
        folder = std::filesystem::temp_directory_path() / ("printinfo-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        previous = winstub::GetHostDataFolder();
        winstub::SetHostDataFolder(folder.wstring() + L"/");
        module = uistub::LoadResourceFile(QUORPRINTINFO_RESOURCES);
        SetQUORPrintInfoResourceHandle(module);
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += "Material " + std::to_string(count - i) + "\r\n" + std::to_string(1 + i % 20) + ".5\r\n";
        std::filesystem::create_directories(MaterialsFilePath().parent_path());
        std::ofstream(MaterialsFilePath(), std::ios::binary) << text;
    }
    ~MaterialsHost()
    {
        SetQUORPrintInfoResourceHandle(nullptr);
        winstub::SetHostDataFolder(previous);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        hostsdk::ResetHost();
    }
    MaterialsHost(MaterialsHost const&) = delete;
    MaterialsHost& operator=(MaterialsHost const&) = delete;

    HINSTANCE module = nullptr;

private:
    std::filesystem::path folder;
    std::wstring previous;
};

using printinfotest::MaterialListHost;

void BM_MaterialsListAndEditor(benchmark::State& state)
{
    auto const count = static_cast<std::size_t>(state.range(0));
    MaterialsHost const host(count);
    QUORPrintInfoResourceSwitch const resources;
    MaterialListHost dialog;
    if (host.module == nullptr || !dialog.Create(29000, nullptr))
    {
        state.SkipWithError("the dialog's template did not load");
        return;
    }
    for (auto _ : state)
    {
        MaterialChoice choice;
        int stored = -1;
        choice.LoadMaterialsList(dialog.list, -1, stored);
        std::vector<MaterialEntry> const entries = ReadMaterialsForEditor(MaterialsFilePath(), nullptr);
        if (dialog.list.GetCount() != static_cast<int>(count) || entries.size() != count)
        {
            state.SkipWithError("not every material was read");
            break;
        }
    }
    state.counters["materials_per_s"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FirstPositions(benchmark::State& state)
{
    auto const count = static_cast<std::size_t>(state.range(0));
    bool const search = state.range(1) != 0;
    MaterialsHost const host(count);
    MaterialList materials;
    if (!ReadMaterialsForEstimate(MaterialsFilePath(), materials) || materials.names.size() != count)
    {
        state.SkipWithError("not every material was read");
        return;
    }
    std::vector<std::wstring> const& names = materials.names;
    std::vector<std::size_t> positions;
    positions.reserve(materials.densities.size());
    for (auto _ : state)
    {
        positions.clear();
        if (search)
        {
            for (auto const& [name, density] : materials.densities)
                positions.push_back(
                    static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin()));
        }
        else
        {
            std::unordered_map<std::wstring_view, std::size_t> first;
            first.reserve(names.size());
            for (std::size_t i = 0; i < names.size(); ++i)
                first.try_emplace(names[i], i);
            for (auto const& [name, density] : materials.densities)
                positions.push_back(first.at(name));
        }
        benchmark::DoNotOptimize(positions.data());
    }
    if (positions.empty() || positions.front() != count - 1)
        state.SkipWithError("the first material's position is wrong");
}

void BM_EditorRepeats(benchmark::State& state)
{
    auto const count = static_cast<std::size_t>(state.range(0));
    bool const search = state.range(1) != 0;
    MaterialsHost const host(count);
    std::vector<MaterialEntry> const read = ReadMaterialsForEditor(MaterialsFilePath(), nullptr);
    if (read.size() != count)
    {
        state.SkipWithError("not every material was read");
        return;
    }
    std::vector<MaterialEntry> entries;
    entries.reserve(read.size());
    for (auto _ : state)
    {
        entries.clear();
        if (search)
        {
            for (MaterialEntry const& entry : read)
            {
                bool repeated = false;
                for (MaterialEntry const& kept : entries)
                    repeated = repeated || (kept.name == entry.name && kept.density == entry.density);
                if (!repeated)
                    entries.push_back(entry);
            }
        }
        else
        {
            std::set<std::pair<std::wstring_view, double>> kept;
            for (MaterialEntry const& entry : read)
                if (kept.emplace(entry.name, entry.density).second)
                    entries.push_back(entry);
        }
        benchmark::DoNotOptimize(entries.data());
    }
    if (entries.size() != count)
        state.SkipWithError("a material was dropped");
}
} // namespace

BENCHMARK(BM_MaterialsListAndEditor)
    ->Arg(7'500)
    ->Arg(30'000)
    ->Arg(120'000)
    ->ArgName("materials")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPositions)
    ->Args({7'500, 0})
    ->Args({30'000, 0})
    ->Args({120'000, 0})
    ->Args({7'500, 1})
    ->Args({30'000, 1})
    ->ArgNames({"materials", "search"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_EditorRepeats)
    ->Args({7'500, 0})
    ->Args({30'000, 0})
    ->Args({120'000, 0})
    ->Args({7'500, 1})
    ->Args({30'000, 1})
    ->ArgNames({"materials", "search"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
