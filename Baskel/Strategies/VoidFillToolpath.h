#pragma once
// The void fill: single beads along the middle of the narrow regions a layer's other strategies leave
// uncovered. The region is sampled across its main axis; the midpoints of cross-sections whose breadth lies
// in the void range are chained into paths, which are joined, grown along the void, trimmed off the walls
// and finally pushed into the surrounding material so the bead fuses with its neighbours. Instructions and
// cloning come from the deriving strategies.
#include "Baskel/Strategies/Toolpath.h"
#include "Baskel/Strategies/VoidToolpathParams.h"
#include "Tivu/PointList.h"
#include "Tivu/Surface.h"

#include <memory>
#include <utility>
#include <vector>

// The longest line between two entity start points of the profile (level 1, colour 10), kept in the
// profile's cache; the zero line for fewer than two entities.
BASKEL_EXPORT LineEnt MajorAxis(Profile const& profile);
// The lines between entity start points that come within width of the longest ones, longest first, all
// running the way the first runs (towards +x, or +y when it is vertical).
BASKEL_EXPORT std::vector<LineEnt> MajorAxisCandidates(Profile const& profile, double width);

// Per entity, the fractions of the profile's length at which it starts and ends.
using LengthFractions = std::vector<std::pair<double, double>>;
BASKEL_EXPORT LengthFractions GetEntityLengthFractions(Profile const& profile);
// The point at length fraction t; the first entity whose range holds t (within 1e-8) gives it, the zero
// vector when none does.
BASKEL_EXPORT VectorEnt PointAtLengthFraction(Profile const& profile, double t,
                                              LengthFractions const& ranges);

class BASKEL_EXPORT VoidFillToolpath : public Toolpath
{
public:
    // The parameters and the material profiles are held by reference and must outlive the strategy.
    VoidFillToolpath(VoidToolpathParams const& params, ProfileList const& materialProfiles, double tolerance);
    VoidFillToolpath(VoidFillToolpath const& other);
    ~VoidFillToolpath() override;

    void MakeBeadPaths(SeedGeometry const& seed) override;

    // The void range: cross-sections narrower or wider than these are not a void.
    virtual double MinimumVoidBreadthWidth();
    virtual double MaximumVoidBreadthWidth();

    double Tolerance() const { return m_tolerance; }
    double WidthTestSpan() const { return m_widthTestSpan; }

protected:
    // The steps of MakeBeadPaths, in the order it runs them. The boundary list is the region's outer
    // profile followed by its holes.
    PointList CreateMedialPoints(Surface const& region);
    void SortMedialPoints(PointList& points) const;
    ProfileList CreateVoidToolpathFromMedialPoints(PointList const& points, ProfileList const& boundary,
                                                   PointList& missed);
    ProfileList BuildProfilesConnectingMedialPoints(ProfileList const& boundary, PointList const& points,
                                                    PointList& missed);
    // A plainer chaining of the points without the end clean-ups.
    ProfileList CreateVoidToolpathFromMissedMedialPoints(PointList const& points, ProfileList const& boundary,
                                                         PointList& missed);
    // Whether the void across the segment's midpoint is in the void range.
    bool WidthCheck(LineEnt const& segment, ProfileList const& boundary);
    // Whether the boundary crossings nearest the middle of the line, one on each side, are a void breadth
    // apart; the point halfway between them goes to midpoint.
    bool TestBreadthLineInSurface(ProfileList const& boundary, LineEnt const& line, VectorEnt& midpoint);
    void ConnectVoidProfilesTogether(ProfileList const& boundary, ProfileList& paths);
    void ExtendBeadsAlongSurface(ProfileList const& boundary, ProfileList& paths);
    bool CheckExtendingStartOfVoidPath(std::shared_ptr<Profile> path, ProfileList const& boundary,
                                       ProfileList const& paths, VectorEnt& newPoint);
    bool CheckExtendingEndOfVoidPath(std::shared_ptr<Profile> path, ProfileList const& boundary,
                                     ProfileList const& paths, VectorEnt& newPoint);
    void TrimVoidToolpathExtremity(ProfileList const& boundary, ProfileList& paths, bool atStart);
    void ExtendVoidBeadsIntoMaterial(ProfileList& paths);
    // Kept for the deriving strategies; changes nothing.
    void AdjustAngleOfToolpathExtremity(ProfileList const& boundary, ProfileList& paths, bool atStart);

    VoidToolpathParams const& m_voidParams;
    double m_tolerance;
    // Full length of the probe the width check lays across a segment.
    double m_widthTestSpan;
    ProfileList const& m_materialProfiles;

private:
    double BeadWidth() const { return m_voidParams.BeadWidth(); }
};
