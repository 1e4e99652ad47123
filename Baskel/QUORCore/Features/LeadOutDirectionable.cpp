/*
 * Rotates the last lead-out's own geometry in place about its start point, so it stays joined to
 * the move before it.
 */
#include "Baskel/QUORCore/Features/LeadOutDirectionable.h"

#include "Baskel/QUORCore/Params/LeadOutDirectionableParams.h"
#include "Baskel/QUORCore/Features/LeadOutMoves.h"
#include "Tivu/VectorEnt.h"

LeadOutDirectionable::~LeadOutDirectionable() = default;

bool LeadOutDirectionable::ForceTangentialLeadOuts() const
{
    return m_params->forceTangential;
}

void LeadOutDirectionable::AdjustLeadOutDirection(TpSegment& segment) const
{
    if (segment.leadOuts.empty())
        return;
    ProfileEnt& line = segment.leadOuts.back()->Geometry();
    VectorEnt const pivot = line.StartPt();
    // The end point moves, so a step that continues from it, such as the Z ramp, has to run
    // afterwards.
    line.RotateXY(m_params->adjustAngle * TivuNum::Pi / 180.0, pivot);
    segment.typesOfLeadOut |= LeadOutMoves::kDirectionAdjusted;
}
