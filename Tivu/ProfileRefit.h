#pragma once
// Turning chains of many short lines back into smooth runs: sampling of kit curves into lines, the run tests
// and end directions of the refit, and the refit walk itself. The Profile members that go with them
// (Simplify, Refit, RemoveShortSegments, FitNaturalSpline, Smooth, ToNURBSCurve) are declared in Profile.h.
#include "Tivu/Profile.h"
#include "Tivu/TivuExport.h"
#include "Tivu/VectorEnt.h"

#include <cstdint>
#include <memory>

namespace mathkit
{
template <int N, typename Real> class ParametricCurve;
template <int N, typename Real> class NURBSCurve;
} // namespace mathkit

// What the run tests read: the profile being refitted and the two ratio limits.
struct RefitContext
{
    Profile const& profile;
    // Largest ratio between the lengths of neighbouring lines inside a run.
    double lengthRatio;
    // Largest ratio between consecutive turning angles inside a run.
    double angleRatio;
};

// Both magnitudes at least 1e-8 and equal within 1e-8, or the larger at most maxRatio times the smaller.
TIVU_EXPORT bool SimilarMagnitude(double x, double y, double maxRatio);

// Whether line i of the context's profile continues the run: lengths similar to the neighbour's (the line
// before i when the run has entities, else the one after), turns similar to the run's last turn and at most
// maxAngle. A straight continuation is refused; so is any entity that is not a line.
TIVU_EXPORT bool RefitCanExtendRun(RefitContext const& context, Profile const& run, int64_t i,
                                   double maxAngle, std::shared_ptr<ProfileEnt> const& neighbour);
// The unit direction of the line before a run of three or more that starts at entity first, when the turn
// into the run is similar to the run's first turn; zero (a free end) otherwise.
TIVU_EXPORT VectorEnt RefitStartDirection(RefitContext const& context, Profile const& run,
                                          Profile const& output, double maxAngle, int64_t first);
// The same at the run's end; after is the index of the entity after the run (the entity count at the end).
TIVU_EXPORT VectorEnt RefitEndDirection(RefitContext const& context, Profile const& run, double maxAngle,
                                        int64_t after);

// Lines along a curve whose parameter runs from 0 to 1, deviating at most chordTol from it; step is the
// arc-length step (uniform steps of a tenth of the length when step or chordTol are coarse for the curve).
TIVU_EXPORT std::shared_ptr<Profile> SampleCurve(mathkit::ParametricCurve<3, double> const& curve,
                                                 double step, double chordTol);
// The source with every run of three or more similar lines replaced by a fitted spline sampled into lines;
// entities outside runs are shared with the source. Empty for a step that is not positive.
TIVU_EXPORT std::shared_ptr<Profile> RefitRuns(Profile const& source, double step, double chordTol,
                                               double maxAngle, double lengthRatio, double angleRatio);
// Lines along a NURBS curve at the parameter step, a vertex placed where a chord's midpoint leaves the
// curve by more than chordTol.
TIVU_EXPORT std::shared_ptr<Profile>
SampleNURBSCurve(std::shared_ptr<mathkit::NURBSCurve<3, double>> const& curve, double step, double chordTol);
