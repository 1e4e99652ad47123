#pragma once
// The guide of spine slicing: the spine curve and its reference vector.
#include "Baskel/BaskelExport.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"
#include "Tivu/VectorEnt.h"

#include <vector>

class BASKEL_EXPORT SpineGuide
{
public:
    SpineGuide() = default;
    SpineGuide(Profile guideProfile, VectorEnt guideVector);
    // Exactly one chain of one profile with an entity makes a guide: the profile, and the direction of its
    // first entity turned a quarter about X. Any other selection gives an empty guide.
    explicit SpineGuide(std::vector<ProfileList> chains);

    bool IsEmpty() const { return m_guideProfile.Size() == 0; }

    Profile m_guideProfile;
    VectorEnt m_guideVector;
};
