/*
 * Cuts the bead back before sharp corners of a contour and leads it by a straight move or an arc
 * to a point behind the start of the outgoing move. ApplyPullBack picks the corners,
 * ApplyPullBackToCorner has the pull point found by walking backwards, and AddPullBackAtIndex
 * rewrites the moves. Profile entities and contour moves are addressed by the same index, so the
 * profile is taken anew after each change. The contours as drawn are collected along the way, and
 * later segments are tested for clearance against them.
 */
#include "Baskel/QUORCore/Features/QUORPullBackable.h"

#include "Baskel/QUORCore/Params/QUORPullBackableParams.h"
#include "Baskel/QUORCore/Features/PullBackSuppressVolumes.h"
#include "Baskel/QUORCore/Strategies/BoundaryPassBlocks.h"
#include "Baskel/Toolpath/TpSection.h"
#include "Tivu/LineEnt.h"
#include "Tivu/MadeEntities.h"
#include "Tivu/PointList.h"
#include "Tivu/Profile.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double kDegree = 0.017453292519943295;
constexpr double kFortyDegrees = 0.6981317007977318;
constexpr double kPullBackTenDegrees = 0.17453292519943295;
constexpr double kPullBackGapTol = 1e-5;
constexpr double kPullBackEqualTol = 1e-8;
// Clipper works on integers; this factor is 2 to the power 32, so coordinates are kept to about
// 2.3e-10.
constexpr double kClipperScale = 4294967296.0;

// Signed XY angle from a to b.
double PullBackXYAngle(VectorEnt const& a, VectorEnt const& b)
{
    return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
}

VectorEnt Direction(ProfileEnt const& e)
{
    return e.EndPt() - e.StartPt();
}

double XYLength(VectorEnt const& v)
{
    return std::hypot(v.x, v.y);
}

VectorEnt Unit(VectorEnt const& v)
{
    double const l = v.Length();
    // A zero vector stays zero instead of being divided by its length.
    return l > 0.0 ? v * (1.0 / l) : VectorEnt(0.0, 0.0, 0.0);
}

VectorEnt RotateXY(VectorEnt const& v, double angle)
{
    double const c = std::cos(angle);
    double const s = std::sin(angle);
    return VectorEnt(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}

bool IsClosedContour(Profile const& contour)
{
    if (contour.Size() < 2)
        return false;
    double const gap = contour.MaxGap(true);
    // The second test lets through a gap that exceeds the tolerance by rounding only.
    return gap <= kPullBackGapTol || std::fabs(gap - kPullBackGapTol) < kPullBackEqualTol;
}

// Points of the circle (centre c, radius r) on the segment from a to b, in XY.
std::vector<VectorEnt> CircleCrossings(VectorEnt const& c, double r, VectorEnt const& a, VectorEnt const& b)
{
    std::vector<VectorEnt> out;
    double const dx = b.x - a.x, dy = b.y - a.y;
    double const fx = a.x - c.x, fy = a.y - c.y;
    // Puts the segment, as a plus t times its direction, into the circle equation and solves the
    // quadratic for t; the points lie on the segment for t from 0 to 1.
    double const qa = dx * dx + dy * dy;
    if (qa < 1e-20)
        return out;
    double const qb = 2.0 * (fx * dx + fy * dy);
    double const qc = fx * fx + fy * fy - r * r;
    double disc = qb * qb - 4.0 * qa * qc;
    if (disc < 0.0)
    {
        // A tangent touch within rounding still counts once.
        if (disc < -1e-12 * qb * qb - 1e-20)
            return out;
        disc = 0.0;
    }
    double const root = std::sqrt(disc);
    for (double t : {(-qb - root) / (2.0 * qa), (-qb + root) / (2.0 * qa)})
    {
        // A crossing at an end of the segment must not be lost to rounding.
        if (t < -1e-9 || t > 1.0 + 1e-9)
            continue;
        out.emplace_back(a.x + t * dx, a.y + t * dy, a.z);
    }
    return out;
}

// The first crossing of the arc (from p about c by sweep) with the segment from a to b, as the fraction of
// the sweep at which it lies; negative without one. The arc's own end never counts.
double FirstCrossing(VectorEnt const& c, double r, VectorEnt const& p, double sweep, VectorEnt const& a,
                     VectorEnt const& b)
{
    VectorEnt const endPt = c + RotateXY(p - c, sweep);
    // The chord is directed so that the arc lies to its right for either sign of the sweep; the
    // cross product below then keeps the points on the arc's side.
    VectorEnt const first = sweep > 0.0 ? p : endPt;
    VectorEnt const second = sweep > 0.0 ? endPt : p;
    VectorEnt const chord = second - first;
    std::vector<VectorEnt> kept;
    for (VectorEnt const& pt : CircleCrossings(c, r, a, b))
    {
        VectorEnt const rel = pt - first;
        if (rel.x * chord.y - rel.y * chord.x >= 0.0)
            kept.push_back(pt);
    }
    // The callers pass a segment that begins at the arc's end, which is itself a point of the
    // circle. A real crossing therefore needs a second point.
    if (kept.size() < 2)
        return -1.0;
    double best = -1.0;
    for (VectorEnt const& pt : kept)
    {
        double angle = PullBackXYAngle(p - c, pt - c);
        if (sweep < 0.0)
            angle = -angle;
        // Brings the angle into one full turn measured in the direction of the sweep, so that
        // dividing by the sweep gives the fraction travelled.
        if (angle < 0.0)
            angle += TivuNum::TwoPi;
        double const fraction = angle / std::fabs(sweep);
        if (fraction < 0.99999999 && (best < 0.0 || fraction < best))
            best = fraction;
    }
    return best;
}
} // namespace

// Only the addresses of the settings and the volumes are stored, so both must outlive this object.
QUORPullBackable::QUORPullBackable(QUORPullBackableParams const& params, double beadWidth,
                                   double overlapDistance, double chordTol,
                                   PullBackSuppressVolumes const& suppressVolumes)
    : m_params(&params), m_beadWidth(beadWidth), m_overlapDistance(overlapDistance), m_chordTol(chordTol),
      m_suppressVolumes(&suppressVolumes)
{
}

QUORPullBackable::~QUORPullBackable() = default;

void QUORPullBackable::ApplyPullBack(std::shared_ptr<TpSection>& section)
{
    if (!section || !m_params->GetDoPullBack())
        return;
    for (auto const& segment : section->Segments())
    {
        if (!segment)
            continue;
        Profile contour = segment->ContourAsProfile();
        // Copied before any pull-back is made, so later segments are tested against the contour as
        // drawn.
        auto kept = std::make_shared<Profile>(contour);
        if (segment->contourMoves.size() >= 2 && contour.Size() >= 2)
        {
            // Index of the outgoing move of the latest pull-back in this segment; later pull-backs
            // may not reach back past it.
            int64_t lastEnd = -1;
            // Corner i is the joint between entities i - 1 and i. The seam of a closed contour is
            // not visited.
            for (int64_t i = 1; i < contour.Size(); ++i)
            {
                auto const& entities = contour.Entities();
                ProfileEnt const& current = *entities[i];
                ProfileEnt const& previous = *entities[i - 1];
                if (current.Type() != 1 || previous.Type() != 1)
                    continue;
                auto const& moves = segment->contourMoves;
                if (moves[i]->lineKind == 1 || moves[i - 1]->lineKind == 1)
                    continue;

                int64_t const last = contour.Size() - 1;
                bool const hasNext = IsClosedContour(contour) || i != last;
                VectorEnt const currentDir = Direction(current);
                VectorEnt const previousDir = Direction(previous);
                bool nextTurnsBack = false;
                if (hasNext)
                {
                    // On a closed contour the last entity is followed by the first.
                    ProfileEnt const& next = *entities[i == last ? 0 : i + 1];
                    if (next.Type() == 1)
                    {
                        double const c = PullBackXYAngle(currentDir, Direction(next));
                        double const b = PullBackXYAngle(previousDir, Direction(next));
                        // True when the next entity bends less than 40 degrees from this one but
                        // more than 10 from the previous one, as when a short piece is part of a
                        // turn spread over several.
                        nextTurnsBack = std::fabs(c) < kFortyDegrees && std::fabs(b) > kPullBackTenDegrees;
                    }
                }
                double const turn = PullBackXYAngle(previousDir, currentDir);

                if (m_params->GetUseSuppressionVolumes())
                {
                    bool suppressed = false;
                    auto line = std::make_shared<LineEnt>(current.StartPt(), current.EndPt(), MadeEntityColor,
                                                          MadeEntityLevel);
                    // The corner itself is tested, not the pull point or the extension.
                    CheckIfPullBackSuppressed(suppressed, line, current.StartPt());
                    if (suppressed)
                        continue;
                }

                // A short outgoing piece normally does not count: with a bead width of 10 it must
                // be longer than 2, unless it is the last of an open contour or the turn goes on
                // after it.
                bool const qualifies = std::fabs(turn) >= m_params->GetPullBackAngle() * kDegree &&
                                       (current.Length() > 0.2 * m_beadWidth || !hasNext || nextTurnsBack);
                if (!qualifies)
                    continue;

                auto const countBefore = static_cast<int64_t>(moves.size());
                int64_t start = -1;
                bool done = ApplyPullBackToCorner(segment, i, start, lastEnd, kFortyDegrees,
                                                  m_params->GetPullBackLength(),
                                                  m_params->GetPullBackExtension(), false);
                // The second try uses the reduced length and extension and skips the clearance
                // test, so it may overlap earlier beads.
                if (!done && !m_params->avoidExistingBeads)
                    done = ApplyPullBackToCorner(segment, i, start, lastEnd, kFortyDegrees,
                                                 m_params->GetReducedPullBackLength(),
                                                 m_params->GetReducedPullBackExtension(), true);
                if (done)
                {
                    // The entity references taken above belong to the old profile and must not be
                    // used after this assignment.
                    contour = segment->ContourAsProfile();
                    int64_t const growth = static_cast<int64_t>(segment->contourMoves.size()) - countBefore;
                    // The outgoing move now lies at the old index plus the growth. For corner 5
                    // and a growth of 6 the index becomes 10, and the loop's own step takes it to
                    // 11.
                    if (growth > 2)
                        i = i - 1 + growth;
                }
            }
        }
        m_existingBeads.Add(kept);
    }
}

bool QUORPullBackable::ApplyPullBackToCorner(std::shared_ptr<TpSegment> const& segment, int64_t corner,
                                             int64_t& start, int64_t& lastEnd, double stopAngle,
                                             double length, double extension, bool overlapping)
{
    Profile const contour = segment->ContourAsProfile();
    double parameter = 0.0;
    // A pull point nearer to the corner than about a third of the bead width is refused.
    if (!QualifyEntitiesForPullBack(contour, corner, start, parameter, 0.33 * m_beadWidth, stopAngle, length,
                                    lastEnd))
        return false;
    // The pull point would lie in moves that belong to the previous pull-back.
    if (start < lastEnd)
        return false;
    auto const& moves = segment->contourMoves;
    auto const count = static_cast<int64_t>(moves.size());
    if (start >= 0 && start < count)
    {
        // A bridge or other move between the pull point and the corner cuts the run.
        for (int64_t k = std::min(corner, count - 1); k >= start; --k)
        {
            if (moves[k]->lineKind != 0)
            {
                start = k + 1;
                break;
            }
        }
    }
    // Nothing of the run is left before the corner; this is also the result when the outgoing move
    // itself is of another kind.
    if (start >= corner)
        return false;
    // The rewrite changes the index as moves are erased and inserted, so it works on a copy.
    int64_t movedCorner = corner;
    bool const added = AddPullBackAtIndex(segment, movedCorner, start, parameter, extension, overlapping);
    // A straight pull-back leaves the corner naming its new move; the reversal at the outgoing move would
    // then take the new move as its own incoming line and pull back again without end. The last end names the
    // outgoing move instead, as after an arc.
    if (added)
        lastEnd = m_lastPullBackStraight ? movedCorner + 1 : movedCorner;
    return added;
}

// Walks back from the corner until the given length is used up, a sharp turn or the previous
// pull-back stops it, or the contour begins. Success yields the entity's index and the parameter
// on it; on failure the index stays at -1.
bool QUORPullBackable::QualifyEntitiesForPullBack(Profile const& contour, int64_t corner, int64_t& start,
                                                  double& parameter, double minimumDistance, double stopAngle,
                                                  double length, int64_t lastEnd)
{
    start = -1;
    auto const& entities = contour.Entities();
    int64_t const count = contour.Size();
    if (count == 0)
        return false;
    // An index below 1 stands for the end of the contour, whose vertex is the last end point.
    if (corner < 1)
        corner = count;
    if (corner > count)
        return false;
    VectorEnt const vertex = corner < count ? entities[corner]->StartPt() : entities[count - 1]->EndPt();

    double walked = 0.0;
    int64_t k = corner - 1;
    VectorEnt pullPoint;
    for (;;)
    {
        // On the first turn this also refuses a length of zero or less.
        if (walked >= length || std::fabs(walked - length) < kPullBackEqualTol)
            return false;
        ProfileEnt const& entity = *entities[k];
        double const entityLength = entity.Length();
        if (walked + entityLength > length)
        {
            // The parameter counts from the entity's start while the walk comes from its end. For
            // length 5, an entity 8 long gives 0.375; if 3 were already walked, 2 remain and it
            // gives 0.75.
            parameter = 1.0 - (length - walked) / entityLength;
            pullPoint = entity.PointAtParameter(parameter);
            break;
        }
        walked += entityLength;
        int64_t const j = k > 0 ? k - 1 : count - 1;
        // The walk may not go round a sharp turn or into the previous pull-back, so the start of
        // this entity becomes the pull point if enough has been walked.
        if (std::fabs(PullBackXYAngle(Direction(*entities[j]), Direction(entity))) >= stopAngle || j < lastEnd)
        {
            if (walked < minimumDistance)
                return false;
            parameter = 0.0;
            pullPoint = entity.StartPt();
            break;
        }
        if (k == 0)
        {
            parameter = 0.0;
            pullPoint = entity.StartPt();
            break;
        }
        --k;
    }
    // Measured in a straight line, since a bending run can end close to the corner however far was
    // walked.
    if (pullPoint.Distance(vertex) < minimumDistance)
        return false;
    start = k;
    return true;
}

// Replaces the moves between the pull point and the corner. A result of true means the corner is
// settled, which includes arcs that are given up and leave the moves as drawn. After a straight
// pull-back the corner index names the new move, after an arc the outgoing one.
bool QUORPullBackable::AddPullBackAtIndex(std::shared_ptr<TpSegment> const& segment, int64_t& corner,
                                          int64_t& start, double parameter, double extension,
                                          bool overlapping)
{
    m_lastPullBackStraight = false;
    auto& moves = segment->contourMoves;
    auto const count = static_cast<int64_t>(moves.size());
    if (start < 0 || corner <= start || corner >= count)
        return false;
    auto* outgoing = dynamic_cast<TpLinearMove*>(moves[corner].get());
    auto* incoming = dynamic_cast<TpLinearMove*>(moves[start].get());
    if (!outgoing || !incoming)
        return false;
    // Copies, because the calculations below need the original lines and the moves are changed at
    // the end.
    LineEnt const a = incoming->geometry;
    LineEnt const b = outgoing->geometry;
    if (XYLength(Direction(a)) < kPullBackGapTol || XYLength(Direction(b)) < kPullBackGapTol)
        return false;

    VectorEnt const pull = a.StartPt() + (a.EndPt() - a.StartPt()) * parameter;
    // The extension point lies on the outgoing line prolonged backwards: for a move from (10, 0)
    // to (10, 20) and an extension of 3 it is (10, -3).
    VectorEnt const ext = b.StartPt() + Unit(b.StartPt() - b.EndPt()) * extension;

    if (m_clearanceTest && !overlapping)
    {
        // A thousandth of an inch, written in the unit in use, is taken off so that beads at their
        // regular spacing do not count as too close.
        double const limit = m_beadWidth - m_overlapDistance - (m_params->IsMetric() ? 0.0254 : 0.001);
        bool tooClose = false;
        for (auto const& bead : m_existingBeads)
        {
            if (!bead || bead->Size() == 0)
                continue;
            int64_t index = -1;
            double sq = 0.0;
            bead->FindNearestPoint(ext, index, sq);
            if (std::sqrt(sq) < limit)
            {
                tooClose = true;
                break;
            }
        }
        // The segment's own moves count only up to the pull move; those after it are about to be
        // replaced.
        for (int64_t k = 0; k < start && !tooClose; ++k)
        {
            double sq = 0.0;
            moves[k]->Geometry().ClosestPoint(ext, sq);
            tooClose = std::sqrt(sq) < limit;
        }
        if (tooClose)
            return false;
    }

    // The circle touching the incoming line at the pull point and passing through the extension point; its
    // centre lies on the normal at the pull point. None when the extension point lies on the incoming line.
    VectorEnt const along = Unit(VectorEnt(a.EndPt().x - a.StartPt().x, a.EndPt().y - a.StartPt().y, 0.0));
    VectorEnt const normal(-along.y, along.x, 0.0);
    VectorEnt const toExt(ext.x - pull.x, ext.y - pull.y, 0.0);
    double const across = normal.Dot(toExt);
    // The tolerance grows with the distance. Nearly in line, the radius formula below would divide
    // by almost zero.
    bool const straight = std::fabs(across) <= 1e-9 * std::max(1.0, toExt.Length());

    VectorEnt const incomingDir = Unit(Direction(a));
    auto const moveOffStart = [&](VectorEnt p)
    {
        // Without this small shift a pull point on the start would leave the incoming move without
        // length.
        if (a.StartPt().Distance(p) < kPullBackEqualTol)
            p = p + incomingDir * 2e-5;
        return p;
    };
    auto const tagFirst = [&](std::shared_ptr<TpLinearMove> const& move)
    {
        if (!m_params->addPullBackCode)
            return;
        if (!move->preInstructions)
            move->preInstructions = std::make_unique<TpInstructionList>();
        move->preInstructions->push_back(MakePullBackMarker());
    };

    if (straight)
    {
        // The straight move copies the outgoing move and so takes over its settings, whereas arc
        // moves copy the one before them.
        auto pullMove = std::make_shared<TpLinearMove>(*outgoing);
        pullMove->geometry.SetStartPt(pull);
        pullMove->geometry.SetEndPt(ext);
        pullMove->passNumber = outgoing->passNumber;
        tagFirst(pullMove);

        // With start 3 and corner 6, moves 4 and 5 go, the new move takes index 4 and the outgoing
        // move follows at 5. The two raw pointers name the moves, not their slots, and stay valid.
        moves.erase(moves.begin() + start + 1, moves.begin() + corner);
        corner = start + 1;
        incoming->geometry.SetEndPt(moveOffStart(pull));
        outgoing->geometry.SetStartPt(ext);
        moves.insert(moves.begin() + corner, pullMove);
        m_lastPullBackStraight = true;
        return true;
    }

    // Equal distance from the centre to both points gives this radius, positive when the centre
    // lies left of the incoming line. From (4, 0) heading along x to (10, -3) it is 45 / -6 =
    // -7.5, so the centre is (4, -7.5) and the arc turns clockwise by about 53 degrees.
    double const radius = toExt.Dot(toExt) / (2.0 * across);
    VectorEnt const centre = pull + normal * radius;
    double const r = std::fabs(radius);
    double sweep = PullBackXYAngle(pull - centre, ext - centre);

    // An arc that crosses the outgoing line early would cut back over the bead; such corners stay as drawn.
    VectorEnt const vertex = b.StartPt();
    double const fraction = FirstCrossing(centre, r, pull, sweep, ext, vertex);
    VectorEnt arcEnd = ext;
    if (fraction >= 0.0)
    {
        // Too little of the arc would remain. Returning true keeps the caller from trying again
        // with the reduced values.
        if (fraction <= 0.3)
            return true;
        sweep *= fraction;
        // The arc is cut at the crossing and then tested once more in its shorter form.
        arcEnd = centre + RotateXY(pull - centre, sweep);
        arcEnd.z = ext.z;
        if (FirstCrossing(centre, r, pull, sweep, arcEnd, vertex) >= 0.0)
            return true;
    }

    std::vector<VectorEnt> points{pull};
    // With a tolerance as large as the radius a single chord is accurate enough.
    bool const coarse = m_chordTol >= r || std::fabs(m_chordTol - r) < kPullBackEqualTol;
    int64_t pointCount = 2;
    if (!coarse)
    {
        // Half the angle one chord may span while staying within the tolerance. For radius 10 and
        // tolerance 0.1 a chord spans about 0.283, so a quarter turn needs 7 points, or 6 chords.
        double const step = std::acos((r - m_chordTol) / r);
        pointCount = static_cast<int64_t>(std::ceil(std::fabs(sweep / (2.0 * step)) + 1.0));
    }
    if (coarse || pointCount < 3)
    {
        points.push_back(arcEnd);
    }
    else
    {
        for (int64_t m = 1; m < pointCount - 1; ++m)
            points.push_back(centre +
                             RotateXY(pull - centre, sweep * static_cast<double>(m) / (pointCount - 1)));
        // The end is added as calculated, not by rotation, so rounding cannot shift it.
        points.push_back(arcEnd);
    }

    // Decide on the template before anything changes: the move that will precede the outgoing move.
    VectorEnt const incomingEnd = moveOffStart(pull);
    bool const dropIncoming = a.StartPt().Distance(VectorEnt(incomingEnd.x, incomingEnd.y, pull.z)) < kPullBackGapTol;
    // If the incoming move is too short to keep, the one before it serves as the pattern; at the
    // start of the segment there is none, and the call fails with the moves untouched.
    int64_t const templateIndex = dropIncoming ? start - 1 : start;
    if (templateIndex < 0)
        return false;
    auto* templateMove = dynamic_cast<TpLinearMove*>(moves[templateIndex].get());
    if (!templateMove)
        return false;
    std::vector<std::shared_ptr<TpLinearMove>> arcMoves;
    for (size_t p = 1; p < points.size(); ++p)
    {
        auto move = std::make_shared<TpLinearMove>(*templateMove);
        // The arc is laid flat at the height of the pull point.
        move->geometry.SetStartPt(VectorEnt(points[p - 1].x, points[p - 1].y, pull.z));
        move->geometry.SetEndPt(VectorEnt(points[p].x, points[p].y, pull.z));
        move->passNumber = outgoing->passNumber;
        if (p == 1)
            tagFirst(move);
        arcMoves.push_back(move);
    }

    moves.erase(moves.begin() + start + 1, moves.begin() + corner);
    corner = start + 1;
    // Set before the erase below, which may remove this very move.
    incoming->geometry.SetEndPt(VectorEnt(incomingEnd.x, incomingEnd.y, pull.z));
    if (dropIncoming)
    {
        moves.erase(moves.begin() + start);
        start = std::max<int64_t>(start - 1, 0);
        --corner;
    }
    outgoing->geometry.SetStartPt(ext);
    moves.insert(moves.begin() + corner, arcMoves.begin(), arcMoves.end());
    // Ends up at the outgoing move: with start 3, corner 6 and five arc moves, the arc takes 4 to
    // 8 and the corner becomes 9, or 8 if the incoming move was dropped.
    corner += static_cast<int64_t>(arcMoves.size());
    return true;
}

// Only ever sets the flag to true, so the caller has to clear it first; a flag already set ends
// the search.
void QUORPullBackable::CheckIfPullBackSuppressed(bool& suppressed, std::shared_ptr<LineEnt> const& line,
                                                 VectorEnt const& point)
{
    if (!line || !m_suppressVolumes)
        return;
    for (auto const& volume : *m_suppressVolumes)
    {
        if (suppressed)
            return;
        if (!volume.IsUsable())
            continue;
        Profile const& spine = *volume.Spine();
        double const z = line->StartPt().z;
        if (z < spine.StartPt().z - kPullBackGapTol || z > spine.EndPt().z + kPullBackGapTol)
            continue;
        auto const& entities = spine.Entities();
        // The first spine entity that ends at or above the height. If rounding puts the height
        // just over the top, the last entity is used.
        auto found =
            std::find_if(entities.begin(), entities.end(), [&](auto const& e) { return e->EndPt().z >= z; });
        ProfileEnt const& entity = found != entities.end() ? **found : *entities.back();
        double const dz = entity.EndPt().z - entity.StartPt().z;
        // Share of the entity's rise at this height: from z 0 to 10, height 4 gives 0.4. A level
        // entity has no rise and uses its start.
        double u = std::fabs(dz) > 1e-12 ? (z - entity.StartPt().z) / dz : 0.0;
        if (std::fabs(u) < kPullBackEqualTol)
            u = 0.0;
        else if (std::fabs(u - 1.0) < kPullBackEqualTol)
            u = 1.0;
        if (u < -kPullBackGapTol || u > 1.0 + kPullBackGapTol)
            continue;
        VectorEnt const offset = entity.PointAtParameter(u) - spine.StartPt();

        // Moved as a clone, because the volume's own section is shared and must stay in place for
        // later tests.
        auto section = volume.Section()->Clone();
        section->Translate(offset);
        PointList points;
        section->ToPointList(m_chordTol, points);
        ClipperLib::Path path;
        for (int64_t p = 0; p < points.Size(); ++p)
        {
            VectorEnt const pt = points.GetAt(static_cast<int>(p));
            path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(pt.x * kClipperScale)),
                              static_cast<ClipperLib::cInt>(std::llround(pt.y * kClipperScale)));
        }
        ClipperLib::IntPoint const probe(
            static_cast<ClipperLib::cInt>(std::llround(point.x * kClipperScale)),
            static_cast<ClipperLib::cInt>(std::llround(point.y * kClipperScale)));
        // Clipper returns 0 only for points outside, so a corner exactly on the outline is
        // suppressed as well.
        if (ClipperLib::PointInPolygon(probe, path) != 0)
            suppressed = true;
    }
}
