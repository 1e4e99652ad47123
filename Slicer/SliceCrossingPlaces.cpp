/*
 * Turns the runs' crossing counts into places in one shared segment list, so that parallel runs
 * can write without locking. The caller fills Counts, calls Place once, writes through Next and
 * then calls CloseUp for a slice. Place overwrites the counts with start positions, so no counting
 * may follow it.
 */
#include "Slicer/SliceCrossingPlaces.h"

#include <algorithm>
#include <utility>

std::size_t SliceCrossingPlaces::RunsFor(std::size_t facetRuns, std::size_t slices)
{
    constexpr std::size_t heldCounts = std::size_t{1} << 22;
    return std::max<std::size_t>(1, std::min(facetRuns, heldCounts / std::max<std::size_t>(slices, 1)));
}

SliceCrossingPlaces::SliceCrossingPlaces(std::size_t runs, std::size_t slices)
    : m_runs(runs), m_slices(slices), m_first(runs * slices, 0), m_starts(slices + 1, 0)
{
}

void SliceCrossingPlaces::Place()
{
    m_next.assign(m_first.size(), 0);
    for (std::size_t i = 0; i < m_slices; ++i)
    {
        uint32_t total = 0;
        for (std::size_t run = 0; run < m_runs; ++run)
        {
            std::size_t const k = run * m_slices + i;
            // Counts of 3, 2 and 4 in three runs become the places 0, 3 and 5, with a total of 9.
            total += std::exchange(m_first[k], total);
            m_next[k] = m_first[k];
        }
        m_starts[i + 1] = m_starts[i] + total;
    }
}

std::size_t SliceCrossingPlaces::CloseUp(std::size_t slice, SliceSegment* list) const
{
    std::size_t kept = 0;
    for (std::size_t run = 0; run < m_runs; ++run)
    {
        std::size_t const from = m_first[run * m_slices + slice];
        std::size_t const to = m_next[run * m_slices + slice];
        // Parts only move towards the front, so a forward copy is right even where the two ranges
        // overlap.
        if (kept != from)
            std::copy(list + from, list + to, list + kept);
        kept += to - from;
    }
    return kept;
}

std::vector<std::size_t> SliceCrossingPlaces::Bands(std::size_t room) const
{
    std::vector<std::size_t> bands{0};
    // With 4 segments in each of three slices and room for 10, the bands are 0, 2, 3. The first
    // test keeps a slice larger than the room from leaving an empty band before it.
    for (std::size_t i = 0; i < m_slices; ++i)
        if (i > bands.back() && m_starts[i + 1] - m_starts[bands.back()] > room)
            bands.push_back(i);
    bands.push_back(m_slices);
    return bands;
}

std::vector<std::size_t> SliceCrossingPlaces::BandStarts(std::size_t first, std::size_t end) const
{
    std::vector<std::size_t> starts(m_starts.begin() + static_cast<std::ptrdiff_t>(first),
                                    m_starts.begin() + static_cast<std::ptrdiff_t>(end) + 1);
    for (std::size_t& at : starts)
        at -= m_starts[first];
    return starts;
}
