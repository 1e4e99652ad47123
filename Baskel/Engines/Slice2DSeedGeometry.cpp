/*
 * Holds a copy of one layer's regions as a seed and leaves strategies, movement and the rest of
 * the copying to the base class. The height is read once, at construction.
 */
#include "Baskel/Engines/Slice2DSeedGeometry.h"

#include "Baskel/Strategies/Toolpath.h"

Slice2DSeedGeometry::Slice2DSeedGeometry(std::vector<Surface> const& surfaces) : m_sliceSurfaces(surfaces)
{
    if (!m_sliceSurfaces.empty() && m_sliceSurfaces.front().NumProfiles() > 0)
    {
        // Only the first region is asked, so its outer profile stands for the height of the whole
        // layer.
        Profile const& outer = m_sliceSurfaces.front().m_outerProfile;
        if (outer.Size() > 0)
            m_surfaceZHeight = outer.Entities().front()->StartPt().z;
    }
}

Slice2DSeedGeometry::Slice2DSeedGeometry(Slice2DSeedGeometry const& other)
    : SeedGeometry(other), m_sliceSurfaces(other.m_sliceSurfaces)
{
}

Slice2DSeedGeometry& Slice2DSeedGeometry::operator=(Slice2DSeedGeometry const& other) = default;

Slice2DSeedGeometry::~Slice2DSeedGeometry() = default;

bool Slice2DSeedGeometry::AddToolpathStrategy(std::shared_ptr<Toolpath> strategy)
{
    return SeedGeometry::AddToolpathStrategy(std::move(strategy));
}

void Slice2DSeedGeometry::Translate(VectorEnt const& v)
{
    SeedGeometry::Translate(v);
}

std::shared_ptr<SeedGeometry> Slice2DSeedGeometry::Clone() const
{
    return std::make_shared<Slice2DSeedGeometry>(*this);
}
