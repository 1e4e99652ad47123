#pragma once
// Profiles and point lists of the geometry library turned into host geometry: stored entities, host chains
// and planar contour records. Profile coordinates are those of the given view: lines are stored in world
// coordinates, arcs in the view. Entities stored before a failure stay stored.
#include "MCTivu/MCTivuExport.h"
#include "Tivu/PointList.h"
#include "Tivu/Profile.h"
#include "platform/host/sdk/Chains.h"

#include <cstdint>
#include <memory>
#include <vector>

// Stores one line, arc or ellipse; the stored record is read back into `out` (all zero when that fails).
MCTIVU_EXPORT bool ProfEntToMcEnt(std::shared_ptr<ProfileEnt> const& entity, int view, unsigned char color,
                                  int level, ent& out);
// One record a profile entity; true when every one was stored.
MCTIVU_EXPORT bool ProfileToMCEnts(std::shared_ptr<Profile> const& profile, int view, unsigned char color,
                                   int level, std::vector<ent>& out);
MCTIVU_EXPORT bool ProfileToMCEnts(std::shared_ptr<Profile> const& profile, int view, unsigned char color,
                                   int level, std::vector<int32_t>& ids);
// A new chain (the caller's) of the continuous profile stored in the plane's view; null on failure.
MCTIVU_EXPORT CHAIN* ProfileToChain(std::shared_ptr<Profile> const& profile, int32_t planeId, unsigned char color,
                                    int level);
// The points as point entities (world coordinates); one record a stored point.
MCTIVU_EXPORT bool PointsToMCEnts(PointList points, int view, unsigned char color, int level,
                                  std::vector<ent>& out);
// A new chain of point entities; plane ids below 1 mean plane 1.
MCTIVU_EXPORT CHAIN* PointsToChain(PointList points, int32_t planeId, unsigned char color, int level);
// leading + n + 2 zeroed records (the caller's, released as an array): after `leading` empty records the
// start point, then one record an entity. `count` is the records written.
MCTIVU_EXPORT ctour_rec* ProfileTo_ctour_recs(std::shared_ptr<Profile> const& profile, long leading, long& count);
