#pragma once
// Smoothing and point thinning of a strategy's bead paths, switched by its smoothing parameters.
#include "Baskel/BaskelExport.h"
#include "Baskel/Features/SmoothableParams.h"

class Profile;
class ProfileList;

class BASKEL_EXPORT Smoothable
{
public:
    // The parameters belong to the toolpath and must outlive it; width is the bead width, the two tolerances
    // are handed to the smoothing unchanged.
    Smoothable(SmoothableParams const& params, double width, double firstTolerance, double secondTolerance);
    Smoothable(Smoothable const&) = default;
    virtual ~Smoothable();

    // The smoothed profiles when smoothing is on and there is something to smooth, else a copy.
    virtual ProfileList SmoothenToolpaths(ProfileList& profiles);
    virtual Profile SmoothenToolpaths(Profile& profile);
    // Thins the points of the list (or profile) passed in, in place, and returns a copy of it.
    virtual ProfileList FilterPointsUsingChordTol(ProfileList& profiles, double chordTol);
    virtual Profile FilterPointsUsingChordTol(Profile& profile, double chordTol);

protected:
    SmoothableParams const* m_params;
    double m_width;
    double m_firstTolerance;
    double m_secondTolerance;
};
