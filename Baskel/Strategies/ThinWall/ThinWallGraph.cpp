// The graph's set-up and the queries every phase asks: the copies of the walls, the nodes of a list of
// edges, the free edges at a node, whether an entity crosses the walls. The phases are in
// ThinWallGraphBuild.cpp, ThinWallGraphRepair.cpp, ThinWallGraphDeadEnds.cpp, ThinWallGraphWalk.cpp and
// ThinWallGraphZigZag.cpp.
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

// The walls are copied right away, so m_wallProfiles is set before BuildGraph reads it. The
// parameter has been moved from by the time the body runs, which is why CopyWallProfiles takes the
// profiles from the member.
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
    // Made ahead of the null test, so that a null input gives an empty list and not a null one:
    // BuildGraph dereferences it without asking.
    m_wallProfiles = std::make_shared<Profiles>();
    if (!m_inputProfiles)
        return;
    m_wallProfiles->reserve(m_inputProfiles->size());
    // A null entry in the input list is not allowed, as each one is dereferenced for its copy.
    for (auto const& profile : *m_inputProfiles)
        m_wallProfiles->push_back(std::make_shared<Profile>(*profile));
}

// An edge without a profile still adds an empty one, so the posted list has one profile per edge,
// in edge order. An entity that is no line is posted as a default-made LineEnt.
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
                    // Both values must be non-negative to be kept: a line with level 3 and colour
                    // -1 is posted with colour 10 and level 1.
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
            // A hit counts only when it lies away from both ends. A line from (0,0) to (10,0) that
            // meets a wall just at (10,0) is not crossed; one that meets it at (5,0) is.
            if (!NodesCoincide(q.m_point, entity.StartPt()) && !NodesCoincide(q.m_point, entity.EndPt()))
                return true;
        }
    }
    return false;
}

// Nodes are told apart by address, not by position, so two nodes at one point are both listed. The
// set only filters; the order comes from the vector. Missing nodes are skipped.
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

// The node must not be null.
bool ThinWallGraph::HasFreeEdgeAt(std::shared_ptr<ThinWallGraphNode> const& node, Edges const& edges)
{
    return ThinWallEdgeIndex(edges).HasFreeEdgeAt(*node);
}

std::shared_ptr<ThinWallGraph::Edges>
ThinWallGraph::GetFreeEdgesAt(std::shared_ptr<ThinWallGraphNode> const& node, Edges const& edges)
{
    auto result = std::make_shared<Edges>();
    ThinWallEdgeIndex(edges).FreeEdgesAt(*node, *result);
    return result;
}
