#pragma once
// Splines made from chains, and creeping along a curve by arc length, as the host's kernel offers them.
// The splines are polylines through the chains' curves whose parameter runs from 0 to 1 in proportion to
// arc length.
#include "platform/host/sdk/Chains.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/HostTypes.h"

#include <cstdint>

// Stores one spline of type code 128 per chain (its curves in chain order and sense, arcs as chords within
// the tolerance) on the level with the colour, and appends their entries to `made`; chains of no curve make
// none. Answers the number made. The flag has no effect here.
int make_nurbs_from_chains(CHAIN* chains, double tolerance, int32_t level, uint8_t colour, int flag,
                           CncGaf::UtArray<DB_LIST_ENT*>& made);

// A creep: a position along one curve, moved forward by arc length.
struct creep_info
{
    ent curve;
    double t0 = 0.0;
    double t1 = 0.0;
    double length = 0.0;
    // Arc length from the curve's start.
    double walked = 0.0;
    double tolerance = 0.0;
    bool ready = false;
};

// Clears the creep.
void init_creep(creep_info& creep);
// Sets the creep at the start of the curve; the tolerance is in parameter units. False for a curve without
// length.
bool init_creep_info(ent const& curve, double tolerance, creep_info& creep);
// Moves the creep forward by the distance (it stops at the curve's end) and gives the point and parameter
// there; false when the creep is not set.
bool creep_along_ent(creep_info& creep, double distance, P3D& point, double& t);
// The direction of travel of the curve at the parameter (not normalised); false for kinds without one.
bool tan_on_ent_from_t(ent const& e, double t, P3D& tangent);
