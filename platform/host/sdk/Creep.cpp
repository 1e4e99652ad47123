/*
 * Turns chains of curves into polyline splines, and steps along a single curve by arc length. For
 * splines, each chain's live members are flattened in chain order into one point list, which is
 * stored as a single entity. Creeping keeps its position in a creep_info that must be set by
 * init_creep_info before creep_along_ent will move it. Tangents need no such state and come from
 * two nearby points on the curve.
 */
#include "platform/host/sdk/Creep.h"

#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Messages.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
void AppendCurve(ent const& e, bool reversed, double tolerance, std::vector<P3D>& points)
{
    std::vector<P3D> curve;
    if (e.kind == EntKind::Line)
        curve = {e.u.li.e1, e.u.li.e2};
    else if (e.kind == EntKind::Spline || e.kind == EntKind::Nurbs)
        curve.assign(e.u.sp.pts, e.u.sp.pts + e.u.sp.count);
    else if (e.kind == EntKind::Arc)
    {
        // The chord count comes from the sagitta: a chord spanning angle s leaves the arc by r(1 -
        // cos(s/2)), so s = 2 acos(1 - h/r). With r = 10 and h = 0.1, s is about 0.283, and a full
        // turn takes 23 chords. Capping h at r keeps a chord to half a turn at most.
        double const r = std::fabs(e.u.ar.r);
        double const h = std::clamp(tolerance, 1e-9, std::max(r, 1e-9));
        double const step = r > 0.0 ? 2.0 * std::acos(std::max(-1.0, 1.0 - h / r)) : 1.0;
        int const n = std::max(1, static_cast<int>(std::ceil(std::fabs(e.u.ar.sw) / std::max(step, 1e-6))));
        for (int i = 0; i <= n; ++i)
        {
            P3D p;
            pt_on_ent_from_t(e, static_cast<double>(i) / n, p);
            curve.push_back(p);
        }
    }
    if (reversed)
        std::reverse(curve.begin(), curve.end());
    // Drops a point that coincides with the last one kept, so a joint shared by two members
    // appears once.
    for (P3D const& p : curve)
        if (points.empty() || hostsdk::Distance(points.back(), p) > 1e-12)
            points.push_back(p);
}
} // namespace

int make_nurbs_from_chains(CHAIN* chains, double tolerance, int32_t level, uint8_t colour, int,
                           CncGaf::UtArray<DB_LIST_ENT*>& made)
{
    hostsdk::RecordHostCall({L"make_nurbs_from_chains", L"", {tolerance, static_cast<double>(level)}, nullptr});
    int count = 0;
    for (CHAIN* chain = chains; chain; chain = chain->next)
    {
        std::vector<P3D> points;
        for (CHAIN_ENT* member = chain->first; member; member = member->next)
            if (member->eptr && !member->eptr->deleted)
                AppendCurve(member->eptr->e, member->rev == 1, tolerance, points);
        // A single point has no length to parametrise, so such a chain adds nothing to the count.
        if (points.size() < 2)
            continue;
        int32_t const id = hostsdk::AddSpline(points, 0.0, 1.0, EntKind::Nurbs, colour, level);
        if (DB_LIST_ENT* entry = id ? hostsdk::FindEntity(id) : nullptr)
        {
            made.Add(entry);
            ++count;
        }
    }
    return count;
}

void init_creep(creep_info& creep)
{
    creep = creep_info{};
}

bool init_creep_info(ent const& curve, double tolerance, creep_info& creep)
{
    creep = creep_info{};
    double const length = length_ent(curve);
    if (!(length > 0.0) || !hostsdk::detail::CurveRange(curve, creep.t0, creep.t1))
        return false;
    creep.curve = curve;
    creep.length = length;
    creep.tolerance = tolerance;
    creep.ready = true;
    return true;
}

bool creep_along_ent(creep_info& creep, double distance, P3D& point, double& t)
{
    if (!creep.ready)
        return false;
    // The position accumulates between calls, and a negative distance moves it back, though not
    // past the start.
    creep.walked = std::clamp(creep.walked + distance, 0.0, creep.length);
    // Takes the parameter as proportional to arc length: 20 walked of 50 over the range 0 to 1
    // gives t = 0.4.
    t = creep.t0 + (creep.t1 - creep.t0) * (creep.walked / creep.length);
    return pt_on_ent_from_t(creep.curve, t, point);
}

bool tan_on_ent_from_t(ent const& e, double t, P3D& tangent)
{
    double t0 = 0.0, t1 = 0.0;
    if (!hostsdk::detail::CurveRange(e, t0, t1) || e.kind == EntKind::Point)
        return false;
    double const lo = std::min(t0, t1), hi = std::max(t0, t1);
    double const h = (hi - lo) * 1e-6;
    // Clamping makes the difference one-sided at the curve's ends; a parameter well outside the
    // range collapses both samples onto one end and fails below.
    double const a = std::clamp(t - h, lo, hi), b = std::clamp(t + h, lo, hi);
    P3D pa, pb;
    if (!(b > a) || !pt_on_ent_from_t(e, a, pa) || !pt_on_ent_from_t(e, b, pb))
        return false;
    // The samples are in ascending parameter order, so a curve whose range runs downwards needs
    // its sign flipped.
    tangent = (pb - pa) * (t1 >= t0 ? 1.0 : -1.0);
    return true;
}
