#pragma once
// Where the runs of a facet source put the segments they cut from the slices of one slicing, so that each
// slice's list holds its segments in the facets' order although the runs are cut on every processor: each
// run counts its crossings with every slice, the counts give each run its part of each slice's list (the
// parts in run order), the runs write their segments into their parts, and a crossing that cuts no segment
// (a facet touching the plane at a corner, or lying in it) leaves a place at the end of its run's part
// empty, closed up once the slice's segments are cut.
#include "Slicer/SlicerExport.h"
#include "Slicer/TivuSlice.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class SLICER_EXPORT SliceCrossingPlaces
{
public:
    // The runs of the facets that count their crossings apart: at most `facetRuns`, fewer where the counts
    // of so many runs would pass a few megabytes.
    static std::size_t RunsFor(std::size_t facetRuns, std::size_t slices);

    SliceCrossingPlaces(std::size_t runs, std::size_t slices);

    std::size_t Runs() const { return m_runs; }
    std::size_t Slices() const { return m_slices; }
    // Counting: run r's crossings with slice i are counted in Counts(r)[i].
    uint32_t* Counts(std::size_t run) { return m_first.data() + run * m_slices; }
    // The counts become places: slice i's segments are [Start(i), Start(i + 1)) of one list of all the
    // slices' segments, each run's part of them after the part of the run before.
    void Place();
    std::size_t Start(std::size_t slice) const { return m_starts[slice]; }
    // Writing: the place of run r's next segment of slice i, counted from the slice's start; false when the
    // run's part is full (the source gave more crossings than it counted).
    bool Next(std::size_t run, std::size_t slice, std::size_t& at)
    {
        std::size_t const k = run * m_slices + slice;
        std::size_t const end =
            run + 1 < m_runs ? m_first[k + m_slices] : m_starts[slice + 1] - m_starts[slice];
        if (m_next[k] >= end)
            return false;
        at = m_next[k]++;
        return true;
    }
    // Slice i's segments, written at `list`, closed up over the places left empty; answers how many there
    // are.
    std::size_t CloseUp(std::size_t slice, SliceSegment* list) const;

    // The slices in bands of consecutive slices whose segments take at most `room` places (one slice at
    // least): the first slice of each band, then the slice count.
    std::vector<std::size_t> Bands(std::size_t room) const;
    // The starts of slices [first, end] counted from the start of slice `first`.
    std::vector<std::size_t> BandStarts(std::size_t first, std::size_t end) const;

private:
    std::size_t m_runs;
    std::size_t m_slices;
    // Per run, one a slice: the run's counts, then the first place of its part; the place of its next
    // segment.
    std::vector<uint32_t> m_first;
    std::vector<uint32_t> m_next;
    std::vector<std::size_t> m_starts;
};
