/*
 * Holds what line and arc moves have in common, the tool vectors, settings and path position, and
 * moves their geometry. Both kinds shift along the tool vector for a stand-off distance, translate
 * freely, or map from a local frame with their tool vectors following. Each change is made in
 * place and builds on the one before, so repeating a call moves the geometry again.
 */
#include "Baskel/Toolpath/TpMovement.h"

// Null settings are accepted and leave the feed settings empty.
TpMovement::TpMovement(VectorEnt const& toolVector_, std::shared_ptr<ControllerParams> settings, bool feed)
    : controllerParams(std::move(settings)), toolVector(toolVector_), isFeedMove(feed)
{
    // The move's feed settings are its own from the start: a later change to the supplier's settings does not
    // reach a move already made.
    if (controllerParams)
        feedControllerParams = controllerParams->Clone();
}

TpMovement::~TpMovement() = default;

void TpMovement::SetPathPosition(PathPosition const& position)
{
    // The first defined position stays: later calls are ignored, and passing Undefined does not
    // clear it.
    if (pathPosition == PathPosition::Undefined)
        pathPosition = position;
}

VectorEnt TpMovement::CTWDOffset(double distance) const
{
    // Normalised so that distance alone sets the shift: tool vector (0, 0, 2) with distance 5
    // gives (0, 0, 5).
    return toolVector.Normalized() * distance;
}

void TpMovement::TransformVectors(Matrix3 const& m)
{
    // Tool vectors are directions, so they take the matrix without the origin; adding an origin
    // would tilt them.
    toolVector.TransformInPlace(m);
    secondaryToolVector.TransformInPlace(m);
}

TpLinearMove::TpLinearMove(LineEnt const& line, VectorEnt const& toolVector_,
                           std::shared_ptr<ControllerParams> settings, bool feed)
    : TpMovement(toolVector_, std::move(settings), feed), geometry(line)
{
    instructionType = TpInstructionType::linearMove;
}

TpLinearMove::~TpLinearMove() = default;

void TpLinearMove::ApplyCTWD(double distance)
{
    geometry.Translate(CTWDOffset(distance));
}

void TpLinearMove::MapToWCS(Matrix3 const& m, VectorEnt const& origin)
{
    geometry.SetStartPt(geometry.StartPt().MapFromView(m, origin));
    geometry.SetEndPt(geometry.EndPt().MapFromView(m, origin));
    TransformVectors(m);
}

void TpLinearMove::Translate(VectorEnt const& offset)
{
    geometry.Translate(offset);
}

std::shared_ptr<TpMovement> TpLinearMove::Clone()
{
    // The clone gets its own instruction lists, but the instruction objects in them are shared
    // with this move.
    return std::make_shared<TpLinearMove>(*this);
}

TpArcMove::TpArcMove(ArcEnt const& arc, VectorEnt const& toolVector_,
                     std::shared_ptr<ControllerParams> settings, bool feed)
    : TpMovement(toolVector_, std::move(settings), feed), geometry(arc)
{
}

TpArcMove::~TpArcMove() = default;

void TpArcMove::ApplyCTWD(double distance)
{
    geometry.Translate(CTWDOffset(distance));
}

void TpArcMove::MapToWCS(Matrix3 const& m, VectorEnt const& origin)
{
    // The end points are taken before the centre moves, so each is mapped once.
    VectorEnt const start = geometry.StartPt().MapFromView(m, origin);
    VectorEnt const end = geometry.EndPt().MapFromView(m, origin);
    // Two end points and a centre fit two arcs, a quarter turn one way or three quarters the
    // other, so the sign of the old sweep is passed on to pick the same one.
    geometry.SetFromPoints(start, end, geometry.Center().MapFromView(m, origin), geometry.SweepAngle() < 0.0);
    TransformVectors(m);
}

void TpArcMove::Translate(VectorEnt const& offset)
{
    geometry.Translate(offset);
}
