#pragma once
// Host curves sampled into point lists in world coordinates, from start to end with both ends: lines by a
// maximum step, arcs by a chord tolerance and a maximum step, splines by parameter spans refined until their
// chord height is within the tolerance.
#include "MCTivu/MCTivuExport.h"
#include "Tivu/PointList.h"
#include "platform/host/sdk/Entities.h"

#include <cstdint>

// A step of 0 or less gives the two ends.
MCTIVU_EXPORT PointList MCLineEntToPoints(ent const& line, double maxStep);
// A step of 0 or less gives the arc's linearisation by the tolerance.
MCTIVU_EXPORT PointList MCArcEntToPoints(ent const& arc, double chordTolerance, double maxStep);
// The most points a spline's sampling gives, and the most a span appends.
inline constexpr int64_t kMaxSplineSamplingPoints = int64_t{1} << 16;

// A step of 0 or less samples the spline as one step. At most kMaxSplineSamplingPoints points: past them
// spans are no longer refined. A chord tolerance that is not a positive number throws std::invalid_argument.
MCTIVU_EXPORT PointList MCSplineEntToPoints(ent const& spline, double chordTolerance, double maxStep);
// Appends the points of the span after its start, ending with its end point. A span is halved at most 20 times
// and appends at most kMaxSplineSamplingPoints points, so a tolerance never met (points that cannot be
// evaluated, a tolerance far below the curve's precision) still ends. A chord tolerance that is not a positive
// number throws std::invalid_argument.
MCTIVU_EXPORT void SplitSplineSpan(ent const& spline, double chordTolerance, PointList& points, double spanStart,
                                   double spanEnd);
