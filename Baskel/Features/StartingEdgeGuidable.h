#pragma once
// Starting edges are chains that rise through the layers; where a layer's height meets one lies a starting
// point for that layer. The seed geometries whose first pass starts near a starting point are ordered
// together, and a group of passes whose first pass ends, rather than starts, near one is reversed. Nothing is
// added or removed. Edges and their entities that run downwards are turned to run upwards on the way.
#include "Baskel/BaskelExport.h"
#include "Tivu/ProfileList.h"

#include <memory>
#include <vector>

class LayerGeometry;

class BASKEL_EXPORT StartingEdgeGuidable
{
public:
    using Passes = std::vector<std::shared_ptr<Profile>>;
    using LayerPasses = std::vector<std::vector<Passes>>;

    // A negative pass-end distance becomes twice the seed distance.
    StartingEdgeGuidable(double seedDistance, double passEndDistance);
    StartingEdgeGuidable(StartingEdgeGuidable const&) = default;
    StartingEdgeGuidable& operator=(StartingEdgeGuidable const&) = default;
    virtual ~StartingEdgeGuidable();

    // Brings the seed geometries whose first pass starts within the seed distance of a starting point to
    // the front, then reverses the seed order of every layer that has seed geometries.
    void OrderBeads(std::vector<std::shared_ptr<LayerGeometry>>& layers, ProfileList const& edges) const;
    // Reverses every pass of a group when the starting point nearest to an end of its first pass, within the
    // pass-end distance, lies at the end (equally near ends count as the end).
    virtual void ApplyStartingEdgeGuidance(LayerPasses& passes, ProfileList const& edges);

    double SeedDistance() const { return m_seedDistance; }
    double PassEndDistance() const { return m_passEndDistance; }

    // The points where the edges cross height z, in edge order. reverseEdges first turns every edge whose
    // last entity ends below the start of its first.
    static std::vector<VectorEnt> EdgeCrossings(ProfileList const& edges, double z, bool reverseEdges);

protected:
    double m_seedDistance;
    double m_passEndDistance;
};
