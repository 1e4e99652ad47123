#pragma once
// The circular arc entity: a horizontal arc by centre, radius, start angle and signed sweep. Its end points
// are cached, so an arc built from two exact points gives those very points back as its ends.
#include "Tivu/CurveEnds.h"
#include "Tivu/PointList.h"
#include "Tivu/ProfileEnt.h"

class TIVU_EXPORT ArcEnt : public ProfileEnt
{
public:
    ArcEnt() : ProfileEnt(10, 1) {}
    // Level 1, colour 6; the radius is taken as given and the start angle normalised into [0, 2π).
    ArcEnt(double radius, VectorEnt const& centre, double startAngle, double sweepAngle);
    ArcEnt(ArcEnt const&) = default;
    ArcEnt& operator=(ArcEnt const&) = default;
    ~ArcEnt() override;

    int Type() const override { return EntType::Arc; }
    void Scale(double factor) override;
    void Translate(VectorEnt const& offset) override;
    void RotateXY(double angle, VectorEnt const& centre) override;
    void Round(int digits) override;

    bool IsEqual(ProfileEnt const& other) const override;
    std::shared_ptr<ProfileEnt> Clone() const override;
    std::wstring DebugString() const override;
    bool CopyFrom(ProfileEnt const& other) override;
    VectorEnt const& StartPt() const override;
    VectorEnt const& EndPt() const override;
    void SetStartPt(VectorEnt const& point) override;
    void SetEndPt(VectorEnt const& point) override;
    double XMin() const override;
    double YMin() const override;
    double ZMin() const override { return m_center.z; }
    double XMax() const override;
    double YMax() const override;
    double ZMax() const override { return m_center.z; }
    VectorEnt MinPt() const override;
    VectorEnt MaxPt() const override;
    void SetZHeight(double z) override;
    double LengthSquared() const override;
    double Length() const override { return std::fabs(m_sweepAngle * m_radius); }
    VectorEnt StartDirection() const override;
    VectorEnt EndDirection() const override;
    VectorEnt PointAtParameter(double t) const override;
    double ParameterOf(VectorEnt const& p) const override;
    VectorEnt ClosestPoint(VectorEnt const& p, double& squaredDistance) const override;
    double DistanceTo(VectorEnt const& p) const override;
    bool IsShorterThan(double tol) const override { return std::fabs(Length()) < tol; }
    void Reverse() override;
    // Consecutive pieces of equal sweep, each with the default level and colour.
    std::vector<std::shared_ptr<ProfileEnt>> Divide(int64_t n) const override;

    // Move the end with the smaller (greater) x; a zero sweep counts as clockwise here.
    virtual bool SetMinXEnd(VectorEnt const& p);
    virtual bool SetMaxXEnd(VectorEnt const& p);
    // Chord lines no farther than tol from the arc (tol a largest angle per chord when tolIsAngle); the lines
    // carry the arc's level and colour. keepFullTurn lets a full circle end where it started.
    virtual bool LineariseToLines(double tol, std::vector<std::shared_ptr<ProfileEnt>>& lines,
                                  bool tolIsAngle, bool keepFullTurn);

    VectorEnt const& Center() const { return m_center; }
    double Radius() const { return m_radius; }
    double StartAngle() const { return m_startAngle; }
    double SweepAngle() const { return m_sweepAngle; }
    double EndAngle(bool keepFullTurn) const
    {
        return NormalizeAngle(m_startAngle + m_sweepAngle, false, keepFullTurn);
    }
    // Directions of travel at the two ends.
    double StartTangentAngle() const;
    double EndTangentAngle() const;

    void SetCenter(VectorEnt const& centre);
    // Radii of 1e-5 or less are refused.
    void SetRadius(double radius);
    void SetStartAngle(double angle);
    void SetSweepAngle(double angle);
    void Set(double radius, VectorEnt const& centre, double startAngle, double sweepAngle);
    // Stores the two end points as given, in place of the ones the angles give, until the arc next changes:
    // for an arc built from points that must stay exact.
    void SetStoredEnds(VectorEnt const& start, VectorEnt const& end) { m_ends.Set(start, end); }
    // The arc about centre from start to end; equal ends make a full circle. False, and nothing but the
    // caches changed, when the points are at different heights or at different distances from the centre.
    bool SetFromPoints(VectorEnt const& start, VectorEnt const& end, VectorEnt const& centre, bool clockwise);

    ArcEnt& operator+=(VectorEnt const& offset)
    {
        Translate(offset);
        return *this;
    }
    ArcEnt& operator*=(double factor)
    {
        Scale(factor);
        return *this;
    }
    bool operator==(ArcEnt const& other) const;

    // The end points and the quadrant points the arc passes: the points its extents come from.
    void ExtremePoints(PointList& candidates) const;
    // Points along the arc whose chords stay within chordTol of it.
    bool Linearise(double chordTol, PointList& points) const;

protected:
    VectorEnt m_center;
    double m_radius = 0.0;
    double m_startAngle = 0.0;
    double m_sweepAngle = 0.0;
    CurveEnds m_ends;

private:
    friend class cereal::access;
    template <class Archive> void serialize(Archive& archive, std::uint32_t version);
    void InvalidateCaches() { m_ends.Invalidate(); }
    VectorEnt CirclePoint(double angle) const;
    // Fills up to six candidates without allocating; returns their count.
    int ExtremeCandidates(VectorEnt (&out)[6]) const;
    // The segment count of a chord tolerance, or 0 when one chord from start to end does.
    double SegmentCount(double chordTol) const;
};
