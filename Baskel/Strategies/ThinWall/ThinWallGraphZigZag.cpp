// The zig-zag of a wide wall: one bead swinging across the wall along its midline, its side points kept
// half a bead from nearby walls, its corners optionally filleted.
#include "Baskel/Strategies/ThinWall/ThinWallGraph.h"
#include "Baskel/Strategies/ThinWall/ThinWallGraphSupport.h"

#include "Baskel/Strategies/Fill/FilletArc.h"
#include "Baskel/Strategies/OffsetToBothSides.h"
#include "Baskel/Strategies/ThinWall/ParallelSection.h"
#include "Baskel/Strategies/ThinWall/PerpendicularLine.h"
#include "Baskel/Strategies/ThinWall/ThinWallBoxGrid.h"
#include "Baskel/Strategies/ThinWall/ThinWallLineGrid.h"
#include "Baskel/Strategies/ThinWall/ThinWallSegments.h"
#include "Tivu/ArcEnt.h"
#include "Tivu/Intersector.h"
#include "Tivu/MadeEntities.h"
#include "Tivu/ProfileList.h"
#include "Tivu/TivuDebugger.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

using namespace thinwallgraph;

VectorEnt ThinWallGraph::OffsetTowardWalls(Profiles const& walls, double beadWidth, VectorEnt const& v,
                                           VectorEnt const& p)
{
    VectorEnt const u = v.Normalized();
    LineEnt const probe(p, p + u * (4.0 * beadWidth), MadeEntityColor, MadeEntityLevel);
    IntersectionPointList const hits = WallHits(walls, probe);
    IntersectionPoint const* nearest = nullptr;
    double nearestT = 0.0;
    for (auto const& h : hits)
    {
        double const t = probe.ParameterOf(h.m_point);
        if (!nearest || t < nearestT)
        {
            nearest = &h;
            nearestT = t;
        }
    }
    if (nearest)
    {
        double const dq = (nearest->m_point - p).Length();
        if (dq > beadWidth / 2.0)
            return (nearest->m_point - p) * ((dq - beadWidth / 2.0) / dq);
    }
    return v;
}

VectorEnt ThinWallGraph::PointAtDistanceAlong(Profile& profile, VectorEnt const& q, double distance,
                                              double& travelled, int64_t& index, double& parameter)
{
    int64_t const n = profile.Size();
    int64_t k = -1;
    VectorEnt from;
    // The entity q lies on: of those whose span holds q's foot, the first nearest to q. The first by span
    // alone may lie anywhere along q's line: where the wall doubles back, an earlier stretch of it.
    double nearest = std::numeric_limits<double>::infinity();
    for (int64_t i = 0; i < n; ++i)
    {
        ProfileEnt const& e = *profile.Entities()[static_cast<std::size_t>(i)];
        if (e.Type() != 1)
            continue;
        double const t = e.ParameterOf(q);
        if (!(t >= -1e-8 && t <= 1.0 + 1e-8))
            continue;
        VectorEnt const foot = e.PointAtParameter(t);
        double const d = foot.DistanceSquared(q);
        if (d < nearest)
        {
            nearest = d;
            k = i;
            from = foot;
            if (d == 0.0)
                break;
        }
    }
    if (k < 0)
    {
        parameter = -1.0;
        index = -1;
        travelled = 0.0;
        return q;
    }
    travelled = 0.0;
    double remaining = distance;
    int64_t j = k;
    for (;; ++j)
    {
        double const step = (from - profile.GetAt(j)->EndPt()).Length();
        if (remaining <= step || j == n - 1)
            break;
        travelled += step;
        remaining -= step;
        from = profile.GetAt(j)->EndPt();
    }
    std::shared_ptr<ProfileEnt> const e = profile.GetAt(j);
    double const length = e->Length();
    if (length == 0.0)
    {
        parameter = 0.0;
        index = j;
        return profile.StartPt();
    }
    // The remaining way is measured from the entity's start, as the walk stops at entity ends.
    double const r = std::min(remaining / length, 1.0);
    travelled += remaining;
    index = j;
    parameter = r;
    return e->PointAtParameter(r);
}

namespace
{
bool InWalls(ThinWallGraph::Profiles const& walls, VectorEnt const& r)
{
    for (auto const& wall : walls)
    {
        if (wall->EncompassesPoint(r, true, 1e-5))
            return true;
    }
    return false;
}

// Rounds the zig-zag's corners of 45 to 135 degrees with arcs of at most half the pitch, linearised; each
// joint once.
void FilletZigZagCorners(Profile& z, double pitch, double chordTolerance)
{
    // Filleted joints are recorded by the entity objects around them, as arcs move the indices.
    std::unordered_set<ProfileEnt const*> endDone, startDone;
    for (int64_t k = 0; k < z.Size() - 1; ++k)
    {
        std::shared_ptr<ProfileEnt> const ea = z.GetAt(k);
        std::shared_ptr<ProfileEnt> const eb = z.GetAt(k + 1);
        auto* la = dynamic_cast<LineEnt*>(ea.get());
        auto* lb = dynamic_cast<LineEnt*>(eb.get());
        if (!la || !lb)
            continue;
        double const turn =
            std::fabs((la->EndPt() - la->StartPt()).SignedAngleXY(lb->EndPt() - lb->StartPt()));
        if (!IsBetween(turn, std::numbers::pi / 4.0, 3.0 * std::numbers::pi / 4.0, 1e-8))
            continue;
        if (endDone.count(la) || startDone.count(lb))
            continue;
        double lenA = la->Length();
        lenA = startDone.count(la) ? std::min(lenA, pitch / 2.0) : lenA / 2.0;
        double const lenB = lb->Length() / 2.0;
        double const radius = std::min(lenA, lenB);
        if (!(radius < pitch / 2.0 || std::fabs(radius - pitch / 2.0) < 1e-8))
            continue;
        ArcEnt arc;
        LineEnt first(*la), second(*lb);
        if (!MakeFilletArc(arc, first, second, radius, true, false))
            continue;
        endDone.insert(la);
        startDone.insert(lb);
        la->SetEndPt(first.EndPt());
        lb->SetStartPt(second.StartPt());
        PointList points;
        arc.Linearise(chordTolerance, points);
        std::vector<VectorEnt>& pts = points.Points();
        if (pts.empty() || pts.front().DistanceSquared(arc.StartPt()) >= 1e-10)
            pts.insert(pts.begin(), arc.StartPt());
        if (pts.back().DistanceSquared(arc.EndPt()) >= 1e-10)
            pts.push_back(arc.EndPt());
        int64_t at = k + 1;
        for (std::size_t m = 1; m < pts.size(); ++m)
            z.Insert(at++, std::make_shared<LineEnt>(pts[m - 1], pts[m], MadeEntityColor, MadeEntityLevel));
    }
    z.InvalidateCache();
}
} // namespace

std::shared_ptr<Profile> ThinWallGraph::MakeZigZagPath(Profile const& midline, double b, double w, double o,
                                                       bool filletCorners, double chordTolerance,
                                                       std::shared_ptr<Profiles> const& walls)
{
    Profile p(midline);
    if (p.Size() == 0 || w < 1e-8)
        return std::make_shared<Profile>();
    Profiles const noWalls;
    Profiles const& wallList = walls ? *walls : noWalls;
    bool const wallsPresent = !wallList.empty() && wallList.front()->Size() > 0;
    double const amplitude = w - b;
    double const half = amplitude / 2.0;
    double const pitch = b - o;
    // Every step advances by the pitch along the midline: a pitch of nothing (a bead of no width, or an
    // overlap of a whole bead) would never end, and a pitch that needs more swings than MaxZigZagSwings
    // (an overlap a hair below a whole bead) would fill the memory with them. No zig-zag is made then.
    double const length = p.GetLength();
    if (!(pitch > 0.0) || !(length / pitch <= MaxZigZagSwings))
        return std::make_shared<Profile>();
    // A bound that ends the loop whatever the rounding does, and no sooner than the walk. Each step but a
    // corner's advances one pitch along its line, starting from where the corner before left the bead: no
    // further behind the line's start than two swings (A, or up to 3.5 b where a wall pulls one), a bead and
    // a few pitches. A line thus takes at most its length and that reach in pitches, and its corner a step.
    // (Short lines and sharp corners under a wide swing take many times their length in pitches.)
    double const reach = 2.0 * std::max(std::fabs(amplitude), 3.5 * b) + b + 3.0 * pitch;
    double const steps =
        std::ceil(length / pitch) + static_cast<double>(p.Size()) * (std::ceil(reach / pitch) + 3.0) + 16.0;
    int64_t const stepLimit = steps < 1e15 ? static_cast<int64_t>(steps) : int64_t(1000000000000000);
    Profile z;
    auto unit = [](LineEnt const& line) { return (line.EndPt() - line.StartPt()).Normalized(); };
    auto offset = [&](VectorEnt const& v, VectorEnt const& at)
    { return wallsPresent ? OffsetTowardWalls(wallList, b, v, at) : v; };
    auto append = [&](VectorEnt const& from, VectorEnt const& to)
    { z.Add(std::make_shared<LineEnt>(from, to, MadeEntityColor, MadeEntityLevel)); };
    auto crossXY = [](VectorEnt const& a, VectorEnt const& c) { return a.x * c.y - a.y * c.x; };

    LineEnt const f0 = AsLine(*p.GetAt(0));
    VectorEnt cur = p.StartPt() + offset(unit(MakePerpendicularLine(f0, false)) * half, p.StartPt());
    bool side = true;
    int64_t i = 0;
    int64_t const n = p.Size();
    constexpr double FiveDegrees = 0.08726646259971647;
    for (int64_t step = 0; i < n && step < stepLimit; ++step)
    {
        LineEnt const fi = AsLine(*p.GetAt(i));
        VectorEnt const swing = offset(unit(MakePerpendicularLine(fi, side)) * amplitude, cur);
        append(cur, cur + swing);
        cur = cur + swing;
        VectorEnt const di = unit(fi);
        VectorEnt const r = cur + di * pitch;
        if (!InWalls(wallList, r))
            break;
        if (fi.ParameterOf(r) <= 1.0)
        {
            append(cur, r);
            cur = r;
        }
        else
        {
            ++i;
            if (i == n)
                break;
            LineEnt const fn = AsLine(*p.GetAt(i));
            VectorEnt const dirI = fi.EndPt() - fi.StartPt();
            VectorEnt const dirN = fn.EndPt() - fn.StartPt();
            double const c1 = crossXY(dirI, cur - fi.StartPt());
            double const c2 = crossXY(dirN, cur - fn.StartPt());
            double const a = dirI.SignedAngleXY(dirN);
            bool const inner =
                (a > -FiveDegrees && c1 > 0 && c2 > 0) || (a < FiveDegrees && c1 < 0 && c2 < 0);
            VectorEnt const x = fi.PointAtParameter(fi.ParameterOf(cur));
            if (inner)
            {
                double travelled = 0.0, t = 0.0;
                int64_t k = -1;
                VectorEnt const q = PointAtDistanceAlong(p, x, pitch, travelled, k, t);
                if (k >= 0 && k < n && t >= 0.0 && t <= 1.0 && travelled == pitch)
                {
                    VectorEnt const v =
                        offset(unit(MakePerpendicularLine(AsLine(*p.GetAt(k)), side)) * half, q);
                    append(cur, q + v);
                    cur = q + v;
                }
            }
            else
            {
                VectorEnt const r3 = r + (fi.EndPt() - x);
                append(cur, r3);
                cur = r3;
                VectorEnt const y = fn.PointAtParameter(fn.ParameterOf(cur));
                VectorEnt const dn = unit(fn);
                VectorEnt const v = offset(unit(MakePerpendicularLine(fn, side)) * (b / 2.0), y + dn * pitch);
                append(cur, y + dn * pitch + v);
                cur = y + dn * pitch + v;
            }
        }
        side = !side;
    }

    if (filletCorners)
        FilletZigZagCorners(z, pitch, chordTolerance);
    return std::make_shared<Profile>(z);
}
