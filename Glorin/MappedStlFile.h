#pragma once
// A binary STL file written through a file mapping, as the part model writes its meshes: the zero header and the
// facet count at open, then 50-byte facets (normal, three corners, no attribute) in place.
#include "platform/win/FileMapping.h"

#include <cstdint>
#include <cstring>
#include <filesystem>

class MappedStlFile
{
public:
    MappedStlFile() = default;
    MappedStlFile(MappedStlFile const&) = delete;
    MappedStlFile& operator=(MappedStlFile const&) = delete;
    // Unmaps and closes what Open made.
    ~MappedStlFile();

    // Makes the file for this many facets (the count field keeps its low 32 bits). False when it cannot be made or
    // mapped; Error then tells the system's error code of the failure.
    bool Open(std::filesystem::path const& path, std::uint64_t facets);
    std::uint32_t Error() const { return m_error; }
    // Where the first facet goes.
    unsigned char* Facets() const { return m_view ? m_view + 84 : nullptr; }

    // Writes one facet at `facet` and moves past it; the normal is the corners' unnormalised cross product.
    static void PutFacet(unsigned char*& facet, float const* a, float const* b, float const* c)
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
        facet += 50;
    }

private:
    void Close();

    winstub::Handle m_file = nullptr;
    winstub::Handle m_mapping = nullptr;
    unsigned char* m_view = nullptr;
    std::uint32_t m_error = 0;
};
