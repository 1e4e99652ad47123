/*
 * Sort predicates over the extents or start points of fill lines, plus a test whether two paths
 * share their ends.
 */
#include "Baskel/Strategies/Fill/FillLineOrderings.h"

#include "Tivu/Profile.h"

#include <cmath>

bool AscendingOneWayOrder(ProfileEnt const& a, ProfileEnt const& b)
{
    double const ya = a.YMin(), yb = b.YMin();
    // Exact comparison keeps this a valid ordering for std::sort; with a tolerance, equality of
    // rows would not be transitive.
    if (ya != yb)
        return ya < yb;
    return a.XMin() < b.XMin();
}

bool AscendingXMinOrder(ProfileEnt const& a, ProfileEnt const& b)
{
    return a.XMin() < b.XMin();
}

bool DescendingXMaxOrder(ProfileEnt const& a, ProfileEnt const& b)
{
    return a.XMax() > b.XMax();
}

bool StartXOrder(std::shared_ptr<ProfileEnt> const& a, std::shared_ptr<ProfileEnt> const& b)
{
    return a->StartPt().x < b->StartPt().x;
}

namespace
{
bool Agree(double distance)
{
    // The second test absorbs rounding at the limit: 1.0005e-5 agrees, 1.002e-5 does not.
    return distance < 1e-5 || std::fabs(distance - 1e-5) < 1e-8;
}
} // namespace

bool SameEndPoints(std::shared_ptr<Profile> const& p, std::shared_ptr<Profile> const& q)
{
    double const ds = (p->StartPt() - q->StartPt()).Length();
    double const de = (p->EndPt() - q->EndPt()).Length();
    return Agree(ds) && Agree(de);
}
