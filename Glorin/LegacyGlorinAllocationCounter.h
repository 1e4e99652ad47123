#pragma once
// A storage that keeps no points: it receives the calls the engine's storage will receive and sums the
// capacity that storage needs, each path padded to the engine's block size.
#include "Glorin/Grelm/GrelmInterfaces.h"

#include <cstdint>

class LegacyGlorinAllocationCounter : public Implements<IGrelmStorage, IGrelmStorageNCICountable>
{
public:
    explicit LegacyGlorinAllocationCounter(std::int64_t alignment);

    void addPath(PathBatch const& batch) override;
    bool isEmpty() const override { return m_points == 0; }
    void endGroup() override { ++m_groups; }

    std::size_t pointCount() override { return static_cast<std::size_t>(m_points); }
    std::size_t pathCount() override { return static_cast<std::size_t>(m_paths); }
    std::size_t groupCount() override { return static_cast<std::size_t>(m_groups); }
    // The facets the sweep generator makes of the paths counted so far.
    std::int64_t sweepFacets() const { return m_sweepFacets; }

private:
    std::int64_t m_points = 0;
    std::int64_t m_sweepFacets = 0;
    std::int64_t m_paths = 0;
    std::int64_t m_groups = 0;
    std::int64_t m_alignment;
};
