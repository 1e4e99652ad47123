#pragma once
// The parameters object: the stored beads turned into swept segments, and the signed distance to their union.
// GlorinParameters answers counts and memory figures, GlorinParametersX64Base evaluates the field (on the
// thread pool for slices), GlorinParametersX64AoSoA answers the reductions that depend on the memory layout.
#include "Glorin/Grelm/FloatVector.h"
#include "Glorin/Grelm/GrelmInterfaces.h"
#include "Glorin/Grelm/MarchingTetrahedra.h"
#include "Glorin/Grelm/StorageAoSoA.h"
#include "Glorin/Grelm/StoragePlanar.h"
#include "Glorin/Grelm/StoredPaths.h"
#include "Glorin/Grelm/ThreadPoolEvaluator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

template <typename Derived, typename Storage>
class GlorinParameters
    : public Implements<IGrelmGlorinParameters, IGrelmStorageAllocationTrackable, IGrelmStorageNCICountable>
{
public:
    using PointArray = Storage;
    using Array1 = typename Storage::template WithComponents<1>;
    using Array2 = typename Storage::template WithComponents<2>;
    using Array3 = Storage;
    static constexpr std::int64_t B = Storage::blockSize;

    std::size_t pointCount() override
    {
        std::size_t n = 0;
        for (PathRecord const& r : stored.paths)
            n += static_cast<std::size_t>(r.count);
        return n;
    }
    std::size_t pathCount() override { return stored.paths.size(); }
    std::size_t groupCount() override { return stored.groupEnds.size(); }

    std::size_t reservedBytes() override
    {
        return bytes([](auto const& a) { return a.capacity; }) +
               stored.paths.capacity() * sizeof(PathRecord) +
               stored.groupEnds.capacity() * sizeof(std::int64_t) + 248;
    }
    std::size_t usedBytes() override
    {
        return bytes([](auto const& a) { return a.count; }) + stored.paths.size() * sizeof(PathRecord) +
               stored.groupEnds.size() * sizeof(std::int64_t) + 248;
    }
    std::size_t growCount() override { return static_cast<std::size_t>(stored.position.growCount); }

protected:
    explicit GlorinParameters(StoredPaths<Storage>&& moved) : stored(std::move(moved))
    {
        std::int64_t const J = stored.position.count;
        halfSizes = Array2::zeroed(J);
        flatHalfWidths = Array1::zeroed(J);
        axisPoints = Array3::zeroed(J);
        directions = Array3::zeroed(J);
        inverseSquaredLengths = Array1::zeroed(J);
        startUps = Array3::zeroed(J);
        endUps = Array3::zeroed(J);
        upDifferences = Array3::zeroed(J);
        computePointArrays(J);

        for (PathRecord const& r : stored.paths)
            segmentCount += std::max<std::int64_t>(r.count - 1, 0);
        std::int64_t const L = Grelm::roundUpTo(segmentCount, B);
        segStart = Array3::zeroed(L);
        segDirection = Array3::zeroed(L);
        segInverseSquaredLength = Array1::zeroed(L);
        segStartUp = Array3::zeroed(L);
        segHalfSizes = Array2::zeroed(L);
        segFlatHalfWidth = Array1::zeroed(L);
        segUpDifference = Array3::zeroed(L);
        gatherSegments();
    }

    StoredPaths<Storage> stored;
    Array2 halfSizes;
    Array1 flatHalfWidths;
    Array3 axisPoints;
    Array3 directions;
    Array1 inverseSquaredLengths;
    Array3 startUps;
    Array3 endUps;
    Array3 upDifferences;

    std::int64_t segmentCount = 0;
    Array3 segStart;
    Array3 segDirection;
    Array1 segInverseSquaredLength;
    Array3 segStartUp;
    Array2 segHalfSizes;
    Array1 segFlatHalfWidth;
    Array3 segUpDifference;

private:
    template <typename Measure> std::size_t bytes(Measure measure) const
    {
        auto n = [&](auto const& a) { return static_cast<std::size_t>(measure(a)); };
        std::size_t points3 = n(stored.position) + n(stored.second) + n(stored.up) + n(stored.fourth) +
                              n(stored.bead) + n(axisPoints) + n(directions) + n(startUps) + n(endUps) +
                              n(upDifferences);
        return 12 * points3 + 8 * n(halfSizes) + 4 * (n(flatHalfWidths) + n(inverseSquaredLengths));
    }

    void computePointArrays(std::int64_t J)
    {
        auto vec = [](Array3 const& a, std::int64_t i) {
            return std::array<float, 3>{a.at(i, 0), a.at(i, 1), a.at(i, 2)};
        };
        auto dot = [](std::array<float, 3> const& a, std::array<float, 3> const& b)
        { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
        for (std::int64_t i = 0; i < J; ++i)
        {
            float const w2 = stored.bead.at(i, 0) * 0.5f;
            float const h2 = stored.bead.at(i, 1) * 0.5f;
            halfSizes.at(i, 0) = w2;
            halfSizes.at(i, 1) = h2;
            flatHalfWidths.at(i, 0) = w2 - h2;
        }
        for (std::int64_t i = 0; i < J; ++i)
        {
            // The bead's axis lies half a height minus ctwDist along the up vector from the stored position.
            float const lift = halfSizes.at(i, 1) - stored.bead.at(i, 2);
            for (std::size_t c = 0; c < 3; ++c)
                axisPoints.at(i, c) = stored.position.at(i, c) + lift * stored.up.at(i, c);
        }
        for (std::int64_t i = 0; i + 1 < J; ++i)
        {
            for (std::size_t c = 0; c < 3; ++c)
                directions.at(i, c) = axisPoints.at(i + 1, c) - axisPoints.at(i, c);
        }
        for (std::int64_t i = 0; i < J; ++i)
        {
            auto d = vec(directions, i);
            float const lengthSquared = dot(d, d);
            // A segment of zero length has no direction: t stays 0 and the segment is the disc at its start.
            inverseSquaredLengths.at(i, 0) =
                lengthSquared < FLT_MIN ? 0.0f : Grelm::reciprocal(lengthSquared);
        }
        for (std::int64_t i = 0; i < J; ++i)
        {
            auto d = vec(directions, i);
            float const k = inverseSquaredLengths.at(i, 0);
            auto up = vec(stored.up, i);
            auto next = i + 1 < J ? vec(stored.up, i + 1) : std::array<float, 3>{0, 0, 0};
            float const s0 = dot(up, d) * k;
            float const s1 = dot(next, d) * k;
            for (std::size_t c = 0; c < 3; ++c)
            {
                startUps.at(i, c) = up[c] - s0 * d[c];
                endUps.at(i, c) = next[c] - s1 * d[c];
            }
        }
        for (std::int64_t i = 0; i < J; ++i)
        {
            for (std::size_t c = 0; c < 3; ++c)
                upDifferences.at(i, c) = endUps.at(i, c) - startUps.at(i, c);
        }
    }

    void gatherSegments()
    {
        std::int64_t s = 0;
        for (PathRecord const& r : stored.paths)
        {
            for (std::int64_t k = 0; k + 1 < r.count; ++k, ++s)
            {
                std::int64_t const p = r.start + k;
                for (std::size_t c = 0; c < 3; ++c)
                {
                    segStart.at(s, c) = axisPoints.at(p, c);
                    segDirection.at(s, c) = directions.at(p, c);
                    segStartUp.at(s, c) = startUps.at(p, c);
                    segUpDifference.at(s, c) = upDifferences.at(p, c);
                }
                segInverseSquaredLength.at(s, 0) = inverseSquaredLengths.at(p, 0);
                segHalfSizes.at(s, 0) = halfSizes.at(p, 0);
                segHalfSizes.at(s, 1) = halfSizes.at(p, 1);
                segFlatHalfWidth.at(s, 0) = flatHalfWidths.at(p, 0);
            }
        }
    }
};

template <typename Derived, typename Storage>
class GlorinParametersX64Base : public GlorinParameters<Derived, Storage>, public IGrelmFieldControl
{
    using Base = GlorinParameters<Derived, Storage>;
    using Base::B;

public:
    void* lookup(InterfaceId const& iid) override
    {
        if (iid == IGrelmFieldControl::id)
            return static_cast<IGrelmFieldControl*>(this);
        return Base::lookup(iid);
    }

    void setIndexedField(bool on) override { indexed = on; }
    bool indexedField() override { return indexed; }
    void setParallelCells(bool on) override { cellsOnEveryProcessor = on; }
    bool parallelCells() override { return cellsOnEveryProcessor; }
    bool cellsInParallel() const { return cellsOnEveryProcessor; }

    using Pool = ThreadPoolEvaluator<GlorinParametersX64Base>;
    using ThreadPayload = typename Pool::ThreadPayload;
    static constexpr std::size_t W = Grelm::FloatVector::lanes;
    static constexpr std::size_t vectorsPerBlock = static_cast<std::size_t>(B) / W;

    ~GlorinParametersX64Base() override { pool.shutdown(); }

    float valueAt(double x, double y, double z) override
    {
        return pointValue(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    }

    void sliceImage(std::uint32_t* pixels, std::size_t width, std::size_t height, double z, double halfSize,
                    double centreX, double centreY) override
    {
        if (pixels == nullptr)
            return;
        std::fill(pixels, pixels + width * height, 0u);
        if (width == 0 || height == 0)
            return;
        float const half = static_cast<float>(halfSize);
        float const left = static_cast<float>(centreX - halfSize);
        float const bottom = static_cast<float>(centreY - halfSize);
        float const fz = static_cast<float>(z);
        float const stepX = 2.0f * half / static_cast<float>(width);
        float const stepY = 2.0f * half / static_cast<float>(height);
        for (std::size_t j = 0; j < height; ++j)
        {
            // Row 0 is the top of the image; each pixel samples its centre.
            float const y = bottom + (static_cast<float>(height - 1 - j) + 0.5f) * stepY;
            for (std::size_t i = 0; i < width; ++i)
            {
                float const x = left + (static_cast<float>(i) + 0.5f) * stepX;
                pixels[j * width + i] = pixelColour(pointValue(x, y, fz), half, std::max(stepX, stepY));
            }
        }
    }

    std::unique_ptr<IGrelmIsosurfaceExtractor> createIsosurfaceExtractor() override
    {
        return std::make_unique<MarchingTetrahedra<GlorinParametersX64Base>>(this);
    }

    // One slice of nx * ny values at (x0 + i h, y0 + j h, z0), computed by the pool; answers when it is done.
    void evaluateSlice(float* slice, std::int64_t nx, std::int64_t ny, float h, float x0, float y0,
                       float z0) const
    {
        startSlice(slice, nx, ny, h, x0, y0, z0);
        finishSlice();
    }

    // The same in two steps: the pool works on the slice until finishSlice answers; one slice at a time.
    void startSlice(float* slice, std::int64_t nx, std::int64_t ny, float h, float x0, float y0, float z0) const
    {
        if (indexed)
            selectSliceVectors(nx, h, x0, z0);
        pool.dispatch(this, nx, ny, slice, h, x0, y0, z0);
    }
    void finishSlice() const { pool.wait(); }

    void computeRow(ThreadPayload const& job, std::int64_t j) const
    {
        if (indexed)
            computeRowIndexed(job, j);
        else
            computeRowExhaustive(job, j);
    }

    // Every segment, block after block: the cost of a sample grows with the whole part.
    void computeRowExhaustive(ThreadPayload const& job, std::int64_t j) const
    {
        // The row is lowered block after block in a buffer of its own, so that workers on neighbouring rows
        // do not share cache lines, and written out once.
        std::vector<float> row(static_cast<std::size_t>(job.nx), FLT_MAX);
#if defined(__FMA__)
        float const y = std::fma(static_cast<float>(j), job.h, job.y0);
#else
        float const y = job.y0 + static_cast<float>(j) * job.h;
#endif
        Grelm::FloatVector const py = Grelm::broadcast(y);
        Grelm::FloatVector const pz = Grelm::broadcast(job.z0);
        std::int64_t const blocks = blockCount();
        for (std::int64_t b = 0; b < blocks; ++b)
        {
            bool const partial = b + 1 == blocks && this->segmentCount % B != 0;
            float x = job.x0;
            for (std::int64_t i = 0; i < job.nx; ++i, x += job.h)
            {
                Grelm::FloatVector best = Grelm::broadcast(FLT_MAX);
                blockMinimum(Grelm::broadcast(x), py, pz, b, partial, best);
                row[static_cast<std::size_t>(i)] =
                    std::min(row[static_cast<std::size_t>(i)], Grelm::horizontalMin(best));
            }
        }
        std::copy(row.begin(), row.end(), job.slice + j * job.nx);
    }

    // Only the segment vectors whose box reaches within the band of the sample: every segment whose distance
    // can be below the band is among them, and a sample that none reaches takes the band's value, outside.
    // Each lane's distance is worked out as the exhaustive field works it out, so every value below the band
    // is the same bit for bit; the band is wider than any value a cell that the surface crosses can hold.
    void computeRowIndexed(ThreadPayload const& job, std::int64_t j) const
    {
        std::vector<float> row(static_cast<std::size_t>(job.nx), FLT_MAX);
#if defined(__FMA__)
        float const y = std::fma(static_cast<float>(j), job.h, job.y0);
#else
        float const y = job.y0 + static_cast<float>(j) * job.h;
#endif
        Grelm::FloatVector const py = Grelm::broadcast(y);
        Grelm::FloatVector const pz = Grelm::broadcast(job.z0);
        float const reach = sliceReach;
        std::int64_t const last = job.nx - 1;
        for (std::int32_t u : sliceVectors)
        {
            VectorBox const& box = vectorBoxes[static_cast<std::size_t>(u)];
            if (!(y >= box.lo[1] - reach && y <= box.hi[1] + reach))
                continue;
            // The samples' x positions are summed step by step; a sample more either side covers their drift.
            std::int64_t const first =
                std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor((box.lo[0] - reach - job.x0) / job.h)) - 1);
            std::int64_t const end = std::min<std::int64_t>(
                last, static_cast<std::int64_t>(std::ceil((box.hi[0] + reach - job.x0) / job.h)) + 1);
            std::int64_t const b = u / static_cast<std::int64_t>(vectorsPerBlock);
            std::size_t const v = static_cast<std::size_t>(u) % vectorsPerBlock;
            for (std::int64_t i = first; i <= end; ++i)
            {
                Grelm::FloatVector best = Grelm::broadcast(FLT_MAX);
                vectorMinimum(Grelm::broadcast(sampleX[static_cast<std::size_t>(i)]), py, pz, placeOrder, b, v, false,
                              best);
                row[static_cast<std::size_t>(i)] =
                    std::min(row[static_cast<std::size_t>(i)], Grelm::horizontalMin(best));
            }
        }
        float const outside = sliceBand;
        for (float& value : row)
            value = std::min(value, outside);
        std::copy(row.begin(), row.end(), job.slice + j * job.nx);
    }

protected:
    // The box of the axes of a vector's segments, grown by their largest reach (half width or half height;
    // across the height only half the height for sections that stay upright): a segment's distance is at
    // least the sample's distance from the box.
    struct VectorBox
    {
        float lo[3];
        float hi[3];
    };

    explicit GlorinParametersX64Base(StoredPaths<Storage>&& moved) : Base(std::move(moved))
    {
        std::int64_t const valid = this->segmentCount % B;
        for (std::int64_t lane = 0; lane < B; ++lane)
        {
            std::uint32_t bits = lane < valid ? 0xFFFFFFFFu : 0u;
            std::memcpy(&lastBlockMask[lane], &bits, sizeof(bits));
        }
        buildVectorIndex();
        pool.start();
    }

    // The index: the segments copied in the order of their places (a Morton order of their midpoints), so
    // that the W segments of a vector lie close together, and the box of each vector. The last vector's
    // spare lanes repeat its last segment, which changes no minimum.
    void buildVectorIndex()
    {
        std::int64_t const n = this->segmentCount;
        std::int64_t const Wn = static_cast<std::int64_t>(W);
        std::int64_t const vectors = (n + Wn - 1) / Wn;
        largestFlat = 0.0f;
        float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
        float smallestReach = FLT_MAX;
        auto midpoint = [&](std::int64_t s, std::size_t c)
        { return this->segStart.at(s, c) + 0.5f * this->segDirection.at(s, c); };
        for (std::int64_t s = 0; s < n; ++s)
        {
            float const reach = std::max(this->segHalfSizes.at(s, 0), this->segHalfSizes.at(s, 1));
            if (reach > 0.0f)
                smallestReach = std::min(smallestReach, reach);
            largestFlat = std::max(largestFlat, this->segFlatHalfWidth.at(s, 0));
            for (std::size_t c = 0; c < 3; ++c)
            {
                float const m = midpoint(s, c);
                if (std::isfinite(m))
                {
                    lo[c] = std::min(lo[c], m);
                    hi[c] = std::max(hi[c], m);
                }
            }
        }
        if (!std::isfinite(largestFlat))
            largestFlat = 0.0f;
        // Places: the height in steps of the lowest bead (a layer), then a Morton order of the other two axes
        // on a lattice of the narrowest reach, so that a vector's segments lie in one layer, close together.
        float smallestHalfHeight = FLT_MAX;
        for (std::int64_t s = 0; s < n; ++s)
            if (this->segHalfSizes.at(s, 1) > 0.0f)
                smallestHalfHeight = std::min(smallestHalfHeight, this->segHalfSizes.at(s, 1));
        double step[3] = {smallestReach < FLT_MAX ? smallestReach : 1.0, smallestReach < FLT_MAX ? smallestReach : 1.0,
                          smallestHalfHeight < FLT_MAX ? 2.0 * smallestHalfHeight : 1.0};
        for (std::size_t c = 0; c < 3; ++c)
            if (hi[c] >= lo[c])
                step[c] = std::max(step[c], (static_cast<double>(hi[c]) - lo[c]) / (c == 2 ? 1048575.0 : 4194303.0));
        auto spread = [](std::uint64_t x)
        {
            x &= 0x3FFFFF;
            std::uint64_t r = 0;
            for (int bit = 0; bit < 22; ++bit)
                r |= ((x >> bit) & 1u) << (2 * bit);
            return r;
        };
        std::vector<std::pair<std::uint64_t, std::int64_t>> places(static_cast<std::size_t>(n));
        for (std::int64_t s = 0; s < n; ++s)
        {
            std::uint64_t cell[3] = {0, 0, 0};
            for (std::size_t c = 0; c < 3; ++c)
            {
                double const m = midpoint(s, c);
                double const top = c == 2 ? 1048575.0 : 4194303.0;
                cell[c] = static_cast<std::uint64_t>(std::isfinite(m) ? std::clamp((m - lo[c]) / step[c], 0.0, top) : 0.0);
            }
            places[static_cast<std::size_t>(s)] = {cell[2] << 44 | spread(cell[0]) | spread(cell[1]) << 1, s};
        }
        std::sort(places.begin(), places.end());

        std::int64_t const L = vectors * Wn;
        placeStart = Base::Array3::zeroed(L);
        placeDirection = Base::Array3::zeroed(L);
        placeInverseSquaredLength = Base::Array1::zeroed(L);
        placeStartUp = Base::Array3::zeroed(L);
        placeUpDifference = Base::Array3::zeroed(L);
        placeHalfSizes = Base::Array2::zeroed(L);
        placeFlatHalfWidth = Base::Array1::zeroed(L);
        for (std::int64_t k = 0; k < L; ++k)
        {
            std::int64_t const s = places[static_cast<std::size_t>(std::min(k, n - 1))].second;
            for (std::size_t c = 0; c < 3; ++c)
            {
                placeStart.at(k, c) = this->segStart.at(s, c);
                placeDirection.at(k, c) = this->segDirection.at(s, c);
                placeStartUp.at(k, c) = this->segStartUp.at(s, c);
                placeUpDifference.at(k, c) = this->segUpDifference.at(s, c);
            }
            placeInverseSquaredLength.at(k, 0) = this->segInverseSquaredLength.at(s, 0);
            placeHalfSizes.at(k, 0) = this->segHalfSizes.at(s, 0);
            placeHalfSizes.at(k, 1) = this->segHalfSizes.at(s, 1);
            placeFlatHalfWidth.at(k, 0) = this->segFlatHalfWidth.at(s, 0);
        }
        placeOrder = {&placeStart,        &placeDirection,  &placeInverseSquaredLength, &placeStartUp,
                      &placeUpDifference, &placeHalfSizes,  &placeFlatHalfWidth};

        vectorBoxes.resize(static_cast<std::size_t>(vectors));
        for (std::int64_t u = 0; u < vectors; ++u)
        {
            VectorBox box{{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
            for (std::int64_t k = u * Wn; k < (u + 1) * Wn; ++k)
            {
                // A little more than the section's half extent, for the rounding of the distance's arithmetic.
                float const reach = std::max(placeHalfSizes.at(k, 0), placeHalfSizes.at(k, 1)) * 1.0001f + 1e-5f;
                // A section whose up direction stays vertical along the segment (a planar layer's bead) lies
                // flat: across the height it reaches only half the bead's height from the axis, since the
                // distance is at least the height above or below the axis less that half.
                bool const upright = placeStartUp.at(k, 0) == 0.0f && placeStartUp.at(k, 1) == 0.0f &&
                                     placeUpDifference.at(k, 0) == 0.0f && placeUpDifference.at(k, 1) == 0.0f;
                float const heightReach = upright ? placeHalfSizes.at(k, 1) * 1.0001f + 1e-5f : reach;
                for (std::size_t c = 0; c < 3; ++c)
                {
                    float const a = placeStart.at(k, c);
                    float const e = a + placeDirection.at(k, c);
                    float const r = c == 2 ? heightReach : reach;
                    box.lo[c] = std::min(box.lo[c], std::min(a, e) - r);
                    box.hi[c] = std::max(box.hi[c], std::max(a, e) + r);
                }
            }
            // A box that is not a number (a corner that is not) is reached from everywhere, as in the
            // exhaustive field.
            for (std::size_t c = 0; c < 3; ++c)
            {
                if (!(box.lo[c] <= box.hi[c]) || !std::isfinite(box.lo[c]) || !std::isfinite(box.hi[c]))
                {
                    box = {{-FLT_MAX, -FLT_MAX, -FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX}};
                    break;
                }
            }
            vectorBoxes[static_cast<std::size_t>(u)] = box;
        }
    }

    // The vectors whose boxes reach the slice, and the band of the slice's grid: a corner of a cell that the
    // surface crosses lies within a cell diagonal of a sample inside some segment, so its value is below the
    // largest flat half width plus that diagonal; the band is twice the diagonal above it.
    void selectSliceVectors(std::int64_t nx, float h, float x0, float z) const
    {
        sliceBand = std::max(largestFlat, 0.0f) + 2.0f * 1.7320508f * h;
        sliceReach = sliceBand * 1.001f + 1e-5f;
        sliceVectors.clear();
        for (std::size_t u = 0; u < vectorBoxes.size(); ++u)
        {
            VectorBox const& box = vectorBoxes[u];
            if (z >= box.lo[2] - sliceReach && z <= box.hi[2] + sliceReach)
                sliceVectors.push_back(static_cast<std::int32_t>(u));
        }
        // The exhaustive rows sum their x positions step by step; the indexed rows take the same values.
        sampleX.resize(static_cast<std::size_t>(nx));
        float x = x0;
        for (std::int64_t i = 0; i < nx; ++i, x += h)
            sampleX[static_cast<std::size_t>(i)] = x;
    }

    std::int64_t blockCount() const
    {
        return (this->segmentCount + B - 1) / B;
    }

    float pointValue(float x, float y, float z) const
    {
        Grelm::FloatVector best = Grelm::broadcast(FLT_MAX);
        Grelm::FloatVector const px = Grelm::broadcast(x), py = Grelm::broadcast(y), pz = Grelm::broadcast(z);
        std::int64_t const blocks = blockCount();
        for (std::int64_t b = 0; b < blocks; ++b)
            blockMinimum(px, py, pz, b, b + 1 == blocks && this->segmentCount % B != 0, best);
        return Grelm::horizontalMin(best);
    }

    // The per-segment values the distance reads, in the block layout: the segments in path order, or the
    // index's copy of them in the order of their places.
    struct SegmentSet
    {
        typename Base::Array3 const* start;
        typename Base::Array3 const* direction;
        typename Base::Array1 const* inverseSquaredLength;
        typename Base::Array3 const* startUp;
        typename Base::Array3 const* upDifference;
        typename Base::Array2 const* halfSizes;
        typename Base::Array1 const* flatHalfWidth;
    };

    SegmentSet pathOrder() const
    {
        return {&this->segStart,  &this->segDirection,    &this->segInverseSquaredLength, &this->segStartUp,
                &this->segUpDifference, &this->segHalfSizes, &this->segFlatHalfWidth};
    }

    // Lowers best to the distances of the B segments of block b; lanes past the last segment do not count.
    void blockMinimum(Grelm::FloatVector px, Grelm::FloatVector py, Grelm::FloatVector pz, std::int64_t b,
                      bool partial, Grelm::FloatVector& best) const
    {
        SegmentSet const set = pathOrder();
        for (std::size_t v = 0; v < vectorsPerBlock; ++v)
            vectorMinimum(px, py, pz, set, b, v, partial, best);
    }

    // The same for the W segments of vector v of block b of the set; each lane's distance depends on its own
    // segment alone, whichever lane and set it is in.
    void vectorMinimum(Grelm::FloatVector px, Grelm::FloatVector py, Grelm::FloatVector pz, SegmentSet const& set,
                       std::int64_t b, std::size_t v, bool partial, Grelm::FloatVector& best) const
    {
        using namespace Grelm;
        float const* ax = set.start->block(b, 0);
        float const* ay = set.start->block(b, 1);
        float const* az = set.start->block(b, 2);
        float const* dx = set.direction->block(b, 0);
        float const* dy = set.direction->block(b, 1);
        float const* dz = set.direction->block(b, 2);
        float const* il = set.inverseSquaredLength->block(b, 0);
        float const* vx = set.startUp->block(b, 0);
        float const* vy = set.startUp->block(b, 1);
        float const* vz = set.startUp->block(b, 2);
        float const* ux = set.upDifference->block(b, 0);
        float const* uy = set.upDifference->block(b, 1);
        float const* uz = set.upDifference->block(b, 2);
        float const* hh = set.halfSizes->block(b, 1);
        float const* fr = set.flatHalfWidth->block(b, 0);
        FloatVector const zero = broadcast(0.0f);
        FloatVector const one = broadcast(1.0f);
        {
            std::size_t const o = v * W;
            FloatVector const Dx = load(dx + o), Dy = load(dy + o), Dz = load(dz + o);
            FloatVector wx = px - load(ax + o), wy = py - load(ay + o), wz = pz - load(az + o);
            // Closest point of the axis, clamped to the segment (a not-a-number parameter becomes 0).
            FloatVector const along = mulAdd(wx, Dx, mulAdd(wy, Dy, wz * Dz));
            FloatVector const t = vmin(vmax(along * load(il + o), zero), one);
            wx = negMulAdd(t, Dx, wx);
            wy = negMulAdd(t, Dy, wy);
            wz = negMulAdd(t, Dz, wz);
            // Up direction of the cross-section, interpolated along the segment.
            FloatVector const Vx = mulAdd(t, load(ux + o), load(vx + o));
            FloatVector const Vy = mulAdd(t, load(uy + o), load(vy + o));
            FloatVector const Vz = mulAdd(t, load(uz + o), load(vz + o));
            FloatVector const inv = reciprocalSqrt(mulAdd(Vx, Vx, mulAdd(Vy, Vy, Vz * Vz)));
            FloatVector const nx = Vx * inv, ny = Vy * inv, nz = Vz * inv;
            FloatVector const h = mulAdd(wx, nx, mulAdd(wy, ny, wz * nz));
            FloatVector const qx = negMulAdd(h, nx, wx), qy = negMulAdd(h, ny, wy), qz = negMulAdd(h, nz, wz);
            FloatVector const q = squareRoot(mulAdd(qx, qx, mulAdd(qy, qy, qz * qz)));
            FloatVector const c = vmax(vmin(q, load(fr + o)), zero);
            FloatVector const e = q - c;
            FloatVector d = squareRoot(mulAdd(h, h, e * e)) - load(hh + o);
            if (partial)
                d = select(load(lastBlockMask + o), d, broadcast(FLT_MAX));
            best = vmin(d, best); // a not-a-number distance leaves best as it is
        }
    }

    static std::uint32_t pixelColour(float value, float halfSize, float pixelSize)
    {
        if (std::fabs(value) <= pixelSize)
            return 0xFFFFFFFFu;
        float const t = std::clamp(std::fabs(value) / std::max(halfSize, FLT_MIN), 0.0f, 1.0f);
        std::uint32_t const level = static_cast<std::uint32_t>(255.0f * (1.0f - t));
        if (value < 0.0f)
            return 0xFF000000u | (level << 16) | ((level / 4) << 8);
        return 0xFF000000u | ((level / 2) << 16) | ((level / 2) << 8) | (level / 2);
    }

    alignas(64) float lastBlockMask[B];
    bool indexed = true;
    bool cellsOnEveryProcessor = true;
    typename Base::Array3 placeStart;
    typename Base::Array3 placeDirection;
    typename Base::Array1 placeInverseSquaredLength;
    typename Base::Array3 placeStartUp;
    typename Base::Array3 placeUpDifference;
    typename Base::Array2 placeHalfSizes;
    typename Base::Array1 placeFlatHalfWidth;
    SegmentSet placeOrder{};
    std::vector<VectorBox> vectorBoxes;
    float largestFlat = 0.0f;
    // Of the slice being evaluated: set before the pool is given it, only read by the workers.
    mutable std::vector<std::int32_t> sliceVectors;
    mutable std::vector<float> sampleX;
    mutable float sliceBand = 0.0f;
    mutable float sliceReach = 0.0f;
    mutable Pool pool;
};

// The processor back end's parameters object in the block layout of this build.
template <typename T, std::size_t VectorsPerBlock>
class GlorinParametersX64AoSoA
    : public GlorinParametersX64Base<GlorinParametersX64AoSoA<T, VectorsPerBlock>,
                                     StorageAoSoA<T, Grelm::FloatVector::lanes * sizeof(T), VectorsPerBlock>>
{
    using Base =
        GlorinParametersX64Base<GlorinParametersX64AoSoA<T, VectorsPerBlock>,
                                StorageAoSoA<T, Grelm::FloatVector::lanes * sizeof(T), VectorsPerBlock>>;

public:
    using PointArray = typename Base::PointArray;

    explicit GlorinParametersX64AoSoA(StoredPaths<PointArray>&& moved) : Base(std::move(moved)) {}

    static std::unique_ptr<ITivuUnknown> make(StoredPaths<PointArray>&& moved)
    {
        try
        {
            return std::make_unique<GlorinParametersX64AoSoA>(std::move(moved));
        }
        catch (std::bad_alloc const&)
        {
            throw Grelm::BadAllocation();
        }
    }

    void boundingBox(double& minX, double& minY, double& minZ, double& maxX, double& maxY,
                     double& maxZ) override
    {
        float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
        float hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
        for (PathRecord const& r : this->stored.paths)
        {
            for (std::int64_t i = r.start; i < r.start + r.count; ++i)
            {
                float const reach = std::max(this->halfSizes.at(i, 0), this->halfSizes.at(i, 1));
                for (std::size_t c = 0; c < 3; ++c)
                {
                    lo[c] = std::min(lo[c], this->axisPoints.at(i, c) - reach);
                    hi[c] = std::max(hi[c], this->axisPoints.at(i, c) + reach);
                }
            }
        }
        minX = lo[0], minY = lo[1], minZ = lo[2];
        maxX = hi[0], maxY = hi[1], maxZ = hi[2];
    }

    void minimumHalfSize(double& halfWidth, double& halfHeight) override
    {
        float w = FLT_MAX;
        float h = FLT_MAX;
        for (PathRecord const& r : this->stored.paths)
        {
            for (std::int64_t i = r.start; i < r.start + r.count; ++i)
            {
                w = std::min(w, this->halfSizes.at(i, 0));
                h = std::min(h, this->halfSizes.at(i, 1));
            }
        }
        halfWidth = w;
        halfHeight = h;
    }
};

// The OpenCL back end keeps paths in planar arrays; its parameters object is not part of this engine.
struct GlorinParametersOpenCL
{
    using PointArray = StoragePlanar<float>;

    static std::unique_ptr<ITivuUnknown> make(StoredPaths<PointArray>&&)
    {
        throw std::runtime_error("Grelm: the OpenCL back end is not available");
    }
};
