#pragma once
// Small operations the large-format boundary passes and pull-backs are built from.
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Tivu/LineEnt.h"

#include <cstdint>
#include <memory>

class Profile;
class TpComment;

// The leading lines of the source, up to the first entity that is not a line, as toolpath lines of the
// given pass; lines shorter than the new profile's tolerance are left out.
QUORCORE_EXPORT Profile BuildTpLinePass(Profile const& source, int64_t passNumber);

// Removes entities shorter than minLength, joining their neighbours across the gap, then closes the
// profile's gaps (the result of Profile::CloseEntityGaps). A negative minLength changes nothing and gives 1.
QUORCORE_EXPORT int RemoveShortEntities(Profile& profile, double minLength);

// The line turned a quarter turn counter-clockwise about its midpoint in the XY plane.
QUORCORE_EXPORT LineEnt PerpendicularAtMidpoint(LineEnt const& line);

// The comment that marks a pull-back move for the post processor.
QUORCORE_EXPORT std::shared_ptr<TpComment> MakePullBackMarker();
