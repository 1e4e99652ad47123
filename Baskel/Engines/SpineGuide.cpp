#include "Baskel/Engines/SpineGuide.h"

#include <utility>

SpineGuide::SpineGuide(Profile profile, VectorEnt vector) : m_guideProfile(std::move(profile)), m_guideVector(vector) {}

SpineGuide::SpineGuide(std::vector<ProfileList> chains)
{
    if (chains.size() != 1 || chains.front().Size() != 1)
        return;
    std::shared_ptr<Profile> const profile = chains.front().GetAt(0);
    if (!profile || profile->Size() < 1)
        return;
    m_guideProfile = *profile;
    VectorEnt const d = profile->Entities().front()->EndPt() - profile->Entities().front()->StartPt();
    m_guideVector = VectorEnt(d.x, -d.z, d.y);
}
