// The sweep generator's run: the full model, the layer files on every hardware thread and the reduced model.
#include "Glorin/STLGen/DebugStreams.h"
#include "Glorin/STLGen/ExtrusionSet.h"
#include "Glorin/STLGen/GlorinIR.h"
#include "Glorin/STLGen/STLWriters.h"
#include "Glorin/STLGen/VoxelSpace.h"
#include "Glorin/STLGen/Workers.h"
#include "platform/host/sdk/Globals.h"

#include <system_error>

namespace STLGen
{
int GlorinIR::GenerateStock(std::filesystem::path const& folder, bool layerMeshes, bool reduced,
                            ProgressCallback const& progress, unsigned threads, WriteOutcome* given)
{
    WriteOutcome own;
    WriteOutcome& outcome = given ? *given : own;
    // Tells a write failure from a stop after a stage has returned early.
    auto const ended = [&] { return outcome.Failed() ? StockWriteFailed : StockStopped; };
    wdbgview_stream() << L"directory: " << folder.wstring() << L"/";
    std::error_code error;
    // Creation also returns false for a folder that already exists, so only a path that is no
    // directory afterwards is an error. The parent must exist, since one level is made.
    if (!std::filesystem::create_directory(folder, error) && !std::filesystem::is_directory(folder))
    {
        wdbgview_stream() << L"Error: Could not create directory: " << folder.wstring();
        return StockFolderFailed;
    }
    wdbgview_stream() << L"IR generation complete";
    // This empties the storage, so added paths serve a single run.
    ExtrusionSet const set(*m_storage);
    wdbgview_stream() << L"Extrusion generation complete";

    int const stages = 1 + (layerMeshes ? 1 : 0) + (reduced ? 1 : 0);
    // Whole percent per stage: three stages get 33 each, and the last runs from 66 to 100 to
    // absorb the remainder.
    int const h = 100 / stages;
    unsigned const t = WorkerThreads(threads);

    wdbgview_stream() << L"Writing full STL";
    if (!WriteSectionsSTL(FullStockFile(folder), set, 0, set.PathCount(), progress, 0, h, true, &outcome))
        return ended();

    if (layerMeshes)
    {
        // Declared before the group, so the counter outlives it.
        std::atomic<std::int64_t> counter{0};
        WorkerGroup group;
        // Starts at 1 because the calling thread is a worker too: t = 8 starts 7. These get an
        // empty callback, so progress is reported from the calling thread alone.
        for (unsigned w = 1; w < t; ++w)
            group.Start([&] { LayerFileWorker(counter, set.Layers(), set, folder, h, {}, &outcome); });
        // The reporting worker asks for Esc even without a progress callback.
        ProgressCallback const reporting = progress ? progress : ProgressCallback([](int) {});
        group.RunHere([&] { LayerFileWorker(counter, set.Layers(), set, folder, h, reporting, &outcome); });
        // The outcome is read only once no worker can still change it.
        group.Join();
        if (outcome.Ending())
            return ended();
    }

    if (reduced)
    {
        // The voxel edge is 3/128 inch in the document's unit.
        float const size = IsMetric() ? InchVoxelSize * 25.4f : InchVoxelSize;
        VoxelSpace space(set, size);
        space.PrintStatistics();
        space.Bin(t);
        if (!WriteVisibleSTL(ReducedStockFile(folder), set, space, progress ? progress : ProgressCallback([](int) {}),
                             layerMeshes ? 2 * h : h, 100, true, t, &outcome))
            return ended();
    }
    return StockWritten;
}
} // namespace STLGen
