#pragma once
// Rungs across thin walls and the sections they form. A rung (ParallelLine) runs from a vertex of one wall
// profile to the foot of its perpendicular on a line of the facing profile; its length is the wall thickness
// there. A section holds the rungs found between one side-1 and one side-2 profile (one profile facing itself
// across a neck when both are the same object). The search builds, filters, orders, splits and joins the
// sections; each finished section gives the midline along which one bead is laid.
#include "Baskel/BaskelExport.h"
#include "Tivu/LineEnt.h"
#include "Tivu/Profile.h"

#include <cstdint>
#include <memory>
#include <vector>

class BASKEL_EXPORT ParallelLine
{
public:
    ParallelLine(std::shared_ptr<Profile> side1Profile, bool side1IsOuter, int64_t side1Index,
                 VectorEnt side1Pt, double side1Param, std::shared_ptr<Profile> side2Profile,
                 bool side2IsOuter, std::shared_ptr<Profile> outerProfile, int64_t side2Index,
                 VectorEnt side2Pt, double side2Param);

    // Exchanges the two sides; the midpoint, thickness, outer profile and state flags stay.
    void Reverse();
    // Takes the line's ends, in the rung's own orientation; the midpoint and thickness stay.
    void SetEndPoints(LineEnt const& line);
    // From the side-1 point to the side-2 point.
    LineEnt ToLineEnt() const;
    VectorEnt const& MidPt() const { return *m_midPt; }

    VectorEnt m_side1Pt;
    VectorEnt m_side2Pt;
    std::shared_ptr<Profile> m_side1Profile;
    std::shared_ptr<Profile> m_side2Profile;
    // The first profile of the wall list: the outer boundary of the region.
    std::shared_ptr<Profile> m_outerProfile;
    bool m_side1IsOuter;
    bool m_side2IsOuter;
    int64_t m_side1Index;
    int64_t m_side2Index;
    double m_side1Param;
    double m_side2Param;
    // The midpoint lies on the boundary of its own profile (self-facing outer sections only).
    bool m_midOnBoundary = false;
    // A split copied the rung into the next section as its first rung.
    bool m_carriedOver = false;
    std::shared_ptr<VectorEnt> m_midPt;
    double m_thickness;
};

class BASKEL_EXPORT ParallelSection
{
public:
    using Lines = std::vector<std::shared_ptr<ParallelLine>>;
    using Sections = std::vector<std::shared_ptr<ParallelSection>>;
    using ProfileIterator = std::vector<std::shared_ptr<Profile>>::const_iterator;

    ParallelSection(std::shared_ptr<Profile> side1Profile, std::shared_ptr<Profile> side2Profile,
                    std::shared_ptr<Profile> outerProfile, double maxThickness, double thicknessDeviation,
                    bool side1IsOuter);
    // Shares the rung list.
    ParallelSection(ParallelSection const&) = default;
    ParallelSection& operator=(ParallelSection const&) = default;

    // Appends the rung itself; with skipDuplicateMidpoint a rung whose midpoint another rung already has is
    // not added.
    void AddLine(std::shared_ptr<ParallelLine> const& line, bool skipDuplicateMidpoint);
    std::shared_ptr<Lines> GetLines() const { return m_lines; }
    double GetMaxLineThickness() const { return m_maxLineThickness; }
    bool IsSelfFacing() const { return m_side1Profile == m_side2Profile; }
    void ReverseLines();

    // Appends the other section's rungs, dropping duplicates and reducing collinear overlaps to their common
    // part.
    void Merge(ParallelSection const& other);
    // Merges the other section's rungs reversed, when it joins the same two profiles the other way round.
    void MergeReversed(ParallelSection const& other);
    // Drops rungs that cross or nearly double an earlier rung.
    void RemoveCrossingLines();
    // Orders the rungs along side 1; a self-facing section first moves the start of its profile so that the
    // order does not begin in the middle of a neck.
    void OrderLines();
    // The runs of rungs that continue each other smoothly; an empty pointer without rungs. The range is the
    // wall list from the section's profile on.
    std::shared_ptr<Sections> Split(ProfileIterator first, ProfileIterator last, double beadWidth);
    // Adds interpolated rungs on the side-1 vertices between the last rung and the target.
    void FillGapTo(std::shared_ptr<ParallelLine> const& target, double stitchDistance, bool side1IsOuter);
    // The polyline through the rungs' midpoints: empty below two rungs, an empty pointer when the section is
    // only two nearly coincident rungs.
    std::shared_ptr<Profile> MakeMidline() const;
    // Keeps only the rungs of a self-facing section that pair up with a neighbouring rung of similar
    // thickness.
    void RemoveUselessOnProfileLines(ProfileIterator first, ProfileIterator last, bool side1IsOuter);

    std::shared_ptr<Profile> m_side1Profile;
    std::shared_ptr<Profile> m_side2Profile;
    std::shared_ptr<Profile> m_outerProfile;
    bool m_side1IsOuter;
    double m_maxThickness;
    double m_thicknessDeviation;
    // Largest thickness among the rungs added through AddLine: the width of the section's bead.
    double m_maxLineThickness = 0.0;
    std::shared_ptr<Lines> m_lines;
};

// A rung that found a partner, its partner and the line between their midpoints.
struct MidpointLine
{
    std::shared_ptr<ParallelLine> m_first;
    std::shared_ptr<ParallelLine> m_second;
    LineEnt m_line;
};

// The section of rungs from side 1's line vertices onto side 2's lines, at most maxThickness long; never
// null.
BASKEL_EXPORT std::shared_ptr<ParallelSection>
MakeParallelSection(std::shared_ptr<Profile> const& side1, std::shared_ptr<Profile> const& side2,
                    std::shared_ptr<Profile> const& outer, double maxThickness, double thicknessDeviation,
                    bool side1IsOuter);
// Every section of the wall profiles (outer boundary first) whose rungs are ordered, split and joined, ready
// for their midlines; a new list.
BASKEL_EXPORT std::shared_ptr<ParallelSection::Sections>
FindParallelSections(std::vector<std::shared_ptr<Profile>> const& profiles, double maxThickness,
                     double thicknessDeviation, double stitchDistance, double beadWidth);
// The sections of one profile with itself and with every later profile.
BASKEL_EXPORT std::shared_ptr<ParallelSection::Sections>
FindParallelSectionsOfProfile(ParallelSection::ProfileIterator x, ParallelSection::ProfileIterator last,
                              ParallelSection::ProfileIterator first, bool xIsFirst, double maxThickness,
                              double thicknessDeviation, double stitchDistance, double beadWidth);
// The part of b between the projections of a's ends.
BASKEL_EXPORT LineEnt OverlapOfLines(LineEnt const& a, LineEnt const& b);
// Whether the entity crosses an entity of a profile of the range at least 0.01 from both its ends.
BASKEL_EXPORT bool CrossesProfiles(ParallelSection::ProfileIterator first,
                                   ParallelSection::ProfileIterator last, ProfileEnt const& entity);
// Whether the wall between the two rungs is nearly straight on both sides.
BASKEL_EXPORT bool AreNeighbourLines(std::shared_ptr<ParallelLine> const& a,
                                     std::shared_ptr<ParallelLine> const& b, double tolerance);
// The way along the profile between two positions (entity index, parameter); the shorter way round on a
// closed profile.
BASKEL_EXPORT double DistanceAlongProfile(Profile& profile, int64_t index1, double param1, int64_t index2,
                                          double param2);
// Puts the sections of one wall profile back together where one ends where the next starts, closes rings and
// opens nearly closed ones; a new list.
BASKEL_EXPORT std::shared_ptr<ParallelSection::Sections>
JoinParallelSections(ParallelSection::Sections const& sections, double stitchDistance, double beadWidth);
// Appends a (no join) or the joined section (join) to the result, and answers which.
BASKEL_EXPORT bool TryJoinSections(std::shared_ptr<ParallelSection> const& a, ParallelSection const& b,
                                   double stitchDistance, ParallelSection::Sections& result,
                                   bool side1IsOuter);
