/*
 * Spreads changes of tool direction over several small moves. AddFanningMoves walks a list of
 * moves and has GenerateLinearFanningMoves split each one so that its tool vector turns towards
 * that of the next move. Rotation that does not fit into one move is carried into the following
 * one, so the moves must be handled in order. ComputeFanningMoves is separate: it gets the
 * positions between two surface points from a PathGenerator.
 */
#include "Baskel/Kernel/Fanning.h"

#include "Baskel/Kernel/OrvexKernel.h"
#include "Baskel/Kernel/PathGenerator.h"
#include "Tivu/SurfacePointList.h"

#include <algorithm>
#include <cmath>

namespace OrvexKernel
{
// Returns the pieces that replace the move, or an empty list when the move can stay as it is or
// cannot be split. The move itself is not changed.
std::vector<std::shared_ptr<TpMovement>> GenerateLinearFanningMoves(std::shared_ptr<TpMovement> move,
                                                                    VectorEnt const& target,
                                                                    double maxAngleStep, double minLength)
{
    std::vector<std::shared_ptr<TpMovement>> fan;
    if (!move || maxAngleStep < 1e-6 || minLength < 1e-4)
        return fan;
    VectorEnt const tv = move->toolVector;
    VectorEnt axis = tv.Cross(target);
    // Parallel and opposite vectors both give a cross product near zero, and so no usable rotation
    // axis.
    if (axis.Length() < 1e-5)
        return fan;
    axis.Normalize();
    double const a = tv.SignedAngle(target, axis);
    double const axy = tv.SignedAngleXY(target);
    // Whole multiples of the step count whole although the angle comes out a rounding error short.
    auto steps = [maxAngleStep](double angle)
    { return static_cast<int64_t>(std::fabs(angle) / maxAngleStep * (1.0 + 1e-12)); };
    // The larger of the spatial angle and the angle in the XY plane decides the count. For angles
    // of 10 and 4 with a step of 3, that is 3 + 1 = 4 pieces, each turning 2.5.
    int64_t n = std::max(steps(a), steps(axy)) + 1;
    double const angleStep = a / static_cast<double>(n);
    double const len = move->Geometry().Length();
    double stepLen = len / static_cast<double>(n);
    // A short move gets fewer pieces, but angleStep stays, so the fan stops before the target.
    // With angle 20, step 3, length 2 and minimum 1, seven pieces become three, which turn about
    // 8.57 in total.
    if (stepLen < minLength)
    {
        n = static_cast<int64_t>(len / minLength) + 1;
        stepLen = len / static_cast<double>(n);
    }
    // A move of zero length ends here with n at 1, so the division by len below is never reached
    // with zero. If the angle exceeds one step, the single piece turns by exactly one step towards
    // the target.
    if (n < 2)
    {
        if (std::fabs(a) > maxAngleStep)
        {
            auto piece = move->Clone();
            piece->toolVector = RotateVectorAboutAxis(tv, axis, std::copysign(maxAngleStep, a));
            fan.push_back(std::move(piece));
        }
        return fan;
    }
    VectorEnt const p0 = move->Geometry().StartPt();
    VectorEnt const p1 = move->Geometry().EndPt();
    double const f = stepLen / len;
    double t = f;
    double angle = angleStep;
    fan.reserve(static_cast<std::size_t>(n));
    for (int64_t k = 0; k < n; ++k)
    {
        std::shared_ptr<TpMovement> piece;
        if (k == 0)
        {
            piece = move->Clone();
        }
        else
        {
            piece = fan.back()->Clone();
            VectorEnt const start = piece->Geometry().EndPt();
            piece->Geometry().SetStartPt(start);
        }
        // End points are measured from p0 and not from the previous piece, and t snaps to 1, so
        // the last piece ends on p1 without accumulated rounding.
        piece->Geometry().SetEndPt(p0 + (p1 - p0) * t);
        piece->toolVector = RotateVectorAboutAxis(tv, axis, angle);
        fan.push_back(std::move(piece));
        t += f;
        if (std::fabs(t - 1.0) < 1e-8)
            t = 1.0;
        angle += angleStep;
        if (std::fabs(angle - a) < 1e-8)
            angle = a;
    }
    return fan;
}

void AddFanningMoves(double maxAngleStep, double minLength, std::vector<std::shared_ptr<TpMovement>>& moves)
{
    if (moves.size() < 2)
        return;
    // This copies the pointers, not the moves, so the tool vectors assigned below also change for
    // anyone else holding these moves.
    std::vector<std::shared_ptr<TpMovement>> const incoming = moves;
    moves.clear();
    moves.reserve(incoming.size());

    // Each incoming move's pieces get its instructions: the pre-instructions on the first piece, the
    // post-instructions on the last, so nothing attached to a move is lost.
    auto place = [&](TpMovement const& source, std::size_t firstPiece)
    {
        // Clearing comes before adding, so the pieces hold just the source's instructions. A
        // single piece receives both kinds.
        for (std::size_t i = firstPiece; i < moves.size(); ++i)
            moves[i]->ClearPrePostInstructions();
        moves[firstPiece]->AddPreInstructions(source.PreInstructions());
        moves.back()->AddPostInstructions(source.PostInstructions());
    };

    for (std::size_t i = 0; i + 1 < incoming.size(); ++i)
    {
        std::size_t const firstPiece = moves.size();
        auto fan =
            GenerateLinearFanningMoves(incoming[i], incoming[i + 1]->toolVector, maxAngleStep, minLength);
        if (!fan.empty())
        {
            // The next move starts from the direction actually reached. If the fan stopped at 8.57
            // of 20, the next move begins there and turns on towards its own successor.
            incoming[i + 1]->toolVector = fan.back()->toolVector;
            moves.insert(moves.end(), fan.begin(), fan.end());
        }
        else
        {
            moves.push_back(incoming[i]->Clone());
        }
        place(*incoming[i], firstPiece);
    }
    std::size_t const lastPiece = moves.size();
    // The last move has no successor to turn towards, so it is copied with the tool vector left by
    // the move before it.
    moves.push_back(incoming.back()->Clone());
    place(*incoming.back(), lastPiece);
}

bool ComputeFanningMoves(SurfacePoint const& from, SurfacePoint const& to, double angularStep,
                         Matrix3 const& view, MultiAxisRapidType type, bool preferLinear, bool metric,
                         SurfacePointList& out)
{
    ToolPosition const start{from.m_point, from.m_toolVector};
    ToolPosition const end{to.m_point, to.m_toolVector};
    PathGenerator generator(start, end, angularStep, view, type == MultiAxisRapidType::rotary, preferLinear,
                            metric);
    generator.GeneratePathBetweenPoints();
    out.clear();
    for (ToolPosition const& position : generator.Points())
    {
        // Everything except position and tool vector is taken from the starting point. It is read
        // after out is cleared, so from must not be an element of out.
        SurfacePoint p = from;
        p.m_point = position.position;
        p.m_toolVector = position.toolVector;
        out.push_back(p);
    }
    return out.size() > 0;
}
} // namespace OrvexKernel
