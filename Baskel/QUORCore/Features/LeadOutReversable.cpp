/*
 * Appends a straight move that doubles back from the end of the segment's last move, unless the
 * kind bits forbid it.
 */
#include "Baskel/QUORCore/Features/LeadOutReversable.h"

#include "Baskel/QUORCore/Params/LeadOutReversableParams.h"
#include "Baskel/QUORCore/Features/LeadOutMoves.h"

LeadOutReversable::~LeadOutReversable() = default;

void LeadOutReversable::AddReverseLeadOut(TpSegment& segment)
{
    if (segment.typesOfLeadOut & LeadOutMoves::kNoReverse)
        return;
    TpMovement const* from = LeadOutMoves::LastLeadOutOrMain(segment);
    if (!from)
        return;
    VectorEnt const end = from->Geometry().EndPt();
    VectorEnt const direction = (end - from->Geometry().StartPt()).Normalized();
    // A last move along +X that ends at x = 10, with a distance of 4, gives a move from 10 to 6.
    segment.leadOuts.push_back(
        LeadOutMoves::Continuing(*from, end, end - direction * m_params->GetReverseDistance()));
    segment.typesOfLeadOut |= LeadOutMoves::kReverse;
}
