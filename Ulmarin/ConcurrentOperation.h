#pragma once
// One operation taking part in a merge: its NCI read into memory and grouped into levels of one height
// within the merge's Z limits, written one level at a time into the merged operation's NCI.
#include "Dravin/DravinGeneric/nci/OpNciZLevel.h"
#include "Dravin/DravinGeneric/nci/QUORPlaneType.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ConcurrentOperation
{
public:
    ConcurrentOperation(int32_t opId, double lowerZ, double upperZ);
    virtual ~ConcurrentOperation() = default;

    bool ReadLayerThickness();
    void ReadLeadingComments();
    void BuildLevels();
    // The index of the run's first record after its header (the start record, the leading comments and the
    // toolpath-info comments): the merged run has one start and one header of its own.
    int64_t BodyStart() const;

    // Derived from the plane rotation of a large-format operation; none for any other.
    QUORPlaneType PlaneType() const;
    // The height of the level at the cursor; DBL_MAX when every level is written.
    double CurrentZ() const;
    bool HasLevelLeft() const { return m_cursor < m_levels.size(); }
    std::shared_ptr<OpNciZLevel> const& CurrentLevel() const { return m_levels[m_cursor]; }

    // Writes the level at the cursor, entered from the last position when `connect` is set, and advances;
    // false when no level is left.
    bool WriteNextLevel(MCPoint& lastPos, MCPoint& lastAxis, bool connect, bool firstOfLayer, bool lastOfLayer,
                        int32_t layerCounter, QUORPlaneType type, bool firstOfMerge);

    int32_t OpId() const { return m_opId; }
    int32_t TraceId() const { return m_traceId; }
    void SetTraceId(int32_t id) { m_traceId = id; }
    bool IsLargeFormat() const { return m_largeFormat; }
    double LayerThickness() const { return m_thickness; }
    // Lowest x, y, z and highest x, y, z of the toolpath.
    std::array<double, 6> const& ToolpathLimits() const { return m_limits; }
    std::vector<std::wstring> const& LeadingComments() const { return m_leadingComments; }
    std::vector<std::shared_ptr<OpNciZLevel>> const& Levels() const { return m_levels; }
    OpNciZLevel::Matrix3 const& PlaneRotation() const { return m_plane; }

private:
    void Load();

    int32_t m_traceId = -1;
    std::array<double, 6> m_limits{};
    int32_t m_opId;
    double m_lowerZ;
    double m_upperZ;
    std::shared_ptr<CBnciReadWrite> m_nci;
    std::vector<std::wstring> m_leadingComments;
    std::vector<std::shared_ptr<OpNciZLevel>> m_levels;
    std::size_t m_cursor = 0;
    OpNciZLevel::Matrix3 m_plane;
    double m_thickness = 0.0;
    bool m_largeFormat = false;
};
