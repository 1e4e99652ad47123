#include "Baskel/QUORCore/Engines/QUORSeamPlacement.h"

#include "Tivu/LineEnt.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include <algorithm>
#include <cmath>

namespace QUORSeamPlacement
{
namespace
{
constexpr int placementAuxLevel = 1111;
constexpr int placementAuxColor = 6;

bool IsClosed(Profile const& profile)
{
    double const gap = profile.MaxGap(true);
    return gap < 1e-5 || std::fabs(gap - 1e-5) <= 1e-8;
}

// Whether entity i runs straight on into entity i + 1 (the last into the first).
bool StraightJoint(Profile const& profile, int64_t i)
{
    auto const& entities = profile.Entities();
    int64_t const n = profile.Size();
    ProfileEnt const& a = *entities[static_cast<std::size_t>(i % n)];
    ProfileEnt const& b = *entities[static_cast<std::size_t>((i + 1) % n)];
    VectorEnt const da = a.EndPt() - a.StartPt();
    VectorEnt const db = b.EndPt() - b.StartPt();
    double const turn = std::atan2(da.x * db.y - da.y * db.x, da.x * db.x + da.y * db.y);
    return std::fabs(turn) <= straightTurn;
}

struct Run
{
    int64_t first = 0; // may lie before 0 when the run crosses the closing point
    int64_t count = 0;
    double length = 0.0;
};

double EntityLength(Profile const& profile, int64_t i)
{
    int64_t const n = profile.Size();
    return profile.Entities()[static_cast<std::size_t>(((i % n) + n) % n)]->Length();
}

// The run that holds entity k.
Run RunAround(Profile const& profile, int64_t k)
{
    int64_t const n = profile.Size();
    Run run;
    run.first = k;
    run.count = 1;
    while (run.count < n && StraightJoint(profile, ((run.first - 1) % n + n) % n))
    {
        --run.first;
        ++run.count;
    }
    while (run.count < n && StraightJoint(profile, (run.first + run.count - 1) % n))
        ++run.count;
    for (int64_t j = 0; j < run.count; ++j)
        run.length += EntityLength(profile, run.first + j);
    return run;
}

// Every run once around, starting with the one that holds the first entity.
std::vector<Run> Runs(Profile const& profile)
{
    int64_t const n = profile.Size();
    std::vector<Run> runs;
    Run first = RunAround(profile, 0);
    runs.push_back(first);
    int64_t next = first.first + first.count;
    while (next < first.first + n)
    {
        Run run;
        run.first = next;
        run.count = 1;
        while (next + run.count < first.first + n && StraightJoint(profile, next + run.count - 1))
            ++run.count;
        for (int64_t j = 0; j < run.count; ++j)
            run.length += EntityLength(profile, run.first + j);
        runs.push_back(run);
        next += run.count;
    }
    return runs;
}

// Entity i of the profile replaced by its own clone, so that moving its ends leaves other holders alone.
ProfileEnt& Own(Profile& profile, int64_t i)
{
    auto& slot = profile.Entities()[static_cast<std::size_t>(i)];
    slot = slot->Clone();
    profile.InvalidateCache();
    return *slot;
}

double SineBetween(VectorEnt const& a, VectorEnt const& b)
{
    double const la = a.Length();
    double const lb = b.Length();
    if (la == 0.0 || lb == 0.0)
        return 1.0;
    return a.Cross(b).Length() / (la * lb);
}

// The XY-nearest point of the profile's lines to p: entity index, parameter and point; false without lines.
bool NearestOnLines(Profile const& profile, VectorEnt const& p, int64_t& index, double& t, VectorEnt& point,
                    double& distance)
{
    bool found = false;
    distance = 0.0;
    for (int64_t i = 0; i < profile.Size(); ++i)
    {
        ProfileEnt const& ent = *profile.Entities()[static_cast<std::size_t>(i)];
        if (ent.Type() != EntType::Line)
            continue;
        VectorEnt const a = ent.StartPt();
        VectorEnt const d = ent.EndPt() - a;
        double const dd = d.x * d.x + d.y * d.y;
        double s = dd > 0.0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / dd : 0.0;
        s = std::clamp(s, 0.0, 1.0);
        VectorEnt const q = a + d * s;
        double const dist = std::hypot(q.x - p.x, q.y - p.y);
        if (!found || dist < distance)
        {
            found = true;
            distance = dist;
            index = i;
            t = s;
            point = q;
        }
    }
    return found;
}
} // namespace

double SeamTolerance(bool metric)
{
    return metric ? 0.00390625 : 0.0009765625;
}

StartMove MoveStartToLongestStraightRun(Profile& profile, double tol)
{
    StartMove result;
    int64_t const n = profile.Size();
    if (n < 3 || !IsClosed(profile))
        return result;

    std::vector<Run> const runs = Runs(profile);
    Run best = runs.front();
    for (Run const& run : runs)
    {
        if (run.length >= best.length)
            best = run;
    }

    // The entity and parameter half way along the run. Where the middle falls on a joint the entity before it
    // ends there and is left as an empty piece at the start; an entity of no length gives parameter 0, not
    // the quotient of nothing by nothing.
    int64_t f = ((best.first % n) + n) % n;
    double g = 0.5;
    if (best.count > 1)
    {
        double const half = 0.5 * best.length;
        double before = 0.0;
        for (int64_t j = 0; j < best.count; ++j)
        {
            double const length = EntityLength(profile, best.first + j);
            if (before + length >= half || j + 1 == best.count)
            {
                f = (((best.first + j) % n) + n) % n;
                g = length > 0.0 ? (half - before) / length : 0.0;
                break;
            }
            before += length;
        }
    }

    // Rotated to start at f, which then starts at Q; a copy of it from the end of the new last entity to Q
    // closes the profile there.
    profile.ShiftStart(f);
    ProfileEnt& first = Own(profile, 0);
    VectorEnt const q = first.PointAtParameter(g);
    std::shared_ptr<ProfileEnt> closing = first.Clone();
    closing->SetStartPt(profile.Entities().back()->EndPt());
    closing->SetEndPt(q);
    first.SetStartPt(q);
    profile.Entities().push_back(std::move(closing));
    profile.InvalidateCache();

    // The entities that ended and began at the old start: when f was first, the closing piece began there.
    // They are joined only where they run on the same way: two that double back on each other (a spike
    // ending at the old start) would lose the spike.
    int64_t const ending = f == 0 ? n - 1 : n - 1 - f;
    int64_t const beginning = f == 0 ? n : n - f;
    auto const& entities = profile.Entities();
    ProfileEnt const& a = *entities[static_cast<std::size_t>(ending)];
    ProfileEnt const& b = *entities[static_cast<std::size_t>(beginning)];
    VectorEnt const da = a.EndPt() - a.StartPt();
    VectorEnt const db = b.EndPt() - b.StartPt();
    if (da.Dot(db) > 0.0 && SineBetween(da, db) < tol)
    {
        VectorEnt const end = b.EndPt();
        Own(profile, ending).SetEndPt(end);
        profile.Remove(beginning);
    }
    profile.InvalidateCache();

    result.start = q;
    result.runLength = best.length;
    result.moved = true;
    return result;
}

void AvoidCornerStartsForLayers(LayerGeometries& layers, double seamAvoidanceOffset, bool metric, double tol)
{
    CornerStartSeams seams(seamAvoidanceOffset, metric, tol);
    for (auto const& layer : layers)
        seams.PlaceLayer(layer);
}

CornerStartSeams::CornerStartSeams(double seamAvoidanceOffset, bool metric, double tol)
    : m_offset(seamAvoidanceOffset), m_limit(metric ? 101.6 : 4.0), m_tol(tol)
{
}

void CornerStartSeams::PlaceLayer(std::vector<std::shared_ptr<ProfileList>> const& geometries)
{
    std::size_t const i = m_layer++;
    double const tol = m_tol;
    double const limit = m_limit;
    double const seamAvoidanceOffset = m_offset;
    std::vector<Seam>& records = m_seams;
    for (auto const& geometry : geometries)
    {
        if (!geometry)
            continue;
        for (auto const& profile : *geometry)
        {
            if (!profile || profile->Size() < 2 || !IsClosed(*profile))
                continue;
            // The candidate that lies furthest from the ends of its straight run, if far enough.
            std::size_t winner = records.size();
            int64_t winnerIndex = 0;
            VectorEnt winnerPoint;
            double winnerReach = -1.0;
            for (std::size_t r = 0; r < records.size(); ++r)
            {
                int64_t index = 0;
                double t = 0.0;
                double distance = 0.0;
                VectorEnt point;
                if (!NearestOnLines(*profile, VectorEnt(records[r].x, records[r].y, 0.0), index, t, point,
                                    distance) ||
                    distance >= tol)
                    continue;
                Run const run = RunAround(*profile, index);
                double back = 0.0;
                for (int64_t j = run.first;
                     ((j % profile->Size()) + profile->Size()) % profile->Size() != index; ++j)
                    back += EntityLength(*profile, j);
                back += EntityLength(*profile, index) * t;
                double const reach = std::min(back, run.length - back);
                double const needed = seamAvoidanceOffset + 0.5 * std::min(limit, records[r].runLength);
                if (reach >= needed && reach > winnerReach)
                {
                    winner = r;
                    winnerIndex = index;
                    winnerPoint = point;
                    winnerReach = reach;
                }
            }
            if (winner < records.size())
            {
                profile->ShiftStart(winnerIndex);
                ProfileEnt& first = Own(*profile, 0);
                VectorEnt const oldStart = first.StartPt();
                first.SetStartPt(VectorEnt(winnerPoint.x, winnerPoint.y, oldStart.z));
                std::shared_ptr<ProfileEnt> closing = first.Clone();
                closing->SetStartPt(profile->Entities().back()->EndPt());
                closing->SetEndPt(first.StartPt());
                closing->SetLevel(placementAuxLevel);
                closing->SetColor(placementAuxColor);
                // Appended whatever its length: a seam on the old start closes with a piece of none.
                profile->Entities().push_back(std::move(closing));
                profile->InvalidateCache();
                records[winner].layer = i;
            }
            else
            {
                StartMove const move = MoveStartToLongestStraightRun(*profile, tol);
                if (move.moved)
                    records.push_back({move.start.x, move.start.y, move.runLength, i});
            }
        }
    }
    records.erase(std::remove_if(records.begin(), records.end(), [i](Seam const& r) { return r.layer != i; }),
                  records.end());
}
} // namespace QUORSeamPlacement
