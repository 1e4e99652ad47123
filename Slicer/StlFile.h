#pragma once
// The binary STL file shared by the slicers: an 80-byte header, a 32-bit facet count and 50-byte records.
#include "Slicer/FacetSource.h"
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
    // Nothing read, or the read given up (unreadable, text, no count, cancelled, refused).
    Refused,
    // The records up to the first missing or unreadable one, fewer than the count names ("IO Error!").
    Short,
};
// The binary file's 50-byte records, block by block: `begin(n)` once the number of records to read is known
// (false refuses the read), then `block(records, first, count)` for each block of `count` records from record
// `first` on, `blockRecords` records a block but the last (and, where a block cannot be read whole, its whole
// records before the failure). The header, count and messages follow ReadStlModel, which reads through it.
SLICER_EXPORT StlRecordsRead ReadStlRecords(
    std::wstring const& path, std::atomic<bool> const* cancel, std::function<bool(std::size_t)> const& begin,
    std::function<void(char const*, std::size_t, std::size_t)> const& block,
    std::size_t blockRecords = 65536);
// The same with `begin(n, room)` told also how many records the file's size has room for.
SLICER_EXPORT StlRecordsRead
ReadStlRecordsInRoom(std::wstring const& path, std::atomic<bool> const* cancel,
                     std::function<bool(std::size_t, std::size_t)> const& begin,
                     std::function<void(char const*, std::size_t, std::size_t)> const& block,
                     std::size_t blockRecords = 65536);

// A binary file's facets read from the file as they are asked for, a block of records at a time into a
// buffer of the reading thread's own: a model sliced so is never held in memory, only what the slicing makes
// of it. The file stays open until the reader is closed or destroyed and must not change meanwhile.
class SLICER_EXPORT StlFileFacets : public FacetSource
{
public:
    StlFileFacets() = default;
    ~StlFileFacets() override;

    // Opens the file, reading its header and count under the rules and with the messages of ReadStlRecords:
    // Read when every record the count names is there, Short when fewer are (those there can be read),
    // Refused (nothing to read) otherwise.
    StlRecordsRead Open(std::wstring const& path);
    void Close();

    std::size_t Size() const override { return m_count; }
    bool ReadCorners(std::size_t first, std::size_t count, Point3D* corners) const override;
    bool ReadFacets(std::size_t first, std::size_t count, STLFacet* facets) const override;
    bool ReadAngles(std::size_t first, std::size_t count, double* angles) const override;

private:
    int m_fd = -1;
    std::size_t m_count = 0;
};

// Loads facets into the working model (and, when given, the reference model), extending the height limits.
// With facets given the file is not touched. Messages go to the slicer's stream. A read that fails part way
// answers false and keeps the facets read before the failure. Once the cancel flag is set the reading stops
// without a message and takes back the facets it added.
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
