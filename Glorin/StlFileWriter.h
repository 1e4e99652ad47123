#pragma once
// A binary STL file as the part model writes its meshes: the zero header and the facet count, then 50-byte
// facets (normal, three corners, no attribute) streamed in order into a temporary beside the file, renamed
// over it only once every facet is written. A full disk or any other failed write is an error naming the
// file and the reason; the previous file stays.
#include "platform/win/WholeFile.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

class StlFileWriter
{
public:
    explicit StlFileWriter(std::filesystem::path const& path) : m_file(path) {}
    StlFileWriter(StlFileWriter const&) = delete;
    StlFileWriter& operator=(StlFileWriter const&) = delete;

    // Starts the file for this many facets (the count field keeps its low 32 bits).
    bool Open(std::uint64_t facets);
    // Appends one facet; the normal is the corners' unnormalised cross product.
    bool Put(float const* a, float const* b, float const* c)
    {
        unsigned char facet[50];
        Encode(facet, a, b, c);
        ++m_put;
        return m_file.Write(facet, sizeof facet);
    }
    // Renames the whole file over the target; false when a write failed or fewer or more facets came than
    // Open was told.
    bool Commit();
    // Drops the temporary; the target stays as it was.
    void Abandon() { m_file.Abandon(); }
    std::string const& Error() const { return m_error.empty() ? m_file.Error() : m_error; }

    static void Encode(unsigned char* facet, float const* a, float const* b, float const* c)
    {
        float const e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        float const e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        float const record[12] = {e1[1] * e2[2] - e1[2] * e2[1],
                                  e1[2] * e2[0] - e1[0] * e2[2],
                                  e1[0] * e2[1] - e1[1] * e2[0],
                                  a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]};
        std::memcpy(facet, record, sizeof record);
        facet[48] = 0;
        facet[49] = 0;
    }

private:
    winstub::WholeFileWriter m_file;
    std::uint64_t m_facets = 0;
    std::uint64_t m_put = 0;
    std::string m_error;
};
