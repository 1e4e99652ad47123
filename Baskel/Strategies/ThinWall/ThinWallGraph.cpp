#include "Baskel/Strategies/ThinWall/ThinWallGraph.h"

#include "Baskel/Strategies/OffsetToBothSides.h"
#include "Baskel/Strategies/ThinWall/ParallelSection.h"
#include "Tivu/ProfileList.h"
#include "Tivu/TivuDebugger.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

ThinWallGraph::ThinWallGraph(std::shared_ptr<Profiles> profiles, bool zigZag, bool filletZigZagCorners,
                             double chordTolerance)
    : m_inputProfiles(std::move(profiles)), m_beadPaths(std::make_shared<Profiles>()), m_zigZag(zigZag),
      m_filletZigZagCorners(filletZigZagCorners), m_chordTolerance(chordTolerance)
{
    CopyWallProfiles();
}

ThinWallGraph::~ThinWallGraph() = default;

void ThinWallGraph::CopyWallProfiles()
{
    m_wallProfiles = std::make_shared<Profiles>();
    if (!m_inputProfiles)
        return;
    m_wallProfiles->reserve(m_inputProfiles->size());
    for (auto const& profile : *m_inputProfiles)
        m_wallProfiles->push_back(std::make_shared<Profile>(*profile));
}

namespace
{
constexpr uint32_t ProjectionsRaw = 1;
constexpr uint32_t ProjectionsUsed = 2;
constexpr uint32_t GraphEdgesRaw = 4;

bool OptionOn(uint32_t option)
{
    return (TivuDebugger::Instance().m_thinWallOptions & option) != 0;
}

void PostDebug(ProfileList const& list, int color, int32_t level)
{
    TivuDebugger::TivuDebugGeometry record;
    record.geometry = std::make_shared<ProfileList>(list);
    record.color = color;
    record.level = level;
    TivuDebugger::Instance().AddGeometry(record);
}

bool Coincide(VectorEnt const& a, VectorEnt const& b)
{
    return a.DistanceSquared(b) < 1e-10;
}

double EntityLengthSum(Profile const& p)
{
    double sum = 0.0;
    for (auto const& e : p.Entities())
        sum += e->Length();
    return sum;
}

// The points where the wall outlines meet the segment, without repeats.
IntersectionPointList WallHits(ThinWallGraph::Profiles const& walls, LineEnt const& segment)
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
IntersectionPoint const* NearestHit(IntersectionPointList const& hits, VectorEnt const& p)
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
bool DeadEndTrim(ThinWallGraph::Profiles const& walls, LineEnt const& f, VectorEnt const& a,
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
    IntersectionPointList const behind = WallHits(walls, LineEnt(a, a - d * h, 6, 1111));
    if (IntersectionPoint const* q = NearestHit(behind, a))
    {
        trim = h - (a - q->m_point).Length();
        return true;
    }
    return false;
}

LineEnt AsLine(ProfileEnt const& e)
{
    if (auto const* line = dynamic_cast<LineEnt const*>(&e))
        return *line;
    return LineEnt(e.StartPt(), e.EndPt(), 6, 1111);
}
} // namespace

void ThinWallGraph::PostEdges(Edges const& edges, int color, int32_t level) const
{
    ProfileList list;
    for (auto const& edge : edges)
    {
        Profile p;
        if (edge->m_profile)
        {
            for (auto const& e : edge->m_profile->Entities())
            {
                auto line = std::make_shared<LineEnt>();
                if (auto const* l = dynamic_cast<LineEnt const*>(e.get()))
                {
                    bool const keep = l->GetLevel() >= 0 && l->GetColor() >= 0;
                    line = std::make_shared<LineEnt>(l->StartPt(), l->EndPt(), keep ? l->GetColor() : 10,
                                                     keep ? l->GetLevel() : 1);
                }
                p.Add(line);
            }
        }
        list.Add(std::make_shared<Profile>(p));
    }
    PostDebug(list, color, level);
}

void ThinWallGraph::BuildGraph(double maxThickness, double singlePassThickness, double maxDeviation,
                               double stitchDistance, double, double beadWidth, double overlapFraction,
                               bool zigZag, double& widestBead)
{
    if (m_wallProfiles->empty())
        return;
    m_maxThickness = maxThickness;
    m_maxDeviation = maxDeviation;
    m_beadWidth = beadWidth;
    m_overlapDistance = beadWidth * overlapFraction;
    m_zigZag = zigZag;

    auto const sections =
        FindParallelSections(*m_wallProfiles, maxThickness, maxDeviation, stitchDistance, beadWidth);
    if (OptionOn(ProjectionsRaw))
    {
        ProfileList rungs;
        for (auto const& section : *sections)
        {
            for (auto const& line : *section->GetLines())
            {
                Profile p;
                p.Add(std::make_shared<LineEnt>(line->m_side1Pt, line->m_side2Pt, 6, 1111));
                rungs.Add(std::make_shared<Profile>(p));
            }
        }
        PostDebug(rungs, 12, m_rawLinesLevel);
    }

    Edges edges;
    bool split = false;
    for (auto const& section : *sections)
    {
        std::shared_ptr<Profile> const midline = section->MakeMidline();
        if (!midline || midline->Size() == 0 || section->GetLines()->empty())
            continue;
        auto start = std::make_shared<ThinWallGraphNode>(section->GetLines()->front());
        auto end = std::make_shared<ThinWallGraphNode>(section->GetLines()->back());
        auto edge = std::make_shared<ThinWallGraphEdge>(midline, section->IsSelfFacing(),
                                                        section->GetMaxLineThickness());
        ThinWallGraphEdge::SetStartNode(edge, start, true);
        ThinWallGraphEdge::SetEndNode(edge, end, true);
        if (edge->m_width <= singlePassThickness)
        {
            edges.push_back(edge);
        }
        else if (!zigZag)
        {
            Edges const pair = SplitWideEdges({edge}, beadWidth, overlapFraction);
            edges.insert(edges.end(), pair.begin(), pair.end());
            split = true;
        }
        else
        {
            edges.push_back(edge);
        }
    }
    if (OptionOn(GraphEdgesRaw))
        PostEdges(edges, 183, m_rawEdgesLevel);
    edges = RemoveZeroLengthEnds(edges);

    for (auto const& edge : edges)
    {
        if (!edge->m_profile)
            continue;
        int const code = edge->m_profile->FilterZeroLengthEntities(1e-5, false);
        if (code != 1 && edge->m_profile->Size() == 0)
            OutputDebugStringW(L"Warning: Filtering Zero Length entities has caused a profile to be empty");
    }
    PlaceDeadEndsAtWalls(*m_wallProfiles, edges);
    edges = RemoveZeroLengthEnds(edges);
    OrientOpenEdges(edges);
    edges = RemoveZeroLengthEnds(edges);
    if (OptionOn(ProjectionsUsed))
        PostEdges(edges, 224, m_finalEdgesLevel);

    if (split)
    {
        widestBead = beadWidth;
    }
    else
    {
        for (auto const& edge : edges)
            widestBead = std::max(widestBead, edge->m_width);
    }
    m_graphEdges = std::make_shared<Edges>(edges);
}

void ThinWallGraph::ExtractBeadPaths(Nodes& pathEndNodes)
{
    if (!m_graphEdges)
        return;
    auto const paths = WalkAllBeadPaths(*m_graphEdges, pathEndNodes, m_zigZag, m_beadWidth, m_overlapDistance,
                                        m_filletZigZagCorners, m_chordTolerance, m_wallProfiles);
    auto const ordered = OrderPathsByNearestStart(*paths);
    m_beadPaths->insert(m_beadPaths->end(), ordered->begin(), ordered->end());
}

std::shared_ptr<ThinWallGraph::Profiles>
ThinWallGraph::WalkAllBeadPaths(Edges const& edges, Nodes& pathEndNodes, bool zigZag, double beadWidth,
                                double overlapDistance, bool filletCorners, double chordTolerance,
                                std::shared_ptr<Profiles> walls)
{
    auto const graphNodes = GetNodes(edges);
    Nodes fresh, known;
    for (auto const& node : *graphNodes)
    {
        bool const isKnown = std::any_of(pathEndNodes.begin(), pathEndNodes.end(),
                                         [&](auto const& e)
                                         {
                                             double const dx = e->m_point.x - node->m_point.x;
                                             double const dy = e->m_point.y - node->m_point.y;
                                             return dx * dx + dy * dy < 1e-10;
                                         });
        (isKnown ? known : fresh).push_back(node);
    }
    if (known.size() == graphNodes->size())
    {
        pathEndNodes.clear();
        fresh = known;
        known.clear();
    }
    Profiles paths;
    for (std::size_t n = 0; n < edges.size(); ++n)
    {
        bool lastTier = false;
        std::shared_ptr<ThinWallGraphNode> start = ChooseStartNode(fresh, edges, lastTier);
        if (!start && !known.empty())
        {
            fresh.insert(fresh.end(), known.begin(), known.end());
            known.clear();
            start = ChooseStartNode(fresh, edges, lastTier);
        }
        if (!start)
            break;
        if (!start->m_onWall)
            pathEndNodes.push_back(start);
        std::shared_ptr<ThinWallGraphNode> const end =
            WalkBeadPath(start, edges, paths, zigZag, beadWidth, overlapDistance, lastTier, filletCorners,
                         chordTolerance, walls);
        if (!end->m_onWall)
            pathEndNodes.push_back(end);
    }
    return std::make_shared<Profiles>(paths);
}

std::shared_ptr<ThinWallGraphNode> ThinWallGraph::ChooseStartNode(Nodes const& candidates, Edges const& edges,
                                                                  bool& lastTier)
{
    lastTier = false;
    for (auto const& node : candidates)
    {
        if (node->m_onWall && !node->m_visited && HasFreeEdgeAt(node, edges))
            return node;
    }
    for (auto const& node : candidates)
    {
        if (!node->m_visited && HasFreeEdgeAt(node, edges))
            return node;
    }
    for (auto const& node : candidates)
    {
        if (HasFreeEdgeAt(node, edges))
        {
            lastTier = true;
            return node;
        }
    }
    return nullptr;
}

std::pair<std::shared_ptr<ThinWallGraphEdge>, std::shared_ptr<ThinWallGraphNode>>
ThinWallGraph::ChooseNextEdge(std::shared_ptr<ThinWallGraphNode> const& node, VectorEnt const& direction,
                              Edges const& edges, bool& stop)
{
    struct Candidate
    {
        std::shared_ptr<ThinWallGraphEdge> edge;
        std::shared_ptr<ThinWallGraphNode> other;
        bool reversed = false;
        bool stop = false;
    };
    auto const free = GetFreeEdgesAt(node, edges);
    if (free->empty())
    {
        stop = true;
        return {};
    }
    Candidate through, straight, last;
    std::size_t bestCount = 0;
    double bestThroughDistance = 0.0, bestAngle = std::numbers::pi, bestStraightDistance = 0.0;
    bool const hasDirection = direction.Length() >= 1e-8;
    for (auto const& x : *free)
    {
        Candidate c{x, x->m_endNode, false, false};
        if (x->m_endNode == node && x->m_startNode != node)
            c = Candidate{x, x->m_startNode, true, false};
        double const dist = (c.other->m_point - node->m_point).Length();
        std::size_t const k = GetFreeEdgesAt(c.other, edges)->size();
        last = c;
        if (!c.other->m_visited && k > 1 && k >= bestCount && dist > bestThroughDistance)
        {
            through = c;
            bestCount = k;
            bestThroughDistance = dist;
        }
        if (!c.other->m_visited && hasDirection)
        {
            double const a = std::fabs(direction.SignedAngleXY(c.other->m_point - node->m_point));
            if (a <= bestAngle && dist > bestStraightDistance)
            {
                straight = c;
                straight.stop = k < 2;
                bestAngle = a;
                bestStraightDistance = dist;
            }
        }
    }
    Candidate chosen;
    if (straight.edge)
    {
        chosen = straight;
        stop = straight.stop;
    }
    else if (through.edge)
    {
        chosen = through;
        stop = false;
    }
    else
    {
        chosen = last;
        stop = true;
    }
    if (chosen.reversed)
        chosen.edge->Reverse();
    return {chosen.edge, chosen.other};
}

std::shared_ptr<ThinWallGraphNode> ThinWallGraph::WalkBeadPath(std::shared_ptr<ThinWallGraphNode>& start,
                                                               Edges const& edges, Profiles& paths,
                                                               bool zigZag, double beadWidth,
                                                               double overlapDistance, bool lastTier, bool,
                                                               double, std::shared_ptr<Profiles> const& walls)
{
    double const pitch = beadWidth - overlapDistance;
    Profile path;
    VectorEnt direction(0.0, 0.0, 0.0);
    std::shared_ptr<ThinWallGraphNode> node = start;
    std::shared_ptr<ThinWallGraphNode> const first = start;
    std::shared_ptr<ThinWallGraphEdge> lastEdge;
    for (;;)
    {
        bool stop = false;
        auto const [edge, other] = ChooseNextEdge(node, direction, edges, stop);
        if (!edge || !other)
            break;
        if (edge->m_profile)
        {
            std::shared_ptr<Profile> const g = edge->m_profile->Clone();
            for (auto const& e : g->Entities())
                path.Entities().push_back(e);
        }
        path.InvalidateCache();
        direction = path.Size() > 0
                        ? path.GetAt(path.Size() - 1)->EndPt() - path.GetAt(path.Size() - 1)->StartPt()
                        : VectorEnt(0.0, 0.0, 0.0);
        edge->m_used = true;
        lastEdge = edge;
        if (!stop)
            other->m_visited = true;
        node = other;
        if (stop)
            break;
    }

    ProfileList pieces;
    pieces.Add(std::make_shared<Profile>(path));
    if (walls)
    {
        for (auto const& wall : *walls)
        {
            IntersectionPointList crossings;
            path.Intersect(*wall, crossings, false);
            if (crossings.size() == 0)
                continue;
            ProfileList subject, clip;
            subject.Add(path.Clone());
            clip.Add(wall);
            pieces =
                subject.BooleanOp(ClipperLib::ctIntersection, clip, false, false, ClipperLib::pftEvenOdd);
        }
    }
    for (auto const& r : pieces)
    {
        if (r->Size() == 0 || !(r->GetLength() > pitch))
            continue;
        if (node != first)
        {
            if (lastTier)
                r->TrimByLength(pitch, false);
            if (node->m_visited)
                r->TrimByLength(pitch, true);
        }
        // The zig-zag along wide walls is not made yet: such walls keep their midline path.
        (void)zigZag;
        paths.push_back(std::make_shared<Profile>(*r));
    }
    start = node;
    return node;
}

std::shared_ptr<ThinWallGraph::Profiles> OrderPathsByNearestStart(ThinWallGraph::Profiles const& paths)
{
    auto result = std::make_shared<ThinWallGraph::Profiles>();
    if (paths.size() < 2)
    {
        *result = paths;
        return result;
    }
    std::vector<std::shared_ptr<Profile>> remaining(paths.begin() + 1, paths.end());
    result->push_back(paths.front());
    while (!remaining.empty())
    {
        VectorEnt const end = result->back()->EndPt();
        std::size_t best = 0;
        double bestDistance = (remaining[0]->StartPt() - end).Length();
        for (std::size_t i = 1; i < remaining.size(); ++i)
        {
            double const d = (remaining[i]->StartPt() - end).Length();
            if (d < bestDistance)
            {
                best = i;
                bestDistance = d;
            }
        }
        result->push_back(remaining[best]);
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return result;
}

ThinWallGraph::Edges ThinWallGraph::RemoveZeroLengthEnds(Edges const& edges)
{
    Edges result;
    for (auto const& edge : edges)
    {
        if (!edge->m_profile)
            continue;
        Profile& p = *edge->m_profile;
        Profile::EntityVector c = p.Entities();
        auto strip = [&](bool front)
        {
            while (!c.empty())
            {
                std::shared_ptr<ProfileEnt> const e = front ? c.front() : c.back();
                if (!(std::fabs(e->Length()) < 1e-8))
                    break;
                std::size_t const before = p.Entities().size();
                std::erase(p.Entities(), e);
                if (p.Entities().size() != before)
                    p.InvalidateCache();
                if (front)
                    c.erase(c.begin());
                else
                    c.pop_back();
            }
        };
        strip(true);
        if (c.empty())
            continue;
        strip(false);
        if (!c.empty())
            result.push_back(edge);
    }
    return result;
}

ThinWallGraph::Edges ThinWallGraph::OrientOpenEdges(Edges const& edges)
{
    Edges result;
    for (auto const& e : edges)
    {
        if (!e->m_profile || e->m_profile->Size() == 0)
            continue;
        Profile& p = *e->m_profile;
        if (Coincide(p.GetAt(0)->StartPt(), p.EndPt()))
            continue;
        for (auto const& f : edges)
        {
            if (f == e || !f->m_profile)
                continue;
            for (auto const& x : f->m_profile->Entities())
            {
                if (!Coincide(p.GetAt(0)->StartPt(), x->EndPt()))
                    continue;
                p.Reverse();
                std::shared_ptr<ThinWallGraphNode> const a = e->m_startNode;
                std::shared_ptr<ThinWallGraphNode> const b = e->m_endNode;
                if (b)
                    ThinWallGraphEdge::SetStartNode(e, b, false);
                if (a)
                    ThinWallGraphEdge::SetEndNode(e, a, false);
            }
        }
        result.push_back(e);
    }
    return result;
}

bool ThinWallGraph::IsCrossedBy(Profiles const& profiles, ProfileEnt const& entity, bool ignoreEnds)
{
    IntersectionPointList list;
    for (auto const& p : profiles)
    {
        p->Intersect(entity, list, false);
        if (list.size() == 0)
            continue;
        if (!ignoreEnds)
            return true;
        for (auto const& q : list)
        {
            if (!Coincide(q.m_point, entity.StartPt()) && !Coincide(q.m_point, entity.EndPt()))
                return true;
        }
    }
    return false;
}

void ThinWallGraph::PlaceDeadEndsAtWalls(Profiles const& walls, Edges& edges) const
{
    double const h = 0.5 * m_beadWidth;
    for (auto const& e : edges)
    {
        if (!e->m_sidesOnSameProfile || !e->m_profile || !e->m_startNode || !e->m_endNode)
            continue;
        if (e->m_startNode->Degree() != 1 && e->m_endNode->Degree() != 1)
            continue;
        Profile& p = *e->m_profile;
        if (EntityLengthSum(p) > h && e->m_startNode->Degree() == 1)
        {
            LineEnt const f = AsLine(*p.GetAt(0));
            VectorEnt const a = f.StartPt();
            double trim = 0.0;
            if (DeadEndTrim(walls, f, a, (f.EndPt() - f.StartPt()).Normalized(), h, trim))
            {
                p.TrimByLength(trim, false);
                ThinWallGraphNode::SetPoint(e->m_startNode, p.GetAt(0)->StartPt());
                e->m_startNode->m_onWall = true;
            }
        }
        if (EntityLengthSum(p) > h && e->m_endNode->Degree() == 1)
        {
            LineEnt const f = AsLine(*p.GetAt(p.Size() - 1));
            VectorEnt const a = f.EndPt();
            double trim = 0.0;
            // The end line runs towards the dead end here, so the probe behind it goes on along it.
            if (DeadEndTrim(walls, f, a, (f.StartPt() - f.EndPt()).Normalized(), h, trim))
            {
                p.TrimByLength(trim, true);
                ThinWallGraphNode::SetPoint(e->m_endNode, p.GetAt(p.Size() - 1)->EndPt());
                e->m_endNode->m_onWall = true;
            }
        }
    }
}

ThinWallGraph::Edges ThinWallGraph::SplitWideEdges(Edges const& edges, double beadWidth,
                                                   double overlapFraction)
{
    double const offset = (1.0 - overlapFraction) * beadWidth * 0.5;
    Edges result;
    for (auto const& x : edges)
    {
        auto a = std::make_shared<ThinWallGraphEdge>();
        auto b = std::make_shared<ThinWallGraphEdge>();
        MakeOffsetEdges(x, offset, a, b);
        if (a->m_profile && a->m_profile->Size() > 0)
            result.push_back(a);
        if (b->m_profile && b->m_profile->Size() > 0)
            result.push_back(b);
    }
    return result;
}

void ThinWallGraph::MakeOffsetEdges(std::shared_ptr<ThinWallGraphEdge> const& edge, double offset,
                                    std::shared_ptr<ThinWallGraphEdge> const& sideOne,
                                    std::shared_ptr<ThinWallGraphEdge> const& sideTwo)
{
    ProfileList one, two;
    if (edge->m_profile)
        OffsetToBothSides(*edge->m_profile, offset, one, two);
    auto fill = [&](ProfileList const& side, std::shared_ptr<ThinWallGraphEdge> const& target)
    {
        std::shared_ptr<Profile> const p = side.Size() > 0 ? side.GetAt(0) : std::make_shared<Profile>();
        if (p->Size() == 0)
            return;
        target->m_profile = p;
        target->m_sidesOnSameProfile = edge->m_sidesOnSameProfile;
        target->m_width = edge->m_width;
        ThinWallGraphEdge::SetStartNode(target, std::make_shared<ThinWallGraphNode>(p->GetAt(0)->StartPt()),
                                        true);
        ThinWallGraphEdge::SetEndNode(
            target, std::make_shared<ThinWallGraphNode>(p->GetAt(p->Size() - 1)->EndPt()), true);
    };
    fill(one, sideOne);
    fill(two, sideTwo);
}

std::shared_ptr<ThinWallGraph::Nodes> ThinWallGraph::GetNodes(Edges const& edges)
{
    auto nodes = std::make_shared<Nodes>();
    std::unordered_set<ThinWallGraphNode const*> seen;
    auto addOnce = [&](std::shared_ptr<ThinWallGraphNode> const& node)
    {
        if (node && seen.insert(node.get()).second)
            nodes->push_back(node);
    };
    for (auto const& edge : edges)
    {
        addOnce(edge->m_startNode);
        addOnce(edge->m_endNode);
    }
    return nodes;
}

bool ThinWallGraph::HasFreeEdgeAt(std::shared_ptr<ThinWallGraphNode> const& node, Edges const& edges)
{
    return std::any_of(edges.begin(), edges.end(),
                       [&](auto const& e)
                       { return !e->m_used && (e->m_startNode == node || e->m_endNode == node); });
}

std::shared_ptr<ThinWallGraph::Edges>
ThinWallGraph::GetFreeEdgesAt(std::shared_ptr<ThinWallGraphNode> const& node, Edges const& edges)
{
    auto result = std::make_shared<Edges>();
    for (auto const& e : edges)
    {
        if (!e->m_used && (e->m_startNode == node || e->m_endNode == node))
            result->push_back(e);
    }
    return result;
}
