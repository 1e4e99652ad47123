/*
 * Two separate passes edit a layer tree in place. One prunes from the bottom up: segments, then
 * sections, then layers, so that a container emptied by one step is removed by the next. The other
 * walks the segments and rewrites their approach and contour move lists, cutting sloped lines in
 * two at a corner point. Neither pass keeps state between calls.
 */
#include "Dravin/DravinGeneric/operation/ToolpathCleanUp.h"

#include "Dravin/DravinGeneric/operation/ToolpathWalk.h"
#include "Tivu/MadeEntities.h"

#include <cmath>

namespace
{
// A null entry counts as empty, so pruning the segments clears null ones as well.
bool HoldsNoDeposition(std::shared_ptr<TpSegment> const& segment)
{
    return !segment || segment->contourMoves.empty();
}

// A line that rises or falls by at least 1e-5 while it also moves in the plane, at an angle to its tool
// vector.
bool Travels3D(TpMovement const& move)
{
    if (move.Geometry().Type() != EntType::Line)
        return false;
    VectorEnt const d = move.Geometry().EndPt() - move.Geometry().StartPt();
    // The negated comparison also turns away a NaN height difference, which a plain "less than"
    // test would let through.
    if (!(std::fabs(d.z) >= 1e-5) || !(std::fabs(d.x) >= 1e-5 || std::fabs(d.y) >= 1e-5))
        return false;
    // An angle near 0 or Pi means the line runs along the tool axis, forwards or backwards, and
    // stays whole. A move by (1, 0, 1) is split under the tool vector (0, 0, 1), but not under (1,
    // 0, 1).
    double const angle = d.AngleBetween(move.toolVector);
    return std::fabs(angle) >= 1e-6 && std::fabs(angle - TivuNum::Pi) >= 1e-6;
}

// Carries over the tool vectors, controller parameters, feed flag and line kind. The pre- and
// post-instructions are left out, as the caller hands each set to one piece only.
std::shared_ptr<TpMovement> HalfMove(TpMovement const& move, VectorEnt const& from, VectorEnt const& to)
{
    auto piece = std::make_shared<TpLinearMove>(LineEnt(from, to, MadeEntityColor, MadeEntityLevel),
                                                move.toolVector, move.controllerParams, move.isFeedMove);
    piece->secondaryToolVector = move.secondaryToolVector;
    piece->lineKind = move.lineKind;
    return piece;
}

// Builds the new list only once a move splits, so a toolpath without such moves is not copied.
void Resolve3DMoves(TpMovementList& moves)
{
    TpMovementList resolved;
    for (std::size_t i = 0; i < moves.size(); ++i)
    {
        if (!moves[i] || !Travels3D(*moves[i]))
        {
            // An empty list means that no move has split yet. After the first split every unsplit
            // move, null ones included, must be copied here or it would be lost.
            if (!resolved.empty())
                resolved.push_back(moves[i]);
            continue;
        }
        if (resolved.empty())
        {
            resolved.reserve(moves.size() + 1);
            // With i at 0 this copies nothing, but the two pieces added below fill the list before
            // the next turn tests it.
            resolved.assign(moves.begin(), moves.begin() + static_cast<std::ptrdiff_t>(i));
        }
        TpMovement const& move = *moves[i];
        VectorEnt const& start = move.Geometry().StartPt();
        VectorEnt const& end = move.Geometry().EndPt();
        bool const rising = end.z > start.z;
        // The corner takes the higher Z, so the horizontal piece runs at the upper height. (0, 0,
        // 0) to (10, 0, 2) turns at (0, 0, 2); (0, 0, 2) to (10, 0, 0) turns at (10, 0, 2).
        VectorEnt const corner =
            rising ? VectorEnt(start.x, start.y, end.z) : VectorEnt(end.x, end.y, start.z);
        std::shared_ptr<TpMovement> first = HalfMove(move, start, corner);
        std::shared_ptr<TpMovement> second = HalfMove(move, corner, end);
        first->AddPreInstructions(move.PreInstructions());
        second->AddPostInstructions(move.PostInstructions());
        resolved.push_back(std::move(first));
        resolved.push_back(std::move(second));
    }
    if (!resolved.empty())
        moves = std::move(resolved);
}
} // namespace

void DeleteEmptyToolpaths(std::vector<std::shared_ptr<TpLayer>>& layers)
{
    std::erase_if(layers, [](std::shared_ptr<TpLayer> const& layer)
                  { return !layer || !DeleteEmptyToolpaths(*layer); });
}

bool DeleteEmptyToolpaths(TpLayer& layer)
{
    for (auto const& section : layer.Sections())
        if (section)
            std::erase_if(section->Segments(), HoldsNoDeposition);
    // Has to follow the segment pruning, which is what empties the sections removed here.
    std::erase_if(layer.Sections(), [](std::shared_ptr<TpSection> const& section)
                  { return !section || section->Segments().empty(); });
    return !layer.Sections().empty();
}

void CheckAndResolve3DMoves(std::vector<std::shared_ptr<TpLayer>>& layers)
{
    VisitSegments(layers,
                  [](TpSegment& segment)
                  {
                      Resolve3DMoves(segment.approachMoves);
                      Resolve3DMoves(segment.contourMoves);
                  });
}
