/*
 * Turns the beads of a part into four flat float arrays of instance data, writes each one whole to
 * a file beside the simulation file, and in thermal mode first creates a mapped file for the heat
 * history. CreateResultMaps drives this: heat map, release of the old arrays, allocation, parallel
 * fill, file writes and last the published float count. The folder comes from
 * g_simulationFilePath, so that path has to be set before. A failure to map or write is reported
 * on the console and the start-up goes on.
 */
#include "Pyravue/ResultMaps.h"

#include "Pyravue/Console.h"
#include "Pyravue/GraphicPart3D.h"
#include "Pyravue/ParallelFor.h"
#include "Pyravue/SimulatorState.h"
#include "platform/win/FileSystem.h"
#include "platform/win/WholeFile.h"
#include "platform/win/WideText.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

std::shared_ptr<IMapMemoryUtility2> g_heatMap;
BeadResultArrays g_beadResultArrays;
std::atomic<std::int32_t> g_resultFloatCount{0};

namespace
{
std::string Format(char const* format, auto... values)
{
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}
} // namespace

IMapMemoryUtility2::IMapMemoryUtility2(std::wstring const& fileName_, std::uint64_t size_)
    : fileName(std::make_shared<std::wstring>(fileName_)), size(size_)
{
    // Created anew and unshared: a second simulator on the same folder works from memory.
    fileHandle = winstub::CreateFileW(std::filesystem::path(fileName_),
                                      winstub::GenericRead | winstub::GenericWrite, 0, winstub::CreateAlways);
    if (!fileHandle)
    {
        Console() << "hFile is NULL\n"
                  << Format("Target file is %s\n", winstub::WideToUtf8(fileName_).c_str());
        fileFailed = true;
    }
}

IMapMemoryUtility2::~IMapMemoryUtility2()
{
    // The view stays until the process ends, as the renderer may still read it.
    if (mappingHandle && !winstub::CloseHandle(mappingHandle))
        Console() << Format("\nError %ld occurred closing the mapping object!",
                            long(winstub::GetLastError()));
    if (fileHandle && !winstub::CloseHandle(fileHandle))
        Console() << Format("\nError %ld occurred closing the file!", long(winstub::GetLastError()));
}

void IMapMemoryUtility2::Map(std::uint64_t offset, std::uint64_t length)
{
    // Cleared first, so that either early return leaves data null and mapped false.
    mapped = false;
    data = nullptr;
    mappingHandle = winstub::CreateFileMappingW(fileHandle, winstub::PageReadWrite, offset + length);
    if (!mappingHandle)
    {
        Console() << Format("hMapFile is NULL: last error: %d\n", int(winstub::GetLastError()));
        return;
    }
    // The view starts at byte 0 and the offset is added to data afterwards, since a view may begin
    // only at an aligned file offset. With offset 100 and length 50 the view spans 150 bytes and
    // data points at byte 100.
    view = winstub::MapViewOfFile(mappingHandle, winstub::FileMapAllAccess, 0,
                                  static_cast<std::size_t>(offset + length));
    if (!view)
    {
        Console() << Format("lpMapAddress is NULL: last error: %d\n", int(winstub::GetLastError()));
        return;
    }
    data = static_cast<char*>(view) + offset;
    mapped = true;
}

void BeadResultArrays::ReleaseHeapArrays()
{
    auto release = [](bool& onHeap, float*& array)
    {
        // The flag decides ownership: an array without it is left alone, and clearing it keeps a
        // later call, such as the destructor's, from deleting the same memory twice.
        if (onHeap)
            delete[] array;
        onHeap = false;
    };
    release(positionOnHeap, positions);
    release(scaleOnHeap, scales);
    release(colourOnHeap, colours);
    release(displayOnHeap, displays);
}

std::filesystem::path ResultMapFolder(std::wstring const& simulationFilePath)
{
    // A path without a separator is taken whole: the files beneath it cannot be made, and the maps live in
    // memory.
    auto const cut = simulationFilePath.find_last_of(L"/\\");
    if (cut == std::wstring::npos)
        return std::filesystem::path(simulationFilePath);
    // A separator at position 0 is kept, as the root would otherwise become an empty path:
    // "/job.sim" gives "/", while "/data/job.sim" is cut at 5 and gives "/data".
    return std::filesystem::path(simulationFilePath.substr(0, cut == 0 ? 1 : cut));
}

namespace
{
std::shared_ptr<IMapMemoryUtility2> MakeMap(std::wstring const& name, std::uint64_t size,
                                            std::shared_ptr<IMapMemoryUtility2>& slot)
{
    std::wstring const path = (ResultMapFolder(g_simulationFilePath) / name).wstring();
    slot = std::make_shared<IMapMemoryUtility2>(path, size);
    slot->Map(0, size);
    return slot;
}
} // namespace

bool WriteResultFile(std::wstring const& name, float const* values, std::int32_t count)
{
    std::filesystem::path const path = ResultMapFolder(g_simulationFilePath) / winstub::ToPath(name);
    std::string why;
    // Four bytes a float; a negative count is taken as zero, since the cast to an unsigned size
    // would turn it into a huge length.
    if (winstub::WriteWholeFile(
            path, std::string_view(reinterpret_cast<char const*>(values), 4 * std::size_t(std::max(count, 0))),
            &why, false))
        return true;
    Console() << "The result file is kept in memory only: " << why << "\n";
    return false;
}

void CreateHeatMap(std::size_t beadCount)
{
    std::uint64_t const n = beadCount + 100;
    // Four bytes for each of the N(N+1)/2 cells of the triangle: 100 beads give N = 200, 20100
    // cells and 80400 bytes.
    std::uint64_t const size = 2 * n * (n + 1);
    Console() << Format("Insert %zu %lu.\n", std::size_t(size), static_cast<unsigned long>(size));
    auto const map = MakeMap(L"heatMapData.bin", size, g_heatMap);
    if (!map->mapped)
        Console() << Format("Errors %lu.\n", static_cast<unsigned long>(size));
}

void FillBeadInstances(GraphicBead3D const& bead, BeadResultArrays& arrays)
{
    // The slot comes from the bead's own index, not from its place in the loop, so beads filled in
    // parallel must have distinct indices.
    std::uint64_t const i = bead.index;
    // Tests the last of the three floats: 10 beads give floatCount 30, so index 9 ends at 29 and
    // fits, while index 10 would end at 32 and is skipped.
    if (3 * i + 2 >= static_cast<std::uint64_t>(std::max(arrays.floatCount, 0)))
        return;
    auto set = [i](float* array, float a, float b, float c)
    {
        array[3 * i] = a;
        array[3 * i + 1] = b;
        array[3 * i + 2] = c;
    };
    set(arrays.positions, float(bead.position.x), float(bead.position.y), float(bead.position.z));
    // A bead that fails either test keeps its slot, so the indices stay aligned, but is shrunk to
    // 0.0001 and gets display 0, which BeadFragment turns into alpha 0.
    if (bead.depositing && bead.fromFeed)
    {
        set(arrays.colours, float(bead.colour[0]), float(bead.colour[1]), float(bead.colour[2]));
        set(arrays.scales, float(bead.width), float(bead.width), float(bead.displayHeight));
        set(arrays.displays, 1.0f, 1.0f, 1.0f);
    }
    else
    {
        set(arrays.colours, 0.0f, 0.0f, 1.0f);
        set(arrays.scales, 0.0001f, 0.0001f, 0.0001f);
        set(arrays.displays, 0.0f, 0.0f, 0.0f);
    }
}

void CreateResultMaps(GraphicPart3D const& part, BeadResultArrays& arrays)
{
    std::size_t const beads = part.beads.size();
    if (g_thermalMode.load())
        CreateHeatMap(beads);
    arrays.ReleaseHeapArrays();
    arrays.floatCount = static_cast<std::int32_t>(3 * beads);
    if (beads == 0)
        return;
    // The arrays live on the heap and their files are written from them: a store into a mapping of a file
    // the disk has no room for would end the simulator on SIGBUS.
    for (auto const array : {&BeadResultArrays::positions, &BeadResultArrays::colours, &BeadResultArrays::scales,
                             &BeadResultArrays::displays})
        arrays.*array = new float[static_cast<std::size_t>(arrays.floatCount)]();
    arrays.positionOnHeap = arrays.colourOnHeap = arrays.scaleOnHeap = arrays.displayOnHeap = true;

    ParallelFor(beads, 4096,
                [&](std::size_t begin, std::size_t end)
                {
                    for (std::size_t i = begin; i < end; ++i)
                        FillBeadInstances(part.beads[i], arrays);
                });
    WriteResultFile(L"positionMapData.bin", arrays.positions, arrays.floatCount);
    WriteResultFile(L"colorMapData.bin", arrays.colours, arrays.floatCount);
    WriteResultFile(L"scaleMapData.bin", arrays.scales, arrays.floatCount);
    WriteResultFile(L"displayMapData.bin", arrays.displays, arrays.floatCount);
    // Published last: a reader that loads this count also sees the filled arrays, as the atomic
    // store orders the earlier writes before it.
    g_resultFloatCount.store(arrays.floatCount);
}
