/*
 * Stores a matrix whose dimensions are part of its type and provides products, row and column
 * access and transposition on it. The elements sit in one flat array, and both ways of indexing
 * reach that array, so a write through either shows in the other. Products compile only when the
 * dimensions agree, because the shared size is a single template parameter. No index is checked at
 * run time, so callers must stay within the dimensions.
 */
#pragma once
// Dense matrices of the math kit: row-major, the elements stored row after row, M(r, c) is row r, column c.
#include "platform/mathkit/Vector.h"

namespace mathkit
{

template <int Rows, int Cols, typename Real> class Matrix
{
public:
    // The zero matrix.
    Matrix() : m_table{} {}
    // Elements given row after row.
    Matrix(std::initializer_list<Real> values) : m_table{}
    {
        // A short list leaves the remaining elements zero, and values beyond Rows * Cols are
        // dropped silently. For a 2 x 2 matrix, {1, 2, 3} gives the rows (1, 2) and (3, 0).
        int i = 0;
        for (Real v : values)
        {
            if (i < Rows * Cols)
                m_table[static_cast<std::size_t>(i++)] = v;
        }
    }

    static constexpr int NumRows() { return Rows; }
    static constexpr int NumCols() { return Cols; }

    // With 4 columns, element (1, 2) sits at 1 * 4 + 2 = 6. A column index of Cols or more lands
    // in a later row or past the array, since nothing checks it.
    Real& operator()(int r, int c) { return m_table[static_cast<std::size_t>(r * Cols + c)]; }
    Real const& operator()(int r, int c) const { return m_table[static_cast<std::size_t>(r * Cols + c)]; }
    // Storage order access: element i is row i / Cols, column i % Cols.
    Real& operator[](int i) { return m_table[static_cast<std::size_t>(i)]; }
    Real const& operator[](int i) const { return m_table[static_cast<std::size_t>(i)]; }

    void MakeZero() { m_table.fill(Real(0)); }
    void MakeIdentity()
    {
        // The loop below writes only the diagonal, so old off-diagonal values have to be cleared
        // first. A non-square matrix gets ones up to its shorter dimension.
        MakeZero();
        for (int i = 0; i < Rows && i < Cols; ++i)
            (*this)(i, i) = Real(1);
    }
    static Matrix Identity()
    {
        Matrix m;
        m.MakeIdentity();
        return m;
    }
    // A matrix from its rows in order, as frames are written (their axes as rows).
    static Matrix FromRows(std::array<Vector<Cols, Real>, static_cast<std::size_t>(Rows)> const& rows)
    {
        Matrix m;
        for (int r = 0; r < Rows; ++r)
            m.SetRow(r, rows[static_cast<std::size_t>(r)]);
        return m;
    }

    Vector<Cols, Real> GetRow(int r) const
    {
        Vector<Cols, Real> v;
        for (int c = 0; c < Cols; ++c)
            v[c] = (*this)(r, c);
        return v;
    }
    void SetRow(int r, Vector<Cols, Real> const& v)
    {
        for (int c = 0; c < Cols; ++c)
            (*this)(r, c) = v[c];
    }
    Vector<Rows, Real> GetCol(int c) const
    {
        Vector<Rows, Real> v;
        for (int r = 0; r < Rows; ++r)
            v[r] = (*this)(r, c);
        return v;
    }
    void SetCol(int c, Vector<Rows, Real> const& v)
    {
        for (int r = 0; r < Rows; ++r)
            (*this)(r, c) = v[r];
    }

    // Exact comparison without tolerance: results that differ by rounding are unequal, and a NaN
    // element makes a matrix unequal even to itself.
    bool operator==(Matrix const& other) const { return m_table == other.m_table; }

private:
    std::array<Real, static_cast<std::size_t>(Rows* Cols)> m_table;
};

template <int R, int C, typename Real>
Vector<R, Real> operator*(Matrix<R, C, Real> const& m, Vector<C, Real> const& v)
{
    // The result is built apart from the operands, so v = m * v is fine for a square m.
    Vector<R, Real> out;
    for (int r = 0; r < R; ++r)
    {
        Real sum = Real(0);
        for (int c = 0; c < C; ++c)
            sum += m(r, c) * v[c];
        out[r] = sum;
    }
    return out;
}

// vᵀ·M, the product with the transpose.
template <int R, int C, typename Real>
Vector<C, Real> operator*(Vector<R, Real> const& v, Matrix<R, C, Real> const& m)
{
    Vector<C, Real> out;
    for (int c = 0; c < C; ++c)
    {
        Real sum = Real(0);
        for (int r = 0; r < R; ++r)
            sum += v[r] * m(r, c);
        out[c] = sum;
    }
    return out;
}

template <int R, int K, int C, typename Real>
Matrix<R, C, Real> operator*(Matrix<R, K, Real> const& a, Matrix<K, C, Real> const& b)
{
    Matrix<R, C, Real> out;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
        {
            // Element (r, c) is row r of a times column c of b. The sum goes to a separate matrix
            // because a and b are still read for later elements.
            Real sum = Real(0);
            for (int k = 0; k < K; ++k)
                sum += a(r, k) * b(k, c);
            out(r, c) = sum;
        }
    return out;
}

template <int R, int C, typename Real> Matrix<C, R, Real> Transpose(Matrix<R, C, Real> const& m)
{
    Matrix<C, R, Real> out;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
            out(c, r) = m(r, c);
    return out;
}

using Matrix3x3d = Matrix<3, 3, double>;

} // namespace mathkit
