#pragma once
// What the phases of ThinWallGraph (its files ThinWallGraph*.cpp) share: the debugger options and the
// posting of debug geometry, the comparisons of nodes and ends, the wall hits of a line, the trim of a dead
// end at a wall, and the near points of a node. For those files only.
#include "Baskel/Strategies/Fill/FilletArc.h"
#include "Baskel/Strategies/OffsetToBothSides.h"
#include "Baskel/Strategies/ThinWall/ParallelSection.h"
#include "Baskel/Strategies/ThinWall/PerpendicularLine.h"
#include "Baskel/Strategies/ThinWall/ThinWallBoxGrid.h"
#include "Baskel/Strategies/ThinWall/ThinWallGraph.h"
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
#include <vector>

namespace thinwallgraph
{
inline constexpr uint32_t ProjectionsRaw = 1;
inline constexpr uint32_t ProjectionsUsed = 2;
inline constexpr uint32_t GraphEdgesRaw = 4;

inline bool OptionOn(uint32_t option)
{
    return (TivuDebugger::Instance().m_thinWallOptions & option) != 0;
}

inline void PostDebug(ProfileList const& list, int color, int32_t level)
{
    TivuDebugger::TivuDebugGeometry record;
    record.geometry = std::make_shared<ProfileList>(list);
    record.color = color;
    record.level = level;
    TivuDebugger::Instance().AddGeometry(record);
}

inline bool NodesCoincide(VectorEnt const& a, VectorEnt const& b)
{
    return a.DistanceSquared(b) < 1e-10;
}

// Whether the edges cannot be split at a crossing: one lacks geometry or a node, or an end of one lies on an
// end of the other.
inline bool EndsCoincide(ThinWallGraphEdge const& e1, ThinWallGraphEdge const& e2)
{
    if (!e1.m_profile || !e2.m_profile || !e1.m_startNode || !e1.m_endNode || !e2.m_startNode ||
        !e2.m_endNode)
        return true;
    VectorEnt const& s1 = e1.m_startNode->m_point;
    VectorEnt const& f1 = e1.m_endNode->m_point;
    VectorEnt const& s2 = e2.m_startNode->m_point;
    VectorEnt const& f2 = e2.m_endNode->m_point;
    return NodesCoincide(s1, s2) || NodesCoincide(s1, f2) || NodesCoincide(f1, s2) || NodesCoincide(f1, f2);
}

inline double EntityLengthSum(Profile const& p)
{
    double sum = 0.0;
    for (auto const& e : p.Entities())
        sum += e->Length();
    return sum;
}

// The points where the wall outlines meet the segment, without repeats.
inline IntersectionPointList WallHits(ThinWallGraph::Profiles const& walls, LineEnt const& segment)
{
    IntersectionPointList hits, temporary;
    for (auto const& wall : walls)
    {
        wall->Intersect(segment, temporary, false);
        for (auto const& p : temporary)
            hits.Add(p, false);
    }
    return hits;
}

// The hit nearest the point (the first of equals), or null.
inline IntersectionPoint const* NearestHit(IntersectionPointList const& hits, VectorEnt const& p)
{
    IntersectionPoint const* best = nullptr;
    double bestDistance = 0.0;
    for (auto const& h : hits)
    {
        double const d = (h.m_point - p).Length();
        if (!best || d < bestDistance)
        {
            best = &h;
            bestDistance = d;
        }
    }
    return best;
}

// The trim that brings a dead end at a, whose end line F runs away from it along d, to h from the wall: h
// plus the way back when a wall crosses F within h, h less the gap when a wall lies behind the end within h;
// nothing to do (false) when no wall is that close.
inline bool DeadEndTrim(ThinWallGraph::Profiles const& walls, LineEnt const& f, VectorEnt const& a,
                        VectorEnt const& d, double h, double& trim)
{
    IntersectionPointList hits;
    for (auto const& p : WallHits(walls, f))
    {
        if (!((p.m_point - a).Length() > h))
            hits.Add(p, true);
    }
    if (IntersectionPoint const* q = NearestHit(hits, a))
    {
        trim = h + (a - q->m_point).Length();
        return true;
    }
    IntersectionPointList const behind =
        WallHits(walls, LineEnt(a, a - d * h, MadeEntityColor, MadeEntityLevel));
    if (IntersectionPoint const* q = NearestHit(behind, a))
    {
        trim = h - (a - q->m_point).Length();
        return true;
    }
    return false;
}

// Strictly between the bounds (either order) or within tol of one of them.
inline bool IsBetween(double value, double a, double b, double tol)
{
    double const lo = std::min(a, b), hi = std::max(a, b);
    return (value > lo && value < hi) || std::fabs(value - a) < tol || std::fabs(value - b) < tol;
}

// Whether v points back against u, within 0.1 radians; never for a v shorter than the point tolerance.
inline bool TurnsBack(VectorEnt const& u, VectorEnt const& v)
{
    return v.Length() >= 1e-5 && std::fabs(std::fabs(u.SignedAngleXY(v)) - std::numbers::pi) < 0.1;
}

inline LineEnt AsLine(ProfileEnt const& e)
{
    if (auto const* line = dynamic_cast<LineEnt const*>(&e))
        return *line;
    return LineEnt(e.StartPt(), e.EndPt(), MadeEntityColor, MadeEntityLevel);
}

// Points with a number each (a slot), hashed by XY cells much wider than the coincidence distance, so that
// the points near a point are those of its cell and the eight around it. Each cell keeps its points by slot.
class ThinWallNearPoints
{
public:
    void Add(VectorEnt const& p, uint32_t slot)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return; // never within any distance of anything
        auto& cell = m_cells[Key(Cell(p.x), Cell(p.y))];
        auto it = std::lower_bound(cell.begin(), cell.end(), slot,
                                   [](Entry const& e, uint32_t s) { return e.slot < s; });
        cell.insert(it, Entry{slot, p});
    }

    void Remove(VectorEnt const& p, uint32_t slot)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        auto found = m_cells.find(Key(Cell(p.x), Cell(p.y)));
        if (found == m_cells.end())
            return;
        auto& cell = found->second;
        auto it = std::lower_bound(cell.begin(), cell.end(), slot,
                                   [](Entry const& e, uint32_t s) { return e.slot < s; });
        if (it != cell.end() && it->slot == slot)
            cell.erase(it);
    }

    // Whether a point lies within 1e-5 of p in the XY plane.
    bool AnyNearXY(VectorEnt const& p) const
    {
        bool found = false;
        ForCellsAround(p,
                       [&](std::vector<Entry> const& cell)
                       {
                           for (Entry const& e : cell)
                           {
                               double const dx = e.point.x - p.x, dy = e.point.y - p.y;
                               if (dx * dx + dy * dy < 1e-10)
                                   found = true;
                           }
                       });
        return found;
    }

    // The least slot from `from` on whose point coincides with p and that the filter takes; none: NoSlot.
    template <typename Filter>
    uint32_t FirstCoincident(VectorEnt const& p, uint32_t from, Filter const& takes) const
    {
        uint32_t best = NoSlot;
        ForCellsAround(p,
                       [&](std::vector<Entry> const& cell)
                       {
                           auto it = std::lower_bound(cell.begin(), cell.end(), from,
                                                      [](Entry const& e, uint32_t s) { return e.slot < s; });
                           for (; it != cell.end() && it->slot < best; ++it)
                           {
                               if (NodesCoincide(p, it->point) && takes(it->slot))
                               {
                                   best = it->slot;
                                   break;
                               }
                           }
                       });
        return best;
    }

    static constexpr uint32_t NoSlot = std::numeric_limits<uint32_t>::max();

private:
    struct Entry
    {
        uint32_t slot;
        VectorEnt point;
    };
    static constexpr double CellSize = 1e-3;

    static int64_t Cell(double v)
    {
        // Far points share the outermost cells; the distance test keeps the answers exact.
        return static_cast<int64_t>(std::clamp(std::floor(v / CellSize), -1e9, 1e9));
    }
    static uint64_t Key(int64_t cx, int64_t cy)
    {
        return (static_cast<uint64_t>(cx) << 32) ^ static_cast<uint64_t>(static_cast<uint32_t>(cy));
    }
    template <typename Visit> void ForCellsAround(VectorEnt const& p, Visit const& visit) const
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        int64_t const cx = Cell(p.x), cy = Cell(p.y);
        for (int64_t i = cx - 1; i <= cx + 1; ++i)
            for (int64_t j = cy - 1; j <= cy + 1; ++j)
            {
                auto const found = m_cells.find(Key(i, j));
                if (found != m_cells.end())
                    visit(found->second);
            }
    }

    std::unordered_map<uint64_t, std::vector<Entry>> m_cells;
};
} // namespace thinwallgraph
