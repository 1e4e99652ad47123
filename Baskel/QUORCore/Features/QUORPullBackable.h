#pragma once
// Rebuilds the sharp corners of large-format passes as pull-backs: the path leaves the incoming line a set
// length before the corner and runs, straight or along an arc touching that line, to a point a set distance
// beyond the corner on the backward extension of the outgoing line, where the outgoing move then starts.
// Mixed into the large-format toolpaths, which call ApplyPullBack on the section they generated.
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Tivu/ProfileList.h"
#include "Tivu/VectorEnt.h"

#include <cstdint>
#include <memory>

class LineEnt;
class Profile;
class PullBackSuppressVolumes;
class QUORPullBackableParams;
class TpSection;
class TpSegment;

class QUORCORE_EXPORT QUORPullBackable
{
public:
    // Both references must outlive the object.
    QUORPullBackable(QUORPullBackableParams const& params, double beadWidth, double overlapDistance,
                     double chordTol, PullBackSuppressVolumes const& suppressVolumes);
    QUORPullBackable(QUORPullBackable const& other) = default;
    QUORPullBackable& operator=(QUORPullBackable const& other) = default;
    virtual ~QUORPullBackable();

    // Every segment's contour, as it was before its pull-backs, joins the existing beads.
    void ApplyPullBack(std::shared_ptr<TpSection>& section);

    bool ApplyPullBackToCorner(std::shared_ptr<TpSegment> const& segment, int64_t corner, int64_t& start,
                               int64_t& lastEnd, double stopAngle, double length, double extension,
                               bool overlapping);
    // Walks back from the corner to the pull point; start is its entity (-1 on failure), parameter its place.
    bool QualifyEntitiesForPullBack(Profile const& contour, int64_t corner, int64_t& start, double& parameter,
                                    double minimumDistance, double stopAngle, double length, int64_t lastEnd);
    // Decides everything before it changes the segment: a false answer leaves the segment as it was. True
    // with the segment unchanged when the arc would cross the outgoing move too early.
    bool AddPullBackAtIndex(std::shared_ptr<TpSegment> const& segment, int64_t& corner, int64_t& start,
                            double parameter, double extension, bool overlapping);
    void CheckIfPullBackSuppressed(bool& suppressed, std::shared_ptr<LineEnt> const& line,
                                   VectorEnt const& point);

    ProfileList const& ExistingBeads() const { return m_existingBeads; }

private:
    QUORPullBackableParams const* m_params;
    double m_beadWidth;
    double m_overlapDistance;
    double m_chordTol;
    bool m_clearanceTest = true;
    PullBackSuppressVolumes const* m_suppressVolumes;
    ProfileList m_existingBeads;
    bool m_lastPullBackStraight = false;
};
