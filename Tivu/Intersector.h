#pragma once
// Where two curve entities meet: a line with a line, or a line (first) with an arc. One object answers one
// query at a time and leaves the points in m_points and the class of the whole query in m_type.
#include "Tivu/ArcEnt.h"
#include "Tivu/IntersectionPoint.h"
#include "Tivu/LineEnt.h"
#include "Tivu/TivuExport.h"

#include "platform/mathkit/Line.h"

class TIVU_EXPORT Intersector
{
public:
    // tolerance: the largest distance at which two skew 3-D lines still count as meeting.
    explicit Intersector(double tolerance) : m_tolerance(tolerance) {}
    Intersector(Intersector const&) = default;
    Intersector& operator=(Intersector const&) = default;
    virtual ~Intersector();

    // Resets the results and both flags, then runs the query the two kinds call for; other pairs give
    // nothing.
    void Intersect(ProfileEnt const& a, ProfileEnt const& b, bool bounded, bool xyOnly = true);
    void IntersectLines(LineEnt const& a, LineEnt const& b);
    // Leaves in m_xyOnly whether the line runs parallel to the arc's plane.
    void IntersectLineArc(LineEnt const& line, ArcEnt const& arc);
    // Closest approach of the infinite lines through a and b, when it is nearer than the tolerance.
    bool ClosestApproach(LineEnt const& a, LineEnt const& b, VectorEnt& point, double& paramA,
                         double& paramB);

    void IntersectCollinear(LineEnt const& a, LineEnt const& b);
    void SolveLineArc(LineEnt const& line, ArcEnt const& arc, IntersectionPointList& out, double tol) const;

    double Tolerance() const { return m_tolerance; }

    // Callers may set the flags and reset the results themselves before calling a query directly.
    bool m_xyOnly = false;
    int32_t m_type = Unset;
    IntersectionPointList m_points;

private:
    // A line of no length (in the query's metric) is a point: it meets the other where it lies on it.
    bool IntersectDegenerate(LineEnt const& a, LineEnt const& b);
    bool WithinEnds(VectorEnt const& p, double t, VectorEnt const& start, VectorEnt const& end) const;

    VectorEnt m_dir1;
    VectorEnt m_dir2;
    mathkit::Line3<double> m_line1;
    mathkit::Line3<double> m_line2;

public:
    bool m_bounded = true;

private:
    double m_tolerance;
};

// The line as a kit segment, in x and y.
TIVU_EXPORT mathkit::Segment2<double> ToSegment2(LineEnt const& line);
// The line as a kit line in x and y with the unnormalised direction: parameter 0 at the start, 1 at the end.
TIVU_EXPORT mathkit::Line2<double> ToLine2(LineEnt const& line);
// The line as a kit line with unit direction.
TIVU_EXPORT mathkit::Line3<double> ToLine3(LineEnt const& line);

// |a|²|b|² − (a·b)²
inline double CrossProductSquaredLength(VectorEnt const& a, VectorEnt const& b)
{
    double d = a.Dot(b);
    return a.LengthSquared() * b.LengthSquared() - d * d;
}
inline double CrossProductSquaredLength(VectorEnt const& a, VectorEnt const& b, double bLengthSquared)
{
    double d = a.Dot(b);
    return a.LengthSquared() * bLengthSquared - d * d;
}
// Parallel when the sine of the angle between them is below sinTol; never for a zero vector.
inline bool IsParallel(VectorEnt const& a, VectorEnt const& b, double sinTol)
{
    double const aa = a.LengthSquared(), bb = b.LengthSquared();
    if (aa == 0.0 || bb == 0.0)
        return false;
    double const d = a.Dot(b);
    return aa * bb * sinTol * sinTol > aa * bb - d * d;
}
inline double SquaredDistanceFromAxis(VectorEnt const& v, VectorEnt const& axis)
{
    double d = v.Dot(axis);
    return v.LengthSquared() - d * d / axis.LengthSquared();
}
// Squared distance of p from the infinite line through the entity.
inline double SquaredDistanceToLine(LineEnt const& line, VectorEnt const& p)
{
    VectorEnt v = p - line.StartPt();
    VectorEnt d = line.EndPt() - line.StartPt();
    double dd = d.LengthSquared();
    double vd = v.Dot(d);
    return (v.LengthSquared() * dd - vd * vd) / dd;
}
inline bool IsGreater(double a, double b, double tol)
{
    return a > b && std::fabs(a - b) >= tol;
}
inline bool IsLess(double a, double b, double tol)
{
    return a < b && std::fabs(a - b) >= tol;
}
