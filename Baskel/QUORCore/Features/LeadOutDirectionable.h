#pragma once
// Turns a segment's last lead-out move in the horizontal plane, so the bead leaves the part at a set angle.
#include "Baskel/QUORCore/QUORCoreExport.h"

class LeadOutDirectionableParams;
class TpSegment;

class QUORCORE_EXPORT LeadOutDirectionable
{
public:
    // The parameters belong to the owner and must outlive the object.
    explicit LeadOutDirectionable(LeadOutDirectionableParams const& params) : m_params(&params) {}
    LeadOutDirectionable(LeadOutDirectionable const&) = default;
    LeadOutDirectionable& operator=(LeadOutDirectionable const&) = default;

    // Rotates the last lead-out move about the vertical through its start by the adjust angle (degrees,
    // counter-clockwise); nothing without a lead-out move.
    virtual void AdjustLeadOutDirection(TpSegment& segment) const;

    bool ForceTangentialLeadOuts() const;

protected:
    // Not for deleting through: the toolpath that derives from it owns it.
    ~LeadOutDirectionable();

    LeadOutDirectionableParams const* m_params;
};
