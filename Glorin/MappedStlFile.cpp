/*
 * Gives callers a binary STL file of a fixed facet count as writable memory: Open maps it whole
 * and fills in the header, facets go straight into the view, and Close also cleans up an Open that
 * stopped halfway.
 */
#include "Glorin/MappedStlFile.h"

MappedStlFile::~MappedStlFile()
{
    Close();
}

bool MappedStlFile::Open(std::filesystem::path const& path, std::uint64_t facets)
{
    using namespace winstub;
    Close();
    // 80 header bytes, 4 count bytes and 50 bytes a facet: 2 facets make 184.
    std::uint64_t const size = 84 + 50 * facets;
    m_file = CreateFileW(path, GenericRead | GenericWrite, 0, CreateAlways);
    m_mapping = m_file ? CreateFileMappingW(m_file, PageReadWrite, size) : nullptr;
    void* view = m_mapping ? MapViewOfFile(m_mapping, FileMapWrite, 0, static_cast<std::size_t>(size)) : nullptr;
    if (!view)
    {
        // Taken before Close, whose own calls could replace the code.
        m_error = GetLastError();
        Close();
        return false;
    }
    m_view = static_cast<unsigned char*>(view);
    std::memset(m_view, 0, 80);
    auto const count = static_cast<std::uint32_t>(facets);
    std::memcpy(m_view + 80, &count, 4);
    return true;
}

void MappedStlFile::Close()
{
    using namespace winstub;
    if (m_view)
        UnmapViewOfFile(m_view);
    if (m_mapping)
        CloseHandle(m_mapping);
    if (m_file)
        CloseHandle(m_file);
    m_view = nullptr;
    m_mapping = nullptr;
    m_file = nullptr;
}
