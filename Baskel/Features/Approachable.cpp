/*
 * Builds the rapid and fed moves that carry the tool to a segment's first point and stores them in
 * that segment's approachMoves. Each builder first reads what it needs from the segment's own
 * moves and leaves the segment unchanged when there are none. The walk at the end of the code
 * decides which segment gets which approach: it enters a layer, visits its later segments and
 * leaves it, while an ApproachJoint carries the last end point and tool vector on to the next
 * layer. Layers must therefore be walked in toolpath order with one joint.
 */
#include "Baskel/Features/Approachable.h"

#include "Baskel/Features/FeatureMoves.h"
#include "Baskel/Kernel/OrvexKernel.h"
#include "Baskel/Toolpath/LayerSegments.h"

#include <cmath>
#include <numbers>

using FeatureMoves::Move;
using FeatureMoves::RadiusAboutX;

namespace
{
// The first move of the segment: its start, tool vector and settings, which the approach moves share.
struct ApproachTarget
{
    VectorEnt start;
    VectorEnt toolVector;
    VectorEnt secondaryToolVector;
    std::shared_ptr<ControllerParams> controllerParams;
};

// Returns false for a segment without a first move, and the builders then return before adding
// anything. On success the values are copied out, so the builders no longer depend on the move
// itself.
bool Target(TpSegment& segment, ApproachTarget& target)
{
    TpMovement* first = segment.FirstMove();
    if (!first)
        return false;
    target = {first->Geometry().StartPt(), first->toolVector, first->secondaryToolVector,
              first->controllerParams};
    return true;
}

// The descent from Q above the start to the start S, its last feedLength fed. The split point lies on the
// descent itself, so a tilted tool never dips below the start. exactRapidOnly: only a feed length of exactly
// 0 makes the whole descent rapid (else any below 1e-5 does).
void Descend(TpSegment& segment, ApproachTarget const& target, VectorEnt const& q, double feedLength,
             bool exactRapidOnly)
{
    // The split is measured from the start upwards: with q 10 from s and a feed length of 2, m
    // lies 8/10 of the way down, giving a rapid of 8 and a feed of 2. A feed length equal to the
    // descent or longer feeds all of it. That branch also takes a descent of length 0 with a feed
    // length of 0 or more, so the division by length is not reached there.
    VectorEnt const& s = target.start;
    double const length = (q - s).Length();
    auto& moves = segment.approachMoves;
    auto add = [&](VectorEnt const& a, VectorEnt const& b, bool feed)
    { moves.push_back(Move(a, b, target.toolVector, target.controllerParams, feed)); };
    if (feedLength >= length)
        add(q, s, true);
    else if (exactRapidOnly ? feedLength == 0.0 : feedLength < 1e-5)
        add(q, s, false);
    else
    {
        VectorEnt const m = q + (s - q) * ((length - feedLength) / length);
        add(q, m, false);
        add(m, s, true);
    }
}

// Point p turned by angle about the X axis.
VectorEnt TurnedAboutX(VectorEnt const& p, double angle)
{
    // A positive angle turns Y towards Z: at a quarter turn (0, 1, 0) becomes (0, 0, 1). X is left
    // alone, so the distance from the axis is kept.
    double const c = std::cos(angle), s = std::sin(angle);
    return VectorEnt(p.x, c * p.y - s * p.z, s * p.y + c * p.z);
}

// The turn about X from p0's direction to s's, in rapid steps of at most about 5 degrees, with the tool
// vector n turned along and tilted by the lead/lag and side-tilt angles.
TpMovementList RotaryArc(VectorEnt const& p0, VectorEnt const& s, VectorEnt const& n, double leadLag,
                         double tilt, std::shared_ptr<ControllerParams> const& controllerParams)
{
    // An empty list means there is nothing to turn: p0 lies on the axis and has no direction, or
    // both points already share one ray. Callers must cope with an empty result.
    TpMovementList moves;
    // Dropping X leaves the direction in the YZ plane, so the angle found below is the pure turn
    // about X, whatever the travel along the axis.
    VectorEnt u(0.0, p0.y, p0.z);
    if (u.Length() < 1e-8)
        return moves;
    u.Normalize();
    VectorEnt const w(0.0, s.y, s.z);
    double theta = u.AngleBetween(w);
    // The X part of the cross product gives the sense of the turn: negative means that s is
    // reached by turning from Z towards Y.
    if (u.Cross(w).x < 0.0)
        theta = -theta;
    // With a side tilt the turn is made in the negative sense, even when that is the long way
    // round: a turn of +90 degrees becomes -270. The sign of the tilt does not matter here, only
    // that it is not zero.
    if (tilt != 0.0 && theta > 0.0)
        theta -= 2.0 * std::numbers::pi;
    if (std::fabs(theta) <= 1e-8)
        return moves;
    constexpr double fiveDegrees = 0.08726646259971647;
    // The count is rounded down, so a step can come out somewhat over five degrees: 0.5 rad holds
    // 5.7 of them and gives 5 steps of 0.1 rad, about 5.7 degrees. Short turns are still split in
    // two. The sign of theta stays in step, not in the count.
    int const k = static_cast<int>(std::fabs(std::trunc(theta / fiveDegrees)));
    int const steps = std::max(2, k);
    double const step = theta / steps;

    // The rows are the Y, Z and X axes, a cyclic and so right-handed order that puts the winding
    // axis third. The tilt is worked out in this frame and mapped back afterwards; up is passed
    // unmapped, as it is already given in view terms.
    OrvexKernel::Matrix3 const view = OrvexKernel::Matrix3::FromRows({VectorEnt(0.0, 1.0, 0.0).ToVector3(),
                                                                      VectorEnt(0.0, 0.0, 1.0).ToVector3(),
                                                                      VectorEnt(1.0, 0.0, 0.0).ToVector3()});
    VectorEnt const origin;
    VectorEnt const up(0.0, 0.0, 1.0);
    VectorEnt previous = p0;
    for (int i = 1; i <= steps; ++i)
    {
        double const phi = i * step;
        double const f = static_cast<double>(i) / steps;
        // The last step takes s itself instead of a computed point. This removes rounding error
        // and also absorbs any difference in radius between p0 and s, since the earlier points
        // stay at p0's radius.
        VectorEnt point = s;
        if (i < steps)
        {
            point = TurnedAboutX(p0, phi);
            // X advances evenly with the turn, which makes the path a helix: with 4 steps from X 0
            // to X 8 the points lie at 2, 4, 6 and then at s.
            point.x = (1.0 - f) * p0.x + f * s.x;
        }
        // Each vector is turned from the original n by the full angle so far, not from the
        // previous step's result, so neither rounding nor tilt builds up.
        VectorEnt const turned = TurnedAboutX(n, phi);
        // The travel direction handed over is the chord from the previous point, so previous may
        // be advanced only after this call and after the move is made.
        VectorEnt toolVector = OrvexKernel::AdjustToolVectorForLeadLagTilt(
            leadLag, tilt, up, up, point.MapToView(view, origin), (point - previous).MapToView(view, origin),
            turned.MapToView(view, origin), true);
        toolVector.MapFromViewInPlace(view, origin);
        moves.push_back(Move(previous, point, toolVector, controllerParams, false));
        previous = point;
    }
    return moves;
}

void Append(TpMovementList& to, TpMovementList const& moves)
{
    to.insert(to.end(), moves.begin(), moves.end());
}

// Moves a point by distance along the unit axis in X and Z, keeping it on its ray from the X axis; false for
// a point at or below Z 1e-8, whose ray is not defined.
bool AlongRay(VectorEnt const& p, VectorEnt const& axis, double distance, VectorEnt& out)
{
    if (p.z < 1e-8)
        return false;
    // The axis's Y part is ignored, because Y follows from the ray. From Y 2, Z 10 with an axis Z
    // of 1 and a distance of 5, Z becomes 15 and Y becomes 2 * 15 / 10 = 3. When Z does not
    // change, Y is kept exactly.
    out = VectorEnt(p.x + distance * axis.x, p.y, p.z + distance * axis.z);
    if (out.z != p.z)
        out.y = p.y * out.z / p.z;
    return true;
}
} // namespace

void MakeDirectApproachForSegment(VectorEnt const& from, VectorEnt const& /*previousToolVector*/,
                                  double approachFeedLength, TpSegment& segment)
{
    // The sign of d.z picks the path: negative means that the start lies below from. The
    // equal-height case needs an exact zero, so even a tiny difference goes through one of the
    // two-stage paths.
    ApproachTarget target;
    if (!Target(segment, target))
        return;
    VectorEnt const& s = target.start;
    VectorEnt const d = s - from;
    if (std::fabs(d.x) < 1e-5 && std::fabs(d.y) < 1e-5 && std::fabs(d.z) < 1e-5)
        return;
    auto& moves = segment.approachMoves;
    if (d.z == 0.0)
        moves.push_back(Move(from, s, target.toolVector, target.controllerParams, false));
    else if (d.z < 0.0)
    {
        // The height difference is laid off along the tool vector, so a tilted tool ends up lower
        // than from. With a drop of 6 and a tool vector of (0, 0.6, 0.8), q is 3.6 to the side of
        // the start and 4.8 above it.
        VectorEnt const q = s + target.toolVector * -d.z;
        moves.push_back(Move(from, q, target.toolVector, target.controllerParams, false));
        Descend(segment, target, q, approachFeedLength, false);
    }
    else
    {
        // The rise comes first, so that the sideways travel happens at the start's height and not
        // below it. If the remaining distance is no more than 1e-3 (1e-6 squared), the move across
        // is left out.
        VectorEnt const p1(from.x, from.y, s.z);
        moves.push_back(Move(from, p1, target.toolVector, target.controllerParams, false));
        if (p1.DistanceSquared(s) > 1e-6)
            moves.push_back(Move(p1, s, target.toolVector, target.controllerParams, false));
    }
}

void MakeRadialApproachForSegment(VectorEnt const& from, double approachFeedLength, TpSegment& segment,
                                  bool idDeposition)
{
    ApproachTarget target;
    if (!Target(segment, target))
        return;
    VectorEnt const& s = target.start;
    VectorEnt const& a = from;
    auto& moves = segment.approachMoves;
    auto add = [&](VectorEnt const& p, VectorEnt const& q, bool feed)
    { moves.push_back(Move(p, q, target.toolVector, target.controllerParams, feed)); };
    // Z serves as the measure of height here, and Y is scaled with it to stay on a ray.
    // Differences under 1e-8 count as the same level and need one rapid only.
    double const dz = s.z - a.z;
    if (std::fabs(dz) < 1e-8)
    {
        add(a, s, false);
        return;
    }
    if (a.z <= 1e-8)
        return;
    // Building outwards, the tool comes from the clearance side when it is above the start; with
    // idDeposition, when it is below. Only that side gets a fed descent.
    bool const fromClearanceSide = (dz < 0.0 && !idDeposition) || (dz > 0.0 && idDeposition);
    if (!fromClearanceSide)
    {
        // Here the tool leaves along its own ray to the start's level and then crosses at constant
        // Z. From Y 2, Z 10 to a start at Z 15, p2 has Y 3.
        VectorEnt const p2(a.x, a.y * s.z / a.z, s.z);
        add(a, p2, false);
        add(p2, s, false);
        return;
    }
    // The start's ray from the X axis; a start without height has none.
    if (s.z <= 1e-8)
        return;
    // This is the point on the start's ray at from's level, so the crossing is done before closing
    // in. For a start at Y 4, Z 8 and from at Z 12, p1 has Y 6.
    VectorEnt const p1(s.x, s.y * a.z / s.z, a.z);
    add(a, p1, false);
    // The descent and the feed length are compared in Z, not along the slanting ray, so the fed
    // path is a little longer than approachFeedLength when Y is not zero.
    double const descent = std::fabs(p1.z - s.z);
    if (approachFeedLength >= descent)
        add(p1, s, true);
    else if (approachFeedLength < 1e-5)
        add(p1, s, false);
    else
    {
        // The feed begins on the side of the start that p1 is on. Going on from Z 12 down to 8
        // with a feed length of 1, mz is 9, and the ray through p1 gives Y 9 * 6 / 12 = 4.5.
        double const mz = p1.z > s.z ? s.z + approachFeedLength : s.z - approachFeedLength;
        if (mz <= 1e-8)
            return;
        VectorEnt const m(p1.x, mz * p1.y / p1.z, mz);
        add(p1, m, false);
        add(m, s, true);
    }
}

// The order of the turn and the radial step depends on which radius is larger. Without reverse the
// turn is made at the larger radius: a tool further out turns first, one further in steps out
// first. With reverse it is made at the smaller one. All the moves are rapid.
void MakeRotaryApproachForSegment(VectorEnt const& from, VectorEnt const& previousToolVector,
                                  double /*approachFeedLength*/, double leadLagAngle, double sideTiltAngle,
                                  ToolpathStrategy /*strategy*/, TpSegment& segment, bool reverse)
{
    if (segment.contourMoves.empty())
        return;
    TpMovement* first = segment.FirstMove();
    TpMovement* last = segment.LastMove();
    VectorEnt const* startPt = segment.StartPt();
    if (!first || !last || !startPt)
        return;
    VectorEnt const s = *startPt;
    // The settings come from the segment's last move, unlike the other builders, which take them
    // from the first.
    std::shared_ptr<ControllerParams> const controllerParams = last->controllerParams;
    double const rA = RadiusAboutX(from);
    double const rS = RadiusAboutX(s);
    double const d = rS - rA;
    // A previous tool vector that is practically zero is replaced by the radial direction at from,
    // pointing away from the X axis.
    VectorEnt const n =
        (previousToolVector.Length() > 1e-5 ? previousToolVector : VectorEnt(0.0, from.y, from.z))
            .Normalized();
    auto& moves = segment.approachMoves;
    auto radialMove = [&](VectorEnt const& p, VectorEnt const& q)
    {
        auto move = Move(p, q, n, controllerParams, false);
        move->secondaryToolVector = move->toolVector;
        moves.push_back(move);
    };

    bool const significant = std::fabs(d) >= 1e-8;
    if (significant && ((d < 0.0 && !reverse) || (d > 0.0 && reverse)))
    {
        // The lead/lag and tilt angles are negated when the radii differ and passed as they are
        // when the radii agree. The negation does not affect the sense of the turn.
        TpMovementList const arc = RotaryArc(from, s, n, -leadLagAngle, -sideTiltAngle, controllerParams);
        Append(moves, arc);
        // When there is nothing to turn, the radial move covers the whole way from from to s.
        // Otherwise the arc has already ended at s, and the move starts there.
        VectorEnt const e = arc.empty() ? from : arc.back()->Geometry().EndPt();
        radialMove(e, s);
    }
    else if (significant)
    {
        // The radial step is along from's own ray, so it is scaled by from's radius; a point on the axis has
        // no ray to step along.
        if (rA <= 1e-8)
            return;
        // Only Y and Z are scaled, so X is left for the turn to cover. From radius 10 to 12, d /
        // rA is 0.2 and both coordinates grow by a fifth.
        VectorEnt const q = from + VectorEnt(0.0, from.y, from.z) * (d / rA);
        radialMove(from, q);
        Append(moves, RotaryArc(q, s, n, -leadLagAngle, -sideTiltAngle, controllerParams));
    }
    else
        Append(moves, RotaryArc(from, s, n, leadLagAngle, sideTiltAngle, controllerParams));
}

// The fed move is made first, because its upper end is where the rapid must stop, and the rapid is
// then inserted in front of it. With an initial height of 50 and a feed length of 5, the tool runs
// rapid from 50 to 5 above the start and feeds the rest. If the height does not exceed the feed
// length, there is no rapid. The insertion goes to the very front of the list, so it would also
// precede moves already stored there.
void MakeInitialDirectApproachForSegment(double initialHeight, double approachFeedLength, TpSegment& segment)
{
    ApproachTarget target;
    if (!Target(segment, target))
        return;
    VectorEnt const n = target.toolVector.Normalized();
    VectorEnt start = target.start;
    if (approachFeedLength >= 1e-8)
    {
        VectorEnt const q1 = target.start + n * approachFeedLength;
        segment.approachMoves.push_back(
            Move(q1, target.start, target.toolVector, target.controllerParams, true));
        start = q1;
    }
    if (initialHeight - approachFeedLength >= 1e-8)
    {
        auto rapid = Move(start + n * (initialHeight - approachFeedLength), start, target.toolVector,
                          target.controllerParams, false);
        rapid->secondaryToolVector = target.secondaryToolVector;
        segment.approachMoves.insert(segment.approachMoves.begin(), rapid);
    }
}

void MakeInitialRadialApproachForSegment(double initialHeight, double approachFeedLength, TpSegment& segment,
                                         bool idDeposition)
{
    ApproachTarget target;
    if (!Target(segment, target))
        return;
    // For idDeposition the tool vector is reversed, which moves the approach to the side nearer
    // the axis. The moves made here carry the reversed vector too.
    VectorEnt const toolVector = idDeposition ? target.toolVector * -1.0 : target.toolVector;
    VectorEnt const n = toolVector.Normalized();
    VectorEnt start = target.start;
    if (approachFeedLength > 0.0)
    {
        VectorEnt q1;
        // Both distances are laid off in X and Z and the point is then put back on its ray. A
        // start too near Z 0 ends the approach before any move is added.
        if (!AlongRay(start, n, approachFeedLength, q1))
            return;
        segment.approachMoves.push_back(Move(q1, start, toolVector, target.controllerParams, true));
        start = q1;
    }
    if (initialHeight - approachFeedLength > 0.0)
    {
        VectorEnt q2;
        if (!AlongRay(start, n, initialHeight - approachFeedLength, q2))
            return;
        segment.approachMoves.insert(segment.approachMoves.begin(),
                                     Move(q2, start, toolVector, target.controllerParams, false));
    }
}

// The parameters are held by reference, so they must outlive this object and its copies, which all
// read the same ones.
Approachable::Approachable(ApproachableParams& params, double clearanceHeight, double initialHeight,
                           bool clearanceIsAbsolute, bool descendAlongToolAxis)
    : m_params(params), m_clearanceHeight(clearanceHeight), m_clearanceIsAbsolute(clearanceIsAbsolute),
      m_initialHeight(initialHeight), m_descendAlongToolAxis(descendAlongToolAxis)
{
}

// The destructor is pure virtual to keep the class abstract, yet it needs this body because the
// destructors of derived classes call it.
Approachable::~Approachable() = default;

void Approachable::MakeApproachForSegment(VectorEnt const& from, VectorEnt /*previousToolVector*/,
                                          TpSegment& segment)
{
    ApproachTarget target;
    if (!Target(segment, target))
        return;
    VectorEnt const& s = target.start;
    VectorEnt const d = s - from;
    auto& moves = segment.approachMoves;
    if (d.z == 0.0)
        moves.push_back(Move(from, s, target.toolVector, target.controllerParams, false));
    else if (d.z < 0.0)
    {
        // The vertical variant puts q straight above the start at from's level, so the first move
        // is level. Along the tool axis, q shifts sideways with the tilt.
        VectorEnt const q =
            m_descendAlongToolAxis ? s + target.toolVector * -d.z : VectorEnt(s.x, s.y, from.z);
        moves.push_back(Move(from, q, target.toolVector, target.controllerParams, false));
        Descend(segment, target, q, m_params.ApproachFeedLength(), true);
    }
    else
    {
        VectorEnt const p1(from.x, from.y, s.z);
        moves.push_back(Move(from, p1, target.toolVector, target.controllerParams, false));
        moves.push_back(Move(p1, s, target.toolVector, target.controllerParams, false));
    }
}

void Approachable::MakeInitialApproachForSegment(TpSegment& segment)
{
    ApproachTarget target;
    if (!Target(segment, target))
        return;
    // The feed length is read once, so that the fed move and the rapid above it meet at the same
    // point even if the parameter is changed later.
    double const feed = m_params.ApproachFeedLength();
    VectorEnt const n = target.toolVector.Normalized();
    VectorEnt start = target.start;
    if (feed >= 1e-8)
    {
        VectorEnt const q1 = target.start + n * feed;
        segment.approachMoves.push_back(
            Move(q1, target.start, target.toolVector, target.controllerParams, true));
        start = q1;
    }
    if (m_initialHeight - feed >= 1e-8)
        segment.approachMoves.insert(segment.approachMoves.begin(),
                                     Move(start + n * (m_initialHeight - feed), start, target.toolVector,
                                          target.controllerParams, false));
}

void Approachable::AddApproaches(LayerList& layers)
{
    // Both callbacks go through the virtual methods, so a derived class that overrides either
    // builder has its own version used by this walk.
    VisitApproaches(
        layers, [this](TpSegment& segment) { MakeInitialApproachForSegment(segment); },
        [this](VectorEnt const& from, VectorEnt const& toolVector, TpSegment& segment)
        { MakeApproachForSegment(from, toolVector, segment); });
}

void Approachable::VisitApproaches(
    LayerList const& layers, std::function<void(TpSegment&)> const& initial,
    std::function<void(VectorEnt const&, VectorEnt const&, TpSegment&)> const& approach)
{
    ApproachJoint joint;
    for (std::size_t l = 0; l < layers.size(); ++l)
    {
        // The first layer is the one in slot 0, even if that slot is null. In that case no layer
        // is passed as first, and EnterLayer gives the initial approach to the first segment it
        // finds.
        if (layers[l])
            VisitLayerApproaches(*layers[l], l == 0, joint, initial, approach);
    }
}

void Approachable::VisitLayerApproaches(
    TpLayer& layer, bool firstLayer, ApproachJoint& joint, std::function<void(TpSegment&)> const& initial,
    std::function<void(VectorEnt const&, VectorEnt const&, TpSegment&)> const& approach)
{
    // Entering reads the joint as the previous layer left it, so it must come before leaving,
    // which overwrites it.
    EnterLayer(layer, firstLayer, joint, initial, approach);
    VisitWithinLayer(layer, approach);
    LeaveLayer(layer, joint);
}

namespace
{
// Null slots and sections without segments are passed over. The pointer returned is still owned by
// the layer; null means that the layer has no segment.
TpSegment* FirstSegmentOf(TpLayer& layer)
{
    for (auto const& section : layer.Sections())
        if (section)
            for (auto const& segment : section->Segments())
                if (segment)
                    return segment.get();
    return nullptr;
}

TpSegment* LastSegmentOf(TpLayer& layer)
{
    for (auto s = layer.Sections().rbegin(); s != layer.Sections().rend(); ++s)
        if (*s)
            for (auto g = (*s)->Segments().rbegin(); g != (*s)->Segments().rend(); ++g)
                if (*g)
                    return g->get();
    return nullptr;
}
} // namespace

void Approachable::EnterLayer(
    TpLayer& layer, bool firstLayer, ApproachJoint& joint, std::function<void(TpSegment&)> const& initial,
    std::function<void(VectorEnt const&, VectorEnt const&, TpSegment&)> const& approach)
{
    // This looks at the very first slots only. If one of them is empty or null, the initial
    // approach falls to the check at the end, which takes the first segment that exists.
    if (firstLayer && !layer.Sections().empty() && layer.Sections().front() &&
        !layer.Sections().front()->Segments().empty() && layer.Sections().front()->Segments().front())
    {
        initial(*layer.Sections().front()->Segments().front());
        joint.initialMade = true;
    }
    TpSegment* const first = FirstSegmentOf(layer);
    if (!first)
        return;
    // If the previous segment had no moves, there is no point to come from, and this segment gets
    // no approach at all instead of one from an older position.
    if (joint.previous)
    {
        if (joint.previousMoves)
            approach(joint.from, joint.toolVector, *first);
    }
    else if (!joint.initialMade)
    {
        initial(*first);
        joint.initialMade = true;
    }
}

void Approachable::VisitWithinLayer(
    TpLayer& layer, std::function<void(VectorEnt const&, VectorEnt const&, TpSegment&)> const& approach)
{
    TpSegment* previous = nullptr;
    tpwalk::ForEachSegment(layer,
                           [&](TpSegment& segment)
                           {
                               // The layer's first segment is skipped because EnterLayer deals
                               // with it. A segment without moves still becomes previous, so with
                               // A, an empty B and C, C gets no approach from A.
                               if (previous)
                               {
                                   if (TpMovement const* last = previous->LastMove())
                                       approach(last->Geometry().EndPt(), last->toolVector, segment);
                               }
                               previous = &segment;
                           });
}

void Approachable::LeaveLayer(TpLayer& layer, ApproachJoint& joint)
{
    // A layer without segments leaves the joint as it was, so the next layer is approached from
    // the last layer that had one. Without a last move, from and toolVector keep old values, which
    // previousMoves tells EnterLayer not to use.
    TpSegment const* const last = LastSegmentOf(layer);
    if (!last)
        return;
    joint.previous = true;
    TpMovement const* move = last->LastMove();
    joint.previousMoves = move != nullptr;
    if (move)
    {
        joint.from = move->Geometry().EndPt();
        joint.toolVector = move->toolVector;
    }
}
