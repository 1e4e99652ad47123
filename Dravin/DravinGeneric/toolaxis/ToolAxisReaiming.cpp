// The linking moves of a segment follow the tool vectors of the deposition moves they join: approaches and
// the retract are re-aimed along them, keeping the rise the engine gave them.
#include "Dravin/DravinGeneric/toolaxis/ToolAxisController.h"

#include "Baskel/Kernel/Fanning.h"
#include "platform/host/sdk/Globals.h"

#include <cmath>
#include <numbers>

namespace
{
// The sine of the angle between u and v; 0 where they are (nearly) parallel.
double SineBetween(VectorEnt const& u, VectorEnt const& v)
{
    // By the identity |u|²|v|² - (u·v)² = |u|²|v|² sin², no arccosine is needed. For u = (1, 0, 0)
    // and v = (3, 4, 0) the product is 25, the dot 3 and the difference 16, so the result is
    // sqrt(16 / 25) = 0.8.
    double const product = u.LengthSquared() * v.LengthSquared();
    double const dot = u.Dot(v);
    double const difference = product - dot * dot;
    // The limit is absolute, not relative to the lengths. It also catches a zero vector, whose
    // product and dot are both 0, so the division below never has a zero divisor.
    if (std::fabs(difference) < 1e-8)
        return 0.0;
    return std::sqrt(difference / product);
}

// Start := end + v × length: the move keeps its length (for a unit v), lies along v and ends where it ended.
void ReAimFromEnd(TpMovement& move, VectorEnt const& v)
{
    ProfileEnt& geometry = move.Geometry();
    double const length = geometry.Length();
    geometry.SetStartPt(geometry.EndPt() + v * length);
}

VectorEnt MoveDirection(TpMovement const& move)
{
    return move.Geometry().EndPt() - move.Geometry().StartPt();
}
} // namespace

double ToolAxisController::DeltaDistanceAlongToolVector(VectorEnt const& from, VectorEnt const& to) const
{
    // Only mode 3 measures outwards from the z axis; every other mode, and a controller with no
    // current parameters, measures height.
    if (!m_current || m_current->toolVectorMode != 3)
        return to.z - from.z;
    // Points with the same x and y have the same radius, so the radial measure would give 0 for a
    // move straight along z; its z difference is used instead.
    if (std::fabs(from.x - to.x) < 1e-5 && std::fabs(from.y - to.y) < 1e-5)
        return to.z - from.z;
    // From (3, 4, 0) to (6, 8, 0) the radius grows from 5 to 10, a rise of 5; a move inwards gives
    // a negative value.
    return std::hypot(to.x, to.y) - std::hypot(from.x, from.y);
}

double ToolAxisController::Rise(TpMovement const& move) const
{
    return DeltaDistanceAlongToolVector(move.Geometry().StartPt(), move.Geometry().EndPt());
}

// Lays the last approach along the tool vector, ending where it did, with its length stretched for
// the tilt. A move of length 10 square to the level direction has sinA = 1; with sinB = 0.8 the
// new length is 12.5, and 12.5 × 0.8 is again 10 away from the level direction.
void ToolAxisController::PlaceLastApproachByPlungeRule(TpMovement& last, VectorEnt const& levelDirection,
                                                       VectorEnt const& toolVector)
{
    VectorEnt const m = MoveDirection(last);
    VectorEnt const t = toolVector.Normalized();
    double const sinA = SineBetween(levelDirection, m);
    double const sinB = SineBetween(levelDirection, t);
    double length = m.Length();
    // Near-parallel directions, or a level move of no length, make the product almost 0; the old
    // length is then kept, as the division would throw the start far away.
    if (std::fabs(sinA * sinB) >= 0.001)
        length = m.Length() / (sinA * sinB);
    last.Geometry().SetStartPt(last.Geometry().EndPt() + t * length);
}

// Handles four cases in turn: a single approach, a level leading move, a downward one and a rising
// one. Only the list's geometry and tool vectors change; the first deposition move is read only.
void ToolAxisController::AdjustApproachMovesFromFirstMove(TpMovement const& first, TpMovementList& a)
{
    std::size_t const n = a.size();
    if (n == 0)
        return;
    VectorEnt const tv = first.toolVector;
    if (n == 1)
    {
        a[0]->toolVector = tv;
        ProfileEnt& geometry = a[0]->Geometry();
        // Dividing by the vector's length keeps the move's length even when the tool vector is not
        // a unit vector.
        geometry.SetStartPt(geometry.EndPt() + tv * (geometry.Length() / tv.Length()));
        return;
    }

    int const mode = m_current ? m_current->toolVectorMode : 1;
    VectorEnt const d = MoveDirection(*a[n - 2]);
    // The first segment is judged by its second approach, later ones by their first. At least two
    // moves exist here, so index 1 is valid.
    std::size_t const j = m_firstSegment ? 1 : 0;
    double const rise0 = Rise(*a[j]);
    TpMovement const* previous = m_previousLastMove.get();

    if (std::fabs(rise0) < 1e-8)
    {
        if (std::fabs(Rise(*a[n - 1])) < 1e-8)
            a[n - 1]->toolVector = tv;
        else
        {
            // The loops below touch the last r - 1 moves: with n = 4 and a feed move at the end, r
            // is 3 and moves 3 and 2 are re-aimed. As r never exceeds n, i stays at 1 or more and
            // a[i - 1] exists.
            std::size_t const r = n == 2 ? 2 : (a[n - 1]->isFeedMove ? 3 : 2);
            for (std::size_t i = n - 1; i >= n - r + 1; --i)
                a[i]->toolVector = tv;
            // This must come before the loop, which keeps whatever length it finds on the last
            // move.
            PlaceLastApproachByPlungeRule(*a[n - 1], d, tv);
            for (std::size_t i = n - 1; i >= n - r + 1; --i)
            {
                ReAimFromEnd(*a[i], tv);
                // Working backwards, each move's end is settled before its own start is computed
                // from it, so the chain stays joined.
                a[i - 1]->Geometry().SetEndPt(a[i]->Geometry().StartPt());
            }
        }
        if (previous)
        {
            a[0]->Geometry().SetStartPt(previous->Geometry().EndPt());
            a[0]->toolVector = previous->toolVector;
        }
        if (mode == 3)
            return;
        if (n == 2 || n == 3)
        {
            if (previous)
                a[0]->toolVector = previous->toolVector;
            AddRapidFanningMoves(a);
        }
        return;
    }

    // With either flag set the sign of the rise is read the other way: a rise of 5 then counts as
    // downward and one of -5 as rising.
    bool const reversedSense = m_current && (m_current->rotaryReversed || m_current->insideRadial);
    bool const downward = reversedSense ? rise0 > 0.0 : rise0 < 0.0;
    if (downward)
    {
        for (std::shared_ptr<TpMovement> const& move : a)
            move->toolVector = tv;
        for (std::size_t i = n - 1; i >= 1; --i)
        {
            ReAimFromEnd(*a[i], tv);
            a[i - 1]->Geometry().SetEndPt(a[i]->Geometry().StartPt());
        }
        // The first approach becomes one tool vector long, whatever its length was.
        a[0]->Geometry().SetStartPt(a[0]->Geometry().EndPt() + tv);
        if (mode != 3)
            AddRapidFanningMoves(a);
        return;
    }

    // Rising: the first move leaves along the previous segment's vector and rises as much as before.
    if (previous)
        a[0]->toolVector = previous->toolVector;
    a[n - 1]->toolVector = tv;
    VectorEnt const w = a[0]->toolVector;
    double const h = std::fabs(Rise(*a[0]));
    // Mode 1 keeps the z rise, the others the length along the vector. For w = (0.6, 0, 0.8) and h
    // = 4, mode 1 scales by 5 and moves the end by (3, 0, 4); otherwise the scale is 4.
    double const scale = mode == 1 ? h / w.z : h / w.Length();
    a[0]->Geometry().SetEndPt(a[0]->Geometry().StartPt() + w * scale);
    for (std::size_t i = 1; i < n; ++i)
        a[i]->Geometry().SetStartPt(a[i - 1]->Geometry().EndPt());
    if (previous)
        a[0]->Geometry().SetStartPt(previous->Geometry().EndPt());
    if (mode == 3)
        return;
    if (n == 2 || n == 3)
    {
        // A clone of the last move carries the deposition vector for the fanning to turn towards.
        a.push_back(a[n - 1]->Clone());
        // The clone is taken first because with two approaches a[1] is the last move itself, and
        // its deposition vector is overwritten here. The clone must still stand last after the
        // fanning, since pop_back removes whatever is there.
        a[1]->toolVector = a[0]->toolVector;
        AddRapidFanningMoves(a);
        a.pop_back();
    }
}

void ToolAxisController::AdjustRetractMoveFromLastMove(TpMovement const& last, TpMovement& retract)
{
    VectorEnt const tv = last.toolVector;
    retract.toolVector = tv;
    // The rise is read before the end moves. The retract then runs that far along the tool vector,
    // measured from the deposition move's end.
    double const h = std::fabs(Rise(retract));
    retract.Geometry().SetEndPt(last.Geometry().EndPt() + tv * (h / tv.Length()));
}

void ToolAxisController::AddRapidFanningMoves(TpMovementList& approaches)
{
    // Without an earlier segment's last move there is no vector to turn from, and without
    // five-axis parameters no increment to turn by.
    if (!m_previousLastMove || m_firstSegment || !m_current || !m_current->fiveAxisParams)
        return;
    OrvexKernel::AddFanningMoves(m_current->fiveAxisParams->IncAngle(false) * std::numbers::pi / 180.0,
                                 IsMetric() ? 0.01 : 0.0005, approaches);
}
