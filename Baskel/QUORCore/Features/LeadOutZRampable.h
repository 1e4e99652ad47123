#pragma once
// Lifts the tool off the part at the end of a segment along a circular ramp in the vertical plane of the
// last move: tangent to that move at its end, curving upward, the ramp distance away horizontally and the
// ramp height higher (a vertical rise finishes it when the height exceeds the distance).
#include "Baskel/QUORCore/QUORCoreExport.h"

class LeadOutZRampableParams;
class TpSegment;

class QUORCORE_EXPORT LeadOutZRampable
{
public:
    // The parameters belong to the owner and must outlive the object.
    explicit LeadOutZRampable(LeadOutZRampableParams const& params) : m_params(&params) {}
    LeadOutZRampable(LeadOutZRampable const&) = default;
    LeadOutZRampable& operator=(LeadOutZRampable const&) = default;
    ~LeadOutZRampable() {}

    // Appends the ramp's chords (no chord departs from the arc by more than chordTol) as lead-out moves,
    // continuing from the last lead-out move or else the last contour move; the ramp kind is recorded even
    // when nothing was added.
    void AddRampLeadOut(TpSegment& segment, double chordTol);

    bool DoZRampLeadOuts() const;

protected:
    LeadOutZRampableParams const* m_params;
};
