/*
 * Turns layers laid out unrolled, with y as arc length and z as radius, into moves round the
 * part's axis, in place. The order of the steps matters: segments are linked, wide turns and gaps
 * are cut into short lines while y / z still gives the angle, and only then are the points
 * wrapped. Wrapping also sets the tool vectors, which the alignment of approaches and retracts
 * then reads. Splitting and wrapping leave moves that are not lines as they are. The mapping for
 * rotary layers stands apart and only permutes axes.
 */
#include "Dravin/DravinGeneric/operation/RadialPreparation.h"

#include "Baskel/Kernel/OrvexKernel.h"
#include "Dravin/DravinGeneric/operation/ToolpathWalk.h"
#include "Tivu/MadeEntities.h"

#include <cmath>
#include <limits>

namespace
{
// Five degrees in radians, about 0.0873. A move or gap that turns by exactly this much stays
// whole.
constexpr double RadialStep = TivuNum::Pi / 36.0;
constexpr double RadialPointTol = 1e-5;
// A radius below this counts as lying on the axis, where y / z has no usable value. It also serves
// as the slack when lengths are compared.
constexpr double RadialNearZero = 1e-8;

using RadialLayerList = std::vector<std::shared_ptr<TpLayer>>;

// A null move counts as not being a line, so Split passes it along without touching it.
bool IsRadialLine(TpMovement const* move)
{
    return move && move->Geometry().Type() == EntType::Line;
}

// The point of the part's frame for a point of the unrolled frame: y / z is the turn about the axis.
VectorEnt WrapPoint(VectorEnt const& p, double radialOffset)
{
    // The radius must not be zero. With y = 10 pi and z = 20 the turn is pi / 2, and an offset of
    // 1 gives (0, 21, x). The angle uses the radius before the offset, so the offset shifts a
    // point radially without turning it.
    double const theta = p.y / p.z;
    double const r = p.z + radialOffset;
    return VectorEnt(r * std::cos(theta), r * std::sin(theta), p.x);
}

std::shared_ptr<TpMovement> RadialPiece(TpMovement& move, VectorEnt const& from, VectorEnt const& to)
{
    std::shared_ptr<TpMovement> piece = move.Clone();
    // Instructions left on the clone would be repeated with each piece. Split puts the move's own
    // ones back on its first and last piece.
    piece->ClearPrePostInstructions();
    piece->Geometry().SetStartPt(from);
    piece->Geometry().SetEndPt(to);
    return piece;
}

// The running previous point K of the splitting; unset until a move has ended.
class RadialSplitter
{
public:
    // Rebuilds the list in order, with m_previous following the end of each line it keeps. Pieces
    // that fill a gap are clones of the move behind the gap and go in front of it. A move that is
    // not a line is kept but does not change m_previous.
    void Split(TpMovementList& moves)
    {
        TpMovementList out;
        out.reserve(moves.size());
        for (auto const& move : moves)
        {
            if (!IsRadialLine(move.get()))
            {
                out.push_back(move);
                continue;
            }
            VectorEnt const start = move->Geometry().StartPt();
            VectorEnt const end = move->Geometry().EndPt();
            // A start on the axis has no turn to measure the gap by.
            if (IsSet() && m_previous.Distance(start) > RadialPointTol && start.z >= RadialNearZero)
            {
                // The turn is taken at the radius of the new start. A gap of 7 along y at radius
                // 20 is 0.35 radians, and 0.35 / 0.0873 is just over 4, so it gets 5 pieces.
                double const turn = std::fabs((start.y - m_previous.y) / start.z);
                if (turn > RadialStep)
                    AddPieces(*move, start, std::ceil(turn / RadialStep), out);
            }
            // A line that touches the axis is left out of the result, because its turn could be
            // computed neither here nor in WrapPoint. The next line then measures its gap from the
            // unchanged m_previous.
            if (start.z < RadialNearZero || end.z < RadialNearZero)
                continue;
            double const turn = std::fabs(end.y / end.z - start.y / start.z);
            if (turn <= RadialStep || move->Geometry().Length() < RadialNearZero)
            {
                out.push_back(move);
                m_previous = end;
                continue;
            }
            // Taken after the gap pieces were added, so the pre-instructions land on the move's
            // own first piece and not on the filler before it.
            std::size_t const first = out.size();
            // AddPieces starts from m_previous, which is still off the start if the gap was too
            // small to be filled.
            m_previous = start;
            AddPieces(*move, end, std::ceil(turn / RadialStep), out);
            // Adding the step repeatedly can drift. A remainder above the tolerance gets a closing
            // piece, so that the path reaches the end point.
            if (m_previous.Distance(end) > RadialPointTol)
            {
                out.push_back(RadialPiece(*move, m_previous, end));
                m_previous = end;
            }
            out[first]->AddPreInstructions(move->PreInstructions());
            out.back()->AddPostInstructions(move->PostInstructions());
        }
        moves = std::move(out);
    }

    void SetPrevious(VectorEnt const& p) { m_previous = p; }

private:
    static VectorEnt Unset()
    {
        double const big = std::numeric_limits<double>::max();
        return VectorEnt(big, big, big);
    }
    // For an ordinary point the squared distance overflows to infinity, which is not below the
    // tolerance and so reads as set. The unset value itself gives 0.
    bool IsSet() const { return !(m_previous.DistanceSquared(Unset()) < RadialPointTol * RadialPointTol); }

    // n equal pieces from K to `to`, K following each.
    void AddPieces(TpMovement& move, VectorEnt const& to, double n, TpMovementList& out)
    {
        // Computed once before the loop, because m_previous moves on with each piece. For a turn
        // of 12 degrees n is ceil(12 / 5) = 3, so each piece covers a third of the way.
        VectorEnt const step = (to - m_previous) * (1.0 / n);
        for (double i = 0.0; i < n; i += 1.0)
        {
            VectorEnt const next = m_previous + step;
            out.push_back(RadialPiece(move, m_previous, next));
            m_previous = next;
        }
    }

    VectorEnt m_previous = Unset();
};

// Aligns the approach moves in order, keeping each joined to its neighbours.
void AlignApproachMoves(TpMovementList& approaches, double layerHeight, bool innerDiameter)
{
    for (std::size_t i = 0; i < approaches.size(); ++i)
    {
        if (!approaches[i])
            continue;
        int32_t const moved = AlignRadialMove(*approaches[i], layerHeight, innerDiameter);
        if (moved == 2 && i + 1 < approaches.size() && approaches[i + 1])
            approaches[i + 1]->Geometry().SetStartPt(approaches[i]->Geometry().EndPt());
        else if (moved == 1 && i > 0 && approaches[i - 1])
            approaches[i - 1]->Geometry().SetEndPt(approaches[i]->Geometry().StartPt());
    }
}

// Lead-ins, contour moves and lead-outs are wrapped first, because the approaches and the retract
// derive their tool vectors from a neighbour that must already be in the part's frame. The contour
// list must not be empty, since front() and back() are used on it; the caller checks this.
void WrapRadialSegment(TpSegment& segment, double layerHeight, double radialOffset, double taper,
                       bool innerDiameter)
{
    for (TpMovementList const* list : {&segment.leadIns, &segment.contourMoves, &segment.leadOuts})
        for (auto const& move : *list)
            if (move)
                WrapRadialMove(*move, radialOffset, taper, nullptr);

    TpMovement const* first =
        segment.leadIns.empty() ? segment.contourMoves.front().get() : segment.leadIns.front().get();
    for (auto const& move : segment.approachMoves)
        if (move)
            WrapRadialMove(*move, radialOffset, taper, first);
    AlignApproachMoves(segment.approachMoves, layerHeight, innerDiameter);

    if (segment.retractMove)
    {
        TpMovement const* last =
            segment.leadOuts.empty() ? segment.contourMoves.back().get() : segment.leadOuts.back().get();
        WrapRadialMove(*segment.retractMove, radialOffset, taper, last);
        AlignRadialMove(*segment.retractMove, layerHeight, innerDiameter);
    }
}

// A cyclic permutation, so lengths, angles and handedness are kept: (1, 2, 3) becomes (2, 3, 1),
// and OutOfRotaryFrame turns that back into (1, 2, 3).
VectorEnt IntoRotaryFrame(VectorEnt const& v)
{
    return VectorEnt(v.y, v.z, v.x);
}

VectorEnt OutOfRotaryFrame(VectorEnt const& v)
{
    return VectorEnt(v.z, v.x, v.y);
}
} // namespace

void PrepareRadialToolpath(RadialLayerList& layers, double layerHeight, double radialOffset, double taper,
                           bool innerDiameter)
{
    if (layers.empty())
        return;
    // Linking comes first so that a link, placed among the approaches, goes through splitting and
    // wrapping with them.
    LinkRadialSegments(layers);
    SplitRadialMoves(layers);
    VisitSegments(layers,
                  [&](TpSegment& segment)
                  {
                      if (!segment.contourMoves.empty())
                          WrapRadialSegment(segment, layerHeight, radialOffset, taper, innerDiameter);
                  });
}

void LinkRadialSegments(RadialLayerList& layers)
{
    // The last move of the segment visited before, across sections and layers.
    TpMovement const* previous = nullptr;
    for (auto const& layer : layers)
    {
        if (!layer)
            continue;
        for (auto const& section : layer->Sections())
        {
            if (!section)
                continue;
            for (auto const& segment : section->Segments())
            {
                if (!segment)
                    continue;
                TpMovement const* first = segment->FirstMove();
                // previous is null until a segment with a last move has been passed, so the first
                // segment of the path gets no link.
                if (previous && first &&
                    first->Geometry().StartPt().Distance(previous->Geometry().EndPt()) > RadialPointTol)
                {
                    LineEnt const link(previous->Geometry().EndPt(), first->Geometry().StartPt(),
                                       MadeEntityColor, MadeEntityLevel);
                    // The insertion shifts shared pointers and not the moves they own, so the raw
                    // pointers previous and first stay valid.
                    segment->approachMoves.insert(
                        segment->approachMoves.begin(),
                        std::make_shared<TpLinearMove>(link, first->toolVector, nullptr, false));
                    break;
                }
                if (TpMovement const* last = segment->LastMove())
                    previous = last;
            }
        }
    }
}

void SplitRadialMoves(RadialLayerList& layers)
{
    // One splitter serves all segments, so a gap between two of them is measured too, even across
    // layers. The lists must be fed in the order they are run, or false gaps would be filled. A
    // retract is not cut; its end only becomes the point the next gap is measured from.
    RadialSplitter splitter;
    VisitSegments(layers,
                  [&](TpSegment& segment)
                  {
                      splitter.Split(segment.approachMoves);
                      splitter.Split(segment.leadIns);
                      splitter.Split(segment.contourMoves);
                      splitter.Split(segment.leadOuts);
                      if (segment.retractMove)
                          splitter.SetPrevious(segment.retractMove->Geometry().EndPt());
                  });
}

// May run only once per move: it reads z as the radius, but afterwards z is the position along the
// axis.
void WrapRadialMove(TpMovement& move, double radialOffset, double taper, TpMovement const* reference)
{
    if (!IsRadialLine(&move))
        return;
    ProfileEnt& line = move.Geometry();
    VectorEnt const start = WrapPoint(line.StartPt(), radialOffset);
    VectorEnt const end = WrapPoint(line.EndPt(), radialOffset);
    line.SetStartPt(start);
    line.SetEndPt(end);
    if (!reference)
    {
        // The direction is taken at the move's end, not its start. For an end at (5, 0, 7) radial
        // is (1, 0, 0) and tangent is (0, -1, 0); a taper of 0 leaves the tool vector purely
        // radial.
        VectorEnt const radial = VectorEnt(end.x, end.y, 0.0).Normalized();
        VectorEnt const tangent = radial.Cross(VectorEnt(0.0, 0.0, 1.0)).Normalized();
        move.secondaryToolVector = OrvexKernel::RotateVectorAboutAxis(radial, tangent, taper);
        move.toolVector = move.secondaryToolVector;
        return;
    }
    VectorEnt const& from = reference->Geometry().EndPt();
    // The signed angle about the axis from the reference's end to this move's end. Cross and dot
    // product scale alike, so different radii do not matter: from (10, 0) to (0, 20) it is
    // atan2(200, 0) = pi / 2. Only toolVector is turned by it; secondaryToolVector is copied as it
    // is.
    double const phi = std::atan2(from.x * end.y - from.y * end.x, from.x * end.x + from.y * end.y);
    move.toolVector =
        OrvexKernel::RotateVectorAboutAxis(reference->toolVector, VectorEnt(0.0, 0.0, 1.0), phi);
    move.secondaryToolVector = reference->secondaryToolVector;
}

// Expects a wrapped move whose tool vector is already set, since the radii are measured from x and
// y.
int32_t AlignRadialMove(TpMovement& move, double layerHeight, bool innerDiameter)
{
    if (!IsRadialLine(&move))
        return 0;
    ProfileEnt& line = move.Geometry();
    VectorEnt const start = line.StartPt();
    VectorEnt const end = line.EndPt();
    // The direction compared runs from end to start, so a move that travels exactly against its
    // tool vector is left alone.
    if ((start - end).Normalized().DistanceSquared(move.toolVector.Normalized()) <
        RadialPointTol * RadialPointTol)
        return 0;
    double const rStart = std::hypot(start.x, start.y);
    double const rEnd = std::hypot(end.x, end.y);
    double const d = std::fabs(rStart - rEnd);
    bool const outwardFirst = innerDiameter ? rEnd > rStart : rStart > rEnd;
    double const half = layerHeight / 2.0;
    // A change less than 1e-8 short of the half still counts as reaching it. With a layer height
    // of 2, a radial change of 0.5 returns 0 here, while one of 1 goes on.
    if (d < half && std::fabs(d - half) >= RadialNearZero)
        return 0;
    if (outwardFirst)
    {
        line.SetStartPt(end - move.toolVector * d);
        return 1;
    }
    line.SetEndPt(start + move.toolVector * d);
    return 2;
}

// Calling this twice with the same flag permutes the axes twice, so each call into the frame needs
// exactly one call back.
void TransformRotaryFrame(RadialLayerList& layers, bool intoFrame)
{
    VectorEnt (*map)(VectorEnt const&) = intoFrame ? &IntoRotaryFrame : &OutOfRotaryFrame;
    auto transform = [map](std::shared_ptr<TpMovement> const& move)
    {
        if (!move)
            return;
        ProfileEnt& geometry = move->Geometry();
        geometry.SetStartPt(map(geometry.StartPt()));
        geometry.SetEndPt(map(geometry.EndPt()));
        move->toolVector = map(move->toolVector);
        move->secondaryToolVector = map(move->secondaryToolVector);
    };
    VisitSegments(layers,
                  [&](TpSegment& segment)
                  {
                      for (TpMovementList const* list : {&segment.contourMoves, &segment.leadIns,
                                                         &segment.leadOuts, &segment.approachMoves})
                          for (auto const& move : *list)
                              transform(move);
                      transform(segment.retractMove);
                  });
}
