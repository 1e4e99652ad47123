/*
 * Adds one straight move that starts at the end of the last contour move, and marks the segment
 * with the initial kind bit.
 */
#include "Baskel/QUORCore/Features/InitialLeadOutable.h"

#include "Baskel/QUORCore/Params/InitialLeadOutableParams.h"
#include "Baskel/QUORCore/Features/LeadOutMoves.h"

InitialLeadOutable::~InitialLeadOutable() = default;

bool InitialLeadOutable::DoInitialLeadOuts() const
{
    return m_params->doInitialLeadOut;
}

void InitialLeadOutable::AddInitialLeadOut(TpSegment& segment) const
{
    if (segment.contourMoves.empty())
        return;
    TpMovement const& last = *segment.contourMoves.back();
    VectorEnt const end = last.Geometry().EndPt();
    VectorEnt const direction = (end - last.Geometry().StartPt()).Normalized();
    // Lead-outs already in the list are not shifted to the new end, so AddLeadSteps runs this
    // before the ordinary leads.
    segment.leadOuts.insert(
        segment.leadOuts.begin(),
        LeadOutMoves::Continuing(last, end, end + direction * m_params->InitialLeadOutDistance()));
    segment.typesOfLeadOut |= LeadOutMoves::kInitial;
}
