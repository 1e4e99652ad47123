/*
 * Writes the header with the promised facet count, then lets the file replace its target only if
 * that many were put.
 */
#include "Glorin/StlFileWriter.h"

bool StlFileWriter::Open(std::uint64_t facets)
{
    m_facets = facets;
    m_put = 0;
    if (!m_file.Open())
        return false;
    unsigned char header[84] = {};
    auto const count = static_cast<std::uint32_t>(facets);
    std::memcpy(header + 80, &count, 4);
    return m_file.Write(header, sizeof header);
}

bool StlFileWriter::Commit()
{
    // After a failed write, m_file's own error is kept instead.
    if (m_put != m_facets && !m_file.Failed())
    {
        m_error = m_file.Target().string() + ": " + std::to_string(m_put) + " facets written of " +
                  std::to_string(m_facets);
        m_file.Abandon();
        return false;
    }
    return m_file.Commit();
}
