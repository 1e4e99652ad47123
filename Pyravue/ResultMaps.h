#pragma once
// Per-bead result arrays kept in memory-mapped files beside the simulation file: positions, colours, scales
// and display switches (the view's instance data), and in thermal mode the triangular heat history. A map
// that cannot be backed by its file lives in memory only, and an array without a map lives on the heap.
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

// The process-wide slots, one per file; the heat slot stays empty outside thermal mode.
extern std::shared_ptr<IMapMemoryUtility2> g_heatMap;
extern std::shared_ptr<IMapMemoryUtility2> g_positionMap;
extern std::shared_ptr<IMapMemoryUtility2> g_colourMap;
extern std::shared_ptr<IMapMemoryUtility2> g_scaleMap;
extern std::shared_ptr<IMapMemoryUtility2> g_displayMap;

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
// Creates the file name (beside the simulation file) of 4 x floatCount bytes, maps it whole and stores it in
// slot.
void CreateResultMap(BeadResultArrays const& arrays, std::wstring const& name,
                     std::shared_ptr<IMapMemoryUtility2>& slot);
// Creates the heat map of 2N(N+1) bytes, N = beads + 100, in the heat slot.
void CreateHeatMap(std::size_t beadCount);
// Fills bead i's entries of the four arrays.
void FillBeadInstances(GraphicBead3D const& bead, BeadResultArrays& arrays);
// The start-up after loading: the heat map in thermal mode, then the four maps (or heap arrays) filled in
// parallel from the part's beads. Nothing is made for a part without beads.
void CreateResultMaps(GraphicPart3D const& part, BeadResultArrays& arrays);
