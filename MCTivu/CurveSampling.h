#pragma once
// Host curves sampled into point lists in world coordinates, from start to end with both ends: lines by a
// maximum step, arcs by a chord tolerance and a maximum step, splines by parameter spans refined until their
// chord height is within the tolerance.
#include "MCTivu/MCTivuExport.h"
#include "Tivu/PointList.h"
#include "platform/host/sdk/Entities.h"

// A step of 0 or less gives the two ends.
MCTIVU_EXPORT PointList MCLineEntToPoints(ent const& line, double maxStep);
// A step of 0 or less gives the arc's linearisation by the tolerance.
MCTIVU_EXPORT PointList MCArcEntToPoints(ent const& arc, double chordTolerance, double maxStep);
// A step of 0 or less samples the spline as one step.
MCTIVU_EXPORT PointList MCSplineEntToPoints(ent const& spline, double chordTolerance, double maxStep);
// Appends the points of the span after its start, ending with its end point. A span is halved at most 20 times,
// so a tolerance that is never met (0 or less, or points that cannot be evaluated) still ends.
MCTIVU_EXPORT void SplitSplineSpan(ent const& spline, double chordTolerance, PointList& points, double spanStart,
                                   double spanEnd);
