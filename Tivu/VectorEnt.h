#pragma once
// The point and vector type of the whole system, and the numeric helpers every comparison goes through.
// Header-only, so every library and program compiles it in without linking the geometry library.
#include "platform/mathkit/Matrix.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace TivuNum
{
inline constexpr double Pi = 3.141592653589793;
inline constexpr double TwoPi = 2.0 * Pi;
inline constexpr double HalfPi = 0.5 * Pi;
// Points closer than 1e-5 coincide; the square is formed in double arithmetic once.
inline constexpr double PointTolSquared = 1e-5 * 1e-5;
} // namespace TivuNum

inline bool EqualWithinTol(double a, double b, double tol)
{
    return std::fabs(a - b) < tol;
}
inline bool LessOrEqualWithinTol(double a, double b, double tol)
{
    return a < b || std::fabs(a - b) < tol;
}
inline bool GreaterOrEqualWithinTol(double a, double b, double tol)
{
    return a > b || std::fabs(a - b) < tol;
}
inline bool ContainsWithinTol(double a, std::vector<double> const& values, double tol)
{
    for (double v : values)
    {
        if (std::fabs(a - v) < tol)
            return true;
    }
    return false;
}
inline double SnapToValues(double a, std::vector<double> const& values, double tol)
{
    for (double v : values)
    {
        if (std::fabs(a - v) < tol)
            return v;
    }
    return a;
}
inline bool InUnitIntervalWithinTol(double t, double tol)
{
    return (t > 0.0 || std::fabs(t) < tol) && (t < 1.0 || std::fabs(t - 1.0) < tol);
}
inline double SnapToInteger(double a, double tol)
{
    double r = std::round(a);
    return std::fabs(a - r) < tol ? r : a;
}

// Brings an angle into one turn ([0, 2π], or [-2π, 2π] with allowNegative) and snaps it to the quarter turns
// within 1e-6; a full turn survives only with keepFullTurn, which sweep angles need.
inline double NormalizeAngle(double angle, bool allowNegative = false, bool keepFullTurn = false)
{
    using namespace TivuNum;
    if (!std::isfinite(angle))
        return 0.0;
    // Far from one turn the subtraction below would not change the value (or take very long): bring the angle
    // near first. Ordinary angles keep the exact result of repeated subtraction.
    if (std::fabs(angle) > 1024.0 * TwoPi)
        angle = std::fmod(angle, TwoPi);
    while (angle > TwoPi)
        angle -= TwoPi;
    double floor = allowNegative ? -TwoPi : 0.0;
    while (angle < floor)
        angle += TwoPi;
    static constexpr double snaps[] = {0.0,           Pi,    -Pi,   HalfPi, -HalfPi, 3.0 * HalfPi,
                                       -3.0 * HalfPi, TwoPi, -TwoPi};
    for (double s : snaps)
    {
        if (std::fabs(angle - s) < 1e-6)
        {
            angle = s;
            break;
        }
    }
    if (!keepFullTurn && (std::fabs(angle - TwoPi) < 1e-6 || std::fabs(angle + TwoPi) < 1e-6))
        angle = 0.0;
    return angle;
}

inline double AngleDifference(double a, double b)
{
    double d = std::fabs(NormalizeAngle(a, false, false) - NormalizeAngle(b, false, false));
    return std::min(TivuNum::TwoPi - d, d);
}

class VectorEnt
{
public:
    using Matrix3 = mathkit::Matrix<3, 3, double>;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    VectorEnt() = default;
    VectorEnt(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    void Set(double x_, double y_, double z_)
    {
        x = x_;
        y = y_;
        z = z_;
    }

    VectorEnt& operator+=(VectorEnt const& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    VectorEnt& operator-=(VectorEnt const& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    VectorEnt& operator*=(double s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }

    double Dot(VectorEnt const& o) const { return x * o.x + y * o.y + z * o.z; }
    VectorEnt Cross(VectorEnt const& o) const
    {
        return VectorEnt(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }

    // The point equality of the geometry library: closer than 1e-5.
    bool operator==(VectorEnt const& o) const { return DistanceSquared(o) < TivuNum::PointTolSquared; }
    bool operator!=(VectorEnt const& o) const { return !(*this == o); }
    bool IsWithin(VectorEnt const& o, double tol) const { return tol * tol > DistanceSquared(o); }

    double LengthSquared() const { return x * x + y * y + z * z; }
    double Length() const
    {
        double m = MaxAbs();
        if (!(m > 0.0))
            return 0.0;
        double a = x / m, b = y / m, c = z / m;
        return m * std::sqrt(a * a + b * b + c * c);
    }
    double Distance(VectorEnt const& o) const { return (VectorEnt(x - o.x, y - o.y, z - o.z)).Length(); }
    double DistanceSquared(VectorEnt const& o) const
    {
        double dx = x - o.x, dy = y - o.y, dz = z - o.z;
        return dx * dx + dy * dy + dz * dz;
    }
    void Normalize()
    {
        double m = MaxAbs();
        if (!(m > 0.0))
        {
            Set(0.0, 0.0, 0.0);
            return;
        }
        double inv = 1.0 / m;
        if (std::isfinite(inv))
        {
            x *= inv;
            y *= inv;
            z *= inv;
        }
        else
        {
            // A subnormal largest component: its reciprocal overflows, so divide instead.
            x /= m;
            y /= m;
            z /= m;
        }
        double length = std::sqrt(x * x + y * y + z * z);
        if (length != 0.0)
        {
            double invLength = 1.0 / length;
            x *= invLength;
            y *= invLength;
            z *= invLength;
        }
        else
        {
            Set(0.0, 0.0, 0.0);
        }
    }
    VectorEnt Normalized() const
    {
        VectorEnt v(*this);
        v.Normalize();
        return v;
    }

    double AngleXY() const { return NormalizeAngle(std::atan2(y, x), false, false); }
    // Unsigned angle in [0, π], accurate for nearly parallel and nearly opposite directions.
    double AngleBetween(VectorEnt const& o) const
    {
        VectorEnt a = Normalized();
        VectorEnt b = o.Normalized();
        VectorEnt diff(a.x - b.x, a.y - b.y, a.z - b.z);
        VectorEnt sum(a.x + b.x, a.y + b.y, a.z + b.z);
        return 2.0 * std::atan2(diff.Length(), sum.Length());
    }
    double SignedAngle(VectorEnt const& o, VectorEnt const& axis) const
    {
        double angle = AngleBetween(o);
        return axis.Dot(Cross(o)) < 0.0 ? -angle : angle;
    }
    double SignedAngleXY(VectorEnt const& o) const
    {
        return std::atan2(x * o.y - y * o.x, x * o.x + y * o.y);
    }

    void RotateXY(double angle, VectorEnt const& centre);
    VectorEnt RotatedXY(double angle, VectorEnt const& centre) const
    {
        VectorEnt v(*this);
        v.RotateXY(angle, centre);
        return v;
    }

    void Round(int digits)
    {
        double scale = std::pow(10.0, digits);
        x = std::round(x * scale) / scale;
        y = std::round(y * scale) / scale;
        z = std::round(z * scale) / scale;
    }
    VectorEnt Rounded(int digits) const
    {
        VectorEnt v(*this);
        v.Round(digits);
        return v;
    }

    // This vector is the centre; whole coordinates come out exactly so arcs reproduce their ends.
    void PointOnCircle(double radius, double angle, double& outX, double& outY) const
    {
        outX = SnapToInteger(std::fma(std::cos(angle), radius, x), 1e-8);
        outY = SnapToInteger(std::fma(std::sin(angle), radius, y), 1e-8);
    }

    // M·(p − origin): into the frame of a view.
    VectorEnt MapToView(Matrix3 const& m, VectorEnt const& origin) const
    {
        return VectorEnt(x - origin.x, y - origin.y, z - origin.z).RowProduct(m);
    }
    // Mᵀ·v, no translation.
    VectorEnt Transform(Matrix3 const& m) const
    {
        return VectorEnt(m(0, 0) * x + m(1, 0) * y + m(2, 0) * z, m(0, 1) * x + m(1, 1) * y + m(2, 1) * z,
                         m(0, 2) * x + m(1, 2) * y + m(2, 2) * z);
    }
    void TransformInPlace(Matrix3 const& m) { *this = Transform(m); }
    VectorEnt MapFromView(Matrix3 const& m, VectorEnt const& origin) const
    {
        VectorEnt v = Transform(m);
        v += origin;
        return v;
    }
    void MapFromViewInPlace(Matrix3 const& m, VectorEnt const& origin) { *this = MapFromView(m, origin); }
    VectorEnt MapBetweenViews(Matrix3 const& m1, VectorEnt const& o1, Matrix3 const& m2,
                              VectorEnt const& o2) const
    {
        if (m1 == m2 && o1.DistanceSquared(o2) < TivuNum::PointTolSquared)
            return *this;
        VectorEnt v = Transform(m1);
        v -= o1.Transform(m1);
        v += o2.Transform(m2);
        return v.RowProduct(m2);
    }

    // This vector's component along direction, as a multiple of direction; direction must not be zero.
    VectorEnt ProjectOnto(VectorEnt const& direction) const
    {
        double const s = Dot(direction) / direction.Dot(direction);
        return VectorEnt(direction.x * s, direction.y * s, direction.z * s);
    }

    mathkit::Vector<3, double> ToVector3() const { return mathkit::Vector<3, double>{x, y, z}; }
    mathkit::Vector<2, double> ToVector2() const { return mathkit::Vector<2, double>{x, y}; }

    // "(x, y, z)" with six decimals, the form the entities' debug texts embed.
    std::wstring ToString() const
    {
        return L"(" + std::to_wstring(x) + L", " + std::to_wstring(y) + L", " + std::to_wstring(z) + L")";
    }

private:
    double MaxAbs() const { return std::max(std::fabs(x), std::max(std::fabs(y), std::fabs(z))); }
    // M·v, the rows of M against this vector.
    VectorEnt RowProduct(Matrix3 const& m) const
    {
        return VectorEnt(m(0, 0) * x + m(0, 1) * y + m(0, 2) * z, m(1, 0) * x + m(1, 1) * y + m(1, 2) * z,
                         m(2, 0) * x + m(2, 1) * y + m(2, 2) * z);
    }
};

// A turn by one angle about one centre in the XY plane, its cosine and sine taken once: what turning many
// points alike costs, each point coming out as VectorEnt::RotateXY turns it.
class XYRotation
{
public:
    XYRotation(double angle, VectorEnt const& centre) : m_centre(centre)
    {
        double const t = NormalizeAngle(angle, false, false);
        m_c = std::cos(t);
        m_s = std::sin(t);
    }
    void Apply(VectorEnt& p) const
    {
        double dx = p.x - m_centre.x, dy = p.y - m_centre.y;
        p.x = dx * m_c - dy * m_s + m_centre.x;
        p.y = dx * m_s + dy * m_c + m_centre.y;
    }

private:
    double m_c = 1.0, m_s = 0.0;
    VectorEnt m_centre;
};

inline void VectorEnt::RotateXY(double angle, VectorEnt const& centre)
{
    XYRotation(angle, centre).Apply(*this);
}

inline VectorEnt operator+(VectorEnt a, VectorEnt const& b)
{
    return a += b;
}
inline VectorEnt operator-(VectorEnt a, VectorEnt const& b)
{
    return a -= b;
}
inline VectorEnt operator*(VectorEnt a, double s)
{
    return a *= s;
}

inline mathkit::Vector<2, double> ToVector2(VectorEnt const& v)
{
    return v.ToVector2();
}
