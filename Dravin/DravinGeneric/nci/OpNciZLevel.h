#pragma once
// The consecutive sections of one operation's binary NCI that lie at the same Z depth, grouped into one
// level, with the limits of their toolpaths, and written together into the current operation's NCI. The
// Z-layer merge builds the levels of every operation it merges, orders them by depth, tells each its place
// among the merged layers and writes them one after the other. Copies of a level share its sections.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/nci/OpNciSection.h"

#include <cstdint>
#include <memory>
#include <vector>

class DRAVINGENERIC_EXPORT OpNciZLevel
{
public:
    using Matrix3 = VectorEnt::Matrix3;

    // Builds the level's sections from the start index on, as long as they lie within the host's NC
    // tolerance of the first one's depth. `previous`, when given, is the level of the same reader just before
    // this one (see OpNciSection's `previous`).
    OpNciZLevel(std::shared_ptr<CBnciReadWrite> reader, Matrix3 const& plane, int64_t startIndex,
                OpNciZLevel const* previous = nullptr);
    OpNciZLevel(OpNciZLevel const& other) = default;
    OpNciZLevel& operator=(OpNciZLevel const&) = delete;
    virtual ~OpNciZLevel() = default;

    unsigned NumSections() const { return static_cast<unsigned>(sections.size()); }
    // Where the next level starts: the first section that lies at another depth, or the empty one that
    // ended the level.
    int64_t NextLevelStartIndex() const { return nextLevelStartIndex; }
    // DBL_MAX and -DBL_MAX in each coordinate while no section has limits.
    VectorEnt MinToolpathPoint() const { return minPoint; }
    VectorEnt MaxToolpathPoint() const { return maxPoint; }
    // The first section's depth; DBL_MAX without sections.
    double ZDepth() const;

    // These act on the first section (the last for GetLastPosition); the caller checks NumSections first.
    int32_t GetFirstOpIdn() const;
    MCPoint GetFirstPosition(nci_bin& record);
    bool AdjustFirstPosition(MCPoint const& position);
    MCPoint GetLastPosition(nci_bin& record);

    // The first section's U value; 0 without sections.
    double GetFirstVLPOverride() const;
    // Passed to every section.
    void SetVLPOverrideForUAxis(double upper, double lower);
    void SetConcurrentLayerInfo(int32_t layerIndex, int32_t layerCount);

    // Writes the sections in order: the layer markers and the approach only with the first, the last-section
    // mark only with the last.
    void WriteToBNci(bool writeLayerMarkers, bool markLastSection, int32_t regionKind, bool approachFromFirstMove,
                     bool keepFirstMoveFeed, QUORPlaneType plane);
    bool Written() const { return written; }

    // The sections' bead paths joined: empty, as each section's is.
    Profile CreateBeadPaths() const;

private:
    void Initialize(OpNciSection const* previous);

    std::shared_ptr<CBnciReadWrite> reader;
    Matrix3 plane;
    VectorEnt minPoint;
    VectorEnt maxPoint;
    int64_t nextLevelStartIndex = 0;
    int64_t startIndex;
    std::vector<std::shared_ptr<OpNciSection>> sections;
    bool written = false;
};
