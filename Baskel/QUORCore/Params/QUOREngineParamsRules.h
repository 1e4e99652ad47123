#pragma once
// What the large-format planar-slice engine set copies into its spirals after every import.
#include "Baskel/QUORCore/Params/InitialLeadOutableParams.h"
#include "Baskel/QUORCore/Params/LeadOutDirectionableParams.h"
#include "Baskel/QUORCore/Params/LeadOutZRampableParams.h"
#include "Baskel/QUORCore/Params/QUORPullBackableParams.h"
#include "Baskel/QUORCore/Params/QUORSpiralToolpathParams.h"

namespace quorparams
{
// The leads and lead-outs of the source; lengths and distances the spiral's setters refuse keep the spiral's
// own. The Z-ramp height stays the spiral's.
template <typename Source> void CopyLeadOuts(Source const& source, QUORSpiralToolpathParams& spiral)
{
    spiral.SetLeadInLength(source.LeadInLength());
    spiral.SetLeadOutLength(source.LeadOutLength());
    InitialLeadOutableParams const& initial = source;
    spiral.doInitialLeadOut = initial.doInitialLeadOut;
    spiral.SetInitialLeadOutDistance(initial.InitialLeadOutDistance());
    LeadOutDirectionableParams const& direction = source;
    spiral.forceTangential = direction.forceTangential;
    spiral.adjustAngle = direction.adjustAngle;
    LeadOutZRampableParams const& ramp = source;
    spiral.doRamp = ramp.doRamp;
    spiral.SetZRampDistance(ramp.GetZRampDistance());
}

// The pull-back settings of the source, but not its pull-back code switch.
inline void CopyPullBacks(QUORPullBackableParams const& source, QUORSpiralToolpathParams& spiral)
{
    spiral.SetPullBackExtension(source.GetPullBackExtension());
    spiral.SetPullBackLength(source.GetPullBackLength());
    spiral.SetOverlappingPullBackExtension(source.GetReducedPullBackExtension());
    spiral.SetOverlappingPullBackLength(source.GetReducedPullBackLength());
    spiral.SetPullBackAngle(source.GetPullBackAngle());
    spiral.SetDoPullBacks(source.GetDoPullBack());
    spiral.SetUseSuppressionVolumes(source.GetUseSuppressionVolumes());
    spiral.avoidExistingBeads = source.avoidExistingBeads;
}
} // namespace quorparams
