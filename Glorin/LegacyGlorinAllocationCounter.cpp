#include "Glorin/LegacyGlorinAllocationCounter.h"

LegacyGlorinAllocationCounter::LegacyGlorinAllocationCounter(std::int64_t alignment)
    : m_alignment(alignment < 1 ? 1 : alignment)
{
}

void LegacyGlorinAllocationCounter::addPath(PathBatch const& batch)
{
    auto const count = static_cast<std::int64_t>(batch.points.size());
    m_points += (count + m_alignment - 1) / m_alignment * m_alignment;
    ++m_paths;
}
