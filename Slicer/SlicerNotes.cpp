/*
 * Records in m_notes what a slicing run had to repair or could not deliver. noteRepairs resets and
 * fills the repair figures and also sorts m_openSlices, which noteLostLayers relies on later when
 * the layers are made.
 */
#include "Slicer/Slicer.h"

#include <algorithm>

void Slicer::noteNoSlice(double zStart, bool sliceWholePart)
{
    m_notes.noSlice = true;
    // Set only for a uniform slicing of the whole part; an exact height or a list of layer heights
    // rules it out.
    m_notes.wholeModel = sliceWholePart && !m_sliceExactlyAtZ && m_layerHeights.empty();
    m_notes.modelBottom = m_zMin;
    m_notes.modelTop = m_zMax;
    m_notes.firstPlane = zStart;
}

void Slicer::noteRepairs(std::vector<std::pair<std::size_t, double>> const& taken,
                         std::vector<double> const& besideFaces)
{
    m_notes.slices = m_slices.size();
    m_notes.takenFromNeighbour.clear();
    m_notes.besideFace = besideFaces;
    m_notes.builtOpen.clear();
    m_notes.lost.clear();
    // Sorted first because the loop below searches it. Heights match only when exactly equal: with
    // 1.0 and 2.0 taken and 2.0 beside a face, only 1.0 is listed as taken from a neighbour.
    std::sort(m_notes.besideFace.begin(), m_notes.besideFace.end());
    for (auto const& [position, z] : taken)
        if (!std::binary_search(m_notes.besideFace.begin(), m_notes.besideFace.end(), z))
            m_notes.takenFromNeighbour.push_back(z);
    for (TivuSlice const* slice : m_openSlices)
        m_notes.builtOpen.push_back(slice->getZ());
    std::sort(m_notes.takenFromNeighbour.begin(), m_notes.takenFromNeighbour.end());
    std::sort(m_notes.builtOpen.begin(), m_notes.builtOpen.end());
    // Ordered by address, not height, for the binary search in noteLostLayers.
    std::sort(m_openSlices.begin(), m_openSlices.end());
    m_notes.gapsClosed = 0;
    m_notes.widestGap = 0.0;
    m_notes.junctionsParted = 0;
    for (SliceEntry const& entry : m_goodSlices)
    {
        m_notes.gapsClosed += entry.first->widerGapsClosed();
        m_notes.widestGap = std::max(m_notes.widestGap, entry.first->widestGapClosed());
        m_notes.junctionsParted += entry.first->junctionsParted();
    }
}

void Slicer::noteLostLayers(std::vector<Slice> const& made, std::vector<char> const& kept) const
{
    m_notes.lost.clear();
    if (m_openSlices.empty())
        return;
    for (std::size_t i = 0; i < m_goodSlices.size() && i < made.size(); ++i)
    {
        SliceEntry const& entry = m_goodSlices[i];
        if (!std::binary_search(m_openSlices.begin(), m_openSlices.end(), entry.first))
            continue;
        // Only slices built open are reported, either because no layer was made or because the
        // layer came out without profiles.
        if (!kept[i] || made[i].m_profiles.Size() == 0)
            m_notes.lost.push_back(entry.second);
    }
    std::sort(m_notes.lost.begin(), m_notes.lost.end());
}
