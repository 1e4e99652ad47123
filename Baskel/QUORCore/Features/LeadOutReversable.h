#pragma once
// Runs the tool back over the end of a segment: a straight lead-out pointing back along the last move.
#include "Baskel/QUORCore/QUORCoreExport.h"

class LeadOutReversableParams;
class TpSegment;

class QUORCORE_EXPORT LeadOutReversable
{
public:
    // The parameters belong to the owner and must outlive the object.
    explicit LeadOutReversable(LeadOutReversableParams const& params) : m_params(&params) {}
    LeadOutReversable(LeadOutReversable const&) = default;
    LeadOutReversable& operator=(LeadOutReversable const&) = default;

    // Appends a move of the reverse distance back along the last lead-out (else contour) move; nothing when
    // the segment's lead-out kind rules a reverse lead-out out.
    virtual void AddReverseLeadOut(TpSegment& segment);

protected:
    // Not for deleting through: the toolpath that derives from it owns it.
    ~LeadOutReversable();

    LeadOutReversableParams const* m_params;
};
