// Where the spiral cuts its passes: the closest pair of points between neighbouring passes that has not been
// tried yet, on the stretches of the passes that keep away from the cut points of the layer below.
#include "Baskel/Strategies/SpiralToolpath.h"
#include "Tivu/MadeEntities.h"

#include <bit>
#include <cmath>
#include <limits>

namespace
{
constexpr uint64_t HashMul = 0xC6A4A7935BD1E995ull;
constexpr uint64_t HashAdd = 0xE6546B64ull;

uint64_t Combine(uint64_t h, uint64_t k)
{
    // The order of the inputs matters, so a pair and its swapped twin generally hash differently.
    // The unsigned product wraps around, which is well defined.
    return (h ^ k) * HashMul + HashAdd;
}

uint64_t HashCoordinate(double value)
{
    // Hashes the bit pattern without rounding, so coordinates that differ in the last bit
    // generally get different hashes; points close to a tried one do not count as tried.
    uint64_t const b = std::bit_cast<uint64_t>(value);
    uint64_t const t = (b ^ (b >> 32)) * 0x5555555555555555ull;
    uint64_t const u = (t ^ (t >> 32)) * 0xABBE5B68814A7BD3ull;
    return (u ^ (u >> 47)) * HashMul;
}

uint64_t HashPoint(VectorEnt const& v)
{
    uint64_t h = 0xBE654E97117E05BEull;
    for (double c : {v.x, v.y, v.z})
        h = Combine(h, HashCoordinate(c));
    return h;
}
} // namespace

size_t SpiralToolpath::pair_hash::operator()(PointPair const& pair) const
{
    uint64_t h = 0x2ABF515EB9EB03BDull;
    for (VectorEnt const* p : {&pair.first, &pair.second})
    {
        uint64_t const a = HashPoint(*p) * HashMul;
        h = Combine(h, (a ^ (a >> 47)) * HashMul);
    }
    return static_cast<size_t>(h);
}

VectorEnt SpiralToolpath::ClosestPoint(TriedPairs const& tried, Profile const& pass, VectorEnt const& from,
                                       int64_t& entityIndex, double& distanceSquared) const
{
    VectorEnt best(0.0, 0.0, 0.0);
    entityIndex = -1;
    distanceSquared = std::numeric_limits<double>::max();
    Profile::EntityVector const& entities = pass.Entities();
    for (size_t k = 0; k < entities.size(); ++k)
    {
        double d2 = 0.0;
        VectorEnt const candidate = entities[k]->ClosestPoint(from, d2);
        // The pair is looked up as (point on the pass, from), so tried pairs must be stored in
        // that order. An entity offers just its closest point: once that pair is tried, the whole
        // entity drops out for this start.
        if (d2 < distanceSquared && !tried.contains(PointPair(candidate, from)))
        {
            best = candidate;
            entityIndex = static_cast<int64_t>(k);
            distanceSquared = d2;
        }
    }
    // With no untried candidate this is the origin, not a point on the pass; the index of -1 and
    // the largest distance tell the caller so.
    return best;
}

void SpiralToolpath::FindClosestPoints(TriedPairs const& tried, Profile const& a, Profile const& b,
                                       VectorEnt& onA, VectorEnt& onB, double)
{
    onA = g_maxVector;
    onB = g_maxVector;
    double best = std::numeric_limits<double>::max();
    for (auto const& e : b.Entities())
    {
        VectorEnt const& s = e->StartPt();
        int64_t index = -1;
        double d2 = 0.0;
        VectorEnt const c = ClosestPoint(tried, a, s, index, d2);
        // When ClosestPoint finds nothing its distance is the largest double, which is not below
        // best, so both outputs keep g_maxVector if no pair is left.
        if (d2 < best)
        {
            onA = c;
            onB = s;
            best = d2;
        }
    }
}

void SpiralToolpath::FindOtherClosestPoints(TriedPairs const& tried, PointPairs const& previousPairs,
                                            Profile const& a, Profile const& b, VectorEnt& onA,
                                            VectorEnt& onB, double offset) const
{
    onA = g_maxVector;
    onB = g_maxVector;
    double best = std::numeric_limits<double>::max();
    for (auto const& e : b.Entities())
    {
        VectorEnt const& s = e->StartPt();
        bool nearSeam = false;
        for (auto const& pair : previousPairs)
        {
            // Measures to the whole line between the two cut points, not just its ends. With an
            // offset of 2, a start 1.5 away gives 2.25 < 4 and is skipped, while one exactly 2
            // away stays.
            if (LineEnt(pair.first, pair.second, MadeEntityColor, MadeEntityLevel).DistanceSquaredTo(s) <
                offset * offset)
            {
                nearSeam = true;
                break;
            }
        }
        if (nearSeam)
            continue;
        int64_t index = -1;
        double d2 = 0.0;
        VectorEnt const c = ClosestPoint(tried, a, s, index, d2);
        if (d2 < best)
        {
            onA = c;
            onB = s;
            best = d2;
        }
    }
}

// On success the pass is reduced to the stretches outside the circles and the offset is the one
// that worked. On failure the pass is unchanged, though the offset may have been halved. Without
// points neither is touched.
bool SpiralToolpath::OtherStartPointsPossible(std::vector<VectorEnt> const& points, Profile& pass,
                                              double& offset)
{
    if (points.empty())
        return true;
    // Halving an infinite offset would never end.
    if (!std::isfinite(offset))
        return false;
    double const width = Toolpath::m_params.BeadWidth();
    // A loop rather than the halving recursion: the same sequence of offsets, without a depth bound.
    for (;;)
    {
        ProfileList circles;
        for (VectorEnt const& p : points)
        {
            // Chords run inside their arc, so the added tolerance makes up for what the straight
            // lines cut off the circle.
            ArcEnt circle(m_chordTolerance + offset, p, 0.0, TivuNum::TwoPi);
            std::vector<std::shared_ptr<ProfileEnt>> lines;
            circle.LineariseToLines(m_chordTolerance, lines, false, true);
            auto profile = std::make_shared<Profile>();
            for (auto& line : lines)
                profile->Add(std::move(line));
            circles.Add(profile);
        }
        // The non-zero rule keeps overlapping circles filled where they cross; even-odd would
        // leave holes there.
        ProfileList const united =
            circles.BooleanOp(ClipperLib::ctUnion, ProfileList(), true, false, ClipperLib::pftNonZero);
        ProfileList passList;
        // Cuts a copy, because a further round with smaller circles needs the full pass again.
        passList.Add(std::make_shared<Profile>(pass));
        ProfileList const rest =
            passList.BooleanOp(ClipperLib::ctDifference, united, false, true, ClipperLib::pftNonZero);
        if (rest.Size() == 0)
        {
            // With a bead width of 1 and an offset of 5, the rounds use 5, 2.5 and 1.25; the next
            // would be 0.625, so the search ends with the offset at 1.25.
            if (!(offset / 2.0 > width))
                return false;
            offset /= 2.0;
            continue;
        }
        // The remaining pieces go into one profile one after another, so neighbouring entities in
        // it may have a gap between them.
        pass.Clear();
        for (auto const& piece : rest)
        {
            for (auto const& e : piece->Entities())
                pass.Add(e);
        }
        pass.InvalidateCache();
        return true;
    }
}

double SpiralToolpath::GetPassOffsetDistance(Profile pass, std::vector<VectorEnt> const& points)
{
    double offset = m_seamAvoidanceOffset;
    Profile copy(*pass.Clone());
    // The result is not checked: when no start is possible, the last offset tried is returned.
    OtherStartPointsPossible(points, copy, offset);
    return offset;
}
