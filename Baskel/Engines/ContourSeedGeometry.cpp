/*
 * Keeps a contour beside the strategies of its seed, so that moving or cloning the seed takes the
 * contour along.
 */
#include "Baskel/Engines/ContourSeedGeometry.h"

ContourSeedGeometry::ContourSeedGeometry(Profile const& contour) : m_contour(contour)
{
    if (m_contour.Size() > 0)
        m_surfaceZHeight = m_contour.Entities().front()->StartPt().z;
}

ContourSeedGeometry::ContourSeedGeometry(ContourSeedGeometry const& other)
    : SeedGeometry(other), m_contour(other.m_contour)
{
}

ContourSeedGeometry& ContourSeedGeometry::operator=(ContourSeedGeometry const& other) = default;

ContourSeedGeometry::~ContourSeedGeometry() = default;

void ContourSeedGeometry::Translate(VectorEnt const& v)
{
    // The base moves only what it holds itself, so the contour needs its own move or it would stay
    // behind the strategies.
    SeedGeometry::Translate(v);
    m_contour.Translate(v);
}

std::shared_ptr<SeedGeometry> ContourSeedGeometry::Clone() const
{
    return std::make_shared<ContourSeedGeometry>(*this);
}
