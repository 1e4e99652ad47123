#pragma once
// The guide of spine slicing: the spine curve and a reference vector that fixes the slicing planes' roll.
#include "Baskel/BaskelExport.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"
#include "Tivu/VectorEnt.h"

#include <vector>

class BASKEL_EXPORT SpineGuide
{
public:
    SpineGuide() = default;
    SpineGuide(Profile profile, VectorEnt vector);
    // One list of one profile with an entity gives that profile, its vector the first entity's direction
    // turned by +90 degrees about X; anything else an empty guide.
    explicit SpineGuide(std::vector<ProfileList> chains);

    Profile m_guideProfile;
    VectorEnt m_guideVector{0.0, 0.0, 0.0};
};
