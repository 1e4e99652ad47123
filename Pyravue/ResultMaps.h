#pragma once
// Per-bead result arrays: positions, colours, scales and display switches (the view's instance data), on the
// heap and written whole into files beside the simulation file; in thermal mode the triangular heat history,
// in a memory-mapped file. A map that cannot be backed by its file lives in memory only.
#include "platform/win/FileMapping.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class GraphicBead3D;
class GraphicPart3D;

class IMapMemoryUtility2
{
public:
    IMapMemoryUtility2(std::wstring const& fileName, std::uint64_t size);
    ~IMapMemoryUtility2();
    IMapMemoryUtility2(IMapMemoryUtility2 const&) = delete;
    IMapMemoryUtility2& operator=(IMapMemoryUtility2 const&) = delete;

    // Makes the mapping object and the view of length bytes from offset.
    void Map(std::uint64_t offset, std::uint64_t length);

    void* view = nullptr;
    std::shared_ptr<std::wstring> fileName;
    winstub::Handle fileHandle = nullptr;
    winstub::Handle mappingHandle = nullptr;
    std::atomic<std::uint32_t> stepCount{0}; // heat map: replay steps done
    std::atomic<std::uint64_t> rowsWritten{0}; // heat map: bead rows the replay has finished
    std::uint64_t size = 0;                  // bytes
    void* data = nullptr;
    bool fileFailed = false;
    bool mapped = false;
};

// The heat map's process-wide slot; empty outside thermal mode.
extern std::shared_ptr<IMapMemoryUtility2> g_heatMap;

struct BeadResultArrays
{
    bool positionOnHeap = false;
    bool scaleOnHeap = false;
    bool colourOnHeap = false;
    bool displayOnHeap = false;
    std::int32_t floatCount = 0; // 3 x beads
    float* positions = nullptr;
    float* scales = nullptr;
    float* colours = nullptr;
    float* displays = nullptr;
    std::int32_t currentPosition = 0;

    // Frees the heap arrays.
    void ReleaseHeapArrays();
    ~BeadResultArrays() { ReleaseHeapArrays(); }
};
extern BeadResultArrays g_beadResultArrays;
// floatCount as published for the view once the arrays are filled.
extern std::atomic<std::int32_t> g_resultFloatCount;

// Folder of the result files: the simulation file's folder, or the whole path when it has none.
std::filesystem::path ResultMapFolder(std::wstring const& simulationFilePath);
// Writes the values whole as the file name beside the simulation file; false, said on the console, when it
// cannot (the values stay in memory).
bool WriteResultFile(std::wstring const& name, float const* values, std::int32_t count);
// Creates the heat map of 2N(N+1) bytes, N = beads + 100, in the heat slot.
void CreateHeatMap(std::size_t beadCount);
// Fills bead i's entries of the four arrays.
void FillBeadInstances(GraphicBead3D const& bead, BeadResultArrays& arrays);
// The start-up after loading: the heat map in thermal mode, then the four arrays filled in parallel from the
// part's beads and written to their files. Nothing is made for a part without beads.
void CreateResultMaps(GraphicPart3D const& part, BeadResultArrays& arrays);
