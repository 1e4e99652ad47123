#pragma once
// One section of an operation's binary NCI as the NCI writer lays it out: a run of records from a start
// index up to the next section marker (a U-axis comment, a "G315" end, or a start-of-operation record once a
// move has been seen). It answers its first and last move, its Z depth in a build plane, the toolpath limits
// the large-format engines record, the comments that stand in front of it (the toolpath-info block and the
// process comment) and the value of its U-axis comment, and rewrites itself into the current operation's
// NCI with its layer markers renumbered or dropped. Sections share the operation's reader; every record
// they read is a whole copy.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/nci/QUORPlaneType.h"
#include "Tivu/Profile.h"
#include "Tivu/VectorEnt.h"
#include "platform/host/sdk/Nci.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class DRAVINGENERIC_EXPORT OpNciSection
{
public:
    using Matrix3 = VectorEnt::Matrix3;

    // Finds the section's end from the start index. `previous`, when given, is a section of the same reader
    // that starts before this one: the search for the toolpath-info run in front stops at its start and
    // takes its run when none lies between, so that sections built one after the other search the run once.
    OpNciSection(std::shared_ptr<CBnciReadWrite> reader, Matrix3 const& plane, int64_t startIndex,
                 OpNciSection const* previous = nullptr);
    OpNciSection(OpNciSection const& other) = default;
    OpNciSection& operator=(OpNciSection const&) = delete;
    virtual ~OpNciSection() = default;

    // Records in the section; 0 for an empty one.
    int64_t NumLines() const { return endIndex - startIndex + 1; }
    int64_t GetStartIndex() const { return startIndex; }
    // startIndex - 1 for an empty section.
    int64_t GetEndIndex() const { return endIndex; }
    int32_t GetFirstOperationId() const { return firstOperationId; }
    // A comment naming the large-format line was met in the section.
    bool IsLargeFormat() const { return isLargeFormat; }

    // The tip of the section's first and last five-axis move; DBL_MAX in all three coordinates when the
    // section has none.
    MCPoint StartPt();
    MCPoint EndPt();
    // The same, with a copy of the move record.
    MCPoint GetFirstPosition(nci_bin& record);
    MCPoint GetLastPosition(nci_bin& record);

    // The Z depth in the build plane at the start index, or at any index of the reader: the first deposition
    // move (feed not negative, kind 10 to 19) from there, before the run's end. DBL_MAX when there is none,
    // 0.0 for a reader without records.
    double ZDepth() const;
    double ZDepth(int64_t index) const;

    // The limits of the section's "QUORLayerLimits" comment; false (the outputs untouched) when there is
    // none before the section's end or a start-of-operation or layer-count record.
    bool GetToolpathLimits(VectorEnt& min, VectorEnt& max) const;
    // The run of toolpath-info ("Glorin") comments nearest before the section, as its first and last index.
    std::optional<std::pair<int64_t, int64_t>> GetGlorinContext() const;
    // The process comment between the previous move and the section.
    std::optional<int64_t> GetDanglingComment() const;
    // The U value of the section's first U-axis comment ("VLP X x U u RX rx"); 0 without one.
    double GetVLPUValue() const;

    // The rewritten section starts from this position: true when the section has a move before its end.
    bool AdjustFirstPosition(MCPoint const& position);
    void SetVLPOverrideForUAxis(double upper, double lower);
    void SetConcurrentLayerInfo(int32_t layerIndex, int32_t layerCount);
    // No bead geometry is kept: always an empty profile.
    Profile CreateBeadPaths() const;

    // Writes the section's records into the current operation's NCI: the toolpath-info run and the process
    // comment in front of it again, then its own records with the comment rules and the first-move
    // processing applied. `lastSection` is accepted for the callers and not used.
    void WriteToBNci(bool writeLayerMarkers, int32_t regionKind, bool approach, bool lastSection,
                     bool keepFirstMoveFeed, QUORPlaneType plane);

    // Makes the record a comment record holding the text, cut to the record's room.
    static void SetNciComment(nci_bin& record, std::wstring const& text);

private:
    void InitFromNciMgr();
    std::optional<std::pair<int64_t, int64_t>> FindGlorinContext(OpNciSection const* previous) const;
    // False when the comment is dropped.
    bool ApplyCommentRules(nci_bin& record, bool writeLayerMarkers, int32_t regionKind, bool approach,
                           bool& zAdjustmentKept) const;
    // False when the move is dropped.
    bool ProcessFirstMove(nci_bin& record, bool approach, bool keepFirstMoveFeed, QUORPlaneType plane) const;
    std::wstring WithLayerIndex(std::wstring const& text) const;

    std::shared_ptr<CBnciReadWrite> reader;
    // Where the section's first and last moves were last found (-1: not yet): a merge holds a section for
    // every level of every operation, and three whole records each would cost 19 KB a section.
    int64_t firstMoveIndex = -1;
    int64_t lastMoveIndex = -1;
    nci_five_axis operationFirstMove{};
    int64_t startIndex;
    int64_t endIndex;
    int32_t layerIndex = 0;
    int32_t layerCount = 0;
    Matrix3 plane;
    double vlpLower = 1.0;
    double vlpUpper = 0.0;
    bool hasAdjustedFirstPosition = false;
    MCPoint adjustedFirstPosition{};
    bool isLargeFormat = false;
    int32_t firstOperationId = 0;
    std::optional<std::pair<int64_t, int64_t>> glorinContext;
};
