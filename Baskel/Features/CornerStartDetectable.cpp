/*
 * Judges whether a closed path turns sharply around its start point by comparing entity chords.
 * The closing corner is tested alone first; if it does not decide, one walk goes forward from the
 * start and one backward from the end, both adding to the same sum of turns.
 */
#include "Baskel/Features/CornerStartDetectable.h"

#include "Tivu/Profile.h"

#include <cmath>

namespace CornerStartDetectable
{
namespace
{
constexpr double cornerLimit = 0.2617993877991494; // 15 degrees

VectorEnt CornerDirection(ProfileEnt const& entity)
{
    return entity.EndPt() - entity.StartPt();
}

VectorEnt Reversed(VectorEnt const& v)
{
    return VectorEnt(-v.x, -v.y, -v.z);
}

// An entity longer than the reach, by more than the tolerance, ends the walk before it is counted.
bool BeyondReach(double length, double distance)
{
    return length >= distance && std::fabs(length - distance) >= 1e-8;
}
} // namespace

bool DetectCornerNearStart(Profile const& profile, double distance)
{
    auto const& entities = profile.Entities();
    std::size_t const count = entities.size();
    if (count < 3)
        return false;
    if (profile.MaxGap(true) - 1e-5 >= 1e-8)
        return false;

    bool found = CornerDirection(*entities.front()).SignedAngleXY(CornerDirection(*entities.back())) > cornerLimit;
    double turn = 0.0;

    double length = 0.0;
    for (std::size_t i = 0; i + 1 < count && length < distance && !found; ++i)
    {
        double const l = entities[i]->Length();
        if (BeyondReach(l, distance))
            break;
        length += l;
        turn += std::fabs(CornerDirection(*entities[i + 1]).SignedAngleXY(CornerDirection(*entities[i])));
        found = turn > cornerLimit;
    }

    // Only the length starts afresh; the turn is carried over, so 8 degrees after the start and 8
    // before the end make 16 and pass the limit of 15.
    length = 0.0;
    for (std::size_t j = count - 1; j >= 1 && length < distance && !found; --j)
    {
        double const l = entities[j]->Length();
        if (BeyondReach(l, distance))
            break;
        length += l;
        // Both chords are reversed because this walk runs against the path.
        turn +=
            std::fabs(Reversed(CornerDirection(*entities[j - 1])).SignedAngleXY(Reversed(CornerDirection(*entities[j]))));
        found = turn > cornerLimit;
    }
    return found;
}
} // namespace CornerStartDetectable
