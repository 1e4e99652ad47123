/*
 * Provides the fixed-size vector used for points, directions and normals, with its arithmetic and
 * products as free functions. The binary operators take one operand by value and apply the
 * compound operators to that copy, so the arithmetic itself lives in the members. Length and
 * Normalize both divide by the largest component before squaring, and both answer zero for a zero
 * vector.
 */
#pragma once
// Fixed-size vectors of the math kit, with the robust length and normalisation the geometry relies on.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace mathkit
{

template <int N, typename Real> class Vector
{
public:
    Vector() : m_tuple{} {}
    Vector(std::initializer_list<Real> values) : m_tuple{}
    {
        // Missing values stay zero and surplus ones are ignored, so a list of the wrong length
        // raises no error.
        int i = 0;
        for (Real v : values)
        {
            if (i < N)
                m_tuple[i++] = v;
        }
    }

    static constexpr int Size() { return N; }
    Real& operator[](int i) { return m_tuple[static_cast<std::size_t>(i)]; }
    Real const& operator[](int i) const { return m_tuple[static_cast<std::size_t>(i)]; }

    // Exact, component by component; computed vectors that should agree may still differ by
    // rounding.
    bool operator==(Vector const& other) const { return m_tuple == other.m_tuple; }

    Vector& operator+=(Vector const& o)
    {
        for (int i = 0; i < N; ++i)
            (*this)[i] += o[i];
        return *this;
    }
    Vector& operator-=(Vector const& o)
    {
        for (int i = 0; i < N; ++i)
            (*this)[i] -= o[i];
        return *this;
    }
    Vector& operator*=(Real s)
    {
        for (int i = 0; i < N; ++i)
            (*this)[i] *= s;
        return *this;
    }

private:
    std::array<Real, static_cast<std::size_t>(N)> m_tuple;
};

template <int N, typename Real> Vector<N, Real> operator+(Vector<N, Real> a, Vector<N, Real> const& b)
{
    return a += b;
}
template <int N, typename Real> Vector<N, Real> operator-(Vector<N, Real> a, Vector<N, Real> const& b)
{
    return a -= b;
}
template <int N, typename Real> Vector<N, Real> operator-(Vector<N, Real> a)
{
    return a *= Real(-1);
}
template <int N, typename Real> Vector<N, Real> operator*(Vector<N, Real> a, Real s)
{
    return a *= s;
}
template <int N, typename Real> Vector<N, Real> operator*(Real s, Vector<N, Real> a)
{
    return a *= s;
}

template <int N, typename Real> Real Dot(Vector<N, Real> const& a, Vector<N, Real> const& b)
{
    Real sum = Real(0);
    for (int i = 0; i < N; ++i)
        sum += a[i] * b[i];
    return sum;
}

// Length scaled by the largest component first, so it neither overflows nor underflows.
template <int N, typename Real> Real Length(Vector<N, Real> const& v)
{
    // For (3e200, 4e200) in double, m is 4e200 and the ratios are 0.75 and 1. Their squares sum to
    // 1.5625, giving 1.25 * 4e200 = 5e200, whereas squaring the components directly would
    // overflow.
    Real m = Real(0);
    for (int i = 0; i < N; ++i)
        m = std::max(m, std::fabs(v[i]));
    if (!(m > Real(0)))
        return Real(0);
    Real sum = Real(0);
    for (int i = 0; i < N; ++i)
    {
        Real s = v[i] / m;
        sum += s * s;
    }
    return m * std::sqrt(sum);
}

// Normalises in place by the scaled method and answers the original length; a zero vector stays zero.
template <int N, typename Real> Real Normalize(Vector<N, Real>& v)
{
    Real m = Real(0);
    for (int i = 0; i < N; ++i)
        m = std::max(m, std::fabs(v[i]));
    // Returning here avoids a division by zero; callers can recognise a vector without direction
    // by the returned 0.
    if (!(m > Real(0)))
    {
        v = Vector<N, Real>();
        return Real(0);
    }
    Real inv = Real(1) / m;
    Real sum = Real(0);
    for (int i = 0; i < N; ++i)
    {
        v[i] *= inv;
        sum += v[i] * v[i];
    }
    Real length = std::sqrt(sum);
    if (length != Real(0))
    {
        Real invLength = Real(1) / length;
        for (int i = 0; i < N; ++i)
            v[i] *= invLength;
    }
    else
    {
        v = Vector<N, Real>();
    }
    // The root was taken of the scaled vector, so m restores the original size. (0, 3, 4) scales
    // to (0, 0.75, 1) with length 1.25, becomes (0, 0.6, 0.8) and returns 5.
    return length * m;
}

template <typename Real> Vector<3, Real> Cross(Vector<3, Real> const& a, Vector<3, Real> const& b)
{
    // Right-handed order: x cross y gives z, and swapping the arguments flips the sign. Parallel
    // inputs give zero up to rounding.
    return Vector<3, Real>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The z of the cross product of two 2-vectors: positive when b lies counter-clockwise of a.
template <typename Real> Real DotPerp(Vector<2, Real> const& a, Vector<2, Real> const& b)
{
    // For a = (1, 0) and b = (0, 1) this is 1; swapped it is -1. Its size is the area of the
    // parallelogram they span, so it scales with both lengths.
    return a[0] * b[1] - a[1] * b[0];
}

using Vector2d = Vector<2, double>;
using Vector3d = Vector<3, double>;

} // namespace mathkit
