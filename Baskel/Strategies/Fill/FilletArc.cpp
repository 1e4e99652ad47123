/*
 * Replaces the corner between two lines with a tangent arc and cuts both lines back to the points
 * where the arc touches them. MakeFilletArc finds the corner, moves the flagged ends onto it,
 * shifts each line sideways by the radius towards the other one and takes the crossing of the
 * shifted lines as the arc's centre. The helpers turn the joins-at-end flags into a corner end and
 * a free end, so the geometry is written once for either orientation of a line.
 */
#include "Baskel/Strategies/Fill/FilletArc.h"

#include "Baskel/Strategies/ThinWall/PerpendicularLine.h"
#include "Tivu/Intersector.h"
#include "platform/mathkit/IntrLine2Line2.h"
#include "platform/mathkit/IntrSegment2Segment2.h"

#include <cmath>

namespace
{
VectorEnt const& CornerEnd(LineEnt const& line, bool joinsAtEnd)
{
    return joinsAtEnd ? line.EndPt() : line.StartPt();
}

VectorEnt const& FreeEnd(LineEnt const& line, bool joinsAtEnd)
{
    return joinsAtEnd ? line.StartPt() : line.EndPt();
}

void SetCornerEnd(LineEnt& line, bool joinsAtEnd, VectorEnt const& p)
{
    if (joinsAtEnd)
        line.SetEndPt(p);
    else
        line.SetStartPt(p);
}

// The line reaching 100 of its own lengths beyond both ends.
LineEnt ExtendedLine(LineEnt const& line)
{
    VectorEnt const d = line.EndPt() - line.StartPt();
    LineEnt extended(line);
    // A line of length 1 becomes one of length 201, so a corner farther than 100 lengths from a
    // line's ends is not found.
    extended.Set(line.StartPt() - d * 100.0, line.EndPt() + d * 100.0);
    return extended;
}

LineEnt Shifted(LineEnt const& line, VectorEnt const& offset)
{
    LineEnt shifted(line);
    shifted.Set(line.StartPt() + offset, line.EndPt() + offset);
    return shifted;
}

VectorEnt LineDirection(LineEnt const& line)
{
    return line.EndPt() - line.StartPt();
}
} // namespace

bool MakeFilletArc(ArcEnt& fillet, LineEnt& first, LineEnt& second, double radius, bool firstJoinsAtEnd,
                   bool secondJoinsAtEnd)
{
    LineEnt const firstBefore = first;
    LineEnt const secondBefore = second;
    // Returns false so that a failure after the corner ends have moved can undo them and leave in
    // one statement.
    auto restore = [&]
    {
        first.Set(firstBefore.StartPt(), firstBefore.EndPt());
        second.Set(secondBefore.StartPt(), secondBefore.EndPt());
        return false;
    };

    // The corner: a shared end (snapped exactly onto second's), else where the extended lines cross.
    VectorEnt corner;
    if (first.StartPt() == second.StartPt())
    {
        first.SetStartPt(second.StartPt());
        corner = second.StartPt();
    }
    else if (first.EndPt() == second.StartPt())
    {
        first.SetEndPt(second.StartPt());
        corner = second.StartPt();
    }
    else if (first.StartPt() == second.EndPt())
    {
        first.SetStartPt(second.EndPt());
        corner = second.EndPt();
    }
    else if (first.EndPt() == second.EndPt())
    {
        first.SetEndPt(second.EndPt());
        corner = second.EndPt();
    }
    else
    {
        mathkit::FIQuery<double, mathkit::Segment2<double>, mathkit::Segment2<double>> query;
        auto const result = query(ToSegment2(ExtendedLine(first)), ToSegment2(ExtendedLine(second)));
        if (result.numIntersections != 1)
            return false;
        corner = VectorEnt(result.point[0][0], result.point[0][1], first.StartPt().z);
    }
    // A free end on the corner means that a flag names the wrong end or that the line has no
    // length, so it has no direction away from the corner.
    if (FreeEnd(first, firstJoinsAtEnd) == corner || FreeEnd(second, secondJoinsAtEnd) == corner)
        return false;
    double const z = first.StartPt().z;

    SetCornerEnd(first, firstJoinsAtEnd, corner);
    SetCornerEnd(second, secondJoinsAtEnd, corner);
    // Tested only after the ends have moved, because reaching the corner can shorten a line to
    // almost nothing.
    if (first.Length() <= 1e-5 || second.Length() <= 1e-5 || radius <= 1e-5)
        return restore();

    VectorEnt const u1 = (FreeEnd(first, firstJoinsAtEnd) - CornerEnd(first, firstJoinsAtEnd)).Normalized();
    VectorEnt const u2 =
        (FreeEnd(second, secondJoinsAtEnd) - CornerEnd(second, secondJoinsAtEnd)).Normalized();
    VectorEnt const n1 = LineDirection(MakePerpendicularLine(first, false));
    VectorEnt const n2 = LineDirection(MakePerpendicularLine(second, false));
    // Each offset is perpendicular to its line and points to the side the other line runs off to.
    VectorEnt const o1 = u2.ProjectOnto(n1).Normalized() * radius;
    VectorEnt const o2 = u1.ProjectOnto(n2).Normalized() * radius;

    mathkit::FIQuery<double, mathkit::Line2<double>, mathkit::Line2<double>> query;
    auto const result = query(ToLine2(Shifted(first, o1)), ToLine2(Shifted(second, o2)));
    if (result.numIntersections != 1)
        return restore();
    // For lines leaving (0,0) along +x and +y with radius 2, the offsets are (0,2) and (2,0), the
    // centre is (2,2) and the tangent points are (2,0) and (0,2).
    VectorEnt const centre(result.point[0], result.point[1], z);
    VectorEnt const t1 = centre - o1;
    VectorEnt const t2 = centre - o2;
    // A zero offset (parallel lines) puts a tangent point on the centre.
    if (radius - t1.Distance(centre) > 0.001 || radius - t2.Distance(centre) > 0.001)
        return restore();

    VectorEnt const r1 = t1 - centre;
    double const startAngle = NormalizeAngle(std::atan2(r1.y, r1.x), false, false);
    double const sweep = r1.SignedAngleXY(t2 - centre);
    fillet.Set(radius, centre, startAngle, sweep);
    fillet.SetStoredEnds(t1, t2);
    // At a right angle each line loses exactly the radius in length; a sharper corner costs more.
    SetCornerEnd(first, firstJoinsAtEnd, fillet.StartPt());
    SetCornerEnd(second, secondJoinsAtEnd, fillet.EndPt());
    return true;
}
