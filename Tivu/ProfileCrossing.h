#pragma once
// The steps of Profile::Intersect with one entity, for callers that choose the pairs of entities themselves
// and must find what it finds: whether the profile's extents reach the entity at all, and what one entity of
// the profile meets of it.
#include "Tivu/Intersector.h"
#include "Tivu/TivuExport.h"

// False when the profile's XY extents [lo, hi] lie clear of the entity's: Profile::Intersect finds nothing.
TIVU_EXPORT bool ProfileExtentsReach(VectorEnt const& lo, VectorEnt const& hi, ProfileEnt const& ent);
// The points Profile::Intersect finds of `mine`, an entity of the profile, with the entity, left in the
// intersector's m_points (cleared first); the intersector is one of tolerance 1e-5. Nothing for two lines
// whose XY extents lie farther apart than every tolerance of the line intersection.
TIVU_EXPORT void IntersectProfileEntity(Intersector& intersector, ProfileEnt const& mine, ProfileEnt const& ent);
