#pragma once
// The profile: an ordered chain of shared curve entities, open or closed, with a few host attributes and the
// derived values (gaps, length, extents, direction) cached until the chain changes. Copies share their entity
// objects; Clone is the deep copy. The members never store an empty entity pointer.
#include "Tivu/IntersectionPoint.h"
#include "Tivu/LineEnt.h"
#include "Tivu/PointList.h"
#include "Tivu/ProfileEnt.h"
#include "Tivu/TivuExport.h"
#include "Tivu/VectorEnt.h"

#include <polyclipping/clipper.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ProfileList;

namespace mathkit
{
template <int N, typename Real> class NURBSCurve;
template <int N, typename Real> class NaturalSplineCurve;
} // namespace mathkit

// The turning sense of a profile seen from +z; the values are stored in parameter files.
enum class ProfileDirection : int32_t
{
    Clockwise = 0,
    CounterClockwise = 1,
    // Not closed, so no sense was decided.
    Open = 2,
    // Empty or degenerate chain.
    Undetermined = 3,
};

// One corner of a profile between two lines, found by Profile::FindCorners.
struct ProfileCorner
{
    ProfileCorner() = default;
    ProfileCorner(int64_t before_, int64_t after_, int64_t beforeIndex_, int64_t afterIndex_, double angle_,
                  int32_t turn_)
        : before(before_), after(after_), beforeIndex(beforeIndex_), afterIndex(afterIndex_), angle(angle_),
          turn(turn_)
    {
    }

    // Positions in the entity list: the slot before the corner, and the slot the search started from.
    int64_t before = 0;
    int64_t after = 0;
    int64_t beforeIndex = 0;
    int64_t afterIndex = 0;
    // Signed turn from the direction before the corner to the one after it, positive to the left.
    double angle = 0.0;
    // 1 for a left turn (or none), 2 for a right turn.
    int32_t turn = 1;
};

// Every coordinate the largest finite double: the ends of an empty profile and the start of minimum extents.
TIVU_EXPORT extern VectorEnt const g_maxVector;

// Clipper integer coordinates: 2^32 per drawing unit, rounded half away from zero; z is dropped.
TIVU_EXPORT ClipperLib::IntPoint ToIntPoint(VectorEnt const& p);
TIVU_EXPORT VectorEnt FromIntPoint(ClipperLib::IntPoint const& p, double z);

class TIVU_EXPORT Profile
{
public:
    using Matrix3 = VectorEnt::Matrix3;
    using EntityVector = std::vector<std::shared_ptr<ProfileEnt>>;

    Profile();
    Profile(Profile const& other);
    Profile& operator=(Profile const& other);
    virtual ~Profile();

    // Deep copy: new entity objects, the attributes of a new profile.
    std::shared_ptr<Profile> Clone() const;

    // Entity access.
    int64_t Size() const { return static_cast<int64_t>(m_entities.size()); }
    // -1 for a negative index or one past the end, 0 for any other index of an empty profile, else 1.
    int CheckIndex(int64_t index) const;
    // Empties the cache first: the caller may change the entity through the pointer.
    std::shared_ptr<ProfileEnt> GetAt(int64_t index);
    // Appends the pointer itself unless it is empty or shorter than the tolerance; the count minus 1.
    int64_t Add(std::shared_ptr<ProfileEnt> ent);
    // Appends a clone unless shorter than the tolerance, then resets the tolerance; the count minus 1.
    int64_t Add(ProfileEnt const& ent);
    // Before min(index, count); -1 for a negative index or an empty pointer, else 1.
    int Insert(int64_t index, ProfileEnt const& ent);
    int Insert(int64_t index, std::shared_ptr<ProfileEnt> ent);
    EntityVector& Entities() { return m_entities; }
    EntityVector const& Entities() const { return m_entities; }
    // -1 for a bad index of a non-empty profile, 0 for an empty profile, 1 when removed.
    int Remove(int64_t index);
    // The first slot holding this very object.
    bool Remove(std::shared_ptr<ProfileEnt> const& ent);
    bool RemoveEntity(std::shared_ptr<ProfileEnt> ent) { return Remove(ent); }
    int Clear();
    // Shares the other's entities; returns the index of the first appended one.
    int64_t Append(Profile const& other);
    // -1 for an empty pointer.
    int64_t Append(std::shared_ptr<Profile> const& other);
    int AssignEntities(Profile const& other);
    // Attributes (colour written into the held entities), then the entities; not the tolerance or corners.
    int CopyFrom(Profile const& other);

    // Chain order and closing.
    // Rotates a closed profile so the entity at index (modulo the count) comes first.
    void ShiftStart(int64_t index);
    int Close();

    // Attributes.
    int Level() const { return m_level; }
    void SetLevel(int level);
    int Color() const { return m_color; }
    void SetColor(int color);
    int AltColor() const { return m_altColor; }
    void SetAltColor(int color) { m_altColor = color; }
    int Attribute() const { return m_attribute; }
    void SetAttribute(int attribute) { m_attribute = attribute; }
    Matrix3 const& ViewMatrix() const { return m_viewMatrix; }
    void SetViewMatrix(Matrix3 const& view);
    VectorEnt const& Origin() const { return m_origin; }
    void SetOrigin(VectorEnt const& origin) { m_origin = origin; }
    double Tolerance() const { return m_tolerance; }
    void ResetTolerance() { m_tolerance = 0.0; }

    // Queries.
    VectorEnt const& StartPt() const;
    VectorEnt const& EndPt() const;
    double MaxGap(bool includeClosingGap) const;
    bool IsContinuous(double tol, bool includeClosingGap) const;
    bool IsClosed(double tol) const;
    double GetLength() const;
    void InvalidateCache();
    // -1 leaves the entity lines without a profile number.
    std::wstring DebugString(int64_t profileIndex) const;
    // The cached longest span between entity starts; its query lives with its only user.
    std::optional<LineEnt>& LongestSpanCache() const { return m_longestSpan; }

    // Extents.
    VectorEnt MinPt() const;
    VectorEnt MaxPt() const;
    double XMin() const { return MinPt().x; }
    double YMin() const { return MinPt().y; }
    double XMax() const { return MaxPt().x; }
    double YMax() const { return MaxPt().y; }

    // Direction; arcs and ellipses count by their chords.
    ProfileDirection GetDirection() const;
    ProfileDirection GetDirection(double tol) const;
    void SetDirection(ProfileDirection wanted);
    // False when the reversed ends do not meet the old ones; reversed all the same.
    bool Reverse();

    // Transforms.
    bool Translate(VectorEnt const& offset);
    bool RotateXY(double angle, VectorEnt const& centre);
    bool Round(int digits);
    void ShiftStartToTopRightMost();
    void ConnectEntityEnds();
    // Moves every entity's end onto the next entity's start where they are more than 1e-5 apart, and the last
    // end onto the first start; a lone arc or ellipse is closed on itself. 0, changing nothing, for an empty
    // profile, a lone line or exactly two lines; else 1.
    int CloseEntityGaps();

    // View mapping: the mapped entities are appended to out; false leaves out unchanged.
    bool MapToView(Profile& out, Matrix3 const& view, VectorEnt const& origin) const;
    bool MapFromView(Profile& out, Matrix3 const& view, VectorEnt const& origin) const;
    bool MapBetweenViews(Matrix3 const& view1, VectorEnt const& origin1, Matrix3 const& view2,
                         VectorEnt const& origin2, Profile& out) const;

    // Area.
    int ToPointList(double chordTol, PointList& out) const;
    double GetXYArea(double chordTol) const;

    // Clipper conversion: one path per run of exactly connected entities, arcs linearised.
    ClipperLib::Paths ToClipperPaths() const;
    ClipperLib::Path ToClipperPath() const;
    bool FromClipperPath(ClipperLib::Path path, double z, bool closed);

    // Editing. Moving an end point changes the shared entity object for every holder.
    // Takes the other's entities, moving the first one's start onto this profile's end.
    int64_t AppendConnected(Profile const& other);
    // Every slot holding this very object: 1 when something was removed, else -2.
    int DeleteEntity(std::shared_ptr<ProfileEnt> const& ent);
    // Splits the first entity within 1e-5 of pt, unless pt's squared distance to one of its ends is below
    // tolSq (compared as given, not squared again).
    bool SplitAtPoint(VectorEnt const& pt, double tolSq);
    // Joins lines index and index + 1 when the second continues the first.
    bool MergeWithNext(int64_t index);
    bool MergeWithNextIfColinear(int64_t index) { return MergeWithNext(index); }
    // Joins runs of lines whose inner vertices lie within tol of the chord and ahead along it.
    void MergeColinearLines(double tol);
    void TrimByLength(double length, bool fromEnd);
    void TrimByLength(double length) { TrimByLength(length, false); }
    // (start point of the entity after each gap, its index); the closing gap reported as index 0.
    std::vector<std::pair<VectorEnt, int64_t>> FindGaps(double tol, bool includeClosingGap) const;
    // The direction the chain would have if closed from its end back to its start.
    ProfileDirection CheckDirByClosing() const;

    // Queries.
    VectorEnt FindNearestPoint(VectorEnt const& pt, int64_t& index, double& sqDistance) const;
    VectorEnt ClosestPointAndDistance(VectorEnt const& pt, int64_t& index, double& distance) const;
    int64_t FindEntityNear(VectorEnt const& pt, double tol) const;
    bool IsNearEntity(VectorEnt const& pt, double tol) const;
    // From parameter tStart on entity 0 to tEnd on entity endIndex.
    double LengthAlong(double tStart, int64_t endIndex, double tEnd) const;
    // 1 inside, 2 outside, 3 on the boundary, decided on the Clipper grid.
    int PointLocation(VectorEnt const& pt) const;
    bool EncompassesPoint(VectorEnt const& pt, bool boundaryCounts, double tol) const;
    bool EncompassesPoint(VectorEnt const& pt, bool boundaryCounts, bool& onBoundary, double tol) const;
    // The other lies wholly inside this one (a shared outline counts); never itself.
    bool Encompasses(Profile const& other) const;
    bool Encompasses(Profile const* other) const;
    bool IsInsideAny(ProfileList const& list) const;
    bool EnclosesAll(ProfileList const& list) const;
    void Intersect(ProfileEnt const& ent, IntersectionPointList& result, bool keepDuplicates) const;
    // The index of the first entity of other that meets this profile, else -1.
    int64_t Intersect(Profile const& other, IntersectionPointList& result, bool flag) const;
    // Every point within 1e-5 of the line of the first entity in XY; arcs and ellipses never are.
    bool IsColinear() const;
    // Corners between lines turning by minAngle or more; 0 when an arc stopped the search.
    int FindCorners(double minAngle);
    std::vector<ProfileCorner>& Corners() { return m_corners; }
    std::vector<ProfileCorner> const& Corners() const { return m_corners; }
    // Area centroid in XY of the linearised profile, z 0; the zero vector without area.
    VectorEnt GetCentroid(double chordTol) const;

    // Start point of a closed profile.
    // Rotates the entity starting nearest to pt to the front; returns its former index.
    int64_t FindNearestStart(VectorEnt const& pt);
    // Starts the profile at its point nearest to pt, splitting an entity there.
    void SetStartPoint(VectorEnt const& pt);
    // Forward along the profile (negative: backward); only lines are split.
    void MoveStartAlong(double distance);
    // A positive distance moves the start clockwise.
    void MoveStartAlongDirection(double distance);

    // Filters and rebuilding.
    // Merges pairs of lines whose joint lies within half of chordTol of their chord.
    int FilterPointsUsingChordTol(double chordTol);
    // Arcs and ellipses become chords; a closed profile stays closed. The result replaces the profile, its
    // attributes included, unless it has fewer entities.
    void Linearise(double chordTol);
    // Removes entities shorter than tol, stretching a neighbour over each.
    int FilterZeroLengthEntities(double tol, bool keepClosed);
    // A connected chain grown from the first entity at both ends; used entities are erased from the vector.
    int FromUnorderedEntities(std::vector<std::shared_ptr<ProfileEnt>>& entities);

    // Simplification, smoothing and refit (ProfileRefit.h holds the free functions that go with them).
    // Merges consecutive entities whose chords turn by less than angleTol or are shorter than minLength, and
    // across the seam of a closed profile unless keepSeam; returns 1.
    int Simplify(bool keepSeam, double angleTol, double minLength);
    // Lines much shorter than their neighbours (length ratio at most ratio, turns at most maxAngle, length at
    // most maxLength) are removed, the neighbours stretched over them.
    void RemoveShortSegments(double ratio, double maxAngle, double maxLength);
    // The clamped cubic spline through this run's vertices; a zero direction leaves that end to the end
    // chord. Empty for fewer than two entities.
    std::shared_ptr<mathkit::NaturalSplineCurve<3, double>>
    FitNaturalSpline(double chordTol, VectorEnt const& startDir, VectorEnt const& endDir) const;
    // Short lines removed, then runs of similar lines replaced by fitted splines; the profile takes the
    // attributes of a new one. Nothing for fewer than three entities or a step that is not positive.
    void Refit(double step, double chordTol, double maxAngle, double angleTol, double lengthRatio,
               double angleRatio);
    // Corners whose window of the chain bends both ways are replaced by a sampled NURBS curve; curves, when
    // given, receives 1000 samples of every curve used. Empty for a step that is not positive.
    std::shared_ptr<Profile> Smooth(double window, double cornerAngle, int degree, double step,
                                    double chordTol, double chamfer,
                                    std::shared_ptr<std::vector<PointList>> curves) const;
    // Window width / 8, corner angle 12 degrees, degree 3, step width / 40.
    std::shared_ptr<Profile> Smooth(double width, double chordTol, double chamfer,
                                    std::shared_ptr<std::vector<PointList>> curves) const;
    // The NURBS curve whose control points are the chain's vertices, weights 0.5, clamped uniform knots.
    // Empty without entities or for a degree the kit cannot build.
    std::shared_ptr<mathkit::NURBSCurve<3, double>> ToNURBSCurve(int degree) const;

private:
    bool IsClosedChain() const;
    template <class MapPoint> bool MapEntities(Profile& out, MapPoint const& map) const;
    void RotateToFront(int64_t index);

    EntityVector m_entities;
    int32_t m_level = 1111;
    int32_t m_color = 6;
    int32_t m_altColor = 6;
    int32_t m_attribute = 1;
    Matrix3 m_viewMatrix;
    VectorEnt m_origin;
    double m_tolerance = 0.0;
    std::vector<ProfileCorner> m_corners;
    mutable std::optional<double> m_maxGapClosed;
    mutable std::optional<double> m_maxGapOpen;
    mutable std::optional<double> m_length;
    mutable std::optional<double> m_xyArea;
    mutable std::optional<ProfileDirection> m_direction;
    mutable std::optional<LineEnt> m_longestSpan;
    mutable std::optional<VectorEnt> m_minPt;
    mutable std::optional<VectorEnt> m_maxPt;
};

// Whether the container encompasses p; false for a null pointer.
TIVU_EXPORT bool IsInside(Profile const* p, Profile const& container);
