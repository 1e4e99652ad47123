#pragma once
// The lead steps that end every large-format deposition, in the order the lead-outs build on each other:
// the initial lead-out straight ahead, the ordinary leads, the turn of the last lead-out, the Z ramp. Each
// is gated by the switch of the settings its mix-in is bound to.
#include "Baskel/Features/Leadable.h"
#include "Baskel/QUORCore/Features/InitialLeadOutable.h"
#include "Baskel/QUORCore/Features/LeadOutDirectionable.h"
#include "Baskel/QUORCore/Features/LeadOutZRampable.h"

#include <memory>

namespace largeformat
{
// Leadable's own operation is called, not an override, so a toolpath may run these steps from its override.
inline void AddLeadSteps(Leadable& leads, InitialLeadOutable const& initial,
                         LeadOutDirectionable const& direction, LeadOutZRampable& ramp, TpSegment& segment,
                         std::shared_ptr<ControllerParams> controller, PassTypeFlag passType, double chordTol)
{
    if (initial.DoInitialLeadOuts())
        initial.AddInitialLeadOut(segment);
    leads.Leadable::AddLeads(segment, std::move(controller), passType);
    if (direction.ForceTangentialLeadOuts())
        direction.AdjustLeadOutDirection(segment);
    if (ramp.DoZRampLeadOuts())
        ramp.AddRampLeadOut(segment, chordTol);
}
} // namespace largeformat
