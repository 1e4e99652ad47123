/*
 * Passes seeds from one strategy to the next and keeps the layer's coverage up to date. A seed
 * that a strategy took from gives way to its remaining areas, which may be none, so a used-up seed
 * drops out; an untouched seed goes on as the same shared object.
 */
#include "Baskel/Engines/SeedSteps.h"

namespace seedsteps
{
ProfileList Union(ProfileList const& a, ProfileList const& b)
{
    return a.BooleanOp(ClipperLib::ctUnion, b, true, false, ClipperLib::pftEvenOdd);
}

void ReverseToolpathGeometry(SeedGeometry& seed)
{
    for (auto const& list : seed.GetToolpathGeometry())
    {
        // Missing lists and empty profiles are passed over, so a seed without passes stays as it
        // is.
        if (!list)
            continue;
        for (auto const& profile : *list)
        {
            if (profile && profile->Size() > 0)
                profile->Reverse();
        }
    }
}

void ReverseSeed(SeedGeometry& seed)
{
    ReverseToolpathGeometry(seed);
    seed.SetSeedFlag(true);
}

void AddInPlace(Seeds& next, std::shared_ptr<Surface2DSeedGeometry> const& seed, bool took)
{
    if (took)
    {
        auto const& areas = seed->GetRemainingSurfaceAreas();
        next.insert(next.end(), areas.begin(), areas.end());
    }
    else
        next.push_back(seed);
}

void UniteCoverage(SeedGeometry const& seed, ProfileList& coverage)
{
    ProfileList const covered = seed.GetMaterialCoverage();
    if (covered.Size() > 0)
        coverage = Union(covered, coverage);
}

void NextSeeds::Add(std::shared_ptr<Surface2DSeedGeometry> const& seed, bool took)
{
    if (took)
    {
        auto const& areas = seed->GetRemainingSurfaceAreas();
        taken.insert(taken.end(), areas.begin(), areas.end());
    }
    else
        left.push_back(seed);
}

Seeds NextSeeds::Result()
{
    // Moves the collected list out, so call it once, after the last Add.
    taken.insert(taken.end(), left.begin(), left.end());
    return std::move(taken);
}
} // namespace seedsteps
