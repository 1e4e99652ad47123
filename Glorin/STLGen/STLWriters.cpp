/*
 * Turns chosen paths of an ExtrusionSet into STL files and lets several writers end together.
 * WriteSectionsSTL makes its list from a range of paths and WriteVisibleSTL takes one from the
 * voxel grid; both hand it to WritePathsSTL, which does the file work. LayerFileWorker can run on
 * several threads, as layer numbers come from one atomic counter. A shared WriteOutcome carries
 * the first error and the stop answer between the writers, which look at it between paths and give
 * up an unfinished file.
 */
#include "Glorin/STLGen/STLWriters.h"

#include "Glorin/StlFileWriter.h"
#include "Glorin/STLGen/DebugStreams.h"
#include "Glorin/STLGen/VoxelSpace.h"

#include <chrono>
#include <cmath>
#include <iomanip>
#include <numeric>

namespace STLGen
{
namespace
{
// The system clock in 100-nanosecond ticks.
std::int64_t Ticks()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count() /
           100;
}
} // namespace

bool WriteOutcome::Ending()
{
    return m_failed.load() || m_stopped.load();
}

bool WriteOutcome::AskStop()
{
    // After one yes, `stop` is not called again; an empty `stop` counts as no. The result also
    // covers failures, so the asking thread ends when another writer has failed.
    if (!m_stopped.load() && stop && stop())
        m_stopped.store(true);
    return Ending();
}

void WriteOutcome::Fail(std::string const& why)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the first failure's text is kept, and it is stored before the flag goes up.
    if (!m_failed.load())
        m_error = why;
    m_failed.store(true);
}

std::string WriteOutcome::Error() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

void WriteOutcome::Wrote(std::filesystem::path const& file)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_written.push_back(file);
}

std::vector<std::filesystem::path> WriteOutcome::Written() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_written;
}

bool WritePathsSTL(std::filesystem::path const& file, ExtrusionSet const& set, std::vector<std::int64_t> const& paths,
                   ProgressCallback const& progress, int a, int b, bool verbose, double interval,
                   wchar_t const* rateUnit, WriteOutcome* outcome)
{
    // Open takes the triangle total before any triangle is put, so this extra pass over the lists
    // comes first.
    std::uint64_t N = 0;
    for (std::int64_t path : paths)
        N += set.Triangles(path).size();
    if (N > 4294967295ull)
        wdbgview_stream() << L"Warning: nTriangles exceeds maximum 32 bit unsigned integer";
    StlFileWriter out(file);
    auto const failed = [&]
    {
        out.Abandon();
        std::string const why = out.Error();
        wdbgview_stream() << L"Could not write file: " << std::wstring(why.begin(), why.end());
        if (outcome)
            outcome->Fail(why);
        return false;
    };
    if (!out.Open(N))
        return failed();

    SweepBuffers buffers = set.MakeBuffers();
    auto const n = static_cast<std::int64_t>(paths.size());
    // Seconds to 100 ns ticks: 0.05 s gives 500000.
    auto const step = static_cast<std::int64_t>(interval * 1e7);
    std::int64_t lastTicks = Ticks();
    std::int64_t lastDone = 0;
    for (std::int64_t i = 0; i < n; ++i)
    {
        if (verbose)
        {
            std::int64_t const now = Ticks();
            if (now - lastTicks > step)
            {
                // Share of the range a to b: with a = 50, b = 100 and i = 25 of n = 100, p is 12.5
                // and the callback gets 62.
                float const p = static_cast<float>(b - a) * static_cast<float>(i) / static_cast<float>(n);
                double const seconds = static_cast<double>(now - lastTicks) / 1e7;
                wdbgview_stream() << std::setprecision(3) << p << L"% complete [" << i << L"/" << n
                                  << L" complete] (" << std::setprecision(10)
                                  << std::ceil(static_cast<double>(i - lastDone) / seconds) << rateUnit;
                lastTicks = now;
                lastDone = i;
                if (progress)
                    progress(a + static_cast<int>(p));
            }
        }
        // Esc is asked on the reporting thread about every 4096 paths; the other workers see the answer.
        if (outcome && ((progress && i % 4096 == 0) ? outcome->AskStop() : outcome->Ending()))
        {
            out.Abandon();
            return false;
        }
        std::int64_t const path = paths[static_cast<std::size_t>(i)];
        set.SectionVertices(path, buffers);
        Float4 const* v = buffers.vertices.data();
        for (Triangle const& t : set.Triangles(path))
        {
            Float4 const V1 = v[t[0]], V2 = v[t[1]], V3 = v[t[2]];
            float const c1[3] = {V1.x, V1.y, V1.z}, c2[3] = {V2.x, V2.y, V2.z}, c3[3] = {V3.x, V3.y, V3.z};
            if (!out.Put(c1, c2, c3))
                return failed();
        }
    }
    // A last check before Commit, after which the new file has taken the earlier one's place.
    if (outcome && (progress ? outcome->AskStop() : outcome->Ending()))
    {
        out.Abandon();
        return false;
    }
    if (!out.Commit())
        return failed();
    if (outcome)
        outcome->Wrote(file);
    return true;
}

bool WriteSectionsSTL(std::filesystem::path const& file, ExtrusionSet const& set, std::int64_t first,
                      std::int64_t end, ProgressCallback progress, int a, int b, bool verbose,
                      WriteOutcome* outcome)
{
    if (verbose)
        wdbgview_stream() << L"Writing " << file.wstring();
    // An end before first gives an empty list; without the limit the unsigned cast would ask for a
    // huge size. first = 3 and end = 6 give 3, 4, 5.
    std::vector<std::int64_t> paths(static_cast<std::size_t>(std::max<std::int64_t>(end - first, 0)));
    std::iota(paths.begin(), paths.end(), first);
    return WritePathsSTL(file, set, paths, progress, a, b, verbose, 0.05, L" extrusions/second)", outcome);
}

void LayerFileWorker(std::atomic<std::int64_t>& counter,
                     std::vector<std::pair<std::int64_t, std::int64_t>> const& layers, ExtrusionSet const& set,
                     std::filesystem::path const& folder, int h, ProgressCallback progress,
                     WriteOutcome* outcome)
{
    auto const L = static_cast<std::int64_t>(layers.size());
    for (;;)
    {
        // Reading and raising the counter is one atomic step, so no two workers get the same
        // layer.
        std::int64_t const k = counter.fetch_add(1);
        if (k >= L)
            break;
        auto const& [first, end] = layers[static_cast<std::size_t>(k)];
        if (outcome && (progress ? outcome->AskStop() : outcome->Ending()))
            break;
        // No callback is passed down, so inside a file the writer only looks at Ending(); `stop`
        // is asked here, between layers.
        if (!WriteSectionsSTL(LayerStockFile(folder, k), set, first, end, {}, 0, 0, false, outcome))
            break;
        // Maps layers into h + 1 to 2h: with h = 33 and L = 10, k = 0 reports 34 and k = 9 reports
        // 33 + 29 + 1 = 63.
        if (progress)
            progress(static_cast<int>(h + (h * k) / L + 1));
    }
}

bool WriteVisibleSTL(std::filesystem::path const& file, ExtrusionSet const& set, VoxelSpace const& space,
                     ProgressCallback progress, int a, int b, bool verbose, unsigned threads,
                     WriteOutcome* outcome)
{
    wdbgview_stream() << L"Computing visible meshes";
    // Reads the filled grid, so Bin must have returned before; a worker's error leaves as an
    // exception, not as false.
    std::vector<std::int64_t> const visible = CollectVisible(space, threads);
    wdbgview_stream() << L"Writing " << file.wstring();
    return WritePathsSTL(file, set, visible, progress, a, b, verbose, 0.5, L" extrusions/second)", outcome);
}
} // namespace STLGen
