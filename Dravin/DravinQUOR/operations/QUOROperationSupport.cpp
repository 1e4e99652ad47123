/*
 * Gives the operations one way to gather engine inputs before a build and to leave values for the
 * post processor after it. The functions keep no state: each works on the lists, parameters or
 * operation handed to it. The build plane decides what one of the stored misc values means, so the
 * plane test is exact rather than within a tolerance.
 */
#include "Dravin/DravinQUOR/operations/QUOROperationSupport.h"

#include "Baskel/Params/BeadParams.h"
#include "Baskel/Params/SeamAvoidableParams.h"
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Baskel/QUORCore/Params/QUORSeamGuidableParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"

#include <cmath>
#include <numbers>

namespace
{
// Nearly the same length in both units: 0.001 inch is 0.0254 mm.
constexpr double kMetricMinEntityLength = 0.025;
constexpr double kInchMinEntityLength = 0.001;

bool SamePlane(VectorEnt::Matrix3 const& a, VectorEnt::Matrix3 const& b)
{
    // No tolerance: a plane off by one last bit is a different plane, though -0.0 still equals
    // 0.0.
    for (int i = 0; i < 9; ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}
} // namespace

bool IsFixedSideBuildPlane(VectorEnt::Matrix3 const& plane)
{
    // Taken at run time on purpose: the stored planes hold what the library computes, last bit and all.
    volatile double quarter = std::numbers::pi / 4.0;
    double const c = std::cos(quarter);
    double const s = std::sin(quarter);
    VectorEnt::Matrix3 const first{0.0, -1.0, 0.0, 0.0, 0.0, 1.0, -1.0, 0.0, 0.0};
    VectorEnt::Matrix3 const second{0.0, -1.0, 0.0, c, 0.0, s, -c, 0.0, s};
    return SamePlane(plane, first) || SamePlane(plane, second);
}

void StoreQUORMiscValues(MCAMOp& op, VectorEnt const& start, int firstLayer, int layerCount, double layerHeight,
                         double initialZ)
{
    op.SetMiscInt(6, 3);
    op.SetMiscReal(4, IsFixedSideBuildPlane(op.GetPlane()) ? start.x : layerHeight);
    op.SetMiscReal(5, initialZ);
    op.SetMiscInt(4, firstLayer);
    op.SetMiscInt(5, layerCount);
    // Saved last, once all five values are set.
    op.SaveOperation(true);
}

ProfileList GatherStartPoints(std::vector<ProfileList> const& lists)
{
    ProfileList points;
    for (ProfileList const& list : lists)
        for (auto const& profile : list)
            points.Add(profile);
    return points;
}

void FilterZeroLengthContours(std::vector<Slice>& slices, bool metric, bool keepClosed)
{
    double const length = metric ? kMetricMinEntityLength : kInchMinEntityLength;
    for (Slice& slice : slices)
        slice.m_profiles.FilterZeroLengthEntities(length, keepClosed);
}

SliceHeights FirstAndLastHeights(std::vector<Slice> const& slices)
{
    if (slices.empty())
        return {};
    // Taken by position, not by comparing: slices at 0.2, 0.4 and 0.6 give 0.2 and 0.6, and a
    // single slice gives its height twice.
    return {slices.front().m_z, slices.back().m_z};
}

void ShareOutlineSettings(ToolpathEngineParams& params, SeamAvoidableParams& seams,
                          QUORSeamGuidableParams const& guides, BeadParams& outlineBead)
{
    params.clearanceIsAbsolute = false;
    params.SetApproachFeedLength(params.ClearanceHeight());
    seams.SetSeamAvoidanceOffset(guides.GetSeamAvoidanceOffset());
    // A layer height of 0 or less leaves the bead's own height as it was.
    if (params.LayerHeight() > 0.0)
        outlineBead.height = params.LayerHeight();
}
