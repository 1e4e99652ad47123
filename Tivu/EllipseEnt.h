#pragma once
// The elliptic arc entity: a horizontal ellipse by centre, semi-axes and major-axis direction, covered from a
// start polar angle through a signed sweep. Its angles are polar angles in the ellipse's own frame; a point's
// world direction is its polar angle plus m_angle. End points are cached as for arcs.
#include "Tivu/CurveEnds.h"
#include "Tivu/PointList.h"
#include "Tivu/ProfileEnt.h"

class TIVU_EXPORT EllipseEnt : public ProfileEnt
{
public:
    EllipseEnt() : ProfileEnt(10, 1) {}
    EllipseEnt(EllipseEnt const&) = default;
    EllipseEnt& operator=(EllipseEnt const&) = default;
    ~EllipseEnt() override;

    int Type() const override { return EntType::Ellipse; }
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
    // Moves an end along the ellipse, the shorter way round; a point off the ellipse only clears the caches.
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
    // Linearised anew on every call (chord tolerance 1e-4).
    double Length() const override;
    VectorEnt StartDirection() const override;
    VectorEnt EndDirection() const override;
    VectorEnt PointAtParameter(double t) const override;
    // In [0, 1] for points whose direction lies within the curve, above 1 for all others.
    double ParameterOf(VectorEnt const& p) const override;
    VectorEnt ClosestPoint(VectorEnt const& p, double& squaredDistance) const override;
    double DistanceTo(VectorEnt const& p) const override;
    bool IsShorterThan(double tol) const override { return std::fabs(Length()) < tol; }
    void Reverse() override;
    // Consecutive pieces of equal sweep that keep the ellipse's level and colour.
    std::vector<std::shared_ptr<ProfileEnt>> Divide(int64_t n) const override;

    VectorEnt const& Center() const { return m_center; }
    double MajorRadius() const { return m_majorRadius; }
    double MinorRadius() const { return m_minorRadius; }
    double Angle() const { return m_angle; }
    double StartAngle() const { return m_startAngle; }
    double SweepAngle() const { return m_sweepAngle; }
    double EndAngle() const { return NormalizeAngle(m_startAngle + m_sweepAngle, false, false); }

    void SetCenter(VectorEnt const& centre);
    // |r| where above 1e-5; the caches are cleared either way.
    void SetMajorRadius(double r);
    void SetMinorRadius(double r);
    void SetAngle(double angle);
    void SetStartAngle(double angle);
    // Negative sweeps and a full turn survive.
    void SetSweepAngle(double angle);

    // The point at a polar angle before the turn by m_angle (centre included).
    double PolarX(double angle) const;
    double PolarY(double angle) const;
    VectorEnt PointAtAngle(double angle) const;

    EllipseEnt& operator+=(VectorEnt const& offset)
    {
        Translate(offset);
        return *this;
    }
    EllipseEnt& operator*=(double factor)
    {
        Scale(factor);
        return *this;
    }
    bool operator==(EllipseEnt const& other) const;

    void ExtremePoints(PointList& candidates) const;
    bool Linearise(double chordTol, PointList& points) const;

protected:
    VectorEnt m_center;
    double m_majorRadius = 0.0;
    double m_minorRadius = 0.0;
    double m_angle = 0.0;
    double m_startAngle = 0.0;
    double m_sweepAngle = 0.0;
    CurveEnds m_ends;

private:
    friend class cereal::access;
    template <class Archive> void serialize(Archive& archive, std::uint32_t version);
    void InvalidateCaches() { m_ends.Invalidate(); }
    void PolarPoint(double angle, double& x, double& y) const;
    int ExtremeCandidates(VectorEnt (&out)[6]) const;
    // The unit tangent in the direction of travel at a polar angle.
    VectorEnt TangentAt(double polarAngle) const;
    // The polar angle of a point in the ellipse's frame.
    double PolarAngleOf(VectorEnt const& p) const;
    void MoveEnd(VectorEnt const& p, bool start);
};
