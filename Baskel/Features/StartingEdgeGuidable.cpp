/*
 * Finds where starting edges cross a height and uses those points in two separate ways. OrderBeads
 * rearranges the seed geometries of a layer, while ApplyStartingEdgeGuidance turns groups of
 * passes around. Both rely on EdgeCrossings, which gives at most one point per edge. The edge
 * lists are const, but the profiles they point to are reversed in place during the search, so
 * callers share that change.
 */
#include "Baskel/Features/StartingEdgeGuidable.h"

#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/SeedGeometry.h"

#include <limits>
#include <optional>

namespace
{
// Returns the first crossing in entity order, or nothing when z lies outside the edge's height
// range or no rising entity spans it.
std::optional<VectorEnt> EdgeCrossing(Profile& edge, double z, bool reverseEdge)
{
    if (reverseEdge && edge.Size() > 0 &&
        edge.Entities().back()->EndPt().z < edge.Entities().front()->StartPt().z)
        edge.Reverse();
    if (edge.Size() == 0 || edge.MinPt().z > z || edge.MaxPt().z < z)
        return std::nullopt;
    for (int64_t i = 0; i < edge.Size(); ++i)
    {
        std::shared_ptr<ProfileEnt> ent = edge.GetAt(i);
        if (ent->EndPt().z < ent->StartPt().z)
            ent->Reverse();
        double const sz = ent->StartPt().z;
        double const ez = ent->EndPt().z;
        // Requiring ez above sz skips horizontal entities and avoids a division by zero. For an
        // entity rising from 2 to 6 and z 3, the parameter is 0.25.
        if (sz <= z && ez >= z && ez > sz)
            return ent->PointAtParameter((z - sz) / (ez - sz));
    }
    return std::nullopt;
}
} // namespace

StartingEdgeGuidable::StartingEdgeGuidable(double seedDistance, double passEndDistance)
    : m_seedDistance(seedDistance),
      m_passEndDistance(passEndDistance < 0.0 ? 2.0 * seedDistance : passEndDistance)
{
}

StartingEdgeGuidable::~StartingEdgeGuidable() = default;

std::vector<VectorEnt> StartingEdgeGuidable::EdgeCrossings(ProfileList const& edges, double z,
                                                           bool reverseEdges)
{
    std::vector<VectorEnt> crossings;
    for (auto const& edge : edges)
    {
        if (!edge)
            continue;
        if (auto c = EdgeCrossing(*edge, z, reverseEdges))
            crossings.push_back(*c);
    }
    return crossings;
}

void StartingEdgeGuidable::OrderBeads(std::vector<std::shared_ptr<LayerGeometry>>& layers,
                                      ProfileList const& edges) const
{
    for (auto const& layer : layers)
    {
        if (!layer)
            continue;
        LayerGeometry::SeedGeometries const seeds = layer->GetSeedGeometries();
        if (seeds.empty())
            continue;
        // The first seed geometry's height stands for the whole layer.
        double const z = seeds.front()->GetSurfaceZHeight();
        // The position runs on across all crossings of the layer, so seeds near earlier edges are
        // placed before seeds near later ones.
        int position = 0;
        for (VectorEnt const& crossing : EdgeCrossings(edges, z, false))
        {
            for (auto const& seed : layer->GetSeedGeometries())
            {
                // A seed geometry without passes has no start to compare.
                SeedGeometry::Geometries const groups = seed->GetToolpathGeometry();
                if (groups.empty() || !groups.front() || groups.front()->Size() == 0 ||
                    !groups.front()->GetAt(0))
                    continue;
                VectorEnt const start = groups.front()->GetAt(0)->StartPt();
                if (start.Distance(crossing) < m_seedDistance)
                {
                    layer->PlaceGeometryInPosition(seed, position);
                    ++position;
                }
            }
        }
        // This also runs when no seed was near a crossing. Seeds that were brought to the front
        // end up at the back.
        layer->ReverseOrderOfGeometry();
    }
}

void StartingEdgeGuidable::ApplyStartingEdgeGuidance(LayerPasses& passes, ProfileList const& edges)
{
    if (passes.empty() || edges.Size() == 0)
        return;
    for (auto& layer : passes)
    {
        for (auto& group : layer)
        {
            if (group.empty() || !group.front())
                continue;
            Profile const& first = *group.front();
            VectorEnt const start = first.StartPt();
            VectorEnt const end = first.EndPt();
            // One best distance is shared by both ends and all crossings. With a limit of 10, a
            // crossing 3 from the start and 8 from the end sets best to 3; a later one 9 from the
            // start and 2 from the end replaces it and asks for reversal.
            double best = std::numeric_limits<double>::max();
            bool reverse = false;
            for (VectorEnt const& crossing : EdgeCrossings(edges, start.z, true))
            {
                double const ds = start.Distance(crossing);
                double const de = end.Distance(crossing);
                // The strict comparison of ds and de sends ties to the other branch, so a closed
                // pass, whose ends coincide, is reversed when a crossing is near.
                if (ds < m_passEndDistance && ds < de && ds < best)
                {
                    best = ds;
                    reverse = false;
                }
                else if (de < m_passEndDistance && de < best)
                {
                    best = de;
                    reverse = true;
                }
            }
            if (reverse)
            {
                // Each pass is turned around, but the order of the passes within the group stays.
                for (auto const& pass : group)
                {
                    if (pass)
                        pass->Reverse();
                }
            }
        }
    }
}
