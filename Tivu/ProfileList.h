#pragma once
// The ordered list of shared profiles that every layer computation passes around. Copies share the profile
// objects; AllocateCopy is the deep copy.
#include "Tivu/Profile.h"
#include "Tivu/TivuExport.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class ProfileGraph;
template <typename T> class TivuGrid;

// Corner style of offsets, value for value the clipping library's join types; other values count as square.
enum OffsetJoinType
{
    OffsetJoinSquare = 0,
    OffsetJoinRound = 1,
    OffsetJoinMiter = 2,
};

// End style of offsets, value for value the clipping library's end types; other values count as closed
// polygons.
enum OffsetEndType
{
    OffsetEndClosedPolygon = 0,
    OffsetEndClosedLine = 1,
    OffsetEndOpenButt = 2,
    OffsetEndOpenSquare = 3,
    OffsetEndOpenRound = 4,
};

// What FromUnorderedEntities leaves: 1 when the list holds a profile, 0 when it is empty.
enum ProfileListRtnCode
{
    ProfileListEmpty = 0,
    ProfileListFilled = 1,
};

class TIVU_EXPORT ProfileList
{
public:
    using Matrix3 = VectorEnt::Matrix3;
    using ProfileVector = std::vector<std::shared_ptr<Profile>>;

    ProfileList() = default;
    ProfileList(ProfileList const& other);
    // Empty for a null pointer.
    explicit ProfileList(ProfileList const* other);
    ProfileList(ProfileList&& other) noexcept = default;
    void operator=(ProfileList const& other);
    ProfileList& operator=(ProfileList&& other) noexcept = default;
    virtual ~ProfileList();

    // New profile objects with new entities, each with the attributes of a new profile.
    std::shared_ptr<ProfileList> AllocateCopy() const;

    // Access.
    int64_t Size() const { return static_cast<int64_t>(m_profiles.size()); }
    ProfileVector const& GetData() const { return m_profiles; }
    ProfileVector::iterator begin() { return m_profiles.begin(); }
    ProfileVector::iterator end() { return m_profiles.end(); }
    ProfileVector::const_iterator begin() const { return m_profiles.begin(); }
    ProfileVector::const_iterator end() const { return m_profiles.end(); }
    // An empty pointer outside the list.
    std::shared_ptr<Profile> GetAt(int64_t index) const;
    // Throws std::out_of_range outside the list.
    std::shared_ptr<Profile>& operator[](int64_t index);
    std::shared_ptr<Profile> const& operator[](int64_t index) const;
    int64_t GetEntityCount() const;

    // Insertion and removal.
    bool Add(std::shared_ptr<Profile> profile);
    // A new profile sharing the entities of profile; refused when it has none.
    bool Add(Profile const& profile);
    // Before index, which must lie in [0, size): appending is Add's job.
    bool Insert(int64_t index, std::shared_ptr<Profile> profile);
    bool Insert(int64_t index, Profile const& profile);
    bool Append(ProfileList const& other);
    void Delete(int64_t index);
    void Remove(std::shared_ptr<Profile> const& profile);
    void RemoveAll();
    // Removes the entity object from the first profile that holds it.
    void DeleteEntity(std::shared_ptr<ProfileEnt> const& ent);

    // Changes applied to every profile.
    void Reverse(bool reverseProfiles);
    void ReverseDirections();
    void SetColor(int color);
    void Translate(VectorEnt const& offset);
    void RotateXY(double angle, VectorEnt const& centre);
    void Round(int digits);
    void SetZHeight(double z);
    void ShiftStartsToTopRightMostPt();

    // Queries.
    double XMin() const;
    double YMin() const;
    double XMax() const;
    double YMax() const;
    bool FindNearestEntity(VectorEnt const& point, int64_t& profileIndex, int64_t& entityIndex,
                           double& parameter) const;
    ProfileList MapToView(Matrix3 const& view, VectorEnt const& origin) const;
    ProfileList MapFromView(Matrix3 const& view, VectorEnt const& origin) const;
    ProfileList MapBetweenViews(Matrix3 const& fromView, VectorEnt const& fromOrigin, Matrix3 const& toView,
                                VectorEnt const& toOrigin) const;
    std::wstring DebugString() const;

    // Polygon operations in the XY plane, on the clipping library's integer paths (2^32 per unit). Every
    // profile made from paths gets the one height the operation chooses.
    ClipperLib::Paths ToClipperPaths() const;
    bool FromClipperPaths(ClipperLib::Paths paths, double z, bool closed);
    bool FromClipperPaths(ClipperLib::PolyTree const& tree, double z, bool closed);
    // Open profiles given a closed end type are offset with open ends of the join's kind, or closed for the
    // conversion (their entities are as before afterwards).
    ProfileList Offset(double distance, bool offsetTogether, OffsetJoinType join, OffsetEndType end,
                       bool closeOpenProfiles);
    // This list is the subject. Joins the entity ends of both lists' profiles in place; open clips never take
    // part. closedOnly with openSubjects raises the clipping library's exception.
    ProfileList BooleanOp(ClipperLib::ClipType clipType, ProfileList const& clip, bool closedOnly,
                          bool openSubjects, ClipperLib::PolyFillType fillType) const;
    // For each of the profiles alone, whether BooleanOp(ctIntersection, that profile, true, false, fillType)
    // gives anything: this list's paths are made once for all of them and no answer is made into profiles.
    std::vector<bool> ClosedIntersectionsNotEmpty(ProfileList const& profiles,
                                                  ClipperLib::PolyFillType fillType) const;
    // Holes are added, not subtracted.
    double GetXYArea(double chordTol) const;
    // Inside the first profile and outside every other.
    bool EncompassesPoint(VectorEnt& point, bool boundaryCounts) const;
    std::shared_ptr<Profile> OuterProfile() const;
    bool GetOuterMost(ProfileList& outer, ProfileList& inner) const;
    // The outer profile clockwise, every other counter-clockwise.
    void SetProfileDirections();
    // Outer boundaries clockwise and holes counter-clockwise, by nesting depth.
    void OrientProfilesAsSurfaces();
    bool IsColinear() const;
    ProfileDirection CheckDirByClosingProfiles() const;

    // Stitching, ordering and refinement.
    bool StitchTogether(double tol, bool closeProfiles);
    void StitchOpenProfiles();
    ProfileListRtnCode FromUnorderedEntities(std::vector<std::shared_ptr<ProfileEnt>>& entities);
    void SortByNearestStartEndPoints(VectorEnt const* start, bool allowReverse);
    std::shared_ptr<ProfileList> AsSortedByNearestStartEndPoints(VectorEnt const* start,
                                                                 bool allowReverse) const;
    void SortByFollowingClosedProfile(Profile const& guide);
    std::shared_ptr<ProfileList> AsSortedByFollowingClosedProfile(Profile const& guide) const;
    void FilterZeroLengthEntities(double tol, bool keepClosed);
    void FilterPointsUsingChordTol(double chordTol);
    void Linearise(double chordTol);

    // Rasterising the region (the first profile minus the others) and its skeleton. An empty list or a cell
    // size that is not positive gives an empty grid.
    std::shared_ptr<TivuGrid<bool>> ToGrid(double cellSize, double& xOrigin, double& yOrigin) const;
    std::shared_ptr<ProfileGraph> ToSkeletalGraph(double cellSize) const;

    // Smoothing: every profile smoothed (Profile::Smooth), simplified and cleaned of zero-length entities,
    // with its source's attributes; profiles that come out empty are left out. points, when given, is
    // emptied and receives the sampled curves of all profiles.
    ProfileList Smooth(double window, double cornerAngle, int degree, double step, double chordTol,
                       double chamfer, std::shared_ptr<std::vector<PointList>> points, bool keepSeam) const;
    // Window width / 8, corner angle 12 degrees, degree 3, step width / 40.
    ProfileList Smooth(double width, double chordTol, double chamfer,
                       std::shared_ptr<std::vector<PointList>> points, bool keepSeam) const;
    // The offset (with open profiles closed for it), every profile of it refitted in place; maxAngle, the
    // last of the six numbers, is the refit's largest turn inside a run.
    ProfileList OffsetAndRefit(double distance, double step, double chordTol, double angleTol,
                               double lengthRatio, double angleRatio, double maxAngle, bool offsetTogether,
                               OffsetJoinType join, OffsetEndType end);

protected:
    ProfileVector m_profiles;
};

TIVU_EXPORT std::wostream& operator<<(std::wostream& out, ProfileList const& list);
