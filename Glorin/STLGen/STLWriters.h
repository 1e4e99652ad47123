#pragma once
// The sweep model's binary STL files: the full model, one file per layer and the reduced model. Each is
// streamed path by path (one reused vertex buffer) into a temporary renamed over the file when whole, so the
// memory of a run does not grow with its files.
#include "Glorin/StockFileNames.h"
#include "Glorin/STLGen/ExtrusionSet.h"
#include "Glorin/STLGen/GlorinIR.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace STLGen
{
class VoxelSpace;

// Writes the listed paths in order. False (reported on the debug stream and to the outcome, the previous file
// kept) when the file cannot be written whole or the outcome ends the run.
bool WritePathsSTL(std::filesystem::path const& file, ExtrusionSet const& set, std::vector<std::int64_t> const& paths,
                   ProgressCallback const& progress, int a, int b, bool verbose, double interval,
                   wchar_t const* rateUnit, WriteOutcome* outcome = nullptr);

// Paths first to end - 1.
bool WriteSectionsSTL(std::filesystem::path const& file, ExtrusionSet const& set, std::int64_t first,
                      std::int64_t end, ProgressCallback progress, int a, int b, bool verbose,
                      WriteOutcome* outcome = nullptr);

// Writes layer files until the counter runs past the layers; only a worker with a callback reports.
void LayerFileWorker(std::atomic<std::int64_t>& counter,
                     std::vector<std::pair<std::int64_t, std::int64_t>> const& layers, ExtrusionSet const& set,
                     std::filesystem::path const& folder, int h, ProgressCallback progress,
                     WriteOutcome* outcome = nullptr);

// The visible paths of the voxel space, ascending, on `threads` workers.
bool WriteVisibleSTL(std::filesystem::path const& file, ExtrusionSet const& set, VoxelSpace const& space,
                     ProgressCallback progress, int a, int b, bool verbose, unsigned threads,
                     WriteOutcome* outcome = nullptr);
} // namespace STLGen
