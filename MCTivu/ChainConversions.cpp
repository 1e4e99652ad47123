/*
 * Turns host chains into profiles along two paths, and reads points and extents straight from
 * their entities. The planar path has the host write contour records into a buffer, then pairs
 * neighbouring records into lines and arcs. The sampled path walks the chain's members, turns them
 * into point lists and joins neighbouring points with lines, then connects the ends and fits the
 * result to the chain's own end points. The split by angle works on the sampled path's result. A
 * missing chain gives an empty result, while a chord tolerance that the spline sampling refuses
 * throws through to the caller.
 */
#include "MCTivu/ChainConversions.h"

#include "MCTivu/CurveSampling.h"
#include "MCTivu/PlanesAndViews.h"
#include "Tivu/ArcEnt.h"
#include "Tivu/LineEnt.h"
#include "Tivu/MadeEntities.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kFullTurn = 2.0 * TivuNum::Pi;

VectorEnt FromP3D(P3D const& p)
{
    return VectorEnt(p.x, p.y, p.z);
}

// The limit is 1e-5 with a band of 1e-8 above it, so a gap of 1.0005e-5 still joins and one of
// 1.002e-5 does not. A gap that is not a number fails both tests.
bool ChainGapJoins(double gap)
{
    return gap < 1e-5 || std::fabs(gap - 1e-5) < 1e-8;
}

// The straight span from a to b holds p when p's foot lies between them and p is nearer than the tolerance.
bool IsPointOnEntitySpan(VectorEnt const& a, VectorEnt const& b, VectorEnt const& p, double tolerance)
{
    VectorEnt const ab = b - a;
    double const lengthSquared = ab.Dot(ab);
    // Keeps the division below from dividing by zero, and also turns away a length that is not a
    // number.
    if (!(lengthSquared > 0.0))
        return false;
    // The foot's place as a fraction of the span: for a = (0, 0, 0), b = (10, 0, 0) and p = (4,
    // 0.01, 0) it is 40 / 100 = 0.4, the foot is (4, 0, 0) and p lies 0.01 away, so a tolerance of
    // 0.02 holds it.
    double const t = (p - a).Dot(ab) / lengthSquared;
    if (t < 0.0 || t > 1.0)
        return false;
    return (p - (a + ab * t)).Length() < tolerance;
}

// The chain must not be null. A failed evaluation gives the origin, which a caller cannot tell
// from a chain that really ends there.
VectorEnt ChainEndOrZero(CHAIN* chain, bool start)
{
    P3D point, derivative;
    if (!get_chain_endpoint_deriv(chain, start, start ? chain->start_t : chain->end_t, point, derivative))
        return VectorEnt();
    return FromP3D(point);
}
} // namespace

std::shared_ptr<Profile> ChainToProfile(CHAIN* chain, int32_t planeId, double tolerance)
{
    // A null pointer and one of another type both leave the cast as null, so the test below covers
    // them before a buffer is allocated.
    auto const* plane = dynamic_cast<Plane const*>(Cnc::Globals::Planes::GetPlanes().GetPlanePtrByID(planeId));
    if (!chain || !plane)
        return {};
    void* buffer = nullptr;
    long records = 0;
    bool ok = false;
    alloc_nc(1, static_cast<long>(sizeof(ctour_rec)), &buffer, records, ok);
    if (!ok)
        return {};
    auto* contour = static_cast<ctour_rec*>(buffer);
    std::fill(contour, contour + records, ctour_rec{});
    // The host may need room past what it reports; 20 records are held back.
    if (records < 120)
        return {};
    if (tolerance <= 0.0)
        tolerance = IsMetric() ? 0.025 : 0.001;
    double height = 0.0;
    long written = 0;
    bool closed = false;
    chain_to_ctour_array(chain, contour, height, plane->GetViewNo(), records - 20, 1, written, closed, true,
                         tolerance, false, ok);
    if (!ok)
        return {};
    // Reading starts at index 1, so the record at index 0 plays no part in the profile.
    return ProfileFrom_ctour_recs(contour, height, 1, main_color, main_level, written);
}

std::shared_ptr<Profile> ProfileFrom_ctour_recs(ctour_rec const* records, double height, long first, int color,
                                                int level, long count)
{
    auto profile = std::make_shared<Profile>();
    if (!records || count < 2)
        return {};
    profile->Clear();
    // A segment runs from one record's point to the next, and the later record's type decides its
    // shape. With first = 1 and count = 4 the pairs are (1, 2), (2, 3) and (3, 4), so the type of
    // record 1 is not looked at.
    for (long k = first; k <= first + count - 2; ++k)
    {
        ctour_rec const& previous = records[k];
        ctour_rec const& current = records[k + 1];
        if (current.type == 'L')
        {
            profile->Add(std::make_shared<LineEnt>(VectorEnt(previous.x, previous.y, height),
                                                   VectorEnt(current.x, current.y, height), color, level));
        }
        else if (current.type == 'A')
        {
            a_2d arc;
            // An arc that cannot be built is left out and the walk goes on, which leaves a gap
            // between its neighbours.
            if (!constr_ns_arc(p_2d{previous.x, previous.y}, p_2d{current.x, current.y},
                               p_2d{current.cx, current.cy}, current.cw, tol, arc))
                continue;
            auto made = std::make_shared<ArcEnt>(arc.r, VectorEnt(current.cx, current.cy, height),
                                                 NormalizeAngle(arc.sa), arc.sw);
            // Set before the halves are copied from this arc, so that both carry the level and
            // colour.
            made->SetLevel(level);
            made->SetColor(color);
            if (std::fabs(std::fabs(arc.sw) - kFullTurn) < 1e-8)
            {
                // A full circle as two halves, so it has two distinct ends.
                double const half = arc.sw > 0.0 ? TivuNum::Pi : -TivuNum::Pi;
                auto firstHalf = std::make_shared<ArcEnt>(*made);
                firstHalf->SetSweepAngle(half);
                auto secondHalf = std::make_shared<ArcEnt>(*made);
                // The second half starts where the first ends: a start of 0.5 with a sweep of 2 pi
                // gives halves from 0.5 and 0.5 + pi, sweeping pi each. A negative full sweep
                // gives -pi to both.
                secondHalf->SetStartAngle(NormalizeAngle(firstHalf->StartAngle() + firstHalf->SweepAngle()));
                secondHalf->SetSweepAngle(half);
                profile->Add(firstHalf);
                profile->Add(secondHalf);
            }
            else
            {
                profile->Add(made);
            }
        }
    }
    profile->ResetTolerance();
    return profile->Size() > 0 ? profile : nullptr;
}

std::shared_ptr<Profile> ChainTo3DProfile(CHAIN* chain, double chordTolerance, double maxStep, int32_t planeId)
{
    if (!chain)
        return {};
    auto profile = std::make_shared<Profile>();
    ConvertChainToProfile(chain->first, chordTolerance, maxStep, *profile);
    profile->ConnectEntityEnds();
    VectorEnt const start = ChainEndOrZero(chain, true);
    // Two or more lines whose largest gap joins are all kept and only get the chain's start point.
    // Otherwise the profile is cut back at both ends.
    if (profile->Size() >= 2 && ChainGapJoins(profile->MaxGap(true)))
    {
        profile->SetStartPoint(start);
    }
    else
    {
        VectorEnt const end = ChainEndOrZero(chain, false);
        // The span test is strict, so the added 1e-8 lets a point exactly on a line pass even with
        // a chord tolerance of 0. The end is then sought among the lines the start trim has left.
        TrimProfileToStartPoint(*profile, start, chordTolerance + 1e-8);
        TrimProfileToEndPoint(*profile, end, chordTolerance + 1e-8);
    }
    // Mapping comes after the trimming, so the chain's end points are compared with the sampled
    // points while those are still in world coordinates.
    if (planeId >= 1)
    {
        Profile mapped;
        profile->MapToView(mapped, GetGtePlane(planeId), VectorEnt());
        *profile = mapped;
    }
    profile->ConnectEntityEnds();
    return std::make_shared<Profile>(*profile);
}

std::shared_ptr<ProfileList> ChainTo3DProfile(double angleTolerance, CHAIN* chain, double chordTolerance,
                                              double maxStep)
{
    std::shared_ptr<Profile> const sampled = chain ? ChainTo3DProfile(chain, chordTolerance, maxStep, -1) : nullptr;
    if (!sampled || sampled->Size() == 0)
        return std::make_shared<ProfileList>();
    ProfileList list;
    Profile working;
    Profile::EntityVector const& entities = sampled->Entities();
    for (std::size_t i = 0; i + 1 < entities.size(); ++i)
    {
        std::shared_ptr<ProfileEnt> const& a = entities[i];
        std::shared_ptr<ProfileEnt> const& b = entities[i + 1];
        if (a->Type() != EntType::Line || b->Type() != EntType::Line)
            continue;
        double const angle = (a->EndPt() - a->StartPt()).AngleBetween(b->EndPt() - b->StartPt());
        if (angle > angleTolerance && !(std::fabs(angle - angleTolerance) < 1e-8))
        {
            working.Add(a);
        }
        else if (working.Size() > 0)
        {
            working.Add(a);
            working.ConnectEntityEnds();
            // The list gets its own copy, because the working profile is cleared for the next run.
            list.Add(std::make_shared<Profile>(working));
            working.Clear();
        }
    }
    list.Add(working);
    return std::make_shared<ProfileList>(list);
}

void ConvertChainToProfile(CHAIN_ENT* first, double chordTolerance, double maxStep, Profile& profile)
{
    for (CHAIN_ENT* member = first; member; member = member->next)
    {
        if (!member->eptr)
            continue;
        ent record;
        if (get_ent_from_eptr(member->eptr, record) != 0)
            continue;
        // Stays empty for a kind not named below; a list of fewer than two points adds no line.
        PointList points;
        if (record.kind == EntKind::Line)
            points = MCLineEntToPoints(record, 1e6);
        else if (record.kind == EntKind::Arc)
            points = MCArcEntToPoints(record, chordTolerance, maxStep);
        else if (record.kind == EntKind::Spline || record.kind == EntKind::Nurbs)
            points = MCSplineEntToPoints(record, chordTolerance, maxStep);
        std::vector<VectorEnt>& p = points.Points();
        // Points come in the entity's own direction. Reversing them before the lines are made
        // turns both the order of the lines and each line's start and end.
        if (member->rev == 1)
            std::reverse(p.begin(), p.end());
        for (std::size_t i = 1; i < p.size(); ++i)
            profile.Add(std::make_shared<LineEnt>(p[i - 1], p[i], MadeEntityColor, MadeEntityLevel));
    }
}

void TrimProfileToStartPoint(Profile& profile, VectorEnt const& point, double tolerance)
{
    // The limit is a squared distance: a profile that starts within 2e-5 of the point is left as
    // it is, as is one with no span that holds it.
    if (profile.Size() == 0 || profile.Entities().front()->StartPt().DistanceSquared(point) < 4e-10)
        return;
    // Searched from the back, so where several spans hold the point the last one becomes the new
    // start.
    for (int64_t i = profile.Size() - 1; i >= 0; --i)
    {
        ProfileEnt const& entity = *profile.Entities()[static_cast<std::size_t>(i)];
        if (!IsPointOnEntitySpan(entity.StartPt(), entity.EndPt(), point, tolerance))
            continue;
        // Changed before the removals, while i is still its index. With i = 2 of 5 entities, two
        // go from the front and three stay.
        profile.GetAt(i)->SetStartPt(point);
        for (int64_t k = 0; k < i; ++k)
            profile.Remove(0);
        return;
    }
}

void TrimProfileToEndPoint(Profile& profile, VectorEnt const& point, double tolerance)
{
    if (profile.Size() == 0 || profile.Entities().back()->EndPt().DistanceSquared(point) < 4e-10)
        return;
    // Searched from the front, so the first span that holds the point becomes the last entity.
    // With i = 2 of 5, entities 4 and 3 are removed from the back, which keeps i valid.
    for (int64_t i = 0; i < profile.Size(); ++i)
    {
        ProfileEnt const& entity = *profile.Entities()[static_cast<std::size_t>(i)];
        if (!IsPointOnEntitySpan(entity.StartPt(), entity.EndPt(), point, tolerance))
            continue;
        profile.GetAt(i)->SetEndPt(point);
        while (profile.Size() > i + 1)
            profile.Remove(profile.Size() - 1);
        return;
    }
}

VectorEnt GetChainStartEndPoint(CHAIN* chain, bool start)
{
    return chain ? ChainEndOrZero(chain, start) : VectorEnt();
}

PointList ChainsToPoints(CHAIN* chain)
{
    PointList points;
    DB_LIST_ENT** entries = nullptr;
    long count = 0;
    if (!chain || !chain_to_eptrs(chain, true, &entries, count))
        return points;
    for (long i = 0; i < count; ++i)
    {
        ent record;
        // A null or unreadable entry ends the list just as another kind of entity does; the points
        // gathered so far are still returned.
        if (!entries[i] || get_ent_from_eptr(entries[i], record) != 0 || record.kind != EntKind::Point)
            break;
        points.Add(FromP3D(record.u.pt));
    }
    return points;
}

double ChainsExtent(CHAIN* chains)
{
    // The bounds start inside out, so the first value taken sets both. With nothing taken, low
    // stays above high, the last loop skips the axis and the extent is 0.
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    auto const take = [&](P3D const& p, double reach)
    {
        double const c[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a)
        {
            low[a] = std::min(low[a], c[a] - reach);
            high[a] = std::max(high[a], c[a] + reach);
        }
    };
    for (CHAIN* chain = chains; chain; chain = chain->next)
        for (CHAIN_ENT* member = chain->first; member; member = member->next)
        {
            ent record;
            if (!member->eptr || get_ent_from_eptr(member->eptr, record) != 0)
                continue;
            if (record.kind == EntKind::Line)
            {
                take(record.u.li.e1, 0.0);
                take(record.u.li.e2, 0.0);
            }
            else if (record.kind == EntKind::Arc)
            {
                // The centre is held in the arc's view and must be in world coordinates for these
                // bounds. The radius then reaches out along all three axes whatever the arc's
                // plane: a radius of 5 about (10, 0, 0) gives x from 5 to 15.
                P3D centre = record.u.ar.c;
                if (record.u.ar.view != 1)
                    view_to_world(record.u.ar.c, record.u.ar.view, centre);
                take(centre, std::fabs(record.u.ar.r));
            }
            else if ((record.kind == EntKind::Spline || record.kind == EntKind::Nurbs) && record.u.sp.pts)
            {
                for (int32_t i = 0; i < record.u.sp.count; ++i)
                    take(record.u.sp.pts[i], 0.0);
            }
            else if (record.kind == EntKind::Point)
                take(record.u.pt, 0.0);
        }
    double extent = 0.0;
    for (int a = 0; a < 3; ++a)
        if (high[a] >= low[a])
            extent = std::max(extent, high[a] - low[a]);
    return extent;
}
