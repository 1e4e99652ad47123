/*
 * Works out how many earlier passes lie beside each stretch of a contour, splits the moves where
 * that number changes, and writes output reduction instructions where it is high enough. With a
 * bead width, ApplyMeltReduction only sets stacking numbers, and
 * AddMeltReductionInstructionsByStackingNumber has to follow it to write the instructions. Without
 * a bead width the instructions are written at once from the pass numbers. Segments are compared
 * only with those before them in the section, so the section's order decides the result.
 */
#include "Baskel/QUORCore/Features/QUOROverlapOutputReducable.h"

#include "Baskel/Toolpath/TpSection.h"
#include "Tivu/PointList.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

namespace
{
constexpr double kEqualTol = 1e-8;
constexpr double kGapTol = 1e-5;
constexpr double kTenDegrees = 0.17453292519943295;
constexpr double kOneDegree = 0.017453292519943295;

// Signed turn from a to b in radians, positive counterclockwise, with z ignored: from (1, 0) to
// (0, 1) it is a quarter turn. A vector without XY length gives 0 and so passes as parallel.
double XYAngle(VectorEnt const& a, VectorEnt const& b)
{
    return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
}

VectorEnt Dir(TpMovement const& m)
{
    return m.Geometry().EndPt() - m.Geometry().StartPt();
}

VectorEnt At(TpMovement const& m, double t)
{
    VectorEnt const& s = m.Geometry().StartPt();
    return s + (m.Geometry().EndPt() - s) * t;
}

// Parameter of the point of move m nearest to p, in [0, 1].
double ClampedParameter(TpMovement const& m, VectorEnt const& p)
{
    VectorEnt const d = Dir(m);
    double const lenSq = d.Dot(d);
    // A move without length has no direction to project on, so its start stands for the whole
    // move.
    if (lenSq <= 0.0)
        return 0.0;
    return std::clamp((p - m.Geometry().StartPt()).Dot(d) / lenSq, 0.0, 1.0);
}

double DistanceTo(TpMovement const& m, VectorEnt const& p)
{
    double sq = 0.0;
    // The geometry hands back the squared distance, hence the root below.
    m.Geometry().ClosestPoint(p, sq);
    return std::sqrt(sq);
}

// A stretch of the move being examined, as parameters from 0 to 1 along it, that lies beside one
// earlier move, with that earlier move's stacking number.
struct Interval
{
    double start;
    double end;
    int64_t stacking;
};

// Start of a stretch with one stacking number; it runs to the next breakpoint, or to the end of
// the move after the last one.
struct Breakpoint
{
    double t;
    int64_t stacking;
};

// An earlier segment as later ones see it. The boxes hold two corners per contour move, in the
// order of the moves, and OverlapIntervals steps through both together.
struct PreviousPass
{
    TpSegment segment;
    int64_t pass;
    // Each move's box, lowest corner then highest, as FinishPass leaves the segment.
    std::vector<VectorEnt> boxes;
};

// Only while a debugger listens: the lines would otherwise cost a formatted text per move for nothing.
void DebugLine(wchar_t const* format, int a, int b = 0)
{
    // Written whether or not a debugger is attached: system-wide debug-output viewers read it too.
    wchar_t text[96];
    std::swprintf(text, 96, format, a, b);
    OutputDebugStringW(text);
}

// Collects the stretches of m that lie beside earlier moves. They come in the order of the earlier
// moves, not sorted along m, and may overlap; Breakpoints sorts that out.
std::vector<Interval> OverlapIntervals(TpMovement const& m, std::vector<PreviousPass> const& previous,
                                       double w)
{
    std::vector<Interval> out;
    VectorEnt const& s = m.Geometry().StartPt();
    VectorEnt const& e = m.Geometry().EndPt();
    // Two beads exactly one width apart only touch, so a distance within 1e-8 of the width does
    // not count as reached.
    auto const reach = [w](double d) { return d < w && std::fabs(d - w) >= kEqualTol; };
    // Every distance below is at least the gap between the two moves' boxes: a move whose box lies farther
    // than the bead (and a margin far above rounding) reaches nothing, and its angle is not worked out.
    VectorEnt const low = m.Geometry().MinPt();
    VectorEnt const high = m.Geometry().MaxPt();
    double const beyond = (w + 1e-6) * (w + 1e-6);
    auto const apart = [&](VectorEnt const& qLow, VectorEnt const& qHigh)
    {
        double const gx = std::max({0.0, qLow.x - high.x, low.x - qHigh.x});
        double const gy = std::max({0.0, qLow.y - high.y, low.y - qHigh.y});
        double const gz = std::max({0.0, qLow.z - high.z, low.z - qHigh.z});
        return gx * gx + gy * gy + gz * gz > beyond;
    };
    for (auto const& record : previous)
    {
        // Only neighbouring passes count: a move of pass 3 is compared with earlier segments of
        // passes 2, 3 and 4.
        if (std::llabs(record.pass - m.passNumber) > 1)
            continue;
        VectorEnt const* box = record.boxes.data();
        for (auto const& q : record.segment.contourMoves)
        {
            bool const far = apart(box[0], box[1]);
            // Advanced before the skip below, or the boxes would fall out of step with the moves.
            box += 2;
            if (far)
                continue;
            double const angle = std::fabs(XYAngle(Dir(m), Dir(*q)));
            // Only moves within ten degrees of parallel lie side by side, whether they run the
            // same way or opposite ways; crossing moves are ignored.
            if (!(angle < kTenDegrees || std::fabs(angle - TivuNum::Pi) < kTenDegrees))
                continue;
            // With both ends in reach the whole move counts as covered, and the ends of the
            // earlier move need no look.
            bool const sIn = reach(DistanceTo(*q, s));
            bool const eIn = reach(DistanceTo(*q, e));
            if (sIn && eIn)
            {
                out.push_back({0.0, 1.0, q->stackingNumber});
                continue;
            }
            VectorEnt const& p0 = q->Geometry().StartPt();
            VectorEnt const& p1 = q->Geometry().EndPt();
            bool const p0In = reach(DistanceTo(m, p0));
            bool const p1In = reach(DistanceTo(m, p1));
            double const t0 = ClampedParameter(m, p0);
            double const t1 = ClampedParameter(m, p1);
            double const span = At(m, t0).Distance(At(m, t1));
            // Otherwise the earlier move must have both ends in reach, or each move one end with a
            // shared stretch longer than 1e-5. For example, with width 2, m from (0, 0) to (10, 0)
            // and q from (4, 1) to (20, 1), the end of m and the start of q are in reach, which
            // gives the interval 0.4 to 1.
            if ((p0In && p1In) || ((sIn || eIn) && (p0In || p1In) && span > kGapTol))
                out.push_back({std::min(t0, t1), std::max(t0, t1), q->stackingNumber});
        }
    }
    return out;
}

std::vector<Breakpoint> Breakpoints(std::vector<Interval> const& intervals)
{
    std::vector<Breakpoint> out;
    double a = 0.0;
    while (a < 1.0)
    {
        bool any = false;
        int64_t highest = 0;
        double next = 1.0;
        for (auto const& iv : intervals)
        {
            // An interval starting within 1e-8 ahead counts as begun, so rounding does not show up
            // as a gap in the cover.
            bool const started = iv.start <= a || std::fabs(iv.start - a) < kEqualTol;
            if (started && iv.end > a)
            {
                highest = any ? std::max(highest, iv.stacking) : iv.stacking;
                any = true;
                next = std::min(next, iv.end);
            }
            if (iv.start > a)
                next = std::min(next, iv.start);
        }
        // One more than the highest neighbour, as this pass lies against it.
        out.push_back({a, any ? 1 + highest : 0});
        // The next position is strictly greater than the present one, since only starts and ends
        // beyond it were considered; that is what ends the loop.
        a = next;
    }
    return out;
}

// Closes a small seam gap of a closed pass in the copy kept as an earlier pass.
void CloseSeamGap(TpSegment& copy, double w)
{
    auto& moves = copy.contourMoves;
    if (moves.empty())
        return;
    TpMovement& first = *moves.front();
    TpMovement& last = *moves.back();
    VectorEnt const gap = first.Geometry().StartPt() - last.Geometry().EndPt();
    // A gap of a bead width or more means an open pass, which stays open.
    if (gap.Length() >= w)
        return;
    double const turn = std::fabs(XYAngle(Dir(first), Dir(last)));
    double const gapTurn = std::fabs(XYAngle(gap, Dir(last)));
    // Both directions agree within one degree, so the pass runs straight through the seam and the
    // last move only needs to be lengthened.
    if (turn < kOneDegree && gapTurn < kOneDegree)
    {
        last.Geometry().SetEndPt(first.Geometry().StartPt());
    }
    else if (turn < 1.9198621771937625 && gapTurn < 1.0471975511965976)
    {
        // For turns under 110 degrees, with the gap under 60 degrees off the last move, both ends
        // meet at the last end's projection on the first move's line. With width 2, a last move
        // down to (0, 1) and a first move from (1, 0) to (10, 0) meet at (0, 0).
        VectorEnt const d = Dir(first);
        double const lenSq = d.Dot(d);
        if (lenSq <= 0.0)
            return;
        VectorEnt const& s = first.Geometry().StartPt();
        VectorEnt const x = s + d * ((last.Geometry().EndPt() - s).Dot(d) / lenSq);
        first.Geometry().SetStartPt(x);
        last.Geometry().SetEndPt(x);
    }
}

// The copy kept as an earlier pass made final: its seam gap closed, then its moves' boxes taken.
void FinishPass(PreviousPass& kept, double w)
{
    // Closing the seam moves end points, so boxes taken earlier could wrongly rule out a move
    // within reach.
    CloseSeamGap(kept.segment, w);
    kept.boxes.clear();
    for (auto const& q : kept.segment.contourMoves)
        kept.boxes.insert(kept.boxes.end(), {q->Geometry().MinPt(), q->Geometry().MaxPt()});
}
} // namespace

// The cap is one below the pass number because the number counts the passes underneath: with
// reduction from pass 3 on, a move needs stacking number 2.
QUOROverlapOutputReducable::QUOROverlapOutputReducable(double meltOverlapOutput, double cornerOutputReduction,
                                                       int minReducedPassNum)
    : m_meltOverlapOutput(meltOverlapOutput), m_cornerOutputReduction(cornerOutputReduction),
      m_stackingCap(minReducedPassNum - 1), m_minReducedPassNum(minReducedPassNum)
{
}

// A minimum pass number of zero or less turns the whole reduction off.
void QUOROverlapOutputReducable::ApplyMeltReduction(TpSection& section, double beadWidth) const
{
    if (m_minReducedPassNum <= 0)
        return;
    if (beadWidth <= 0.0)
        ApplyMeltReductionOnSpecifiedPasses(section);
    else if (m_minReducedPassNum == 1)
        ApplyBoundaryMeltReductionOn1stPass(section, beadWidth);
    else
        ApplyBoundaryMeltReductionOn2ndorGreaterPass(section, beadWidth);
}

void QUOROverlapOutputReducable::ApplyBoundaryMeltReductionOn1stPass(TpSection& section, double) const
{
    if (m_minReducedPassNum != 1)
        return;
    // The cap is 0 in this mode, so the value 1 puts these moves over the threshold without
    // comparing any passes.
    for (auto const& segment : section)
        if (segment)
            for (auto const& move : segment->contourMoves)
                if (move->lineKind == 0)
                    move->stackingNumber = 1;
}

void QUOROverlapOutputReducable::ApplyBoundaryMeltReductionOn2ndorGreaterPass(TpSection& section,
                                                                              double w) const
{
    if (m_minReducedPassNum <= 1)
        return;
    int64_t const cap = m_stackingCap;
    std::vector<PreviousPass> previous;
    int b = -1;
    for (auto const& segment : section)
    {
        ++b;
        if (!segment || segment->contourMoves.empty())
            continue;
        auto& moves = segment->contourMoves;
        // The first move's pass number stands for the whole segment.
        int64_t const pass = moves.front()->passNumber;
        for (size_t d = 0; d < moves.size(); ++d)
        {
            DebugLine(L"Now working on move %d of segment %d\n", static_cast<int>(d), b);
            // Until an earlier segment has been kept there is nothing to compare with, and the
            // moves keep the stacking numbers they came with.
            if (previous.empty())
                break;
            TpMovement& move = *moves[d];
            std::vector<Breakpoint> points = Breakpoints(OverlapIntervals(move, previous, w));
            // Nothing lies beside the move. Without breakpoints no pieces are made, so the move
            // stays whole and gets number 0 below.
            if (points.size() == 1 && points[0].stacking == 0)
                points.clear();
            // Numbers above the cap are all reduced alike; levelling them avoids splits that would
            // change nothing.
            for (auto& p : points)
                p.stacking = std::min(p.stacking, cap);
            for (size_t k = 1; k < points.size();)
            {
                if (points[k].stacking >= cap && points[k - 1].stacking >= cap)
                    points.erase(points.begin() + static_cast<std::ptrdiff_t>(k));
                else
                    ++k;
            }

            TpMovementList pieces;
            for (size_t k = 0; k < points.size(); ++k)
            {
                VectorEnt const from = At(move, points[k].t);
                VectorEnt const to =
                    k + 1 < points.size() ? At(move, points[k + 1].t) : move.Geometry().EndPt();
                // Neighbouring stretches with equal numbers grow into one piece. With cap 2, the
                // numbers 1, 2, 2 from 0, 0.4 and 0.6 leave two pieces that meet at 0.4.
                if (!pieces.empty() && pieces.back()->stackingNumber == points[k].stacking)
                {
                    pieces.back()->Geometry().SetEndPt(to);
                    continue;
                }
                // The tolerance is compared with the squared distance, so stretches up to 1e-4
                // long make no piece.
                if (to.DistanceSquared(from) <= kEqualTol)
                    continue;
                auto piece = move.Clone();
                piece->Geometry().SetStartPt(from);
                piece->Geometry().SetEndPt(to);
                piece->stackingNumber = points[k].stacking;
                pieces.push_back(std::move(piece));
            }
            if (pieces.empty())
            {
                move.stackingNumber = 0;
                continue;
            }
            auto const at = moves.begin() + static_cast<std::ptrdiff_t>(d);
            // The pieces are finished clones by now, as the reference to the move must not be used
            // once its slot is erased.
            moves.erase(at);
            moves.insert(moves.begin() + static_cast<std::ptrdiff_t>(d), pieces.begin(), pieces.end());
            // Steps over the new pieces so that they are not examined again: three pieces put in
            // at 4 leave the index at 6, and the loop goes on at 7.
            d += pieces.size() - 1;
        }
        DebugLine(L"Adding segment %d to previousPasses\n", b);

        PointList corners;
        // Turns of more than five degrees count as corners. Pieces of one split move run in the
        // same direction and add none, and the joint between the last and first moves is not
        // looked at.
        for (size_t i = 1; i < moves.size(); ++i)
            if (std::fabs(XYAngle(Dir(*moves[i - 1]), Dir(*moves[i]))) > m_cornerAngle)
                corners.Add(moves[i - 1]->Geometry().EndPt());
        if (pass >= m_minReducedPassNum)
            SimplifyCorners(segment, w, corners);
        // Runs after the corners, because raising their numbers can make neighbours alike that
        // were not before.
        CombineSimilarStackingNumberMoves(segment, w);

        // Kept only once its numbers are final: later passes add one to them, which is how the
        // count climbs from pass to pass.
        previous.push_back({TpSegment(*segment), pass, {}});
        FinishPass(previous.back(), w);
    }
}

// Looks for runs below the cap lying between moves at or above it, and lifts a short run around a
// single corner to the reduced level, so that reduction is not switched off and on again there.
void QUOROverlapOutputReducable::SimplifyCorners(std::shared_ptr<TpSegment> segment, double w,
                                                 PointList const& corners) const
{
    auto& moves = segment->contourMoves;
    int64_t const n = static_cast<int64_t>(moves.size());
    int64_t const cap = m_stackingCap;
    auto const st = [&](int64_t i) { return moves[i]->stackingNumber; };
    int64_t k = 0;
    while (k < n - 1)
    {
        int64_t s = -1;
        // With cap 2 and numbers 2, 2, 0, 1, 2 the run starts at index 2 and ends at index 3.
        for (; k < n - 1; ++k)
            if (st(k) >= cap && st(k + 1) < cap)
            {
                s = k + 1;
                break;
            }
        if (s < 0)
            return;
        int64_t e = -1;
        for (int64_t j = s; j < n - 1; ++j)
            if (st(j) < cap && st(j + 1) >= cap)
            {
                e = j;
                break;
            }
        // The run lasts to the end of the segment, so no other run can follow it.
        if (e < 0)
            return;

        int64_t atCorner = -1;
        int found = 0;
        for (int64_t j = s; j <= e; ++j)
        {
            VectorEnt const& end = moves[j]->Geometry().EndPt();
            for (int c = 0; c < corners.Size(); ++c)
            {
                VectorEnt const p = corners.GetAt(c);
                double const dx = p.x - end.x, dy = p.y - end.y;
                // Compared in XY only; the squared limit means a distance of 1e-5.
                if (dx * dx + dy * dy < 1e-10)
                {
                    ++found;
                    atCorner = j;
                    break;
                }
            }
        }
        if (found == 1 && atCorner != n - 1)
        {
            TpMovement const& in = *moves[atCorner];
            TpMovement const& out = *moves[atCorner + 1];
            // The incoming direction is reversed, so this is the angle between the two legs: a
            // right angle gives 90 degrees and a sharper corner less.
            double const theta =
                std::fabs(XYAngle(in.Geometry().StartPt() - in.Geometry().EndPt(), Dir(out)));
            double length = 0.0;
            for (int64_t j = s; j <= e; ++j)
                length += moves[j]->Geometry().Length();
            double const tangent = std::tan(theta / 2.0);
            double const n3 = std::min<double>(m_minReducedPassNum, 3.0);
            // The sharper the corner, the longer the run that is lifted. For pass number 3 and
            // width 2 the limit is 12 at 90 degrees and about 20.8 at 60 degrees. Legs folded onto
            // each other give tangent 0 and are lifted at any length.
            if (tangent <= 0.0 || length < 2.0 * n3 * w / tangent)
                for (int64_t j = s; j <= e; ++j)
                    moves[j]->stackingNumber = m_minReducedPassNum;
        }
        k = e + 1;
    }
}

// Joins neighbours that would be treated alike and lie on one line, undoing splits that no longer
// matter. Below the cap the numbers must be equal; from the cap on any two will do.
void QUOROverlapOutputReducable::CombineSimilarStackingNumberMoves(std::shared_ptr<TpSegment> segment,
                                                                   double) const
{
    auto& moves = segment->contourMoves;
    int64_t const cap = m_stackingCap;
    size_t i = 0;
    while (moves.size() > 1 && i < moves.size() - 1)
    {
        TpMovement& c = *moves[i];
        TpMovement const& n = *moves[i + 1];
        bool const similar =
            (c.stackingNumber < cap && n.stackingNumber < cap && c.stackingNumber == n.stackingNumber) ||
            (c.stackingNumber >= cap && n.stackingNumber >= cap);
        VectorEnt const& cs = c.Geometry().StartPt();
        VectorEnt const& ce = c.Geometry().EndPt();
        VectorEnt const& ne = n.Geometry().EndPt();
        bool straight = similar && std::fabs(XYAngle(ce - cs, ne - ce)) < kGapTol;
        if (straight)
        {
            // A tiny angle can still displace the joint on long moves: two moves of 100 turning by
            // 8e-6 leave it about 4e-4 off the chord, so the distance is checked too.
            VectorEnt const d = ne - cs;
            double const lenSq = d.Dot(d);
            double const t = lenSq > 0.0 ? (ce - cs).Dot(d) / lenSq : 0.0;
            straight = (cs + d * t).Distance(ce) < kGapTol;
        }
        if (!straight)
        {
            ++i;
            continue;
        }
        // The end point is a reference into the next move, so it has to be copied before that move
        // is erased. The index stays put, to test the longer move against its new neighbour.
        c.Geometry().SetEndPt(ne);
        c.stackingNumber = std::max(c.stackingNumber, n.stackingNumber);
        moves.erase(moves.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
}

// Reads the numbers set by ApplyMeltReduction, so it has to run after it.
void QUOROverlapOutputReducable::AddMeltReductionInstructionsByStackingNumber(TpSection& section) const
{
    if (m_minReducedPassNum > 0)
        WriteInstructions(section, true);
}

void QUOROverlapOutputReducable::ApplyMeltReductionOnSpecifiedPasses(TpSection& section) const
{
    if (m_minReducedPassNum > 1)
        WriteInstructions(section, false);
}

// Follows one on, off or corner state through the whole section and writes an instruction where it
// changes. With threshold 2, numbers 0, 2, 2, 1 in ordinary moves put "on" before the second move
// and "off" before the fourth. Each instruction is one shared object, which lets the last loop
// find "on" by its pointer.
void QUOROverlapOutputReducable::WriteInstructions(TpSection& section, bool byStackingNumber) const
{
    auto const on = std::make_shared<TpOutputReductionOnOff>(true, m_meltOverlapOutput);
    auto const corner = std::make_shared<TpOutputReductionOnOff>(true, m_cornerOutputReduction);
    auto const off = std::make_shared<TpOutputReductionOnOff>(false, 0.0);
    enum class State
    {
        Off,
        On,
        Corner
    } state = State::Off;
    int64_t lastPass = 0;
    int64_t const threshold = byStackingNumber ? m_stackingCap : m_minReducedPassNum;

    for (auto const& segment : section)
    {
        if (!segment)
            continue;
        auto& moves = segment->contourMoves;
        for (size_t i = 0; i < moves.size(); ++i)
        {
            TpMovement& move = *moves[i];
            auto const before = [&](std::shared_ptr<TpInstruction> const& x)
            {
                // Attached behind the previous move of the segment where there is one; the first
                // move has to carry it itself.
                if (i > 0)
                    moves[i - 1]->AddPostInstruction(x);
                else
                    move.AddPreInstruction(x);
            };
            if (move.lineKind == 1)
            {
                if (state != State::Corner)
                    before(corner);
                state = State::Corner;
                continue;
            }
            if (move.lineKind != 0)
            {
                if (state == State::On)
                    before(off);
                state = State::Off;
                continue;
            }
            int64_t value = move.stackingNumber;
            if (!byStackingNumber)
            {
                // A move without a pass number inherits the last one seen, also across segments,
                // and keeps it.
                if (move.passNumber < 0)
                    move.passNumber = lastPass;
                lastPass = move.passNumber;
                value = move.passNumber;
            }
            if (state != State::On && value >= threshold)
            {
                move.AddPreInstruction(on);
                state = State::On;
            }
            if (state != State::Off)
            {
                if (value < threshold)
                {
                    move.AddPreInstruction(off);
                    state = State::Off;
                }
                else if (i + 1 == moves.size())
                {
                    // Reduction still on at the last contour move is ended there, so it does not
                    // run on into whatever follows the contour.
                    move.AddPostInstruction(off);
                    state = State::Off;
                }
            }
        }
    }

    // Reduced output starts with the lead-in that brings the head onto a reduced first move.
    for (auto const& segment : section)
    {
        if (!segment || segment->contourMoves.empty() || segment->leadIns.empty())
            continue;
        TpInstructionList* pre = segment->contourMoves.front()->PreInstructions();
        if (!pre)
            continue;
        auto found = std::find(pre->begin(), pre->end(), std::static_pointer_cast<TpInstruction>(on));
        if (found == pre->end())
            continue;
        // Taken off the contour move so that it is not written twice. The corner instruction is a
        // different object and stays where it is.
        pre->erase(found);
        segment->leadIns.front()->AddPreInstruction(on);
    }
}
