#pragma once
// One vector register of floats for the instruction set the library is built for: 8 lanes with AVX, 4 with
// SSE2; multiply-adds fuse only when the build has FMA.
#include <immintrin.h>

#include <cfloat>
#include <cstddef>

namespace Grelm
{
#if defined(__AVX__)
struct FloatVector
{
    static constexpr std::size_t lanes = 8;
    __m256 v;
};
inline FloatVector load(float const* p)
{
    return {_mm256_load_ps(p)};
}
inline void store(float* p, FloatVector a)
{
    _mm256_store_ps(p, a.v);
}
inline FloatVector broadcast(float x)
{
    return {_mm256_set1_ps(x)};
}
inline FloatVector operator+(FloatVector a, FloatVector b)
{
    return {_mm256_add_ps(a.v, b.v)};
}
inline FloatVector operator-(FloatVector a, FloatVector b)
{
    return {_mm256_sub_ps(a.v, b.v)};
}
inline FloatVector operator*(FloatVector a, FloatVector b)
{
    return {_mm256_mul_ps(a.v, b.v)};
}
inline FloatVector operator&(FloatVector a, FloatVector b)
{
    return {_mm256_and_ps(a.v, b.v)};
}
// Hardware minimum and maximum: when either operand is not a number the second one is answered.
inline FloatVector vmin(FloatVector a, FloatVector b)
{
    return {_mm256_min_ps(a.v, b.v)};
}
inline FloatVector vmax(FloatVector a, FloatVector b)
{
    return {_mm256_max_ps(a.v, b.v)};
}
inline FloatVector approxReciprocal(FloatVector a)
{
    return {_mm256_rcp_ps(a.v)};
}
inline FloatVector approxReciprocalSqrt(FloatVector a)
{
    return {_mm256_rsqrt_ps(a.v)};
}
// All bits set in the lanes where a >= b.
inline FloatVector notBelow(FloatVector a, FloatVector b)
{
    return {_mm256_cmp_ps(a.v, b.v, _CMP_GE_OQ)};
}
inline FloatVector select(FloatVector mask, FloatVector a, FloatVector b)
{
    return {_mm256_blendv_ps(b.v, a.v, mask.v)};
}
inline float horizontalMin(FloatVector a)
{
    __m128 m = _mm_min_ps(_mm256_castps256_ps128(a.v), _mm256_extractf128_ps(a.v, 1));
    m = _mm_min_ps(m, _mm_movehl_ps(m, m));
    m = _mm_min_ss(m, _mm_shuffle_ps(m, m, 1));
    return _mm_cvtss_f32(m);
}
#if defined(__FMA__)
inline FloatVector mulAdd(FloatVector a, FloatVector b, FloatVector c)
{
    return {_mm256_fmadd_ps(a.v, b.v, c.v)};
}
inline FloatVector negMulAdd(FloatVector a, FloatVector b, FloatVector c)
{
    return {_mm256_fnmadd_ps(a.v, b.v, c.v)};
}
#else
inline FloatVector mulAdd(FloatVector a, FloatVector b, FloatVector c)
{
    return a * b + c;
}
inline FloatVector negMulAdd(FloatVector a, FloatVector b, FloatVector c)
{
    return c - a * b;
}
#endif
#else
struct FloatVector
{
    static constexpr std::size_t lanes = 4;
    __m128 v;
};
inline FloatVector load(float const* p)
{
    return {_mm_load_ps(p)};
}
inline void store(float* p, FloatVector a)
{
    _mm_store_ps(p, a.v);
}
inline FloatVector broadcast(float x)
{
    return {_mm_set1_ps(x)};
}
inline FloatVector operator+(FloatVector a, FloatVector b)
{
    return {_mm_add_ps(a.v, b.v)};
}
inline FloatVector operator-(FloatVector a, FloatVector b)
{
    return {_mm_sub_ps(a.v, b.v)};
}
inline FloatVector operator*(FloatVector a, FloatVector b)
{
    return {_mm_mul_ps(a.v, b.v)};
}
inline FloatVector operator&(FloatVector a, FloatVector b)
{
    return {_mm_and_ps(a.v, b.v)};
}
inline FloatVector vmin(FloatVector a, FloatVector b)
{
    return {_mm_min_ps(a.v, b.v)};
}
inline FloatVector vmax(FloatVector a, FloatVector b)
{
    return {_mm_max_ps(a.v, b.v)};
}
inline FloatVector approxReciprocal(FloatVector a)
{
    return {_mm_rcp_ps(a.v)};
}
inline FloatVector approxReciprocalSqrt(FloatVector a)
{
    return {_mm_rsqrt_ps(a.v)};
}
inline FloatVector notBelow(FloatVector a, FloatVector b)
{
    return {_mm_cmpge_ps(a.v, b.v)};
}
inline FloatVector select(FloatVector mask, FloatVector a, FloatVector b)
{
    return {_mm_or_ps(_mm_and_ps(mask.v, a.v), _mm_andnot_ps(mask.v, b.v))};
}
inline float horizontalMin(FloatVector a)
{
    __m128 m = _mm_min_ps(a.v, _mm_movehl_ps(a.v, a.v));
    m = _mm_min_ss(m, _mm_shuffle_ps(m, m, 1));
    return _mm_cvtss_f32(m);
}
inline FloatVector mulAdd(FloatVector a, FloatVector b, FloatVector c)
{
    return a * b + c;
}
inline FloatVector negMulAdd(FloatVector a, FloatVector b, FloatVector c)
{
    return c - a * b;
}
#endif

// One Newton-Raphson step on the hardware estimate: x (2 - a x).
inline FloatVector reciprocal(FloatVector a)
{
    FloatVector x = approxReciprocal(a);
    return x * negMulAdd(a, x, broadcast(2.0f));
}

// 1 / sqrt(a) refined once: x (3 - a x^2) / 2; 0 for values below the smallest normal float, so that
// degenerate inputs give 0 rather than infinities.
inline FloatVector reciprocalSqrt(FloatVector a)
{
    FloatVector x = approxReciprocalSqrt(a);
    FloatVector refined = (x * broadcast(0.5f)) * negMulAdd(a * x, x, broadcast(3.0f));
    return refined & notBelow(a, broadcast(FLT_MIN));
}

inline FloatVector squareRoot(FloatVector a)
{
    return a * reciprocalSqrt(a);
}

// Scalar forms with the same refinement, for the quantities computed once per point.
inline float reciprocal(float a)
{
    float x = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(a)));
    return x * (2.0f - a * x);
}
} // namespace Grelm
