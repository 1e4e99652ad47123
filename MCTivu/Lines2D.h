#pragma once
// Small constructions on 2-D points and lines: trimming two lines to their crossing, filleting them, and the
// helpers around them. The geometry itself is the host's (l_ints, l_offset, proj_pt_ln, constr_arc_new).
#include "MCTivu/MCTivuExport.h"
#include "platform/host/sdk/HostTypes.h"

// True when the distance is greater than the distance between the points.
MCTIVU_EXPORT bool test_p2d(p_2d const& a, p_2d const& b, double distance);
MCTIVU_EXPORT void line_2d(p_2d const& a, p_2d const& b, l_2d& line);
// Both ends move inwards by d (outwards for a negative d); the line must not have zero length.
MCTIVU_EXPORT void trunc_line(double d, l_2d& line);
MCTIVU_EXPORT void reverse_ln(l_2d& line);
MCTIVU_EXPORT void reverse_lines(l_2d& a, l_2d& b, bool reverseA, bool reverseB);
// Moves the end of a (after the optional reversals) to the crossing with b; b never changes.
MCTIVU_EXPORT void trim_ln_2d(l_2d& a, l_2d& b, bool reverseA, bool reverseB, bool& success);
// Trims a and b to the fillet of the radius between them and gives the fillet arc.
MCTIVU_EXPORT void fillet_ln_2d(l_2d& a, l_2d& b, a_2d& arc, double radius, bool reverseA, bool reverseB,
                                bool& success);
// The corners where the lines joining the ends of A, B, C and D cross.
MCTIVU_EXPORT void calc_fil_cpts(l_2d const& A, l_2d const& B, l_2d const& C, l_2d const& D, p_2d& P1, p_2d& P2,
                                 p_2d& P3, p_2d& P4);
