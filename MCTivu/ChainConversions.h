#pragma once
// Host chains turned into profiles of the geometry library: planar chains through the host's contour records
// into lines and arcs, chains of any shape sampled into 3-D profiles of short lines (whole, or split at
// corners), trimmed to the chain's own ends, and the points of a chain of point entities.
#include "MCTivu/MCTivuExport.h"
#include "Tivu/PointList.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"
#include "platform/host/sdk/Chains.h"

#include <memory>

// The chain contoured by the host in the plane's view (a tolerance of 0 or less: 0.025 metric, 0.001 inch);
// empty when the chain or plane is missing or the host cannot contour it.
MCTIVU_EXPORT std::shared_ptr<Profile> ChainToProfile(CHAIN* chain, int32_t planeId, double tolerance);
// Lines and arcs at the height from `count` records starting at `first`; empty when nothing was made.
MCTIVU_EXPORT std::shared_ptr<Profile> ProfileFrom_ctour_recs(ctour_rec const* records, double height, long first,
                                                              int color, int level, long count);
// The chain sampled into lines, started or trimmed at the chain's own ends, in the plane's coordinates for a
// plane id of 1 or more (world coordinates otherwise); empty for a null chain.
MCTIVU_EXPORT std::shared_ptr<Profile> ChainTo3DProfile(CHAIN* chain, double chordTolerance, double maxStep,
                                                        int32_t planeId);
// The sampled chain cut into runs of lines that turn by more than the angle (radians) from line to line.
MCTIVU_EXPORT std::shared_ptr<ProfileList> ChainTo3DProfile(double angleTolerance, CHAIN* chain,
                                                            double chordTolerance, double maxStep);
// Appends the members' sampled lines (level 1111, colour 6) to the profile.
MCTIVU_EXPORT void ConvertChainToProfile(CHAIN_ENT* first, double chordTolerance, double maxStep, Profile& profile);
// Starts (ends) the profile at the point where an entity's span passes within the tolerance of it.
MCTIVU_EXPORT void TrimProfileToStartPoint(Profile& profile, VectorEnt const& point, double tolerance);
MCTIVU_EXPORT void TrimProfileToEndPoint(Profile& profile, VectorEnt const& point, double tolerance);
// (0, 0, 0) when unavailable.
MCTIVU_EXPORT VectorEnt GetChainStartEndPoint(CHAIN* chain, bool start);
// The points of the chain's leading point entities.
MCTIVU_EXPORT PointList ChainsToPoints(CHAIN* chain);
// The largest extent along the world axes of the chains' entities (an arc counted as its whole circle, a
// spline by its points), read from the entities without sampling them; 0 for no chain.
MCTIVU_EXPORT double ChainsExtent(CHAIN* chains);
