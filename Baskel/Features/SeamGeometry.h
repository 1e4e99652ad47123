#pragma once
// Seam guides: chains drawn by the user that say where the seams of the closed passes are to lie. A guide is
// a spine, a profile rising through the layers whose meeting point with a layer is that layer's seam, and a
// horizontal vector from the spine's start that gives the side towards which the seam is aligned.
//
// A flat chain gives a vertical spine through its first point, 200000 long and centred on its height, and a
// vector from its first to its last point, 100000 below it. A rising chain is read as a spine (all entities
// but the last, running upwards) and a last segment whose flat projection, moved to the spine's lowest point,
// is the vector.
#include "Baskel/BaskelExport.h"
#include "Tivu/LineEnt.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include <vector>

class BASKEL_EXPORT SeamGuide
{
public:
    SeamGuide() = default;
    // Built from the only profile of the list; any other list, or a chain that cannot be read, gives an empty
    // spine and a zero vector.
    SeamGuide(ProfileList const& chain, double chordTol);
    SeamGuide(SeamGuide const&) = default;
    SeamGuide& operator=(SeamGuide const&) = default;
    ~SeamGuide();

    Profile const& Spine() const { return m_spine; }
    LineEnt const& Vector() const { return m_vector; }
    // Shares the profile's entities.
    void SetSpine(Profile& spine) { m_spine = spine; }
    // Takes the line's points; the vector keeps its level and colour.
    void SetVector(LineEnt& vector);

protected:
    // Builds spine and vector from one chain; false leaves the guide unchanged.
    bool SetSeamGuide(Profile const& chain);
    // The chain with every arc replaced by chords within the chord tolerance.
    Profile EnsureLinesOnly(Profile const& chain) const;

    Profile m_spine;
    LineEnt m_vector;
    double m_chordTol = 0.0;
};

class BASKEL_EXPORT SeamGeometry
{
public:
    SeamGeometry() = default;
    // One guide for every usable profile of the chains, in order; unusable chains are dropped silently.
    SeamGeometry(std::vector<ProfileList> guideChains, double chordTol);
    SeamGeometry(SeamGeometry const&) = default;
    SeamGeometry& operator=(SeamGeometry const&) = default;
    ~SeamGeometry();

    std::vector<SeamGuide> m_seamGuides;

private:
    void SetSeamGuides();

    std::vector<ProfileList> m_guideChains;
    double m_chordTol = 0.0;
};
