#pragma once
// The host's value types: points, 2-D lines and arcs, matrices, view and plane numbers, and the conversions
// of the 16-bit text fields that host records hold at fixed byte positions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A point or vector of the host: world coordinates unless a view is named with it.
struct P3D
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    P3D& operator+=(P3D const& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    P3D& operator-=(P3D const& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    P3D& operator*=(double s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};

inline P3D operator+(P3D a, P3D const& b)
{
    return a += b;
}
inline P3D operator-(P3D a, P3D const& b)
{
    return a -= b;
}
inline P3D operator*(P3D a, double s)
{
    return a *= s;
}
inline bool operator==(P3D const& a, P3D const& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

namespace hostsdk
{
inline double Dot(P3D const& a, P3D const& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline P3D Cross(P3D const& a, P3D const& b)
{
    return P3D{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Scaled by the largest component, so neither tiny nor huge coordinates lose the result.
double Length(P3D const& v);
double Distance(P3D const& a, P3D const& b);
// The zero vector stays zero.
P3D Normalized(P3D const& v);
} // namespace hostsdk

// The host spells the same point three ways.
using p_3d = P3D;
using MCPoint = P3D;

struct p_2d
{
    double x = 0.0;
    double y = 0.0;
};

// A 2-D line from e1 to e2.
struct l_2d
{
    p_2d e1;
    p_2d e2;
};

// A 2-D arc about c of radius r from start angle sa through the signed sweep sw (radians, counter-clockwise
// positive).
struct a_2d
{
    p_2d c;
    double r = 0.0;
    double sa = 0.0;
    double sw = 0.0;
};

namespace CncGaf
{
// The host's growable array, as selections hand entity pointers out.
template <class T> class UtArray
{
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    T& operator[](int i) { return m_items[static_cast<std::size_t>(i)]; }
    T const& operator[](int i) const { return m_items[static_cast<std::size_t>(i)]; }
    void Add(T const& item) { m_items.push_back(item); }
    void RemoveAll() { m_items.clear(); }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
};
} // namespace CncGaf

// A 3 x 3 matrix of the host transforms, m[row][column].
struct matrix_33
{
    double m[3][3] = {};
};

// The axes of a plane as rows: X, Y and Z. Row-times-point takes world coordinates into the plane's.
struct Matrix33
{
    P3D rows[3];

    P3D& operator[](int i) { return rows[i]; }
    P3D const& operator[](int i) const { return rows[i]; }
    static Matrix33 Identity() { return Matrix33{{P3D{1, 0, 0}, P3D{0, 1, 0}, P3D{0, 0, 1}}}; }
    // The rows are the X, Y and Z axes.
    void SetX(P3D const& axis) { rows[0] = axis; }
    void SetY(P3D const& axis) { rows[1] = axis; }
    void SetZ(P3D const& axis) { rows[2] = axis; }
};

inline bool operator==(Matrix33 const& a, Matrix33 const& b)
{
    return a.rows[0] == b.rows[0] && a.rows[1] == b.rows[1] && a.rows[2] == b.rows[2];
}

matrix_33 ToMatrix33Array(Matrix33 const& m);
Matrix33 FromMatrix33Array(matrix_33 const& m);

// View numbers name the host's views; a view's number is its plane's id.
using ViewNo = int16_t;
using PlaneID = int32_t;

// Text fields of host records: terminated 16-bit arrays.
std::wstring ToWide(char16_t const* text, std::size_t capacity);
template <std::size_t N> std::wstring ToWide(char16_t const (&field)[N])
{
    return ToWide(field, N);
}
// Writes the text terminated, cut to the field less one; true when it had to cut.
bool SetText(char16_t* field, std::size_t capacity, std::wstring const& text);
// The same with nothing written after the terminator: answers the units before it; `cut` as SetText answers.
std::size_t PutText(char16_t* field, std::size_t capacity, std::wstring_view text, bool& cut);
template <std::size_t N> bool SetText(char16_t (&field)[N], std::wstring const& text)
{
    return SetText(field, N, text);
}
