#pragma once
// Steps the slice engines share while they hand a layer's seed regions from one strategy to the next.
#include "Baskel/Strategies/SeedGeometry.h"
#include "Tivu/ProfileList.h"

#include <memory>
#include <vector>

namespace seedsteps
{
using Seeds = std::vector<std::shared_ptr<Surface2DSeedGeometry>>;

// The union of two region lists (even-odd filling, as the regions come from slices).
ProfileList Union(ProfileList const& a, ProfileList const& b);

// Turns every profile of the seed's toolpath geometry round, for layers whose passes run the other way.
void ReverseToolpathGeometry(SeedGeometry& seed);

// Turns the seed's passes round and marks it as turned.
void ReverseSeed(SeedGeometry& seed);

// Puts in the seed's place its remaining areas when it was taken part of, else the seed itself: the seeds
// keep their order.
void AddInPlace(Seeds& next, std::shared_ptr<Surface2DSeedGeometry> const& seed, bool took);

// Adds what the seed's strategies cover to the coverage of the layer.
void UniteCoverage(SeedGeometry const& seed, ProfileList& coverage);

// The remaining areas of the seeds taken part of, then the seeds not taken part of.
struct NextSeeds
{
    Seeds taken;
    Seeds left;

    void Add(std::shared_ptr<Surface2DSeedGeometry> const& seed, bool took);
    Seeds Result();
};
} // namespace seedsteps
