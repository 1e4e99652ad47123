/*
 * Winds a helix of short straight lines about the x axis along a contour whose y is the radius,
 * with optional full rings at both ends. MakeBeadPaths settles the contour's direction, then
 * builds start ring, helix and end ring in that order, since the end ring starts at the angle the
 * helix leaves behind. Points and tool vectors are worked out unturned, with the radius along z,
 * and then turned by the same angle. The builders also enter each line's tool vector in
 * m_toolVectors. Leads take their direction and tool vector from a segment's own moves.
 */
#include "Baskel/Strategies/UniformRotaryToolpath.h"

#include "Baskel/Engines/ContourSeedGeometry.h"
#include "Baskel/Kernel/OrvexKernel.h"
#include "Baskel/Toolpath/TpSegment.h"
#include "Tivu/MadeEntities.h"

#include <cmath>

namespace
{
constexpr double RotaryDegToRad = TivuNum::Pi / 180.0;

// Turning about the x axis by theta (radians).
VectorEnt AboutX(VectorEnt const& p, double theta)
{
    double const c = std::cos(theta), s = std::sin(theta);
    // x stays put, and a point at radius r on the z side goes to (x, -r sin theta, r cos theta): a
    // quarter turn takes (5, 0, 10) to (5, -10, 0).
    return VectorEnt(p.x, p.y * c - p.z * s, p.y * s + p.z * c);
}

// Running sums of entity length over total length, so entry k belongs to entity k: lengths 30 and
// 10 give (0, 0.75) and (0.75, 1). The path needs a length above zero; CreateHelix turns others
// away by its pitch test before it calls this.
std::vector<UniformRotaryToolpath::TLims> FractionTable(Profile const& path)
{
    std::vector<UniformRotaryToolpath::TLims> table;
    double const total = path.GetLength();
    double s = 0.0;
    for (auto const& ent : path.Entities())
    {
        double const next = s + ent->Length() / total;
        table.emplace_back(s, next);
        s = next;
    }
    return table;
}

VectorEnt PointAt(std::vector<UniformRotaryToolpath::TLims> const& table, Profile const& path, double t)
{
    auto const& ents = path.Entities();
    for (std::size_t k = 0; k < table.size(); ++k)
    {
        auto const [a, b] = table[k];
        // The first match wins, so a t on a joint gives the end of the earlier entity. The 1e-8
        // slack absorbs rounding in the summed fractions, such as a last end just under 1. In the
        // entry (0, 0.75), t = 0.6 becomes parameter 0.8.
        if ((a <= t || std::fabs(t - a) < 1e-8) && (t <= b || std::fabs(t - b) < 1e-8))
            return ents[k]->PointAtParameter((t - a) / (b - a));
    }
    return VectorEnt();
}
} // namespace

// m_rotaryParams is a reference to params, so that object must outlive the toolpath.
UniformRotaryToolpath::UniformRotaryToolpath(UniformRotaryToolpathParams const& params, double chordTolerance,
                                             RotaryAxisType rotaryAxis, bool useFixedToolVector,
                                             double maxToolTilt)
    : Toolpath(params, ToolpathType::rotary), m_chordTolerance(chordTolerance), m_rotaryAxis(rotaryAxis),
      m_useFixedToolVector(useFixedToolVector), m_maxToolTilt(maxToolTilt), m_rotaryParams(params)
{
}

// The copy's m_rotaryParams refers to the same object as the source's, which must therefore
// outlive both.
UniformRotaryToolpath::UniformRotaryToolpath(UniformRotaryToolpath const& other)
    : Toolpath(other), m_chordTolerance(other.m_chordTolerance), m_rotaryAxis(other.m_rotaryAxis),
      m_useFixedToolVector(other.m_useFixedToolVector), m_limitToolTilt(other.m_limitToolTilt),
      m_maxToolTilt(other.m_maxToolTilt), m_rotaryParams(other.m_rotaryParams),
      m_startPoint(other.m_startPoint), m_endPoint(other.m_endPoint), m_helixEndAngle(other.m_helixEndAngle)
{
}

UniformRotaryToolpath::~UniformRotaryToolpath() = default;

std::shared_ptr<ProfileList> UniformRotaryToolpath::SimulatedBeadSurface(bool)
{
    return std::make_shared<ProfileList>();
}

double UniformRotaryToolpath::StepDegrees(double radius) const
{
    return 2.0 * std::acos((radius - m_chordTolerance) / radius) / RotaryDegToRad;
}

VectorEnt UniformRotaryToolpath::TurnedToolVector(VectorEnt tv) const
{
    return m_rotaryParams.DoIDDeposition() ? tv * -1.0 : tv;
}

void UniformRotaryToolpath::MakeBeadPaths(SeedGeometry const& seed)
{
    if (!m_rotaryParams.DoToolpath())
        return;
    auto const* contour = dynamic_cast<ContourSeedGeometry const*>(&seed);
    if (!contour)
        return;
    m_driveProfile = contour->GetContour();
    if (m_driveProfile.Size() == 0)
        return;
    // The tool normal follows the direction of travel: a contour run towards smaller x would give
    // normals pointing at the axis. The end points and directions below must be read after this
    // reversal.
    if (m_driveProfile.EndPt().x < m_driveProfile.StartPt().x)
        m_driveProfile.Reverse();
    auto const& ents = m_driveProfile.Entities();
    m_startPoint = ents.front()->StartPt();
    m_endPoint = ents.back()->EndPt();
    VectorEnt const startDirection = ents.front()->EndPt() - ents.front()->StartPt();
    VectorEnt const endDirection = ents.back()->EndPt() - ents.back()->StartPt();

    Profile result;
    bool const rings = m_rotaryParams.ConcentricPasses();
    if (rings)
        result.Append(CreateRingPiece(0.0, 360.0, m_startPoint.x, m_startPoint.y, startDirection));
    // Leaves m_helixEndAngle at the angle of the last point laid, or at 0 when there is no helix.
    Profile const helix = CreateHelix(0.0, m_driveProfile, &m_helixEndAngle);
    if (helix.Size() > 0)
        result.Append(helix);
    // Whole turns are dropped: 725 degrees becomes 5, and the end ring then runs from 5 to 365,
    // picking up at the angle where the helix stopped.
    m_helixEndAngle = std::fmod(m_helixEndAngle, 360.0);
    if (rings)
        result.Append(CreateRingPiece(m_helixEndAngle, m_helixEndAngle + 360.0, m_endPoint.x, m_endPoint.y,
                                      endDirection));
    if (result.Size() > 0)
        m_toolpathGeometry->Add(result);
}

// Winding starts at angle 0, and theta grows without wrapping, so endAngle can be many times 360.
Profile UniformRotaryToolpath::CreateHelix(double, Profile const& path, double* endAngle)
{
    Profile helix;
    double const w = m_rotaryParams.BeadWidth();
    double const stepover = w - w * m_rotaryParams.OverlapRatio();
    // The share of the path's length covered per turn. Bead width 6 with overlap 0.25 gives a
    // stepover of 4.5, which on a path 90 long is a pitch of 0.05, about twenty turns.
    double const pitch = stepover / path.GetLength();
    // Set ahead of the early return, so that a caller reads 0 for a helix that was not made.
    if (endAngle)
        *endAngle = 0.0;
    // A helix that does not advance, or whose turn has no positive step, would never end.
    if (!(pitch > 0.0) || !std::isfinite(pitch) || !(m_chordTolerance > 0.0) || path.Size() == 0)
        return helix;
    VectorEnt const p0 = path.Entities().front()->StartPt();
    // The same place as the loop's first point, so the first line has no length and the length
    // test below keeps it out of the helix.
    VectorEnt previousPoint(p0.x, 0.0, p0.y);
    VectorEnt previousTool;
    double theta = 0.0, lastAngle = 0.0;
    for (double t = 0.0; t < 1.0; t += pitch)
    {
        std::vector<TLims> const table = FractionTable(path);
        double const r = (PointAt(table, path, t).y + PointAt(table, path, t + pitch).y) / 2.0;
        double const step = StepDegrees(r);
        // Steps per pitch, rounded up: 5.1 degrees needs 71. Each step carries 1/n of the pitch,
        // so the bead advances evenly instead of jumping once a turn.
        double const n = std::ceil(360.0 / step);
        if (!(step > 0.0) || !std::isfinite(n))
            continue;
        for (double k = 0.0; k < n; k += 1.0)
        {
            double const tk = t + (k / n) * pitch;
            // Ends the last turn at the path's end without moving the angle on: with pitch 0.3,
            // the turn from t = 0.9 lays only the points with k/n up to a third.
            if (tk > 1.0)
                continue;
            VectorEnt const p = PointAt(table, path, tk);
            VectorEnt tv = m_useFixedToolVector ? GetFixedToolVector()
                                                : DetermineToolVector(table, tk, path, previousTool);
            tv = TurnedToolVector(tv);
            previousTool = tv;
            VectorEnt const q = AboutX(VectorEnt(p.x, 0.0, p.y), theta);
            auto const line = std::make_shared<LineEnt>(previousPoint, q, MadeEntityColor, MadeEntityLevel);
            m_toolVectors.emplace(line, AboutX(tv, theta));
            if (line->LengthSquared() > 1e-5)
                helix.Add(std::shared_ptr<ProfileEnt>(line));
            // Taken before theta moves on, so the reported angle belongs to the last point laid
            // and not to the next one.
            lastAngle = theta;
            theta += step * RotaryDegToRad;
            previousPoint = q;
        }
    }
    if (endAngle)
        *endAngle = lastAngle / RotaryDegToRad;
    return helix;
}

Profile UniformRotaryToolpath::CreateRingPiece(double a0, double a1, double x, double radius,
                                               VectorEnt const& pathDirection)
{
    Profile ring;
    // The negated test also turns away NaN. A contour that ends on the axis gets no ring there.
    if (!(radius > 0.0))
        return ring;
    VectorEnt previous = AboutX(VectorEnt(x, 0.0, radius), a0 * RotaryDegToRad);
    double const step = StepDegrees(radius);
    if (!(step > 0.0) || !std::isfinite(step))
        return ring;
    bool last = false;
    for (double a = a0 + step; !last; a += step)
    {
        // The last step is cut to land on a1: a step of 100 from 0 to 360 gives lines ending at
        // 100, 200, 300 and 360.
        if (a >= a1)
        {
            a = a1;
            last = true;
        }
        VectorEnt tv;
        if (m_useFixedToolVector)
            tv = GetFixedToolVector();
        else
            UsePathVectorToCalcToolVector(pathDirection, tv, VectorEnt());
        tv = TurnedToolVector(tv);
        VectorEnt const q = AboutX(VectorEnt(x, 0.0, radius), a * RotaryDegToRad);
        auto const line = std::make_shared<LineEnt>(previous, q, MadeEntityColor, MadeEntityLevel);
        m_toolVectors.emplace(line, AboutX(tv, a * RotaryDegToRad));
        ring.Add(std::shared_ptr<ProfileEnt>(line));
        previous = q;
    }
    return ring;
}

// Finds the entity holding t and, near a gentle joint, mixes its direction with the neighbour's so
// that both sides agree at the joint. previous is returned for an empty table and is the fallback
// for a direction without length.
VectorEnt UniformRotaryToolpath::DetermineToolVector(std::vector<TLims> const& table, double t,
                                                     Profile const& path, VectorEnt const& previous)
{
    auto const& ents = path.Entities();
    std::size_t const count = std::min(table.size(), ents.size());
    if (count == 0)
        return previous;
    // The last entity stands when rounding leaves t just above the final fraction.
    std::size_t i = count - 1;
    for (std::size_t k = 0; k < count; ++k)
    {
        if (!(table[k].second < t))
        {
            i = k;
            break;
        }
    }
    VectorEnt const s = ents[i]->StartPt(), e = ents[i]->EndPt();
    VectorEnt const dir = e - s;
    VectorEnt const prevDir = i > 0 ? s - ents[i - 1]->StartPt() : VectorEnt();
    VectorEnt const nextDir = i + 1 < count ? ents[i + 1]->EndPt() - e : VectorEnt();
    double const u = (t - table[i].first) / (table[i].second - table[i].first);
    double const dEnd = dir.Length() * (u < 0.5 ? u : 1.0 - u);
    double const w = m_rotaryParams.BeadWidth();
    double const blendLimit = TivuNum::Pi / 8.0;
    VectorEnt v = dir;
    // At u = 0.1 the mix is 0.6 of this direction and 0.4 of the one before; at the joint it is
    // half and half from either side. The vectors keep their lengths, so a longer entity weighs
    // more. Corners of pi/8 (22.5 degrees) or more are not blended.
    if (i > 0 && u < 0.5 && prevDir.Length() > 0.0 && dEnd < w && prevDir.AngleBetween(dir) < blendLimit)
        v = dir * (u + 0.5) + prevDir * (0.5 - u);
    else if (i + 1 < count && u > 0.5 && dEnd < w && nextDir.Length() > 0.0 &&
             dir.AngleBetween(nextDir) < blendLimit)
        v = dir * (1.5 - u) + nextDir * (u - 0.5);
    VectorEnt result;
    UsePathVectorToCalcToolVector(v, result, previous);
    return result;
}

// Turns the path vector a quarter turn in the contour's plane and puts the radial part on z: (1,
// 0) gives (0, 0, 1), and (3, 4) gives (-0.8, 0, 0.6), about 53 degrees off z. The tilt limit
// applies to the fallback too.
void UniformRotaryToolpath::UsePathVectorToCalcToolVector(VectorEnt const& pathVector, VectorEnt& toolVector,
                                                          VectorEnt const& fallback)
{
    VectorEnt const turned(-pathVector.y, pathVector.x, pathVector.z);
    if (turned.Length() > 0.0)
        toolVector = VectorEnt(-pathVector.y, 0.0, pathVector.x).Normalized();
    else
        toolVector = fallback;
    if (m_limitToolTilt && VectorEnt(0.0, 0.0, 1.0).AngleBetween(toolVector) > m_maxToolTilt)
    {
        // Past the limit the vector becomes z tilted by exactly the limit, and only the side it
        // leaned to is kept: at a limit of 30 degrees, (-0.8, 0, 0.6) turns into about (-0.5, 0,
        // 0.87). The limit is in radians, like the angle it is compared with.
        bool const negative = toolVector.x < 0.0;
        toolVector = OrvexKernel::RotateVectorAboutAxis(VectorEnt(0.0, 0.0, 1.0), VectorEnt(0.0, 1.0, 0.0),
                                                        m_maxToolTilt);
        if (negative != (toolVector.x < 0.0))
            toolVector.x = -toolVector.x;
    }
}

// Each numbered case is a pure rotation that swaps or negates axes, so length and handedness hold;
// other axis values leave v as it is. The flip comes after the mapping.
VectorEnt UniformRotaryToolpath::MapFixedToolVectorToBuildPlane(VectorEnt const& v, bool flip) const
{
    VectorEnt r;
    switch (static_cast<int>(m_rotaryAxis))
    {
    case 1:
        r = VectorEnt(v.y, -v.x, v.z);
        break;
    case 2:
        r = VectorEnt(-v.z, -v.y, -v.x);
        break;
    case 3:
        r = VectorEnt(v.x, -v.y, -v.z);
        break;
    case 4:
        r = VectorEnt(-v.y, v.x, v.z);
        break;
    case 5:
        r = VectorEnt(-v.z, v.y, v.x);
        break;
    default:
        r = v;
        break;
    }
    return flip ? r * -1.0 : r;
}

bool UniformRotaryToolpath::CheckToolVectorIsCoplanarToRotaryAxis(VectorEnt const& toolVector,
                                                                  VectorEnt const& v)
{
    // The cross product of the x axis and v, normal to their plane. v needs a y or z part, or n is
    // zero and the division below has no usable result.
    VectorEnt const n(0.0, -v.z, v.y);
    VectorEnt const proj = n * (toolVector.Dot(n) / n.LengthSquared());
    return std::fabs(proj.AngleBetween(toolVector) - TivuNum::HalfPi) < 1e-6;
}

void UniformRotaryToolpath::AddLeadIn(TpSegment& segment, std::shared_ptr<ControllerParams> controller,
                                      PassTypeFlag)
{
    if (segment.contourMoves.empty())
        return;
    TpMovement const& first = *segment.contourMoves.front();
    VectorEnt const s = first.Geometry().StartPt(), e = first.Geometry().EndPt();
    // A move without length gives no direction to lead in along.
    if (s.Distance(e) < 1e-8)
        return;
    // Points backwards out of the first move: for a move from (10, 0, 0) to (30, 0, 0) and a
    // length of 5, the lead runs from (5, 0, 0) to (10, 0, 0).
    VectorEnt const d = (s - e).Normalized() * m_rotaryParams.LeadInLength();
    auto move = std::make_shared<TpLinearMove>(LineEnt(s + d, s, MadeEntityColor, MadeEntityLevel),
                                               first.toolVector, std::move(controller), true);
    move->secondaryToolVector = first.toolVector;
    segment.leadIns.push_back(move);
}

void UniformRotaryToolpath::AddLeadOut(TpSegment& segment, std::shared_ptr<ControllerParams> controller,
                                       PassTypeFlag)
{
    if (segment.contourMoves.empty())
        return;
    TpMovement const& last = *segment.contourMoves.back();
    VectorEnt const s = last.Geometry().StartPt(), e = last.Geometry().EndPt();
    if (s.Distance(e) < 1e-8)
        return;
    // Points onwards with the last move, so the lead starts at e and carries on along that move's
    // chord.
    VectorEnt const d = (e - s).Normalized() * m_rotaryParams.LeadOutLength();
    auto move = std::make_shared<TpLinearMove>(LineEnt(e, e + d, MadeEntityColor, MadeEntityLevel),
                                               last.toolVector, std::move(controller), true);
    move->secondaryToolVector = last.toolVector;
    segment.leadOuts.push_back(move);
}
