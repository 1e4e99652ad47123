#pragma once
// Makers of host entities and the wireframe shapes built from them. Each maker stores a new entity (mode 1,
// the host's current attributes with the attribute word set) and reports the store through its flag; the
// entity's database entry goes to `eptr` when one is given.
#include "MCTivu/MCTivuExport.h"
#include "platform/host/sdk/Entities.h"

#include <cstdint>

// A point from coordinates of the active construction plane's view.
MCTIVU_EXPORT void MkPoint(double x, double y, double z, uint8_t color, int32_t level, DB_LIST_ENT** eptr,
                           bool& success);
// A point given in the view (inView) or in world coordinates.
MCTIVU_EXPORT void PPoint(MCPoint const& point, bool inView, int view, uint8_t color, int32_t level,
                          DB_LIST_ENT** eptr, bool& success);
// A line from coordinates of the active construction plane's view; ends closer than `tol` store nothing.
MCTIVU_EXPORT void MkLine(double x1, double y1, double z1, double x2, double y2, double z2, uint8_t color,
                          int32_t level, uint16_t attribute, DB_LIST_ENT** eptr, bool& success);
MCTIVU_EXPORT void PLine(MCPoint const& p1, MCPoint const& p2, bool inView, int view, uint8_t color, int32_t level,
                         uint16_t attribute, DB_LIST_ENT** eptr, bool& success);
// An arc about a centre in the arc's view; angles in degrees.
MCTIVU_EXPORT void MkArc(double x, double y, double z, double radius, double startAngle, double sweep, int view,
                         uint8_t color, int32_t level, uint16_t attribute, DB_LIST_ENT** eptr, bool& success);
// An arc about a centre given in the view (inView) or in world coordinates; angles in radians.
MCTIVU_EXPORT void PArc(MCPoint const& centre, bool inView, int view, double radius, double startAngle,
                        double sweep, uint8_t color, int32_t level, uint16_t attribute, DB_LIST_ENT** eptr,
                        bool& success);

// A rectangle of four lines at the construction depth; the z arguments are not used. Stops at the first
// line that fails.
MCTIVU_EXPORT void rect(double x1, double y1, double z1, double x2, double y2, double z2, uint8_t color,
                        int32_t level, uint16_t attribute, bool& success);
// Rectangles at depths z1 and z2 and, when both were made, the four vertical edges; the construction depth
// is restored.
MCTIVU_EXPORT void block(double x1, double y1, double z1, double x2, double y2, double z2, uint8_t color,
                         int32_t level, uint8_t attribute, bool& success);
// The ends (a point for a radius of 0 or less, else a circle across the axis) and a side line joining them.
MCTIVU_EXPORT void cone(MCPoint const& p1, MCPoint const& p2, double r1, double r2, uint8_t color, int32_t level,
                        uint8_t attribute, bool& success);
// A cone of equal radii from the base along the view's z; base and top are handed on in the view's
// coordinates.
MCTIVU_EXPORT void cylinder(int view, MCPoint const& base, double radius, double height, uint8_t color,
                            int32_t level, uint8_t attribute, bool& success);
