#pragma once
// Path editing for the large-format fill: the machines are driven with lines, so the bridge arcs that join
// fill lines become straight bridge chords; and fill boundaries whose nearly level lines should run exactly
// along the fill direction (the x axis of the turned region) are straightened and their level neighbours
// merged.
#include "Baskel/QUORCore/QUORCoreExport.h"

#include <cstdint>
#include <memory>
#include <vector>

class BridgeArcEnt;
class Profile;
class ProfileEnt;

// Replaces every bridge arc of the path by its chords within chordTol; other arcs stay. An arc that cannot
// be linearised (chordTol below 1e-8) is kept rather than dropped. Nothing for an empty pointer.
QUORCORE_EXPORT void LinearizeBridgeArcs(std::shared_ptr<Profile> path, double chordTol);

// The chords of the arc as bridge lines (level 1111, colour 6) carrying the arc's pass number, controller,
// tag and bridge value; false with an empty list when the arc cannot be linearised.
QUORCORE_EXPORT bool LinearizeBridgeArc(BridgeArcEnt const& arc, double chordTol,
                                        std::vector<std::shared_ptr<ProfileEnt>>& lines);

// Puts the replacement's entities (shared) in place of the entity at index, or appends them when the index
// lies at or past the end; -1 for a negative index, which only reconnects the entity ends.
QUORCORE_EXPORT int ReplaceEntityWithProfile(Profile& target, int64_t index, Profile const& replacement);

// Drops entities shorter than stepTol in XY, levels lines that slope by less than angleTol (radians), rise
// less than stepTol and run more than ten stepTol along x, then merges level neighbours. Which of its two
// heights a line is levelled to follows from its sense, the profile's direction and flag. Returns 1.
QUORCORE_EXPORT int StraightenFillLines(Profile& profile, double stepTol, double angleTol, bool flag);
