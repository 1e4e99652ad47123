/*
 * Trims and fillets 2-D lines by giving the ends fixed roles: e2 is the end that moves to a
 * crossing or tangent point, e1 stays. To move the other end, a caller sets the line's reversal
 * flag; the line is then swapped before the work and swapped back after it, so its direction is
 * kept.
 */
#include "MCTivu/Lines2D.h"

#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"

#include <cmath>
#include <utility>

bool test_p2d(p_2d const& a, p_2d const& b, double distance)
{
    return distance > std::hypot(a.x - b.x, a.y - b.y);
}

void line_2d(p_2d const& a, p_2d const& b, l_2d& line)
{
    line.e1 = a;
    line.e2 = b;
}

void trunc_line(double d, l_2d& line)
{
    p_2d const s = line.e1, e = line.e2;
    // The share of the length to cut: d = 2 on a line of length 10 gives 0.2, and the ends move to
    // 0.2 and 0.8 of the old line.
    double const t = d / std::hypot(e.x - s.x, e.y - s.y);
    line.e1 = p_2d{s.x + t * (e.x - s.x), s.y + t * (e.y - s.y)};
    line.e2 = p_2d{s.x + (1.0 - t) * (e.x - s.x), s.y + (1.0 - t) * (e.y - s.y)};
}

void reverse_ln(l_2d& line)
{
    std::swap(line.e1, line.e2);
}

void reverse_lines(l_2d& a, l_2d& b, bool reverseA, bool reverseB)
{
    if (reverseA)
        reverse_ln(a);
    if (reverseB)
        reverse_ln(b);
}

void trim_ln_2d(l_2d& a, l_2d& b, bool reverseA, bool reverseB, bool& success)
{
    reverse_lines(a, b, reverseA, reverseB);
    p_2d crossing;
    success = l_ints(a, b, crossing);
    if (success)
        a.e2 = crossing;
    // Runs after a failure too, so the line keeps its direction.
    reverse_lines(a, b, reverseA, reverseB);
}

void fillet_ln_2d(l_2d& a, l_2d& b, a_2d& arc, double radius, bool reverseA, bool reverseB, bool& success)
{
    success = false;
    if (radius < tol)
        return;
    p_2d crossing;
    if (!l_ints(a, b, crossing))
        return;
    reverse_lines(a, b, reverseA, reverseB);
    // The lambda lets a failed step return early and still reach the swap back below.
    [&]
    {
        l_2d offsetA, offsetB;
        p_2d centre;
        // The centre lies a radius away from both lines, where their offsets cross.
        if (!l_offset(a, radius, b.e1, offsetA) || !l_offset(b, radius, a.e1, offsetB) ||
            !l_ints(offsetA, offsetB, centre))
            return;
        p_2d t1, t2;
        double ta = 0.0, tb = 0.0;
        if (!proj_pt_ln(centre, a, t1, ta))
            return;
        // A foot before e1 has a negative parameter; trimming to it would turn the line round.
        if (ta >= 0.0)
            a.e2 = t1;
        if (!proj_pt_ln(centre, b, t2, tb))
            return;
        if (tb >= 0.0)
            b.e2 = t2;
        // A positive cross product means a counter-clockwise turn from t1 to t2: about (0, 0),
        // from (1, 0) to (0, 1) gives 1. Otherwise the two points change places.
        double const cross = (t1.x - centre.x) * (t2.y - centre.y) - (t1.y - centre.y) * (t2.x - centre.x);
        if (cross > 0.0)
            constr_arc_new(centre, t1, t2, tol, arc, success);
        else
            constr_arc_new(centre, t2, t1, tol, arc, success);
    }();
    reverse_lines(a, b, reverseA, reverseB);
}

void calc_fil_cpts(l_2d const& A, l_2d const& B, l_2d const& C, l_2d const& D, p_2d& P1, p_2d& P2, p_2d& P3,
                   p_2d& P4)
{
    l_2d const L1{C.e2, A.e1};
    l_2d const L2{D.e2, B.e1};
    l_2d const L3{A.e2, C.e1};
    l_2d const L4{B.e2, D.e1};
    l_ints(L1, L2, P1);
    l_ints(L2, L3, P2);
    l_ints(L3, L4, P3);
    l_ints(L4, L1, P4);
}
