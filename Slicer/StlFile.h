#pragma once
// The binary STL file shared by the slicers: an 80-byte header, a 32-bit facet count and 50-byte records.
#include "Slicer/STLFacet.h"
#include "Slicer/SlicerExport.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// How a read of a binary file's records ended.
enum class StlRecordsRead
{
    // Every record the count names.
    Read,
    // Nothing read, or the read given up (unreadable, text, no count, a missing block, cancelled, refused).
    Refused,
    // Every record the file holds, fewer than its count names.
    Short,
};
// The binary file's 50-byte records, block by block: `begin(n)` once the number of records to read is known
// (false refuses the read), then `block(records, first, count)` for each block of `count` records from record
// `first` on. The header, count and messages follow ReadStlModel, which reads through it.
SLICER_EXPORT StlRecordsRead ReadStlRecords(
    std::wstring const& path, std::atomic<bool> const* cancel, std::function<bool(std::size_t)> const& begin,
    std::function<void(char const*, std::size_t, std::size_t)> const& block);

// Loads facets into the working model (and, when given, the reference model), extending the height limits.
// With facets given the file is not touched. Messages go to the slicer's stream. Once the cancel flag is set
// the reading stops, as at a missing record but without a message.
SLICER_EXPORT bool ReadStlModel(std::wstring const& path, std::vector<STLFacet> const* given,
                                std::vector<STLFacet>& working, std::vector<STLFacet>* reference,
                                double& zMin, double& zMax, std::atomic<bool> const* cancel = nullptr);
// The same with the facets handed over: moved into an empty working model when no reference is kept, copied
// otherwise. The facets given are left empty either way.
SLICER_EXPORT bool ReadStlModel(std::vector<STLFacet>&& given, std::vector<STLFacet>& working,
                                std::vector<STLFacet>* reference, double& zMin, double& zMax);
// Writes every facet; false when the file cannot be made or a record fails ("Error saving STL!").
bool SaveStlModel(std::wstring const& path, std::vector<STLFacet> const& facets);
// Opens the file and writes the zero header and the count.
bool OpenStlForWriting(std::wstring const& path, std::ofstream& out, uint32_t count);
