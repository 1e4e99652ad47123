/*
 * Applies smoothing and point thinning to bead paths, for a whole list or a single profile.
 * Smoothing depends on the curve refitting switch, which is read at each call, so a later change
 * of the parameters takes effect. Thinning ignores that switch.
 */
#include "Baskel/Features/Smoothable.h"

#include "Tivu/ProfileList.h"

Smoothable::Smoothable(SmoothableParams const& params, double width, double firstTolerance,
                       double secondTolerance)
    : m_params(&params), m_width(width), m_firstTolerance(firstTolerance), m_secondTolerance(secondTolerance)
{
}

Smoothable::~Smoothable() = default;

ProfileList Smoothable::SmoothenToolpaths(ProfileList& profiles)
{
    if (profiles.Size() > 0 && m_params->GetCurveRefitting())
        return profiles.Smooth(m_width, m_firstTolerance, m_secondTolerance, nullptr, true);
    return profiles;
}

Profile Smoothable::SmoothenToolpaths(Profile& profile)
{
    if (profile.Size() == 0 || !m_params->GetCurveRefitting())
        return profile;
    // A list of the one profile is smoothed exactly as every profile of a list is.
    ProfileList single;
    // The profile is wrapped as a new object, and the result comes back by value instead of
    // replacing the argument.
    single.Add(std::make_shared<Profile>(profile));
    ProfileList const smoothed = single.Smooth(m_width, m_firstTolerance, m_secondTolerance, nullptr, true);
    // Smoothing may leave no profile, so the list is checked before its first element is read.
    return smoothed.Size() > 0 ? *smoothed[0] : Profile();
}

ProfileList Smoothable::FilterPointsUsingChordTol(ProfileList& profiles, double chordTol)
{
    profiles.FilterPointsUsingChordTol(chordTol);
    return profiles;
}

Profile Smoothable::FilterPointsUsingChordTol(Profile& profile, double chordTol)
{
    if (profile.Size() > 0)
        profile.FilterPointsUsingChordTol(chordTol);
    return profile;
}
