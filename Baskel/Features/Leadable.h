#pragma once
// Lead-ins and lead-outs: short fed moves that bring the bead onto the start of a segment and carry it off
// the end. Straight leads continue the segment's first or last move; with rotary-axis XY motion a lead is the
// chord of an arc about the Z axis through the origin, for parts turning on a rotary axis.
#include "Baskel/BaskelExport.h"
#include "Baskel/Features/LeadableParams.h"
#include "Baskel/Toolpath/TpSegment.h"

#include <memory>

class BASKEL_EXPORT Leadable
{
public:
    // The parameters belong to the owner and are read at each use.
    Leadable(LeadableParams const& params, bool rotaryAxisXYMotion);
    Leadable(Leadable const&) = default;

    // AddLeadIn, then AddLeadOut, with the same arguments.
    virtual void AddLeads(TpSegment& segment, std::shared_ptr<ControllerParams> controllerParams,
                          PassTypeFlag passType);
    // Appends at most one fed move, ending at the segment's first point, to its lead-ins.
    virtual void AddLeadIn(TpSegment& segment, std::shared_ptr<ControllerParams> controllerParams,
                           PassTypeFlag passType);
    // Appends at most one fed move, starting at the segment's last point, to its lead-outs, and marks the
    // segment as having a plain lead-out.
    virtual void AddLeadOut(TpSegment& segment, std::shared_ptr<ControllerParams> controllerParams,
                            PassTypeFlag passType);

protected:
    // Not for deleting through: the toolpath that derives from it owns it.
    ~Leadable();

    LeadableParams const& m_params;
    bool m_rotaryAxisXYMotion;
};
