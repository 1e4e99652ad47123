/*
 * Computes where a lead starts or ends and adds it to the segment as a fed move. AddLeadIn and
 * AddLeadOut look up the outermost move, let LeadPoint step away from it by the set length, and
 * add nothing if the length is 0, the segment has no move or no point can be found. The lead takes
 * over the tool vector of the move it adjoins.
 */
#include "Baskel/Features/Leadable.h"

#include "Baskel/Features/FeatureMoves.h"

#include <cmath>

namespace
{
VectorEnt TurnedAboutZ(VectorEnt const& p, double angle)
{
    double const a = NormalizeAngle(angle, false, false);
    double const c = std::cos(a), s = std::sin(a);
    return VectorEnt(p.x * c - p.y * s, p.x * s + p.y * c, p.z);
}

// The point `length` away from `end` on the far side from `other`: straight on along the line from other, or
// on the circle about Z through end. False when end lies on the Z axis (within 1e-5) for a rotary lead.
bool LeadPoint(VectorEnt const& end, VectorEnt const& other, double length, bool rotary, VectorEnt& point)
{
    if (!rotary)
    {
        point = end + (end - other).Normalized() * length;
        return true;
    }
    double const r = VectorEnt(end.x, end.y, 0.0).Length();
    if (r < 1e-5)
        return false;
    // The angle covers the length along the circle: a length of 1 at radius 10 turns by 0.1
    // radian. Both senses are tried, and the point farther from the move's other end is the one
    // leading away from it.
    VectorEnt const plus = TurnedAboutZ(end, length / r);
    VectorEnt const minus = TurnedAboutZ(end, -length / r);
    point = minus.Distance(other) > plus.Distance(other) ? minus : plus;
    return true;
}
} // namespace

Leadable::Leadable(LeadableParams const& params, bool rotaryAxisXYMotion)
    : m_params(params), m_rotaryAxisXYMotion(rotaryAxisXYMotion)
{
}

Leadable::~Leadable() = default;

void Leadable::AddLeads(TpSegment& segment, std::shared_ptr<ControllerParams> controllerParams,
                        PassTypeFlag passType)
{
    // Each call gets its own copy of the pointer, since AddLeadIn moves the one it receives into
    // the new move.
    AddLeadIn(segment, controllerParams, passType);
    AddLeadOut(segment, controllerParams, passType);
}

void Leadable::AddLeadIn(TpSegment& segment, std::shared_ptr<ControllerParams> controllerParams, PassTypeFlag)
{
    double const length = m_params.GetLeadInLength();
    TpMovement* first = segment.FirstMove();
    if (length == 0.0 || !first)
        return;
    VectorEnt const start = first->Geometry().StartPt();
    VectorEnt point;
    if (!LeadPoint(start, first->Geometry().EndPt(), length, m_rotaryAxisXYMotion, point))
        return;
    segment.leadIns.push_back(
        FeatureMoves::Move(point, start, first->toolVector, std::move(controllerParams), true));
}

void Leadable::AddLeadOut(TpSegment& segment, std::shared_ptr<ControllerParams> controllerParams,
                          PassTypeFlag)
{
    double const length = m_params.GetLeadOutLength();
    TpMovement* last = segment.LastMove();
    if (length == 0.0 || !last)
        return;
    VectorEnt const end = last->Geometry().EndPt();
    VectorEnt point;
    if (!LeadPoint(end, last->Geometry().StartPt(), length, m_rotaryAxisXYMotion, point))
        return;
    TpMovementList leadOuts = segment.LeadOuts();
    leadOuts.push_back(FeatureMoves::Move(end, point, last->toolVector, std::move(controllerParams), true));
    // Or-ing in 1 keeps the lead-out types already set.
    segment.SetLeadOuts(std::move(leadOuts), segment.TypesOfLeadOut() | 1);
}
