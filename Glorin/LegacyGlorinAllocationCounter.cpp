/*
 * Adds up, path by path, the padded points, the paths and the sweep facets of batches, without
 * keeping the batches.
 */
#include "Glorin/LegacyGlorinAllocationCounter.h"

#include "Glorin/STLGen/ExtrusionSet.h"

LegacyGlorinAllocationCounter::LegacyGlorinAllocationCounter(std::int64_t alignment)
    : m_alignment(alignment < 1 ? 1 : alignment)
{
}

void LegacyGlorinAllocationCounter::addPath(PathBatch const& batch)
{
    auto const count = static_cast<std::int64_t>(batch.points.size());
    // Rounds each path up by itself: at alignment 4, 5 points add 8.
    m_points += (count + m_alignment - 1) / m_alignment * m_alignment;
    ++m_paths;
    if (batch.context)
        m_sweepFacets += STLGen::TriangleCount(
            {count, static_cast<std::int64_t>(batch.context->crossSection.size()), batch.context->segmentCount});
}
