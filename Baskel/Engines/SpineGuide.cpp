/*
 * Builds a spine guide from a given curve and vector or from a selection of chains.
 */
#include "Baskel/Engines/SpineGuide.h"

SpineGuide::SpineGuide(Profile guideProfile, VectorEnt guideVector)
    : m_guideProfile(std::move(guideProfile)), m_guideVector(guideVector)
{
}

SpineGuide::SpineGuide(std::vector<ProfileList> chains)
{
    if (chains.size() != 1 || chains.front().Size() != 1)
        return;
    std::shared_ptr<Profile> const profile = chains.front().GetAt(0);
    if (!profile || profile->Size() == 0)
        return;
    m_guideProfile = *profile;
    ProfileEnt const& first = *profile->Entities().front();
    // The vector keeps the entity's start-to-end length: a step of (1, 2, 3) gives (1, -3, 2).
    VectorEnt const d = first.EndPt() - first.StartPt();
    // Rows (1, 0, 0), (0, 0, -1), (0, 1, 0).
    m_guideVector = VectorEnt(d.x, -d.z, d.y);
}
